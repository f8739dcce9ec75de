#include <benchmark/benchmark.h>

#include <atomic>
#include <new>
#include <type_traits>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleHooks.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "bench/Support/BenchJobWorkers.h"
#include "bench/Support/BenchObjectModel.h"
#include "bench/Support/BenchSpinThreads.h"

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

// The ceiling: the same frame with its updates on plain threads that spin for
// work. This thread prepares the systems in order, as the frame start does,
// and the threads update each as soon as it is prepared; the records lie in
// one array made once. The frame end's step after each update follows.
struct PlainFrame
{
    const std::vector<ParticleSystem*>* systems;
    ParticleUpdateData* records;
    std::atomic<unsigned> prepared{0};
    float dt;
};

void UpdatePreparedSystem(void* userData, unsigned index)
{
    PlainFrame& frame = *static_cast<PlainFrame*>(userData);
    while (frame.prepared.load(std::memory_order_acquire) <= index)
        __builtin_ia32_pause();
    GetParticleUpdateFunction()(frame.records[index], frame.dt);
    frame.records[index].~ParticleUpdateData();
}

void ParticlesFramePlainThreads(benchmark::State& state)
{
    const std::vector<ParticleSystem*>& systems = PlayingSystems();
    ParticleSystemManager& manager = GetParticleSystemManager();
    SpinThreadTeam team(static_cast<int>(state.range(0)));
    std::vector<std::aligned_storage_t<sizeof(ParticleUpdateData), alignof(ParticleUpdateData)>> storage(systems.size());
    PlainFrame frame{&systems, reinterpret_cast<ParticleUpdateData*>(storage.data()), {}, manager.GetDeltaTime()};
    const unsigned count = static_cast<unsigned>(systems.size());
    for (auto _ : state)
    {
        frame.prepared.store(0, std::memory_order_relaxed);
        team.Begin(&UpdatePreparedSystem, &frame, count);
        manager.MarkSubEmitters();
        manager.DistributeRaycastBudget();
        for (unsigned i = 0; i < count; ++i)
        {
            ParticleSystem& system = *systems[i];
            system.PrepareMainThread();
            ParticleUpdateData* data = new (&frame.records[i]) ParticleUpdateData(system);
            PrepareModulesOnMainThread(system, *data);
            frame.prepared.store(i + 1, std::memory_order_release);
        }
        team.Join();
        for (ParticleSystem* system : systems)
            system->PostUpdate();
    }
    state.counters["workers"] = static_cast<double>(team.ThreadCount() - 1);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(systems.size() * kParticlesPerSystem));
}

BENCHMARK(ParticlesFrameJobs)->Name("Particles/Frame1000Systems/jobs")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParticlesFrameJobsOnWorkers)->Name("Particles/Frame1000Systems/jobs")->ArgName("workers")->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParticlesFramePlainThreads)->Name("Particles/Frame1000Systems/plain-threads")->ArgName("workers")->Arg(4)->Arg(8)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParticlesFrameMainThread)->Name("Particles/Frame1000Systems/main-thread")->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace particle_frame_bench
