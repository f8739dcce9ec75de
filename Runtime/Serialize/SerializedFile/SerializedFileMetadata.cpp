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
constexpr size_t kMinimumObjectRecordSize = 12;
constexpr size_t kMinimumScriptReferenceSize = 8;
constexpr size_t kMinimumExternalReferenceSize = 1;

template <bool kSwap>
bool ReadPathID(MetadataReader<kSwap>& reader, uint32_t version, int64_t& pathID)
{
    if (Layout::HasWidePathIDs(version))
        return reader.Align4() && reader.Read(pathID);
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
    const char* lineFeed = std::strchr(stored, '\n');
    if (lineFeed == nullptr)
        return std::strcmp(stored, KESTU_VERSION) == 0;
    return std::strcmp(lineFeed + 1, kCompatibleEngineVersionSuffix) == 0;
}

template <bool kSwap>
bool SerializedFile::ReadMetadataInOrder(uint32_t fileVersion, uint32_t dataOffset, const uint8_t* metadata, size_t size, uint32_t limit)
{
    version = fileVersion;
    MetadataReader<kSwap> reader(metadata, size);

    typeTreesPresent = 1;
    if (Layout::HasEngineVersionString(fileVersion))
    {
        const char* text = reader.ReadText();
        if (text == nullptr)
            return false;
        engineVersion = text;
    }
    if (Layout::HasTargetPlatform(fileVersion))
    {
        if (!reader.Read(targetPlatform))
            return false;
        if (targetPlatform != kSerializedFileTargetPlatform)
        {
            ErrorString(Format("The file can not be loaded because it was created for another build target that is not compatible with this "
                               "platform.\nPlease make sure to build AssetBundles using the build target platform that it is used by.\nFile's "
                               "Build target is: %d\n",
                               targetPlatform));
            return false;
        }
        if (Layout::HasTypeTreeFlag(fileVersion) && !reader.Read(typeTreesPresent))
            return false;
    }

    // Types. Older files name a type from their objects by its stored class
    // ID (or negative script key); a key stored twice keeps the later type.
    int32_t typeCount = 0;
    if (!reader.ReadCount(typeCount, kMinimumTypeRecordSize))
        return false;
    types.resize(static_cast<size_t>(typeCount));
    vector_map<int32_t, int32_t> typeByKey(kMemTempAlloc);
    for (int32_t i = 0; i < typeCount; ++i)
    {
        TypeEntry& type = types[i];
        int32_t classID = 0;
        if (!reader.Read(classID))
            return false;
        const bool scriptKey = !Layout::ObjectTypeIsIndex(fileVersion) && classID < 0;
        type.classType = scriptKey ? nullptr : ClassRecordFor(classID);
        if (Layout::TypeHasStrippedFlag(fileVersion) && !reader.Read(type.stripped))
            return false;
        if (Layout::TypeHasScriptTypeIndex(fileVersion) && !reader.Read(type.scriptTypeIndex))
            return false;
        if (Layout::HasScriptHash(fileVersion, classID) && !reader.ReadBytes(type.scriptHash.bytes, sizeof(type.scriptHash.bytes)))
            return false;
        if (Layout::HasTypeHash(fileVersion) && !reader.ReadBytes(type.typeHash.bytes, sizeof(type.typeHash.bytes)))
            return false;
        if (typeTreesPresent != 0)
        {
            type.typeTree = KESTU_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
            if (!ReadTypeTree(*type.typeTree, reader.Position(), reader.End(), static_cast<int>(fileVersion), kSwap))
                return false;
        }
        if (!Layout::ObjectTypeIsIndex(fileVersion))
            typeByKey[classID] = i;
    }

    if (Layout::HasWordBeforeObjects(fileVersion) && !reader.Skip(4))
        return false;

    // Objects.
    int32_t objectCount = 0;
    if (!reader.ReadCount(objectCount, kMinimumObjectRecordSize))
        return false;
    objects.reserve(static_cast<size_t>(objectCount));
    // Whether a type has taken its flags from its first object yet. Entries
    // appended below carry the flags they were made with.
    dynamic_array<uint8_t> assigned(types.size(), uint8_t(Layout::TypesTakeFlagsFromObjects(fileVersion) ? 0 : 1), kMemTempAlloc);
    const core::string path = GetPathName();
    for (int32_t i = 0; i < objectCount; ++i)
    {
        ObjectEntry object = {};
        uint32_t typeID = 0;
        int16_t objectClassID = 0;
        int16_t scriptTypeIndex = kNoScriptTypeIndex;
        uint8_t stripped = 0;
        if (!ReadPathID(reader, fileVersion, object.pathID) || !reader.Read(object.byteStart) || !reader.Read(object.byteSize) ||
            !reader.Read(typeID))
            return false;
        if (Layout::ObjectHasClassID(fileVersion) && !reader.Read(objectClassID))
            return false;
        if (Layout::ObjectHasReservedWord(fileVersion) && !reader.Skip(2))
            return false;
        if (Layout::ObjectHasScriptTypeIndex(fileVersion) && !reader.Read(scriptTypeIndex))
            return false;
        if (Layout::ObjectHasStrippedFlag(fileVersion) && !reader.Read(stripped))
            return false;

        // The object's bytes must lie inside the data; checked before any of
        // them is read.
        const uint64_t start = uint64_t(object.byteStart) + dataOffset;
        if (start + object.byteSize > limit)
            return false;
        object.byteStart = static_cast<uint32_t>(start);

        // A type that no record carries is refused rather than read as the
        // first (or a missing) entry.
        int32_t typeIndex = -1;
        if (Layout::ObjectTypeIsIndex(fileVersion))
        {
            if (typeID >= types.size())
                return false;
            typeIndex = static_cast<int32_t>(typeID);
        }
        else
        {
            auto found = typeByKey.find(static_cast<int32_t>(typeID));
            if (found == typeByKey.end())
                return false;
            typeIndex = found->second;
            const TypeRecord* objectClass = ClassRecordFor(objectClassID);
            if (types[typeIndex].classType == nullptr)
            {
                types[typeIndex].classType = objectClass;
                types[typeIndex].mayCompareTree = 0;
            }
            else if (ClassIDOfEntry(typeIndex) != objectClassID)
            {
                typeIndex = FindOrAddType(objectClass, stripped, scriptTypeIndex, typeIndex);
                types[typeIndex].mayCompareTree = 0;
            }
        }
        assigned.resize_initialized(types.size(), uint8_t(1));

        if (Layout::TypesTakeFlagsFromObjects(fileVersion))
        {
            if (!Layout::HasScriptReferences(fileVersion) && ClassIDOfEntry(typeIndex) == ClassIDs::VurdelBehaviour)
            {
                // Older files keep a script object's script only in its own bytes.
                ScriptReference script = {};
                if (types[typeIndex].typeTree == nullptr || !ExtractScriptReference<kSwap>(types[typeIndex], object.byteStart, object.byteSize, script))
                {
                    ErrorString("Script extraction failure");
                    return false;
                }
                const int32_t index = AddScriptReference(script);
                if (index > INT16_MAX)
                    return false;
                scriptTypeIndex = static_cast<int16_t>(index);
            }
            if (assigned[typeIndex] == 0)
            {
                types[typeIndex].stripped = stripped;
                types[typeIndex].scriptTypeIndex = scriptTypeIndex;
                assigned[typeIndex] = 1;
            }
            if (stripped != types[typeIndex].stripped)
            {
                ReportInvalidFile(path);
                return false;
            }
            if (scriptTypeIndex != types[typeIndex].scriptTypeIndex)
            {
                typeIndex = FindOrAddType(types[typeIndex].classType, stripped, scriptTypeIndex, typeIndex);
                assigned.resize_initialized(types.size(), uint8_t(1));
            }
        }
        object.typeIndex = static_cast<uint32_t>(typeIndex);
        objects.push_back(object);
    }
    objectsInSequence = objects.empty() ? 0 : 1;
    for (size_t i = 1; i < objects.size() && objectsInSequence != 0; ++i)
    {
        if (objects[i].pathID <= objects[i - 1].pathID || uint64_t(objects[i].pathID) - uint64_t(objects[i - 1].pathID) != 1)
            objectsInSequence = 0;
    }

    // Files without type trees are only read by the engine that wrote them.
    if (!objects.empty() && typeTreesPresent == 0 && (options & kSerializedFileBuiltinResources) == 0 && !IsEngineVersionAccepted())
    {
        ErrorString(Format("Invalid serialized file version. File: \"%s\". Expected version: " KESTU_VERSION ". Actual version: %s.", path.c_str(),
                           engineVersion.c_str()));
        return false;
    }

    if (Layout::HasScriptReferences(fileVersion))
    {
        int32_t scriptCount = 0;
        if (!reader.ReadCount(scriptCount, kMinimumScriptReferenceSize))
            return false;
        scriptReferences.reserve(scriptReferences.size() + size_t(scriptCount));
        for (int32_t i = 0; i < scriptCount; ++i)
        {
            ScriptReference script = {};
            if (!reader.Read(script.fileID) || !ReadPathID(reader, fileVersion, script.pathID))
                return false;
            scriptReferences.push_back(script);
        }
    }

    int32_t externalCount = 0;
    if (!reader.ReadCount(externalCount, kMinimumExternalReferenceSize))
        return false;
    for (int32_t i = 0; i < externalCount; ++i)
    {
        ExternalReference external;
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
        externals.push_back(external);
    }

    if (Layout::HasUserInformation(fileVersion) && reader.ReadText() == nullptr)
        return false;
    return reader.AtEnd();
}

template <bool kSwap>
bool SerializedFile::ExtractScriptReference(const TypeEntry& type, uint32_t objectStart, uint32_t objectSize, ScriptReference& script)
{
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
            if (!cacher->ReadDirect(bytes, static_cast<size_t>(baseOffset + uint64_t(objectStart) + offset), sizeof(bytes)))
                return false;
            int32_t fileID = 0;
            int32_t pathID = 0;
            std::memcpy(&fileID, bytes, 4);
            std::memcpy(&pathID, bytes + 4, 4);
            if constexpr (kSwap)
            {
                SwapEndianBytes(fileID);
                SwapEndianBytes(pathID);
            }
            script = {fileID, pathID};
            return true;
        }
        if (node.m_ByteSize < 0)
            return false;
        offset += uint32_t(node.m_ByteSize);
        if ((node.m_MetaFlags & kMetaFlagAlignBytes) != 0)
            offset = (offset + 3) & ~uint64_t(3);
    }
    return false;
}
