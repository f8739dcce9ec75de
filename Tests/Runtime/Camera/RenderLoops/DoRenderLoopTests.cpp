/*
 * Runs whole frames and single steps of the render loop and checks the order of events and draws,
 * the choice between the forward and vertex-lit paths, and the lifetime of what camera rendering
 * prepares. Some tests call the loop directly with a context from the fixture. Others install the
 * default loop and go through the camera, passing a small probe as the render function to see the
 * context while it exists. Installed functions and hooks are global, so they are taken out again
 * in the test or in TearDown.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopLists.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Tests/Runtime/Camera/Lighting/ActiveLightTestSupport.h"
#include "Tests/Runtime/Camera/RenderLoops/ForwardRenderFixture.h"

namespace
{
class DoRenderLoopTest : public ForwardRenderTest
{
protected:
    // Undoes what a test may have installed. Each manager is taken out of its slot before it is
    // destroyed, so no lookup can return a dead object, and the base fixture is torn down last.
    // Slots that were not used hold null and are passed over.
    void TearDown() override
    {
        GetForwardShadowHooks() = ForwardShadowHooks();
        ReleaseSkyboxBuffers();
        for (int slot : {static_cast<int>(kManagerSlotRenderSettings), static_cast<int>(kManagerSlotQualitySettings)})
        {
            if (m_Managers[slot] != nullptr)
            {
                SetGameManager(slot, nullptr);
                Object::DestroyObjectImmediately(m_Managers[slot]);
            }
        }
        ForwardRenderTest::TearDown();
    }

    // Makes the settings on the first call and returns the same object afterwards. It is noted in
    // m_Managers too, and that entry is what TearDown goes by to destroy it.
    RenderSettings& Settings()
    {
        if (m_Managers[kManagerSlotRenderSettings] == nullptr)
        {
            auto* settings = NewTestObject<RenderSettings>();
            settings->Reset();
            SetGameManager(kManagerSlotRenderSettings, settings);
            m_Managers[kManagerSlotRenderSettings] = settings;
        }
        return *static_cast<RenderSettings*>(m_Managers[kManagerSlotRenderSettings]);
    }
    // One quality level with hard shadows to 50 units and the pixel lights.
    void UseShadowQuality()
    {
        auto* quality = NewTestObject<QualitySettings>();
        quality->Reset();
        // Level 0 is selected because it is the level the following lines fill in; changes to
        // another level would have no effect on the render.
        quality->m_CurrentQuality = 0;
        quality->m_QualitySettings[0].shadows = 1;
        quality->m_QualitySettings[0].shadowDistance = 50.0f;
        quality->m_QualitySettings[0].pixelLightCount = 4;
        SetGameManager(kManagerSlotQualitySettings, quality);
        m_Managers[kManagerSlotQualitySettings] = quality;
        GetGraphicsCaps().hasNativeShadowMap = true;
    }

private:
    // The managers this fixture made, indexed by slot, with null for the rest. TearDown visits
    // just the render settings and quality settings slots, so a manager of another kind must be
    // added to its list.
    GameManager* m_Managers[32] = {};
};

// Fixes the order of the frame's parts. The opaque node comes first, and the two transparent ones
// come last and from back to front: node 2 at depth 9 before node 1 at depth 6. Events 14 and 15
// come before 12 and 13, so the numbers do not follow the order in time.
TEST_F(DoRenderLoopTest, TheFrameRunsOpaqueSkyboxEffectsAndTransparentBetweenTheirEvents)
{
    Material* lit = MakeMaterial(MakeShader("Test/Opaque", {"FORWARDBASE"}));
    Material* glass = MakeMaterial(MakeShader("Test/Glass", {"FORWARDBASE"}, "\"Queue\": \"Transparent\""));
    Material* sky = MakeMaterial(MakeShader("Test/Sky", {""}));
    Settings().m_SkyboxMaterial = sky;
    camera->SetClearFlags(1);
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {lit});
    AddNode(Vector3f(0.0f, 0.0f, 6.0f), {glass});
    AddNode(Vector3f(0.0f, 0.0f, 9.0f), {glass});

    MakeContext();
    // Cleared after the context is made, so the list starts with what the loop itself does.
    events.clear();
    DoRenderLoop(camera->GetRenderLoop(), 1, cullResults, nullptr, false);
    ReleaseContext();

    std::vector<std::string> order;
    // Shortens a clear to its bare name, so its colour and flags do not matter, only that it comes
    // before the first event.
    for (const std::string& line : EventsStartingWith({"event", "draw", "Clear"}))
        order.push_back(line.rfind("Clear", 0) == 0 ? "Clear" : line);
    // The skybox draws through the device's own geometry, not a node.
    const std::vector<std::string> expected = {"Clear",
                                               "event 10",
                                               "draw node 0 sub 0 channels 1",
                                               "event 11",
                                               "event 14",
                                               "event 15",
                                               "event 12",
                                               "event 13",
                                               "event 16",
                                               "draw node 2 sub 0 channels 1",
                                               "draw node 1 sub 0 channels 1",
                                               "event 17"};
    EXPECT_EQ(order, expected);
}

TEST_F(DoRenderLoopTest, TheVertexLitPathCollectsNoPixelLightsAndRendersNoShadowMaps)
{
    UseShadowQuality();
    // Static because the hook is a lambda without captures; it has to be set back to 0 for each
    // case.
    static int s_ShadowJobs;
    s_ShadowJobs = 0;
    GetForwardShadowHooks().renderShadowMaps = [](CullResults&, const ActiveLight&, const AABB&) -> void* {
        ++s_ShadowJobs;
        return nullptr;
    };
    SharedLightData& sun = NewLightRecord(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, 1.0f, Vector3f(0.0f, -1.0f, 1.0f));
    sun.shadowType = 1;
    AppendActiveLight(cullResults.activeLights, sun);
    AppendActiveLight(cullResults.activeLights, NewLightRecord(kLightPoint, Vector3f(0.0f, 1.0f, 3.0f), 10.0f, 2.0f));
    cullResults.activeLights.hasMainLight = true;
    // The light counts are set by hand to agree with the two lights appended above; another light
    // would have to be counted here as well.
    cullResults.activeLights.directionalCount = 1;
    cullResults.activeLights.pointCount = 1;

    // A forward sub-shader with base and add passes, and a vertex-lit one.
    Shader* shader = Load(
        "{\"name\": \"Test/TwoPaths\", \"subShaders\": ["
        "{\"passes\": [" +
        NormalPass("Base", "channels1.glsl", ", \"tags\": {\"LightMode\": \"FORWARDBASE\"}") + ", " +
        NormalPass("Add", "channels2.glsl", ", \"tags\": {\"LightMode\": \"FORWARDADD\"}") +
        "]}, {\"passes\": [" + NormalPass("Vertex", "channels3.glsl", ", \"tags\": {\"LightMode\": \"VERTEX\"}") + "]}]}");
    const int32_t node = AddNode(Vector3f(0.0f, 0.0f, 3.0f), {MakeMaterial(shader)});
    queue.GetNode(node).flags |= kRendererReceiveShadowsBit;
    queue.GetNode(node).layer = 0;

    struct PathCase
    {
        int32_t renderingPath;
        std::vector<std::string> draws;
        int shadowJobs;
    };
    // The channel number names the pass that drew: 1 is the base pass, 2 the add pass and 3 the
    // vertex pass. Forward draws the node in the base pass and once more for the second light, and
    // renders one shadow map for the sun, the one light with shadows. Vertex-lit draws it once and
    // asks for none.
    const PathCase cases[] = {
        {1, {"draw node 0 sub 0 channels 1", "draw node 0 sub 0 channels 2"}, 1},
        {0, {"draw node 0 sub 0 channels 3"}, 0},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.renderingPath);
        s_ShadowJobs = 0;
        RenderLoopContext& loopContext = MakeContext();
        // The path goes into the context before the object lists are built, and the light lists
        // are scheduled with the same value. With differing values the objects and their lights
        // would be prepared for different paths.
        loopContext.renderingPath = c.renderingPath;
        ScheduleRenderNodeLightLists(c.renderingPath, queue, cullResults.activeLights, loopContext.lightListFence);
        BuildRenderObjectLists(loopContext, nullptr, 0);
        events.clear();
        DoForwardShaderRenderLoop(loopContext, loopContext.opaqueObjects, cullResults, true, false, true, 0);
        ReleaseContext();
        EXPECT_EQ(EventsStartingWith({"draw"}), c.draws);
        EXPECT_EQ(s_ShadowJobs, c.shadowJobs);
    }
}
}

namespace
{
// Calls the installed render function without a context made by the test, so the function has to
// make one and release it. No skybox material is set here, and events 14 and 15 are absent from
// the list.
TEST_F(DoRenderLoopTest, TheDefaultRenderFunctionRendersACulledCameraInAContextOfItsOwn)
{
    InstallDefaultRenderLoop();
    Camera::GetDefaultPerformRenderFunction()(camera, 1, &cullResults);
    // Takes the installed loop out again before the checks, since it is global and would reach
    // later tests.
    SetDoRenderLoopFunction(nullptr);
    EXPECT_EQ(EventsStartingWith({"event"}),
              (std::vector<std::string>{"event 10", "event 11", "event 12", "event 13", "event 16", "event 17"}));
    EXPECT_EQ(camera->GetRenderLoop().context, nullptr) << "released after the render";
}

// What a render function finds of camera rendering's preparation.
class ContextProbe : public Camera::PerformRenderFunction
{
public:
    // Draws nothing and just notes what is there at the time of the call. That is the only moment
    // to look, because the context is gone once DoRender returns. The null test comes first, so a
    // missing context is recorded instead of followed.
    void operator()(Camera* camera, int32_t, CullResults*) override
    {
        const RenderLoopContext* context = camera->GetRenderLoop().context;
        hadContext = context != nullptr;
        queueGiven = context != nullptr && context->renderNodeQueue != nullptr;
    }
    bool hadContext = false;
    bool queueGiven = false;
};

TEST_F(DoRenderLoopTest, CameraRenderingPreparesTheNodesAndContextBeforeTheRenderFunctionAndReleasesThemAfter)
{
    InstallDefaultRenderLoop();
    // Marks the hand-made results as culled, so they are handed to DoRender as finished cull
    // results.
    cullResults.isCulled = true;
    ContextProbe probe;
    camera->DoRender(cullResults, GetGlobalPassContext(), kCameraRenderFlagForce | kCameraRenderFlagNoMessages, probe, nullptr);
    SetDoRenderLoopFunction(nullptr);
    EXPECT_TRUE(probe.hadContext);
    EXPECT_TRUE(probe.queueGiven);
    EXPECT_EQ(camera->GetRenderLoop().context, nullptr) << "released after the render function";
}

// The GUI module's layer step after the render: cameras it is handed.
std::vector<Camera*> s_GUILayerCameras;

// Renders twice with the same camera, the second time with messages off. One entry in the list
// shows both halves: the step ran for the first render and was left out for the second.
TEST_F(DoRenderLoopTest, TheGUILayerStepRunsAfterARenderUnlessMessagesAreOff)
{
    InstallDefaultRenderLoop();
    cullResults.isCulled = true;
    s_GUILayerCameras.clear();
    SetCameraGUILayerRender([](Camera& rendered) { s_GUILayerCameras.push_back(&rendered); });
    ContextProbe probe;
    camera->DoRender(cullResults, GetGlobalPassContext(), kCameraRenderFlagForce, probe, nullptr);
    camera->DoRender(cullResults, GetGlobalPassContext(), kCameraRenderFlagForce | kCameraRenderFlagNoMessages, probe, nullptr);
    SetCameraGUILayerRender(nullptr);
    SetDoRenderLoopFunction(nullptr);
    EXPECT_EQ(s_GUILayerCameras, (std::vector<Camera*>{camera}));
}

// A renderer of a type with no fill of its own: counts the fills of its node.
class FillCountingRenderer : public BaseRenderer
{
public:
    FillCountingRenderer() : BaseRenderer(kRenderNodePrepareTypeCount - 1) {}
    // Counts the call and hands it on to the base class, so the node is filled as it would be
    // without the counter.
    int32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillRequest& request) override
    {
        ++fills;
        return BaseRenderer::FillRenderNode(queue, request);
    }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
    void RefreshSceneState() override {}
    int fills = 0;
};

// The queue each render's context was given.
class QueueProbe : public Camera::PerformRenderFunction
{
public:
    void operator()(Camera* camera, int32_t, CullResults*) override
    {
        const RenderLoopContext* context = camera->GetRenderLoop().context;
        // Adds an entry for each render even without a context, as null, so the number of entries
        // equals the number of renders.
        queues.push_back(context != nullptr ? context->renderNodeQueue : nullptr);
    }
    std::vector<const RenderNodeQueue*> queues;
};

// Preparing nodes belongs to the cull results and not to a camera. Two cameras render from the
// same results; the renderer must be filled once, and both contexts must be given the very queue
// that the results hold.
TEST_F(DoRenderLoopTest, TwoCamerasOverOneCullShareTheNodesPreparedOnceWithTheResults)
{
    InstallDefaultRenderLoop();
    FillCountingRenderer renderer;
    SceneNode node;
    node.renderer = &renderer;
    // The scene is one node, and the visible list holds its index 0. The node, the renderer and
    // this array live on the stack, so the cull results merely point at them.
    int32_t visible[] = {0};
    cullResults.sceneCullParameters.renderers[0].nodes = &node;
    cullResults.sceneCullParameters.renderers[0].count = 1;
    cullResults.output.visible[0] = IndexList(visible, 1, 1);
    cullResults.isCulled = true;
    GameObject* other = CreateGameObject("Second camera", true, 0, {"Transform", "Camera"});
    Camera& second = *other->QueryComponent<Camera>();

    QueueProbe probe;
    const int32_t flags = kCameraRenderFlagForce | kCameraRenderFlagNoMessages;
    camera->DoRender(cullResults, GetGlobalPassContext(), flags, probe, nullptr);
    second.DoRender(cullResults, GetGlobalPassContext(), flags, probe, nullptr);
    SetDoRenderLoopFunction(nullptr);
    EXPECT_EQ(renderer.fills, 1);
    ASSERT_EQ(probe.queues.size(), 2u);
    // Checked first, since two null queues would also compare equal below.
    ASSERT_NE(cullResults.renderNodeQueue, nullptr);
    EXPECT_EQ(probe.queues[0], cullResults.renderNodeQueue);
    EXPECT_EQ(probe.queues[1], cullResults.renderNodeQueue);
    EXPECT_EQ(cullResults.renderNodeQueue->GetNodeCount(), 1);

    // The results own the nodes; the test's list is not theirs to free.
    cullResults.output.visible[0] = IndexList();
    DestroyObjectChecked(other);
}
}
