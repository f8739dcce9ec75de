/*
 * Hands out equal-sized blocks from larger bubbles, keeping free blocks on a list threaded through
 * their own memory. Allocation pops the list and adds a bubble when it is empty; freeing pushes
 * the block back, and bubbles are returned only when the pool is destroyed.
 */
#include "Runtime/Core/Objects/StandIns/FixedBlockPool.h"

#include "Runtime/Core/Memory/Allocation.h"

namespace
{
// For example, 20 rounded to a multiple of 16 is 35 / 16 * 16 = 32.
size_t RoundUp(size_t value, size_t multiple) { return (value + multiple - 1) / multiple * multiple; }
}

FixedBlockPool::FixedBlockPool(MemoryLabel label, const char* name, size_t blockSize, size_t bubbleSize, size_t alignment)
    : m_Label(label), m_Name(name), m_Alignment(alignment < alignof(FreeBlock) ? alignof(FreeBlock) : alignment)
{
    // A free block must have room for its link, and a size that is a multiple of the alignment
    // keeps each following block aligned.
    m_BlockSize = RoundUp(blockSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : blockSize, m_Alignment);
    m_BubbleSize = RoundUp(bubbleSize == 0 ? 4096 : bubbleSize, 4096);
    m_HeaderSize = RoundUp(sizeof(Bubble), m_Alignment);
}

FixedBlockPool::~FixedBlockPool()
{
    while (m_Bubbles != nullptr)
    {
        Bubble* next = m_Bubbles->next;
        FreeWithLabel(m_Bubbles, m_Label);
        m_Bubbles = next;
    }
}

void FixedBlockPool::AddBubble()
{
    char* memory = static_cast<char*>(KESTU_MALLOC_ALIGNED(m_Label, m_BubbleSize, m_Alignment));
    Bubble* bubble = reinterpret_cast<Bubble*>(memory);
    bubble->next = m_Bubbles;
    m_Bubbles = bubble;
    ++m_BubbleCount;
    // With a 16-byte header and 48-byte blocks, a 4096-byte bubble yields 4080 / 48 = 85 blocks.
    for (size_t offset = m_HeaderSize; offset + m_BlockSize <= m_BubbleSize; offset += m_BlockSize)
    {
        FreeBlock* block = reinterpret_cast<FreeBlock*>(memory + offset);
        block->next = m_FreeList;
        m_FreeList = block;
    }
}

void* FixedBlockPool::Allocate()
{
    if (m_FreeList == nullptr)
        AddBubble();
    FreeBlock* block = m_FreeList;
    m_FreeList = block->next;
    ++m_LiveBlocks;
    return block;
}

void FixedBlockPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // The link overwrites the start of the block, so its contents must be finished with by now.
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = m_FreeList;
    m_FreeList = freed;
    --m_LiveBlocks;
}
