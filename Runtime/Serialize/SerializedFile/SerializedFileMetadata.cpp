// The metadata block of a serialized file: type, object, script and
// external-reference tables in the layout of the file's version.
#include <cstring>

#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/TypeRecord.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile/MetadataReader.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace Layout = SerializedFileLayout;

namespace
{
// The smallest stored forms, which bound the counts read from the data
// before they size a table.
constexpr size_t kMinimumTypeRecordSize = 4;
// A lower bound that holds for the shortest record. Version 17 stores 8 + 4 + 4 + 4 = 20 bytes and
// version 2 stores 4 + 4 + 4 + 4 + 2 + 2 = 20, so a valid count is not refused. Raising it above
// the shortest layout would reject good files.
constexpr size_t kMinimumObjectRecordSize = 12;
// Versions 11 to 13 store a 4-byte file ID and a 4-byte path ID. Later versions need more, because
// their path ID is 8 bytes and may be padded.
constexpr size_t kMinimumScriptReferenceSize = 8;
constexpr size_t kMinimumExternalReferenceSize = 1;

template <bool kSwap>
bool ReadPathID(MetadataReader<kSwap>& reader, uint32_t version, int64_t& pathID)
{
    if (Layout::HasWidePathIDs(version))
        return reader.Align4() && reader.Read(pathID);
    // Read as signed so that negative IDs survive the widening: stored bytes FF FF FF FF become
    // path ID -1, not 4294967295.
    int32_t narrow = 0;
    if (!reader.Read(narrow))
        return false;
    pathID = narrow;
    return true;
}

void ReportInvalidFile(const core::string& path)
{
    ErrorString(Format("Invalid serialized file. File: \"%s\"", path.c_str()));
}
}

// The byte order is a template argument, so it is settled once here and not tested again for each
// value. Both instantiations run the same code and differ only in kSwap.
bool SerializedFile::ReadMetadata(uint32_t fileVersion, uint32_t dataOffset, const uint8_t* metadata, size_t size, uint32_t limit)
{
    return ReadMetadataInOrder<false>(fileVersion, dataOffset, metadata, size, limit);
}

bool SerializedFile::ReadMetadataSwapped(uint32_t fileVersion, uint32_t dataOffset, const uint8_t* metadata, size_t size, uint32_t limit)
{
    return ReadMetadataInOrder<true>(fileVersion, dataOffset, metadata, size, limit);
}

bool SerializedFile::IsEngineVersionAccepted() const
{
    const char* stored = engineVersion.c_str();
    // The split is at the first line feed, and the rest must match the suffix exactly. Text before
    // the line feed is not compared: "x\n2" is accepted, while "x\n12" and "x\ny\n2" are refused.
    const char* lineFeed = std::strchr(stored, '\n');
    if (lineFeed == nullptr)
        return std::strcmp(stored, KESTU_VERSION) == 0;
    return std::strcmp(lineFeed + 1, kCompatibleEngineVersionSuffix) == 0;
}

// The metadata's parts in file order, each false on data that does not
// read; a part reads only what the file's version stores.
struct SerializedFile::MetadataParts
{
    using TypeKeys = vector_map<int32_t, int32_t>;

    // The engine version, the target platform and whether types carry trees.
    template <bool kSwap>
    static bool ReadHeader(SerializedFile& file, MetadataReader<kSwap>& reader, uint32_t fileVersion)
    {
        // Stays 1 for versions below 13, which return below without reading a flag. ReadTypes then
        // expects a tree after each type, and the engine version check in ReadMetadataInOrder does
        // not apply to them.
        file.typeTreesPresent = 1;
        if (Layout::HasEngineVersionString(fileVersion))
        {
            const char* text = reader.ReadText();
            if (text == nullptr)
                return false;
            file.engineVersion = text;
        }
        if (!Layout::HasTargetPlatform(fileVersion))
            return true;
        if (!reader.Read(file.targetPlatform))
            return false;
        // Tested before the tables are parsed, so a file for another platform gets this message
        // instead of failing somewhere in its data. Versions below 8 store no platform and have
        // already returned.
        if (file.targetPlatform != kSerializedFileTargetPlatform)
        {
            ErrorString(Format("The file can not be loaded because it was created for another build target that is not compatible with this "
                               "platform.\nPlease make sure to build AssetBundles using the build target platform that it is used by.\nFile's "
                               "Build target is: %d\n",
                               file.targetPlatform));
            return false;
        }
        return !Layout::HasTypeTreeFlag(fileVersion) || reader.Read(file.typeTreesPresent);
    }

