/*
 * Owns the handlers through which files are reached and decides which one serves a path. Lookup
 * walks the mounted handlers from newest to oldest and falls back to the current one, which is the
 * local file system until installing an archive replaces it with a chain. The read-write lock
 * guards the handler list and that switch, but not the work the handlers do. The global instance
 * and the current directory have no lock of their own, so they are meant to change only at
 * start-up and shut-down.
 */
#include "Runtime/Files/FileSystem.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/Local/LocalFileSystemiPhone.h"
#include "Runtime/Files/Memory/MemoryFileSystem.h"

namespace
{
FileSystem* s_FileSystem = nullptr;
const PlayerDataArchiveSupport* s_ArchiveSupport = nullptr;
char s_CurrentDirectory[kFilePathBufferSize] = {};
}

// Has to be registered before an archive is installed and stay valid until the FileSystem is gone,
// since its destructor calls destroy through this pointer.
void SetPlayerDataArchiveSupport(const PlayerDataArchiveSupport* support)
{
    s_ArchiveSupport = support;
}

FileSystem::FileSystem() : extraHandlers(kMemFile)
{
    local = KESTU_NEW(LocalFileSystemiPhone, kMemFile)();
    current = local;
    memory = KESTU_NEW(MemoryFileSystem, kMemFile)("mem:/");
}

FileSystem::~FileSystem()
{
    KESTU_DELETE(memory, kMemFile);
    // The archive's readers keep entries on the chain: the chain goes after them.
    if (archive != nullptr)
        s_ArchiveSupport->destroy(archive);
    KESTU_DELETE(chain, kMemFile);
    // Goes last of all, because the chain has the local handler as a member.
    KESTU_DELETE(local, kMemFile);
}

// Of two mounted handlers that claim the same path, the one mounted later wins. The result is used
// after the lock is released, so the caller relies on the handler staying mounted.
FileSystemHandler* FileSystem::FindHandler(const char* path)
{
    lock.ReadLock();
    FileSystemHandler* found = current;
    for (size_t i = extraHandlers.size(); i-- > 0;)
    {
        if (extraHandlers[i]->Handles(path))
        {
            found = extraHandlers[i];
            break;
        }
    }
    lock.ReadUnlock();
    return found;
}

core::string FileSystem::ResolvePath(const char* path)
{
    lock.ReadLock();
    bool claimed = false;
    // A path counts as claimed when a mounted handler calls it absolute, not when one handles it;
    // a claimed path is returned unchanged.
    for (size_t i = extraHandlers.size(); i-- > 0 && !claimed;)
        claimed = extraHandlers[i]->IsAbsolute(path);
    // Always the local handler, also once a chain answers for other paths.
    core::string result = claimed ? core::string(path) : local->ToAbsolute(path);
    lock.ReadUnlock();
    return result;
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    lock.ReadLock();
    bool absolute = false;
    for (size_t i = extraHandlers.size(); i-- > 0 && !absolute;)
        absolute = extraHandlers[i]->IsAbsolute(path);
    if (!absolute)
        absolute = local->IsAbsolute(path);
    lock.ReadUnlock();
    return absolute;
}

bool FileSystem::MountHandler(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return false;
    lock.WriteLock();
    bool mounted = true;
    // A handler already in the list is refused, so a single UnmountHandler call removes it
    // completely.
    for (FileSystemHandler* existing : extraHandlers)
        mounted = mounted && existing != handler;
    if (mounted)
        extraHandlers.push_back(handler);
    lock.WriteUnlock();
    return mounted;
}

bool FileSystem::UnmountHandler(FileSystemHandler* handler)
{
    lock.WriteLock();
    bool found = false;
    for (size_t i = 0; i < extraHandlers.size(); ++i)
    {
        if (extraHandlers[i] == handler)
        {
            // Erasing keeps the order of the remaining handlers, on which their priority depends.
            extraHandlers.erase(extraHandlers.begin() + i);
            found = true;
            break;
        }
    }
    lock.WriteUnlock();
    return found;
}

bool FileSystem::InstallPlayerDataArchive(const char* mountPoint, const char* archivePath)
{
    // Constructing the entry looks up its handler under the read lock, so this happens before the
    // write lock is taken.
    FileEntry archiveEntry(archivePath);
    if (archiveEntry.handler == nullptr || !archiveEntry.handler->Exists(archiveEntry))
    {
        PrintConsoleMessage("Player data archive not found at `%s`, using local filesystem\n", archivePath);
        return false;
    }
    lock.WriteLock();
    // Only the first successful pass builds the archive handler and the chain. Later calls mount
    // into that same handler, and their mountPoint has no effect.
    if (archive == nullptr && s_ArchiveSupport != nullptr)
    {
        archive = s_ArchiveSupport->create(mountPoint);
        // Members are asked last to first: the archive before the local files.
        chain = KESTU_NEW(HandlerChain, kMemFile)();
        chain->AddMember(local);
        chain->AddMember(archive);
        current = chain;
    }
    lock.WriteUnlock();
    // Mounting runs after the lock is released, so handler lookups made meanwhile can take the
    // read lock. A non-null archive implies that support was registered when it was created.
    if (archive == nullptr || !s_ArchiveSupport->mountArchive(*archive, archivePath))
    {
        PrintConsoleMessage("Failed to install Player data archive: %s!", archivePath);
        return false;
    }
    return true;
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileEntry entry(path);
    return entry.handler != nullptr && entry.handler->Delete(entry, recursive);
}

bool FileSystem::Enumerate(const char* path, dynamic_array<FileEntryInfo>& list, bool recursive, uint32_t filter)
{
    FileEntry entry(path);
    // Only fills the reserved parameter, which handlers do not read.
    uint32_t reserved = 0;
    return entry.handler != nullptr && entry.handler->Enumerate(entry, list, recursive, &reserved, filter);
}

core::string FileSystem::GetLocalErrorText()
{
    return local->GetErrorText();
}

FileSystem& GetFileSystem()
{
    AssertMsg(s_FileSystem != nullptr, "the file system is used before CreateFileSystem");
    return *s_FileSystem;
}

bool FileSystemExists()
{
    return s_FileSystem != nullptr;
}

void CreateFileSystem()
{
    if (s_FileSystem == nullptr)
        s_FileSystem = KESTU_NEW(FileSystem, kMemFile)();
}

void DestroyFileSystem()
{
    // The global pointer is cleared after the destructor has run, so GetFileSystem still works
    // while the handlers are torn down.
    KESTU_DELETE(s_FileSystem, kMemFile);
    s_FileSystem = nullptr;
    SetCurrentDirectory("");
}

core::string GetCurrentDirectory()
{
    return core::string(s_CurrentDirectory);
}

core::string SetCurrentDirectory(const char* path)
{
    // Copied before the buffer is overwritten, so the caller can pass it back later to restore the
    // directory.
    core::string previous(s_CurrentDirectory);
    CopyFilePath(s_CurrentDirectory, path);
    return previous;
}
