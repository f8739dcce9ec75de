#pragma once
#include "Runtime/Serialize/CacheReaderBase.h"

// Serves blocks that already lie in memory (for example those of a
// BlockMemoryCacheWriter). The block pointers belong to the caller.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    // blocks holds at least (fileLength + blockSize - 1) / blockSize pointers.
    MemoryCacherReadBlocks(uint8_t* const* blockList, size_t length, size_t size);

    bool ReadDirect(void* destination, size_t position, size_t size) override;
    bool LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end) override;
    void UnlockBlock(size_t) override {}
    size_t GetBlockSize() const override { return blockSize; }
    core::string GetPathName() const override { return core::string("none"); }
    size_t GetFileLength() const override { return fileLength; }
    const void* GetAddressOfMemory() const override { return blocks[0]; }

private:
    uint8_t* const* blocks;
    size_t fileLength;
    size_t blockSize;
};