    // Types. Older files name a type from their objects by its stored class
    // ID (or negative script key); a key stored twice keeps the later type.
    template <bool kSwap>
    static bool ReadTypes(SerializedFile& file, MetadataReader<kSwap>& reader, uint32_t fileVersion, TypeKeys& typeByKey)
    {
        int32_t typeCount = 0;
        if (!reader.ReadCount(typeCount, kMinimumTypeRecordSize))
            return false;
        // The table gets its full size here and does not grow inside the loop, which keeps the
        // reference to the current entry valid. Entries are appended only later, while objects are
        // read.
        file.types.resize(static_cast<size_t>(typeCount));
        for (int32_t i = 0; i < typeCount; ++i)
        {
            TypeEntry& type = file.types[i];
            int32_t classID = 0;
            if (!reader.Read(classID))
                return false;
            // Up to version 15 a negative ID is only a key that objects use to name the type, not
            // a class. Its class stays null until ResolveObjectType takes it from the first object
            // that uses the key.
            const bool scriptKey = !Layout::ObjectTypeIsIndex(fileVersion) && classID < 0;
            type.classType = scriptKey ? nullptr : file.ClassRecordFor(classID);
            if (Layout::TypeHasStrippedFlag(fileVersion) && !reader.Read(type.stripped))
                return false;
            if (Layout::TypeHasScriptTypeIndex(fileVersion) && !reader.Read(type.scriptTypeIndex))
                return false;
            if (Layout::HasScriptHash(fileVersion, classID) && !reader.ReadBytes(type.scriptHash.bytes, sizeof(type.scriptHash.bytes)))
                return false;
            if (Layout::HasTypeHash(fileVersion) && !reader.ReadBytes(type.typeHash.bytes, sizeof(type.typeHash.bytes)))
                return false;
            if (file.typeTreesPresent != 0)
            {
                // The entry owns the tree before it is filled, so a failed read leaves it attached
                // to the entry instead of leaking it.
                type.typeTree = KESTU_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
                if (!ReadTypeTree(*type.typeTree, reader.Position(), reader.End(), static_cast<int>(fileVersion), kSwap))
                    return false;
            }
            // From version 16 on the map stays empty, since objects there name types by index.
            if (!Layout::ObjectTypeIsIndex(fileVersion))
                typeByKey[classID] = i;
        }
        return true;
    }

    // One object's record as stored, before its type is resolved.
    struct StoredObject
    {
        ObjectEntry entry = {};
        uint32_t typeID = 0;
        int16_t classID = 0;
        // The defaults stand in for what a version does not store: no script below version 11, and
        // not stripped below version 15. TakeTypeFlagsFromObject compares these values, so they
        // must match for objects of such files.
        int16_t scriptTypeIndex = kNoScriptTypeIndex;
        uint8_t stripped = 0;
    };

    template <bool kSwap>
    static bool ReadObjectRecord(MetadataReader<kSwap>& reader, uint32_t fileVersion, StoredObject& stored)
    {
        ObjectEntry& object = stored.entry;
        // The field order is the stored order. A version 15 record takes 8 + 4 + 4 + 4 + 2 + 2 + 1
        // = 25 bytes, so the next path ID is preceded by padding; a version 17 record ends with
        // the type ID.
        if (!ReadPathID(reader, fileVersion, object.pathID) || !reader.Read(object.byteStart) || !reader.Read(object.byteSize) ||
            !reader.Read(stored.typeID))
            return false;
        if (Layout::ObjectHasClassID(fileVersion) && !reader.Read(stored.classID))
            return false;
        if (Layout::ObjectHasReservedWord(fileVersion) && !reader.Skip(2))
            return false;
        if (Layout::ObjectHasScriptTypeIndex(fileVersion) && !reader.Read(stored.scriptTypeIndex))
            return false;
        return !Layout::ObjectHasStrippedFlag(fileVersion) || reader.Read(stored.stripped);
    }

