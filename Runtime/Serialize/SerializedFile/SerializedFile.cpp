#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Classes that older files name by IDs this engine replaced.
struct LegacyClassReplacement
{
    ClassID stored;
    ClassID replacement;
};

constexpr LegacyClassReplacement kLegacyClassReplacements[] = {
    {241, 240}, {243, 273}, {245, 272}, {1011, 319}, {1012, 319}, {1046, 1055}, {1052, 1055}, {1053, 1055}, {1054, 1055},
};

constexpr ClassID kBuiltinScriptClassID = 218;
}

SerializedFile::SerializedFile(MemoryLabel label)
    : types(label), fileLabel(label), objects(label), engineVersion(label), scriptReferences(label), externals(label)
{
}

SerializedFile::~SerializedFile()
{
    for (TypeEntry& type : types)
        KESTU_DELETE(type.typeTree, type.typeTree != nullptr ? type.typeTree->GetMemoryLabel() : kMemTypeTree);
    for (ResourceImage*& image : resourceImages)
    {
        KESTU_DELETE(image, kMemResource);
        image = nullptr;
    }
    KESTU_DELETE(cacher, fileLabel);
}

void SerializedFile::Release()
{
    if (referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        KESTU_DELETE(this, fileLabel);
}

core::string SerializedFile::GetPathName() const
{
    return cacher != nullptr ? cacher->GetPathName() : core::string();
}

int SerializedFile::Open(const char* path, ResourceImage* const (&images)[kResourceImageCount], size_t cacheBlockSize, bool prefetch,
                         uint32_t openOptions, uint32_t base, int64_t readableLength)
{
    for (int i = 0; i < kResourceImageCount; ++i)
        resourceImages[i] = images[i];
    cacher = KESTU_NEW(FileCacherRead, fileLabel)(fileLabel, path, cacheBlockSize, prefetch);

    const uint64_t fileLength = cacher->GetFileLength();
    if (fileLength > kSerializedFileMaximumSize || (readableLength >= 0 && uint64_t(readableLength) > kSerializedFileMaximumSize))
    {
        const uint64_t size = fileLength > kSerializedFileMaximumSize ? fileLength : uint64_t(readableLength);
        const core::string sizeText = FormatBytes(static_cast<int64_t>(size));
        const core::string limitText = FormatBytes(static_cast<int64_t>(kSerializedFileMaximumSize));
        ErrorString(Format("Serialized file size of %s (%llu bytes) exceeds maximum. File name: %s.  Serialized files over %s (%llu bytes) "
                           "cannot be loaded by the player.  Some likely ways to reduce this are utilizing asset bundles, re-balancing "
                           "asset locations, or limiting their serialized size e.g. limiting the maximum texture sizes.",
                           sizeText.c_str(), static_cast<unsigned long long>(size), path, limitText.c_str(),
                           static_cast<unsigned long long>(kSerializedFileMaximumSize)));
        return kSerializedFileTooLarge;
    }
    baseOffset = base;
    length = static_cast<uint32_t>(readableLength < 0 ? fileLength : uint64_t(readableLength));
    options = openOptions | kSerializedFileOptionsAlwaysSet;
    byteSwapped = (options & kSerializedFileByteSwapped) != 0 ? 1 : 0;
    return ReadHeader();
}

int SerializedFile::ReadHeader()
{
    // Sums are taken in 64 bits: a base offset and a size near 4 GiB must not
    // wrap into a small, seemingly valid end.
    const uint64_t fileLength = cacher->GetFileLength();
    if (length < kSerializedFileHeaderSize || uint64_t(baseOffset) + kSerializedFileHeaderSize > fileLength)
        return kSerializedFileInvalid;
    uint8_t header[kSerializedFileHeaderSize];
    if (!cacher->ReadDirect(header, baseOffset, sizeof(header)))
        return kSerializedFileInvalid;
    const uint32_t metadataSize = ReadBigEndian32(header + 0);
    const uint32_t fileSize = ReadBigEndian32(header + 4);
    const uint32_t fileVersion = ReadBigEndian32(header + 8);
    const uint32_t storedDataOffset = ReadBigEndian32(header + 12);
    if (metadataSize == 0xFFFFFFFFu || fileVersion == kSerializedFileInvalidVersion)
        return kSerializedFileInvalid;
    if (fileVersion > kSerializedFileNewestVersion)
        return kSerializedFileTooNew;
    if (uint64_t(baseOffset) + fileSize > length)
        return kSerializedFileInvalid;

    uint32_t dataOffset = 0;
    uint32_t limit = 0;
    uint64_t blockPosition = 0;
    uint32_t endianness = 0;
    const bool headerFirst = SerializedFileLayout::HeaderBeforeMetadata(fileVersion);
    if (headerFirst)
    {
        if (storedDataOffset > fileSize || fileSize == 0 || fileSize == 0xFFFFFFFFu)
            return kSerializedFileInvalid;
        // The metadata is read into memory: it must lie inside the file.
        if (uint64_t(kSerializedFileHeaderSize) + metadataSize > fileSize)
            return kSerializedFileInvalid;
        endianness = header[kSerializedFileHeaderEndiannessOffset];
        dataOffset = storedDataOffset;
        limit = fileSize;
        blockPosition = kSerializedFileHeaderSize;
    }
    else
    {
        if (metadataSize == 0 || metadataSize > fileSize)
            return kSerializedFileInvalid;
        limit = fileSize - metadataSize;
        blockPosition = limit;
    }

    dynamic_array<uint8_t> block(kMemSerialization);
    block.resize_uninitialized(metadataSize);
    if (metadataSize != 0 && !cacher->ReadDirect(block.data(), static_cast<size_t>(baseOffset + blockPosition), metadataSize))
        return kSerializedFileInvalid;
    const uint8_t* metadata = block.data();
    size_t size = metadataSize;
    if (!headerFirst)
    {
        // The endianness byte leads the metadata block of older files.
        endianness = block[0];
        ++metadata;
        --size;
    }
    if (endianness > 1)
        return kSerializedFileInvalid;
    byteSwapped = static_cast<uint8_t>(endianness);
    options = (options & ~uint32_t(kSerializedFileByteSwapped)) | (byteSwapped != 0 ? uint32_t(kSerializedFileByteSwapped) : 0u);
    version = fileVersion;

    const bool parsed = byteSwapped != 0 ? ReadMetadataSwapped(fileVersion, dataOffset, metadata, size, limit)
                                         : ReadMetadata(fileVersion, dataOffset, metadata, size, limit);
    if (!parsed)
        return kSerializedFileInvalid;
    ResolveLegacyTypes();
    return kSerializedFileOpened;
}

const TypeRecord* SerializedFile::ClassRecordFor(ClassID classID) const
{
    if (classID == ClassIDs::None)
        return nullptr;
    if (const TypeRecord* registered = FindTypeByClassID(classID))
        return registered;
    return GetTypeByClassIDOrPlaceholder(classID);
}

int32_t SerializedFile::ClassIDOfEntry(int32_t index) const
{
    const TypeRecord* type = types[index].classType;
    return type != nullptr ? type->classID : ClassIDs::None;
}

ClassID SerializedFile::BuiltinScriptClassID(const ExternalReference& reference, int64_t pathID)
{
    if (pathID != kBuiltinScriptPathID)
        return ClassIDs::None;
    const bool builtinPath = reference.pathName == kBuiltinResourcesPathName;
    const bool builtinGUID = reference.guid.data[0] == kBuiltinResourcesGUID[0] && reference.guid.data[1] == kBuiltinResourcesGUID[1] &&
                             reference.guid.data[2] == kBuiltinResourcesGUID[2] && reference.guid.data[3] == kBuiltinResourcesGUID[3];
    return builtinPath || builtinGUID ? kBuiltinScriptClassID : ClassIDs::None;
}

void SerializedFile::ResolveLegacyTypes()
{
    for (ObjectEntry& object : objects)
    {
        const int32_t oldIndex = static_cast<int32_t>(object.typeIndex);
        const TypeEntry& type = types[oldIndex];
        const ClassID classID = ClassIDOfEntry(oldIndex);
        ClassID replacement = classID;
        if (classID == ClassIDs::VurdelBehaviour && type.scriptTypeIndex >= 0 && size_t(type.scriptTypeIndex) < scriptReferences.size())
        {
            const ScriptReference& script = scriptReferences[type.scriptTypeIndex];
            if (script.fileID >= 1 && size_t(script.fileID) <= externals.size() &&
                BuiltinScriptClassID(externals[script.fileID - 1], script.pathID) == kBuiltinScriptClassID)
                replacement = kBuiltinScriptClassID;
        }
        else if (classID < ClassIDs::None)
        {
            replacement = ClassIDs::None;
        }
        else
        {
            for (const LegacyClassReplacement& entry : kLegacyClassReplacements)
            {
                if (entry.stored == classID)
                    replacement = entry.replacement;
            }
        }
        if (replacement == classID)
            continue;
        const uint8_t stripped = type.stripped;
        const int32_t index = FindOrAddType(ClassRecordFor(replacement), stripped, kNoScriptTypeIndex, oldIndex);
        // The stored tree describes the class the file named, not this one.
        types[index].mayCompareTree = 0;
        object.typeIndex = static_cast<uint32_t>(index);
    }
}

int32_t SerializedFile::FindOrAddType(const TypeRecord* classType, uint8_t stripped, int16_t scriptTypeIndex, int32_t sourceIndex)
{
    const ClassID classID = classType != nullptr ? classType->classID : ClassIDs::None;
    const bool sourceMatches = sourceIndex < 0 || ClassIDOfEntry(sourceIndex) == classID;
    if (sourceMatches)
    {
        for (size_t i = 0; i < types.size(); ++i)
        {
            if (ClassIDOfEntry(int32_t(i)) == classID && types[i].stripped == stripped && types[i].scriptTypeIndex == scriptTypeIndex)
                return static_cast<int32_t>(i);
        }
    }

    TypeEntry added;
    added.classType = classType;
    added.stripped = stripped;
    added.scriptTypeIndex = scriptTypeIndex;
    if (sourceIndex >= 0 && types[sourceIndex].typeHash != Hash128())
    {
        const TypeEntry& source = types[sourceIndex];
        added.typeHash = source.typeHash;
        if (source.typeTree != nullptr)
        {
            added.typeTree = KESTU_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
            added.typeTree->CopyFrom(*source.typeTree);
        }
    }
    types.push_back(added);
    return static_cast<int32_t>(types.size() - 1);
}

const ObjectEntry* SerializedFile::FindObject(int64_t pathID) const
{
    // Path IDs numbered in steps of one from the first: the entry sits at
    // the distance from it, where the search below would find it too.
    if (objectsInSequence != 0)
    {
        const uint64_t index = static_cast<uint64_t>(pathID) - static_cast<uint64_t>(objects[0].pathID);
        return index < objects.size() ? &objects[index] : nullptr;
    }
    const ObjectEntry* found =
        std::lower_bound(objects.begin(), objects.end(), pathID, [](const ObjectEntry& entry, int64_t id) { return entry.pathID < id; });
    return found != objects.end() && found->pathID == pathID ? found : nullptr;
}

const TypeRecord* SerializedFile::GetClassOfObject(int64_t pathID) const
{
    const ObjectEntry* object = FindObject(pathID);
    return object != nullptr ? types[object->typeIndex].classType : nullptr;
}

void SerializedFile::GetObjectPathIDs(dynamic_array<int64_t>& pathIDs) const
{
    for (const ObjectEntry& object : objects)
    {
        const TypeRecord* type = types[object.typeIndex].classType;
        if (type != nullptr && type->factory != nullptr)
            pathIDs.push_back(object.pathID);
    }
}

bool SerializedFile::GetProduceInfo(int64_t pathID, ProduceInfo& info) const
{
    const ObjectEntry* object = FindObject(pathID);
    if (object == nullptr)
        return false;
    const TypeEntry& type = types[object->typeIndex];
    info.classType = type.classType;
    info.script = {-1, 0};
    if (type.scriptTypeIndex >= 0 && size_t(type.scriptTypeIndex) < scriptReferences.size())
        info.script = scriptReferences[type.scriptTypeIndex];
    info.objectLabel = objectLabel;
    return true;
}

int32_t SerializedFile::AddScriptReference(const ScriptReference& reference)
{
    for (size_t i = 0; i < scriptReferences.size(); ++i)
    {
        if (scriptReferences[i] == reference)
            return static_cast<int32_t>(i);
    }
    scriptReferences.push_back(reference);
    return static_cast<int32_t>(scriptReferences.size() - 1);
}

int32_t SerializedFile::AddExternalReference(const ExternalReference& reference)
{
    externals.push_back(reference);
    return static_cast<int32_t>(externals.size());
}

SerializedFile* OpenSerializedFile(const char* path, uint32_t options, int* result)
{
    SerializedFile* file = KESTU_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
    ResourceImage* const noImages[kResourceImageCount] = {};
    const int opened = file->Open(path, noImages, kSerializedFileCacheBlockSize, false, options);
    if (result != nullptr)
        *result = opened;
    if (opened == kSerializedFileOpened)
        return file;
    file->Release();
    return nullptr;
}
