/*
 * Gives callers a file with a position on top of a heap-allocated entry and accessor. Opening
 * creates the pair, reads and writes go through the accessor, and closing frees both, so between
 * calls the two pointers are either both set or both null. The position is computed here from the
 * byte counts the accessor reports.
 */
#include "Runtime/Files/File.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"

File::~File()
{
    Close();
}

bool File::Open(const char* path, FileOpenMode mode, int32_t flags)
{
    const core::string resolved = GetFileSystem().ResolvePath(path);
    return Open(FileEntry(resolved), mode, flags);
}

bool File::Open(const FileEntry& source, FileOpenMode mode, int32_t flags)
{
    // The entry can go before the accessor is closed, because the accessor works on its own copy
    // of it.
    KESTU_DELETE(entry, kMemResource);
    entry = nullptr;
    if (accessor != nullptr)
    {
        accessor->Close();
        KESTU_DELETE(accessor, kMemResource);
        accessor = nullptr;
    }
    position = 0;

    entry = KESTU_NEW(FileEntry, kMemResource)(source);
    accessor = KESTU_NEW(FileAccessor, kMemResource)();
    const int tries = (flags & kFileOpenRetry) != 0 ? kFileOpenRetryCount : 1;
    // Five tries mean four waits, 0.8 seconds in total, as no sleep comes before the first try.
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        if (attempt != 0)
            Thread::Sleep(kFileOpenRetryDelaySeconds);
        if (accessor->Open(*entry, mode, 0))
            return true;
    }
    // Frees the pair again, so IsOpen is false after a failed open.
    Close();
    return false;
}

bool File::Close()
{
    bool closed = true;
    if (accessor != nullptr && !accessor->Close())
    {
        // The message needs the path, so the entry is deleted only afterwards.
        ErrorString(Format("Closing file %s", entry != nullptr ? entry->path : ""));
        closed = false;
    }
    KESTU_DELETE(entry, kMemResource);
    KESTU_DELETE(accessor, kMemResource);
    entry = nullptr;
    accessor = nullptr;
    position = 0;
    return closed;
}

uint64_t File::Read(uint64_t offset, void* buffer, uint64_t size)
{
    uint64_t bytesRead = 0;
    if (accessor != nullptr)
        accessor->ReadAt(offset, size, buffer, &bytesRead);
    position = offset + bytesRead;
    return bytesRead;
}

uint64_t File::Read(void* buffer, uint64_t size)
{
    uint64_t bytesRead = 0;
    if (accessor != nullptr)
        accessor->Read(size, buffer, &bytesRead);
    position += bytesRead;
    return bytesRead;
}

bool File::Write(const void* buffer, uint64_t size)
{
    uint64_t bytesWritten = 0;
    const bool written = accessor != nullptr && accessor->Write(size, buffer, &bytesWritten);
    // A partial write still moves the position: 30 of 50 bytes add 30, and the result is false.
    position += bytesWritten;
    return written && bytesWritten == size;
}

uint64_t File::GetFileLength()
{
    // The opened entry also answers for files that only an accessor knows.
    return accessor != nullptr ? accessor->Size() : 0;
}