    // The type the object names. A type that no record carries is refused
    // rather than read as the first (or a missing) entry; an older file's
    // object whose class differs from its type's gets a type of its own.
    static bool ResolveObjectType(SerializedFile& file, uint32_t fileVersion, const TypeKeys& typeByKey, const StoredObject& stored, int32_t& typeIndex)
    {
        if (Layout::ObjectTypeIsIndex(fileVersion))
        {
            // The index is unsigned, so a stored -1 reads as 4294967295 and fails this same test.
            if (stored.typeID >= file.types.size())
                return false;
            typeIndex = static_cast<int32_t>(stored.typeID);
            return true;
        }
        // The cast restores the sign that the key had in ReadTypes: 0xFFFFFFFD looks up key -3.
        auto found = typeByKey.find(static_cast<int32_t>(stored.typeID));
        if (found == typeByKey.end())
            return false;
        typeIndex = found->second;
        const TypeRecord* objectClass = file.ClassRecordFor(stored.classID);
        if (file.types[typeIndex].classType == nullptr)
        {
            // The first object with this script key decides the entry's class. Later objects with
            // the same key are compared with that class in the branch below.
            file.types[typeIndex].classType = objectClass;
            file.types[typeIndex].mayCompareTree = 0;
        }
        else if (file.ClassIDOfEntry(typeIndex) != stored.classID)
        {
            // The call may append to the type table and move its entries, so the entry is reached
            // again through the returned index. A reference taken before the call could dangle.
            typeIndex = file.FindOrAddType(objectClass, stored.stripped, stored.scriptTypeIndex, typeIndex);
            file.types[typeIndex].mayCompareTree = 0;
        }
        return true;
    }

    // Older files keep the stripped flag and script index on the objects: a
    // type takes them from its first object, and a later object with another
    // script gets a type of its own; one with another stripped flag is a
    // damaged file.
    template <bool kSwap>
    static bool TakeTypeFlagsFromObject(SerializedFile& file, uint32_t fileVersion, StoredObject& stored, int32_t& typeIndex,
                                        dynamic_array<uint8_t>& assigned, const core::string& path)
    {
        // A reference to the array itself stays valid when FindOrAddType appends; a reference to
        // one of its entries might not.
        dynamic_array<TypeEntry>& types = file.types;
        if (!Layout::HasScriptReferences(fileVersion) && file.ClassIDOfEntry(typeIndex) == ClassIDs::VurdelBehaviour)
        {
            // Older files keep a script object's script only in its own bytes.
            ScriptReference script = {};
            // byteStart already includes the data offset here, because ReadObjects rebased it
            // first. The stored tree is needed to find where the script field lies in the object.
            if (types[typeIndex].typeTree == nullptr ||
                !file.ExtractScriptReference<kSwap>(types[typeIndex], stored.entry.byteStart, stored.entry.byteSize, script))
            {
                ErrorString("Script extraction failure");
                return false;
            }
            const int32_t index = file.AddScriptReference(script);
            // The index must fit the int16 that types store: 32768 would turn negative in the cast
            // below and no longer name its script.
            if (index > INT16_MAX)
                return false;
            stored.scriptTypeIndex = static_cast<int16_t>(index);
        }
        // For the first object the two comparisons below then hold trivially. In version 16 this
        // also replaces the stripped flag that the type record itself stored.
        if (assigned[typeIndex] == 0)
        {
            types[typeIndex].stripped = stored.stripped;
            types[typeIndex].scriptTypeIndex = stored.scriptTypeIndex;
            assigned[typeIndex] = 1;
        }
        if (stored.stripped != types[typeIndex].stripped)
        {
            ReportInvalidFile(path);
            return false;
        }
        // For example, if the type took script index 0 and this object has 2, the object moves to
        // an entry with index 2 that shares the tree. Earlier objects keep the old entry.
        if (stored.scriptTypeIndex != types[typeIndex].scriptTypeIndex)
        {
            typeIndex = file.FindOrAddType(types[typeIndex].classType, stored.stripped, stored.scriptTypeIndex, typeIndex);
            // Keeps the flags parallel to the type table. A new entry counts as assigned because
            // it was made with this object's values; marked 0, it would take them from a later
            // object.
            assigned.resize_initialized(types.size(), uint8_t(1));
        }
        return true;
    }

