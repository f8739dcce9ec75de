/*
 * Implements the local handler on the C library's streams and POSIX calls. Open stores a FILE* in
 * the entry's handle, the transfer functions use it, and Close clears it; a null handle means the
 * entry is not open. Queries such as Size, Exists and IsDir work from the entry's path instead and
 * need no open stream. Recursive walks carry a stack of the directories they are inside, pushed on
 * entry and popped on leaving, which breaks link cycles. The folder queries at the end build on
 * each other, starting from the bundle path or from HOME.
 */
#include "Runtime/Files/Local/LocalFileSystemPosix.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/Local/PlatformFolders.h"

// A directory on the way down a walk; a walk never enters one of these
// again, so a symbolic link to an ancestor ends instead of recursing forever.
struct LocalFileSystemPosix::DirectoryIdentity
{
    // Inode numbers are unique within one device, so both values are needed to recognise a
    // directory.
    dev_t device;
    ino_t inode;
};

namespace
{
FILE* StreamOf(FileEntry& entry)
{
    return static_cast<FILE*>(entry.handle);
}

// Hands out the count and turns the stream's error state into the entry's error.
bool FinishTransfer(FileEntry& entry, FILE* stream, size_t count, uint64_t* counted)
{
    if (counted != nullptr)
        *counted = count;
    // Reaching the end of the file does not set this state, so a short read passes. Callers clear
    // the state first; otherwise an earlier error would be reported again.
    if (std::ferror(stream))
    {
        entry.error = FileErrorFromErrno(errno);
        return false;
    }
    entry.error = kFileErrorNone;
    return true;
}

bool StatPath(const char* path, struct stat& status)
{
    // Follows symbolic links: a link to a folder looks like the folder, and a link whose target is
    // gone fails.
    return ::stat(path, &status) == 0;
}

template <class Identity>
bool IsBeingWalked(const dynamic_array<Identity>& walking, const struct stat& status)
{
    // The list holds just the directories the walk is inside. One reached again through a separate
    // branch has been popped by then and is walked again.
    return std::any_of(walking.begin(), walking.end(),
                       [&](const Identity& identity) { return identity.device == status.st_dev && identity.inode == status.st_ino; });
}
}

FileError FileErrorFromErrno(int error)
{
    // Codes without a case of their own, such as ENOSPC, become kFileErrorFailed.
    switch (error)
    {
        case 0: return kFileErrorNone;
        case ENOENT: return kFileErrorNotFound;
        case EPERM:
        case EACCES: return kFileErrorAccessDenied;
        case EXDEV: return kFileErrorDifferentDevice;
        default: return kFileErrorFailed;
    }
}

bool LocalFileSystemPosix::Open(FileEntry& entry, FileOpenMode mode, int32_t)
{
    FILE* stream = nullptr;
    // Stands for a mode outside the enumeration: no fopen has run then, so errno would hold an
    // unrelated value.
    int error = EINVAL;
    switch (mode)
    {
        case kFileModeRead: stream = std::fopen(entry.path, "rb"); break;
        case kFileModeWrite: stream = std::fopen(entry.path, "wb"); break;
        case kFileModeReadWrite:
            // "r+b" keeps the contents but needs an existing file. "w+b" creates one and would
            // empty an existing file, so it must come second.
            stream = std::fopen(entry.path, "r+b");
            if (stream == nullptr)
                stream = std::fopen(entry.path, "w+b");
            break;
        case kFileModeAppend:
            stream = std::fopen(entry.path, "ab");
            // Where an append stream starts is up to the C library until the first write; the seek
            // makes Position report the end at once.
            if (stream != nullptr)
                fseeko(stream, 0, SEEK_END);
            break;
    }
    if (stream == nullptr && mode >= kFileModeRead && mode <= kFileModeAppend)
        error = errno;
    // Set on failure too, so the entry holds a null handle and StreamOf reports it as not open.
    entry.handle = stream;
    entry.handler = this;
    entry.accessor = this;
    entry.error = stream != nullptr ? kFileErrorNone : FileErrorFromErrno(error);
    return stream != nullptr;
}

