/*
 * Serves small requests from TLSF pools and the rest from large blocks of their own, all on memory
 * from LLAllocator. Allocate picks one of two pool lists by rounded size, and TryDeallocate finds
 * the owner again by address. With m_UseLocking on, the operations hold m_Mutex while their
 * helpers, and MoveToNewBlock through Allocate and Deallocate, take it again, so the mutex has to
 * be re-entrant. With it off, changes to the lists still take the mutex, because queries from
 * other threads do.
 */
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/PaddedBlock.h"
#include "Runtime/Core/Memory/TlsfHeap.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
constexpr int kLargeBlockTries = 5;

int FloorLog2(size_t value) { return 63 - __builtin_clzll(value); }
}

template <typename LLAllocator>
DynamicHeapAllocator<LLAllocator>::DynamicHeapAllocator(uint32_t poolSize, size_t splitSize, bool useLocking, void* lowLevelContext, const char* name)
    : BaseAllocator(name), m_LowLevelContext(lowLevelContext), m_SplitSize(splitSize), m_UseLocking(useLocking), m_PoolSize(poolSize)
{
    m_PoolsA.Reset();
    m_PoolsB.Reset();
}

template <typename LLAllocator>
DynamicHeapAllocator<LLAllocator>::~DynamicHeapAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    for (PoolList* list : {&m_PoolsA, &m_PoolsB})
    {
        while (!list->Empty())
        {
            PoolRecord* pool = list->First();
            // Unlink needs the record, and TLSF keeps its control data inside the pool's memory,
            // so both steps come before the Frees. Blocks still live in a pool lose their memory
            // here.
            Unlink(pool);
            tlsf_destroy(pool->tlsf);
            LLAllocator::Free(pool->memory, pool->size);
            LLAllocator::Free(pool, sizeof(PoolRecord));
        }
        list->Reset();
    }
}

template <typename LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Lock() const
{
    if (m_UseLocking)
        m_Mutex.Lock();
}

template <typename LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Unlock() const
{
    if (m_UseLocking)
        m_Mutex.Unlock();
}

// Queries also lock off the main thread, where another thread may change the lists.
template <typename LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::LockForQuery() const
{
    // Without m_UseLocking the main thread reads unlocked, which holds only while no other thread
    // changes the lists. The result tells the caller whether it has to unlock.
    const bool lock = m_UseLocking || !Thread::CurrentThreadIsMainThread();
    if (lock)
        m_Mutex.Lock();
    return lock;
}

// Rounds to the alignment, a power of two, and then up to one of 32 steps per power of two. 1100
// at alignment 16 becomes 1104; the step between 1024 and 2048 is 32, so the result is 1120. The
// answer 0 means overflow, and a size of 0 gives it too.
template <typename LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::RoundedRequestSize(size_t size, size_t alignment)
{
    if (size > SIZE_MAX - (alignment - 1))
        return 0;
    size_t rounded = (size + alignment - 1) & ~(alignment - 1);
    if (rounded > 32)
    {
        const size_t granule = (size_t(1) << (FloorLog2(rounded) - 5)) - 1;
        if (rounded + granule < rounded)
            return 0;
        rounded = (rounded + granule) & ~granule;
    }
    return rounded;
}

// The sentinel closes the ring, so no neighbour needs a null check. The record is left pointing at
// itself.
template <typename LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Unlink(PoolRecord* pool)
{
    pool->prev->next = pool->next;
    pool->next->prev = pool->prev;
    pool->prev = pool->next = pool;
}

template <typename LLAllocator>
void DynamicHeapAllocator<LLAllocator>::PushFront(PoolList& list, PoolRecord* pool)
{
    pool->prev = &list.sentinel;
    pool->next = list.sentinel.next;
    // The old first record must be relinked before sentinel.next is overwritten; in an empty list
    // that record is the sentinel itself.
    list.sentinel.next->prev = pool;
    list.sentinel.next = pool;
}

