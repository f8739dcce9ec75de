#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Audio/mixer/MixerEffectUnits.h"

namespace
{
constexpr unsigned kBlock = 1024;
constexpr int kChannels = 2;

void BM_DuckVolume_Kestu(benchmark::State& state)
{
    // Music under a voice: a 220 Hz tone, and a 3 Hz-modulated 440 Hz tone on the side chain.
    std::vector<float> in(kBlock * kChannels), side(kBlock * kChannels), out(kBlock * kChannels);
    for (size_t i = 0; i < in.size(); ++i)
    {
        const double t = static_cast<double>(i / kChannels) / 48000.0;
        in[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 220.0 * t));
        side[i] = static_cast<float>(0.3 * std::sin(2.0 * 3.14159265358979 * 3.0 * t) * std::sin(2.0 * 3.14159265358979 * 440.0 * t));
    }
    EffectState effect{};
    effect.sampleRate = 48000;
    DuckVolumeCreate(&effect);
    DuckVolumeSetParameter(&effect, kDuckThreshold, -30.0f);
    effect.sideChainBuffer = side.data();
    for (auto _ : state)
    {
        DuckVolumeProcess(&effect, in.data(), out.data(), kBlock, kChannels, kChannels);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    DuckVolumeRelease(&effect);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlock * kChannels);
}

void BM_DuckVolume_GainLoop(benchmark::State& state)
{
    std::vector<float> in(kBlock * kChannels, 0.25f), out(kBlock * kChannels);
    float gain = 0.5f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = in[i] * gain;
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(gain);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlock * kChannels);
}
} // namespace

BENCHMARK(BM_DuckVolume_Kestu)->Name("Audio/DuckVolume/kestu");
BENCHMARK(BM_DuckVolume_GainLoop)->Name("Audio/DuckVolume/gainloop");
