#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"

// One curve-mode setting (three keys spanning 0 to 1) sampled for 100000
// particles of random normalized ages, four at a time: through the
// split-cubic form, and through the general curve evaluator per lane with its
// segment cache, as settings without the ready bit are. Reports particles per
// second.

namespace
{
constexpr int kParticleCount = 100000;

struct Particles
{
    std::vector<float> ages;
    std::vector<float> randoms;
    std::vector<float> values;

    Particles() : ages(kParticleCount), randoms(kParticleCount), values(kParticleCount)
    {
        Rand random(12345);
        for (int i = 0; i < kParticleCount; ++i)
        {
            ages[i] = (random.Get() & 0xFFFF) / 65535.0f;
            randoms[i] = (random.Get() & 0xFFFF) / 65535.0f;
        }
    }
};

MinMaxCurve MakeSetting(bool ready)
{
    MinMaxCurve curve;
    curve.Reset(kMinMaxCurveCurve, 2.0f);
    const Keyframe keys[3] = {Keyframe(0.0f, 0.0f, 0.0f, 3.0f), Keyframe(0.4f, 1.0f, 0.0f, 0.0f), Keyframe(1.0f, 0.2f, -1.0f, 0.0f)};
    curve.GetMaxCurve().Assign(keys, keys + 3);
    curve.RebuildReady();
    if (!ready)
        curve.SetReady(false);
    return curve;
}

void Sample(benchmark::State& state, bool ready)
{
    Particles particles;
    const MinMaxCurve curve = MakeSetting(ready);
    for (auto _ : state)
    {
        for (int i = 0; i < kParticleCount; i += 4)
        {
            const simd::Float4 v = curve.Evaluate4(simd::Load(&particles.ages[i]), simd::Load(&particles.randoms[i]));
            simd::Store(&particles.values[i], v);
        }
        benchmark::DoNotOptimize(particles.values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticleCount);
}

void Particles_Curve4_SplitCubic(benchmark::State& state) { Sample(state, true); }
void Particles_Curve4_AnimationCurve(benchmark::State& state) { Sample(state, false); }
} // namespace

BENCHMARK(Particles_Curve4_SplitCubic)->Name("Particles/Curve4/split-cubic");
BENCHMARK(Particles_Curve4_AnimationCurve)->Name("Particles/Curve4/animation-curve");
