#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

// A general heap over TLSF pools taken from the low-level allocator, with a
// separate path for blocks of half a pool or more. Requests below the split
// size use pool list A, the others list B (split size 0: one list). With
// locking every operation holds the recursive mutex; list changes always do.
template <typename LLAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(uint32_t poolSize, size_t splitSize, bool useLocking, void* lowLevelContext, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;
    // Runs the TLSF check and a walk over every pool.
    bool CheckIntegrity() override;

    // The size a request takes from TLSF: rounded to the alignment, then to
    // the 32 steps per power of two of the second-level lists; 0 on overflow.
    static size_t RoundedRequestSize(size_t size, size_t alignment);
    // 0 when every pool is consistent (the TLSF checks added up).
    int CheckPools();
    int GetPoolCount() const;
    int GetLargeBlockCount() const;

private:
    struct PoolRecord
    {
        PoolRecord* prev;
        PoolRecord* next;
        void* tlsf;
        void* memory;
        uint32_t size;
        uint32_t allocationCount;
    };
    struct LargeBlock
    {
        LargeBlock* next;
        void* raw;
        void* user;
        uint64_t rawSize;
        uint64_t requestedSize;
    };
    // Sentinel of a circular doubly linked pool list.
    struct PoolList
    {
        PoolRecord sentinel;
        void Reset() { sentinel.prev = sentinel.next = &sentinel; }
        bool Empty() const { return sentinel.next == &sentinel; }
        PoolRecord* First() { return sentinel.next; }
        PoolRecord* Last() { return sentinel.prev; }
        const PoolRecord* End() const { return &sentinel; }
    };

    void Lock() const;
    void Unlock() const;
    bool LockForQuery() const;
    void* AllocateFromPool(PoolRecord* pool, size_t size, int alignment);
    void* AllocateNewPool(PoolList& list, size_t size, size_t rounded, int alignment);
    void* AllocateLargeBlock(size_t size, int alignment);
    const PoolRecord* FindPool(const void* ptr) const;
    LargeBlock* FindLargeBlock(const void* ptr, LargeBlock** previous) const;
    void ReleasePool(PoolRecord* pool);
    static void Unlink(PoolRecord* pool);
    static void PushFront(PoolList& list, PoolRecord* pool);

    void* m_LowLevelContext;
    size_t m_SplitSize;
    PoolList m_PoolsA;
    PoolList m_PoolsB;
    mutable Mutex m_Mutex;
    bool m_UseLocking;
    uint64_t m_PoolSize;
    LargeBlock* m_LargeBlocks = nullptr;
};

struct LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
