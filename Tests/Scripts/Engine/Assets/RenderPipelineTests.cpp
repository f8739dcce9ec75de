/*
 * Drives the render pipeline manager with a managed asset class and a managed pipeline class whose
 * methods write lines to Recorded() instead of drawing. The manager holds its current pipeline in
 * static state, so the fixture runs the clean-up around each test. A test calls the render loop
 * with an asset and compares the whole record, which checks the order of the calls and the absence
 * of extra ones together.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/RenderPipelineManager.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/Assets/RecordedCalls.h"

using namespace KestuEngine;

// Pipeline assets and pipelines that record what the manager asks of them.
namespace
{
struct PipelineAsset_t : VurdelObject
{
    int32_t id;
    bool createsNothing;
};
struct Pipeline_t : VurdelObject
{
    // Copied from the asset that created the pipeline, so a Render line tells which asset is
    // behind it.
    int32_t assetID;
    bool disposed;
};

void PipelineAsset_DestroyPipelines(PipelineAsset_t* self) { Recorded().push_back("DestroyPipelines " + std::to_string(self->id)); }
VurdelObject* PipelineAsset_CreatePipeline(PipelineAsset_t* self)
{
    // Recorded before the null answer below, so a request that yields no pipeline still leaves its
    // line.
    Recorded().push_back("CreatePipeline " + std::to_string(self->id));
    if (self->createsNothing)
        return nullptr;
    auto* pipeline = static_cast<Pipeline_t*>(vurdel::NewObject(vurdel::ClassOf<Pipeline_t>()));
    pipeline->assetID = self->id;
    return pipeline;
}
bool Pipeline_get_disposed(Pipeline_t* self) { return self->disposed; }
void Pipeline_Render(Pipeline_t* self, ScriptableRenderContext_t context, VurdelArray* cameras)
{
    // The context is printed as a number and not dereferenced, so a test can pass 7 or 9 in place
    // of a real pointer.
    Recorded().push_back("Render " + std::to_string(self->assetID) + " cameras " + std::to_string(cameras != nullptr ? vurdel_array_length(cameras) : 0) +
                         " context " + std::to_string(reinterpret_cast<uintptr_t>(context.m_Ptr)));
}
}

VURDEL_IMAGE("KestuEngine.PipelineTests.dll", "KestuEngine; KestuEngine.Experimental.Rendering");
VURDEL_CLASS(PipelineAsset_t, "KestuEngine.PipelineTests.dll", "public class Tests.PipelineAsset : IScriptablePipelineAsset")
{
    VURDEL_FIELD("public int id", id);
    VURDEL_FIELD("public bool createsNothing", createsNothing);
    VURDEL_METHOD("public void DestroyPipelines()", PipelineAsset_DestroyPipelines);
    VURDEL_METHOD("public IScriptablePipeline CreatePipeline()", PipelineAsset_CreatePipeline);
}
VURDEL_CLASS(Pipeline_t, "KestuEngine.PipelineTests.dll", "public class Tests.Pipeline : IScriptablePipeline")
{
    VURDEL_FIELD("public int assetID", assetID);
    VURDEL_FIELD("public bool disposed", disposed);
    VURDEL_METHOD("public bool get_disposed()", Pipeline_get_disposed);
    VURDEL_METHOD("public void Render(ScriptableRenderContext renderContext, Camera[] cameras)", Pipeline_Render);
}

namespace
{
class RenderPipelineScripts : public RecordedCallsTest
{
protected:
    void SetUp() override
    {
        RecordedCallsTest::SetUp();
        RenderPipelineManager_CleanupRenderPipeline();
    }
    void TearDown() override
    {
        // Drops the asset this test left current, so the clean-up in the next SetUp has nothing to
        // destroy. A DestroyPipelines line written here is cleared by that SetUp.
        RenderPipelineManager_CleanupRenderPipeline();
        RecordedCallsTest::TearDown();
    }

    static PipelineAsset_t* Asset(int32_t id, bool createsNothing = false)
    {
        auto* asset = static_cast<PipelineAsset_t*>(vurdel::NewObject(vurdel::ClassOf<PipelineAsset_t>()));
        asset->id = id;
        asset->createsNothing = createsNothing;
        return asset;
    }
    static void Render(VurdelObject* asset, uintptr_t context = 7)
    {
        // No camera is put into the array, since only its length reaches the record.
        RenderPipelineManager_DoRenderLoop_Internal(asset, vurdel::NewArray(vurdel::ClassOf<Camera_t>(), 2), reinterpret_cast<void*>(context));
    }
};

TEST_F(RenderPipelineScripts, OnePipelineRendersEveryCallWithTheContextItWasGiven)
{
    PipelineAsset_t* asset = Asset(1);
    Render(asset, 7);
    Render(asset, 9);
    // One CreatePipeline for two renders: the pipeline is kept while the asset stays the same.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"CreatePipeline 1", "Render 1 cameras 2 context 7", "Render 1 cameras 2 context 9"}));
}

TEST_F(RenderPipelineScripts, AnAssetThatCreatesNoPipelineRendersNothingAndIsAskedAgain)
{
    PipelineAsset_t* asset = Asset(1, true);
    Render(asset);
    Render(asset);
    // A null pipeline is not remembered as an answer, so the second call asks again.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"CreatePipeline 1", "CreatePipeline 1"}));
}

TEST_F(RenderPipelineScripts, ChangingTheAssetDestroysTheOldPipelinesOnceAndCreatesOneNew)
{
    Render(Asset(1));
    PipelineAsset_t* second = Asset(2);
    Render(second);
    Render(second);
    // The old asset is told to destroy before the new one is asked to create, and the third render
    // reuses pipeline 2.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"CreatePipeline 1", "Render 1 cameras 2 context 7", "DestroyPipelines 1", "CreatePipeline 2",
                                                    "Render 2 cameras 2 context 7", "Render 2 cameras 2 context 7"}));
}

TEST_F(RenderPipelineScripts, ADisposedPipelineIsReplacedFromTheSameAsset)
{
    PipelineAsset_t* asset = Asset(3);
    Render(asset);
    // Set directly on the manager's current pipeline. The asset does not change, so the disposed
    // flag alone causes the second CreatePipeline, with no DestroyPipelines between.
    static_cast<Pipeline_t*>(StaticsOf<RenderPipelineManager_t>().currentPipeline)->disposed = true;
    Render(asset);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"CreatePipeline 3", "Render 3 cameras 2 context 7", "CreatePipeline 3", "Render 3 cameras 2 context 7"}));
}

TEST_F(RenderPipelineScripts, CleanUpDestroysOnceAndNoAssetRendersNothing)
{
    Render(Asset(4));
    RenderPipelineManager_CleanupRenderPipeline();
    RenderPipelineManager_CleanupRenderPipeline();
    Render(nullptr);
    // The second clean-up and the render with a null asset add no line.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"CreatePipeline 4", "Render 4 cameras 2 context 7", "DestroyPipelines 4"}));
    EXPECT_EQ(StaticsOf<RenderPipelineManager_t>().currentPipeline, nullptr);
}
}
