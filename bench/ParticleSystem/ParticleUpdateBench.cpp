/*
 * Times one 0.02 s step of 100000 falling particles, first through ParticleSystem::Update and then
 * through a hand-written loop over an array of structs. The engine-side benchmarks share the one
 * system that FallingSystem builds, so its particles carry on from wherever the previous run left
 * them. RunUpdates holds their timed loop, and its callers choose the split threshold, the worker
 * count and what runs the ranges. The threshold and the range runner outlive a single benchmark,
 * so both are set back once the loop is done.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "bench/Support/BenchJobWorkers.h"
#include "bench/Support/BenchObjectModel.h"
#include "bench/Support/BenchSpinThreads.h"

namespace particle_update_bench
{
constexpr size_t kParticles = 100000;
constexpr float kStep = 0.02f;

// One playing system of 100000 long-living particles under gravity, emitting nothing.
ParticleSystem& FallingSystem()
{
    // The initializer runs on the first call only, which keeps the setup out of later runs.
    static ParticleSystem* const system = [] {
        StartBenchObjectModel();
        if (GetJobQueue() == nullptr)
            CreateJobSystem();
        GameObject* gameObject = CreateGameObject("Falling", true, 0, {"Transform", "ParticleSystem"});
        ParticleSystem* made = gameObject->QueryComponent<ParticleSystem>();
        made->GetModules().emission.enabled = false;
        made->GetModules().initial.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
        ParticleBuffer& buffer = made->GetParticles();
        buffer.Reserve(kParticles);
        buffer.Resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            // Speeds along z cycle from 1 to 13: particle 0 gets 1, particle 12 gets 13 and
            // particle 13 gets 1 again. The scalar loop starts from the same values.
            buffer.velocity[2][i] = 1.0f + static_cast<float>(i % 13);
            buffer.inverseLifetime[i] = 1e-9f;
        }
        made->Play();
        // Taken off the manager once it is playing, so that the benchmark's direct Update calls
        // are what advances it.
        made->RemoveFromManager();
        return made;
    }();
    return *system;
}

void RunUpdates(benchmark::State& state, size_t splitThreshold)
{
    ParticleSystem& system = FallingSystem();
    SetParticleSplitThreshold(splitThreshold);
    for (auto _ : state)
    {
        // Built anew for each update and inside the timed loop, so its construction is part of the
        // measured time.
        ParticleUpdateData data(system);
        ParticleSystem::Update(data, 0, 0, kStep);
    }
    SetParticleSplitThreshold(kParticleSplitThreshold);
    // Read while a caller's WorkerCountScope is still alive, so the counter shows the count this
    // run used.
    state.counters["workers"] = GetJobWorkerCount();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kParticles));
}

// No particle count exceeds SIZE_MAX, so this run keeps the whole update on the calling thread.
void ParticlesUpdateKestu(benchmark::State& state) { RunUpdates(state, SIZE_MAX); }
void ParticlesUpdateKestuJobs(benchmark::State& state) { RunUpdates(state, kParticleSplitThreshold); }
// The split update on a job system of the argument's worker count.
void ParticlesUpdateKestuJobsOnWorkers(benchmark::State& state)
{
    // Called first because it creates the job system if there is none, and the scope below changes
    // that system's worker count.
    FallingSystem();
    WorkerCountScope workers(static_cast<int>(state.range(0)));
    RunUpdates(state, kParticleSplitThreshold);
}

// The ceiling: the same split update, its ranges run by plain threads that
// spin for work instead of by the job queue (as many workers as the
// argument, and this thread).
SpinThreadTeam* s_RangeTeam = nullptr;
// The runner is a plain function pointer and can't capture a team, so it finds it through
// s_RangeTeam, which must be set for as long as the runner is installed.
void RunRangesOnTeam(void (*run)(void* userData, unsigned index), void* userData, unsigned rangeCount) { s_RangeTeam->Run(run, userData, rangeCount); }

void ParticlesUpdatePlainThreads(benchmark::State& state)
{
    FallingSystem();
    WorkerCountScope workers(static_cast<int>(state.range(0)));
    SpinThreadTeam team(static_cast<int>(state.range(0)));
    // The pointer is set before the runner goes in and cleared after it comes out, so no range can
    // reach a null or destroyed team.
    s_RangeTeam = &team;
    SetParticleRangeRunner(&RunRangesOnTeam);
    RunUpdates(state, kParticleSplitThreshold);
    SetParticleRangeRunner(nullptr);
    s_RangeTeam = nullptr;
}

// The peer: the same gravity, move, age and kill over an array of particle structs.
struct PlainParticle
{
    // Eight floats, 32 bytes, with one particle's fields side by side, where ParticleBuffer keeps
    // an array per component.
    float position[3];
    float velocity[3];
    float age;
    float inverseLifetime;
};

void ParticlesUpdateScalarLoop(benchmark::State& state)
{
    std::vector<PlainParticle> particles(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
        particles[i] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f + static_cast<float>(i % 13)}, 0.0f, 1e-9f};
    const float gravity = -9.81f;
    for (auto _ : state)
    {
        // The index moves on only when a particle survives. A dead one is overwritten by the last,
        // which must then be examined at the same index: with 5 particles and number 1 dead,
        // number 4 moves into slot 1, the size drops to 4 and i stays 1.
        for (size_t i = 0; i < particles.size();)
        {
            PlainParticle& p = particles[i];
            // Velocity changes before position, so the move uses the new speed: the first step
            // gives -0.1962 and then a y of -0.003924.
            p.velocity[1] += gravity * kStep;
            for (int a = 0; a < 3; ++a)
                p.position[a] += p.velocity[a] * kStep;
            // Age runs from 0 to 100 as a percentage of the lifetime. With an inverse lifetime of
            // 1e-9 a step adds about 2e-9, so no particle dies and the count stays at 100000.
            p.age += kStep * 100.0f * p.inverseLifetime;
            if (p.age > 100.0f)
            {
                p = particles.back();
                particles.pop_back();
            }
            else
                ++i;
        }
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kParticles));
}

BENCHMARK(ParticlesUpdateKestu)->Name("Particles/Update100k/kestu")->UseRealTime();
BENCHMARK(ParticlesUpdateScalarLoop)->Name("Particles/Update100k/scalar-loop")->UseRealTime();
BENCHMARK(ParticlesUpdateKestuJobs)->Name("Particles/Update100k/kestu-jobs")->UseRealTime();
// The argument adds workers:4 or workers:8 to the reported name, which tells these runs from the
// one above.
BENCHMARK(ParticlesUpdateKestuJobsOnWorkers)->Name("Particles/Update100k/kestu-jobs")->ArgName("workers")->Arg(4)->Arg(8)->UseRealTime();
BENCHMARK(ParticlesUpdatePlainThreads)->Name("Particles/Update100k/plain-threads")->ArgName("workers")->Arg(4)->Arg(8)->Arg(14)->UseRealTime();
} // namespace particle_update_bench
