#pragma once
#include <map>
#include <string_view>
#include <utility>

#include "Runtime/Core/Containers/StringHashMap.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Memory/MemoryFile.h"

class ArchiveStorageReader;
struct ArchiveNode;

// Makes the files of mounted archives appear as read-only files under a
// mount point (and under each archive's own folder). Mounted archives stay
// mounted for the handler's life; a later mount's file wins over an earlier
// one's of the same name. Any thread; the handler's mutex guards the mounted
// archives and keys only, and is held neither while an archive's file is
// opened nor during reads.
class ArchiveFileSystem final : public IFileHandleForwarding<FileSystemHandler>
{
public:
    // One trailing '/' of the mount point is dropped.
    explicit ArchiveFileSystem(const char* mountPoint);
    ~ArchiveFileSystem() override;

    // Mounts the archive at archivePath with its node paths behind
    // namePrefix (none when null). False for an unreadable archive (the
    // reader reports it) and for a path mounted already.
    bool MountArchive(const char* archivePath, const char* namePrefix = nullptr);

    // Only for reading; a missing file fails without an error code.
    bool Open(FileEntry& entry, FileOpenMode mode, int32_t behaviour) override;
    bool Close(FileEntry& entry) override;
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry& entry) override;

    bool Handles(const char* path) override { return IsAbsolute(path); }
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileEntry& entry) override;
    void ReleaseEntry(FileEntry&) override {}
    const char* Name() override { return "Archive"; }
    bool Parent(FileEntry& entry, core::string& parentOut) override;
    const char* FileName(FileEntry& entry) override { return entry.path; }
    bool IsDir(FileEntry& entry) override;
    DateTime LastModified(FileEntry&) override { return DateTime(); }
    bool IsFlagBit2Set(FileEntry&) override { return false; }
    bool IsSymLink(FileEntry&) override { return false; }
    bool IsLocked(FileEntry&) override { return false; }
    bool ReservedQuery(FileEntry&, int32_t) override { return false; }
    bool SetFlags(FileEntry&, uint32_t, uint32_t) override { return false; }
    bool CreateEmptyFile(FileEntry&) override { return false; }
    bool MakeDirectory(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool DeleteRecursive(FileEntry&) override { return false; }
    bool RealPath(FileEntry&, FileEntry&) override { return false; }
    bool Lock(FileEntry&, FileLockOperation) override { return false; }
    bool Copy(FileEntry&, FileEntry&) override { return false; }
    bool Move(FileEntry& from, FileEntry& to) override;
    FileReservedRecord ReservedRecord(FileEntry&) override { return FileReservedRecord(); }
    bool ExistsForMode(FileEntry&, FileOpenMode) override { return false; }
    bool Enumerate(FileEntry& entry, dynamic_array<FileEntryInfo>& list, bool recursive, void* reserved, uint32_t filter) override;
    bool Touch(FileEntry&) override { return false; }
    bool Exists(FileEntry& entry) override;
    bool ReservedOperation(FileEntry& entry) override;

    const core::string& GetMountPoint() const { return mountPoint; }

private:
    struct KeyLess
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a < b; }
    };
    using FileLocation = std::pair<ArchiveStorageReader*, const ArchiveNode*>;
    using FileMap = std::map<core::string, FileLocation, KeyLess>;

    // The path relative to the mount point or to an archive's folder, without one leading '/'.
    std::string_view RelativeKey(const char* path);
    const FileLocation* Find(const char* path);

    core::string mountPoint;
    dynamic_array<ArchiveStorageReader*> readers{kMemDynamicArray};
    StringHashMap<ArchiveStorageReader*> archives;
    Mutex mutex;
    FileMap files;
};
