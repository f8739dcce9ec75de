#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/FileTypes.h"

class FileEntry;
template <typename T>
class dynamic_array;

// The I/O half of a file-system handler. Every operation reports failure by
// its result and leaves a FileError in the entry; nothing throws. Handlers
// are shared by all threads; each call works on its caller's entry.
class FileAccessorHandler
{
public:
    FileAccessorHandler() = default;
    FileAccessorHandler(const FileAccessorHandler&) = delete;
    FileAccessorHandler& operator=(const FileAccessorHandler&) = delete;
    virtual ~FileAccessorHandler() = default;

    // On success sets the entry's handler, accessor and handle. behaviour is
    // passed through unread.
    virtual bool Open(FileEntry& entry, FileOpenMode mode, int32_t behaviour) = 0;
    virtual bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    // True when nothing was open.
    virtual bool Close(FileEntry& entry) = 0;
    virtual bool Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin) = 0;
    virtual uint64_t Position(FileEntry& entry) = 0;
    virtual bool SetLength(FileEntry& entry, uint64_t length) = 0;
    // The file's size, open or not; 0 when it cannot be found.
    virtual uint64_t Size(FileEntry& entry) = 0;
};

// Answered as all zeros by every handler of this engine.
struct FileReservedRecord
{
    int32_t first = 0;
    int32_t second = 0;
    int64_t third = 0;
    bool IsZero() const { return first == 0 && second == 0 && third == 0; }
};

// The path half. Operations from Parent on read only the entry's path.
class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool Handles(const char* path) = 0;
    virtual core::string ToAbsolute(const char* path) = 0;
    virtual bool IsAbsolute(const char* path) = 0;
    // Called whenever an entry comes to refer to this handler.
    virtual void AttachEntry(FileEntry& entry) = 0;
    // Called when an entry stops referring to it.
    virtual void ReleaseEntry(FileEntry& entry) = 0;
    virtual const char* Name() = 0;
    virtual bool Parent(FileEntry& entry, core::string& parentOut) = 0;
    // Points into the entry's path at its last component.
    virtual const char* FileName(FileEntry& entry) = 0;
    virtual bool IsDir(FileEntry& entry) = 0;
    virtual bool IsFlagBit2Set(FileEntry& entry) = 0;
    virtual bool IsSymLink(FileEntry& entry) = 0;
    virtual DateTime LastModified(FileEntry& entry) = 0;
    // Another holder keeps the file (or a file inside the directory) locked.
    virtual bool IsLocked(FileEntry& entry) = 0;
    virtual bool ReservedQuery(FileEntry& entry, int32_t word) = 0;
    // Bits in mask take their values from value.
    virtual bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t value) = 0;
    virtual bool CreateEmptyFile(FileEntry& entry) = 0;
    virtual bool MakeDirectory(FileEntry& entry) = 0;
    virtual bool Delete(FileEntry& entry, bool recursive) = 0;
    virtual bool DeleteRecursive(FileEntry& entry) = 0;
    // out becomes an entry of the canonical path.
    virtual bool RealPath(FileEntry& entry, FileEntry& out) = 0;
    // Uses and may open the entry's file.
    virtual bool Lock(FileEntry& entry, FileLockOperation operation) = 0;
    virtual bool Copy(FileEntry& from, FileEntry& to) = 0;
    // A failure code goes into from.error.
    virtual bool Move(FileEntry& from, FileEntry& to) = 0;
    virtual FileReservedRecord ReservedRecord(FileEntry& entry) = 0;
    virtual bool ExistsForMode(FileEntry& entry, FileOpenMode mode) = 0;
    // Appends elements to list; reserved is never read.
    virtual bool Enumerate(FileEntry& entry, dynamic_array<FileEntryInfo>& list, bool recursive, void* reserved, uint32_t filter) = 0;
    // Sets the modification time to now.
    virtual bool Touch(FileEntry& entry) = 0;
    virtual bool Exists(FileEntry& entry) = 0;
    // Every handler: error 15 (not supported), false.
    virtual bool ReservedOperation(FileEntry& entry) = 0;
};
