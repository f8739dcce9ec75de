#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Random.h"
#include "bench/Support/BenchObjectModel.h"

namespace
{
constexpr int kRendererCount = 10000;

// A renderer of the renderer scene with fixed world bounds.
class SceneBoxRenderer : public BaseRenderer
{
public:
    SceneBoxRenderer() : BaseRenderer(0) {}
    int32_t FillRenderNode(RenderNodeQueue&, const RenderNodeFillRequest&) override { return -1; }
    void RefreshSceneState() override {}
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
};

float RandomBetween(Rand& random, float low, float high)
{
    return low + (high - low) * static_cast<float>(random.Get() >> 8) / 16777216.0f;
}

// A camera at the origin looking along z, with 10000 seeded boxes in and
// around its view in the renderer scene.
struct CullScene
{
    Camera* camera = nullptr;
    std::vector<std::unique_ptr<SceneBoxRenderer>> renderers;

    CullScene()
    {
        StartBenchObjectModel();
        GameObject* gameObject = CreateGameObject("Cull Camera", true, 0, {"Transform", "Camera"});
        camera = gameObject->QueryComponent<Camera>();
        camera->SetAspect(16.0f / 9.0f);
        camera->SetFar(500.0f);
        RendererScene& scene = GetRendererScene();
        Rand random(12345);
        for (int i = 0; i < kRendererCount; ++i)
        {
            renderers.push_back(std::make_unique<SceneBoxRenderer>());
            SceneBoxRenderer& renderer = *renderers.back();
            const Vector3f center(RandomBetween(random, -400, 400), RandomBetween(random, -200, 200), RandomBetween(random, -100, 600));
            const Vector3f extent(RandomBetween(random, 0.1f, 5), RandomBetween(random, 0.1f, 5), RandomBetween(random, 0.1f, 5));
            renderer.m_TransformInfo.worldAABB = AABB(center, extent);
            renderer.SetSceneHandle(scene.AddRenderer(renderer));
            scene.GetNodeBounds(renderer.GetSceneHandle()) = renderer.m_TransformInfo.worldAABB;
        }
    }
};

CullScene& GetCullScene()
{
    static CullScene scene;
    return scene;
}

// The job system with the given worker count; the usual one is put back
// afterwards for later benchmarks.
class CullWorkers
{
public:
    explicit CullWorkers(int workers)
    {
        DestroyJobSystem();
        CreateJobSystemWithWorkers(workers);
    }
    ~CullWorkers()
    {
        DestroyJobSystem();
        CreateJobSystem();
    }
};

// The whole camera cull: parameters and planes from the camera, the scene's
// sources, the culling jobs, the visible-renderer sort and the results'
// clean-up.
void CullThroughCamera(benchmark::State& state)
{
    CullScene& scene = GetCullScene();
    CullWorkers workers(static_cast<int>(state.range(0)));
    int32_t visible = 0;
    for (auto _ : state)
    {
        CullResults results;
        scene.camera->Cull(results);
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
        ExtractProjectionPlanes(scene.camera->GetCullingMatrix(), planes);
        const SceneNode* nodes = rendererScene.GetNodes();
        const AABB* bounds = rendererScene.GetBounds();
        count = 0;
        for (int32_t i = 0; i < rendererScene.GetNodeCount(); ++i)
        {
            const SceneNode& node = nodes[i];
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

BENCHMARK(CullThroughCamera)->Name("Cull/Camera10k/Kestu")->ArgName("workers")->Arg(1)->Arg(4)->UseRealTime();
BENCHMARK(CullCameraBruteForce)->Name("Cull/Camera10k/BruteForceScalar")->UseRealTime();
