/*
 * Serves the contents of mounted archives through the file handler interface. MountArchive reads
 * an archive's header and enters each node in one sorted map, keyed by prefix plus node path.
 * Lookups cut a path down to such a key with RelativeKey and search the map through Find;
 * Enumerate relies on the map's order to walk a folder as one run of neighbouring keys. Open finds
 * the node under the mutex but creates the read file after releasing it.
 */
#include "Runtime/Files/Archive/ArchiveFileSystem.h"

#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveLimits.h"
#include "Runtime/Files/Archive/ArchiveReadFile.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileEntry.h"

namespace
{
// A text shorter than the prefix simply compares unequal. An empty prefix matches every text, so
// an archive's directory is tested for being empty before it is used here.
bool BeginsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}
}

ArchiveFileSystem::ArchiveFileSystem(const char* mount)
    : mountPoint(mount, kMemFile), archives(core::string(""), core::string("<>"), kMemFile)
{
    if (!mountPoint.empty() && mountPoint[mountPoint.size() - 1] == '/')
        mountPoint.resize(mountPoint.size() - 1);
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    // A reader lives on while an open file still holds it.
    for (ArchiveStorageReader* reader : readers)
        reader->Release();
}

bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* namePrefix)
{
    // This first reference is given back on each failure path; on success it passes to the readers
    // list, and the destructor releases it.
    ArchiveStorageReader* reader = KESTU_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
    if (reader->ReadHeader(archivePath, 0) != 0)
    {
        reader->Release();
        return false;
    }
    reader->namePrefix = namePrefix != nullptr ? namePrefix : "";
    const core::string path(archivePath, kMemFile);
    {
        Mutex::AutoLock lock(mutex);
        // The header was read without the lock, so a path mounted already is noticed only here,
        // and the new reader is closed and dropped.
        if (path.empty() || archives.find(path) != archives.end())
        {
            reader->CloseFile();
            reader->Release();
            return false;
        }
        archives[path] = reader;
        reader->directory = GetParentPath(path);
        readers.push_back(reader);
        for (const ArchiveNode& node : reader->GetHeader().nodes)
        {
            core::string key(reader->namePrefix, kMemFile);
            key += node.path;
            // The map keeps a pointer into the reader's own header, so the node list must not move
            // or change while mounted. Assigning replaces the entry of an earlier mount with the
            // same key.
            files[key] = FileLocation(reader, &node);
        }
    }
    // Closed until a file inside is opened.
    reader->CloseFile();
    return true;
}

// The result points into the caller's path and lives only as long as it does. With the mount point
// "/m", "/m/a/b.txt" becomes "a/b.txt". The archive folders are tried only when the mount point
// does not match, in mount order, and the first match ends the search.
std::string_view ArchiveFileSystem::RelativeKey(const char* path)
{
    std::string_view key(path);
    if (BeginsWith(key, mountPoint))
        key.remove_prefix(mountPoint.size());
    else
    {
        for (ArchiveStorageReader* reader : readers)
        {
            if (!reader->directory.empty() && BeginsWith(key, reader->directory))
            {
                key.remove_prefix(reader->directory.size());
                break;
            }
        }
    }
    if (!key.empty() && key[0] == '/')
        key.remove_prefix(1);
    return key;
}

const ArchiveFileSystem::FileLocation* ArchiveFileSystem::Find(const char* path)
{
    // The map's transparent comparison takes the view directly, without building a string for each
    // lookup.
    const FileMap::const_iterator found = files.find(RelativeKey(path));
    return found != files.end() ? &found->second : nullptr;
}

bool ArchiveFileSystem::Open(FileEntry& entry, FileOpenMode mode, int32_t)
{
    if (mode != kFileModeRead)
        return false;
    FileLocation location;
    {
        Mutex::AutoLock lock(mutex);
        const FileLocation* found = Find(entry.path);
        if (found == nullptr)
            return false;
        // Copied while locked, because a later mount may overwrite the map's entry.
        location = *found;
        // Keeps the reader alive between the unlock and the creation of the read file, which holds
        // the reader from then on.
        location.first->Retain();
    }
    // The reader's file is opened after this mutex is given back: its entry
    // may reach this handler again through the root's chain, which takes the
    // reader's file mutex first. Mounted readers and their nodes never go away.
    IFile* file = KESTU_NEW(ArchiveReadFile, kMemFile)(location.first, location.second);
    location.first->Release();
    entry.handle = file;
    entry.handler = this;
    entry.accessor = this;
    return true;
}

