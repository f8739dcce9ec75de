#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/FileTypes.h"

class FileSystemHandler;
class FileAccessorHandler;

// A path together with the handler that serves it. The path lives in a fixed
// buffer, so entries live on the stack and making one allocates nothing.
// An entry belongs to one thread at a time.
class FileEntry
{
public:
    FileEntry() = default;
    // Cuts the path to 1039 characters, turns backslashes into '/' and
    // attaches the root's handler for it.
    explicit FileEntry(const char* path);
    explicit FileEntry(const core::string& path) : FileEntry(path.c_str()) {}
    // Copies path, handler and accessor; an open handle and the error stay behind.
    FileEntry(const FileEntry& other);
    FileEntry& operator=(const FileEntry& other);
    ~FileEntry();

    // Forwarding operations; false or 0 without a handler.
    bool Exists();
    bool IsDir();
    bool DirectoryExists();
    bool CreateEmptyFile();
    bool MakeDirectory();
    bool Delete(bool recursive);
    bool IsLocked();
    bool SetFlags(uint32_t mask, uint32_t value);
    bool Lock(FileLockOperation operation);
    // Through the accessor.
    uint64_t Size();

    char path[kFilePathBufferSize] = {};
    FileSystemHandler* handler = nullptr;
    // Performs the I/O of an open file; after a handler chain has passed an
    // Open to a member, that member.
    FileAccessorHandler* accessor = nullptr;
    // The handler's own open-file object; null while closed.
    void* handle = nullptr;
    FileError error = kFileErrorNone;
};