    template <bool kSwap>
    static bool ReadObjects(SerializedFile& file, MetadataReader<kSwap>& reader, uint32_t fileVersion, uint32_t dataOffset, uint32_t limit,
                            const TypeKeys& typeByKey)
    {
        int32_t objectCount = 0;
        if (!reader.ReadCount(objectCount, kMinimumObjectRecordSize))
            return false;
        file.objects.reserve(static_cast<size_t>(objectCount));
        // Whether a type has taken its flags from its first object yet. Entries
        // appended below carry the flags they were made with.
        dynamic_array<uint8_t> assigned(file.types.size(), uint8_t(Layout::TypesTakeFlagsFromObjects(fileVersion) ? 0 : 1), kMemTempAlloc);
        const core::string path = file.GetPathName();
        for (int32_t i = 0; i < objectCount; ++i)
        {
            StoredObject stored;
            if (!ReadObjectRecord(reader, fileVersion, stored))
                return false;
            // The object's bytes must lie inside the data; checked before any
            // of them is read.
            const uint64_t start = uint64_t(stored.entry.byteStart) + dataOffset;
            // The sum is 64-bit, so it cannot wrap: start 0xFFFFFFF0 with data offset 0x20 gives
            // 0x100000010 and is refused, where 32 bits would give 0x10. Passing also proves that
            // start fits the narrowing cast below.
            if (start + stored.entry.byteSize > limit)
                return false;
            stored.entry.byteStart = static_cast<uint32_t>(start);
            int32_t typeIndex = -1;
            if (!ResolveObjectType(file, fileVersion, typeByKey, stored, typeIndex))
                return false;
            // ResolveObjectType may have appended an entry. The flags must cover it before
            // TakeTypeFlagsFromObject indexes them.
            assigned.resize_initialized(file.types.size(), uint8_t(1));
            if (Layout::TypesTakeFlagsFromObjects(fileVersion) && !TakeTypeFlagsFromObject<kSwap>(file, fileVersion, stored, typeIndex, assigned, path))
                return false;
            // Final only now, since both steps above can move the object to another type.
            stored.entry.typeIndex = static_cast<uint32_t>(typeIndex);
            file.objects.push_back(stored.entry);
        }
        return true;
    }

    template <bool kSwap>
    static bool ReadScriptReferences(SerializedFile& file, MetadataReader<kSwap>& reader, uint32_t fileVersion)
    {
        int32_t scriptCount = 0;
        if (!reader.ReadCount(scriptCount, kMinimumScriptReferenceSize))
            return false;
        file.scriptReferences.reserve(file.scriptReferences.size() + size_t(scriptCount));
        for (int32_t i = 0; i < scriptCount; ++i)
        {
            ScriptReference script = {};
            if (!reader.Read(script.fileID) || !ReadPathID(reader, fileVersion, script.pathID))
                return false;
            // Appended in file order with duplicates kept, because the script type indexes of
            // types are positions in this table. Dropping an entry would shift the ones after it.
            file.scriptReferences.push_back(script);
        }
        return true;
    }

    template <bool kSwap>
    static bool ReadExternals(SerializedFile& file, MetadataReader<kSwap>& reader, uint32_t fileVersion)
    {
        int32_t externalCount = 0;
        if (!reader.ReadCount(externalCount, kMinimumExternalReferenceSize))
            return false;
        for (int32_t i = 0; i < externalCount; ++i)
        {
            ExternalReference external;
            // The asset path is read only to step over it; its text is not kept.
            if (Layout::ExternalHasAssetPath(fileVersion) && reader.ReadText() == nullptr)
                return false;
            if (Layout::ExternalHasGUIDAndType(fileVersion))
            {
                for (uint32_t& word : external.guid.data)
                {
                    if (!reader.Read(word))
                        return false;
                }
                if (!reader.Read(external.type))
                    return false;
            }
            const char* pathName = reader.ReadText();
            if (pathName == nullptr)
                return false;
            external.pathName = pathName;
            // An external's file ID is its position counted from 1, so the first one stored is
            // file ID 1. Order and duplicates must therefore be kept.
            file.externals.push_back(external);
        }
        return true;
    }
};

