#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/AllocationOwnershipMap.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/PaddedBlock.h"
#include "Runtime/Core/Memory/ThreadBlockCache.h"
#include "Runtime/Core/Threads/Mutex.h"

// The general heap behind most labels: every block comes from the system
// heap behind a pad and an 8-byte header {size << 1 | padded}, and ownership
// is answered exactly by a bitmap over the address space. Any thread: the
// statistics and the bitmap change under the mutex, the system heap is
// called outside it.
//
// With thread caches on (the memory manager turns them on for the heaps it
// installs) small blocks at the minimum alignment come from system blocks of
// their size class's full size, and a released one stays registered in a bin
// of the releasing thread (ThreadBlockCache.h), marked cached in its header,
// for the next request of its class on that thread: neither path locks. The
// bitmap then keeps its nodes, so ownership is read without the lock; a
// cached block is not owned (a second release of it is refused). The
// statistics are the shared ones plus each thread's deltas, summed when read;
// the peak is taken at each locked allocation and each query.
template <typename LLAllocator>
class KestuDefaultAllocator : public BaseAllocator
{
public:
    explicit KestuDefaultAllocator(const char* name);
    ~KestuDefaultAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;
    uint64_t GetUsedBytes() const override;
    uint64_t GetReservedBytes() const override;
    uint64_t GetPeakUsedBytes() const override;
    uint64_t GetOverheadBytes() const override;
    int32_t GetAllocationCount() const override;

    // Before the first allocation; main thread.
    void EnableThreadCaches();

    // Pad bytes in front of the header for a system block at rawAddress.
    static size_t PaddingFor(uintptr_t rawAddress, size_t alignment) { return paddedblock::PaddingFor(rawAddress, alignment); }

private:
    // Lays the block out and enters it; a block that cannot be entered is released (null).
    void* RegisterOrRelease(void* raw, size_t size, size_t alignment);
    bool Register(void* ptr, size_t size);
    // Answers the block's size; false when the block is not ours.
    bool Unregister(void* ptr, size_t& size);

    bool OwnsLive(const void* ptr, uint64_t& header) const;
    threadcache::ThreadBins* BinsOfThisThread();
    void* AllocateCached(size_t size);
    bool ReleaseCached(void* ptr, uint64_t header);
    // Gives half of a full bin back to the system.
    void DrainBin(threadcache::Bin& bin);
    int64_t SumDeltas(std::atomic<int64_t> threadcache::StatisticDeltas::*field) const;

    // Read by every release and allocation, so on a line of their own: the
    // locked paths write the mutex and the statistics. The map's root comes
    // first in it; its spare nodes behind are touched only when nodes come
    // and go.
    // kMaxThreads entries, each made by the thread holding its index; null
    // while thread caches are off.
    alignas(64) std::atomic<threadcache::ThreadBins*>* m_ThreadBins = nullptr;
    AllocationOwnershipMap m_Owned;
    alignas(64) mutable Mutex m_Mutex;
};

struct LowLevelAllocator;
extern template class KestuDefaultAllocator<LowLevelAllocator>;
