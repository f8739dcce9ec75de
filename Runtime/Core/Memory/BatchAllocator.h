#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

// One block for several arrays: entries are added with their sizes and
// alignments, Commit makes one allocation and writes each array's pointer to
// its destination. A destination is an absolute address (parent -1) or an
// offset inside the parent entry's sub-block, so that a header record can
// receive the pointers of the arrays that follow it. Kept on the caller's stack.
class BatchAllocator
{
public:
    static constexpr int kMaxEntries = 32;

    BatchAllocator() = default;

    // Answers the entry's index, or -1 when the batch is full.
    int Add(void** destination, int parentIndex, size_t elementSize, size_t elementCount, size_t alignment);
    // With a parent: destination is the offset of the pointer field inside
    // the parent's sub-block.
    int AddField(size_t fieldOffset, int parentIndex, size_t elementSize, size_t elementCount, size_t alignment);
    // The block (free it under the same label), or null when it cannot be had.
    void* Commit(MemoryLabel label);

    size_t GetTotalSize() const { return m_TotalSize; }
    size_t GetAlignment() const { return m_Alignment; }

private:
    struct Entry
    {
        int32_t parentIndex;
        uint64_t offset;
        uint64_t byteSize;
        uint64_t destination;
    };
    int AddEntry(uint64_t destination, int parentIndex, size_t elementSize, size_t elementCount, size_t alignment);

    uint64_t m_TotalSize = 0;
    uint64_t m_EntryCount = 0;
    uint64_t m_Alignment = 4;
    Entry m_Entries[kMaxEntries] = {};
};
