#include "Runtime/Core/Memory/KestuDefaultAllocator.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryLimits.h"

namespace
{
constexpr size_t kHeaderSize = paddedblock::kHeaderSize;
// Per block: the header, and a pad of up to alignment - 1 bytes (counted as 15).
constexpr uint64_t kBookkeepingPerBlock = 23;
size_t SystemBlockSize(size_t size, size_t alignment) { return size + alignment + 7; }

// Header marks of the thread-cache mode, above any size the manager lets
// through: the block lies in a bin; its system block has its class's full size.
constexpr uint64_t kCachedMark = uint64_t(1) << 63;
constexpr uint64_t kClassSizedMark = uint64_t(1) << 62;
constexpr uint64_t kMarks = kCachedMark | kClassSizedMark;
uint64_t* HeaderWord(void* user) { return reinterpret_cast<uint64_t*>(static_cast<uint8_t*>(user) - kHeaderSize); }
uint64_t LoadHeader(const void* user) { return __atomic_load_n(HeaderWord(const_cast<void*>(user)), __ATOMIC_ACQUIRE); }
size_t SizeOfHeader(uint64_t header) { return static_cast<size_t>((header & ~kMarks) >> 1); }

void*& NextOf(void* block) { return *static_cast<void**>(block); }

using threadcache::StatisticDeltas;
}

template <typename LLAllocator>
KestuDefaultAllocator<LLAllocator>::KestuDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <typename LLAllocator>
KestuDefaultAllocator<LLAllocator>::~KestuDefaultAllocator()
{
    // Blocks still live are not walked; the bitmap's nodes and the cached
    // blocks go back.
    Mutex::AutoLock lock(m_Mutex);
    if (m_ThreadBins != nullptr)
    {
        for (int index = 0; index < threadcache::kMaxThreads; ++index)
        {
            threadcache::ThreadBins* bins = m_ThreadBins[index].load(std::memory_order_acquire);
            if (bins == nullptr)
                continue;
            for (threadcache::Bin& bin : bins->bins)
            {
                while (bin.head != nullptr)
                {
                    void* block = bin.head;
                    bin.head = NextOf(block);
                    LLAllocator::Free(paddedblock::RawOf(block));
                }
            }
            LowLevelFree(bins, sizeof(threadcache::ThreadBins));
        }
        LowLevelFree(m_ThreadBins, sizeof(std::atomic<threadcache::ThreadBins*>) * threadcache::kMaxThreads);
    }
    m_Owned.Clear();
}

template <typename LLAllocator>
void KestuDefaultAllocator<LLAllocator>::EnableThreadCaches()
{
    if (m_ThreadBins != nullptr)
        return;
    m_ThreadBins = static_cast<std::atomic<threadcache::ThreadBins*>*>(LowLevelCAllocate(threadcache::kMaxThreads, sizeof(std::atomic<threadcache::ThreadBins*>)));
    if (m_ThreadBins != nullptr)
        m_Owned.SetKeepsNodes();
}

template <typename LLAllocator>
threadcache::ThreadBins* KestuDefaultAllocator<LLAllocator>::BinsOfThisThread()
{
    const int index = threadcache::CurrentThreadIndex();
    if (index < 0)
        return nullptr;
    threadcache::ThreadBins* bins = m_ThreadBins[index].load(std::memory_order_relaxed);
    if (__builtin_expect(bins == nullptr, 0))
    {
        // Zero-filled: empty bins, no deltas. Readers of the deltas take it with acquire.
        bins = static_cast<threadcache::ThreadBins*>(LowLevelCAllocate(1, sizeof(threadcache::ThreadBins)));
        if (bins != nullptr)
            m_ThreadBins[index].store(bins, std::memory_order_release);
    }
    return bins;
}

template <typename LLAllocator>
bool KestuDefaultAllocator<LLAllocator>::OwnsLive(const void* ptr, uint64_t& header) const
{
    // A block in the bitmap stays a valid system block at least until this
    // thread could race with its release, which only a second release does.
    if (!m_Owned.Contains(ptr))
        return false;
    header = LoadHeader(ptr);
    return (header & kCachedMark) == 0;
}

