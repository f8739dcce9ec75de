/*
 * Measures allocation and full collection in the Vurdel runtime, with a malloc and free loop as
 * the baseline. The Vurdel benchmarks share one lazily built set of classes, so whichever runs
 * first pays for starting the runtime, before its timed loop. The allocation pair differs only in
 * whether the class has reference fields, which shows what those fields cost. The collection
 * benchmark builds its object graph untimed, times nothing but the collections, then drops the
 * graph.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"

// Vurdel/Alloc/<impl>/<bytes>: small objects of one size, allocated in
// batches and dropped (the collector's share included), against malloc and
// free of the same sizes.
// Vurdel/Collect: the pause of a full collection with 100 MB of live objects.

namespace
{
constexpr int kBatch = 1024;

struct BenchClasses
{
    // Indexed by size: 32, 64, 128 bytes, header included.
    VurdelClass* withReferences[3];
    VurdelClass* withoutReferences[3];
    VurdelClass* node;
};

// The runtime starts on the first benchmark, which runs on the main thread.
const BenchClasses& Classes()
{
    static const BenchClasses classes = [] {
        vurdel_init("Benchmark Domain");
        const VurdelCorlib& corlib = vurdel::Corlib();
        VurdelImage* image = vurdel::CreateImage("VurdelBenchmarks.dll");
        BenchClasses c{};
        // The order must match SizeIndex, which turns a benchmark argument into a position in
        // these arrays.
        const uint32_t sizes[] = {32, 64, 128};
        for (int i = 0; i < 3; ++i)
        {
            vurdel::ClassBuilder references(image, "Bench", i == 0 ? "Refs32" : i == 1 ? "Refs64" : "Refs128");
            // The fields start at offset 16, and two 8-byte references end at 32, so the smallest
            // class is exactly full and the larger ones carry unused space.
            references.Field("first", vurdel_class_get_type(corlib.object), 16).Field("second", vurdel_class_get_type(corlib.object), 24).InstanceSize(sizes[i]);
            c.withReferences[i] = references.Build();
            vurdel::ClassBuilder plain(image, "Bench", i == 0 ? "Plain32" : i == 1 ? "Plain64" : "Plain128");
            plain.Field("value", vurdel_class_get_type(corlib.int64), 16).InstanceSize(sizes[i]);
            c.withoutReferences[i] = plain.Build();
        }
        vurdel::ClassBuilder node(image, "Bench", "Node");
        // Type() is taken before Build() so that the class can refer to itself. BM_Collect writes
        // this field through the raw offset 16, so both places must change together.
        node.Field("next", node.Type(), 16).Field("payload", vurdel_class_get_type(corlib.object), 24).InstanceSize(64);
        c.node = node.Build();
        return c;
    }();
    return classes;
}

// Rounds up to a class size: 32 gives 0, 64 gives 1, and anything above 64 gives 2. An added
// argument of 256 would therefore still allocate the 128-byte class.
int SizeIndex(int64_t bytes)
{
    return bytes <= 32 ? 0 : bytes <= 64 ? 1 : 2;
}

void AllocVurdel(benchmark::State& state, bool references)
{
    const BenchClasses& classes = Classes();
    VurdelClass* klass = (references ? classes.withReferences : classes.withoutReferences)[SizeIndex(state.range(0))];
    VurdelObject* batch[kBatch];
    for (auto _ : state)
    {
        // Overwriting a slot drops the object left there by the previous iteration; there is no
        // explicit free.
        for (VurdelObject*& object : batch)
            object = vurdel_object_new(klass);
        benchmark::DoNotOptimize(batch);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_AllocVurdel(benchmark::State& state) { AllocVurdel(state, true); }
void BM_AllocVurdelNoReferences(benchmark::State& state) { AllocVurdel(state, false); }

void BM_AllocMalloc(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    void* batch[kBatch];
    for (auto _ : state)
    {
        for (void*& block : batch)
        {
            block = std::malloc(size);
            // Without this the compiler may remove the malloc and free pair altogether.
            benchmark::DoNotOptimize(block);
        }
        for (void* block : batch)
            std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_AllocVurdel)->Name("Vurdel/Alloc/Vurdel")->Arg(32)->Arg(64)->Arg(128);
BENCHMARK(BM_AllocVurdelNoReferences)->Name("Vurdel/Alloc/VurdelNoReferences")->Arg(32)->Arg(64)->Arg(128);
BENCHMARK(BM_AllocMalloc)->Name("Vurdel/Alloc/malloc")->Arg(32)->Arg(64)->Arg(128);

// Half the live data is linked 64-byte nodes, half arrays of plain values
// that the collector allocates atomic and never scans.
void BM_Collect(benchmark::State& state)
{
    const BenchClasses& classes = Classes();
    constexpr size_t kLiveBytes = size_t(100) << 20;
    constexpr size_t kChains = 1024;
    // 52,428,800 / 64 gives 819,200 nodes, or 800 in each of the 1,024 chains.
    constexpr size_t kNodes = kLiveBytes / 2 / 64;
    constexpr size_t kArrayBytes = 4096;
    constexpr size_t kArrays = kLiveBytes / 2 / kArrayBytes;

    VurdelArray* roots = vurdel_array_new(vurdel::Corlib().object, kChains + kArrays);
    const VurdelGCHandle rootHandle = vurdel_gchandle_new(roots, false);
    VurdelObject** slots = static_cast<VurdelObject**>(VurdelArrayElements(roots));
    // Each node is pushed at the head of its chain: nodes 0 and 1024 both go to slot 0, and the
    // later one points to the earlier.
    for (size_t i = 0; i < kNodes; ++i)
    {
        VurdelObject* node = vurdel_object_new(classes.node);
        *reinterpret_cast<VurdelObject**>(reinterpret_cast<char*>(node) + 16) = slots[i % kChains];
        slots[i % kChains] = node;
    }
    for (size_t i = 0; i < kArrays; ++i)
        slots[kChains + i] = vurdel_array_new(vurdel::Corlib().byte, kArrayBytes - kVurdelArrayHeaderSize);
    // Collects once untimed, so garbage from earlier benchmarks is not charged to the first
    // measured pause.
    vurdel_gc_collect(0);

    for (auto _ : state)
        vurdel_gc_collect(0);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kNodes + kArrays));
    state.counters["live_MB"] = static_cast<double>(kLiveBytes >> 20);
    state.counters["heap_MB"] = static_cast<double>(vurdel_gc_get_heap_size() >> 20);
    // Everything hangs off this handle, so it is released only after the heap size has been read.
    vurdel_gchandle_free(rootHandle);
    vurdel_gc_collect(0);
}

// The fixed count spares the library from rebuilding the graph while it searches for an iteration
// count.
BENCHMARK(BM_Collect)->Name("Vurdel/Collect")->Unit(benchmark::kMillisecond)->Iterations(10);
}
