/*
 * Times one fixed set of boxes being culled by the scene culling jobs and by a plain loop. Both
 * read the same lazily built scene, which is never modified after construction, so their times and
 * "visible" counters can be set side by side. The job version allocates its output once, then
 * schedules and waits in each iteration; the loop writes indices into a vector sized for the worst
 * case.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "bench/Camera/Scene/CullBenchSupport.h"

namespace
{
constexpr int kBoxCount = 10000;

// A camera at the origin looking down -z, seeded boxes in and around its
// view on every layer, all in the camera's scene.
struct BoxScene
{
    BenchRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters parameters;

    BoxScene()
    {
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 500.0f);
        ExtractProjectionPlanes(projection, parameters.cullingPlanes);
        parameters.cullingPlaneCount = kMaxCullingPlanes;
        Rand random(12345);
        for (int i = 0; i < kBoxCount; ++i)
        {
            SceneNode node;
            node.renderer = &renderer;
            node.layer = random.Get() % 32;
            nodes.push_back(node);
            const Vector3f center(RandomRange(random, -400, 400), RandomRange(random, -200, 200), RandomRange(random, -600, 100));
            const Vector3f extent(RandomRange(random, 0.1f, 5), RandomRange(random, 0.1f, 5), RandomRange(random, 0.1f, 5));
            bounds.push_back(AABB(center, extent));
        }
        // The raw pointers are taken only after the loop, since push_back may move the vectors'
        // storage. They point into this object, so a copied BoxScene would still refer to the
        // first one's arrays.
        parameters.renderers[1] = CullingSource{nodes.data(), bounds.data(), kBoxCount};
    }
};

const BoxScene& GetBoxScene()
{
    static const BoxScene scene;
    return scene;
}

void CullThroughSceneJobs(benchmark::State& state)
{
    WorkerCountScope workers(static_cast<int>(state.range(0)));
    const BoxScene& scene = GetBoxScene();
    CullingOutput output;
    AllocateCullingOutput(output, scene.parameters);
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleRendererCullingJobs(fence, JobFence(), scene.parameters, output);
        // The jobs write into output, so its sizes may be read, and the next iteration may reuse
        // it, only after this wait.
        SyncFence(fence);
        benchmark::DoNotOptimize(output.visible[1].size);
    }
    // Slot 1 matches the slot filled in parameters.renderers, and it has to be read before the
    // output is freed.
    state.counters["visible"] = output.visible[1].size;
    FreeCullingOutput(output);
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}

// The peer: one loop on one thread, each node's conditions and its box
// against the six planes one plane at a time.
void CullBruteForceScalar(benchmark::State& state)
{
    const BoxScene& scene = GetBoxScene();
    std::vector<int32_t> visible(kBoxCount);
    int32_t count = 0;
    for (auto _ : state)
    {
        // Restarting at zero makes the counter report one pass and keeps the writes within the
        // kBoxCount entries.
        count = 0;
        const SceneCullingParameters& p = scene.parameters;
        for (int i = 0; i < kBoxCount; ++i)
        {
            const SceneNode& node = scene.nodes[i];
            // The cheap rejections come before the plane test. For layer 5 the mask is shifted
            // right by 5 and its lowest bit decides.
            if (((p.cullingMask >> node.layer) & 1u) == 0 || (node.sceneMask & p.sceneMask) == 0 || node.renderer == nullptr || node.IsExcluded() ||
                node.GetShadowCastingMode() == kShadowCastingShadowsOnly)
                continue;
            if (IntersectAABBPlanes(scene.bounds[i], p.cullingPlanes, p.cullingPlaneCount))
                visible[count++] = i;
        }
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = count;
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}
}

BENCHMARK(CullThroughSceneJobs)->Name("Cull/Boxes10k/SceneJobs")->ArgName("workers")->Arg(1)->Arg(4)->Arg(8)->UseRealTime();
BENCHMARK(CullBruteForceScalar)->Name("Cull/Boxes10k/BruteForceScalar")->UseRealTime();
