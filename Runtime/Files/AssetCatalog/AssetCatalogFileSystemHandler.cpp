/*
 * Serves named data assets as read-only files held in memory. Opening strips the prefix from the
 * path, looks the asset up and hangs a heap record on the entry's handle; reads and seeks then
 * work on that record until closing frees it. The handler itself holds only the prefix, so
 * position and length belong to the open entry. Size and existence can also be asked of an entry
 * that is not open, at the cost of a fresh lookup.
 */
#include "Runtime/Files/AssetCatalog/AssetCatalogFileSystemHandler.h"

#include <cstring>
#include <memory>

#include "PlatformLayer/Foundation/NSDataAsset.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Files/FileEntry.h"

namespace
{
// The open-file record of an entry (label File): it keeps the asset, and so
// its data, alive.
struct AssetCatalogFile
{
    std::shared_ptr<NSDataAsset> asset;
    uint64_t length = 0;
    // Moved by ReadAt as well as by Seek, so a Read after a ReadAt goes on where that one ended.
    uint64_t position = 0;
};

AssetCatalogFile* RecordOf(FileEntry& entry)
{
    return static_cast<AssetCatalogFile*>(entry.handle);
}

// The asset with data, or null; says why on systems without data assets.
std::shared_ptr<NSDataAsset> LookUp(const char* name)
{
    // This test must come first, since the lookup below needs the class to be there.
    if (!NSDataAssetClassAvailable())
    {
        PrintConsoleMessage("Asset catalog file system is since iOS9 (path: \"%s\")", name);
        return nullptr;
    }
    std::shared_ptr<NSDataAsset> asset = NSDataAsset::initWithName(name);
    // An asset without data counts as missing, which lets callers use data() on a non-null result
    // without a test of their own.
    if (asset == nullptr || asset->data() == nullptr)
        return nullptr;
    return asset;
}
}

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* text) : prefix(text, kMemFile)
{
}

// Returns a pointer into the given path, not a copy, so it lives only as long as the path. With
// prefix "res:", "res:/icon" matches four characters, skips the slash and gives "icon".
const char* AssetCatalogFileSystemHandler::AssetName(const char* path) const
{
    size_t at = 0;
    while (at < prefix.size() && path[at] != '\0' && path[at] == prefix[at])
        ++at;
    while (path[at] == '/')
        ++at;
    return path + at;
}

bool AssetCatalogFileSystemHandler::NotSupported(FileEntry& entry)
{
    entry.error = kFileErrorNotSupported;
    return false;
}

bool AssetCatalogFileSystemHandler::Open(FileEntry& entry, FileOpenMode mode, int32_t)
{
    if (mode != kFileModeRead)
        return false;
    std::shared_ptr<NSDataAsset> asset = LookUp(AssetName(entry.path));
    if (asset == nullptr)
        return false;
    AssetCatalogFile* record = KESTU_NEW(AssetCatalogFile, kMemFile)();
    record->length = asset->data()->size();
    record->asset = std::move(asset);
    // From here the entry owns the record, and Close has to be called to free it and let go of the
    // asset.
    entry.handle = record;
    entry.handler = this;
    entry.accessor = this;
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    AssetCatalogFile* record = RecordOf(entry);
    if (record == nullptr || record->asset == nullptr)
        return false;
    uint64_t count = 0;
    if (offset <= record->length)
    {
        // Comparing with what is left avoids adding offset and size, which could overflow. With
        // length 100, offset 90 and size 20, 10 bytes are copied and the call still succeeds, so
        // callers must look at the count to notice a short read.
        count = size < record->length - offset ? size : record->length - offset;
        if (count > 0)
            std::memcpy(buffer, record->asset->data()->data() + offset, count);
    }
    if (bytesRead != nullptr)
        *bytesRead = count;
    record->position = offset + count;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    AssetCatalogFile* record = RecordOf(entry);
    return record != nullptr && ReadAt(entry, record->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::Close(FileEntry& entry)
{
    AssetCatalogFile* record = RecordOf(entry);
    if (record == nullptr)
        return false;
    KESTU_DELETE(record, kMemFile);
    entry.error = kFileErrorNone;
    // With the handle cleared, a second Close returns false instead of freeing the record twice.
    entry.handle = nullptr;
    return true;
}

// Unsigned arithmetic carries negative offsets: from position 50, an offset of -10 wraps round to
// 40. From position 5 it wraps to a huge value, which the length test refuses, leaving the
// position unchanged.
bool AssetCatalogFileSystemHandler::Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin)
{
    AssetCatalogFile* record = RecordOf(entry);
    if (record == nullptr || record->asset == nullptr)
        return false;
    uint64_t target;
    switch (origin)
    {
        case kFileSeekBegin:
            target = static_cast<uint64_t>(offset);
            break;
        case kFileSeekCurrent:
            target = record->position + static_cast<uint64_t>(offset);
            break;
        case kFileSeekEnd:
            // With length 100, an offset of 10 gives 90; a negative offset lands past the end and
            // is refused.
            target = record->length - static_cast<uint64_t>(offset);
            break;
        default:
            record->position = 0;
            return true;
    }
    // The length itself is a valid target; a read from there gives 0 bytes.
    if (target > record->length)
        return false;
    record->position = target;
    return true;
}

uint64_t AssetCatalogFileSystemHandler::Position(FileEntry& entry)
{
    AssetCatalogFile* record = RecordOf(entry);
    return record != nullptr ? record->position : 0;
}

uint64_t AssetCatalogFileSystemHandler::Size(FileEntry& entry)
{
    if (AssetCatalogFile* record = RecordOf(entry))
        return record->length;
    // Nothing is open, so the asset is looked up by name just for its size; a missing one gives 0,
    // the same as an empty one.
    std::shared_ptr<NSDataAsset> asset = LookUp(AssetName(entry.path));
    return asset != nullptr ? asset->data()->size() : 0;
}

core::string AssetCatalogFileSystemHandler::ToAbsolute(const char* path)
{
    return AppendPathName(prefix, path);
}

bool AssetCatalogFileSystemHandler::IsAbsolute(const char* path)
{
    return std::strncmp(path, prefix.c_str(), prefix.size()) == 0;
}

void AssetCatalogFileSystemHandler::AttachEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

DateTime AssetCatalogFileSystemHandler::LastModified(FileEntry& entry)
{
    entry.error = kFileErrorNotSupported;
    return DateTime();
}

bool AssetCatalogFileSystemHandler::DeleteRecursive(FileEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool AssetCatalogFileSystemHandler::Exists(FileEntry& entry)
{
    return LookUp(AssetName(entry.path)) != nullptr;
}
