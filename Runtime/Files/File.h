#pragma once
#include <cstdint>

#include "Runtime/Files/FileTypes.h"

class FileEntry;
class FileAccessor;

// Flags of File::Open.
enum FileOpenFlags : int32_t
{
    kFileOpenNoFlags = 0,
    // Try up to five times, 0.2 seconds apart.
    kFileOpenRetry = 2,
};

// An owned open file with a position. One thread at a time; closes on
// destruction.
class File
{
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Resolves the path through the root first.
    bool Open(const char* path, FileOpenMode mode, int32_t flags = kFileOpenNoFlags);
    bool Open(const FileEntry& source, FileOpenMode mode, int32_t flags = kFileOpenNoFlags);
    // Reports "Closing file <path>" when the close fails. True when nothing was open.
    bool Close();

    // Bytes read at offset; the position becomes offset + bytes read.
    uint64_t Read(uint64_t offset, void* buffer, uint64_t size);
    uint64_t Read(void* buffer, uint64_t size);
    // True when every byte was written.
    bool Write(const void* buffer, uint64_t size);
    uint64_t GetFileLength();
    bool IsOpen() const { return entry != nullptr && accessor != nullptr; }
    uint64_t GetPosition() const { return position; }

private:
    FileEntry* entry = nullptr;
    FileAccessor* accessor = nullptr;
    uint64_t position = 0;
};
