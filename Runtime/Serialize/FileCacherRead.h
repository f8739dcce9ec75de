#pragma once
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/SerializeLimits.h"

// Keeps two blocks of a file and fills them through the asynchronous read
// manager; with prefetch on, the block after the one locked is read ahead.
// A block whose read failed is handed out as zeros and reported as such, so
// the reader treats it like data past the file. Used by one thread at a time
// (the one reading the serialized file); lives as long as that file.
class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(MemoryLabel label, const char* path, size_t blockSize, bool prefetch);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    bool ReadDirect(void* destination, size_t position, size_t size) override;
    bool LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end) override;
    void UnlockBlock(size_t blockIndex) override;
    size_t GetBlockSize() const override { return blockSize; }
    core::string GetPathName() const override { return path; }
    size_t GetFileLength() const override { return m_FileSize; }

private:
    struct CacheBlock
    {
        uint8_t* buffer = nullptr;
        int64_t index = -1;
        bool locked = false;
    };

    // False when the block could not be read at once (asynchronous fills
    // report through their command's status).
    bool Fill(int block, size_t index, bool synchronous);

    MemoryLabel memoryLabel;
    size_t blockSize;
    size_t m_FileSize;
    core::string path;
    bool prefetch;
    CacheBlock blocks[kFileCacherBlockCount];
    AsyncReadCommand commands[kFileCacherBlockCount];
    AsyncReadCommand directCommand;
};
