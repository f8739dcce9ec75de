/*
 * Cuts large bubbles into equal blocks and hands them out from a linked list threaded through the
 * free blocks themselves. Allocate pops the head and adds a bubble when the list is empty,
 * Deallocate pushes, and DeallocateAll drops bubbles and list together. A registry deletes the
 * long-lived pools at runtime clean-up, and one global pool can be set and emptied on its own.
 */
#include "Runtime/Core/Memory/MemoryPool.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
constexpr uint32_t kBubbleGranularity = 4096;
// A free block must have room for the link to the next one.
constexpr uint32_t kMinimumBlockSize = sizeof(void*);

constinit dynamic_array<MemoryPool*>* s_RegisteredPools = nullptr;
constinit MemoryPool* s_GlobalBlockPool = nullptr;

void CreatePoolRegistry(void*)
{
    if (s_RegisteredPools == nullptr)
        s_RegisteredPools = KESTU_NEW(dynamic_array<MemoryPool*>, kMemPoolAlloc)(kMemPoolAlloc);
}

void DestroyPoolRegistry(void*)
{
    if (s_RegisteredPools == nullptr)
        return;
    // The pools go before the list that names them, and each destructor returns its bubbles.
    for (MemoryPool* pool : *s_RegisteredPools)
        KESTU_DELETE(pool, kMemPoolAlloc);
    KESTU_DELETE(s_RegisteredPools, kMemPoolAlloc);
    s_RegisteredPools = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_PoolRegistry(&CreatePoolRegistry, &DestroyPoolRegistry);
}

// Bubbles are rounded up to whole 4096-byte units: blocks of 48 with a bubble size of 5000 give
// 8192 bytes and 170 blocks, with 32 bytes left over.
MemoryPool::MemoryPool(MemoryLabel label, bool, const char*, uint32_t blockSize, uint32_t bubbleSize, uint32_t alignment)
    : m_BlockSize(blockSize < kMinimumBlockSize ? kMinimumBlockSize : blockSize & 0x7FFFFFFF),
      m_BubbleSize((bubbleSize + kBubbleGranularity - 1) / kBubbleGranularity * kBubbleGranularity),
      m_BlocksPerBubble(m_BlockSize != 0 ? m_BubbleSize / m_BlockSize : 0), m_Bubbles(label), m_BubbleAlignment(alignment), m_Label(label)
{
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

void MemoryPool::AddBubble()
{
    // A block larger than the bubble gives 0 blocks per bubble; the list then stays empty and
    // Allocate answers null.
    if (!m_AllocateAutomatically || m_BlocksPerBubble == 0)
        return;
    uint8_t* bubble = static_cast<uint8_t*>(AllocateWithLabel(m_BubbleSize, m_BubbleAlignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (bubble == nullptr)
    {
        LogMessageWithLocation("out of memory!", 0, "", __LINE__, kLogModeError);
        return;
    }
    m_Bubbles.push_back(bubble);
    // Linked in address order; the last one continues with the old list.
    FreeBlock* previousHead = m_FreeList;
    for (uint32_t i = 0; i < m_BlocksPerBubble; ++i)
    {
        FreeBlock* block = reinterpret_cast<FreeBlock*>(bubble + static_cast<size_t>(i) * m_BlockSize);
        block->next = i + 1 < m_BlocksPerBubble ? reinterpret_cast<FreeBlock*>(bubble + static_cast<size_t>(i + 1) * m_BlockSize) : previousHead;
    }
    m_FreeList = reinterpret_cast<FreeBlock*>(bubble);
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        LogMessageWithLocation(Format("requested larger amount than block size! requested: %d, blocksize: %d", static_cast<int>(size), static_cast<int>(m_BlockSize)), 0,
                               "", __LINE__, kLogModeError);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddBubble();
    // Still empty when AddBubble was not allowed to add a bubble or could not get one.
    if (m_FreeList == nullptr)
        return nullptr;
    FreeBlock* block = m_FreeList;
    m_FreeList = block->next;
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    // The link overwrites the block's first bytes, and this block is the next one handed out. It
    // must come from this pool, as nothing here tests that.
    freed->next = m_FreeList;
    m_FreeList = freed;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
    m_Bubbles.clear_dealloc();
    // The old list points into the released bubbles, so it must go with them; blocks still in use
    // become invalid too.
    m_FreeList = nullptr;
}

void MemoryPool::RegisterPool(MemoryPool* pool)
{
    // Makes the list on demand, so a pool may register before the runtime initialisers have run.
    CreatePoolRegistry(nullptr);
    s_RegisteredPools->push_back(pool);
}

void ResetGlobalBlockPool()
{
    if (s_GlobalBlockPool != nullptr)
        s_GlobalBlockPool->DeallocateAll();
}

void SetGlobalBlockPool(MemoryPool* pool)
{
    // Only the pointer is kept: the pool set before is neither emptied nor deleted.
    s_GlobalBlockPool = pool;
}
