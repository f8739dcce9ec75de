/*
 * Hands out blocks of a file from two buffers, each paired by slot number with the read command
 * that fills it. LockBlock looks for the block in the slots, reads it synchronously through Fill
 * when it is absent, and may then start an asynchronous fill of the following block in the other
 * slot. A command's status tells whether its buffer is still being written, so it is waited for
 * before the bytes are handed out or the buffer is freed. ReadDirect bypasses the slots and uses a
 * command of its own.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"

FileCacherRead::FileCacherRead(MemoryLabel label, const char* filePath, size_t size, bool readAhead)
    : memoryLabel(label), blockSize(size), path(GetFileSystem().ResolvePath(filePath)), prefetch(readAhead)
{
    m_FileSize = static_cast<size_t>(FileEntry(path).Size());
    for (CacheBlock& block : blocks)
        block.buffer = static_cast<uint8_t*>(KESTU_MALLOC_ALIGNED(memoryLabel, blockSize, 16));
}

FileCacherRead::~FileCacherRead()
{
    AsyncReadManager& manager = GetAsyncReadManager();
    for (int i = 0; i < kFileCacherBlockCount; ++i)
    {
        // An asynchronous read may still be writing into this buffer, so it has to finish before
        // the memory is freed. The file is closed after both waits for the same reason.
        manager.WaitForRequest(commands[i]);
        KESTU_FREE(memoryLabel, blocks[i].buffer);
    }
    manager.CloseCachedFile(path.c_str());
}

bool FileCacherRead::Fill(int block, size_t index, bool synchronous)
{
    AsyncReadCommand& command = commands[block];
    blocks[block].index = static_cast<int64_t>(index);
    const size_t start = blockSize * index;
    if (start >= m_FileSize)
    {
        // Past the end: an empty block, not the bytes of an earlier one.
        command.size = 0;
        command.status = AsyncReadCommand::kCompleted;
        return true;
    }
    command.path = path;
    command.buffer = blocks[block].buffer;
    // The last block can be short: a 250-byte file with 100-byte blocks gives block 2 a size of
    // 50. LockBlock derives the end pointer from this size.
    command.size = std::min(blockSize, m_FileSize - start);
    command.offset = start;
    if (!synchronous)
    {
        GetAsyncReadManager().Request(command);
        return true;
    }
    GetAsyncReadManager().SyncRead(command);
    return command.status == AsyncReadCommand::kCompleted;
}

bool FileCacherRead::LockBlock(size_t blockIndex, const uint8_t*& begin, const uint8_t*& end)
{
    AsyncReadManager& manager = GetAsyncReadManager();
    int chosen = -1;
    for (int i = 0; i < kFileCacherBlockCount; ++i)
    {
        if (blocks[i].index == static_cast<int64_t>(blockIndex))
            chosen = i;
    }
    if (chosen < 0)
    {
        // Takes a slot with no read in flight, trying the higher one first. Its former contents
        // are given up.
        for (int i = kFileCacherBlockCount - 1; i >= 0 && chosen < 0; --i)
        {
            if (commands[i].status != AsyncReadCommand::kInProgress)
                chosen = i;
        }
        if (chosen < 0)
        {
            // Both slots are being filled, so one read must end before its buffer can be reused.
            manager.WaitForRequest(commands[0]);
            chosen = 0;
        }
        Fill(chosen, blockIndex, true);
    }
    AsyncReadCommand& command = commands[chosen];
    // A block found in a slot may be a read-ahead still under way. Its status and bytes count only
    // after this wait.
    manager.WaitForRequest(command);
    blocks[chosen].locked = true;
    begin = blocks[chosen].buffer;
    end = begin + command.size;
    const bool filled = command.status == AsyncReadCommand::kCompleted;
    if (!filled)
    {
        // A failed or short read leaves old bytes in the buffer; they are not data.
        std::memset(blocks[chosen].buffer, 0, static_cast<size_t>(command.size));
    }

    if (prefetch)
    {
        // With two slots, 1 - chosen is the other one. It is left alone while its read is running
        // or when it already holds the next block.
        const int other = 1 - chosen;
        if (commands[other].status != AsyncReadCommand::kInProgress && blocks[other].index != static_cast<int64_t>(blockIndex + 1))
            Fill(other, blockIndex + 1, false);
    }
    return filled;
}

void FileCacherRead::UnlockBlock(size_t blockIndex)
{
    for (CacheBlock& block : blocks)
    {
        // Only the mark is cleared. The slot keeps its index and bytes, so locking the same block
        // again needs no read until the slot is reused.
        if (block.index == static_cast<int64_t>(blockIndex) && block.locked)
        {
            block.locked = false;
            return;
        }
    }
}

bool FileCacherRead::ReadDirect(void* destination, size_t position, size_t size)
{
    if (position > m_FileSize || m_FileSize - position < size)
        ErrorString("m_FileSize - position < size");
    // A separate command leaves the slots' commands untouched, so a read-ahead in progress keeps
    // its state.
    directCommand.path = path;
    directCommand.buffer = destination;
    directCommand.size = size;
    directCommand.offset = position;
    GetAsyncReadManager().SyncRead(directCommand);
    if (directCommand.status == AsyncReadCommand::kCompleted)
        return true;
    // A failed read may have filled part of the destination, so all of it is cleared.
    std::memset(destination, 0, size);
    return false;
}
