/*
 * Times a single 10 s catch-up of a looping particle fountain, once with kParticleUpdateProcedural
 * and once with no flags. Both benchmarks use the one system that Fountain builds on its first
 * call. CatchUp empties it and rewinds its time before each update, so no iteration builds on the
 * particles of the one before.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "bench/Support/BenchObjectModel.h"

namespace particle_prewarm_bench
{
// Equal to the fountain's cycle length and particle lifetime, so the earliest particles are only
// just reaching their end when the catch-up stops.
constexpr float kCatchUp = 10.0f;

// A looping procedural fountain: 1000 a second of a 10 s life, under
// gravity, with velocity over lifetime and a force, so 10 s of catching up
// end with about 10000 particles.
ParticleSystem& Fountain()
{
    static ParticleSystem* const system = [] {
        StartBenchObjectModel();
        if (GetJobQueue() == nullptr)
            CreateJobSystem();
        GameObject* gameObject = CreateGameObject("Fountain", true, 0, {"Transform", "ParticleSystem"});
        ParticleSystem* made = gameObject->QueryComponent<ParticleSystem>();
        ParticleMainSettings& settings = made->GetMainSettings();
        settings.lengthInSec = 10.0f;
        settings.looping = true;
        ParticleModuleSet& m = made->GetModules();
        // Twice the 1000 x 10 = 10000 particles that can be alive at once, so the cap doesn't cut
        // the emission short.
        m.initial.maxNumParticles = 20000;
        m.initial.startLifetime.Reset(kMinMaxCurveConstant, 10.0f);
        m.initial.gravityModifier.Reset(kMinMaxCurveConstant, 0.5f);
        m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 1000.0f);
        m.velocity.enabled = true;
        // The curve takes 1 here and -1 from SetMinScalar below, so the x velocity lies between -1
        // and 1.
        m.velocity.x.Reset(kMinMaxCurveTwoConstants, 1.0f);
        m.velocity.x.SetMinScalar(-1.0f);
        m.force.enabled = true;
        m.force.y.Reset(kMinMaxCurveConstant, 2.0f);
        made->Play();
        made->RemoveFromManager();
        return made;
    }();
    return *system;
}

// Each iteration clears the fountain and catches up 10 s in one update,
// recorded and created in closed form, or stepped.
void CatchUp(benchmark::State& state, uint32_t flags)
{
    ParticleSystem& system = Fountain();
    for (auto _ : state)
    {
        system.Clear();
        // Both times go back to zero so that the catch-up starts at the beginning of the cycle and
        // not where the last one ended. The reset is inside the timed loop and counts equally for
        // both benchmarks.
        system.GetState().cycleTime = 0.0f;
        system.GetState().accumulatedTime = 0.0f;
        ParticleUpdateData data(system);
        ParticleSystem::Update(data, flags, 0, kCatchUp);
        benchmark::DoNotOptimize(system.GetParticles().position[0].data());
    }
    // Items: the particles a catch-up leaves.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(system.GetParticles().Count()));
    // The count is what the last iteration left. The item total above multiplies it by the
    // iterations, so 10000 particles after 50 iterations report 500000 items.
    state.counters["particles"] = static_cast<double>(system.GetParticles().Count());
    // Shows beside the time whether the system counted as procedural at the end of the run.
    state.counters["procedural"] = system.IsProcedural() ? 1.0 : 0.0;
}

void ParticlesPrewarmClosedForm(benchmark::State& state) { CatchUp(state, kParticleUpdateProcedural); }
void ParticlesPrewarmStepped(benchmark::State& state) { CatchUp(state, 0); }

BENCHMARK(ParticlesPrewarmClosedForm)->Name("Particles/Prewarm10s/closed-form")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ParticlesPrewarmStepped)->Name("Particles/Prewarm10s/stepped")->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace particle_prewarm_bench