template <typename LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateFromPool(PoolRecord* pool, size_t size, int alignment)
{
    void* ptr = tlsf_memalign(pool->tlsf, static_cast<size_t>(alignment), size);
    if (ptr == nullptr)
        return nullptr;
    pool->allocationCount++;
    // Counts the size TLSF gave, which can exceed the request; TryDeallocate subtracts the figure
    // from the same call, so the two balance.
    RegisterAllocationStatistics(tlsf_block_size(ptr), 0);
    return ptr;
}

template <typename LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateNewPool(PoolList& list, size_t size, size_t rounded, int alignment)
{
    Mutex::AutoLock lock(m_Mutex);
    uint64_t poolSize = m_PoolSize;
    void* memory = nullptr;
    // Halves the pool size while memory is short, but keeps it above twice the request. With 1 MiB
    // pools and 100 KiB wanted, it tries 1024, 512 and 256 KiB and then gives up, since 128 is not
    // above 200.
    while (true)
    {
        memory = LLAllocator::Malloc(poolSize);
        if (memory != nullptr || poolSize / 2 <= 2 * size)
            break;
        poolSize /= 2;
    }
    if (memory == nullptr)
        return nullptr;
    PoolRecord* pool = static_cast<PoolRecord*>(LLAllocator::Malloc(sizeof(PoolRecord)));
    void* tlsf = pool != nullptr ? tlsf_create(memory, poolSize) : nullptr;
    if (tlsf == nullptr)
    {
        LLAllocator::Free(pool, sizeof(PoolRecord));
        LLAllocator::Free(memory, poolSize);
        return nullptr;
    }
    m_ReservedBytes.Add(static_cast<int64_t>(poolSize));
    pool->tlsf = tlsf;
    pool->memory = memory;
    pool->size = static_cast<uint32_t>(poolSize);
    pool->allocationCount = 0;
    PushFront(list, pool);
    return AllocateFromPool(pool, rounded, alignment);
}

template <typename LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateLargeBlock(size_t size, int alignment)
{
    const uint64_t rawSize = size + static_cast<uint64_t>(alignment) + 7;
    void* raw = nullptr;
    // Memory may come free between tries. The wait grows from 0.05 after the first failure to 0.2
    // after the fourth; the fifth returns null without waiting.
    for (int attempt = 1; attempt <= kLargeBlockTries; ++attempt)
    {
        raw = LLAllocator::Malloc(rawSize);
        if (raw != nullptr)
            break;
        if (attempt == kLargeBlockTries)
        {
            PrintConsoleMessage("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n", static_cast<unsigned long long>(size));
            return nullptr;
        }
        PrintConsoleMessage("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n", attempt, static_cast<unsigned long long>(size));
        Thread::Sleep(attempt * 0.05);
    }
    Mutex::AutoLock lock(m_Mutex);
    LargeBlock* record = static_cast<LargeBlock*>(LLAllocator::Malloc(sizeof(LargeBlock)));
    if (record == nullptr)
    {
        LLAllocator::Free(raw, rawSize);
        return nullptr;
    }
    void* user = paddedblock::Write(raw, size, static_cast<size_t>(alignment));

    record->raw = raw;
    record->user = user;
    record->rawSize = rawSize;
    record->requestedSize = size;
    record->next = m_LargeBlocks;
    m_LargeBlocks = record;
    // Reserved bytes count the requested size, and the surplus goes to overhead: 1000 at alignment
    // 16 take 1023 raw bytes, 1000 used and 23 overhead. TryDeallocate subtracts the same figures
    // from the record.
    m_ReservedBytes.Add(static_cast<int64_t>(size));
    RegisterAllocationStatistics(size, rawSize - size);
    return user;
}

