/*
 * Times one camera's cull of 10000 boxes in two ways: through Camera::Cull, and through a plain
 * loop over the renderer scene's nodes. Both benchmarks take the camera from one scene that is
 * built on first use and then kept, so neither pays for the set-up inside its timed loop. Each
 * reports the length of its last visible list as "visible", which lets the two outcomes be
 * compared beside their times.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "bench/Camera/Scene/CullBenchSupport.h"
#include "bench/Support/BenchObjectModel.h"

namespace
{
constexpr int kRendererCount = 10000;

// A camera at the origin looking along z, with 10000 seeded boxes in and
// around its view in the renderer scene.
struct CullScene
{
    Camera* camera = nullptr;
    // Held by pointer because the renderer scene is handed a reference to each one: the objects
    // must keep their addresses while this vector grows.
    std::vector<std::unique_ptr<BenchRenderer>> renderers;

    CullScene()
    {
        StartBenchObjectModel();
        GameObject* gameObject = CreateGameObject("Cull Camera", true, 0, {"Transform", "Camera"});
        camera = gameObject->QueryComponent<Camera>();
        camera->SetAspect(16.0f / 9.0f);
        // Box centres run from z = -100 to 600, so the cull has boxes to reject behind the camera
        // and past this far plane: a centre at z = 560 with an extent below 5 starts beyond 555.
        camera->SetFar(500.0f);
        RendererScene& scene = GetRendererScene();
        // The fixed seed repeats the same boxes from run to run, so times stay comparable.
        Rand random(12345);
        for (int i = 0; i < kRendererCount; ++i)
        {
            renderers.push_back(std::make_unique<BenchRenderer>());
            BenchRenderer& renderer = *renderers.back();
            const Vector3f center(RandomRange(random, -400, 400), RandomRange(random, -200, 200), RandomRange(random, -100, 600));
            const Vector3f extent(RandomRange(random, 0.1f, 5), RandomRange(random, 0.1f, 5), RandomRange(random, 0.1f, 5));
            renderer.m_TransformInfo.worldAABB = AABB(center, extent);
            renderer.SetSceneHandle(scene.AddRenderer(renderer));
            // The handle picks the bounds entry to write, so it has to be set first. The
            // brute-force loop reads its boxes from these scene bounds and not from the renderer.
            scene.GetNodeBounds(renderer.GetSceneHandle()) = renderer.m_TransformInfo.worldAABB;
        }
    }
};

CullScene& GetCullScene()
{
    static CullScene scene;
    return scene;
}

// The whole camera cull: parameters and planes from the camera, the scene's
// sources, the culling jobs, the visible-renderer sort and the results'
// clean-up.
void CullThroughCamera(benchmark::State& state)
{
    CullScene& scene = GetCullScene();
    WorkerCountScope workers(static_cast<int>(state.range(0)));
    int32_t visible = 0;
    for (auto _ : state)
    {
        CullResults results;
        scene.camera->Cull(results);
        // Copied out here because the results are destroyed at the end of each iteration, while
        // the counter is reported after the loop.
        visible = results.output.visible[1].size;
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = visible;
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}

// The peer: the camera's planes once, then one loop on one thread over the
// scene's nodes, each node's conditions and its box against the six planes.
void CullCameraBruteForce(benchmark::State& state)
{
    CullScene& scene = GetCullScene();
    const RendererScene& rendererScene = GetRendererScene();
    const uint32_t cullingMask = scene.camera->GetCullingMask();
    std::vector<int32_t> list(kRendererCount);
    int32_t count = 0;
    for (auto _ : state)
    {
        Plane planes[kMaxCullingPlanes];
        // Extracted inside the timed loop, since the camera's own cull also has to derive its
        // planes each time.
        ExtractProjectionPlanes(scene.camera->GetCullingMatrix(), planes);
        const SceneNode* nodes = rendererScene.GetNodes();
        const AABB* bounds = rendererScene.GetBounds();
        // Restarting at zero makes each iteration overwrite the list from its beginning instead of
        // appending to the last one.
        count = 0;
        for (int32_t i = 0; i < rendererScene.GetNodeCount(); ++i)
        {
            const SceneNode& node = nodes[i];
            // The cheap tests come before the box test. A node on layer 3 passes the first one
            // only if bit 3 of the culling mask is set: 0b1000 >> 3 leaves 1.
            if (((cullingMask >> node.layer) & 1u) == 0 || (node.sceneMask & kDefaultSceneCullingMask) == 0 || node.renderer == nullptr ||
                node.IsExcluded())
                continue;
            if (IntersectAABBPlanes(bounds[i], planes, kMaxCullingPlanes))
                list[count++] = i;
        }
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["visible"] = count;
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
} // namespace

// Real time is used because the main thread's CPU time would leave out work done on the worker
// threads.
BENCHMARK(CullThroughCamera)->Name("Cull/Camera10k/Kestu")->ArgName("workers")->Arg(1)->Arg(4)->UseRealTime();
BENCHMARK(CullCameraBruteForce)->Name("Cull/Camera10k/BruteForceScalar")->UseRealTime();
