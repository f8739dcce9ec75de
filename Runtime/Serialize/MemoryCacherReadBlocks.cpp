#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

namespace
{
const uint8_t kEmptyBlock = 0;
}

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blockList, size_t length, size_t size)
    : blocks(blockList), fileLength(length), blockSize(size)
{
}

bool MemoryCacherReadBlocks::LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end)
{
    const size_t start = blockIndex * blockSize;
    if (start >= fileLength)
    {
        // Past the data (a reader positioned at its very end): an empty block.
        begin = end = &kEmptyBlock;
        return true;
    }
    begin = blocks[blockIndex];
    end = begin + std::min(blockSize, fileLength - start);
    return true;
}

bool MemoryCacherReadBlocks::ReadDirect(void* destination, size_t position, size_t size)
{
    if (size == 0)
        return true;
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (position > fileLength || size > fileLength - position)
    {
        std::memset(out, 0, size);
        return false;
    }
    const size_t last = (position + size - 1) / blockSize;
    for (size_t index = position / blockSize; index <= last; ++index)
    {
        const uint8_t* begin;
        const uint8_t* end;
        LockBlock(index, begin, end);
        const size_t blockStart = index * blockSize;
        const size_t from = std::max(position, blockStart);
        const size_t to = std::min(position + size, blockStart + static_cast<size_t>(end - begin));
        std::memcpy(out + (from - position), begin + (from - blockStart), to - from);
        UnlockBlock(index);
    }
    return true;
}
