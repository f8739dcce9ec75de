/*
 * Turns a plain path into one handler operation: the path is resolved through the root file
 * system, a temporary FileEntry is built for it, and the entry's handler does the work. Folder
 * creation and listing are composed from these small calls, and file reading goes through a
 * FileAccessor that is closed before the result is returned. Nothing is kept here between calls;
 * the current directory belongs to the file system and the once-only message set to the logging
 * code.
 */
#include "Runtime/Files/FileUtilities.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogMessageOnceSet.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/Local/PlatformFolders.h"
#include "Runtime/Core/Strings/PathNameUtility.h"

namespace
{
// An entry for the resolved path.
FileEntry ResolvedEntry(const char* path)
{
    return FileEntry(GetFileSystem().ResolvePath(path));
}

// text without its leading folder and the separators after it, or text
// whole when it does not lie in the folder ("/data" is not a leading folder
// of "/database/x").
core::string RelativeTo(const char* text, const core::string& folder)
{
    const std::string_view path(text);
    const std::string_view prefix(folder);
    // The size comparison must come before path[prefix.size()], which would lie past the end when
    // the text is the folder itself. A folder ending in '/' already ends at a component boundary.
    const bool inFolder = !prefix.empty() && path.substr(0, prefix.size()) == prefix &&
                          (path.size() == prefix.size() || prefix.back() == '/' || path[prefix.size()] == '/');
    if (!inFolder)
        return core::string(path);
    size_t start = folder.size();
    // With folder "/data" and text "/data//x.txt", start moves from 5 to 7 and leaves "x.txt"; the
    // folder itself leaves an empty string.
    while (start < path.size() && path[start] == '/')
        ++start;
    return core::string(path.substr(start));
}

core::string ExistingOrMadeFolder(const char* folder)
{
    // Tested first because CreateDirectoryRecursive reads path[0] and would treat an empty path as
    // a folder to make.
    if (folder == nullptr || folder[0] == '\0')
        return core::string();
    if (DirectoryExists(folder) || CreateDirectoryRecursive(folder))
        return core::string(folder);
    return core::string();
}
}

core::string ResolvePath(const char* path)
{
    return GetFileSystem().ResolvePath(path);
}

bool IsAbsolutePath(const char* path)
{
    return GetFileSystem().IsAbsolutePath(path);
}

bool PathExists(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    return ResolvedEntry(path).Exists();
}

bool DirectoryExists(const char* path)
{
    return ResolvedEntry(path).DirectoryExists();
}

bool FileExists(const char* path)
{
    FileEntry entry = ResolvedEntry(path);
    return !entry.IsDir() && entry.Exists();
}

uint64_t GetFileLength(const char* path)
{
    return ResolvedEntry(path).Size();
}

bool CreateDirectory(const char* path)
{
    const core::string resolved = GetFileSystem().ResolvePath(path);
    FileEntry entry(resolved);
    // A file of that name gives false without a message, since nothing was attempted.
    if (entry.Exists())
        return entry.IsDir();
    if (entry.MakeDirectory())
        return true;
    PrintConsoleMessage("CreateDirectory '%s' failed: %s (current dir: %s)\n", resolved.c_str(),
                        GetFileSystem().GetLocalErrorText().c_str(), GetCurrentDirectory().c_str());
    return false;
}

bool CreateDirectoryRecursive(const char* path)
{
    // An empty path has no parent to climb to, so the recursion ends here.
    if (path[0] == '\0')
        return CreateDirectory(path);
    if (DirectoryExists(path))
        return true;
    const core::string parent = GetParentPath(path);
    // The parent is present, so one level is left to make. A file already holding the name is
    // refused before CreateDirectory is tried.
    if (DirectoryExists(parent.c_str()))
        return FileExists(path) ? false : CreateDirectory(path);
    // A single relative name has nothing above it; recursing on the empty parent would not help.
    if (parent.empty())
        return CreateDirectory(path);
    // For "a/b/c" with just "a" present, the first call makes "a/b"; the second then finds the
    // parent and makes "a/b/c". When the first fails, the second is not tried.
    return CreateDirectoryRecursive(parent.c_str()) && CreateDirectoryRecursive(path);
}

