#pragma once
#include "Runtime/Files/FileSystemHandler.h"

// Reads the data assets of the application's asset catalog as files whose
// paths begin with the prefix ("res:"): "res:" + name, and any '/' after the
// prefix is skipped. Read only; everything else fails, most with error 15.
// Keeps no state but the prefix: any thread.
class AssetCatalogFileSystemHandler final : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* prefix);

    // Only mode 0; a missing asset fails without an error code.
    bool Open(FileEntry& entry, FileOpenMode mode, int32_t behaviour) override;
    // At or past the end: success with 0 bytes.
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    // False when nothing was open.
    bool Close(FileEntry& entry) override;
    // Origin 3 counts backwards from the end; an unknown origin rewinds.
    bool Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry& entry) override;

    bool Handles(const char* path) override { return IsAbsolute(path); }
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileEntry& entry) override;
    void ReleaseEntry(FileEntry&) override {}
    const char* Name() override { return "AssetCatalog"; }
    bool Parent(FileEntry&, core::string&) override { return false; }
    const char* FileName(FileEntry&) override { return nullptr; }
    bool IsDir(FileEntry&) override { return false; }
    bool IsFlagBit2Set(FileEntry& entry) override { return NotSupported(entry); }
    bool IsSymLink(FileEntry& entry) override { return NotSupported(entry); }
    DateTime LastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override { return NotSupported(entry); }
    bool ReservedQuery(FileEntry&, int32_t) override { return false; }
    bool SetFlags(FileEntry&, uint32_t, uint32_t) override { return false; }
    bool CreateEmptyFile(FileEntry&) override { return false; }
    bool MakeDirectory(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool DeleteRecursive(FileEntry& entry) override;
    bool RealPath(FileEntry& entry, FileEntry&) override { return NotSupported(entry); }
    bool Lock(FileEntry&, FileLockOperation) override { return true; }
    bool Copy(FileEntry& from, FileEntry&) override { return NotSupported(from); }
    bool Move(FileEntry& from, FileEntry&) override { return NotSupported(from); }
    FileReservedRecord ReservedRecord(FileEntry&) override { return FileReservedRecord(); }
    bool ExistsForMode(FileEntry& entry, FileOpenMode) override { return NotSupported(entry); }
    bool Enumerate(FileEntry&, dynamic_array<FileEntryInfo>&, bool, void*, uint32_t) override { return false; }
    bool Touch(FileEntry& entry) override { return NotSupported(entry); }
    bool Exists(FileEntry& entry) override;
    bool ReservedOperation(FileEntry& entry) override { return NotSupported(entry); }

    // The catalog name a path stands for.
    const char* AssetName(const char* path) const;

private:
    static bool NotSupported(FileEntry& entry);

    core::string prefix;
};
