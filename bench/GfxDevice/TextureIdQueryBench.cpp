/*
 * Compares two maps from TextureID to a native pointer when threads only read. Both hold the same
 * 1024 identifiers and are filled once, by whichever thread arrives first, before timing starts.
 * IdFor then gives each thread its own sequence of identifiers that are present in both maps.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "Runtime/GfxDevice/TextureIdMap.h"

// Native-texture lookups by identifier from 1, 4 and 8 reader threads: the
// device's map behind its reader-sharing spin lock, against a standard
// hash map behind a std::shared_mutex. Reports lookups per second.

namespace
{
constexpr uint32_t kTextureCount = 1024;
constexpr TextureID kFirstTexture = 100;

// Only the addresses serve, as distinct non-null pointers; the values are never read.
int s_Natives[kTextureCount];

void FillDeviceMap()
{
    static const bool filled = [] {
        TextureIdMap::Initialize();
        for (uint32_t i = 0; i < kTextureCount; ++i)
            TextureIdMap::UpdateTexture(kFirstTexture + i, &s_Natives[i]);
        return true;
    }();
    (void)filled;
}

struct SharedMutexMap
{
    SharedMutexMap()
    {
        for (uint32_t i = 0; i < kTextureCount; ++i)
            textures[kFirstTexture + i] = &s_Natives[i];
    }
    void* Query(TextureID id)
    {
        std::shared_lock<std::shared_mutex> lock(mutex);
        // find never inserts, as operator[] could, so a shared lock is enough here.
        const auto found = textures.find(id);
        return found != textures.end() ? found->second : nullptr;
    }

    std::shared_mutex mutex;
    std::unordered_map<TextureID, void*> textures;
};

SharedMutexMap& GetSharedMutexMap()
{
    static SharedMutexMap map;
    return map;
}

// Threads walk the identifiers from different starting points.
TextureID IdFor(uint64_t step, int thread) { return kFirstTexture + static_cast<uint32_t>((step * 7 + static_cast<uint64_t>(thread) * 131) % kTextureCount); }

void QueryKestu(benchmark::State& state)
{
    FillDeviceMap();
    // A step of 7 shares no factor with 1024, so a thread visits all identifiers before one
    // repeats. Thread 2 at step 3 asks for 100 + (21 + 262) = 383.
    uint64_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(TextureIdMap::QueryNativeTexture(IdFor(step++, state.thread_index())));
    state.SetItemsProcessed(state.iterations());
}

void QuerySharedMutex(benchmark::State& state)
{
    SharedMutexMap& map = GetSharedMutexMap();
    uint64_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.Query(IdFor(step++, state.thread_index())));
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(QueryKestu)->Name("GfxDevice/TextureIdQuery/kestu")->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK(QuerySharedMutex)->Name("GfxDevice/TextureIdQuery/shared_mutex")->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
