#include "Runtime/Core/Memory/Allocation.h"

#include <atomic>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Live blocks per label, spread over a few shards so that threads allocating
// under one label do not fight over one cache line; a count is the sum of
// its shards (a block freed on another thread's shard wraps, the sum does not).
constexpr int kCountShards = 8;
struct alignas(64) CountShard
{
    std::atomic<uint64_t> live[kMemTotalLabelCount];
};
constinit CountShard s_CountShards[kCountShards] = {};
constinit std::atomic<uint32_t> s_NextShard{0};
constinit thread_local int t_Shard = -1;

void CountBlock(MemoryLabel label, uint64_t delta)
{
    if (!IsValidMemoryLabel(label))
        return;
    if (t_Shard < 0)
        t_Shard = static_cast<int>(s_NextShard.fetch_add(1, std::memory_order_relaxed) % kCountShards);
    s_CountShards[t_Shard].live[label].fetch_add(delta, std::memory_order_relaxed);
}
}

void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    void* ptr = GetMemoryManager().Allocate(size, alignment, label, options, file, line);
    if (ptr != nullptr)
        CountBlock(label, 1);
    return ptr;
}

void FreeWithLabel(void* ptr, MemoryLabel label)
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
    uint64_t total = 0;
    for (const CountShard& shard : s_CountShards)
        total += shard.live[label].load(std::memory_order_relaxed);
    return total;
}