bool LocalFileSystemPosix::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    // The error state sticks to a stream; left alone, one failed transfer would make this one fail
    // too.
    clearerr(stream);
    size_t count = 0;
    if (fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0 && size != 0)
        count = std::fread(buffer, 1, size, stream);
    // A short read at the end of the file succeeds.
    return FinishTransfer(entry, stream, count, bytesRead);
}

bool LocalFileSystemPosix::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    clearerr(stream);
    // A stream switching between writing and reading needs a positioning call.
    fseeko(stream, 0, SEEK_CUR);
    const size_t count = size != 0 ? std::fread(buffer, 1, size, stream) : 0;
    // Unlike ReadAt, a read that delivers nothing fails, with the error still kFileErrorNone at
    // the end of the file. Copy relies on this to stop its loop.
    return FinishTransfer(entry, stream, count, bytesRead) && count > 0;
}

bool LocalFileSystemPosix::WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    // Stops here so that no byte lands at the wrong position. A stream opened for appending still
    // writes at its end, whatever the offset.
    if (fseeko(stream, static_cast<off_t>(offset), SEEK_SET) != 0)
    {
        entry.error = FileErrorFromErrno(errno);
        return false;
    }
    return Write(entry, size, data, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    clearerr(stream);
    fseeko(stream, 0, SEEK_CUR);
    const size_t count = size != 0 ? std::fwrite(data, 1, size, stream) : 0;
    // The count includes bytes still in the stream's buffer; a device error may first appear in
    // Close.
    return FinishTransfer(entry, stream, count, bytesWritten);
}

