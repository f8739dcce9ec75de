#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "bench/Support/BenchJobWorkers.h"
#include "bench/Support/BenchObjectModel.h"

namespace particle_frame_bench
{
constexpr int kSystems = 1000;
// Each store full at a new system's maxNumParticles, so nothing is emitted and
// every frame does the same work. Their state (a million particles) is about
// the size of the last-level cache: four times as many measured the memory
// bus, which no number of workers widens.
constexpr size_t kParticlesPerSystem = 1000;

// A thousand playing systems, made once for all the benchmarks; their
// particles live far longer than the benchmark runs.
const std::vector<ParticleSystem*>& PlayingSystems()
{
    static const std::vector<ParticleSystem*> systems = [] {
        StartBenchObjectModel();
        if (GetJobQueue() == nullptr)
            CreateJobSystem();
        std::vector<ParticleSystem*> made;
        for (int i = 0; i < kSystems; ++i)
        {
            GameObject* gameObject = CreateGameObject("Particles", true, 0, {"Transform", "ParticleSystem"});
            ParticleSystem* system = gameObject->QueryComponent<ParticleSystem>();
            ParticleBuffer& buffer = system->GetParticles();
            buffer.Reserve((kParticlesPerSystem + 31) & ~size_t{31});
            buffer.Resize(kParticlesPerSystem);
            for (size_t p = 0; p < kParticlesPerSystem; ++p)
            {
                buffer.age[p] = 0.0f;
                buffer.inverseLifetime[p] = 1e-9f;
            }
            system->Play();
            made.push_back(system);
        }
        GetParticleSystemManager().SetDeltaTimes(0.02f, 0.02f);
        return made;
    }();
    return systems;
}

// One frame of the particle module: every system's update, then the frame end.
void RunFrames(benchmark::State& state, bool inlineJobs)
{
    const std::vector<ParticleSystem*>& systems = PlayingSystems();
    ParticleSystemManager& manager = GetParticleSystemManager();
    manager.SetRunJobsInline(inlineJobs);
    for (auto _ : state)
    {
        manager.StartFrameUpdate();
        manager.FinishFrameUpdate();
    }
    manager.SetRunJobsInline(false);
    state.counters["workers"] = GetJobWorkerCount();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(systems.size() * kParticlesPerSystem));
}

void ParticlesFrameJobs(benchmark::State& state) { RunFrames(state, false); }
// The same on a job system of the argument's worker count.
void ParticlesFrameJobsOnWorkers(benchmark::State& state)
{
    PlayingSystems();
    WorkerCountScope workers(static_cast<int>(state.range(0)));
    RunFrames(state, false);
}
// The peer: the same updates one after another on the main thread.
void ParticlesFrameMainThread(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(ParticlesFrameJobs)->Name("Particles/Frame1000Systems/jobs")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParticlesFrameJobsOnWorkers)->Name("Particles/Frame1000Systems/jobs")->ArgName("workers")->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParticlesFrameMainThread)->Name("Particles/Frame1000Systems/main-thread")->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace particle_frame_bench
