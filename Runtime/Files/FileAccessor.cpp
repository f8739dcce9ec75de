/*
 * Forwards I/O to the accessor handler named in a private copy of the caller's entry, which also
 * carries the open handle. Opening comes first: a default entry has no accessor, so reads, writes
 * and seeks on it fail, and its size and position are 0.
 */
#include "Runtime/Files/FileAccessor.h"

#include "Runtime/Files/FileSystemHandler.h"

FileAccessor::~FileAccessor()
{
    if (isOpen && entry.accessor != nullptr)
        Close();
}

bool FileAccessor::Open(const FileEntry& source, FileOpenMode mode, int32_t behaviour)
{
    // Reopening must not leak the file that is still open.
    if (isOpen && entry.handle != nullptr)
        Close();
    entry = source;
    entry.handle = nullptr;
    // Set before the handler is asked, so that Close still reaches the handler after a failed
    // open.
    isOpen = true;
    // The handler may replace the entry's accessor while opening; later calls then go to the
    // replacement.
    return entry.accessor != nullptr && entry.accessor->Open(entry, mode, behaviour);
}

bool FileAccessor::Open(const char* path, FileOpenMode mode, int32_t behaviour)
{
    return Open(FileEntry(path), mode, behaviour);
}

bool FileAccessor::Close()
{
    if (!isOpen)
        return true;
    // isOpen stays set, so a repeated Close asks the handler again, which has to answer true when
    // nothing is open.
    return entry.accessor != nullptr && entry.accessor->Close(entry);
}

bool FileAccessor::ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return entry.accessor != nullptr && entry.accessor->ReadAt(entry, offset, size, buffer, bytesRead);
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return entry.accessor != nullptr && entry.accessor->Read(entry, size, buffer, bytesRead);
}

bool FileAccessor::WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return entry.accessor != nullptr && entry.accessor->WriteAt(entry, offset, size, data, bytesWritten);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return entry.accessor != nullptr && entry.accessor->Write(entry, size, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, FileSeekOrigin origin)
{
    return entry.accessor != nullptr && entry.accessor->Seek(entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    return entry.accessor != nullptr ? entry.accessor->Position(entry) : 0;
}

uint64_t FileAccessor::Size()
{
    return entry.accessor != nullptr ? entry.accessor->Size(entry) : 0;
}
