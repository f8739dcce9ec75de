#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

// Blocks of one fixed size cut from bubbles (multiples of 4096 bytes) taken
// from the memory manager; free blocks form an intrusive list, so allocation
// and release are a pointer swap. Bubbles go back only all at once. No lock:
// one thread at a time, or the owner serialises.
class MemoryPool
{
public:
    // The thread-check flag and the name are the callers' bookkeeping.
    MemoryPool(MemoryLabel label, bool threadCheck, const char* name, uint32_t blockSize, uint32_t bubbleSize, uint32_t alignment = 16);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void* Allocate() { return Allocate(m_BlockSize); }
    // Null (with an error) when size exceeds the block size or no bubble can be had.
    void* Allocate(size_t size);
    void Deallocate(void* block);
    // Every bubble back to the manager; the pool can be used again.
    void DeallocateAll();

    uint32_t GetBlockSize() const { return m_BlockSize; }
    uint32_t GetBubbleSize() const { return m_BubbleSize; }
    uint32_t GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }
    void SetAllocateAutomatically(bool automatic) { m_AllocateAutomatically = automatic; }

    // Pools that live for the whole run; the registry destroys them (and
    // frees them under PoolAlloc) at runtime clean-up.
    static void RegisterPool(MemoryPool* pool);

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    void AddBubble();

    uint32_t m_BlockSize;
    uint32_t m_BubbleSize;
    uint32_t m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    FreeBlock* m_FreeList = nullptr;
    bool m_AllocateAutomatically = true;
    uint32_t m_BubbleAlignment;
    MemoryLabel m_Label;
};

// Frees the blocks of the global fixed-size block pool, when one is set.
// Called after every scene load.
void ResetGlobalBlockPool();
void SetGlobalBlockPool(MemoryPool* pool);
