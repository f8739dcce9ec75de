/*
 * Declares the disk-backed handler that LocalFileSystemiPhone builds on. Operations come in three
 * groups: stream calls on an entry, queries and changes on an entry's path, and folder getters
 * that a platform class can replace. Queries with nothing to report here are answered inline with
 * a fixed value. The state declared here is the home folder text and its mutex; the rest travels
 * in the FileEntry passed to each call.
 */
#pragma once
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Local/LocalFileSystemHandler.h"

// Every file operation over stdio streams and POSIX calls; errno values
// become FileError codes. The entry's handle is its stdio stream. Any thread
// may call it; each call works on its own entry.
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    bool Open(FileEntry& entry, FileOpenMode mode, int32_t behaviour) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t Size(FileEntry& entry) override;

    // Accepts every path without looking at it, null included. A handler meant to take some paths
    // for itself has to be asked before this one.
    bool Handles(const char*) override { return true; }
    core::string ToAbsolute(const char* path) override;
    // Looks at the first character only and never touches the disk: "/data/a" is absolute even if
    // it does not exist, while "data/a", an empty path and null are not.
    bool IsAbsolute(const char* path) override { return path != nullptr && path[0] == '/'; }
    void AttachEntry(FileEntry& entry) override;
    void ReleaseEntry(FileEntry&) override {}
    const char* Name() override { return "Local"; }
    bool Parent(FileEntry& entry, core::string& parentOut) override;
    const char* FileName(FileEntry& entry) override;
    bool IsDir(FileEntry& entry) override;
    bool IsFlagBit2Set(FileEntry&) override { return false; }
    bool IsSymLink(FileEntry& entry) override;
    DateTime LastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool ReservedQuery(FileEntry&, int32_t) override { return false; }
    // True here means the request was accepted, not that a flag was stored: the arguments are
    // ignored. LocalFileSystemiPhone overrides this to act on the backup bits.
    bool SetFlags(FileEntry&, uint32_t, uint32_t) override { return true; }
    bool CreateEmptyFile(FileEntry& entry) override;
    bool MakeDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileEntry& entry) override;
    bool RealPath(FileEntry& entry, FileEntry& out) override;
    bool Lock(FileEntry& entry, FileLockOperation operation) override;
    bool Copy(FileEntry& from, FileEntry& to) override;
    bool Move(FileEntry& from, FileEntry& to) override;
    FileReservedRecord ReservedRecord(FileEntry&) override { return FileReservedRecord(); }
    bool ExistsForMode(FileEntry& entry, FileOpenMode mode) override;
    bool Enumerate(FileEntry& entry, dynamic_array<FileEntryInfo>& list, bool recursive, void* reserved, uint32_t filter) override;
    bool Touch(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;
    bool ReservedOperation(FileEntry& entry) override;

    // LocalFileSystemiPhone replaces the contents, application, base, cache and persistent
    // folders. The managed, data and user configuration folders keep the behaviour of this class
    // there, so a change to those three reaches the device too.
    core::string GetContentsPath() override;
    core::string GetApplicationPath() override;
    core::string GetManagedPath() override;
    core::string GetDataPath() override;
    core::string GetBasePath() override;
    core::string GetTemporaryCachePath() override;
    core::string GetPersistentPath() override;
    core::string GetUserConfigPath() override;
    core::string GetErrorText() override { return core::string(); }
    bool GetFreeSpace(const char* path, uint64_t& bytesOut) override;

    // The user's home folder, looked up on first need and kept.
    core::string GetHomeDirectory();

private:
    // Declared but not defined here; the private walkers below need only references to arrays of
    // it, so its fields can change without touching this header.
    struct DirectoryIdentity;
    // The walking list is passed by reference so that nested calls can share one list; whoever
    // starts the walk supplies it.
    bool EnumerateWithin(const char* path, dynamic_array<FileEntryInfo>& list, bool recursive, uint32_t filter,
                         dynamic_array<DirectoryIdentity>& walking);
    bool IsLockedWithin(FileEntry& entry, dynamic_array<DirectoryIdentity>& walking);

    // GetHomeDirectory returns this by value, so a caller's string stays valid whatever happens to
    // the field later.
    core::string homeDirectory;
    // Needed because the handler is called from several threads and the first lookup writes
    // homeDirectory.
    Mutex homeMutex;
};

// errno as a FileError.
FileError FileErrorFromErrno(int error);