template <typename LLAllocator>
void* KestuDefaultAllocator<LLAllocator>::AllocateCached(size_t size)
{
    threadcache::ThreadBins* bins = BinsOfThisThread();
    if (bins == nullptr)
        return nullptr;
    const int sizeClass = threadcache::SizeClass(size);
    threadcache::Bin& bin = bins->bins[sizeClass];
    void* block = bin.head;
    if (block == nullptr)
    {
        // A new system block of the class's full size, so any request of the class may reuse it.
        const size_t classSize = threadcache::ClassSize(sizeClass);
        void* raw = LLAllocator::Malloc(SystemBlockSize(classSize, kMinimumAllocationAlignment));
        if (raw == nullptr)
            return nullptr;
        void* user = RegisterOrRelease(raw, size, kMinimumAllocationAlignment);
        if (user != nullptr)
            __atomic_fetch_or(HeaderWord(user), kClassSizedMark, __ATOMIC_RELAXED);
        return user;
    }
    void* next = NextOf(block);
    bin.head = next;
    bin.count--;
    // The next request of the class reads the new head's link and header:
    // start fetching them now, while the caller works.
    if (next != nullptr)
    {
        __builtin_prefetch(next, 1);
        __builtin_prefetch(HeaderWord(next), 1);
    }
    const uint64_t old = LoadHeader(block);
    __atomic_store_n(HeaderWord(block), (static_cast<uint64_t>(size) << 1) | (old & 1) | kClassSizedMark, __ATOMIC_RELEASE);
    StatisticDeltas& deltas = bins->deltas;
    StatisticDeltas::Add(deltas.count, 1);
    StatisticDeltas::Add(deltas.used, static_cast<int64_t>(size));
    StatisticDeltas::Add(deltas.reserved, static_cast<int64_t>(size + kBookkeepingPerBlock));
    StatisticDeltas::Add(deltas.overhead, static_cast<int64_t>(kBookkeepingPerBlock));
    return block;
}

template <typename LLAllocator>
bool KestuDefaultAllocator<LLAllocator>::ReleaseCached(void* ptr, uint64_t header)
{
    threadcache::ThreadBins* bins = BinsOfThisThread();
    if (bins == nullptr)
        return false;
    // A plain store: a block released twice in a row is refused by the mark;
    // two threads releasing one block at once are a race of the callers.
    __atomic_store_n(HeaderWord(ptr), header | kCachedMark, __ATOMIC_RELAXED);
    const size_t size = SizeOfHeader(header);
    threadcache::Bin& bin = bins->bins[threadcache::SizeClass(size)];
    if (bin.count >= threadcache::BinLimit(threadcache::SizeClass(size)))
        DrainBin(bin);
    NextOf(ptr) = bin.head;
    bin.head = ptr;
    bin.count++;
    StatisticDeltas& deltas = bins->deltas;
    StatisticDeltas::Add(deltas.count, -1);
    StatisticDeltas::Add(deltas.used, -static_cast<int64_t>(size));
    StatisticDeltas::Add(deltas.reserved, -static_cast<int64_t>(size + kBookkeepingPerBlock));
    StatisticDeltas::Add(deltas.overhead, -static_cast<int64_t>(kBookkeepingPerBlock));
    return true;
}

template <typename LLAllocator>
void KestuDefaultAllocator<LLAllocator>::DrainBin(threadcache::Bin& bin)
{
    // Cached blocks count in no statistic: they only leave the bitmap.
    void* drained = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        for (uint32_t n = bin.count / 2; n > 0 && bin.head != nullptr; --n)
        {
            void* block = bin.head;
            bin.head = NextOf(block);
            bin.count--;
            int64_t nodeBytes = 0;
            m_Owned.Remove(block, nodeBytes);
            NextOf(block) = drained;
            drained = block;
        }
    }
    while (drained != nullptr)
    {
        void* block = drained;
        drained = NextOf(block);
        LLAllocator::Free(paddedblock::RawOf(block));
    }
}

