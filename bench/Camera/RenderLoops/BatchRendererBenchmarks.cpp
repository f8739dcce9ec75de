/*
 * Compares two ways of turning a row of node draws into batch callbacks. Each benchmark builds its
 * own GroupingScene, which installs a recording device and a stub shader runtime as globals and
 * takes them away again when it ends. The callbacks only raise a counter, so the time is spent on
 * finding where one group stops and the next begins.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchObjectModel.h"

// Grouping one job's draws: 1024 compatible node draws in runs of 16 of one
// batch callback each, collected by the batch renderer (identity and pass
// state checked before every add, pairs kept in a reserved temporary array)
// against a naive loop that groups the same pairs into a heap vector per
// frame and compares only the callback.

namespace
{
constexpr int kNodes = 1024;
constexpr int kRun = 16;

// A running total over both benchmarks that is never reset. It gives the callbacks a visible
// effect and is not a count per frame.
int64_t s_Batches = 0;
// The two batch callbacks share a body but must stay separate functions, because the naive loop
// tells groups apart by comparing their addresses.
void CountBatch(RenderNodeQueue&, const void*, uint32_t) { ++s_Batches; }
void CountOtherBatch(RenderNodeQueue&, const void*, uint32_t) { ++s_Batches; }
void CountSingle(RenderNodeQueue&, int32_t, uint32_t, int32_t) { ++s_Batches; }

// Passes apply at once: what is measured is the grouping.
class ImmediatePasses : public MaterialShaderRuntime
{
public:
    uint32_t ApplyPassSelecting(Plexform::Pass&, const SharedMaterialData&, ShaderPassContext&, Shader&, int, void*, SelectedPrograms*) override
    {
        // The naive loop hands its callbacks this same channel mask, so both sides pass on equal
        // input.
        return kShaderChannelMaskVertex;
    }
    int32_t GetBatchingMode(const Shader&) override { return Plexform::kBatchingNormal; }
};

struct GroupingScene
{
    GroupingScene() : queue(kMemTempJobAlloc), material(KESTU_NEW(SharedMaterialData, kMemShader)(kMemShader))
    {
        StartBenchObjectModel();
        // Both globals point at members of this scene, so they must not outlive it; the destructor
        // sets them back to null.
        SetGfxDevice(&device);
        SetMaterialShaderRuntime(&passes);
        shader = static_cast<Shader*>(Object::CreateFromType(Shader::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        queue.AppendNodes(kNodes);
        for (int i = 0; i < kNodes; ++i)
        {
            RenderNode& node = queue.GetNode(i);
            node.singleDraw = &CountSingle;
            // Neighbouring runs get different callbacks, which forces a break after each 16 nodes:
            // 0 to 15 use CountBatch, 16 to 31 CountOtherBatch, 32 to 47 CountBatch again. That
            // makes 64 runs in 1024 nodes.
            node.batchDraw = (i / kRun) % 2 == 0 ? &CountBatch : &CountOtherBatch;
            node.batchingData[0] = kNodeBatchingDynamic;
        }
    }
    // The shader is destroyed while the device and the shader runtime are still installed. The
    // globals are cleared last, just before the members they point at go away.
    ~GroupingScene()
    {
        queue.Cleanup();
        material->Release();
        Object::DestroyObjectImmediately(shader);
        SetMaterialShaderRuntime(nullptr);
        SetGfxDevice(nullptr);
    }

    RecordingGfxDevice device;
    ImmediatePasses passes;
    RenderNodeQueue queue;
    SharedMaterialData* material;
    Shader* shader = nullptr;
    Plexform::Pass pass;
    ShaderPassContext context;
};

void BM_GroupWithBatchRenderer(benchmark::State& state)
{
    GroupingScene scene;
    for (auto _ : state)
    {
        BatchRenderer batch(scene.queue.GetNodes(), scene.queue, true, false, false);
        // The pass has to be applied before the first add, as the draws are collected under it.
        // The batching flag matches the one stored in the nodes.
        batch.ApplyPass(scene.context, *scene.material, *scene.shader, scene.pass, 0, kNodeBatchingDynamic, false, nullptr);
        for (int i = 0; i < kNodes; ++i)
            batch.Add({i, 0});
        // No further add follows the last run to close it, so the batch has to be ended
        // explicitly.
        batch.End();
    }
    benchmark::DoNotOptimize(s_Batches);
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_GroupWithBatchRenderer)->Name("RenderLoops/Group1024Draws/BatchRenderer");

void BM_GroupNaively(benchmark::State& state)
{
    GroupingScene scene;
    const RenderNode* nodes = scene.queue.GetNodes();
    for (auto _ : state)
    {
        std::vector<RenderNodeBatchEntry> pending;
        RenderNodeBatchDraw current = nullptr;
        auto flush = [&] {
            // The first node differs from the null callback and so triggers a flush with nothing
            // pending. Returning here keeps that null from being called.
            if (pending.empty())
                return;
            // The batch only points into the pending vector, so the entries may be cleared only
            // after the callback has returned.
            const RenderNodeBatch batch{pending.data(), static_cast<int32_t>(pending.size()), true};
            current(scene.queue, &batch, kShaderChannelMaskVertex);
            pending.clear();
        };
        for (int i = 0; i < kNodes; ++i)
        {
            if (nodes[i].batchDraw != current)
            {
                // Flushing comes before the switch, or the pending draws would go to the next
                // run's callback. At node 16 this hands nodes 0 to 15 to CountBatch.
                flush();
                current = nodes[i].batchDraw;
            }
            pending.push_back({i, 0});
        }
        // Emits nodes 1008 to 1023, which no later change of callback would flush. With the 63
        // flushes inside the loop this makes 64 batches.
        flush();
    }
    benchmark::DoNotOptimize(s_Batches);
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_GroupNaively)->Name("RenderLoops/Group1024Draws/NaiveVector");
}  // namespace
