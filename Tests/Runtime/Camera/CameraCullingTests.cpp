/*
 * Runs whole camera culls against a scene of fixed boxes and checks what comes out: visible
 * renderers, culling parameters, levels of detail, messages and light lists. BoxRenderer puts
 * itself into the global renderer scene when made and takes itself out when destroyed, and the
 * fixture owns the boxes. A cull writes index lists into CullResults, which VisibleSceneRenderers
 * turns back into renderer pointers for comparison. Two small components listen for camera
 * messages and report through static stores, which a test must reset before it culls. Light
 * results come from a job, so their fence has to be synced before they are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/Scene/RendererVisibilityCallbacks.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Time/StartupClock.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// A renderer of the renderer scene with fixed world bounds.
class BoxRenderer : public BaseRenderer
{
public:
    // The scene hands out the handle first, because the node bounds can be written only through
    // it. The box is stored twice: in the transform info, which the brute-force test reads, and in
    // the scene node.
    explicit BoxRenderer(const AABB& box, int32_t layer = 0, uint32_t type = 0, InstanceID owner = kInstanceIDNone)
        : BaseRenderer(type), m_Layer(layer), m_Owner(owner)
    {
        m_TransformInfo.worldAABB = box;
        RendererScene& scene = GetRendererScene();
        m_SceneHandle = scene.AddRenderer(*this);
        scene.GetNodeBounds(m_SceneHandle) = box;
    }
    ~BoxRenderer() override
    {
        // An invalid handle means there is no scene entry left to remove.
        if (m_SceneHandle != kInvalidSceneHandle)
            GetRendererScene().RemoveRenderer(m_SceneHandle);
    }
    int32_t FillRenderNode(RenderNodeQueue&, const RenderNodeFillRequest&) override { return -1; }
    int32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
    void RefreshSceneState() override {}
    // The instance ID given as owner ties the box to a listener component, whose game object then
    // hears OnWillRenderObject. The default, kInstanceIDNone, leaves the box without one.
    InstanceID GetRendererInstanceID() const override { return m_Owner; }

private:
    int32_t m_Layer;
    InstanceID m_Owner;
};

// A component on a camera's game object that culls its camera again from
// "OnPreCull", once per outer cull.
class PreCullRecurser : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(PreCullRecurser, Kestu::Component)

public:
    explicit PreCullRecurser(MemoryLabel label) : Component(label) {}
    // A static inside a function is shared by every instance and lives as long as the process, so
    // counts carry over between tests unless they are reset.
    static int& Heard()
    {
        static int heard = 0;
        return heard;
    }
};

// Called in the middle of the outer cull, while the camera is marked as culling. It finds the
// camera through the receiver's game object and culls into results of its own, so the outer
// results are not touched.
void OnPreCullRecurse(Object* receiver, int, MessageData&)
{
    ++PreCullRecurser::Heard();
    Camera* camera = static_cast<Kestu::Component*>(receiver)->GetGameObject().QueryComponent<Camera>();
    CullResults inner;
    camera->Cull(inner);
    EXPECT_FALSE(inner.isCulled) << "the inner cull is refused";
}

void RegisterPreCullRecurser()
{
    GetMessageHandler().RegisterMessageCallback(&PreCullRecurser::s_TypeRecord, kOnPreCull, &OnPreCullRecurse, nullptr);
}

// A component that records the game objects told "OnWillRenderObject".
class WillRenderListener : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(WillRenderListener, Kestu::Component)

public:
    explicit WillRenderListener(MemoryLabel label) : Component(label) {}
    static std::vector<std::string>& Heard()
    {
        static std::vector<std::string> heard;
        return heard;
    }
};

void RegisterWillRenderListener()
{
    // The lambda captures nothing, so it converts to the plain function pointer the message
    // handler takes. It records the game object's name, which stays usable after the object is
    // destroyed.
    GetMessageHandler().RegisterMessageCallback(
        &WillRenderListener::s_TypeRecord, kOnWillRenderObject,
        [](Object* receiver, int, MessageData&) { WillRenderListener::Heard().push_back(static_cast<Kestu::Component*>(receiver)->GetGameObject().GetName()); },
        nullptr);
}
} // namespace

// The two offsets, 5200 and 5201, must differ from each other and from those of other test
// classes, since a class ID names one type. The last argument is the function that hooks up the
// class's message.
KESTU_REGISTER_TEST_CLASS(PreCullRecurser, kFirstTestClassID + 5200, false, &RegisterPreCullRecurser);
KESTU_REGISTER_TEST_CLASS(WillRenderListener, kFirstTestClassID + 5201, false, &RegisterWillRenderListener);

namespace
{
// Two workers run the culling jobs while the object lives.
class ScopedWorkers
{
public:
    ScopedWorkers()
    {
        // The existing job system has to go before one with two workers can take its place.
        DestroyJobSystem();
        CreateJobSystemWithWorkers(2);
    }
    ~ScopedWorkers() { DestroyJobSystem(); }
};

// The renderers a cull saw in the renderer scene's two sources.
std::set<const BaseRenderer*> VisibleSceneRenderers(const CullResults& results)
{
    std::set<const BaseRenderer*> seen;
    for (int source = 0; source < 2; ++source)
    {
        // A visible list holds indices into the nodes of its own source, so list and source must
        // be paired by the same number. Index 3 means a different renderer in source 0 than in
        // source 1.
        const CullingSource& input = results.sceneCullParameters.renderers[source];
        const IndexList& list = results.output.visible[source];
        for (int32_t i = 0; i < list.size; ++i)
            seen.insert(input.nodes[list[i]].renderer);
    }
    return seen;
}

class CameraCulling : public CameraTest
{
protected:
    // Destroying the boxes takes them out of the scene, and the pending changes are applied at
    // once, so the next test does not start with leftovers. This must happen here, before the base
    // fixture tears down.
    ~CameraCulling() override
    {
        renderers.clear();
        GetRendererScene().ApplyPendingChanges();
    }
    BoxRenderer& AddBox(const Vector3f& centre, const Vector3f& extent, int32_t layer = 0, uint32_t type = 0, InstanceID owner = kInstanceIDNone)
    {
        // The vector holds pointers, so it may grow and move them while the boxes stay put.
        // References returned by earlier calls therefore remain valid.
        renderers.push_back(std::make_unique<BoxRenderer>(AABB(centre, extent), layer, type, owner));
        return *renderers.back();
    }
    // Returns a reference into the global quality settings, so what a test writes is what the next
    // cull reads. The call also sets quality anti-aliasing to 0.
    QualitySetting& Quality()
    {
        SetQualityAntiAliasing(0);
        auto* quality = static_cast<QualitySettings*>(GetGameManager(kManagerSlotQualitySettings));
        return quality->m_QualitySettings[0];
    }

    std::vector<std::unique_ptr<BoxRenderer>> renderers;
};

TEST_F(CameraCulling, CullingTheCameraFromItsOwnPreCullIsRefusedWithOneError)
{
    Camera& camera = MakeCamera();
    AddComponent(camera.GetGameObject(), PreCullRecurser::GetTypeRecordStatic());
    PreCullRecurser::Heard() = 0;
    CullResults results;
    camera.Cull(results);
    // One and not two: the inner cull is turned away before it sends OnPreCull, which would
    // otherwise recurse without end.
    EXPECT_EQ(PreCullRecurser::Heard(), 1);
    EXPECT_EQ(log.CountContaining("Recursive culling with the same camera is not possible."), 1u);
    EXPECT_TRUE(results.isCulled) << "the outer cull completes";
    EXPECT_FALSE(camera.IsCulling());

    // The camera culls again afterwards: the flag was put back.
    log.Clear();
    // The listener is still attached, so this cull recurses and is refused once more. With the log
    // cleared, one error is again the right count, and a culling flag left set would have refused
    // the outer cull as well.
    CullResults again;
    camera.Cull(again);
    EXPECT_TRUE(again.isCulled);
    EXPECT_EQ(log.CountContaining("Recursive culling"), 1u);
}

TEST_F(CameraCulling, ADisabledCameraIsCulledOnlyWithTheReplacementTagCall)
{
    Camera& camera = MakeCamera();
    AddBox(Vector3f(0, 0, 10), Vector3f(1, 1, 1));
    // Disabling the camera makes plain Cull return early with isCulled false. The replacement tag
    // call below culls the same camera regardless of that state.
    camera.SetEnabled(false);
    CullResults plain;
    camera.Cull(plain);
    EXPECT_FALSE(plain.isCulled);
    EXPECT_FALSE(camera.IsCulling()) << "the early return clears the flag";

    CullResults replaced;
    camera.CullWithReplacementTag(nullptr, "RenderType", replaced);
    EXPECT_TRUE(replaced.isCulled);
    EXPECT_EQ(VisibleSceneRenderers(replaced).size(), 1u);
    EXPECT_EQ(replaced.replacementShader, nullptr);
    EXPECT_EQ(replaced.replacementTag, 0) << "no replacement shader: no tag";
}

TEST_F(CameraCulling, EveryLayerDistanceIsTheFarPlanesDistance)
{
    Camera& camera = MakeCamera();
    Transform& transform = TransformOf(camera);
    transform.SetPosition(Vector3f(3.0f, -4.0f, 12.0f));
    transform.SetRotation(EulerToQuaternion(Vector3f(0.3f, 1.1f, 0.0f), kOrderZXY));
    camera.SetFar(1000.0f);

    CullingParameters parameters;
    camera.CalculateCullingParameters(parameters);
    // Distances are measured along the forward axis from the world origin, not from the camera. A
    // point p lies within the far plane when Dot(forward, p) <= base + 1000. With the camera at
    // the origin, base would be 0 and a cull that forgot to add it would still pass.
    const float base = Dot(camera.GetForward(), camera.GetPosition());
    ASSERT_GT(std::abs(base), 1.0f) << "a base far from zero tells the two apart";
    EXPECT_EQ(parameters.layerCullMode, kLayerCullPlanar);
    for (int layer = 0; layer < kNumLayers; ++layer)
        EXPECT_FLOAT_EQ(parameters.layerCullDistances[layer], base + 1000.0f) << layer;
    EXPECT_EQ(parameters.cullingPlaneCount, 6);
    // Plane 5 is the far plane. Its normal points back towards the camera, so its distance term is
    // positive and equals the limit used for the layers.
    EXPECT_NEAR(parameters.cullingPlanes[5].distance, base + 1000.0f, 1e-3f);
    EXPECT_EQ(parameters.cullingMask, camera.GetCullingMask());
    EXPECT_EQ(parameters.sceneMask, kDefaultSceneCullingMask);
    EXPECT_FLOAT_EQ(parameters.lodFieldOfView, camera.GetFieldOfView());
}

TEST_F(CameraCulling, OcclusionCullingWithoutDataCullsByTheFrustumAlone)
{
    Camera& camera = MakeCamera();
    BoxRenderer& inFront = AddBox(Vector3f(0, 0, 20), Vector3f(1, 1, 1));
    AddBox(Vector3f(0, 0, -20), Vector3f(1, 1, 1));
    // Directly behind the box at 20 and of the same size, so the nearer box would cover it.
    // Finding it visible shows that nothing but the frustum did the culling.
    BoxRenderer& far = AddBox(Vector3f(0, 0, 900), Vector3f(1, 1, 1));
    camera.SetOcclusionCulling(true);
    CullResults results;
    camera.Cull(results);
    ASSERT_TRUE(results.isCulled);
    EXPECT_FALSE(results.sceneCullParameters.useOcclusionCulling);
    EXPECT_EQ(results.sceneCullParameters.occlusionData, nullptr);
    EXPECT_EQ(VisibleSceneRenderers(results), (std::set<const BaseRenderer*>{&inFront, &far}));
}

TEST_F(CameraCulling, TenThousandRandomRenderersMatchABruteForceSixPlaneTest)
{
    // Declared first, so it is destroyed last among the locals: the job system outlives the cull
    // results.
    ScopedWorkers workers;
    Camera& camera = MakeCamera();
    Transform& transform = TransformOf(camera);
    transform.SetPosition(Vector3f(10.0f, 5.0f, -30.0f));
    transform.SetRotation(EulerToQuaternion(Vector3f(0.2f, 0.7f, 0.1f), kOrderZXY));
    camera.SetFar(600.0f);

    // The fixed seed repeats the same scene from run to run. The order in which the arguments
    // below are evaluated is up to the compiler, and the distribution's method up to the library,
    // so another toolchain may place boxes differently. That is why the totals at the end are
    // checked as ranges.
    std::mt19937 random(52);
    std::uniform_real_distribution<float> position(-800.0f, 800.0f);
    std::uniform_real_distribution<float> size(0.05f, 20.0f);
    for (int i = 0; i < 10000; ++i)
        AddBox(Vector3f(position(random), position(random) * 0.25f, position(random)), Vector3f(size(random), size(random), size(random)));

    CullResults results;
    camera.Cull(results);
    ASSERT_TRUE(results.isCulled);
    const std::set<const BaseRenderer*> seen = VisibleSceneRenderers(results);

    // The planes straight from the camera's culling matrix.
    Plane planes[kMaxCullingPlanes];
    ExtractProjectionPlanes(camera.GetCullingMatrix(), planes);
    int visible = 0;
    int borderline = 0;
    for (const std::unique_ptr<BoxRenderer>& renderer : renderers)
    {
        const AABB& box = renderer->GetTransformInfo().worldAABB;
        float nearest = INFINITY;
        bool outside = false;
        for (const Plane& plane : planes)
        {
            const Vector3f& n = plane.normal;
            const Vector3f& e = box.GetExtent();
            // Half the box's width along the plane normal. For n = (0.6, 0, 0.8) and extent (10,
            // 5, 5) it is 6 + 0 + 4 = 10.
            const float reach = std::abs(n.x) * e.x + std::abs(n.y) * e.y + std::abs(n.z) * e.z;
            // The signed distance of the corner furthest along the normal. A centre 8 units behind
            // the plane with a reach of 10 gives 2, so part of the box is still inside.
            const float distance = plane.GetDistanceToPoint(box.GetCenter()) + reach;
            nearest = std::min(nearest, std::abs(distance));
            // One plane with the entire box behind it is enough. The loop still goes through the
            // remaining planes, because nearest needs the smallest distance over the full set.
            outside = outside || distance < 0.0f;
        }
        // Boxes touching a plane within rounding may fall either way.
        if (nearest < 1e-2f)
        {
            ++borderline;
            continue;
        }
        visible += outside ? 0 : 1;
        EXPECT_EQ(seen.contains(renderer.get()), !outside) << "box at " << box.GetCenter().x << ", " << box.GetCenter().y << ", " << box.GetCenter().z;
    }
    // Keeps the skipped boxes to at most four, so the rounding allowance cannot hide a real
    // mismatch.
    EXPECT_LT(borderline, 5);
    EXPECT_GT(visible, 100) << "the frustum holds a fair share";
    EXPECT_LT(visible, 9000);
}

TEST_F(CameraCulling, ACullShowsOnlyTheLevelOfDetailTheManagerPicksForTheCamera)
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    ASSERT_NE(manager, nullptr) << "made at start-up";
    // Two levels of one renderer each; relative sizes 2 and 20 for size 1.
    static constexpr InstanceID kLevelRenderers[2] = {7001, 7002};
    LODGroupDescription group;
    group.localReferencePoint = Vector3f(0, 0, 10);
    group.levelCount = 2;
    const float heights[2] = {0.5f, 0.05f};
    for (int level = 0; level < 2; ++level)
    {
        // A level holds while the object is at least this tall relative to the screen. For size 1
        // the limits are 1 / 0.5 = 2 and 1 / 0.05 = 20.
        group.levels[level].screenRelativeHeight = heights[level];
        group.levels[level].renderers = &kLevelRenderers[level];
        group.levels[level].rendererCount = 1;
    }
    const uint32_t index = manager->AddGroup(group);
    // The record and the clock point at this case's locals: both go first.
    struct Restore
    {
        LODGroupManager& manager;
        uint32_t index;
        // As a destructor this also runs when an ASSERT leaves the test early. The cull results
        // are declared later and so are gone before the group is removed.
        ~Restore()
        {
            SetStartupClockSource(nullptr, nullptr);
            manager.RemoveGroup(index);
        }
    } restore{*manager, index};
    BoxRenderer* levels[2];
    for (int level = 0; level < 2; ++level)
    {
        // Both levels and the ungrouped box share the same bounds, so the frustum treats them
        // alike and the level of detail alone can tell them apart.
        levels[level] = &AddBox(Vector3f(0, 0, 10), Vector3f(1, 1, 1));
        SceneNode& node = GetRendererScene().GetNode(levels[level]->GetSceneHandle());
        // Three values link a node to its level: the group's index, the mask of levels its
        // renderer belongs to, and the manager's index, which selects the entry in lodDataSets.
        node.SetLODGroup(index);
        node.lodMask = GetLevelMaskForRenderer(group, kLevelRenderers[level]);
        node.lodDataIndex = static_cast<uint8_t>(manager->GetManagerIndex());
    }
    BoxRenderer& ungrouped = AddBox(Vector3f(0, 0, 10), Vector3f(1, 1, 1));
    // Culls a second apart, so that each computes afresh.
    double now = 100.0;
    // Every reading moves the clock forward by one second and returns the new time, so the first
    // one gives 101.
    SetStartupClockSource([](void* clock) { return *static_cast<double*>(clock) += 1.0; }, &now);

    Camera& camera = MakeCamera();
    // Ten units away the metric is 2 tan(30 degrees) * 10, past level 0's 2.
    CullResults far;
    camera.Cull(far);
    ASSERT_TRUE(far.isCulled);
    ASSERT_GT(far.lodDataSets.size(), static_cast<size_t>(manager->GetManagerIndex()));
    const LODDataSet& set = far.lodDataSets[manager->GetManagerIndex()];
    ASSERT_EQ(set.groupCount, manager->GetGroupCount());
    // The metric is 2 * 0.577 * 10 = 11.5, between 2 and 20, so level 1 is active and its bit is 1
    // << 1 = 2.
    EXPECT_EQ(set.activeMasks[index], 2u);
    EXPECT_EQ(VisibleSceneRenderers(far), (std::set<const BaseRenderer*>{levels[1], &ungrouped}));

    // One unit away the metric drops to about 1.15, below 2, so level 0 takes over. The ungrouped
    // box must stay visible in both culls.
    TransformOf(camera).SetPosition(Vector3f(0, 0, 9));
    CullResults near;
    camera.Cull(near);
    EXPECT_EQ(VisibleSceneRenderers(near), (std::set<const BaseRenderer*>{levels[0], &ungrouped}));
}

// Seen renderers by type, for the visibility callbacks.
std::vector<std::vector<const BaseRenderer*>> s_SeenByType;

// Copies the pointers out, so the record does not depend on the caller's array after the call.
// Each call adds one entry, which lets the test count the calls as well.
void RecordVisibleOfType(BaseRenderer* const* renderers, int32_t count, Object* camera, const Matrix4x4f&)
{
    EXPECT_NE(camera, nullptr);
    s_SeenByType.emplace_back(renderers, renderers + count);
}

TEST_F(CameraCulling, VisibleRenderersHearOnWillRenderObjectAndTheirTypesCallbacksGetThem)
{
    constexpr uint32_t kListenedType = 5;
    Camera& camera = MakeCamera();
    GameObject* seenObject = CreateGameObject("Seen", true, 0, {"Transform"});
    GameObject* hiddenObject = CreateGameObject("Hidden", true, 0, {"Transform"});
    Kestu::Component* seenListener = AddComponent(*seenObject, WillRenderListener::GetTypeRecordStatic());
    Kestu::Component* hiddenListener = AddComponent(*hiddenObject, WillRenderListener::GetTypeRecordStatic());
    BoxRenderer& seen = AddBox(Vector3f(0, 0, 10), Vector3f(1, 1, 1), 0, kListenedType, seenListener->GetInstanceID());
    BoxRenderer& hidden = AddBox(Vector3f(0, 0, -10), Vector3f(1, 1, 1), 0, kListenedType, hiddenListener->GetInstanceID());
    BoxRenderer& quiet = AddBox(Vector3f(0, 0, 12), Vector3f(1, 1, 1), 0, kListenedType);
    // The hidden box gets the flag and a listener too, so its silence can only come from not being
    // visible. The quiet box has neither, yet its type's callback must still receive it.
    for (BoxRenderer* renderer : {&seen, &hidden})
        GetRendererScene().GetNode(renderer->GetSceneHandle()).cullingFlags |= kSceneNodeWillRenderObjectBit;
    WillRenderListener::Heard().clear();
    s_SeenByType.clear();
    GetRendererVisibilityCallbacks(kListenedType)->Register(&RecordVisibleOfType);

    CullResults results;
    camera.Cull(results);
    // Taken off again before any ASSERT can return early, since the callback array outlives this
    // test.
    GetRendererVisibilityCallbacks(kListenedType)->Unregister(&RecordVisibleOfType);
    EXPECT_EQ(WillRenderListener::Heard(), (std::vector<std::string>{"Seen"}));
    ASSERT_EQ(s_SeenByType.size(), 1u);
    // Compared as sets, because the order within the callback's array is not part of what is
    // tested.
    EXPECT_EQ(std::set<const BaseRenderer*>(s_SeenByType[0].begin(), s_SeenByType[0].end()), (std::set<const BaseRenderer*>{&seen, &quiet}));
    DestroyObjectChecked(seenObject);
    DestroyObjectChecked(hiddenObject);
}
} // namespace

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"

namespace
{
// This suite links no shadow code: a lighting cull still gets the camera's
// values from camera culling, and light culling works from them.
TEST_F(CameraCulling, WithoutShadowCodeLightsAreCulledWithTheCamerasOwnValues)
{
    QualitySetting& quality = Quality();
    quality.shadowDistance = 50.0f;
    quality.shadowProjection = 0;
    Camera& camera = MakeCamera();
    // From z = -10 looking along +z, the shadow limit lies at z = 40 and the far plane at z = 190.
    // The lights at 20, 100 and -30 with range 2 fall clearly within the first, between the two,
    // and behind the camera.
    TransformOf(camera).SetPosition(Vector3f(2.0f, 0.0f, -10.0f));
    camera.SetFar(200.0f);
    // In view within the shadow distance, in view beyond it, and behind the camera.
    std::vector<GameObject*> objects;
    std::vector<const SharedLightData*> lights;
    for (float z : {20.0f, 100.0f, -30.0f})
    {
        GameObject* object = CreateGameObject("Point", true, 0, {"Transform", "Light"});
        object->QueryComponent<Transform>()->SetPosition(Vector3f(2.0f, 0.0f, z));
        Light& light = *object->QueryComponent<Light>();
        light.SetType(kLightPoint);
        light.SetRange(2.0f);
        light.SetShadowType(1);
        objects.push_back(object);
    }
    UpdateChangedLights();
    // The pointers are taken after the update and serve as identities: the active lights are
    // matched with them by address further down.
    for (GameObject* object : objects)
        lights.push_back(&object->QueryComponent<Light>()->GetLightData());
    {
        // The inner block destroys the results before the lights they refer to are destroyed.
        CullResults results;
        camera.Cull(results);
        ASSERT_TRUE(results.isCulled);
        EXPECT_EQ(results.shadowCullData, nullptr) << "no shadow code, no shadow record";
        ASSERT_NE(results.shadowCullInfo, nullptr);
        const CameraShadowCullInfo& info = *results.shadowCullInfo;
        EXPECT_EQ(info.position, Vector3f(2.0f, 0.0f, -10.0f));
        EXPECT_NEAR(info.forward.z, 1.0f, 1e-6f);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(info.worldToClip[i], camera.GetWorldToClipMatrix()[i]) << i;
        EXPECT_FLOAT_EQ(info.nearClip, camera.GetNearClipPlane());
        EXPECT_FLOAT_EQ(info.farClip, 200.0f);
        EXPECT_FLOAT_EQ(info.shadowDistance, 50.0f) << "the nearer of far clip and quality distance";
        // The far shadow plane follows the same rule as the camera's: Dot(forward, position) = -10
        // plus the shadow distance 50 gives 40.
        EXPECT_NEAR(info.shadowPlanes[5].distance, -10.0f + 50.0f, 1e-4f);
        EXPECT_NEAR(info.cameraPlanes[5].distance, -10.0f + 200.0f, 1e-3f);
        EXPECT_FALSE(info.useCullSphere);

        // Light culling runs as a job. Reading activeLights before its fence is synced would race
        // with that job.
        SyncFence(results.lightCullingFence);
        const ActiveLight* found[3] = {};
        for (const ActiveLight& active : results.activeLights.lights)
        {
            // Keeps an earlier match when the current light is another one. An entry that stays
            // null means the light was culled, as expected for the third.
            for (int k = 0; k < 3; ++k)
                found[k] = active.light == lights[k] ? &active : found[k];
        }
        ASSERT_NE(found[0], nullptr);
        EXPECT_TRUE(found[0]->onscreen);
        EXPECT_TRUE(found[0]->shadowsVisible) << "within the shadow distance";
        ASSERT_NE(found[1], nullptr);
        EXPECT_TRUE(found[1]->onscreen);
        EXPECT_FALSE(found[1]->shadowsVisible) << "beyond the shadow distance";
        EXPECT_EQ(found[2], nullptr) << "behind the camera";
    }
    for (GameObject* object : objects)
        DestroyObjectChecked(object);
    UpdateChangedLights();
}
} // namespace