bool LocalFileSystemPosix::Close(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    // Closing an entry that is not open succeeds, so a second Close does no harm.
    if (stream == nullptr)
        return true;
    entry.error = kFileErrorNone;
    // Cleared before fclose because the stream is gone even when fclose fails, and the pointer
    // must not be used again.
    entry.handle = nullptr;
    if (std::fclose(stream) != 0)
    {
        entry.error = FileErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    // An origin other than current or end counts from the beginning.
    const int whence = origin == kFileSeekCurrent ? SEEK_CUR : origin == kFileSeekEnd ? SEEK_END : SEEK_SET;
    return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

uint64_t LocalFileSystemPosix::Position(FileEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return 0;
    const off_t position = ftello(stream);
    // ftello reports failure as -1, which the cast would turn into a huge position.
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

bool LocalFileSystemPosix::SetLength(FileEntry& entry, uint64_t length)
{
    // Works on the path, so no open stream is needed and an open one keeps its position.
    return ::truncate(entry.path, static_cast<off_t>(length)) == 0;
}

uint64_t LocalFileSystemPosix::Size(FileEntry& entry)
{
    // Bytes still waiting in an open stream's buffer are not counted yet.
    struct stat status;
    return StatPath(entry.path, status) ? static_cast<uint64_t>(status.st_size) : 0;
}

core::string LocalFileSystemPosix::ToAbsolute(const char* path)
{
    if (path == nullptr)
        path = "";
    if (IsAbsolute(path))
        return core::string(path);
    if (path[0] == '~')
    {
        // No separator is added: "~/x" is the home folder followed by "/x".
        core::string result = GetHomeDirectory();
        result += path + 1;
        return result;
    }
    return AppendPathName(GetCurrentDirectory(), path);
}

core::string LocalFileSystemPosix::GetHomeDirectory()
{
    // The lock covers the cached text and also getpwuid, which returns shared static storage. Once
    // found, the folder is kept, so later changes to HOME go unnoticed; an empty result is looked
    // up again on the next call.
    Mutex::AutoLock guard(homeMutex);
    if (homeDirectory.empty())
    {
        if (const char* home = std::getenv("HOME"))
            homeDirectory = home;
        else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
            homeDirectory = user->pw_dir;
    }
    return homeDirectory;
}

void LocalFileSystemPosix::AttachEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

bool LocalFileSystemPosix::Parent(FileEntry& entry, core::string& parentOut)
{
    core::string path(entry.path);
    ConvertBackslashesInPlace(path.data());
    // Backslashes are separators too: trailing ones are gone with the slashes.
    size_t end = path.size();
    // "a\b/" becomes "a/b/"; end drops from 4 to 3, the separator is found at 1, and the parent is
    // "a".
    while (end > 0 && path[end - 1] == '/')
        --end;
    // With end at 0 (an empty path or nothing but separators), end - 1 would wrap around.
    const size_t separator = end == 0 ? core::string::npos : path.find_last_of('/', end - 1);
    if (separator == core::string::npos)
        return false;
    parentOut = path.substr(0, separator);
    return true;
}

const char* LocalFileSystemPosix::FileName(FileEntry& entry)
{
    // The result points into entry.path, so it must not outlive the entry or a change of its path.
    return FindFileNameInPath(entry.path);
}

bool LocalFileSystemPosix::IsDir(FileEntry& entry)
{
    struct stat status;
    return StatPath(entry.path, status) && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::IsSymLink(FileEntry& entry)
{
    struct stat status;
    // lstat looks at the link itself; stat would describe its target.
    return ::lstat(entry.path, &status) == 0 && S_ISLNK(status.st_mode);
}

DateTime LocalFileSystemPosix::LastModified(FileEntry& entry)
{
    struct stat status;
    return StatPath(entry.path, status) ? DateTime::FromPosixSeconds(status.st_mtime) : DateTime();
}

// A folder counts as locked when a file anywhere below it does.
bool LocalFileSystemPosix::IsLocked(FileEntry& entry)
{
    dynamic_array<DirectoryIdentity> walking(kMemTempAlloc);
    return IsLockedWithin(entry, walking);
}

bool LocalFileSystemPosix::IsLockedWithin(FileEntry& entry, dynamic_array<DirectoryIdentity>& walking)
{
    struct stat status;
    if (!StatPath(entry.path, status))
        return false;
    if (S_ISDIR(status.st_mode))
    {
        // The ancestor is already being checked further up, so the link to it adds nothing.
        if (IsBeingWalked(walking, status))
            return false;
        walking.push_back(DirectoryIdentity{status.st_dev, status.st_ino});
        // Full paths: the handler opens paths as given, which the root's
        // current directory does not change.
        dynamic_array<FileEntryInfo> elements(kMemTempAlloc);
        // Lists one level and recurses in the loop below, so the search can stop at the first
        // locked file. The listing pops what it pushes and leaves walking as it was.
        EnumerateWithin(entry.path, elements, false, kEnumerateEverything, walking);
        bool locked = false;
        for (size_t i = 0; i < elements.size() && !locked; ++i)
        {
            FileEntry child(elements[i].path);
            locked = IsLockedWithin(child, walking);
        }
        walking.pop_back();
        return locked;
    }
    FILE* stream = std::fopen(entry.path, "rb");
    // stat has just found the file, so one that cannot be opened for reading is reported as
    // locked.
    if (stream == nullptr)
        return true;
    const int descriptor = fileno(stream);
    // LOCK_NB makes the probe return at once. The lock belongs to this new open stream, so one
    // held through another stream is noticed even within the same process.
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(descriptor, LOCK_UN | LOCK_NB);
    std::fclose(stream);
    return locked;
}

bool LocalFileSystemPosix::CreateEmptyFile(FileEntry& entry)
{
    // "w" empties an existing file; CreateFileIfMissing checks for one before calling.
    FILE* stream = std::fopen(entry.path, "w");
    if (stream == nullptr)
        return false;
    std::fclose(stream);
    return true;
}

bool LocalFileSystemPosix::MakeDirectory(FileEntry& entry)
{
    // Makes one level and fails when the name is taken. The process's umask may take permissions
    // away from 0755.
    return ::mkdir(entry.path, 0755) == 0;
}

bool LocalFileSystemPosix::Delete(FileEntry& entry, bool recursive)
{
    if (IsDir(entry))
    {
        // IsDir follows links, so a link to a folder arrives here too. It must be unlinked as a
        // link, leaving the contents of its target alone.
        const bool link = IsSymLink(entry);
        if (recursive && !link)
        {
            dynamic_array<FileEntryInfo> elements(kMemTempAlloc);
            // The listing is complete before the first deletion, so the directory is not changed
            // while it is being read.
            Enumerate(entry, elements, false, nullptr, kEnumerateEverything);
            for (const FileEntryInfo& element : elements)
            {
                FileEntry child(element.path);
                // The child's result can be dropped: whatever remains keeps the folder from being
                // empty, and the rmdir below then fails.
                if (child.handler != nullptr)
                    child.handler->Delete(child, true);
            }
        }
        if (!link)
            return ::rmdir(entry.path) == 0;
    }
    return ::unlink(entry.path) == 0;
}

bool LocalFileSystemPosix::DeleteRecursive(FileEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool LocalFileSystemPosix::RealPath(FileEntry& entry, FileEntry& out)
{
    // Given a null buffer, realpath allocates the result with malloc, so it goes back through
    // std::free and not the engine's allocator.
    char* canonical = ::realpath(entry.path, nullptr);
    if (canonical == nullptr)
        return false;
    // 1023 characters fit the entry's buffer of 1040, so the canonical path is not cut; a longer
    // one leaves out unchanged.
    const bool fits = std::strlen(canonical) <= kMaxRealPathLength;
    if (fits)
        out = FileEntry(canonical);
    std::free(canonical);
    return fits;
}

bool LocalFileSystemPosix::Lock(FileEntry& entry, FileLockOperation operation)
{
    // The lock lives with the open stream, so the entry must stay open while it is held. Releasing
    // also closes the stream.
    if (operation == kFileLockRelease)
    {
        FILE* stream = StreamOf(entry);
        if (stream == nullptr || flock(fileno(stream), LOCK_UN) != 0)
            return false;
        return Close(entry);
    }
    // A stream that is already open is reused. Otherwise this opens the file for reading and
    // writing, creating a missing one.
    if (StreamOf(entry) == nullptr && !Open(entry, kFileModeReadWrite, 1))
        return false;
    const int kind = operation == kFileLockShared ? LOCK_SH : LOCK_EX;
    // LOCK_NB turns a lock held elsewhere into an immediate false instead of a wait.
    if (flock(fileno(StreamOf(entry)), kind | LOCK_NB) == 0)
        return true;
    // A failed attempt leaves no open stream behind.
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::Copy(FileEntry& from, FileEntry& to)
{
    // Opening the destination empties it, so copying a file onto itself (by
    // any name or link) would destroy it before it is read.
    struct stat source;
    struct stat destination;
    // A destination that does not exist yet fails its stat, and the copy goes ahead.
    if (StatPath(from.path, source) && StatPath(to.path, destination) && source.st_dev == destination.st_dev &&
        source.st_ino == destination.st_ino)
    {
        from.error = kFileErrorFailed;
        return false;
    }

    FileAccessor reader;
    FileAccessor writer;
    // The order protects the destination: it is opened, and so emptied, after the source has
    // proved readable.
    if (!reader.Open(from.path, kFileModeRead) || !writer.Open(to.path, kFileModeWrite))
        return false;
    const uint64_t size = reader.Size();
    // Opening the destination has already made it an empty file, and a Read from an empty source
    // would count as a failure.
    if (size == 0)
        return true;

    // A file of 150000 bytes takes three passes of 65536, 65536 and 18928 bytes; one of 1000 bytes
    // gets a buffer of 1000.
    const size_t bufferSize = static_cast<size_t>(std::min<uint64_t>(size, kFileCopyBufferSize));
    void* buffer = KESTU_MALLOC(kMemTempAlloc, bufferSize);
    uint64_t written = 0;
    bool complete = true;
    while (written < size)
    {
        uint64_t bytesRead = 0;
        // A source that shrank meanwhile ends here; without the break, written would not reach
        // size and the loop would not end.
        if (!reader.Read(bufferSize, buffer, &bytesRead))
        {
            complete = false;
            break;
        }
        uint64_t bytesWritten = 0;
        if (!writer.Write(bytesRead, buffer, &bytesWritten))
        {
            KESTU_FREE(kMemTempAlloc, buffer);
            return false;
        }
        written += bytesWritten;
    }
    KESTU_FREE(kMemTempAlloc, buffer);
    // Close stands first so that it runs for an incomplete copy too, and its result reveals
    // buffered bytes that could not be written.
    return writer.Close() && complete;
}

bool LocalFileSystemPosix::Move(FileEntry& from, FileEntry& to)
{
    // rename would take a relative path from the process's directory, not from the file system's
    // current directory.
    const core::string source = ToAbsolute(from.path);
    const core::string destination = ToAbsolute(to.path);
    const bool moved = std::rename(source.c_str(), destination.c_str()) == 0;
    // A move between devices fails with EXDEV and becomes kFileErrorDifferentDevice, which tells
    // the caller apart from other failures that a copy is needed.
    from.error = moved ? kFileErrorNone : FileErrorFromErrno(errno);
    return moved;
}

bool LocalFileSystemPosix::ExistsForMode(FileEntry& entry, FileOpenMode mode)
{
    // The odd modes, write (1) and append (3), answer false; read (0) and read-write (2) depend on
    // whether the path exists.
    if ((mode & 1) != 0)
        return false;
    return Exists(entry);
}

bool LocalFileSystemPosix::Enumerate(FileEntry& entry, dynamic_array<FileEntryInfo>& list, bool recursive, void*, uint32_t filter)
{
    dynamic_array<DirectoryIdentity> walking(kMemTempAlloc);
    return EnumerateWithin(entry.path, list, recursive, filter, walking);
}

bool LocalFileSystemPosix::EnumerateWithin(const char* path, dynamic_array<FileEntryInfo>& list, bool recursive, uint32_t filter,
                                           dynamic_array<DirectoryIdentity>& walking)
{
    DIR* directory = ::opendir(path);
    if (directory == nullptr)
        return false;
    struct stat self;
    const bool known = StatPath(path, self);
    // Remembered in known so that the pop at the end matches: after a failed stat nothing was
    // pushed.
    if (known)
        walking.push_back(DirectoryIdentity{self.st_dev, self.st_ino});

    core::string prefix(path);
    if (prefix.empty() || prefix[prefix.size() - 1] != '/')
        prefix += '/';
    bool ok = true;
    while (const dirent* record = ::readdir(directory))
    {
        const char* name = record->d_name;
        // These two name the folder itself and its parent; following them would lead the walk back
        // up.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        FileEntryInfo& info = list.emplace_back();
        const core::string childPath = prefix + name;
        CopyFilePath(info.path, childPath.c_str());
        struct stat status;
        // An element whose stat fails stays listed with its default values.
        const bool readable = StatPath(info.path, status);
        if (readable)
        {
            info.isDirectory = S_ISDIR(status.st_mode);
            info.lastModified = DateTime::FromPosixSeconds(status.st_mtime);
            struct stat linkStatus;
            info.isSymbolicLink = ::lstat(info.path, &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode);
        }
        info.isHidden = name[0] == '.';
        // A refused folder is skipped before the recursion, so its contents are left out as well,
        // even those the filter would keep.
        if (!FileEntryInfoPassesFilter(info, filter))
        {
            list.pop_back();
            continue;
        }
        // status is read just for a directory, which implies that the stat above succeeded and
        // filled it.
        if (recursive && info.isDirectory && !IsBeingWalked(walking, status))
        {
            // The element's reference dies when the list grows.
            char nested[kFilePathBufferSize];
            std::memcpy(nested, info.path, sizeof(nested));
            // One unreadable subfolder ends the whole listing with false, and elements found so
            // far stay in the list. It breaks instead of returning so that the directory is closed
            // and the stack popped.
            if (!EnumerateWithin(nested, list, recursive, filter, walking))
            {
                ok = false;
                break;
            }
        }
    }
    ::closedir(directory);
    if (known)
        walking.pop_back();
    return ok;
}

bool LocalFileSystemPosix::Touch(FileEntry& entry)
{
    // Null times mean now, for both access and modification; a missing file is not created.
    return ::utime(entry.path, nullptr) == 0;
}

bool LocalFileSystemPosix::Exists(FileEntry& entry)
{
    // access follows links, so a link without a target does not exist here, though IsSymLink still
    // recognises it.
    return ::access(entry.path, F_OK) == 0;
}

bool LocalFileSystemPosix::ReservedOperation(FileEntry& entry)
{
    entry.error = kFileErrorNotSupported;
    return false;
}

core::string LocalFileSystemPosix::GetContentsPath()
{
    const char* bundle = GetBundlePath();
    return core::string(bundle != nullptr ? bundle : "");
}

core::string LocalFileSystemPosix::GetApplicationPath()
{
    // With the bundle at "/opt/game/bin" this is "/opt/game", the data folder "/opt/game/Data" and
    // the managed folder "/opt/game/Data/Managed".
    return GetParentPath(GetContentsPath());
}

core::string LocalFileSystemPosix::GetManagedPath()
{
    return AppendPathName(GetDataPath(), "Managed");
}

core::string LocalFileSystemPosix::GetDataPath()
{
    return AppendPathName(GetApplicationPath(), "Data");
}

core::string LocalFileSystemPosix::GetBasePath()
{
    return GetContentsPath();
}

core::string LocalFileSystemPosix::GetTemporaryCachePath()
{
    const core::string persistent = GetPersistentPath();
    const core::string caches = AppendPathName(persistent, "Caches");
    // Without a persistent folder the path would be a bare "Caches", and making it would leave a
    // folder in the current directory.
    if (!persistent.empty())
        CreateDirectory(caches.c_str());
    return caches;
}

core::string LocalFileSystemPosix::GetPersistentPath()
{
    return GetUserConfigPath();
}

core::string LocalFileSystemPosix::GetUserConfigPath()
{
    // Read afresh on each call, without GetHomeDirectory's cache or its fallback to the user
    // database; without HOME the result is empty.
    const char* home = std::getenv("HOME");
    if (home == nullptr)
        return core::string();
    const core::string folder = AppendPathName(home, ".config/kestu3d");
    // The message appears just when the folder is missing. Mode 0700 keeps it to its owner.
    if (!DirectoryExists(folder.c_str()))
    {
        PrintConsoleMessage("Creating user config folder: %s\n", folder.c_str());
        ::mkdir(folder.c_str(), 0700);
    }
    return folder;
}

bool LocalFileSystemPosix::GetFreeSpace(const char* path, uint64_t& bytesOut)
{
    struct statvfs status;
    if (::statvfs(path, &status) != 0)
    {
        PrintConsoleMessage("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Both are widened
    // before multiplying: 2000000 blocks of 4096 bytes are 8192000000 bytes, more than 32 bits
    // hold.
    bytesOut = static_cast<uint64_t>(status.f_bavail) * static_cast<uint64_t>(status.f_frsize);
    return true;
}
