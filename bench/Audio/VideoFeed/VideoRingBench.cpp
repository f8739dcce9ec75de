#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Audio/SampleRingBuffer.h"

namespace
{
constexpr unsigned kFrames = 1024;
constexpr int kChannels = 2;  // a stereo track at 48 kHz, the common video case
constexpr size_t kFloats = static_cast<size_t>(kFrames) * kChannels;

void BM_VideoRing_Kestu(benchmark::State& state)
{
    SampleRingBuffer ring;
    ring.Allocate(SampleRingBuffer::CapacityFor(kChannels, 48000), kMemAudio);
    std::vector<float> in(kFloats, 0.25f), out(kFloats);
    for (auto _ : state)
    {
        ring.Write(in.data(), static_cast<uint32_t>(kFloats), kChannels);
        ring.Read(out.data(), static_cast<uint32_t>(kFloats), kChannels);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFloats * sizeof(float)));
}

// The same bytes moved once, with no ring between. The target sits 64
// bytes off the source's page offset, as the ring's storage does, so neither
// side pays for loads aliasing earlier stores 4 KiB apart.
void BM_VideoRing_Memcpy(benchmark::State& state)
{
    constexpr size_t kSkew = 16;
    std::vector<float> in(kFloats, 0.25f), out(kFloats + kSkew);
    for (auto _ : state)
    {
        std::memcpy(out.data() + kSkew, in.data(), kFloats * sizeof(float));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFloats * sizeof(float)));
}
// The least any ring can do: the block copied in and out again through
// storage of the ring's size at a position that walks through it, with no
// bookkeeping, so each copy meets the storage where the ring's would.
void BM_VideoRing_TwoCopies(benchmark::State& state)
{
    const size_t storageFloats = SampleRingBuffer::CapacityFor(kChannels, 48000) / sizeof(float);
    std::vector<float> in(kFloats, 0.25f), storage(storageFloats), out(kFloats);
    size_t position = 0;
    for (auto _ : state)
    {
        std::memcpy(storage.data() + position, in.data(), kFloats * sizeof(float));
        std::memcpy(out.data(), storage.data() + position, kFloats * sizeof(float));
        position = (position + kFloats) % storageFloats;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFloats * sizeof(float)));
}
} // namespace

BENCHMARK(BM_VideoRing_Kestu)->Name("Audio/VideoRing/kestu");
BENCHMARK(BM_VideoRing_TwoCopies)->Name("Audio/VideoRing/twocopies");
BENCHMARK(BM_VideoRing_Memcpy)->Name("Audio/VideoRing/memcpy");