template <bool kSwap>
bool SerializedFile::ReadMetadataInOrder(uint32_t fileVersion, uint32_t dataOffset, const uint8_t* metadata, size_t size, uint32_t limit)
{
    version = fileVersion;
    MetadataReader<kSwap> reader(metadata, size);
    if (!MetadataParts::ReadHeader(*this, reader, fileVersion))
        return false;
    // Filled by ReadTypes and used by ReadObjects, then dropped. The parts below must run in
    // stored order, as each starts where the previous one stopped reading.
    MetadataParts::TypeKeys typeByKey(kMemTempAlloc);
    if (!MetadataParts::ReadTypes(*this, reader, fileVersion, typeByKey))
        return false;
    if (Layout::HasWordBeforeObjects(fileVersion) && !reader.Skip(4))
        return false;
    if (!MetadataParts::ReadObjects(*this, reader, fileVersion, dataOffset, limit, typeByKey))
        return false;
    // A single object counts as a sequence; an empty table does not.
    objectsInSequence = objects.empty() ? 0 : 1;
    for (size_t i = 1; i < objects.size() && objectsInSequence != 0; ++i)
    {
        // The unsigned subtraction avoids signed overflow for IDs far apart. The order test is
        // still needed: from the largest int64 to the smallest, the unsigned difference is 1. IDs
        // 5, 6, 7 keep the flag; 5, 7 clears it.
        if (objects[i].pathID <= objects[i - 1].pathID || uint64_t(objects[i].pathID) - uint64_t(objects[i - 1].pathID) != 1)
            objectsInSequence = 0;
    }

    // Files without type trees are only read by the engine that wrote them.
    if (!objects.empty() && typeTreesPresent == 0 && (options & kSerializedFileBuiltinResources) == 0 && !IsEngineVersionAccepted())
    {
        // Only versions 13 and up get here, as older ones have typeTreesPresent at 1. A file
        // without objects passes whatever its engine version, as does one opened with the built-in
        // resources option.
        ErrorString(Format("Invalid serialized file version. File: \"%s\". Expected version: " KESTU_VERSION ". Actual version: %s.", GetPathName().c_str(),
                           engineVersion.c_str()));
        return false;
    }
    if (Layout::HasScriptReferences(fileVersion) && !MetadataParts::ReadScriptReferences(*this, reader, fileVersion))
        return false;
    if (!MetadataParts::ReadExternals(*this, reader, fileVersion))
        return false;
    // The text is not kept, but it must be consumed for the end test below to hold.
    if (Layout::HasUserInformation(fileVersion) && reader.ReadText() == nullptr)
        return false;
    // Leftover bytes mean the data did not follow the version's layout, so they fail the read even
    // though the tables were filled.
    return reader.AtEnd();
}

template <bool kSwap>
bool SerializedFile::ExtractScriptReference(const TypeEntry& type, uint32_t objectStart, uint32_t objectSize, ScriptReference& script)
{
    // Adds up the sizes of the root's direct children until m_Script is reached. With children of
    // 12 bytes and of 1 aligned byte before it, the offset goes 12, 13, 16, and the object must
    // hold at least 24 bytes.
    uint64_t offset = 0;
    for (TypeTreeCursor child = type.typeTree->Root().FirstChild(); child.IsValid(); child = child.Next())
    {
        const TypeTreeNode& node = child.GetNode();
        if (std::strcmp(child.Name(), "m_Script") == 0)
        {
            // {int32 file ID, int32 path ID}, inside the object.
            if (offset + 8 > objectSize)
                return false;
            uint8_t bytes[8];
            // Reads from the file, since object data is not part of the metadata block. The object
            // start counts from the file's base, so the base offset is added, in 64 bits to avoid
            // wrapping.
            if (!cacher->ReadDirect(bytes, static_cast<size_t>(baseOffset + uint64_t(objectStart) + offset), sizeof(bytes)))
                return false;
            int32_t fileID = 0;
            int32_t pathID = 0;
            std::memcpy(&fileID, bytes, 4);
            std::memcpy(&pathID, bytes + 4, 4);
            if constexpr (kSwap)
            {
                // The two numbers are swapped separately; reversing the 8 bytes as one value would
                // also exchange file ID and path ID.
                SwapEndianBytes(fileID);
                SwapEndianBytes(pathID);
            }
            script = {fileID, pathID};
            return true;
        }
        // A negative size gives no fixed length to add, so the offsets of later fields cannot be
        // known from the tree alone.
        if (node.m_ByteSize < 0)
            return false;
        offset += uint32_t(node.m_ByteSize);
        // Rounds up to a multiple of 4 counted from the object's start, not from the file's.
        if ((node.m_MetaFlags & kMetaFlagAlignBytes) != 0)
            offset = (offset + 3) & ~uint64_t(3);
    }
    // The tree has no m_Script child. The caller then reports the failure and refuses the file.
    return false;
}
