#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ScriptableRenderLoop.h"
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
    intptr_t cameraCount;
    bool arrayGiven;
    bool contextGiven;
};
std::vector<PipelineCall> s_PipelineCalls;
bool s_PipelineThrows = false;
int s_RenderLoopRuns = 0;

void DoRenderLoopBody(VurdelObject*, VurdelObject* cameras, void* context)
{
    VurdelArray* array = reinterpret_cast<VurdelArray*>(cameras);
    s_PipelineCalls.push_back(PipelineCall{array != nullptr ? static_cast<intptr_t>(vurdel_array_length(array)) : -1, array != nullptr, context != nullptr});
    if (context == nullptr || !s_PipelineThrows)
        return;
    // Results and a temporary texture in the context's hands, then a failure.
    ScriptableRenderContext& native = *static_cast<ScriptableRenderContext*>(context);
    native.CreateCullResults();
    if (RenderTexture* texture = GetRenderTexturePool()->GetTempBuffer(64, 64, 0, 0, 0, 0, 1, 0))
        native.HoldTemporaryTexture(*texture);
    vurdel::RaiseInvalidOperation("the pipeline failed");
}

// The script side in its simplest form: the camera class and the
// pipeline manager's static render entry in "KestuEngine.dll".
void BuildPipelineImage()
{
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
        SetGameManager(kManagerSlotVurdelManager, nullptr);
        if (m_Pipeline != nullptr)
            Object::DestroyObjectImmediately(m_Pipeline);
    }
    // One renderer queued for the camera alone.
    static void QueueRenderer(Camera& camera)
    {
        CanvasBatchIntermediateRenderer::Create(nullptr, nullptr, nullptr, 0, nullptr, Matrix4x4f::identity, 0, AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)),
                                                kInstanceIDNone, 0, kShadowCastingOff, false, &camera);
    }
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

    DestroyPipeline();
    EXPECT_FALSE(settings.HasLiveObjectReference());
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
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 1);
}

TEST_F(ScriptedPipeline, AThrowingPipelineStillEmptiesEveryCamerasRenderersAndDestroysTheContext)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    QueueRenderer(first);
    QueueRenderer(second);
    QueueRenderer(second);
    s_PipelineThrows = true;
    const size_t inUse = GetRenderTexturePool()->GetInUseCount();
    Camera* cameras[] = {&first, &second};
    DoScriptedRenderLoop(cameras, 2, nullptr, nullptr);
    ASSERT_EQ(s_PipelineCalls.size(), 1u);
    EXPECT_EQ(s_PipelineCalls[0].cameraCount, 2);
    EXPECT_EQ(first.GetIntermediateRenderers().GetCount(), 0);
    EXPECT_EQ(second.GetIntermediateRenderers().GetCount(), 0);
    EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), inUse) << "the context gave its texture back";
    EXPECT_GE(GetRenderTexturePool()->GetFreeCount(), 1u);
    // Without the stack-trace helpers of the scripts the entry has no text.
    const size_t logged = std::count_if(log.Entries().begin(), log.Entries().end(),
                                        [](const CapturedLog::Entry& entry) { return entry.mode == kScriptExceptionLogMode; });
    EXPECT_EQ(logged, 1u) << "the exception is logged";
}

TEST_F(ScriptedPipeline, AnEmptyCameraListPassesAnEmptyArray)
{
    DoScriptedRenderLoop(nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(s_PipelineCalls.size(), 1u);
    EXPECT_TRUE(s_PipelineCalls[0].arrayGiven);
    EXPECT_EQ(s_PipelineCalls[0].cameraCount, 0);
}

TEST(ScriptableRenderContextTest, TheContextOwnsItsResultsAndKeepsTheCallback)
{
    int argument = 0;
    ScriptableRenderContext context([](void*) {}, &argument);
    EXPECT_EQ(context.GetCallbackArgument(), &argument);
    CullResults& results = context.CreateCullResults();
    EXPECT_FALSE(results.isCulled);
    EXPECT_EQ(context.GetCullResultsCount(), 1u);
    EXPECT_NE(context.GetAllocator().Allocate(64), nullptr);
    DeleteCullResults(nullptr);
}
} // namespace
