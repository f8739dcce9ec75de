#include "Runtime/Animation/ChainedAllocator.h"

#include <algorithm>

#include "Runtime/Core/Memory/Allocation.h"

namespace gaitrix
{
namespace memory
{
namespace
{
// Blocks come 16-byte aligned from the engine allocator.
constexpr size_t kBlockAlignment = 16;

uint8_t* AlignUp(uint8_t* address, size_t align)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(address);
    return reinterpret_cast<uint8_t*>((value + (align - 1)) & ~static_cast<uintptr_t>(align - 1));
}
} // namespace

bool ChainedAllocator::AppendBlock(size_t capacity, size_t align)
{
    // The header, the largest gap the data alignment can leave after it, and
    // the data itself.
    const size_t gap = std::max(align, kBlockAlignment);
    if (capacity > SIZE_MAX - sizeof(Block) - gap)
        return false;
    void* memory = AllocateWithLabel(sizeof(Block) + gap + capacity, kBlockAlignment, m_Label, kAllocateOptionReturnNullIfOutOfMemory,
                                     __FILE__, __LINE__);
    if (memory == nullptr)
        return false;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->dataStart = AlignUp(reinterpret_cast<uint8_t*>(block + 1), align);
    block->capacity = capacity;
    if (m_Tail != nullptr)
        m_Tail->next = block;
    else
        m_Head = block;
    m_Tail = block;
    m_Current = block->dataStart;
    m_End = block->dataStart + capacity;
    return true;
}

void* ChainedAllocator::AllocateInNewBlock(size_t size, size_t align)
{
    // The rest of the tail block stays unused for good.
    if (!AppendBlock(std::max(m_BlockSize, size), align))
        return nullptr;
    uint8_t* position = AlignUp(m_Current, align);
    m_Current = position + size;
    return position;
}

void ChainedAllocator::Reserve(size_t size)
{
    if (size != 0)
        AppendBlock(size, kBlockAlignment);
}

void ChainedAllocator::Reset()
{
    for (Block* block = m_Head; block != nullptr;)
    {
        Block* next = block->next;
        FreeWithLabel(block, m_Label);
        block = next;
    }
    m_Head = m_Tail = nullptr;
    m_Current = m_End = nullptr;
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_Head; block != nullptr; block = block->next)
        ++count;
    return count;
}

BlobExtent BlobExtentOf(const ChainedAllocator& allocator)
{
    BlobExtent extent;
    for (const ChainedAllocator::Block* block = allocator.GetFirstBlock(); block != nullptr; block = block->next)
        extent.AddRange(block->dataStart, block->capacity);
    return extent;
}
} // namespace memory
} // namespace gaitrix
