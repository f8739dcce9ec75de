#pragma once
#include <map>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/Memory/MemoryFile.h"

class MemoryFileData;

// One file or directory of the memory file system (label File).
struct MemoryFileEntry
{
    enum State : uint32_t
    {
        kOpenForReading = 1,
        kOpenForWriting = 2,
        kClosed = 8,
    };

    MemoryFileData* data = nullptr; // one reference; null for a directory
    DateTime lastModified;          // always the zero time
    uint32_t state = kClosed;
    uint32_t attributes = 0;
    bool shared = false;            // data shared with another entry after a copy: clone before writing
    core::string casedPath;         // the relative path in its own letter case when that differs from the key
};

// Files and directories in memory under a mount root ("mem:/"). Paths are
// case-insensitive and relative to the root; the empty key is the root
// directory. Any thread: the handler's recursive mutex guards the entries
// and is taken before a data's own mutex.
class MemoryFileSystem : public IFileHandleForwarding<FileSystemHandler>
{
public:
    explicit MemoryFileSystem(const char* mountRoot);
    ~MemoryFileSystem() override;

    // The other I/O operations go to the entry's memory file.
    bool Open(FileEntry& entry, FileOpenMode mode, int32_t behaviour) override;
    bool Close(FileEntry& entry) override;
    uint64_t Size(FileEntry& entry) override;

    // The root text anywhere in the path (case-sensitive).
    bool Handles(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileEntry& entry) override;
    void ReleaseEntry(FileEntry&) override {}
    const char* Name() override { return "Memory"; }
    bool Parent(FileEntry& entry, core::string& parentOut) override;
    const char* FileName(FileEntry& entry) override;
    bool IsDir(FileEntry& entry) override;
    bool IsFlagBit2Set(FileEntry& entry) override;
    bool IsSymLink(FileEntry&) override { return false; }
    DateTime LastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool ReservedQuery(FileEntry&, int32_t) override { return false; }
    bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t value) override;
    bool CreateEmptyFile(FileEntry& entry) override;
    bool MakeDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileEntry&) override { return false; }
    bool RealPath(FileEntry&, FileEntry&) override { return false; }
    bool Lock(FileEntry& entry, FileLockOperation operation) override;
    // The destination shares the source's data until one of them is written.
    bool Copy(FileEntry& from, FileEntry& to) override;
    bool Move(FileEntry& from, FileEntry& to) override;
    FileReservedRecord ReservedRecord(FileEntry&) override { return FileReservedRecord(); }
    bool ExistsForMode(FileEntry&, FileOpenMode) override { return false; }
    bool Enumerate(FileEntry& entry, dynamic_array<FileEntryInfo>& list, bool recursive, void* reserved, uint32_t filter) override;
    bool Touch(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;
    bool ReservedOperation(FileEntry& entry) override;

    // The key of a path: relative to the root, without leading '/' and one
    // trailing '/', ASCII letters lowered.
    core::string MakeKey(const char* path) const;

private:
    using EntryMap = std::map<core::string, MemoryFileEntry*>;

    MemoryFileEntry* Find(const char* path);
    MemoryFileEntry* FindOrCreate(const char* path, bool directory);
    void FreeEntry(MemoryFileEntry* record);
    // The path relative to the root, before lowering.
    std::string_view RelativePath(const char* path) const;

    EntryMap entries;
    Mutex mutex;
    core::string root;
};
