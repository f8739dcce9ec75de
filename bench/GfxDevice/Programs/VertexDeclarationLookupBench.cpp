/*
 * Compares two ways of finding a VertexDeclaration by its channel layout under contention. Layouts
 * makes the keys, and Cache and Peer each fill one shared container from them on first use. The
 * benchmark threads then only look up, stepping through the same keys from different starting
 * points.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/Programs/VertexDeclarationCache.h"

// Eight threads looking up the 64 layouts of a scene, every one already made:
// the cache's lock-free read map against a map behind one mutex (what a
// cache without the split would be). Reports lookups per second.

namespace
{
constexpr int kLayoutCount = 64;

// Supplies plain new and delete for the declarations. Clear has to run in this destructor, because
// the overrides can no longer be reached once the base destructor runs.
class BenchDeclarationCache : public VertexDeclarationCache
{
public:
    ~BenchDeclarationCache() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& channels) override { return new VertexDeclaration(channels); }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { delete declaration; }
};

// Orders layouts by their raw bytes. The order itself means nothing; it only has to be consistent,
// which is why Layouts value-initializes each layout before setting channels.
struct LayoutLess
{
    bool operator()(const VertexChannelsInfo& a, const VertexChannelsInfo& b) const { return std::memcmp(&a, &b, sizeof(a)) < 0; }
};

const std::vector<VertexChannelsInfo>& Layouts()
{
    static const std::vector<VertexChannelsInfo> layouts = [] {
        std::vector<VertexChannelsInfo> made;
        // The low two bits of i and the rest (i >> 2) go to different channels, so all 64 layouts
        // differ. For i = 37 the normal ends in 1, the texture coordinate starts with 1 and the
        // tangent has 32 + 9 = 41.
        for (int i = 0; i < kLayoutCount; ++i)
        {
            VertexChannelsInfo layout{};
            layout[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
            layout[kShaderChannelNormal] = ChannelInfo{0, 12, kVertexFormatFloat, static_cast<uint8_t>(i & 3)};
            layout[kShaderChannelTexCoord0] = ChannelInfo{static_cast<uint8_t>(i >> 5), 24, kVertexFormatFloat, 2};
            layout[kShaderChannelTangent] = ChannelInfo{0, static_cast<uint8_t>(32 + (i >> 2)), kVertexFormatFloat, 4};
            made.push_back(layout);
        }
        return made;
    }();
    return layouts;
}

BenchDeclarationCache& Cache()
{
    static BenchDeclarationCache* cache = [] {
        BenchDeclarationCache* made = new BenchDeclarationCache();
        for (const VertexChannelsInfo& layout : Layouts())
            made->GetVertexDeclaration(layout);
        // Runs after all layouts are made and before the reference is handed out. Initialization
        // of a function's static is thread-safe, so the other threads wait here until it's done.
        made->MergeWriteMap();
        return made;
    }();
    return *cache;
}

struct MutexMap
{
    std::mutex mutex;
    std::map<VertexChannelsInfo, VertexDeclaration*, LayoutLess> map;
};

MutexMap& Peer()
{
    static MutexMap* peer = [] {
        MutexMap* made = new MutexMap();
        for (const VertexChannelsInfo& layout : Layouts())
            made->map.emplace(layout, new VertexDeclaration(layout));
        return made;
    }();
    return *peer;
}

void BM_VertexDeclLookupKestu(benchmark::State& state)
{
    BenchDeclarationCache& cache = Cache();
    const std::vector<VertexChannelsInfo>& layouts = Layouts();
    // Threads 0 to 7 start at 0, 7, up to 49, so no two begin on the same layout.
    size_t i = static_cast<size_t>(state.thread_index()) * 7;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cache.GetVertexDeclaration(layouts[i % kLayoutCount]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_VertexDeclLookupMutexMap(benchmark::State& state)
{
    MutexMap& peer = Peer();
    const std::vector<VertexChannelsInfo>& layouts = Layouts();
    size_t i = static_cast<size_t>(state.thread_index()) * 7;
    for (auto _ : state)
    {
        std::lock_guard<std::mutex> lock(peer.mutex);
        // The result needs no check against end(), since Peer inserted every layout that is asked
        // for.
        benchmark::DoNotOptimize(peer.map.find(layouts[i % kLayoutCount])->second);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

// Wall-clock time makes waiting count, which CPU time would miss for a thread asleep on the mutex.
BENCHMARK(BM_VertexDeclLookupKestu)->Name("VertexDecl/Lookup8Threads/kestu")->Threads(8)->UseRealTime();
BENCHMARK(BM_VertexDeclLookupMutexMap)->Name("VertexDecl/Lookup8Threads/mutex_map")->Threads(8)->UseRealTime();
