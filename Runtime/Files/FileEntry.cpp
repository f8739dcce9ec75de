/*
 * Binds a path to the handler that the file system root picks for it and passes path operations on
 * to that handler. Construction and assignment call AttachEntry on the new handler, while
 * destruction and assignment call ReleaseEntry on the old one, which keeps the two calls balanced.
 */
#include "Runtime/Files/FileEntry.h"

#include "Runtime/Core/Strings/PathNameUtility.h"

#include <cstring>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"

FileEntry::FileEntry(const char* text)
{
    CopyFilePath(path, text);
    // Has to precede the lookup, so that handlers are matched against a path with forward slashes.
    ConvertBackslashesInPlace(path);
    handler = GetFileSystem().FindHandler(path);
    if (handler != nullptr)
        handler->AttachEntry(*this);
}

// The copy starts closed and without an error, so it does not share the file the source has open.
FileEntry::FileEntry(const FileEntry& other)
{
    std::memcpy(path, other.path, sizeof(path));
    handler = other.handler;
    accessor = other.accessor;
    if (handler != nullptr)
        handler->AttachEntry(*this);
}

FileEntry& FileEntry::operator=(const FileEntry& other)
{
    if (this == &other)
        return *this;
    // Released while path and handle still hold the old values, because the handler receives the
    // whole entry.
    if (handler != nullptr)
        handler->ReleaseEntry(*this);
    std::memcpy(path, other.path, sizeof(path));
    handler = other.handler;
    accessor = other.accessor;
    handle = nullptr;
    error = kFileErrorNone;
    // Attached last, when the handler can see the complete new state.
    if (handler != nullptr)
        handler->AttachEntry(*this);
    return *this;
}

FileEntry::~FileEntry()
{
    if (handler != nullptr)
        handler->ReleaseEntry(*this);
}

bool FileEntry::Exists() { return handler != nullptr && handler->Exists(*this); }
bool FileEntry::IsDir() { return handler != nullptr && handler->IsDir(*this); }
bool FileEntry::DirectoryExists() { return IsDir() && Exists(); }
bool FileEntry::CreateEmptyFile() { return handler != nullptr && handler->CreateEmptyFile(*this); }
bool FileEntry::MakeDirectory() { return handler != nullptr && handler->MakeDirectory(*this); }
bool FileEntry::Delete(bool recursive) { return handler != nullptr && handler->Delete(*this, recursive); }
bool FileEntry::IsLocked() { return handler != nullptr && handler->IsLocked(*this); }
bool FileEntry::SetFlags(uint32_t mask, uint32_t value) { return handler != nullptr && handler->SetFlags(*this, mask, value); }
bool FileEntry::Lock(FileLockOperation operation) { return handler != nullptr && handler->Lock(*this, operation); }

uint64_t FileEntry::Size()
{
    // The accessor is asked, not the handler, as the two can differ once a chain has passed an
    // open to a member.
    if (accessor == nullptr)
        return 0;
    return accessor->Size(*this);
}