// The places tried depend on size against m_PoolSize. With 1 MiB pools, 100 KiB tries the front
// pool, then the list from the back, then a new pool; 300 KiB leaves out the walk through the
// list; 700 KiB tries only the front pool; 1 MiB and more goes straight to a large block, which is
// also the last resort for the others.
template <typename LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Allocate(size_t size, int alignment)
{
    const size_t rounded = RoundedRequestSize(size, static_cast<size_t>(alignment));
    if (rounded == 0)
    {
        ErrorString("Size overflow in allocator.");
        return nullptr;
    }
    Lock();
    PoolList& list = rounded < m_SplitSize ? m_PoolsA : m_PoolsB;
    void* ptr = nullptr;
    if (size < m_PoolSize && !list.Empty())
        ptr = AllocateFromPool(list.First(), rounded, alignment);
    if (ptr == nullptr && size < m_PoolSize / 4)
    {
        // The pool that succeeds moves to the front, where the next request starts.
        for (PoolRecord* pool = list.Last(); pool != list.End(); pool = pool->prev)
        {
            ptr = AllocateFromPool(pool, rounded, alignment);
            if (ptr != nullptr)
            {
                Mutex::AutoLock lock(m_Mutex);
                Unlink(pool);
                PushFront(list, pool);
                break;
            }
        }
    }
    if (ptr == nullptr && 2 * size < m_PoolSize)
        ptr = AllocateNewPool(list, size, rounded, alignment);
    if (ptr == nullptr)
        ptr = AllocateLargeBlock(size, alignment);
    Unlock();
    return ptr;
}

// Linear in the number of pools. An address anywhere in a pool's memory matches, not just the
// start of a block.
template <typename LLAllocator>
const typename DynamicHeapAllocator<LLAllocator>::PoolRecord* DynamicHeapAllocator<LLAllocator>::FindPool(const void* ptr) const
{
    const uint8_t* address = static_cast<const uint8_t*>(ptr);
    for (const PoolList* list : {&m_PoolsA, &m_PoolsB})
    {
        for (const PoolRecord* pool = list->sentinel.next; pool != list->End(); pool = pool->next)
        {
            const uint8_t* start = static_cast<const uint8_t*>(pool->memory);
            if (address >= start && address < start + pool->size)
                return pool;
        }
    }
    return nullptr;
}

// Matches only the exact pointer handed out. On success previous receives the record before it, or
// null for the head; otherwise it stays unwritten.
template <typename LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::LargeBlock* DynamicHeapAllocator<LLAllocator>::FindLargeBlock(const void* ptr, LargeBlock** previous) const
{
    LargeBlock* before = nullptr;
    for (LargeBlock* block = m_LargeBlocks; block != nullptr; before = block, block = block->next)
    {
        if (block->user == ptr)
        {
            if (previous != nullptr)
                *previous = before;
            return block;
        }
    }
    return nullptr;
}

template <typename LLAllocator>
void DynamicHeapAllocator<LLAllocator>::ReleasePool(PoolRecord* pool)
{
    Mutex::AutoLock lock(m_Mutex);
    Unlink(pool);
    tlsf_destroy(pool->tlsf);
    // The record goes last, as its size is still needed for this Free and for the statistics.
    LLAllocator::Free(pool->memory, pool->size);
    m_ReservedBytes.Add(-static_cast<int64_t>(pool->size));
    LLAllocator::Free(pool, sizeof(PoolRecord));
}

// Null counts as handled and answers true; an address of no pool and no large block changes
// nothing and answers false.
template <typename LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    Lock();
    bool owned = false;
    if (PoolRecord* pool = const_cast<PoolRecord*>(FindPool(ptr)))
    {
        RegisterDeallocationStatistics(tlsf_block_size(ptr), 0);
        pool->allocationCount--;
        tlsf_free(pool->tlsf, ptr);
        // An empty pool goes back at once; a steady state keeps one pool busy.
        if (pool->allocationCount == 0)
            ReleasePool(pool);
        owned = true;
    }
    else
    {
        Mutex::AutoLock lock(m_Mutex);
        LargeBlock* previous = nullptr;
        if (LargeBlock* block = FindLargeBlock(ptr, &previous))
        {
            RegisterDeallocationStatistics(block->requestedSize, block->rawSize - block->requestedSize);
            if (previous != nullptr)
                previous->next = block->next;
            else
                m_LargeBlocks = block->next;
            m_ReservedBytes.Add(-static_cast<int64_t>(block->requestedSize));
            LLAllocator::Free(block->raw, block->rawSize);
            LLAllocator::Free(block, sizeof(LargeBlock));
            owned = true;
        }
    }
    Unlock();
    return owned;
}

