#pragma once
#include <cstdint>
#include <set>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/FileTypes.h"

// Path-level file functions: each resolves its path through the root (unless
// noted), makes an entry for it and calls one handler operation. Any thread;
// none throws, every failure is the result.

core::string ResolvePath(const char* path);
// Without resolving.
bool IsAbsolutePath(const char* path);
// False for the empty path.
bool PathExists(const char* path);
bool DirectoryExists(const char* path);
bool FileExists(const char* path);
// 0 when the handler has no size for it.
uint64_t GetFileLength(const char* path);

// An existing directory counts as made; prints a message when making fails.
bool CreateDirectory(const char* path);
// Makes every missing folder on the way; stops at the first that fails.
bool CreateDirectoryRecursive(const char* path);
bool CreateDirectoryIfMissing(const char* path, bool recursive = false);
bool CreateFileIfMissing(const char* path);
// False when the path does not exist.
bool DeleteExisting(const char* path, bool recursive);
// A file, or a folder with everything in it.
bool DeletePath(const char* path);
bool SetFileFlags(const char* path, uint32_t mask, uint32_t value);
// Without resolving.
bool IsLocked(const char* path);

// The whole file; text is unchanged when the open fails and empty when the
// read falls short.
bool ReadWholeFile(core::string& text, const char* path);
// Without resolving: size bytes at offset.
bool ReadFromFile(const char* path, void* buffer, uint64_t offset, uint64_t size);

using PathSet = std::set<core::string>;
enum ListFolderPathMode : int32_t
{
    kListRelativeToCurrentDirectory = 0,
    kListRelativeToBaseFolder = 1,
    kListFullPaths = 2,
};
// The folder's direct elements, inserted into paths in the chosen form (any
// other mode inserts nothing). True also when the folder cannot be listed.
bool ListFolder(const char* path, uint32_t filter, PathSet& paths, int32_t pathMode = kListRelativeToCurrentDirectory,
                const char* baseFolder = "");
bool ListFolder(const char* path, PathSet& paths, int32_t pathMode = kListRelativeToCurrentDirectory, const char* baseFolder = "");

// Reports the message unless the same (message, mode, instance ID) was
// reported since the last clear. Callers serialise their calls.
void LogMessageOnce(const char* message, uint32_t mode, int32_t instanceID = 0);
// The engine clears the set after a scene change.
void ClearLogMessageOnce();

// "Shared": the name of the disk cache.
core::string GetDefaultCacheName();
// The platform's documents or caches folder, made when missing; empty when
// there is none or it cannot be made.
core::string GetDocumentsDataPath();
core::string GetCachesDataPath();
