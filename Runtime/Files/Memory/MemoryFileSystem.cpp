#include "Runtime/Files/Memory/MemoryFileSystem.h"

#include <cstring>
#include <string_view>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystemLimits.h"
#include "Runtime/Files/Memory/MemoryFile.h"
#include "Runtime/Files/Memory/MemoryFileData.h"

namespace
{
bool IsOpenForWriting(const MemoryFileEntry& record)
{
    return record.data != nullptr && record.state == MemoryFileEntry::kOpenForWriting;
}

// Keys are already lowered, so "ignoring case" is a plain comparison.
bool LiesUnder(std::string_view key, std::string_view parent)
{
    if (parent.empty())
        return true;
    if (key.size() < parent.size() || key.substr(0, parent.size()) != parent)
        return false;
    return key.size() == parent.size() || key[parent.size()] == '/' || parent.back() == '/';
}

core::string WithSlashes(std::string_view text)
{
    core::string result(text);
    ConvertBackslashesInPlace(result.data());
    return result;
}
}

MemoryFileSystem::MemoryFileSystem(const char* mountRoot)
{
    std::string_view text(mountRoot);
    if (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    root = core::string(text);
    FindOrCreate("", true);
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& [key, record] : entries)
        FreeEntry(record);
    entries.clear();
}

void MemoryFileSystem::FreeEntry(MemoryFileEntry* record)
{
    if (record->data != nullptr)
        record->data->Release();
    KESTU_DELETE(record, kMemFile);
}

std::string_view MemoryFileSystem::RelativePath(const char* path) const
{
    std::string_view text(path != nullptr ? path : "");
    const size_t found = text.find(std::string_view(root));
    if (!root.empty() && found != std::string_view::npos)
        text.remove_prefix(found + root.size());
    while (!text.empty() && text.front() == '/')
        text.remove_prefix(1);
    if (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    return text;
}

core::string MemoryFileSystem::MakeKey(const char* path) const
{
    core::string key(RelativePath(path));
    ToLowerAsciiInPlace(key);
    return key;
}

MemoryFileEntry* MemoryFileSystem::Find(const char* path)
{
    const EntryMap::iterator found = entries.find(MakeKey(path));
    return found != entries.end() ? found->second : nullptr;
}

MemoryFileEntry* MemoryFileSystem::FindOrCreate(const char* path, bool directory)
{
    core::string key = MakeKey(path);
    const EntryMap::iterator found = entries.find(key);
    if (found != entries.end())
        return found->second;
    MemoryFileEntry* record = KESTU_NEW(MemoryFileEntry, kMemFile)();
    if (!directory)
        record->data = KESTU_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, kMemoryFileBlockSize);
    const std::string_view relative = RelativePath(path);
    if (!(key == relative))
        record->casedPath = core::string(relative);
    entries.emplace(std::move(key), record);
    return record;
}

bool MemoryFileSystem::Open(FileEntry& entry, FileOpenMode mode, int32_t)
{
    if (mode < kFileModeRead || mode > kFileModeAppend)
        return false;
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock guard(mutex);
        if (mode == kFileModeRead)
        {
            MemoryFileEntry* record = Find(entry.path);
            if (record == nullptr || IsOpenForWriting(*record))
                return false;
            record->state = MemoryFileEntry::kOpenForReading;
            // A directory opens as a new, empty file.
            file = KESTU_NEW(MemoryFile, kMemFile)(kMemFile, record->data, kFileModeRead);
        }
        else
        {
            MemoryFileEntry* record = FindOrCreate(entry.path, false);
            if (record->data == nullptr || record->state == MemoryFileEntry::kOpenForWriting)
                return false;
            if (record->shared)
            {
                MemoryFileData* copy = record->data->Clone();
                record->data->Release();
                record->data = copy;
                record->shared = false;
            }
            record->state = MemoryFileEntry::kOpenForWriting;
            file = KESTU_NEW(MemoryFile, kMemFile)(kMemFile, record->data, mode);
            if ((mode == kFileModeWrite && !file->SetLength(0)) || (mode == kFileModeAppend && !file->Seek(0, kFileSeekEnd)))
                file->Close();
        }
    }
    if (!file->IsOpen())
    {
        KESTU_DELETE(file, kMemFile);
        entry.error = kFileErrorFailed;
        return false;
    }
    entry.handle = file;
    entry.handler = this;
    entry.accessor = this;
    return true;
}

