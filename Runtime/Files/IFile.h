#pragma once
#include <cstdint>

#include "Runtime/Files/FileTypes.h"

// An open file that lives inside the engine (a memory file, a file inside an
// archive). An IFileAdapter lets one be used as an opened FileEntry.
class IFile
{
public:
    IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
    virtual ~IFile() = default;

    virtual bool IsOpen() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t count, void* destination, uint64_t* bytesRead) = 0;
    virtual bool Read(uint64_t count, void* destination, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t count, const void* source, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t count, const void* source, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, FileSeekOrigin origin) = 0;
    virtual uint64_t Tell() = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;
};