bool ArchiveFileSystem::Close(FileEntry& entry)
{
    if (entry.handle == nullptr)
        return false;
    KESTU_DELETE(FileOf(entry), kMemFile);
    // Clearing the handle makes a second Close return false instead of deleting the file twice.
    entry.handle = nullptr;
    entry.error = kFileErrorNone;
    return true;
}

uint64_t ArchiveFileSystem::Size(FileEntry& entry)
{
    // An open entry asks its file, any other the archive's node. A result of 0 can mean an empty
    // file or a name that was not found.
    if (entry.handle != nullptr)
        return FileOf(entry)->Size();
    // files changes only while archives are mounted.
    const FileLocation* location = Find(entry.path);
    return location != nullptr ? location->second->size : 0;
}

core::string ArchiveFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(mountPoint, path);
}

bool ArchiveFileSystem::IsAbsolute(const char* path)
{
    const std::string_view text(path);
    // The mount point is set in the constructor only, so it is tested before the lock is taken.
    if (!mountPoint.empty() && BeginsWith(text, mountPoint))
        return true;
    Mutex::AutoLock lock(mutex);
    for (ArchiveStorageReader* reader : readers)
    {
        if (!reader->directory.empty() && BeginsWith(text, reader->directory))
            return true;
    }
    return false;
}

void ArchiveFileSystem::AttachEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

bool ArchiveFileSystem::Parent(FileEntry& entry, core::string& parentOut)
{
    // The parent path is written even when the answer is false; the result tells whether that
    // folder has a key of its own.
    parentOut = GetParentPath(entry.path);
    Mutex::AutoLock lock(mutex);
    return Find(parentOut.c_str()) != nullptr;
}

bool ArchiveFileSystem::IsDir(FileEntry& entry)
{
    Mutex::AutoLock lock(mutex);
    const FileLocation* location = Find(entry.path);
    return location != nullptr && location->second->IsDirectory();
}

bool ArchiveFileSystem::Exists(FileEntry& entry)
{
    Mutex::AutoLock lock(mutex);
    return Find(entry.path) != nullptr;
}

bool ArchiveFileSystem::Move(FileEntry& from, FileEntry&)
{
    // Unlike the operations refused in the class definition, this one leaves an error code, on the
    // source entry.
    from.error = kFileErrorNotSupported;
    return false;
}

bool ArchiveFileSystem::ReservedOperation(FileEntry& entry)
{
    entry.error = kFileErrorNotSupported;
    return false;
}

bool ArchiveFileSystem::Enumerate(FileEntry& entry, dynamic_array<FileEntryInfo>& list, bool recursive, void*, uint32_t filter)
{
    std::string_view key = RelativeKey(entry.path);
    if (!key.empty() && key.back() == '/')
        key.remove_suffix(1);
    // Asked before the lock below, as IsAbsolute takes the same mutex itself.
    const bool fullPaths = IsAbsolute(entry.path);
    Mutex::AutoLock lock(mutex);
    FileMap::const_iterator it = files.begin();
    if (!key.empty())
    {
        // A folder can be listed only if it has a key of its own. Its contents sort behind it, so
        // the walk starts one past it; an empty key starts at the first entry and lists from the
        // root.
        it = files.find(key);
        if (it == files.end())
            return false;
        ++it;
    }
    // Keys are compared over the listed key's length only: listing "dir"
    // also walks "dir2".
    const size_t childFrom = key.empty() ? 0 : key.size() + 1;
    for (; it != files.end(); ++it)
    {
        const std::string_view candidate(it->first);
        if (!key.empty() && candidate.substr(0, key.size()) != key)
            break;
        // For "dir" the search starts at 4: "dir/a.txt" has no further slash and is listed, while
        // "dir/sub/b.txt" has one at 7 and is left to a recursive listing.
        if (!recursive && candidate.size() > childFrom && candidate.find('/', childFrom) != std::string_view::npos)
            continue;
        FileEntryInfo& info = list.emplace_back();
        if (fullPaths)
        {
            // Full paths are built on the archive's own folder even when the listing came in
            // through the mount point: "a/b.txt" from an archive in "/data" shows as
            // "/data/a/b.txt".
            core::string shown(it->second.first->directory, kMemTempAlloc);
            shown += "/";
            shown += candidate;
            CopyFilePath(info.path, shown.c_str());
        }
        else
            CopyFilePath(info.path, core::string(candidate, kMemTempAlloc).c_str());
        info.lastModified = DateTime();
        info.isDirectory = it->second.second->IsDirectory();
        info.isSymbolicLink = false;
        info.isHidden = false;
        // The filter needs a filled record, so the entry is built in the list and taken off again
        // if refused.
        if (!FileEntryInfoPassesFilter(info, filter))
            list.pop_back();
    }
    return true;
}
