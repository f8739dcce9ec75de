#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Memory/Allocation.h"

// A queue of fixed-size entries from exactly one producer thread to exactly
// one consumer thread, without locks: a chain of blocks whose capacities
// double. The producer writes an entry only where it fits before the end of
// its block (a smaller remainder is counted as written and skipped); the
// consumer frees a block it has drained once a newer block follows. The two
// sides share only the counters, updated with atomics.
template <class Entry>
class IntegrationQueue
{
    static_assert(std::is_trivially_copyable_v<Entry>, "entries are copied as bytes");

public:
    IntegrationQueue(size_t firstBlockSize, MemoryLabel label) : m_FirstBlockSize(RoundUpToPowerOfTwo(firstBlockSize)), m_Label(label) {}
    ~IntegrationQueue() { FreeAll(); }
    IntegrationQueue(const IntegrationQueue&) = delete;
    IntegrationQueue& operator=(const IntegrationQueue&) = delete;

    // Producer.
    void Push(const Entry& entry)
    {
        Block* block = m_Last.load(std::memory_order_acquire);
        if (block == nullptr)
        {
            block = NewBlock(m_FirstBlockSize);
            m_Last.store(block, std::memory_order_release);
            m_First.store(block, std::memory_order_release);
        }
        size_t written = block->written.load(std::memory_order_relaxed);
        if (written + sizeof(Entry) > block->capacity)
        {
            Block* next = NewBlock(RoundUpToPowerOfTwo(m_TotalCapacity.load(std::memory_order_relaxed)));
            // The skipped remainder is final before the consumer can see the next block.
            block->written.store(block->capacity, std::memory_order_release);
            block->next.store(next, std::memory_order_release);
            m_Last.store(next, std::memory_order_release);
            block = next;
            written = 0;
        }
        std::memcpy(block->storage + written, &entry, sizeof(Entry));
        m_QueuedBytes.fetch_add(sizeof(Entry), std::memory_order_seq_cst);
        block->written.fetch_add(sizeof(Entry), std::memory_order_seq_cst);
    }

    // Consumer: the oldest entry, false when none is queued.
    bool Front(Entry& entry)
    {
        Block* block = DrainedBlocksSkipped();
        if (block == nullptr)
            return false;
        const size_t read = block->read.load(std::memory_order_relaxed);
        if (read + sizeof(Entry) > block->written.load(std::memory_order_acquire))
            return false;
        std::memcpy(&entry, block->storage + read, sizeof(Entry));
        return true;
    }
    // Consumer: drops the entry Front answered.
    void Pop()
    {
        Block* block = m_First.load(std::memory_order_acquire);
        block->read.fetch_add(sizeof(Entry), std::memory_order_seq_cst);
        m_QueuedBytes.fetch_sub(sizeof(Entry), std::memory_order_seq_cst);
    }

    bool IsEmpty() const { return m_QueuedBytes.load(std::memory_order_acquire) == 0; }
    size_t GetQueuedBytes() const { return m_QueuedBytes.load(std::memory_order_acquire); }
    size_t GetTotalCapacity() const { return m_TotalCapacity.load(std::memory_order_acquire); }

    // Frees every block; neither side may run meanwhile.
    void FreeAll()
    {
        Block* block = m_First.load(std::memory_order_acquire);
        while (block != nullptr)
        {
            Block* next = block->next.load(std::memory_order_acquire);
            FreeBlock(block);
            block = next;
        }
        m_First.store(nullptr, std::memory_order_release);
        m_Last.store(nullptr, std::memory_order_release);
        m_QueuedBytes.store(0, std::memory_order_release);
        m_TotalCapacity.store(0, std::memory_order_release);
    }

private:
    struct Block
    {
        uint8_t* storage;
        size_t capacity; // a power of two
        std::atomic<size_t> written{0};
        std::atomic<size_t> read{0};
        std::atomic<Block*> next{nullptr};
    };

    static size_t RoundUpToPowerOfTwo(size_t value)
    {
        size_t result = 1;
        while (result < value || result < sizeof(Entry))
            result <<= 1;
        return result;
    }

    Block* NewBlock(size_t capacity)
    {
        Block* block = KESTU_NEW(Block, m_Label)();
        block->storage = static_cast<uint8_t*>(KESTU_MALLOC(m_Label, capacity));
        block->capacity = capacity;
        m_TotalCapacity.fetch_add(capacity, std::memory_order_seq_cst);
        return block;
    }

    void FreeBlock(Block* block)
    {
        m_TotalCapacity.fetch_sub(block->capacity, std::memory_order_seq_cst);
        FreeWithLabel(block->storage, m_Label);
        KESTU_DELETE(block, m_Label);
    }

    // The first block that may still hold an entry; frees drained ones that
    // have a successor, skipping their remainders.
    Block* DrainedBlocksSkipped()
    {
        Block* block = m_First.load(std::memory_order_acquire);
        while (block != nullptr)
        {
            Block* next = block->next.load(std::memory_order_acquire);
            if (next == nullptr)
                return block;
            // With a successor the block's written count is final: what is
            // left below it is a skipped remainder.
            const size_t written = block->written.load(std::memory_order_acquire);
            const size_t read = block->read.load(std::memory_order_relaxed);
            if (read + sizeof(Entry) <= written)
                return block;
            m_First.store(next, std::memory_order_release);
            FreeBlock(block);
            block = next;
        }
        return nullptr;
    }

    std::atomic<Block*> m_First{nullptr};
    std::atomic<Block*> m_Last{nullptr};
    std::atomic<size_t> m_QueuedBytes{0};
    std::atomic<size_t> m_TotalCapacity{0};
    size_t m_FirstBlockSize;
    MemoryLabel m_Label;
};
