/*
 * Cuts items into sub-ranges that fill blocks up to a fixed capacity, and offers two helpers that
 * read or shrink an array of ranges from its back. The builder keeps one block open at all times;
 * AddItem fills it and opens another when more elements remain. Sub-ranges and item indices are
 * pushed together, so one index serves both arrays.
 */
#include "Runtime/Core/Jobs/JobRangeBlocks.h"

JobRangeBlockBuilder::JobRangeBlockBuilder(uint32_t blockCapacity, MemoryLabel label)
    : m_Blocks(label), m_BlockCapacity(blockCapacity > 0 ? blockCapacity : 1), m_SubRanges(label), m_ItemIndices(label)
{
    OpenBlock();
}

void JobRangeBlockBuilder::OpenBlock()
{
    m_Blocks.push_back(JobRange{m_SubRanges.size(), 0, 0});
    m_CurrentBlock = static_cast<uint32_t>(m_Blocks.size() - 1);
    m_CurrentFill = 0;
}

void JobRangeBlockBuilder::AddItem(uint32_t itemIndex, uint32_t elementCount, uint32_t& firstSubRange, uint32_t& subRangeCount)
{
    firstSubRange = static_cast<uint32_t>(m_SubRanges.size());
    subRangeCount = 0;
    uint32_t offset = 0;
    while (offset < elementCount)
    {
        // With capacity 10, items of 6 and 9 elements become 0+6 and 0+4 in one block and 4+5 in
        // the next.
        if (m_CurrentFill == m_BlockCapacity)
            OpenBlock();
        const uint32_t room = m_BlockCapacity - m_CurrentFill;
        const uint32_t take = elementCount - offset < room ? elementCount - offset : room;
        m_SubRanges.push_back(SubRange{offset, take});
        m_ItemIndices.push_back(itemIndex);
        m_Blocks[m_CurrentBlock].count++;
        m_CurrentFill += take;
        offset += take;
        ++subRangeCount;
    }
    ++m_ItemCount;
}

uint64_t GetJobRangesEnd(const JobRange* ranges, int rangeCount)
{
    for (int i = rangeCount - 1; i >= 0; --i)
    {
        if (ranges[i].count > 0)
            return ranges[i].start + ranges[i].count;
    }
    return 0;
}

int64_t TakeFromBackOfJobRanges(JobRange* ranges, int rangeCount, int above)
{
    for (int i = rangeCount - 1; i > above; --i)
    {
        if (ranges[i].count > 0)
        {
            // Start 4 with count 3 gives 6 and leaves count 2.
            const uint64_t taken = ranges[i].start + ranges[i].count - 1;
            ranges[i].count--;
            return static_cast<int64_t>(taken);
        }
    }
    return -1;
}
