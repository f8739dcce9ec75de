#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Checks/ConstantChecker.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

namespace gaitrix
{
namespace memory
{
// The allocator an asset owns its constant blobs with: memory comes from a
// chain of large blocks by bumping a pointer, single allocations are never
// freed, and Reset (or destruction) returns every block at once. One owner
// at a time: the loading thread while the asset is read, the main thread
// afterwards.
class ChainedAllocator final : public Allocator
{
public:
    // The block size every asset uses.
    static constexpr size_t kDefaultBlockSize = 4096;

    ChainedAllocator(size_t blockSize, MemoryLabel label) : m_BlockSize(blockSize), m_Label(label) {}
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;
    ~ChainedAllocator() { Reset(); }

    // size bytes at a multiple of align (a power of two); null, with the
    // chain unchanged, when the engine allocator has no block to give. A
    // pointer bump while the current block has room.
    void* Allocate(size_t size, size_t align) override
    {
        const uintptr_t position = (reinterpret_cast<uintptr_t>(m_Current) + (align - 1)) & ~static_cast<uintptr_t>(align - 1);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_End);
        if (end != 0 && position <= end && size <= end - position)
        {
            m_Current = reinterpret_cast<uint8_t*>(position + size);
            return reinterpret_cast<void*>(position);
        }
        return AllocateInNewBlock(size, align);
    }
    // Nothing: memory returns with Reset.
    void Deallocate(void*) override {}

    // Appends one block of exactly size bytes (data aligned to 16) and
    // allocates from it next, so a blob of known size is laid out in one
    // piece. 0 does nothing; a failed block leaves the chain unchanged.
    void Reserve(size_t size);
    // Frees every block; the chain is empty afterwards.
    void Reset();

    // The chain, for callers that check where memory went.
    struct Block
    {
        Block* next;
        uint8_t* dataStart;
        size_t capacity;
    };
    static_assert(sizeof(Block) == 24, "blocks begin with a 24-byte header");
    const Block* GetFirstBlock() const { return m_Head; }
    size_t GetBlockCount() const;
    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    // A block whose data start is a multiple of align, linked after the tail
    // and made current; false when no memory came.
    bool AppendBlock(size_t capacity, size_t align);
    // The first allocation, or one the current block has no room for.
    void* AllocateInNewBlock(size_t size, size_t align);

    Block* m_Head = nullptr;
    Block* m_Tail = nullptr;
    uint8_t* m_Current = nullptr;
    uint8_t* m_End = nullptr; // of the tail block's data
    size_t m_BlockSize;
    MemoryLabel m_Label;
};

// The data of the allocator's blocks: where a constant it holds may lie.
BlobExtent BlobExtentOf(const ChainedAllocator& allocator);
} // namespace memory
} // namespace gaitrix
