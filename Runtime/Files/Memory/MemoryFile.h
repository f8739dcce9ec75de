#pragma once
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFile.h"

class FileEntry;
class MemoryFileData;

// An open file over memory file data, holding one reference to it. The mode
// decides what it may do (read only in mode 0). One thread at a time.
class MemoryFile final : public IFile
{
public:
    // With null data, a new empty multi-block file.
    MemoryFile(MemoryLabel label, MemoryFileData* data, FileOpenMode mode);
    ~MemoryFile() override;

    bool IsOpen() override { return data != nullptr; }
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t count, void* destination, uint64_t* bytesRead) override;
    bool Read(uint64_t count, void* destination, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t position, uint64_t count, const void* source, uint64_t* bytesWritten) override;
    bool Write(uint64_t count, const void* source, uint64_t* bytesWritten) override;
    // The end itself is a valid target; beyond it fails.
    bool Seek(int64_t offset, FileSeekOrigin origin) override;
    uint64_t Tell() override { return position; }
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;

    MemoryFileData* GetData() const { return data; }

private:
    MemoryFileData* data;
    FileOpenMode mode;
    MemoryLabel label;
    uint64_t position = 0;
};

// The I/O of an entry whose handle is an IFile; false or 0 without one.
struct IFileHandleIO
{
    static bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead);
    static bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead);
    static bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten);
    static bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten);
    static bool Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin);
    static uint64_t Position(FileEntry& entry);
    static bool SetLength(FileEntry& entry, uint64_t length);
};

// Lets an IFile be used as an opened entry. An adapter serves one open and
// one close, and destroys itself on the close (with the file when it owns it).
class IFileAdapter final : public FileAccessorHandler
{
public:
    IFileAdapter(MemoryLabel label, IFile* file, bool ownsFile);

    bool Open(FileEntry& entry, FileOpenMode mode, int32_t behaviour) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return IFileHandleIO::ReadAt(entry, offset, size, buffer, bytesRead);
    }
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return IFileHandleIO::Read(entry, size, buffer, bytesRead);
    }
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override
    {
        return IFileHandleIO::WriteAt(entry, offset, size, data, bytesWritten);
    }
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override
    {
        return IFileHandleIO::Write(entry, size, data, bytesWritten);
    }
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin) override { return IFileHandleIO::Seek(entry, offset, origin); }
    uint64_t Position(FileEntry& entry) override { return IFileHandleIO::Position(entry); }
    bool SetLength(FileEntry& entry, uint64_t length) override { return IFileHandleIO::SetLength(entry, length); }
    uint64_t Size(FileEntry& entry) override;

private:
    IFile* file;
    MemoryLabel label;
    bool ownsFile;
};

// An entry without handler whose accessor is a new adapter over file;
// opening a FileAccessor on it gives access to the file.
FileEntry WrapFileAsEntry(MemoryLabel label, IFile* file, bool ownsFile);
// An entry that reads (or writes) the buffer through a single-block memory file.
FileEntry MakeMemoryFileEntry(MemoryLabel label, FileOpenMode mode, void* pointer, uint64_t size, bool takeOwnership);