bool MemoryFileSystem::Close(FileEntry& entry)
{
    if (entry.handle == nullptr)
        return true;
    KESTU_DELETE(static_cast<MemoryFile*>(entry.handle), kMemFile);
    entry.error = kFileErrorNone;
    entry.handle = nullptr;
    Mutex::AutoLock guard(mutex);
    if (MemoryFileEntry* record = Find(entry.path))
    {
        if (record->data == nullptr || record->data->GetRefCount() == 1)
            record->state = MemoryFileEntry::kClosed;
    }
    return true;
}

uint64_t MemoryFileSystem::Size(FileEntry& entry)
{
    if (FileOf(entry) != nullptr)
        return FileOf(entry)->Size();
    Mutex::AutoLock guard(mutex);
    const MemoryFileEntry* record = Find(entry.path);
    return record != nullptr && record->data != nullptr ? record->data->Size() : 0;
}

bool MemoryFileSystem::Handles(const char* path)
{
    return path != nullptr && std::strstr(path, root.c_str()) != nullptr;
}

core::string MemoryFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(root, path != nullptr ? path : "");
}

bool MemoryFileSystem::IsAbsolute(const char* path)
{
    return path != nullptr && std::strncmp(path, root.c_str(), root.size()) == 0;
}

void MemoryFileSystem::AttachEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

bool MemoryFileSystem::Parent(FileEntry& entry, core::string& parentOut)
{
    parentOut = GetParentPath(entry.path);
    Mutex::AutoLock guard(mutex);
    return Find(parentOut.c_str()) != nullptr;
}

const char* MemoryFileSystem::FileName(FileEntry& entry)
{
    return FindFileNameInPath(entry.path);
}

bool MemoryFileSystem::IsDir(FileEntry& entry)
{
    Mutex::AutoLock guard(mutex);
    const MemoryFileEntry* record = Find(entry.path);
    return record != nullptr && record->data == nullptr;
}

bool MemoryFileSystem::IsFlagBit2Set(FileEntry& entry)
{
    Mutex::AutoLock guard(mutex);
    const MemoryFileEntry* record = Find(entry.path);
    return record != nullptr && (record->attributes & kFileFlagBit2) != 0;
}

DateTime MemoryFileSystem::LastModified(FileEntry& entry)
{
    Mutex::AutoLock guard(mutex);
    const MemoryFileEntry* record = Find(entry.path);
    return record != nullptr ? record->lastModified : DateTime();
}

bool MemoryFileSystem::IsLocked(FileEntry& entry)
{
    Mutex::AutoLock guard(mutex);
    const MemoryFileEntry* record = Find(entry.path);
    return record != nullptr && IsOpenForWriting(*record);
}

bool MemoryFileSystem::SetFlags(FileEntry& entry, uint32_t mask, uint32_t value)
{
    Mutex::AutoLock guard(mutex);
    MemoryFileEntry* record = Find(entry.path);
    if (record == nullptr)
        return false;
    record->attributes = (record->attributes & ~mask) | value;
    return true;
}

bool MemoryFileSystem::CreateEmptyFile(FileEntry& entry)
{
    Mutex::AutoLock guard(mutex);
    if (Find(entry.path) != nullptr)
        return false;
    FindOrCreate(entry.path, false);
    return true;
}

bool MemoryFileSystem::MakeDirectory(FileEntry& entry)
{
    Mutex::AutoLock guard(mutex);
    if (Find(entry.path) != nullptr)
        return false;
    FindOrCreate(entry.path, true);
    return true;
}

bool MemoryFileSystem::Delete(FileEntry& entry, bool recursive)
{
    const core::string key = MakeKey(entry.path);
    if (key.empty())
        return false;
    Mutex::AutoLock guard(mutex);
    const EntryMap::iterator self = entries.find(key);
    if (self == entries.end())
        return false;
    if (self->second->data == nullptr)
    {
        const std::string_view prefix(key);
        EntryMap::iterator next = std::next(self);
        while (next != entries.end() && std::string_view(next->first).substr(0, prefix.size()) == prefix)
        {
            if (!recursive)
                return false;
            // "d2" follows "d" but does not lie inside it.
            if (next->first.size() == prefix.size() || next->first[prefix.size()] != '/')
            {
                ++next;
                continue;
            }
            FreeEntry(next->second);
            next = entries.erase(next);
        }
    }
    FreeEntry(self->second);
    entries.erase(self);
    return true;
}

bool MemoryFileSystem::Lock(FileEntry&, FileLockOperation)
{
    Mutex::AutoLock guard(mutex);
    return false;
}

