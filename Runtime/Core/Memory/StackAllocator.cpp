#include "Runtime/Core/Memory/StackAllocator.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
size_t RoundUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
uint8_t* RoundUp(uint8_t* ptr, size_t alignment) { return reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(ptr), alignment)); }
int OverflowAlignment(int alignment) { return static_cast<int>(RoundUp(static_cast<size_t>(alignment), 16)); }

// The state takes one cache line; the system's alignment may put it up to a
// line further in.
constexpr size_t kStateLine = 64;
static_assert(sizeof(TempStackState) <= kStateLine);
constexpr size_t kStateBytes = 2 * kStateLine;
}

StackAllocator::StackAllocator(MemoryManager& manager, size_t blockSize, MemoryLabel overflowLabel, const char* name)
    : BaseAllocator(name), m_Manager(manager), m_State(&m_NoBlockState), m_InitialBlockSize(blockSize), m_OverflowLabel(overflowLabel)
{
    TakeBlock(blockSize);
}

StackAllocator::~StackAllocator()
{
    LowLevelFree(m_Allocation, m_State->blockSize);
}

bool StackAllocator::TakeBlock(size_t blockSize)
{
    void* allocation = blockSize <= SIZE_MAX - kStateBytes ? LowLevelAllocate(blockSize + kStateBytes) : nullptr;
    if (allocation == nullptr)
        return false;
    uint8_t* line = RoundUp(static_cast<uint8_t*>(allocation), kStateLine);
    TempStackState* state = new (line) TempStackState(*m_State);
    tempstack::Bind(*state, line + kStateLine, blockSize);
    state->top = nullptr;
    m_State = state;
    LowLevelFree(m_Allocation, 0);
    m_Allocation = allocation;
    m_ReservedBytes.Set(blockSize);
    return true;
}

BaseAllocator* StackAllocator::OverflowAllocator() const
{
    return m_Manager.GetAllocator(m_OverflowLabel);
}

void* StackAllocator::Allocate(size_t size, int alignment)
{
    if (void* user = AllocateInBlock(size, static_cast<size_t>(alignment)))
        return user;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr ? overflow->Allocate(size, OverflowAlignment(alignment)) : nullptr;
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (DeallocateInBlock(ptr))
        return true;
    if (BaseAllocator* overflow = OverflowAllocator())
        overflow->Deallocate(ptr);
    return true;
}

void StackAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (!InBlock(ptr))
    {
        BaseAllocator* overflow = OverflowAllocator();
        return overflow != nullptr ? overflow->Reallocate(ptr, size, OverflowAlignment(alignment)) : nullptr;
    }
    uint8_t* block = static_cast<uint8_t*>(ptr);
    const size_t align = static_cast<size_t>(alignment);
    const size_t oldSize = tempstack::SizeOf(block);
    TempStackState& state = *m_State;
    const ptrdiff_t used = RoundUp(tempstack::EndOfTop(state), align) - state.block;
    const size_t freeBytes = used < static_cast<ptrdiff_t>(state.blockSize) ? state.blockSize - static_cast<size_t>(used) : 0;
    const bool aligned = (reinterpret_cast<uintptr_t>(block) & (align - 1)) == 0;
    if ((size <= oldSize || block == state.top) && aligned && oldSize + freeBytes > size && size <= tempstack::kMaxAllocationSize)
    {
        // The top's end follows its header's size.
        uint32_t& sizeAndFreed = tempstack::SizeAndFreedOf(block);
        sizeAndFreed = static_cast<uint32_t>(size << 1) | (sizeAndFreed & 1);
        tempstack::AddUsed(state, static_cast<int64_t>(size) - static_cast<int64_t>(oldSize));
        return block;
    }
    return MoveToNewBlock(block, oldSize, size, alignment);
}

bool StackAllocator::Contains(const void* ptr) const
{
    if (ptr == m_State->top && ptr != nullptr)
        return true;
    if (m_State->top != nullptr && InBlock(ptr))
        return true;
    const BaseAllocator* overflow = m_Manager.GetAllocator(m_OverflowLabel);
    return overflow != nullptr && overflow->Contains(ptr);
}

size_t StackAllocator::GetAllocationSize(const void* ptr) const
{
    if (!InBlock(ptr))
    {
        const BaseAllocator* overflow = m_Manager.GetAllocator(m_OverflowLabel);
        return overflow != nullptr ? overflow->GetAllocationSize(ptr) : 0;
    }
    return tempstack::SizeOf(static_cast<const uint8_t*>(ptr));
}

void StackAllocator::FrameUpdate(bool)
{
    if (m_State->blockSize == m_InitialBlockSize || m_State->top != nullptr)
        return;
    // A new allocation rather than a reallocation: the state's line may sit
    // at another offset in it. The state moves with its statistics, and the
    // label count and the owning thread's inline bump follow it; the front
    // holds its table lock, so no statistics reader sees the old one go.
    TempStackState* previous = m_State;
    const bool counted = EndCountingTempStack(*previous);
    if (TakeBlock(m_InitialBlockSize) && t_InlineTempStack == previous)
        t_InlineTempStack = m_State;
    if (counted)
        BeginCountingTempStack(*m_State);
}
