#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"

// Packs items of varying element counts into blocks of at most a fixed
// number of elements, for jobs that each take one block: an item that does
// not fit the current block is split into sub-ranges across blocks. Each
// block's start is its first sub-range, its count the sub-ranges in it. One thread.
class JobRangeBlockBuilder
{
public:
    struct SubRange
    {
        uint32_t offset; // first element inside the item
        uint32_t count;
    };

    explicit JobRangeBlockBuilder(uint32_t blockCapacity, MemoryLabel label = kMemTempJobAlloc);

    // Answers the item's first sub-range and how many it took.
    void AddItem(uint32_t itemIndex, uint32_t elementCount, uint32_t& firstSubRange, uint32_t& subRangeCount);

    const dynamic_array<JobRange>& GetBlocks() const { return m_Blocks; }
    const dynamic_array<SubRange>& GetSubRanges() const { return m_SubRanges; }
    const dynamic_array<uint32_t>& GetItemIndices() const { return m_ItemIndices; }
    uint32_t GetItemCount() const { return m_ItemCount; }

private:
    void OpenBlock();

    uint32_t m_CurrentBlock = 0;
    uint32_t m_CurrentFill = 0;
    uint32_t m_ItemCount = 0;
    dynamic_array<JobRange> m_Blocks;
    uint32_t m_BlockCapacity;
    dynamic_array<SubRange> m_SubRanges;
    dynamic_array<uint32_t> m_ItemIndices;
};

// One past the last element of the last non-empty range; 0 when all are empty.
uint64_t GetJobRangesEnd(const JobRange* ranges, int rangeCount);
// Takes the last element of the last non-empty range above index `above`
// (-1: any); answers its index, or -1 when those ranges are all empty.
int64_t TakeFromBackOfJobRanges(JobRange* ranges, int rangeCount, int above);