bool CreateDirectoryIfMissing(const char* path, bool recursive)
{
    FileEntry entry = ResolvedEntry(path);
    if (entry.Exists())
        return entry.IsDir();
    // The non-recursive way goes straight to the entry, so a failure prints no message, unlike
    // CreateDirectory.
    return recursive ? CreateDirectoryRecursive(path) : entry.MakeDirectory();
}

bool CreateFileIfMissing(const char* path)
{
    FileEntry entry = ResolvedEntry(path);
    if (entry.Exists())
        return !entry.IsDir();
    return entry.CreateEmptyFile();
}

bool DeleteExisting(const char* path, bool recursive)
{
    FileEntry entry = ResolvedEntry(path);
    return entry.Exists() && entry.Delete(recursive);
}

bool DeletePath(const char* path)
{
    const core::string resolved = GetFileSystem().ResolvePath(path);
    return GetFileSystem().Delete(resolved.c_str(), true);
}

bool SetFileFlags(const char* path, uint32_t mask, uint32_t value)
{
    return ResolvedEntry(path).SetFlags(mask, value);
}

bool IsLocked(const char* path)
{
    return FileEntry(path).IsLocked();
}

bool ReadWholeFile(core::string& text, const char* path)
{
    FileEntry entry = ResolvedEntry(path);
    // The size is taken before opening and fixes how much is read; bytes appended afterwards are
    // not included.
    const uint64_t size = entry.Size();
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileModeRead))
        return false;
    text.resize(static_cast<size_t>(size));
    uint64_t bytesRead = 0;
    // An empty file skips the read, because the local handler's Read reports a transfer of zero
    // bytes as a failure.
    const bool read = size == 0 || accessor.Read(size, text.data(), &bytesRead);
    accessor.Close();
    // All or nothing: a file that shrank after its size was taken gives false, not a partly filled
    // text.
    if (!read || bytesRead < size)
    {
        text.deallocate();
        return false;
    }
    return true;
}

bool ReadFromFile(const char* path, void* buffer, uint64_t offset, uint64_t size)
{
    FileAccessor accessor;
    if (!accessor.Open(path, kFileModeRead))
        return false;
    uint64_t bytesRead = 0;
    const bool read = accessor.ReadAt(offset, size, buffer, &bytesRead);
    accessor.Close();
    return read;
}

bool ListFolder(const char* path, uint32_t filter, PathSet& paths, int32_t pathMode, const char* baseFolder)
{
    const core::string resolved = GetFileSystem().ResolvePath(path);
    dynamic_array<FileEntryInfo> elements(kMemDynamicArray);
    GetFileSystem().Enumerate(resolved.c_str(), elements, false, filter);
    const core::string currentDirectory = GetCurrentDirectory();
    const core::string base(baseFolder != nullptr ? baseFolder : "");
    for (const FileEntryInfo& element : elements)
    {
        switch (pathMode)
        {
            case kListRelativeToCurrentDirectory: paths.insert(RelativeTo(element.path, currentDirectory)); break;
            // An element outside the base folder, or any element when the base is empty, goes in
            // with its whole path.
            case kListRelativeToBaseFolder: paths.insert(RelativeTo(element.path, base)); break;
            case kListFullPaths: paths.insert(core::string(element.path)); break;
            default: break;
        }
    }
    return true;
}

bool ListFolder(const char* path, PathSet& paths, int32_t pathMode, const char* baseFolder)
{
    return ListFolder(path, kEnumerateEverything, paths, pathMode, baseFolder);
}

void LogMessageOnce(const char* message, uint32_t mode, int32_t instanceID)
{
    if (ShouldLogMessageOnce(message, mode, instanceID))
        LogMessageWithLocation(message, 0, "", 0, mode, instanceID, 0, nullptr);
}

void ClearLogMessageOnce()
{
    ClearLogMessageOnceSet();
}

core::string GetDefaultCacheName()
{
    return core::string("Shared");
}

core::string GetDocumentsDataPath()
{
    return ExistingOrMadeFolder(GetDocumentsPath());
}

core::string GetCachesDataPath()
{
    return ExistingOrMadeFolder(GetCachesPath());
}
