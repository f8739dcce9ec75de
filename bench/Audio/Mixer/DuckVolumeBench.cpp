#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Audio/mixer/MixerEffectUnits.h"

namespace
{
constexpr unsigned kBlock = 1024;
constexpr int kChannels = 2;

void BM_DuckVolume_Kestu(benchmark::State& state)
{
    std::vector<float> in(kBlock * kChannels), side(kBlock * kChannels), out(kBlock * kChannels);
    for (size_t i = 0; i < in.size(); ++i)
    {
        in[i] = 0.5f * static_cast<float>((i * 7919) % 1000) / 1000.0f - 0.25f;
        side[i] = 0.3f * static_cast<float>((i * 104729) % 1000) / 1000.0f;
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
