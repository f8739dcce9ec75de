#include "Runtime/Core/Memory/StackAllocator.h"

#include <cstring>

#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
size_t RoundUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
uint8_t* RoundUp(uint8_t* ptr, size_t alignment) { return reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(ptr), alignment)); }
int OverflowAlignment(int alignment) { return static_cast<int>(RoundUp(static_cast<size_t>(alignment), 16)); }
}

StackAllocator::StackAllocator(MemoryManager& manager, size_t blockSize, MemoryLabel overflowLabel, const char* name)
    : BaseAllocator(name), m_Manager(manager), m_InitialBlockSize(blockSize), m_OverflowLabel(overflowLabel)
{
    tempstack::Bind(m_State, static_cast<uint8_t*>(LowLevelAllocate(blockSize)), blockSize);
    m_ReservedBytes.Set(m_State.blockSize);
}

StackAllocator::~StackAllocator()
{
    LowLevelFree(m_State.block, m_State.blockSize);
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
    const ptrdiff_t used = RoundUp(tempstack::EndOfTop(m_State), align) - m_State.block;
    const size_t freeBytes = used < static_cast<ptrdiff_t>(m_State.blockSize) ? m_State.blockSize - static_cast<size_t>(used) : 0;
    const bool aligned = (reinterpret_cast<uintptr_t>(block) & (align - 1)) == 0;
    if ((size <= oldSize || block == m_State.top) && aligned && oldSize + freeBytes > size && size <= tempstack::kMaxAllocationSize)
    {
        uint32_t& sizeAndFreed = tempstack::SizeAndFreedOf(block);
        sizeAndFreed = static_cast<uint32_t>(size << 1) | (sizeAndFreed & 1);
        if (block == m_State.top)
            m_State.end = block + size;
        tempstack::AddUsed(m_State, static_cast<int64_t>(size) - static_cast<int64_t>(oldSize));
        return block;
    }
    return MoveToNewBlock(block, oldSize, size, alignment);
}

bool StackAllocator::Contains(const void* ptr) const
{
    if (ptr == m_State.top && ptr != nullptr)
        return true;
    if (m_State.top != nullptr && InBlock(ptr))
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
    if (m_State.blockSize == m_InitialBlockSize || m_State.top != nullptr)
        return;
    if (uint8_t* block = static_cast<uint8_t*>(LowLevelReallocate(m_State.block, m_InitialBlockSize)))
    {
        tempstack::Bind(m_State, block, m_InitialBlockSize);
        m_ReservedBytes.Set(m_State.blockSize);
    }
}
