#pragma once
#include <cstdint>

#include "Runtime/Files/DateTime.h"
#include "Runtime/Files/FileSystemLimits.h"

// The error a handler leaves in an entry after a failed operation.
enum FileError : int32_t
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAccessDenied = 9,
    kFileErrorDifferentDevice = 10,
    kFileErrorFailed = 14,
    kFileErrorNotSupported = 15,
};

// The mode argument of Open.
enum FileOpenMode : int32_t
{
    kFileModeRead = 0,
    kFileModeWrite = 1,     // creates or empties the file
    kFileModeReadWrite = 2, // an existing file; the local handler creates a missing one
    kFileModeAppend = 3,
};

enum FileSeekOrigin : int32_t
{
    kFileSeekBegin = 1,
    kFileSeekCurrent = 2,
    kFileSeekEnd = 3,
};

// Lock operations (the flock operations).
enum FileLockOperation : int32_t
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockRelease = 8,
};

// Attribute bits of SetFlags; their meaning is the handler's.
enum FileAttributeFlags : uint32_t
{
    kFileFlagExcludeFromBackup = 1,
    kFileFlagBit1 = 2,
    kFileFlagBit2 = 4, // reported by IsFlagBit2Set
    kFileFlagExcludeFromDeviceBackup = 8,
    // What every caller passes as both mask and value.
    kFileFlagsCacheFile = kFileFlagBit1 | kFileFlagExcludeFromDeviceBackup,
};

// Enumeration filter: 0 keeps everything; each set bit drops a kind of element.
enum FileEnumerationFilter : uint32_t
{
    kEnumerateEverything = 0,
    kSkipHiddenFiles = 2,
    kSkipHiddenDirectories = 4,
    kSkipVisibleFiles = 8,
    kSkipVisibleDirectories = 16,
    // Names beginning with '.', "cvs" in any case, names ending with '~'.
    kSkipHiddenAndBackupNames = 0x20,
    // Files whose name ends with ".tmp" in any case.
    kSkipTemporaryFiles = 0x40,
};

// One element of a directory listing.
struct FileEntryInfo
{
    char path[kFilePathBufferSize] = {};
    DateTime lastModified;
    bool isDirectory = false;
    bool isSymbolicLink = false;
    bool isHidden = false; // the name begins with '.'
};

// Copies at most kMaxFilePathLength characters and terminates.
void CopyFilePath(char (&destination)[kFilePathBufferSize], const char* source);
// Whether a listing element survives the filter; the name tested is its last
// path component.
bool FileEntryInfoPassesFilter(const FileEntryInfo& info, uint32_t filter);
// The text after the last '/', else after the last backslash, else the whole path.
const char* FindFileNameInPath(const char* path);