bool MemoryFileSystem::Copy(FileEntry& from, FileEntry& to)
{
    Mutex::AutoLock guard(mutex);
    MemoryFileEntry* source = Find(from.path);
    if (source == nullptr || source->data == nullptr || IsOpenForWriting(*source))
        return false;
    MemoryFileEntry* destination = FindOrCreate(to.path, true);
    if (destination == source)
        return false;
    source->data->Retain();
    if (destination->data != nullptr)
        destination->data->Release();
    destination->data = source->data;
    // Both sides clone before their first write, so neither sees the other's changes.
    destination->shared = true;
    source->shared = true;
    return true;
}

bool MemoryFileSystem::Move(FileEntry& from, FileEntry& to)
{
    const core::string fromKey = MakeKey(from.path);
    if (fromKey.empty())
        return false;
    Mutex::AutoLock guard(mutex);
    MemoryFileEntry* source = Find(from.path);
    MemoryFileEntry* target = Find(to.path);
    if (source == nullptr || source == target || (target != nullptr && (target->data == nullptr || IsOpenForWriting(*target))))
        return false;

    const core::string fromPath = source->casedPath.empty() ? fromKey : source->casedPath;
    dynamic_array<core::string> moving(kMemTempAlloc);
    moving.push_back(fromPath);
    if (source->data == nullptr)
    {
        dynamic_array<FileEntryInfo> inside(kMemTempAlloc);
        FileEntry listed;
        CopyFilePath(listed.path, fromPath.c_str());
        Enumerate(listed, inside, true, nullptr, kEnumerateEverything);
        for (const FileEntryInfo& element : inside)
        {
            const MemoryFileEntry* record = Find(element.path);
            if (record != nullptr && IsOpenForWriting(*record))
                return false;
            moving.push_back(core::string(element.path));
        }
    }

    const core::string destination = WithSlashes(to.path);
    const core::string fromWithSlashes = WithSlashes(fromPath);
    for (const core::string& path : moving)
    {
        const core::string rest = WithSlashes(path).substr(fromWithSlashes.size());
        const core::string newPath = AppendPathName(destination, rest);
        const EntryMap::iterator old = entries.find(MakeKey(path.c_str()));
        if (old == entries.end())
            continue;
        MemoryFileEntry* moved = old->second;
        MemoryFileEntry* renamed = FindOrCreate(newPath.c_str(), true);
        if (renamed->data != nullptr)
            renamed->data->Release();
        renamed->data = moved->data;
        renamed->lastModified = moved->lastModified;
        renamed->attributes = moved->attributes;
        renamed->shared = moved->shared;
        moved->data = nullptr;
        FreeEntry(moved);
        entries.erase(old);
    }
    return true;
}

bool MemoryFileSystem::Enumerate(FileEntry& entry, dynamic_array<FileEntryInfo>& list, bool recursive, void*, uint32_t filter)
{
    const bool absolute = IsAbsolute(entry.path);
    const core::string key = MakeKey(entry.path);
    Mutex::AutoLock guard(mutex);
    const EntryMap::iterator self = entries.find(key);
    if (self == entries.end())
        return false;
    const std::string_view parent(key);
    EntryMap::iterator it = std::next(self);
    // Keys beginning with the parent but not inside it ("d-x", "d.txt") sort before its children.
    while (it != entries.end() && !parent.empty() && std::string_view(it->first).substr(0, parent.size()) == parent &&
           !LiesUnder(it->first, parent))
        ++it;
    const size_t childStart = parent.empty() ? 0 : parent.size() + 1;
    for (; it != entries.end() && LiesUnder(it->first, parent); ++it)
    {
        const std::string_view childKey(it->first);
        if (!recursive && childKey.size() > childStart && childKey.find('/', childStart) != std::string_view::npos)
            continue;
        const MemoryFileEntry& record = *it->second;
        const core::string& shown = record.casedPath.empty() ? it->first : record.casedPath;
        FileEntryInfo& info = list.emplace_back();
        CopyFilePath(info.path, absolute ? (root + "/" + std::string_view(shown)).c_str() : shown.c_str());
        info.isDirectory = record.data == nullptr;
        info.lastModified = record.lastModified;
        if (!FileEntryInfoPassesFilter(info, filter))
            list.pop_back();
    }
    return true;
}

bool MemoryFileSystem::Touch(FileEntry&)
{
    Mutex::AutoLock guard(mutex);
    return false;
}

bool MemoryFileSystem::Exists(FileEntry& entry)
{
    Mutex::AutoLock guard(mutex);
    return Find(entry.path) != nullptr;
}

bool MemoryFileSystem::ReservedOperation(FileEntry& entry)
{
    entry.error = kFileErrorNotSupported;
    return false;
}
