/*
 * Compares the engine's allocation paths with glibc, jemalloc and mimalloc under two loads, on one
 * thread and on eight. The mixed load replaces random blocks in a per-thread slot table through a
 * small policy type with static Allocate and Free; the temporary load takes and releases three
 * nested buffers through a pair of callables. Engine memory is set up during static
 * initialisation, before any benchmark runs, and both loads warm up before timing starts.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <type_traits>

#include <jemalloc/jemalloc.h>
#include <mimalloc.h>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Threads/ThreadId.h"

namespace
{
// The allocators installed as the player installs them.
const bool s_EngineMemory = [] {
    // The thread ID is recorded first, so it is already in place when the main thread's memory is
    // initialised.
    SetMainThreadID(GetCurrentThreadID());
    InitializeMainThreadMemory();
    return true;
}();

struct Random
{
    uint64_t state;
    uint32_t Next()
    {
        // A xorshift step maps zero to zero, so the state must be seeded with a nonzero value or
        // each draw would be 0.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state);
    }
};

// Sizes from 16 B to 64 KiB, small ones far more often (uniform over the powers of two).
size_t MixedSize(Random& random)
{
    // The shift runs from 0 to 12, so base is 16 to 65536 and the size falls in [base, 2 * base).
    // A shift of 3 gives 128 to 255 bytes; a shift of 12 starts at 65536 and is always cut back to
    // exactly that.
    const size_t base = size_t(16) << (random.Next() % 13);
    const size_t size = base + random.Next() % base;
    return size < 65536 ? size : 65536;
}

struct LabelPath
{
    static void* Allocate(size_t size) { return AllocateWithLabel(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__); }
    // The label here has to match the one given to Allocate, since it is passed again on release.
    static void Free(void* ptr) { FreeWithLabel(ptr, kMemDefault); }
};

struct TlsfHeap
{
    static DynamicHeapAllocator<LowLevelAllocator>& Heap()
    {
        // One heap serves all threads of the run, so the eight-thread case also measures
        // contention on it. It is created on first use, and C++ guarantees that only one thread
        // runs the initialiser.
        static DynamicHeapAllocator<LowLevelAllocator> heap(0x100000, 0, true, nullptr, "bench TLSF");
        return heap;
    }
    static void* Allocate(size_t size) { return Heap().Allocate(size, 16); }
    static void Free(void* ptr) { Heap().Deallocate(ptr); }
};

struct Glibc
{
    static void* Allocate(size_t size) { return std::malloc(size); }
    static void Free(void* ptr) { std::free(ptr); }
};

struct Jemalloc
{
    // mallocx requires a nonzero size, which MixedSize keeps to by never going below 16.
    static void* Allocate(size_t size) { return mallocx(size, 0); }
    static void Free(void* ptr) { dallocx(ptr, 0); }
};

struct Mimalloc
{
    static void* Allocate(size_t size) { return mi_malloc(size); }
    static void Free(void* ptr) { mi_free(ptr); }
};

// The comparison is only fair while malloc is the C library's.
const bool s_SystemHeapIsTheCLibrarys = [] {
    Dl_info info{};
    // dlsym finds the malloc that the process resolves first, and dladdr names the library holding
    // it. A preloaded or linked replacement therefore shows up as a path without "libc.so". The &&
    // order matters, because info is filled only when dladdr succeeds.
    const bool ours = dladdr(reinterpret_cast<void*>(dlsym(RTLD_DEFAULT, "malloc")), &info) != 0 && info.dli_fname != nullptr &&
                      std::strstr(info.dli_fname, "libc.so") != nullptr;
    if (!ours)
        std::fprintf(stderr, "kestu-bench: malloc is not the C library's; the Alloc comparisons are off\n");
    return ours;
}();

// Random lifetimes: each step frees a random live block and puts a new one
// of a random size in its place.
template <typename Impl>
void MixedStep(void** slots, uint32_t slotCount, Random& random)
{
    const uint32_t slot = random.Next() % slotCount;
    if (slots[slot] != nullptr)
        Impl::Free(slots[slot]);
    const size_t size = MixedSize(random);
    uint8_t* block = static_cast<uint8_t*>(Impl::Allocate(size));
    block[0] = 1;
    // Writing the first and the last byte touches both ends of the block, so memory that is mapped
    // lazily is paid for within the step.
    block[size - 1] = 2;
    slots[slot] = block;
}

template <typename Impl>
void MixedWorkload(benchmark::State& state)
{
    constexpr int kSlots = 1024;
    void* slots[kSlots] = {};
    // Each thread gets its own sequence, and the slot table is local, so a block is freed by the
    // thread that allocated it.
    Random random{0x9E3779B97F4A7C15ull + static_cast<uint64_t>(state.thread_index()) * 7919};
    // Warm-up, untimed: every slot filled and the heap in its steady state.
    for (int step = 0; step < kSlots * 8; ++step)
        MixedStep<Impl>(slots, kSlots, random);
    for (auto _ : state)
        MixedStep<Impl>(slots, kSlots, random);
    for (void* block : slots)
    {
        // Slots are picked at random, so one may still be empty: 8192 warm-up draws over 1024
        // slots miss a given slot with a chance of about e^-8, or 0.03 percent.
        if (block != nullptr)
            Impl::Free(block);
    }
    state.SetItemsProcessed(state.iterations());
    if constexpr (std::is_same_v<Impl, TlsfHeap>)
        state.counters["pools"] = TlsfHeap::Heap().GetPoolCount();
}

// A thread that is no engine thread gets its temporary stack here.
struct ThreadTempScope
{
    // Records whether this scope created the thread's stack, so that the destructor leaves one
    // that was already there alone.
    bool attached = false;
    ThreadTempScope()
    {
        MemoryManager& manager = GetMemoryManager();
        if (!manager.GetThreadTempAllocator()->IsAvailableOnThread())
        {
            manager.ThreadInitialize(0x10000);
            attached = true;
        }
    }
    ~ThreadTempScope()
    {
        if (attached)
            GetMemoryManager().ThreadCleanup();
    }
};

// Short-lived scratch memory of one function: three nested buffers.
template <typename Allocate, typename Free>
void TempStep(Allocate allocate, Free release)
{
    uint8_t* a = static_cast<uint8_t*>(allocate(64));
    uint8_t* b = static_cast<uint8_t*>(allocate(256));
    uint8_t* c = static_cast<uint8_t*>(allocate(1024));
    a[0] = b[0] = c[0] = 1;
    benchmark::DoNotOptimize(a[0] + b[0] + c[0]);
    // Released in reverse order of allocation, so each release hits the top of a stack allocator.
    release(c);
    release(b);
    release(a);
}

template <typename Allocate, typename Free>
void TempWorkload(benchmark::State& state, Allocate allocate, Free release)
{
    // Warm-up, untimed: the thread's stack or heap cache holds the blocks.
    for (int step = 0; step < 1000; ++step)
        TempStep(allocate, release);
    for (auto _ : state)
        TempStep(allocate, release);
    // One step makes three allocations, so the item rate counts allocations and not steps.
    state.SetItemsProcessed(state.iterations() * 3);
}

void TempStackAllocator(benchmark::State& state)
{
    // Must be constructed before the workload and outlive it, since the warm-up already allocates
    // from the thread's temporary stack.
    ThreadTempScope scope;
    TempWorkload(state, [](size_t size) { return AllocateWithLabel(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__); },
                 [](void* ptr) { FreeWithLabel(ptr, kMemTempAlloc); });
}

void TempGlibc(benchmark::State& state)
{
    TempWorkload(state, [](size_t size) { return std::malloc(size); }, [](void* ptr) { std::free(ptr); });
}
}

// Wall-clock time drives the rates, so time a thread spends blocked on a lock counts, which CPU
// time would leave out.
BENCHMARK(MixedWorkload<LabelPath>)->Name("Alloc/Mixed/LabelPath")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(MixedWorkload<TlsfHeap>)->Name("Alloc/Mixed/TLSF")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(MixedWorkload<Glibc>)->Name("Alloc/Mixed/glibc")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(MixedWorkload<Jemalloc>)->Name("Alloc/Mixed/jemalloc")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(MixedWorkload<Mimalloc>)->Name("Alloc/Mixed/mimalloc")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(TempStackAllocator)->Name("Alloc/Temp/StackAllocator")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(TempGlibc)->Name("Alloc/Temp/glibc")->Threads(1)->Threads(8)->UseRealTime();
