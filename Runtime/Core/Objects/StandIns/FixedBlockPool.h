#pragma once
// Stand-in: a pool of fixed-size blocks carved from bubbles, for the event
// listener records, until the engine's MemoryPool (Runtime/Core/Memory/) lands.
// Not thread-safe.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class FixedBlockPool
{
public:
    // bubbleSize is rounded up to a multiple of 4096.
    FixedBlockPool(MemoryLabel label, const char* name, size_t blockSize, size_t bubbleSize, size_t alignment);
    ~FixedBlockPool();
    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    void* Allocate();
    void Deallocate(void* block);

    size_t GetLiveBlockCount() const { return m_LiveBlocks; }
    size_t GetBubbleCount() const { return m_BubbleCount; }
    const char* GetName() const { return m_Name; }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    struct Bubble
    {
        Bubble* next;
    };

    void AddBubble();

    MemoryLabel m_Label;
    const char* m_Name;
    size_t m_BlockSize;
    size_t m_BubbleSize;
    size_t m_Alignment;
    size_t m_HeaderSize;
    FreeBlock* m_FreeList = nullptr;
    Bubble* m_Bubbles = nullptr;
    size_t m_LiveBlocks = 0;
    size_t m_BubbleCount = 0;
};