template <typename LLAllocator>
int64_t KestuDefaultAllocator<LLAllocator>::SumDeltas(std::atomic<int64_t> StatisticDeltas::*field) const
{
    if (m_ThreadBins == nullptr)
        return 0;
    int64_t sum = 0;
    for (int index = 0; index < threadcache::kMaxThreads; ++index)
    {
        if (const threadcache::ThreadBins* bins = m_ThreadBins[index].load(std::memory_order_acquire))
            sum += (bins->deltas.*field).load(std::memory_order_relaxed);
    }
    return sum;
}

template <typename LLAllocator>
uint64_t KestuDefaultAllocator<LLAllocator>::GetUsedBytes() const
{
    return m_UsedBytes.Get() + static_cast<uint64_t>(SumDeltas(&StatisticDeltas::used));
}

template <typename LLAllocator>
uint64_t KestuDefaultAllocator<LLAllocator>::GetReservedBytes() const
{
    return m_ReservedBytes.Get() + static_cast<uint64_t>(SumDeltas(&StatisticDeltas::reserved));
}

template <typename LLAllocator>
uint64_t KestuDefaultAllocator<LLAllocator>::GetOverheadBytes() const
{
    return m_OverheadBytes.Get() + static_cast<uint64_t>(SumDeltas(&StatisticDeltas::overhead));
}

template <typename LLAllocator>
int32_t KestuDefaultAllocator<LLAllocator>::GetAllocationCount() const
{
    return static_cast<int32_t>(m_AllocationCount.Get() + static_cast<uint64_t>(SumDeltas(&StatisticDeltas::count)));
}

template <typename LLAllocator>
uint64_t KestuDefaultAllocator<LLAllocator>::GetPeakUsedBytes() const
{
    const uint64_t used = GetUsedBytes();
    const uint64_t peak = m_PeakUsedBytes.Get();
    return used > peak ? used : peak;
}

template <typename LLAllocator>
bool KestuDefaultAllocator<LLAllocator>::Register(void* ptr, size_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    int64_t nodeBytes = 0;
    if (!m_Owned.Insert(ptr, nodeBytes))
    {
        m_OverheadBytes.Add(nodeBytes);
        return false;
    }
    m_ReservedBytes.Add(static_cast<int64_t>(size + kBookkeepingPerBlock));
    RegisterAllocationStatistics(size, kBookkeepingPerBlock + static_cast<uint64_t>(nodeBytes));
    // With thread caches the shared count misses what the bins handed out
    // since; the calling thread's own share is added, the others' at queries.
    if (m_ThreadBins != nullptr)
    {
        const int index = threadcache::CurrentThreadIndex();
        const threadcache::ThreadBins* bins = index >= 0 ? m_ThreadBins[index].load(std::memory_order_relaxed) : nullptr;
        const uint64_t used = m_UsedBytes.Get() + static_cast<uint64_t>(bins != nullptr ? bins->deltas.used.load(std::memory_order_relaxed) : 0);
        if (used > m_PeakUsedBytes.Get())
            m_PeakUsedBytes.Set(used);
    }
    return true;
}

template <typename LLAllocator>
bool KestuDefaultAllocator<LLAllocator>::Unregister(void* ptr, size_t& size)
{
    Mutex::AutoLock lock(m_Mutex);
    // The header is read only once the block is known to be ours.
    uint64_t header = 0;
    if (!OwnsLive(ptr, header))
        return false;
    size = SizeOfHeader(header);
    int64_t nodeBytes = 0;
    m_Owned.Remove(ptr, nodeBytes);
    m_ReservedBytes.Add(-static_cast<int64_t>(size + kBookkeepingPerBlock));
    RegisterDeallocationStatistics(size, kBookkeepingPerBlock);
    m_OverheadBytes.Add(nodeBytes);
    return true;
}

