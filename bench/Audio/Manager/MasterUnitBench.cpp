/*
 * Times one 1024-frame stereo block through MasterDSPProcess against a plain memcpy of the same
 * block plus a 64-bit counter increment. Both count frames, not samples, as items.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Audio/AudioManager.h"

namespace
{
constexpr unsigned kBlock = 1024;
constexpr int kChannels = 2;

void BM_MasterUnitBlock_Kestu(benchmark::State& state)
{
    std::vector<float> in(kBlock * kChannels, 0.25f), out(kBlock * kChannels);
    // The clock is a zeroed local that the effect reaches through effectData, so it must outlive
    // the loop, and whatever is stored in it carries over between blocks.
    DSPClockInfo clock{};
    EffectState effect{};
    effect.effectData = &clock;
    for (auto _ : state)
    {
        MasterDSPProcess(&effect, in.data(), out.data(), kBlock, kChannels, kChannels);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlock);
}

void BM_MasterUnitBlock_Memcpy(benchmark::State& state)
{
    std::vector<float> in(kBlock * kChannels, 0.25f), out(kBlock * kChannels);
    uint64_t clock = 0;
    for (auto _ : state)
    {
        std::memcpy(out.data(), in.data(), sizeof(float) * kBlock * kChannels);
        clock += kBlock;
        benchmark::DoNotOptimize(out.data());
        // Keeps the counter's addition from being optimised away, since nothing else reads it.
        benchmark::DoNotOptimize(clock);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlock);
}
} // namespace

BENCHMARK(BM_MasterUnitBlock_Kestu)->Name("Audio/MasterUnitBlock/kestu");
BENCHMARK(BM_MasterUnitBlock_Memcpy)->Name("Audio/MasterUnitBlock/memcpy");
