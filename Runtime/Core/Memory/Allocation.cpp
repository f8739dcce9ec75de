#include "Runtime/Core/Memory/Allocation.h"

#include <atomic>
#include <pthread.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
// Live blocks per label, counted by the thread that allocates or releases them.
struct ThreadLabelCounts
{
    uint64_t live[kMemTotalLabelCount];
    ThreadLabelCounts* next;
    bool registered;
    bool retired;
};
constinit thread_local ThreadLabelCounts t_LabelCounts = {};

// Live blocks per label, counted per thread (t_LabelCounts): the allocating
// thread changes its own counts with plain (relaxed) stores, so counting costs
// no locked instruction. A count is the sum over the threads plus what ended threads
// left behind; a block freed on another thread than its own makes one side
// negative and the sum right.
constinit std::atomic<uint64_t> s_RetiredCounts[kMemTotalLabelCount] = {};
constinit Mutex s_CountsMutex;
constinit ThreadLabelCounts* s_CountsHead = nullptr;
// The bound temporary stacks: their own counts are TempAlloc's blocks inside them.
constinit TempStackState* s_CountedStacksHead = nullptr;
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

// A TempAlloc block inside the calling thread's stack is that stack's to count.
bool CountedByLabel(MemoryLabel label, const void* ptr)
{
    if (ptr == nullptr)
        return false;
    if (label != kMemTempAlloc)
        return true;
    const StackAllocator* stack = t_ThreadTempStack;
    return stack == nullptr || !stack->InBlock(ptr);
}
}

void BeginCountingTempStack(TempStackState& stack)
{
    Mutex::AutoLock lock(s_CountsMutex);
    stack.nextCounted = s_CountedStacksHead;
    s_CountedStacksHead = &stack;
}

bool EndCountingTempStack(TempStackState& stack)
{
    Mutex::AutoLock lock(s_CountsMutex);
    for (TempStackState** link = &s_CountedStacksHead; *link != nullptr; link = &(*link)->nextCounted)
    {
        if (*link == &stack)
        {
            *link = stack.nextCounted;
            stack.nextCounted = nullptr;
            // Blocks a thread never released stay counted, as on any heap.
            s_RetiredCounts[kMemTempAlloc].fetch_add(tempstack::AllocationCount(stack), std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

void* AllocateWithLabelThroughManager(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    void* ptr = GetMemoryManager().Allocate(size, alignment, label, options, file, line);
    if (CountedByLabel(label, ptr))
        CountBlock(label, 1);
    return ptr;
}

void FreeWithLabelThroughManager(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    if (CountedByLabel(label, ptr))
        CountBlock(label, static_cast<uint64_t>(-1));
    GetMemoryManager().Deallocate(ptr, label);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    const bool wasCounted = CountedByLabel(label, ptr);
    void* result = GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
    // A block that moves out of the stack (or a freed one) changes counters.
    const bool released = ptr != nullptr && size == 0;
    const bool nowCounted = released ? false : result != nullptr ? CountedByLabel(label, result) : wasCounted;
    if (nowCounted != wasCounted)
        CountBlock(label, nowCounted ? 1 : static_cast<uint64_t>(-1));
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
    if (label == kMemTempAlloc)
    {
        for (const TempStackState* stack = s_CountedStacksHead; stack != nullptr; stack = stack->nextCounted)
            total += tempstack::AllocationCount(*stack);
    }
    return total;
}
