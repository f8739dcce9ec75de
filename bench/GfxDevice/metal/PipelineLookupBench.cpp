#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/GfxDevice/metal/MetalPipelineKeys.h"

// The draw-time pipeline lookup: 256 distinct keys (the render-pass format
// number and the first stride vary, as between passes and meshes), looked
// up in a repeating order. The device's open-addressing table hashes the
// key's bytes with CityHash64; the peer keys a std::unordered_map by the
// same bytes as a string. Reports lookups per second.

namespace
{
constexpr int kKeyCount = 256;

std::vector<MetalPipelineKey> MakeKeys()
{
    std::vector<MetalPipelineKey> keys;
    for (int i = 0; i < kKeyCount; ++i)
    {
        MetalPipelineKey key = MakeEmptyPipelineKey();
        key.vertexProgram = reinterpret_cast<const GpuProgramMetal*>(uintptr_t{0x1000});
        key.fragmentProgram = reinterpret_cast<const GpuProgramMetal*>(uintptr_t{0x2000});
        key.packed = (0x5u << MetalPipelineKey::kChannelMaskShift) | (2u << MetalPipelineKey::kFirstBufferShift);
        key.formatNumber = static_cast<uint16_t>(i % 16);
        key.strides[0] = static_cast<uint16_t>(12 + 4 * (i / 16));
        keys.push_back(key);
    }
    return keys;
}

void PipelineLookupKestu(benchmark::State& state)
{
    const std::vector<MetalPipelineKey> keys = MakeKeys();
    MetalPipelineTable table;
    for (const MetalPipelineKey& key : keys)
        table.Insert(key, {});
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.Find(keys[i]));
        i = (i + 7) % kKeyCount;
    }
    state.SetItemsProcessed(state.iterations());
}

void PipelineLookupStringKey(benchmark::State& state)
{
    const std::vector<MetalPipelineKey> keys = MakeKeys();
    std::unordered_map<std::string, MTLRef<MTLRenderPipelineState>> table;
    for (const MetalPipelineKey& key : keys)
        table.emplace(std::string(reinterpret_cast<const char*>(&key), sizeof(key)), MTLRef<MTLRenderPipelineState>());
    size_t i = 0;
    for (auto _ : state)
    {
        const std::string bytes(reinterpret_cast<const char*>(&keys[i]), sizeof(MetalPipelineKey));
        benchmark::DoNotOptimize(table.find(bytes));
        i = (i + 7) % kKeyCount;
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(PipelineLookupKestu)->Name("Metal/PipelineLookup/kestu");
BENCHMARK(PipelineLookupStringKey)->Name("Metal/PipelineLookup/stringKey");