template <typename LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template <typename LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    Lock();
    void* result = nullptr;
    size_t oldSize = 0;
    if (const PoolRecord* pool = FindPool(ptr))
    {
        // Read before tlsf_realloc, after which ptr may no longer be valid.
        oldSize = tlsf_block_size(ptr);
        const size_t rounded = (size + static_cast<size_t>(alignment) - 1) & ~(static_cast<size_t>(alignment) - 1);
        // A sum that wrapped is below size and skips TLSF; MoveToNewBlock then gets null from
        // Allocate, and the old block stays.
        result = rounded >= size ? tlsf_realloc(pool->tlsf, ptr, static_cast<size_t>(alignment), rounded) : nullptr;
        if (result != nullptr)
        {
            // The new size is added before the old one is taken off, so the peak sees both: with
            // 5000 used, growing 1000 to 2000 raises the peak to at least 7000 and leaves 6000
            // used.
            m_UsedBytes.Add(static_cast<int64_t>(tlsf_block_size(result)));
            UpdatePeak();
            m_UsedBytes.Add(-static_cast<int64_t>(oldSize));
        }
    }
    else
    {
        oldSize = GetAllocationSize(ptr);
    }
    if (result == nullptr)
    {
        // TLSF cannot resize it in its pool, or it is a large block: move it.
        result = MoveToNewBlock(ptr, oldSize, size, alignment);
    }
    Unlock();
    return result;
}

template <typename LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::Contains(const void* ptr) const
{
    const bool locked = LockForQuery();
    bool owned = FindPool(ptr) != nullptr;
    if (!owned)
    {
        Mutex::AutoLock lock(m_Mutex);
        owned = FindLargeBlock(ptr, nullptr) != nullptr;
    }
    if (locked)
        m_Mutex.Unlock();
    return owned;
}

// ptr must be a live block of this allocator: outside the pools it is taken for a large block
// without a look at the list. For a pool block the answer can exceed the size requested.
template <typename LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetAllocationSize(const void* ptr) const
{
    const bool locked = LockForQuery();
    size_t size;
    if (FindPool(ptr) != nullptr)
    {
        size = tlsf_block_size(ptr);
    }
    else
    {
        size = paddedblock::SizeOf(ptr);
    }
    if (locked)
        m_Mutex.Unlock();
    return size;
}

template <typename LLAllocator>
int DynamicHeapAllocator<LLAllocator>::CheckPools()
{
    Mutex::AutoLock lock(m_Mutex);
    int status = 0;
    for (PoolList* list : {&m_PoolsA, &m_PoolsB})
    {
        for (PoolRecord* pool = list->First(); pool != list->End(); pool = pool->next)
            status += tlsf_check(pool->tlsf);
    }
    return status;
}

template <typename LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::CheckIntegrity()
{
    // CheckPools locks again inside this lock; holding it here keeps the lists the same for both
    // passes.
    Mutex::AutoLock lock(m_Mutex);
    CheckPools();
    for (PoolList* list : {&m_PoolsA, &m_PoolsB})
    {
        for (PoolRecord* pool = list->First(); pool != list->End(); pool = pool->next)
            tlsf_walk_pool(pool->tlsf, [](void*, size_t, int, void*) {}, nullptr);
    }
    return true;
}

template <typename LLAllocator>
int DynamicHeapAllocator<LLAllocator>::GetPoolCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    int count = 0;
    for (const PoolList* list : {&m_PoolsA, &m_PoolsB})
    {
        for (const PoolRecord* pool = list->sentinel.next; pool != list->End(); pool = pool->next)
            ++count;
    }
    return count;
}

template <typename LLAllocator>
int DynamicHeapAllocator<LLAllocator>::GetLargeBlockCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    int count = 0;
    for (const LargeBlock* block = m_LargeBlocks; block != nullptr; block = block->next)
        ++count;
    return count;
}

// The members are defined here and not in a header, so another LLAllocator needs a line like this
// one to link.
template class DynamicHeapAllocator<LowLevelAllocator>;
