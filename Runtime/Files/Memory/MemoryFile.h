#pragma once
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFile.h"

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

// The I/O operations of a handler whose open entries hold an IFile as their
// handle: each forwards to that file (false or 0 without one).
template <class Handler>
class IFileHandleForwarding : public Handler
{
public:
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return FileOf(entry) != nullptr && FileOf(entry)->ReadAt(offset, size, buffer, bytesRead);
    }
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return FileOf(entry) != nullptr && FileOf(entry)->Read(size, buffer, bytesRead);
    }
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override
    {
        return FileOf(entry) != nullptr && FileOf(entry)->WriteAt(offset, size, data, bytesWritten);
    }
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override
    {
        return FileOf(entry) != nullptr && FileOf(entry)->Write(size, data, bytesWritten);
    }
    bool Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin) override
    {
        return FileOf(entry) != nullptr && FileOf(entry)->Seek(offset, origin);
    }
    uint64_t Position(FileEntry& entry) override { return FileOf(entry) != nullptr ? FileOf(entry)->Tell() : 0; }
    bool SetLength(FileEntry& entry, uint64_t length) override
    {
        return FileOf(entry) != nullptr && FileOf(entry)->SetLength(length);
    }

protected:
    static IFile* FileOf(FileEntry& entry) { return static_cast<IFile*>(entry.handle); }
};

// Lets an IFile be used as an opened entry. An adapter serves one open and
// one close, and destroys itself on the close (with the file when it owns it).
class IFileAdapter final : public IFileHandleForwarding<FileAccessorHandler>
{
public:
    IFileAdapter(MemoryLabel label, IFile* file, bool ownsFile);

    bool Open(FileEntry& entry, FileOpenMode mode, int32_t behaviour) override;
    bool Close(FileEntry& entry) override;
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
