/*
 * Checks when cameras are handed to a scripted pipeline instead of the engine's render loop, and
 * what is cleaned up afterwards. A script image built in memory binds the render entry to
 * DoRenderLoopBody, which logs its arguments in s_PipelineCalls, while RecordRenderLoop takes the
 * place of the engine's loop and counts in s_RenderLoopRuns. Comparing the two shows which path
 * ran. Both are shared by the whole program run, so the fixture's SetUp resets them, together with
 * the switch that makes the script entry throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ScriptableRenderLoop.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Scripting/ScriptingLimits.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// What the pipeline's render entry received, and what it does.
struct PipelineCall
{
    // Length of the camera array, or -1 when no array was passed, which keeps a null array apart
    // from an empty one (0).
    intptr_t cameraCount;
    bool arrayGiven;
    bool contextGiven;
    ScriptedRenderCallback callback = nullptr;
    void* argument = nullptr;
};
std::vector<PipelineCall> s_PipelineCalls;
bool s_PipelineThrows = false;
int s_RenderLoopRuns = 0;

// The body behind the script's static render entry. Its parameters must match the types registered
// in BuildPipelineImage: two objects and an IntPtr, the last of which carries the native
// ScriptableRenderContext.
void DoRenderLoopBody(VurdelObject*, VurdelObject* cameras, void* context)
{
    VurdelArray* array = reinterpret_cast<VurdelArray*>(cameras);
    PipelineCall call{array != nullptr ? static_cast<intptr_t>(vurdel_array_length(array)) : -1, array != nullptr, context != nullptr};
    if (context != nullptr)
    {
        call.callback = static_cast<ScriptableRenderContext*>(context)->GetCallback();
        call.argument = static_cast<ScriptableRenderContext*>(context)->GetCallbackArgument();
    }
    // Recorded before the failure below, so a throwing run still shows up as one call.
    s_PipelineCalls.push_back(call);
    if (context == nullptr || !s_PipelineThrows)
        return;
    // Results and a temporary texture in the context's hands, then a failure.
    ScriptableRenderContext& native = *static_cast<ScriptableRenderContext*>(context);
    // The context holds a results object and a 64 x 64 pool texture when the exception is raised,
    // so the pool's counts can tell whether destroying the context gave the texture back.
    native.CreateCullResults();
    if (RenderTexture* texture = GetRenderTexturePool()->GetTempBuffer(64, 64, 0, 0, 0, 0, 1, 0))
        native.HoldTemporaryTexture(*texture);
    vurdel::RaiseInvalidOperation("the pipeline failed");
}

// The script side in its simplest form: the camera class and the
// pipeline manager's static render entry in "KestuEngine.dll".
void BuildPipelineImage()
{
    // The function-local static runs the lambda once per process; later tests reuse the same image
    // and class table.
    static const bool built = [] {
        const VurdelCorlib& corlib = vurdel::Corlib();
        VurdelImage* image = vurdel::CreateImage("KestuEngine.dll");
        vurdel::ClassBuilder camera(image, "KestuEngine", "Camera");
        camera.Build();
        vurdel::ClassBuilder manager(image, "KestuEngine.Experimental.Rendering", "RenderPipelineManager");
        manager.Method(vurdel::StaticMethod("DoRenderLoop_Internal", &DoRenderLoopBody, nullptr,
                                            {vurdel_class_get_type(corlib.object), vurdel_class_get_type(corlib.object),
                                             vurdel_class_get_type(corlib.intPtr)}));
        manager.Build();
        // The rest of the core table is missing here: its reports are not this suite's.
        CapturedLog quiet;
        dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
        images.push_back(image);
        // The image has to be built and listed before the class table is rebuilt, because the
        // rebuild is what fills in the render entry that SetUp then asserts to be present.
        SetLoadedScriptingImages(images);
        RebuildCoreModuleScriptingClasses();
        return true;
    }();
    (void)built;
}

VurdelManager& ScriptingManager()
{
    // Made once: its destruction would unload the script images.
    static VurdelManager* manager = NewTestObject<VurdelManager>();
    return *manager;
}

// Installed through SetDoRenderLoopFunction in place of the engine's loop. A camera that gets here
// must already have been culled, which the expectation checks on every run.
void RecordRenderLoop(CameraRenderLoop&, int32_t, CullResults& results, ShadowMapCache&, bool)
{
    EXPECT_TRUE(results.isCulled);
    ++s_RenderLoopRuns;
}

class ScriptedPipeline : public CameraTest
{
protected:
    void SetUp() override
    {
        BuildPipelineImage();
        // Without a bound render entry the call counts would mean nothing. A fatal failure in
        // SetUp makes the test framework skip the test body.
        ASSERT_NE(GetCoreModuleScriptingClasses().renderPipelineManager_DoRenderLoop_Internal, nullptr);
        s_PipelineCalls.clear();
        s_PipelineThrows = false;
        s_RenderLoopRuns = 0;
        SetGameManager(kManagerSlotVurdelManager, &ScriptingManager());
        SetDoRenderLoopFunction(&RecordRenderLoop);
    }
    void TearDown() override
    {
        SetDoRenderLoopFunction(nullptr);
        // The manager is taken out of its slot but not destroyed, since ScriptingManager hands the
        // same object to the next test.
        SetGameManager(kManagerSlotVurdelManager, nullptr);
        // DestroyPipeline leaves a null pointer behind, which keeps the object from being
        // destroyed a second time here.
        if (m_Pipeline != nullptr)
            Object::DestroyObjectImmediately(m_Pipeline);
    }
    // One renderer queued for the camera alone.
    static void QueueRenderer(Camera& camera)
    {
        // The bounds and the camera carry the values that matter. The tests look at how many
        // renderers the camera has queued, not at what they would draw.
        CanvasBatchIntermediateRenderer::Create(nullptr, nullptr, nullptr, 0, nullptr, Matrix4x4f::identity, 0, AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)),
                                                kInstanceIDNone, 0, kShadowCastingOff, false, &camera);
    }
    // Call this once per test, or after DestroyPipeline: m_Pipeline remembers a single object, and
    // TearDown destroys that one alone.
    VurdelBehaviour& MakePipeline()
    {
        m_Pipeline = NewTestObject<VurdelBehaviour>();
        return *m_Pipeline;
    }
    void DestroyPipeline()
    {
        Object::DestroyObjectImmediately(m_Pipeline);
        m_Pipeline = nullptr;
    }

private:
    VurdelBehaviour* m_Pipeline = nullptr;
};

TEST_F(ScriptedPipeline, ALivePipelineRendersTheCamerasAndADeadReferenceLeavesTheEngineRendering)
{
    GraphicsSettings& settings = MakeGraphicsSettings();
    MakeCamera("Main");
    VurdelBehaviour& pipeline = MakePipeline();
    // The setting stores an instance ID rather than a pointer, so it can outlive the pipeline and
    // simply stop resolving once the object is destroyed.
    settings.m_CustomRenderPipeline = PPtr<VurdelBehaviour>(pipeline.GetInstanceID());
    EXPECT_TRUE(settings.HasLiveObjectReference());
    RenderManagerRenderCameras(0);
    ASSERT_EQ(s_PipelineCalls.size(), 1u);
    EXPECT_EQ(s_PipelineCalls[0].cameraCount, 1);
    EXPECT_TRUE(s_PipelineCalls[0].contextGiven);
    EXPECT_EQ(s_RenderLoopRuns, 0) << "the pipeline renders instead";

    // Without a scripting manager no pipeline counts as live.
    SetGameManager(kManagerSlotVurdelManager, nullptr);
    EXPECT_FALSE(settings.HasLiveObjectReference());
    SetGameManager(kManagerSlotVurdelManager, &ScriptingManager());

    // The manager is back in its slot by now, so the next false result comes from the destroyed
    // object and not from a missing manager.
    DestroyPipeline();
    EXPECT_FALSE(settings.HasLiveObjectReference());
    // The first render left one entry here. s_RenderLoopRuns needs no reset, since it was still 0
    // after that render.
    s_PipelineCalls.clear();
    RenderManagerRenderCameras(0);
    EXPECT_TRUE(s_PipelineCalls.empty());
    EXPECT_EQ(s_RenderLoopRuns, 1) << "the culled camera went to the engine's render loop";
}

TEST_F(ScriptedPipeline, WithoutAScriptingManagerNothingRunsAndTheQueuedRenderersStay)
{
    Camera& camera = MakeCamera();
    QueueRenderer(camera);
    SetGameManager(kManagerSlotVurdelManager, nullptr);
    Camera* cameras[] = {&camera};
    DoScriptedRenderLoop(cameras, 1, nullptr, nullptr);
    EXPECT_TRUE(s_PipelineCalls.empty());
    // The queue is left alone when no script can run: the count stays 1, whereas a run that
    // reaches the pipeline brings it to 0 even if the pipeline throws.
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 1);
}

TEST_F(ScriptedPipeline, AThrowingPipelineStillEmptiesEveryCamerasRenderersAndDestroysTheContext)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    QueueRenderer(first);
    QueueRenderer(second);
    // The second camera gets two renderers and the first gets one, so the check covers a queue
    // with several entries and not just one per camera.
    QueueRenderer(second);
    s_PipelineThrows = true;
    // Taken as a baseline before the run. The script entry takes one more texture, so an equal
    // count afterwards means that texture was returned, whatever else was in use.
    const size_t inUse = GetRenderTexturePool()->GetInUseCount();
    Camera* cameras[] = {&first, &second};
    DoScriptedRenderLoop(cameras, 2, nullptr, nullptr);
    ASSERT_EQ(s_PipelineCalls.size(), 1u);
    EXPECT_EQ(s_PipelineCalls[0].cameraCount, 2);
    EXPECT_EQ(first.GetIntermediateRenderers().GetCount(), 0);
    EXPECT_EQ(second.GetIntermediateRenderers().GetCount(), 0);
    EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), inUse) << "the context gave its texture back";
    // A returned texture stays in the pool for reuse, so at least the one taken by the script
    // entry must now be free.
    EXPECT_GE(GetRenderTexturePool()->GetFreeCount(), 1u);
    // Without the stack-trace helpers of the scripts the entry has no text.
    const size_t logged = std::count_if(log.Entries().begin(), log.Entries().end(),
                                        [](const CapturedLog::Entry& entry) { return entry.mode == kScriptExceptionLogMode; });
    EXPECT_EQ(logged, 1u) << "the exception is logged";
}

TEST_F(ScriptedPipeline, AnEmptyCameraListPassesAnEmptyArray)
{
    // A null camera pointer goes with a count of zero. The script still receives a real array of
    // length 0, so cameraCount is 0 and not the -1 that marks a missing array.
    DoScriptedRenderLoop(nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(s_PipelineCalls.size(), 1u);
    EXPECT_TRUE(s_PipelineCalls[0].arrayGiven);
    EXPECT_EQ(s_PipelineCalls[0].cameraCount, 0);
}

// Standalone and cubemap rendering hand a camera to a live pipeline
// instead of culling it for the engine's loop.
class OffLoopScriptedPipeline : public ScriptedPipeline
{
protected:
    void SetUp() override
    {
        ScriptedPipeline::SetUp();
        // The global pass context may already exist. m_OwnsContext remembers whether it was
        // created here, so that TearDown does not destroy one that was there before.
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            m_OwnsContext = true;
        }
        s_Events.clear();
        // The current stage functions are saved, then a copy that differs in runCameraEvent alone
        // is installed, so the other stages run as before.
        m_Stages = GetCameraRenderStageFunctions();
        CameraRenderStageFunctions stages = m_Stages;
        stages.runCameraEvent = [](Camera&, int32_t event) { s_Events.push_back(event); };
        SetCameraRenderStageFunctions(stages);
        MakeGraphicsSettings().m_CustomRenderPipeline = PPtr<VurdelBehaviour>(MakePipeline().GetInstanceID());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: first the stage functions, then the pass context
        // if it was created here, then the base fixture.
        SetCameraRenderStageFunctions(m_Stages);
        if (m_OwnsContext)
            DestroyGlobalPassContext();
        ScriptedPipeline::TearDown();
    }
    // Static because the lambda installed in SetUp has no captures and cannot reach the fixture
    // object. It survives from one test to the next, hence the clear in SetUp.
    static inline std::vector<int32_t> s_Events;

private:
    CameraRenderStageFunctions m_Stages;
    bool m_OwnsContext = false;
};

// The body stays empty: the tests compare its address with the callback that the context carries
// into the script entry.
void NoteCubeFace(void*) {}

TEST_F(OffLoopScriptedPipeline, AStandaloneRenderGoesToThePipelineAndPutsTheRegistryBack)
{
    Camera& camera = MakeCamera("Probe");
    QueueRenderer(camera);
    Camera& current = MakeCamera("Current");
    // A camera other than the rendering one is made current beforehand, so the last check can tell
    // a restored value from one the render left behind.
    GetRenderManager().SetCurrentCamera(&current);

    camera.StandaloneRenderDefault(0, nullptr, "");
    ASSERT_EQ(s_PipelineCalls.size(), 1u);
    EXPECT_EQ(s_PipelineCalls[0].cameraCount, 1);
    EXPECT_EQ(s_PipelineCalls[0].callback, nullptr);
    EXPECT_EQ(s_RenderLoopRuns, 0) << "nothing was culled for the engine's loop";
    EXPECT_EQ(s_Events, (std::vector<int32_t>{20}));
    EXPECT_FALSE(camera.IsRendering());
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 0);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &current);
}

TEST_F(OffLoopScriptedPipeline, EachCubeFaceGoesToThePipelineWithTheCallersCallback)
{
    Camera& camera = MakeCamera("Probe");
    // A cube face is rendered with 90 degrees, so a start value of 50 shows at the end that the
    // camera's own field of view was put back.
    camera.SetFieldOfView(50.0f);
    RenderTexture& cube = MakeTexture(16, 16);
    cube.SetDimension(4);
    int argument = 0;
    // The face mask 5 is binary 101, so bits 0 and 2 are set and the pipeline is called twice,
    // once per selected face.
    ASSERT_TRUE(camera.RenderToCubemap(&cube, 5, &NoteCubeFace, &argument, 1));
    ASSERT_EQ(s_PipelineCalls.size(), 2u) << "faces 0 and 2";
    for (const PipelineCall& call : s_PipelineCalls)
    {
        EXPECT_EQ(call.cameraCount, 1);
        EXPECT_EQ(call.callback, &NoteCubeFace);
        EXPECT_EQ(call.argument, &argument);
    }
    EXPECT_EQ(s_RenderLoopRuns, 0);
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 50.0f);
    EXPECT_EQ(camera.GetTargetTexture(), nullptr);
}

TEST_F(OffLoopScriptedPipeline, ACameraAlreadyRenderingIsWarnedAboutAndNotHandedOver)
{
    Camera& camera = MakeCamera();
    // Set by hand to imitate a render that is still under way. The call must then warn, reach no
    // pipeline and raise no camera event.
    camera.SetIsRendering(true);
    camera.RenderWithScriptedPipeline(GetGlobalPassContext(), nullptr, nullptr);
    EXPECT_TRUE(s_PipelineCalls.empty());
    EXPECT_EQ(log.CountContaining("Attempting to render from a camera that is currently rendering."), 1u);
    EXPECT_TRUE(s_Events.empty());
    // Cleared again so that the next call is stopped by the viewport and not by this flag.
    camera.SetIsRendering(false);

    // An empty viewport is not valid to render: skipped without a word.
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    camera.RenderWithScriptedPipeline(GetGlobalPassContext(), nullptr, nullptr);
    EXPECT_TRUE(s_PipelineCalls.empty());
    EXPECT_EQ(log.CountContaining("no longer valid to render"), 0u);
}

TEST(ScriptableRenderContextTest, TheContextOwnsItsResultsAndKeepsTheCallback)
{
    int argument = 0;
    ScriptableRenderContext context([](void*) {}, &argument);
    EXPECT_EQ(context.GetCallbackArgument(), &argument);
    // New results start out unculled. The reference is borrowed: the context destroys the results,
    // so the test must not.
    CullResults& results = context.CreateCullResults();
    EXPECT_FALSE(results.isCulled);
    EXPECT_EQ(context.GetCullResultsCount(), 1u);
    EXPECT_NE(context.GetAllocator().Allocate(64), nullptr);
    // Null is accepted; there is nothing to compare, so the check is that the call returns.
    DeleteCullResults(nullptr);
}
} // namespace