template <typename LLAllocator>
void* KestuDefaultAllocator<LLAllocator>::RegisterOrRelease(void* raw, size_t size, size_t alignment)
{
    void* user = paddedblock::Write(raw, size, alignment);
    // A block that cannot be entered could never be released again: refuse it.
    if (!Register(user, size))
    {
        ErrorString("Could not register a memory block with its allocator; the allocation fails.");
        LLAllocator::Free(raw, SystemBlockSize(size, alignment));
        return nullptr;
    }
    return user;
}

template <typename LLAllocator>
void* KestuDefaultAllocator<LLAllocator>::Allocate(size_t size, int alignment)
{
    const size_t align = static_cast<size_t>(alignment);
    if (m_ThreadBins != nullptr && align == kMinimumAllocationAlignment && size <= threadcache::kMaxCachedSize)
    {
        if (void* block = AllocateCached(size))
            return block;
    }
    if (size > SIZE_MAX - align - 7)
        return nullptr;
    void* raw = LLAllocator::Malloc(SystemBlockSize(size, align));
    if (raw == nullptr)
        return nullptr;
    return RegisterOrRelease(raw, size, align);
}

template <typename LLAllocator>
void KestuDefaultAllocator<LLAllocator>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    // A block it does not own (released twice, or under a wrong label) is
    // never given to the system heap.
    if (!TryDeallocate(ptr))
        ErrorString("Memory was released that its allocator does not own; it is left alone.");
}

template <typename LLAllocator>
bool KestuDefaultAllocator<LLAllocator>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return false;
    // One look-up under the lock both answers ownership and releases; the
    // block leaves the bitmap before the system heap can hand it out again.
    if (m_ThreadBins != nullptr)
    {
        // The header is read only once the bitmap says the block is ours, but
        // it may be fetched (a prefetch never faults) while the bitmap is walked.
        __builtin_prefetch(HeaderWord(ptr), 1);
        uint64_t header = 0;
        if (!OwnsLive(ptr, header))
            return false;
        if ((header & kClassSizedMark) != 0 && ReleaseCached(ptr, header))
            return true;
    }
    size_t size = 0;
    if (!Unregister(ptr, size))
        return false;
    LLAllocator::Free(paddedblock::RawOf(ptr), size);
    return true;
}

template <typename LLAllocator>
void* KestuDefaultAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    const size_t align = static_cast<size_t>(alignment);
    if (size > SIZE_MAX - align - 7)
        return nullptr;
    // The old address leaves the bitmap first: the system may free it while
    // resizing, and another thread may then be handed the same address.
    size_t oldSize = 0;
    if (!Unregister(ptr, oldSize))
        return nullptr;
    const size_t oldPadding = paddedblock::PaddingOf(ptr);
    uint8_t* oldRaw = static_cast<uint8_t*>(ptr) - oldPadding - kHeaderSize;
    uint8_t* raw = static_cast<uint8_t*>(LLAllocator::Realloc(oldRaw, SystemBlockSize(size, align)));
    if (raw == nullptr)
    {
        Register(ptr, oldSize);
        return nullptr;
    }
    const size_t padding = paddedblock::PaddingFor(reinterpret_cast<uintptr_t>(raw), align);
    if (padding != oldPadding)
        std::memmove(raw + padding + kHeaderSize, raw + oldPadding + kHeaderSize, size < oldSize ? size : oldSize);
    return RegisterOrRelease(raw, size, align);
}

template <typename LLAllocator>
bool KestuDefaultAllocator<LLAllocator>::Contains(const void* ptr) const
{
    uint64_t header = 0;
    if (m_ThreadBins != nullptr)
        return OwnsLive(ptr, header);
    Mutex::AutoLock lock(m_Mutex);
    return m_Owned.Contains(ptr);
}

template <typename LLAllocator>
size_t KestuDefaultAllocator<LLAllocator>::GetAllocationSize(const void* ptr) const
{
    return SizeOfHeader(LoadHeader(ptr));
}

template class KestuDefaultAllocator<LowLevelAllocator>;
