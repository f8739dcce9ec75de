#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>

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
    SetMainThreadID(GetCurrentThreadID());
    InitializeMainThreadMemory();
    return true;
}();

struct Random
{
    uint64_t state;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state);
    }
};

// Sizes from 16 B to 64 KiB, small ones far more often (uniform over the powers of two).
size_t MixedSize(Random& random)
{
    const size_t base = size_t(16) << (random.Next() % 13);
    const size_t size = base + random.Next() % base;
    return size < 65536 ? size : 65536;
}

struct LabelPath
{
    static void* Allocate(size_t size) { return AllocateWithLabel(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__); }
    static void Free(void* ptr) { FreeWithLabel(ptr, kMemDefault); }
};

struct TlsfHeap
{
    static DynamicHeapAllocator<LowLevelAllocator>& Heap()
    {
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

// A general allocator loaded privately: its malloc does not replace ours.
struct LoadedAllocator
{
    using MallocFunction = void* (*)(size_t);
    using FreeFunction = void (*)(void*);
    MallocFunction allocate = nullptr;
    FreeFunction free = nullptr;

    LoadedAllocator(const char* library, const char* mallocName, const char* freeName)
    {
        if (void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL))
        {
            allocate = reinterpret_cast<MallocFunction>(dlsym(handle, mallocName));
            free = reinterpret_cast<FreeFunction>(dlsym(handle, freeName));
        }
    }
    bool Loaded() const { return allocate != nullptr && free != nullptr; }
};

struct Jemalloc
{
    static LoadedAllocator& Library()
    {
        static LoadedAllocator library("libjemalloc.so.2", "malloc", "free");
        return library;
    }
    static void* Allocate(size_t size) { return Library().allocate(size); }
    static void Free(void* ptr) { Library().free(ptr); }
};

struct Mimalloc
{
    static LoadedAllocator& Library()
    {
        static LoadedAllocator library("libmimalloc.so.2", "mi_malloc", "mi_free");
        return library;
    }
    static void* Allocate(size_t size) { return Library().allocate(size); }
    static void Free(void* ptr) { Library().free(ptr); }
};

template <typename Impl>
bool Available(benchmark::State& state)
{
    if constexpr (requires { Impl::Library(); })
    {
        if (!Impl::Library().Loaded())
        {
            state.SkipWithError("allocator library not installed");
            return false;
        }
    }
    return true;
}

// Random lifetimes: each step frees a random live block and puts a new one
// of a random size in its place.
template <typename Impl>
void MixedWorkload(benchmark::State& state)
{
    if (!Available<Impl>(state))
        return;
    constexpr int kSlots = 1024;
    void* slots[kSlots] = {};
    Random random{0x9E3779B97F4A7C15ull + static_cast<uint64_t>(state.thread_index()) * 7919};
    for (auto _ : state)
    {
        const uint32_t slot = random.Next() % kSlots;
        if (slots[slot] != nullptr)
            Impl::Free(slots[slot]);
        const size_t size = MixedSize(random);
        uint8_t* block = static_cast<uint8_t*>(Impl::Allocate(size));
        block[0] = 1;
        block[size - 1] = 2;
        slots[slot] = block;
    }
    for (void* block : slots)
    {
        if (block != nullptr)
            Impl::Free(block);
    }
    state.SetItemsProcessed(state.iterations());
}

// A thread that is no engine thread gets its temporary stack here.
struct ThreadTempScope
{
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
void TempWorkload(benchmark::State& state, Allocate allocate, Free release)
{
    for (auto _ : state)
    {
        uint8_t* a = static_cast<uint8_t*>(allocate(64));
        uint8_t* b = static_cast<uint8_t*>(allocate(256));
        uint8_t* c = static_cast<uint8_t*>(allocate(1024));
        a[0] = b[0] = c[0] = 1;
        benchmark::DoNotOptimize(a[0] + b[0] + c[0]);
        release(c);
        release(b);
        release(a);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}

void TempStackAllocator(benchmark::State& state)
{
    ThreadTempScope scope;
    TempWorkload(state, [](size_t size) { return AllocateWithLabel(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__); },
                 [](void* ptr) { FreeWithLabel(ptr, kMemTempAlloc); });
}

void TempGlibc(benchmark::State& state)
{
    TempWorkload(state, [](size_t size) { return std::malloc(size); }, [](void* ptr) { std::free(ptr); });
}
}

BENCHMARK(MixedWorkload<LabelPath>)->Name("Alloc/Mixed/LabelPath")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(MixedWorkload<TlsfHeap>)->Name("Alloc/Mixed/TLSF")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(MixedWorkload<Glibc>)->Name("Alloc/Mixed/glibc")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(MixedWorkload<Jemalloc>)->Name("Alloc/Mixed/jemalloc")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(MixedWorkload<Mimalloc>)->Name("Alloc/Mixed/mimalloc")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(TempStackAllocator)->Name("Alloc/Temp/StackAllocator")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(TempGlibc)->Name("Alloc/Temp/glibc")->Threads(1)->Threads(8)->UseRealTime();
