#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

class StackAllocator;

// A statistic of an allocator: changed by its owner under the allocator's own
// lock (or by the one thread that uses it), read by anyone at any time.
class AllocatorStatistic
{
public:
    uint64_t Get() const { return m_Value.load(std::memory_order_relaxed); }
    void Set(uint64_t value) { m_Value.store(value, std::memory_order_relaxed); }
    void Add(int64_t delta) { Set(Get() + static_cast<uint64_t>(delta)); }

private:
    std::atomic<uint64_t> m_Value{0};
};

// Every block of engine memory comes from an allocator derived from this.
// The memory manager owns the instances, maps labels to them and passes
// alignments of at least 16. The virtual operations keep their slot order.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, int alignment) = 0;
    virtual void* Reallocate(void* ptr, size_t size, int alignment) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Releases the block when this allocator owns it.
    virtual bool TryDeallocate(void* ptr);
    virtual bool Contains(const void* ptr) const = 0;
    virtual size_t GetAllocationSize(const void* ptr) const = 0;
    // False when the allocator cannot serve the calling thread.
    virtual bool IsAvailableOnThread() const { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual uint64_t GetUsedBytes() const { return m_UsedBytes.Get(); }
    virtual uint64_t GetReservedBytes() const { return m_ReservedBytes.Get(); }
    virtual uint64_t GetPeakUsedBytes() const { return m_PeakUsedBytes.Get(); }
    virtual uint64_t GetOverheadBytes() const { return m_OverheadBytes.Get(); }
    virtual int32_t GetAllocationCount() const { return static_cast<int32_t>(m_AllocationCount.Get()); }
    virtual void SpareHook1(void*) {}
    virtual void SpareHook2(void*) {}
    virtual void AttachThreadAllocator(StackAllocator*) {}
    virtual void DetachThreadAllocator() {}
    // Once per frame with false; once at shut-down with true.
    virtual void FrameUpdate(bool shuttingDown) {}
    virtual bool SpareQuery1() const { return false; }
    virtual bool SpareQuery2() const { return true; }

    const char* GetName() const { return m_Name; }
    int32_t GetIdentifier() const { return m_Identifier; }

protected:
    // Statistics of one block handed out or taken back. Inline: the stack
    // allocator's fast path counts every block with them.
    void RegisterAllocationStatistics(uint64_t usedBytes, uint64_t overheadBytes)
    {
        m_UsedBytes.Add(static_cast<int64_t>(usedBytes));
        m_OverheadBytes.Add(static_cast<int64_t>(overheadBytes));
        m_AllocationCount.Add(1);
        UpdatePeak();
    }
    void RegisterDeallocationStatistics(uint64_t usedBytes, uint64_t overheadBytes)
    {
        m_UsedBytes.Add(-static_cast<int64_t>(usedBytes));
        m_OverheadBytes.Add(-static_cast<int64_t>(overheadBytes));
        m_AllocationCount.Add(-1);
    }
    void UpdatePeak()
    {
        if (m_UsedBytes.Get() > m_PeakUsedBytes.Get())
            m_PeakUsedBytes.Set(m_UsedBytes.Get());
    }
    // Reallocation that cannot stay in place: a new block of this allocator,
    // the bytes copied, the old block released. Null keeps the old block.
    void* MoveToNewBlock(void* ptr, size_t oldSize, size_t size, int alignment);

    const char* m_Name;
    int32_t m_Identifier;
    AllocatorStatistic m_AllocationCount;
    AllocatorStatistic m_UsedBytes;
    AllocatorStatistic m_ReservedBytes;
    AllocatorStatistic m_PeakUsedBytes;
    AllocatorStatistic m_OverheadBytes;
};
