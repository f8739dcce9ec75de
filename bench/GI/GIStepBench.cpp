#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "PlatformLayer/Enlighten/UpdateManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"

namespace
{
constexpr int32_t kSize = 128;

Enlighten::InputWorkspace MakeSystem()
{
    Enlighten::InputWorkspace workspace;
    workspace.width = kSize;
    workspace.height = kSize;
    workspace.clusterCount = 64;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
        {
            Enlighten::InputTexel texel;
            texel.position[0] = x * 0.1f;
            texel.position[2] = y * 0.1f;
            float angle = 0.8f * (x + y) / (2.0f * kSize);
            texel.normal[0] = std::sin(angle);
            texel.normal[1] = std::cos(angle);
            texel.firstLink = static_cast<uint32_t>(workspace.links.size());
            texel.linkCount = 4;
            for (uint32_t l = 0; l < 4; ++l)
                workspace.links.push_back({static_cast<uint32_t>((x / 16 + (y / 16) * 8 + l) % 64), 0.2f});
            workspace.texels.push_back(texel);
        }
    return workspace;
}

std::vector<Enlighten::InputLight> MakeLights()
{
    std::vector<Enlighten::InputLight> lights(4);
    lights[0].direction[1] = -1;
    for (int i = 1; i < 4; ++i)
    {
        lights[i].type = Enlighten::kPointLight;
        lights[i].position[0] = 3.0f * i;
        lights[i].position[1] = 2;
        lights[i].position[2] = 4;
        lights[i].range = 12;
        for (int f = 0; f < 16; ++f)
            lights[i].falloff[f] = (15 - f) / 15.0f;
    }
    return lights;
}

void RunKit(benchmark::State& state, int32_t threads)
{
    Enlighten::InputWorkspace workspace = MakeSystem();
    HLRTThreadGroup group(threads);
    Enlighten::UpdateManagerProperties properties;
    properties.threadGroup = &group;
    HLRTManager manager(properties);
    Enlighten::CpuSystem* system = manager.CreateSystem(workspace.id, &workspace, nullptr);
    manager.EnqueueAddSystem(system);
    manager.EnqueueSetMaterialAlbedo(workspace.id, std::vector<float>(64 * 3, 0.5f));
    manager.EnqueueSetLights(MakeLights());
    manager.Update();
    manager.FlushAndWait();
    for (auto _ : state)
    {
        manager.Update();
        manager.FlushAndWait();
    }
    benchmark::DoNotOptimize(system->Output().data());
}

void BM_StepOnWorkers(benchmark::State& state) { RunKit(state, 4); }
// The peer the workers are judged against: the very same step with no thread
// group, so the command thread runs every row itself (cluster light from the
// direct pass, the bounce, the output textures' write).
void BM_StepOnNoWorkers(benchmark::State& state) { RunKit(state, 0); }

// The floor: the direct and bounce rows alone, one plain loop on the calling
// thread, with a fixed cluster light and no output textures (less than a
// step does).
void BM_StepPlainLoop(benchmark::State& state)
{
    Enlighten::InputWorkspace workspace = MakeSystem();
    Enlighten::CpuSystem system(workspace.id, &workspace, nullptr);
    system.ClusterAlbedo().assign(64 * 3, 0.5f);
    // The bounce adds each cluster's emission, so the rows read it too.
    system.ClusterEmission().assign(64 * 3, 0.0f);
    system.MutableOutput().assign(kSize * kSize * 4, 0);
    std::vector<Enlighten::InputLight> lights = MakeLights();
    const float environment[3] = {};
    std::vector<float> clusterLight(64 * 3, 0.5f);
    for (auto _ : state)
    {
        Enlighten::MultithreadCpuUpdateManager::SolveRows(system, lights, environment, clusterLight, 1.0f, 0, kSize);
        benchmark::DoNotOptimize(system.Output().data());
    }
}
} // namespace

BENCHMARK(BM_StepOnWorkers)->Name("GI/Step/EnlightenWorker")->UseRealTime();
BENCHMARK(BM_StepOnNoWorkers)->Name("GI/Step/no workers")->UseRealTime();
BENCHMARK(BM_StepPlainLoop)->Name("GI/Step/plain loop")->UseRealTime();
