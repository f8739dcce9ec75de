#include "Runtime/Core/Memory/Allocation.h"

#include <atomic>
#include <pthread.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"

constinit thread_local ThreadLabelCounts t_LabelCounts = {};

namespace
{
// Live blocks per label, counted per thread (t_LabelCounts): the allocating
// thread changes its own counts with plain (relaxed) stores, so counting costs
// no locked instruction. A count is the sum over the threads plus what ended threads
// left behind; a block freed on another thread than its own makes one side
// negative and the sum right.
constinit std::atomic<uint64_t> s_RetiredCounts[kMemTotalLabelCount] = {};
constinit Mutex s_CountsMutex;
constinit ThreadLabelCounts* s_CountsHead = nullptr;
constinit pthread_key_t s_RetireKey = 0;
constinit bool s_RetireKeyCreated = false;

// At thread exit: the counts move to the retired totals.
void RetireThreadCounts(void* data)
{
    ThreadLabelCounts* counts = static_cast<ThreadLabelCounts*>(data);
    Mutex::AutoLock lock(s_CountsMutex);
    for (int label = 0; label < kMemTotalLabelCount; ++label)
        s_RetiredCounts[label].fetch_add(__atomic_exchange_n(&counts->live[label], 0, __ATOMIC_RELAXED), std::memory_order_relaxed);
    for (ThreadLabelCounts** link = &s_CountsHead; *link != nullptr; link = &(*link)->next)
    {
        if (*link == counts)
        {
            *link = counts->next;
            break;
        }
    }
    counts->retired = true;
    // Runs on the ending thread: its stack no longer counts inline.
    t_InlineTempStack = nullptr;
}

[[gnu::noinline]] void RegisterThreadCounts(ThreadLabelCounts& counts)
{
    Mutex::AutoLock lock(s_CountsMutex);
    if (!s_RetireKeyCreated)
        s_RetireKeyCreated = pthread_key_create(&s_RetireKey, &RetireThreadCounts) == 0;
    counts.next = s_CountsHead;
    s_CountsHead = &counts;
    counts.registered = true;
    if (s_RetireKeyCreated)
        pthread_setspecific(s_RetireKey, &counts);
}

// Inlined into every allocation and release: two loads and a store on the
// common path.
[[gnu::always_inline]] inline void CountBlock(MemoryLabel label, uint64_t delta)
{
    if (!IsValidMemoryLabel(label))
        return;
    ThreadLabelCounts& counts = t_LabelCounts;
    if (__builtin_expect(!counts.registered, 0))
        RegisterThreadCounts(counts);
    // Frees from destructors that run after the thread's exit clean-up.
    if (__builtin_expect(counts.retired, 0))
    {
        s_RetiredCounts[label].fetch_add(delta, std::memory_order_relaxed);
        return;
    }
    uint64_t& count = counts.live[label];
    __atomic_store_n(&count, __atomic_load_n(&count, __ATOMIC_RELAXED) + delta, __ATOMIC_RELAXED);
}
}

void RegisterThreadLabelCounts()
{
    if (!t_LabelCounts.registered)
        RegisterThreadCounts(t_LabelCounts);
}

void* AllocateWithLabelThroughManager(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    void* ptr = GetMemoryManager().Allocate(size, alignment, label, options, file, line);
    if (ptr != nullptr)
        CountBlock(label, 1);
    return ptr;
}

void FreeWithLabelThroughManager(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    CountBlock(label, static_cast<uint64_t>(-1));
    GetMemoryManager().Deallocate(ptr, label);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    void* result = GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
    if (ptr == nullptr && result != nullptr)
        CountBlock(label, 1);
    else if (ptr != nullptr && size == 0)
        CountBlock(label, static_cast<uint64_t>(-1));
    return result;
}

void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return AllocateWithLabel(size, alignment, label, kAllocateOptionNone, file, line);
}

void DeleteWithLabel(void* ptr, MemoryLabel label) noexcept
{
    FreeWithLabel(ptr, label);
}

uint64_t GetLiveAllocationCount(MemoryLabel label)
{
    if (!IsValidMemoryLabel(label))
        return 0;
    Mutex::AutoLock lock(s_CountsMutex);
    uint64_t total = s_RetiredCounts[label].load(std::memory_order_relaxed);
    for (const ThreadLabelCounts* counts = s_CountsHead; counts != nullptr; counts = counts->next)
        total += __atomic_load_n(&counts->live[label], __ATOMIC_RELAXED);
    return total;
}
