/*
 * Loads levels through the player's own path onto a recording device and checks what reaches the
 * renderer scene. One level is written here with a hundred cubes, to compare node bounds and count
 * transform updates; the others use the built first scene, to check its mesh renderers, the motion
 * vector frame counter and the set of renderers culling hands to the render loop. The fixture must
 * destroy the loaded objects while the device is still set, because their meshes hold its buffers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLookup.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Tests/Runtime/Player/PlayerStartupTest.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tools/Content/MeshWriter.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr int kRendererCount = 100;

// The player's data on the recording device: the built global managers and
// a first scene the test writes.
class RendererSceneData : public PlayerStartupTest
{
protected:
    // The caps are copied in the initialiser list, before the preset overwrites them.
    RendererSceneData() : m_SavedCaps(GetGraphicsCaps())
    {
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        SetGfxDevice(&device);
    }
    ~RendererSceneData() override
    {
        // The fixture destroys what was loaded; the device goes after it.
        DestroyLoaded();
        // This destructor runs before the base class's, which also destroys live objects but would
        // do so with no device set. Hence the early DestroyLoaded above.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    void LoadWith(SceneWriter writeScene)
    {
        ASSERT_NO_FATAL_FAILURE(WriteAndLoadBuiltData(writeScene));
        ASSERT_EQ(PlayerLoadFirstScene(false), nullptr);
    }

    // The scene's mesh renderers, by slot.
    static std::vector<MeshRenderer*> SceneMeshRenderers()
    {
        std::vector<MeshRenderer*> found;
        RendererScene& scene = GetRendererScene();
        for (int32_t slot = 0; slot < scene.GetNodeCount(); ++slot)
        {
            // A slot may hold no renderer, and other renderer types share the scene, so both are
            // filtered out before the cast.
            BaseRenderer* renderer = scene.GetNode(slot).renderer;
            if (renderer != nullptr && renderer->GetRendererType() == kRendererMesh)
                found.push_back(static_cast<MeshRenderer*>(renderer));
        }
        return found;
    }

    RecordingGfxDevice device;

private:
    static void DestroyLoaded()
    {
        // The loaded meshes hold buffers of the device.
        DestroyLiveObjects();
        // Settles what the destruction left pending in the renderer scene before the device is
        // taken away.
        GetRendererScene().ApplyPendingChanges();
    }

    GraphicsCaps m_SavedCaps;
};

// A level of kRendererCount mesh renderers in a row along x, every one
// drawing the built-in cube stored in the same file.
bool WriteHundredRenderers(const std::string& path, std::string& error)
{
    SerializedFileWriter writer;
    std::vector<GameObject*> objects;
    Mesh& mesh = *static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    BuildBuiltinMesh("Cube.fbx", mesh);
    // IDs are handed out in writing order and must not repeat within the file: the mesh takes 1,
    // the first game object 2, and its components follow from 3.
    int64_t pathID = 1;
    AddMesh(writer, pathID++, mesh, 0);
    for (int i = 0; i < kRendererCount; ++i)
    {
        const std::string name = "Renderer " + std::to_string(i);
        GameObject* gameObject = CreateGameObjectWithComponents(name.c_str(), {"Transform"});
        objects.push_back(gameObject);
        // Spaced 3 apart at height 1, so the last one stands at x 297 and each has bounds of its
        // own to compare.
        gameObject->QueryComponent<Transform>()->SetLocalPosition(Vector3f(3.0f * static_cast<float>(i), 1.0f, 0.0f));
        // The renderers refer to the mesh by instance ID, which is why the mesh is created first
        // and destroyed last.
        AddMeshComponents(*gameObject, mesh.GetInstanceID());
        writer.AddObject(pathID++, *gameObject);
        for (int c = 0; c < gameObject->GetComponentCount(); ++c)
            writer.AddObject(pathID++, *gameObject->GetComponentAtIndex(c));
    }
    const bool written = writer.WriteFile(path);
    // The source objects go before the level is loaded; any left alive would add to the hundred
    // renderers the test counts.
    for (GameObject* gameObject : objects)
        DestroyObjectChecked(gameObject);
    Object::DestroyObjectImmediately(&mesh);
    if (!written)
        error = "cannot write " + path;
    return written;
}

TEST_F(RendererSceneData, AHundredLoadedMeshRenderersFillTheSceneWithTheirTransformedBounds)
{
    LoadWith(&WriteHundredRenderers);
    // Brings the node bounds up to date with the loaded transforms; they are read only after this.
    PrepareSceneForCulling();
    const std::vector<MeshRenderer*> renderers = SceneMeshRenderers();
    ASSERT_EQ(renderers.size(), static_cast<size_t>(kRendererCount));
    RendererScene& scene = GetRendererScene();
    for (MeshRenderer* renderer : renderers)
    {
        ASSERT_NE(renderer->GetCachedMesh(), nullptr);
        AABB expected;
        const Matrix4x4f world = static_cast<Transform*>(renderer->GetGameObject().GetTransformComponent())->GetLocalToWorldMatrix();
        // The expected box is worked out from the mesh's local box and the transform's matrix,
        // independently of what the scene stored.
        TransformAABB(renderer->GetCachedMesh()->GetLocalAABB(), world, expected);
        const AABB& bounds = scene.GetNodeBounds(renderer->GetSceneHandle());
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_FLOAT_EQ(bounds.GetCenter()[axis], expected.GetCenter()[axis]) << renderer->GetGameObject().GetName();
            EXPECT_FLOAT_EQ(bounds.GetExtent()[axis], expected.GetExtent()[axis]) << renderer->GetGameObject().GetName();
        }
        // Guards against a match between two empty boxes, which the comparisons above would
        // accept.
        EXPECT_GT(bounds.GetExtent().x, 0.0f);
    }

    // The frame that follows: three move, and only they are updated.
    RendererUpdateManager& updates = *GetRendererUpdateManagerPtr();
    // Starts a new frame number, so renderers updated by the first preparation carry an older
    // stamp and do not count below.
    updates.AdvanceFrame();
    const int32_t frame = updates.GetFrameCounter();
    // The indices are positions in slot order, which need not match the numbers in the names. Any
    // three distinct ones would do.
    for (int i : {5, 50, 95})
        static_cast<Transform*>(renderers[static_cast<size_t>(i)]->GetGameObject().GetTransformComponent())->SetLocalPosition(Vector3f(0, -4, 0));
    PrepareSceneForCulling();
    int updated = 0;
    for (MeshRenderer* renderer : renderers)
        updated += renderer->GetTransformInfo().frameStamp == frame ? 1 : 0;
    EXPECT_EQ(updated, 3);
    // Height was 1 before the move and the cube is centred on its origin, so a centre at -4 shows
    // that the bounds followed the transform.
    for (int i : {5, 50, 95})
        EXPECT_FLOAT_EQ(scene.GetNodeBounds(renderers[static_cast<size_t>(i)]->GetSceneHandle()).GetCenter().y, -4.0f);
}

TEST_F(RendererSceneData, TheBuiltFirstSceneHasMeshRenderersOnThePlayerTheSpawnerAndTheScore)
{
    LoadWith(&WriteFirstScene);
    for (const char* path : {"World/Player", "World/Spawner", "Score"})
    {
        Transform* transform = FindTransformWithPath(path);
        ASSERT_NE(transform, nullptr) << path;
        GameObject& gameObject = transform->GetGameObject();
        MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
        MeshRenderer* renderer = gameObject.QueryComponent<MeshRenderer>();
        ASSERT_NE(filter, nullptr) << path;
        ASSERT_NE(renderer, nullptr) << path;
        EXPECT_NE(filter->GetMeshID(), kInstanceIDNone) << path;
        // The renderer must have picked up its filter's mesh during loading; nothing in the test
        // assigns it.
        EXPECT_EQ(renderer->GetMeshID(), filter->GetMeshID()) << path;
        EXPECT_EQ(renderer->GetMaterialCount(), 1) << path;
        // A valid handle means the renderer was entered in the renderer scene, without which it
        // could not be culled.
        EXPECT_NE(renderer->GetSceneHandle(), kInvalidSceneHandle) << path;
    }
}

TEST_F(RendererSceneData, FramesAreCountedOnlyWhileACameraAsksForMotionVectors)
{
    LoadWith(&WriteFirstScene);
    RegisterCorePlayerLoopCallbacks();
    // The callback is taken from the table and called directly, so the counter is tested without
    // running a whole player loop.
    PlayerLoopFunction timeUpdate = GetPlayerLoopCallbacks()[kPlayerLoopTimeUpdate];
    ASSERT_NE(timeUpdate, nullptr);
    Kestu::Component* found = FindMainCamera();
    ASSERT_NE(found, nullptr);
    Camera& camera = static_cast<Camera&>(*found);
    RendererUpdateManager& updates = *GetRendererUpdateManagerPtr();

    camera.SetDepthTextureMode(0);
    // Later checks are relative to this value, since loading may already have advanced the
    // counter.
    const int32_t before = updates.GetFrameCounter();
    timeUpdate();
    timeUpdate();
    EXPECT_EQ(updates.GetFrameCounter(), before);

    // With the bit set a single call must add exactly one, where two calls without it added
    // nothing.
    camera.SetDepthTextureMode(kDepthTexMotionVectorsBit);
    timeUpdate();
    EXPECT_EQ(updates.GetFrameCounter(), before + 1);
    camera.SetDepthTextureMode(0);
}
// What each frame's render loop was handed: the renderers the cull saw.
std::vector<std::set<const BaseRenderer*>> s_CulledFrames;

void RecordCulledFrame(CameraRenderLoop&, int32_t, CullResults& results, ShadowMapCache&, bool)
{
    std::set<const BaseRenderer*> seen;
    for (int source = 0; source < kCullingSourceCount; ++source)
    {
        // The visible lists hold indices into the node array of the same source, so each list must
        // be paired with its own source. The set folds together a renderer that appears more than
        // once.
        const CullingSource& input = results.sceneCullParameters.renderers[source];
        const IndexList& list = results.output.visible[source];
        for (int32_t i = 0; i < list.size; ++i)
            seen.insert(input.nodes[list[i]].renderer);
    }
    s_CulledFrames.push_back(seen);
}

TEST_F(RendererSceneData, TheMainCameraCullsEveryFrameAndSeesTheLevelsVisibleMeshRenderers)
{
    LoadWith(&WriteFirstScene);
    Kestu::Component* found = FindMainCamera();
    ASSERT_NE(found, nullptr);
    Camera& camera = static_cast<Camera&>(*found);
    // The score moves behind the camera, which stands at z -10 looking along z.
    Transform* scoreTransform = FindTransformWithPath("Score");
    ASSERT_NE(scoreTransform, nullptr);
    scoreTransform->SetPosition(Vector3f(0.0f, 1.0f, -40.0f));
    const MeshRenderer* score = scoreTransform->GetGameObject().QueryComponent<MeshRenderer>();
    // The record is a global that outlives a test, so earlier frames are dropped first.
    s_CulledFrames.clear();
    SetDoRenderLoopFunction(&RecordCulledFrame);
    for (int frame = 0; frame < 3; ++frame)
        PlayerRenderFrame(false);
    // Reset before the fatal check below, which would otherwise leave the recorder installed for
    // later tests.
    SetDoRenderLoopFunction(nullptr);
    ASSERT_EQ(s_CulledFrames.size(), 3u) << "one cull per frame";

    // The level's mesh renderers inside the camera's frustum, by the planes alone.
    Plane planes[kMaxCullingPlanes];
    ExtractProjectionPlanes(camera.GetCullingMatrix(), planes);
    std::set<const BaseRenderer*> expected;
    for (MeshRenderer* renderer : SceneMeshRenderers())
    {
        // Read after the three frames, so the moved score is judged by its new place.
        const AABB& box = GetRendererScene().GetNodeBounds(renderer->GetSceneHandle());
        bool inside = true;
        for (const Plane& plane : planes)
        {
            const Vector3f& n = plane.normal;
            const Vector3f& e = box.GetExtent();
            // The extent projected on the normal is the box's reach towards the plane, so a box is
            // dropped only when it lies wholly behind one. A centre 0.3 behind a plane facing
            // along z, with a half size of 0.5, gives -0.3 + 0.5 = 0.2 and stays.
            inside = inside && plane.GetDistanceToPoint(box.GetCenter()) + std::abs(n.x) * e.x + std::abs(n.y) * e.y + std::abs(n.z) * e.z >= 0.0f;
        }
        if (inside)
            expected.insert(renderer);
    }
    const MeshRenderer* player = FindTransformWithPath("World/Player")->GetGameObject().QueryComponent<MeshRenderer>();
    EXPECT_TRUE(expected.contains(player)) << "the camera looks at the player";
    EXPECT_FALSE(expected.contains(score)) << "behind the camera";
    // The player and one other; a fixed size keeps the comparison below from passing on an empty
    // or overfull set.
    EXPECT_EQ(expected.size(), 2u);
    // The culled sets hold renderers of every type, so a visible one that is not a mesh renderer
    // would fail here too.
    for (const std::set<const BaseRenderer*>& seen : s_CulledFrames)
        EXPECT_EQ(seen, expected);
}
} // namespace
