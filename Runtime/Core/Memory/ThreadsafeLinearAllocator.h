#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/AllocationOwnershipMap.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryLimits.h"
#include "Runtime/Core/Threads/Mutex.h"

class MemoryManager;

// Job-temporary memory: lock-free pointer bumps in blocks that are reused
// once every allocation in them is released; a full block set overflows to
// label TempOverflow. Allocations are counted per frame slot, and one still
// alive when its slot comes round again (four frame updates) is reported.
// Any thread; the mutex only serialises block changes.
class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    ThreadsafeLinearAllocator(MemoryManager& manager, int blockSize, int maximumBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;
    uint64_t GetUsedBytes() const override;
    uint64_t GetReservedBytes() const override;
    void FrameUpdate(bool shuttingDown) override;

    int GetBlockCount() const { return m_BlockCount.load(std::memory_order_acquire); }
    int GetCurrentBlockIndex() const { return m_CurrentBlock.load(std::memory_order_acquire); }

private:
    // The bump offset and the live count share one word, so that a block is
    // reset only while nobody is allocating in it.
    struct Block
    {
        uint8_t* memory;
        std::atomic<uint64_t> state; // low 32 bits: used offset, high 32: live allocations
    };
    static uint32_t UsedOf(uint64_t state) { return static_cast<uint32_t>(state); }
    static uint32_t ActiveOf(uint64_t state) { return static_cast<uint32_t>(state >> 32); }
    static constexpr uint64_t kOneActive = uint64_t(1) << 32;

    // Mutex held: makes an idle or a new block current; false when none.
    bool ChooseBlock();
    bool ResetIfIdle(int index);
    void* AllocateOverflow(size_t need, size_t size, int alignment);
    void* FinishAllocation(uint8_t* raw, size_t size, int alignment, int blockIndex, bool overflow);

    MemoryManager& m_Manager;
    Block* m_Blocks;
    std::atomic<int> m_CurrentBlock{-1};
    std::atomic<int> m_BlockCount{0};
    std::atomic<int> m_LiveOverflowAllocations{0};
    int m_BlockSize;
    int m_MaximumBlocks;
    mutable Mutex m_Mutex;
    // The overflow blocks handed out, for ownership: their user pointers lie
    // inside TempOverflow blocks, so that allocator cannot answer for them.
    AllocationOwnershipMap m_OverflowBlocks;
    std::atomic<int> m_FrameSlot{0};
    std::atomic<int> m_FrameAllocations[kTempJobFrameSlots] = {};
    bool m_ReportedLeakAtShutdown = false;
};
