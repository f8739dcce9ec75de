#pragma once
#include <cstdint>

#include "Runtime/Files/FileEntry.h"

// An open file as an entry plus its accessor handler. Closes on destruction.
// One thread at a time.
class FileAccessor
{
public:
    FileAccessor() = default;
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;
    virtual ~FileAccessor();

    // Marks the accessor open (also when the open then fails) and opens a
    // copy of the entry through its accessor.
    bool Open(const FileEntry& source, FileOpenMode mode, int32_t behaviour = 0);
    bool Open(const char* path, FileOpenMode mode, int32_t behaviour = 0);
    // True when never opened.
    bool Close();

    bool ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Seek(int64_t offset, FileSeekOrigin origin);
    uint64_t Position();
    uint64_t Size();

    FileEntry& GetEntry() { return entry; }
    bool IsOpen() const { return isOpen; }

private:
    FileEntry entry;
    bool isOpen = false;
};
