#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/TempStackState.h"

class MemoryManager;

// Short-lived memory of one thread: a pointer bump inside one block, each
// allocation behind a 16-byte header (TempStackState.h). The
// top releases at once (with freed blocks below it); an inner block is only
// marked and returns when everything above it is gone. What does not fit goes
// to the allocator of the overflow label. One thread only; no lock.
//
// The state that the inline bump reads and writes sits in the cache line
// just before the block, in the same system allocation. Anywhere else its
// address could share its low 12 bits with the first headers of the block,
// and the processor then holds every load of the state back behind the
// stores to those headers (a stack bound that way ran a third slower).
class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(MemoryManager& manager, size_t blockSize, MemoryLabel overflowLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;
    void FrameUpdate(bool shuttingDown) override;

    // The pointer bump alone: a block inside this stack, or null when it
    // does not fit (the caller then takes the full path, which overflows).
    // alignment is a power of two of at least 16.
    void* AllocateInBlock(size_t size, size_t alignment) { return tempstack::AllocateInBlock(*m_State, size, alignment); }
    // Releases a block of this stack's own block; false (nothing done) for
    // any other pointer.
    bool DeallocateInBlock(void* ptr) { return tempstack::DeallocateInBlock(*m_State, ptr); }

    // Inside this stack's own block (not its overflow).
    bool InBlock(const void* ptr) const { return tempstack::InBlock(*m_State, ptr); }
    // What the labelled entry points bump inline. FrameUpdate may move it
    // (the owning thread's own pointer follows).
    TempStackState& GetState() { return *m_State; }
    uint64_t GetUsedBytes() const override { return tempstack::UsedBytes(*m_State); }
    uint64_t GetPeakUsedBytes() const override { return tempstack::PeakUsedBytes(*m_State); }
    uint64_t GetOverheadBytes() const override { return tempstack::AllocationCount(*m_State) * tempstack::kHeaderSize; }
    int32_t GetAllocationCount() const override { return static_cast<int32_t>(tempstack::AllocationCount(*m_State)); }
    MemoryLabel GetOverflowLabel() const { return m_OverflowLabel; }
    // The last block handed out, null when the stack is empty.
    const void* GetTop() const { return tempstack::IsEmpty(*m_State) ? nullptr : m_State->top; }
    size_t GetBlockSize() const { return m_BlockSize; }

private:
    BaseAllocator* OverflowAllocator() const;
    // The state and a block of blockSize bytes in one system allocation;
    // false (nothing changed) when the system has no memory for it.
    bool TakeBlock(size_t blockSize);
    void ResizeInPlace(uint8_t* block, uint32_t size);

    MemoryManager& m_Manager;
    TempStackState* m_State;         // in m_Allocation, or m_NoBlockState
    void* m_Allocation = nullptr;    // from the low-level allocator
    TempStackState m_NoBlockState;   // the state of a stack without a block
    size_t m_BlockSize = 0;
    size_t m_InitialBlockSize;
    MemoryLabel m_OverflowLabel;
};
