#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "PlatformLayer/Metal/MTLDevice.h"
#include "Runtime/GfxDevice/metal/MetalFrameNumbers.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

// Frames of 1024 blocks of 256 bytes, each block written once: regions of
// the device's scratch buffer (4 MiB buffers, the GPU one frame behind)
// against malloc and free of the same blocks. Reports blocks per second.

namespace
{
constexpr int kBlocksPerFrame = 1024;
constexpr uint32_t kBlockBytes = 256;

void ScratchAllocateKestu(benchmark::State& state)
{
    MTLRef<MTLDevice> device = MTLMake<MTLDevice>(MTLDeviceProfile());
    MetalDelayedReleaseList delayed;
    MetalScratchBuffer scratch(device.get(), &delayed, 0, 0x400000, 16, 4);
    MetalFrameNumbers& frames = GetMetalFrames();
    for (auto _ : state)
    {
        for (int i = 0; i < kBlocksPerFrame; ++i)
        {
            uint8_t* block = static_cast<uint8_t*>(scratch.Allocate(kBlockBytes, nullptr, 16));
            block[0] = static_cast<uint8_t>(i);
            benchmark::DoNotOptimize(block);
        }
        // The GPU finishes the frame before last.
        frames.Advance();
        frames.PublishCompleted(frames.Current() - 1);
        scratch.UpdateFrame();
    }
    state.SetItemsProcessed(state.iterations() * kBlocksPerFrame);
}

void ScratchAllocateMalloc(benchmark::State& state)
{
    std::vector<void*> blocks(kBlocksPerFrame);
    for (auto _ : state)
    {
        for (int i = 0; i < kBlocksPerFrame; ++i)
        {
            uint8_t* block = static_cast<uint8_t*>(std::malloc(kBlockBytes));
            block[0] = static_cast<uint8_t>(i);
            benchmark::DoNotOptimize(block);
            blocks[i] = block;
        }
        for (void* block : blocks)
            std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBlocksPerFrame);
}
}

BENCHMARK(ScratchAllocateKestu)->Name("Metal/ScratchAllocate/kestu");
BENCHMARK(ScratchAllocateMalloc)->Name("Metal/ScratchAllocate/malloc");
