/*
 * Measures one noise pass over a shared particle cloud in three ways: as jobs, as the same slices
 * in a loop on the calling thread, and as slices on spinning threads. Cloud builds the particles
 * once and makes sure that a job system exists, so it is called before WorkerCount tears that
 * system down and makes another. The time step and module settings are alike in all three.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "bench/Support/BenchObjectModel.h"
#include "bench/Support/BenchSpinThreads.h"

namespace particle_noise_bench
{
constexpr size_t kParticles = 100000;
// Particles per slice where the benchmark cuts the work itself: 100000 / 500 gives 200 slices. It
// has to equal the module's own job size for the three ways to stay comparable.
constexpr size_t kJobShare = 500;

// Returns the one buffer, built by the lambda on the first call. It is held by a plain pointer for
// the life of the process, so no destructor runs on it at exit.
ParticleBuffer& Cloud()
{
    static ParticleBuffer* const buffer = [] {
        StartBenchObjectModel();
        if (GetJobQueue() == nullptr)
            CreateJobSystem();
        ParticleBuffer* made = ParticleBuffer::Create(kMemParticles);
        made->Reserve(kParticles);
        made->Resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            // Spreads the particles through a cube about 10 units wide. x repeats after 1000
            // particles and y after 777, while z keeps rising, so no two positions are equal.
            made->position[0][i] = 0.01f * static_cast<float>(i % 1000);
            made->position[1][i] = 0.013f * static_cast<float>(i % 777);
            made->position[2][i] = 0.0001f * static_cast<float>(i);
            made->age[i] = 50.0f;
            made->randomSeed[i] = static_cast<uint32_t>(i);
        }
        return made;
    }();
    return *buffer;
}

// The job system with `workers` workers (0: the player's own count); the
// player's count is put back afterwards for later benchmarks.
class WorkerCount
{
public:
    explicit WorkerCount(int workers)
    {
        DestroyJobSystem();
        if (workers > 0)
            CreateJobSystemWithWorkers(workers);
        else
            CreateJobSystem();
    }
    // Rebuilds the default system even when the constructor made a default one.
    ~WorkerCount()
    {
        DestroyJobSystem();
        CreateJobSystem();
    }
};

// Three-dimensional noise of one layer over 100000 particles: its jobs on the
// workers (the argument: their count, 0 for the player's), or the same jobs
// one after another on this thread.
void RunNoise(benchmark::State& state, bool jobs)
{
    ParticleBuffer& buffer = Cloud();
    // The argument is read for job runs alone, since the inline benchmark is registered without
    // one. Declared before the module, the scope ends after it, so the module is gone when the
    // workers stop.
    WorkerCount workers(jobs ? static_cast<int>(state.range(0)) : 0);
    NoiseModule module;
    module.enabled = true;
    ParticleMainSettings settings;
    for (auto _ : state)
    {
        // One call covers the whole range and leaves the splitting to the module; the loop below
        // passes it one slice at a time.
        if (jobs)
            module.Update(settings, buffer, 0, kParticles, 0.02f, nullptr);
        else
            for (size_t first = 0; first < kParticles; first += kJobShare)
                module.Update(settings, buffer, first, std::min(first + kJobShare, kParticles), 0.02f, nullptr);
        benchmark::DoNotOptimize(buffer.animatedVelocity[0].data());
    }
    state.counters["workers"] = GetJobWorkerCount();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kParticles));
}

void ParticlesNoiseJobs(benchmark::State& state) { RunNoise(state, true); }
void ParticlesNoiseInline(benchmark::State& state) { RunNoise(state, false); }

// The ceiling: the same jobs on plain threads that spin for work (as many
// workers as the argument, and this thread).
void ParticlesNoisePlainThreads(benchmark::State& state)
{
    ParticleBuffer& buffer = Cloud();
    SpinThreadTeam team(static_cast<int>(state.range(0)));
    NoiseModule module;
    module.enabled = true;
    ParticleMainSettings settings;
    // Slice 3 covers particles 1500 to 1999. Slices don't overlap, so the threads can share one
    // module and one buffer while writing different elements.
    auto share = [&](unsigned index) {
        const size_t first = static_cast<size_t>(index) * kJobShare;
        module.Update(settings, buffer, first, std::min(first + kJobShare, kParticles), 0.02f, nullptr);
    };
    for (auto _ : state)
    {
        // Rounds the slice count up, so that a remainder would get a slice of its own, which the
        // std::min in share cuts short.
        team.Run(static_cast<unsigned>((kParticles + kJobShare - 1) / kJobShare), share);
        benchmark::DoNotOptimize(buffer.animatedVelocity[0].data());
    }
    // Leaves out the calling thread, to match the worker count that the job runs report.
    state.counters["workers"] = static_cast<double>(team.ThreadCount() - 1);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kParticles));
}

// Wall time is what counts here: the CPU time of the calling thread would miss the work done on
// the others.
BENCHMARK(ParticlesNoiseJobs)->Name("Particles/Noise3D100k/jobs")->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ParticlesNoisePlainThreads)->Name("Particles/Noise3D100k/plain-threads")->Arg(4)->Arg(8)->Arg(14)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ParticlesNoiseInline)->Name("Particles/Noise3D100k/inline")->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace particle_noise_bench
