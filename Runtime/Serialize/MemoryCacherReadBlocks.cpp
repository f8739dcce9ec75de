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
    const size_t endPosition = position + size;
    const size_t last = (endPosition - 1) / blockSize;
    size_t index = position / blockSize;
    while (index <= last)
    {
        // Blocks that follow one another in memory (those of one buffer) are
        // copied as one run: one large copy moves bytes several times faster
        // than thousands of block-sized ones.
        const size_t runFirst = index;
        while (index < last && blocks[index + 1] == blocks[index] + blockSize)
            ++index;
        const size_t runStart = runFirst * blockSize;
        const size_t from = std::max(position, runStart);
        const size_t to = std::min(endPosition, (index + 1) * blockSize);
        std::memcpy(out + (from - position), blocks[runFirst] + (from - runStart), to - from);
        ++index;
    }
    return true;
}
