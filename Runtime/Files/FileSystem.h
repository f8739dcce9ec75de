#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/ReadWriteLock.h"
#include "Runtime/Files/FileTypes.h"

class FileSystemHandler;
class LocalFileSystemHandler;
class MemoryFileSystem;
class HandlerChain;

// How the player-data archive's handler is made. The archive file system
// registers this when it is linked; without it no archive can be installed.
struct PlayerDataArchiveSupport
{
    // A handler answering for paths under mountPoint, allocated under kMemFile.
    FileSystemHandler* (*create)(const char* mountPoint);
    bool (*mountArchive)(FileSystemHandler& handler, const char* archivePath);
    void (*destroy)(FileSystemHandler* handler);
};
void SetPlayerDataArchiveSupport(const PlayerDataArchiveSupport* support);

// The process-wide root every file is reached through. A path goes to the
// last mounted extra handler that claims it, else to the current handler:
// the local file system, or once the player-data archive is installed a
// chain that asks the archive first and the local file system second.
// Handlers are shared by all threads; the root's lock is held only for
// handler lookup and mounting.
class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Never null.
    FileSystemHandler* FindHandler(const char* path);
    // The path in absolute form, for storing and comparing.
    core::string ResolvePath(const char* path);
    bool IsAbsolutePath(const char* path);

    // A handler may be unmounted only when no entry refers to it.
    bool MountHandler(FileSystemHandler* handler);
    bool UnmountHandler(FileSystemHandler* handler);

    bool InstallPlayerDataArchive(const char* mountPoint, const char* archivePath);

    // The path as given, without resolution.
    bool Delete(const char* path, bool recursive);
    bool Enumerate(const char* path, dynamic_array<FileEntryInfo>& list, bool recursive, uint32_t filter);

    core::string GetLocalErrorText();

    LocalFileSystemHandler& GetLocalFileSystem() { return *local; }
    // Answers "mem:/" paths; handler lookup never reaches it.
    MemoryFileSystem& GetMemoryFileSystem() { return *memory; }
    FileSystemHandler* GetCurrentHandler() { return current; }

private:
    FileSystemHandler* current;
    LocalFileSystemHandler* local;
    FileSystemHandler* archive = nullptr;
    MemoryFileSystem* memory;
    HandlerChain* chain = nullptr;
    dynamic_array<FileSystemHandler*> extraHandlers;
    ReadWriteLock lock;
};

// The root; CreateFileSystem makes it at runtime start-up and
// DestroyFileSystem destroys it (and empties the current directory).
FileSystem& GetFileSystem();
bool FileSystemExists();
void CreateFileSystem();
void DestroyFileSystem();

// The directory relative paths resolve against; it is not the process's own
// working directory. Written at start-up and shut-down, read without a lock.
core::string GetCurrentDirectory();
// Returns the previous value; keeps at most 1039 characters.
core::string SetCurrentDirectory(const char* path);
