#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Objects/ClassID.h"

// The layout of every serialized-file version. The reader and the writer in
// Tools/ both ask these, so the two agree by construction. Versions below a
// threshold all follow the older rule; the oldest layouts start at version 2.

// The big-endian header every version starts with.
constexpr uint32_t kSerializedFileHeaderSize = 20;
// Byte 16 of the header: 0 little-endian, 1 big-endian.
constexpr uint32_t kSerializedFileHeaderEndiannessOffset = 16;
// Version 1 is refused as invalid, versions above the newest as too new.
constexpr uint32_t kSerializedFileInvalidVersion = 1;
constexpr uint32_t kSerializedFileOldestVersion = 2;
constexpr uint32_t kSerializedFileNewestVersion = 17;
// Files this large cannot be addressed by the 32-bit tables.
constexpr uint64_t kSerializedFileMaximumSize = 0xFFFFFFFFull;
// The only target platform whose files this player reads.
constexpr int32_t kSerializedFileTargetPlatform = 9;
// Pages of the external-reference table.
constexpr size_t kExternalReferencesPerPage = 1024;
// Script references and type indexes are stored as int16.
constexpr int16_t kNoScriptTypeIndex = -1;

// The class and file that older files name for built-in script behaviours.
constexpr int64_t kBuiltinScriptPathID = 12000;
constexpr const char* kBuiltinResourcesPathName = "library/kestu default resources";
constexpr const char* kEditorResourcesPathName = "library/kestu editor resources";
constexpr uint32_t kBuiltinResourcesGUID[4] = {0, 0, 14, 0};

// What a file's engine version string may end with when it does not name
// this engine exactly: a line feed and this text.
constexpr const char* kCompatibleEngineVersionSuffix = "2";

namespace SerializedFileLayout
{
// Header, metadata right after it, then the object data; older files hold
// the object data first and the metadata (led by the endianness byte) at the end.
constexpr bool HeaderBeforeMetadata(uint32_t v) { return v >= 9; }
constexpr bool HasEngineVersionString(uint32_t v) { return v >= 7; }
constexpr bool HasTargetPlatform(uint32_t v) { return v >= 8; }
// Older files always hold type trees.
constexpr bool HasTypeTreeFlag(uint32_t v) { return v >= 13; }
constexpr bool HasTypeHash(uint32_t v) { return v >= 13; }
// Nested type trees of version 3 store neither field indexes nor meta flags.
constexpr bool TypeTreeHasMetaFlags(uint32_t v) { return v != 3; }
// The script hash of script types (negative keys, or the script behaviour class).
constexpr bool HasScriptHash(uint32_t v, int32_t classID)
{
    if (v >= 16)
        return classID == -1 || classID == ClassIDs::VurdelBehaviour;
    return v >= 13 && (classID < 0 || classID == ClassIDs::VurdelBehaviour);
}
constexpr bool TypeHasStrippedFlag(uint32_t v) { return v >= 16; }
constexpr bool TypeHasScriptTypeIndex(uint32_t v) { return v >= 17; }
constexpr bool HasWordBeforeObjects(uint32_t v) { return v >= 7 && v <= 13; }
// 64-bit path IDs, each preceded by padding to a multiple of 4 counted from
// the start of the metadata; older files store 32-bit ones.
constexpr bool HasWidePathIDs(uint32_t v) { return v >= 14; }
// Object records name their type by its index; older ones by the type's
// class ID (or negative script-type key).
constexpr bool ObjectTypeIsIndex(uint32_t v) { return v >= 16; }
constexpr bool ObjectHasClassID(uint32_t v) { return v <= 15; }
constexpr bool ObjectHasReservedWord(uint32_t v) { return v <= 10; }
constexpr bool ObjectHasScriptTypeIndex(uint32_t v) { return v >= 11 && v <= 16; }
constexpr bool ObjectHasStrippedFlag(uint32_t v) { return v == 15 || v == 16; }
// Types take their stripped flag and script type index from their first object.
constexpr bool TypesTakeFlagsFromObjects(uint32_t v) { return v <= 16; }
constexpr bool HasScriptReferences(uint32_t v) { return v >= 11; }
constexpr bool ExternalHasAssetPath(uint32_t v) { return v >= 6; }
constexpr bool ExternalHasGUIDAndType(uint32_t v) { return v >= 5; }
constexpr bool HasUserInformation(uint32_t v) { return v >= 5; }
}
