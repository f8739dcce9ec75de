/*
 * Gathers types, objects, reference tables and resource bytes, then builds the whole file in
 * memory. Finish sorts the objects and lays out their data first, because the metadata quotes each
 * start and size; it then joins header, metadata and data in the order the version asks for. Live
 * objects are serialized only at that point, so references mapped after AddObject are still
 * resolved. Resource bytes gather in a buffer of their own, which WriteFile puts into a second
 * file.
 */
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Serialize/SerializedFile/GenerateTypeTree.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tools/SerializedFileWriter/ObjectBytes.h"
#include "Tools/SerializedFileWriter/TypeTrees/StoredBytes.h"
#include "Tools/SerializedFileWriter/TypeTrees/TypeTreeWriter.h"

namespace Layout = SerializedFileLayout;

namespace
{
// Every object starts at a multiple of this inside the file: the readers
// align relative to the file position, the writers relative to the object.
constexpr uint32_t kObjectAlignment = 8;

// The sum is taken in 64 bits so that a value near the 32-bit limit does not wrap before the
// division; the result has to fit 32 bits. 21 with alignment 8 gives 28 / 8 * 8 = 24. The
// alignment may be any number but zero.
uint32_t AlignUp(uint64_t value, uint32_t alignment)
{
    return static_cast<uint32_t>((value + alignment - 1) / alignment * alignment);
}

// Header words use this whatever m_Settings.bigEndian says, since a reader needs them before it
// knows the byte order of the rest.
void AppendBigEndian32(std::vector<uint8_t>& bytes, uint32_t value)
{
    AppendValue(bytes, value, true);
}

bool TreeNeedsMetaFlags(const TypeTree& tree)
{
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        if ((tree.GetNode(i).m_MetaFlags & kMetaFlagAlignBytes) != 0)
            return true;
    }
    return false;
}

// Hashes the tree's blob form without looking at the settings, so one layout has the same hash in
// files of each version and byte order.
Hash128 HashOfTree(const TypeTree& tree)
{
    std::vector<uint8_t> bytes;
    AppendBlobTypeTree(bytes, tree, false);
    // These go in as seeds and come out as the hash; fixed seeds keep it repeatable.
    uint64_t hash1 = 0;
    uint64_t hash2 = 0;
    SpookyHash::Hash128(bytes.data(), bytes.size(), &hash1, &hash2);
    Hash128 hash;
    std::memcpy(hash.bytes, &hash1, 8);
    std::memcpy(hash.bytes + 8, &hash2, 8);
    return hash;
}
}

SerializedFileWriter::SerializedFileWriter(const SerializedFileWriterSettings& settings) : m_Settings(settings) {}

SerializedFileWriter::~SerializedFileWriter() = default;

// Adds without looking for an equal entry. Types are only appended, so an index handed out stays
// valid.
int32_t SerializedFileWriter::AddType(const SerializedTypeDescription& type)
{
    m_Types.push_back(type);
    return static_cast<int32_t>(m_Types.size() - 1);
}

int32_t SerializedFileWriter::AddTypeOf(Object& object, int16_t scriptTypeIndex)
{
    // Objects of one class share a type only when their trees agree: script
    // components of one class ID lay out their own fields.
    const ClassID classID = object.GetTypeRecord()->classID;
    auto tree = std::make_shared<TypeTree>(kMemTypeTree);
    GenerateTypeTree(object, *tree, kTransferSerializedFileOptions);
    const auto hash = HashOfTree(*tree);
    for (size_t i = 0; i < m_Types.size(); ++i)
    {
        // A type without a tree is passed over even when its hash is equal: sharing it would leave
        // this object with a root-only tree in the file.
        if (m_Types[i].classID == classID && m_Types[i].scriptTypeIndex == scriptTypeIndex && m_Types[i].tree != nullptr && m_Types[i].typeHash == hash)
            return static_cast<int32_t>(i);
    }
    SerializedTypeDescription type;
    type.classID = classID;
    type.scriptTypeIndex = scriptTypeIndex;
    type.typeHash = hash;
    type.tree = tree;
    return AddType(type);
}

void SerializedFileWriter::AssignObjectType(InstanceID instanceID, int32_t typeIndex) { m_AssignedTypes[instanceID] = typeIndex; }

void SerializedFileWriter::AddObject(int64_t pathID, Object& object, int32_t typeIndex, const SerializedObjectOptions& options)
{
    // A given index wins, then one set through AssignObjectType, then a type built from the
    // object. The assignment is looked up now, so it has to be made before this call.
    if (typeIndex < 0)
    {
        const auto assigned = m_AssignedTypes.find(object.GetInstanceID());
        typeIndex = assigned != m_AssignedTypes.end() ? assigned->second : AddTypeOf(object);
    }
    m_Objects.push_back({pathID, typeIndex, options, &object, {}});
    // File ID 0 stands for this file itself.
    MapReference(object.GetInstanceID(), 0, pathID);
}

void SerializedFileWriter::AddObjectBytes(int64_t pathID, int32_t typeIndex, std::vector<uint8_t> bytes, const SerializedObjectOptions& options)
{
    // No instance ID is known here, so objects that refer to this one need a MapReference call of
    // their own. The bytes are later written as they are, with neither references nor byte order
    // changed.
    m_Objects.push_back({pathID, typeIndex, options, nullptr, std::move(bytes)});
}

int32_t SerializedFileWriter::AddScriptReference(int32_t fileID, int64_t pathID)
{
    // One entry per script: each behaviour of a script asks for it again.
    for (size_t i = 0; i < m_ScriptReferences.size(); ++i)
        if (m_ScriptReferences[i].fileID == fileID && m_ScriptReferences[i].pathID == pathID)
            return static_cast<int32_t>(i);
    m_ScriptReferences.push_back({fileID, pathID});
    return static_cast<int32_t>(m_ScriptReferences.size() - 1);
}

// Answers are one-based because 0 means the file itself: the first external file gets 1, the
// second 2.
int32_t SerializedFileWriter::AddExternalReference(const std::string& pathName, const GUID& guid, uint32_t type, const std::string& assetPath)
{
    // One entry per file: every object referring into it asks for it again.
    for (size_t i = 0; i < m_Externals.size(); ++i)
    {
        const ExternalRecord& known = m_Externals[i];
        if (known.pathName == pathName && known.assetPath == assetPath && known.guid == guid && known.type == type)
            return static_cast<int32_t>(i + 1);
    }
    m_Externals.push_back({pathName, assetPath, guid, type});
    return static_cast<int32_t>(m_Externals.size());
}

void SerializedFileWriter::MapReference(InstanceID instanceID, int32_t fileID, int64_t pathID)
{
    // A none reference is written as {0, 0} without a lookup, so it needs no entry. Mapping an ID
    // a second time replaces its earlier target.
    if (instanceID != kInstanceIDNone)
        m_References[instanceID] = {fileID, pathID};
}

// Gives the stored bytes as they are, or serializes the live object and rewrites its references
// through m_References. That map has to be complete before Finish gets here.
std::vector<uint8_t> SerializedFileWriter::ObjectData(ObjectRecord& record)
{
    if (record.object == nullptr)
        return record.bytes;
    std::vector<uint8_t> bytes = WriteObjectStream(*record.object);
    // The layout that wrote the bytes, whatever the stored type says.
    TypeTree layout(kMemTypeTree);
    GenerateTypeTree(*record.object, layout, kTransferSerializedFileOptions);
    int unresolved = 0;
    // A mismatch is reported with the path ID, and the bytes are still returned in the state the
    // walk left them.
    if (!RewriteObjectStream(bytes, layout, m_References, m_Settings.bigEndian, unresolved))
        ErrorString(Format("The serialized-file writer could not follow the layout of object %lld.", static_cast<long long>(record.pathID)));
    if (unresolved != 0)
        ErrorString(Format("Object %lld holds %d references to objects of no file; they were written as none.",
                           static_cast<long long>(record.pathID), unresolved));
    return bytes;
}

// Appends the tables in the fixed order in which a reader takes them; the version decides which
// fields exist. byteStarts and byteSizes are matched to m_Objects by index, so the objects must
// not be reordered once those are filled.
void SerializedFileWriter::AppendMetadata(std::vector<uint8_t>& metadata, const std::vector<uint32_t>& byteStarts,
                                          const std::vector<uint32_t>& byteSizes, bool typeTreesStored)
{
    const uint32_t version = m_Settings.version;
    const bool swap = m_Settings.bigEndian;
    const size_t origin = metadata.size();
    // Wide path IDs are padded to 4 bytes first, counted from origin, as the one-byte flags and
    // texts before them can end anywhere. Narrow ones keep only the low 32 bits.
    auto appendPathID = [&](int64_t pathID) {
        if (Layout::HasWidePathIDs(version))
        {
            AppendPaddingTo4(metadata, origin);
            AppendValue(metadata, pathID, swap);
        }
        else
        {
            AppendValue(metadata, static_cast<int32_t>(pathID), swap);
        }
    };

    if (Layout::HasEngineVersionString(version))
        AppendText(metadata, m_Settings.engineVersion.c_str());
    if (Layout::HasTargetPlatform(version))
    {
        AppendValue(metadata, m_Settings.targetPlatform, swap);
        if (Layout::HasTypeTreeFlag(version))
            metadata.push_back(typeTreesStored ? 1 : 0);
    }

    AppendValue(metadata, static_cast<int32_t>(m_Types.size()), swap);
    for (const SerializedTypeDescription& type : m_Types)
    {
        AppendValue(metadata, type.classID, swap);
        if (Layout::TypeHasStrippedFlag(version))
            metadata.push_back(type.stripped);
        if (Layout::TypeHasScriptTypeIndex(version))
            AppendValue(metadata, type.scriptTypeIndex, swap);
        if (Layout::HasScriptHash(version, type.classID))
            AppendBytes(metadata, type.scriptHash.bytes, sizeof(type.scriptHash.bytes));
        if (Layout::HasTypeHash(version))
            AppendBytes(metadata, type.typeHash.bytes, sizeof(type.typeHash.bytes));
        if (typeTreesStored)
        {
            if (type.tree != nullptr)
            {
                // Only reported: the tree is written all the same, without the flag that tells a
                // reader about the padding.
                if (!Layout::TypeTreeHasMetaFlags(version) && TreeNeedsMetaFlags(*type.tree))
                    ErrorString(Format("The layout of '%s' has padding, which the type trees of version %u cannot describe.",
                                       const_cast<TypeTree&>(*type.tree).Root().Type(), version));
                AppendTypeTree(metadata, *type.tree, static_cast<int>(version), swap);
            }
            else
            {
                // With trees stored, each type record has to carry one, or a reader would take the
                // bytes of the next record for it. The root gets the class name, or an empty one
                // when the class ID is not registered.
                TypeTree rootOnly(kMemTypeTree);
                const TypeRecord* record = FindTypeByClassID(type.classID);
                rootOnly.Root().SetType(record != nullptr ? record->className : "");
                rootOnly.Root().SetName("Base");
                AppendTypeTree(metadata, rootOnly, static_cast<int>(version), swap);
            }
        }
    }

    if (Layout::HasWordBeforeObjects(version))
        AppendValue(metadata, int32_t(0), swap);

    AppendValue(metadata, static_cast<int32_t>(m_Objects.size()), swap);
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        const ObjectRecord& object = m_Objects[i];
        // Tests write objects of types no record carries.
        const bool known = object.typeIndex >= 0 && size_t(object.typeIndex) < m_Types.size();
        // An index outside the table falls back to a default description, so the fields taken from
        // the type below hold its defaults, while the index itself is written as given.
        const SerializedTypeDescription type = known ? m_Types[object.typeIndex] : SerializedTypeDescription();
        appendPathID(object.pathID);
        AppendValue(metadata, byteStarts[i], swap);
        AppendValue(metadata, byteSizes[i], swap);
        // For type index 2 with class ID 28 this word is 2 or 28, depending on the version. A
        // negative class ID keeps its bit pattern through the cast.
        AppendValue(metadata, Layout::ObjectTypeIsIndex(version) ? static_cast<uint32_t>(object.typeIndex) : static_cast<uint32_t>(type.classID),
                    swap);
        if (Layout::ObjectHasClassID(version))
        {
            ClassID classID = object.options.classID;
            // An explicit class ID is taken unchanged. Otherwise the type's is used, and a
            // negative one, being a script-type key and no real class, becomes the script
            // behaviour class.
            if (classID == SerializedObjectOptions::kClassIDOfType)
                classID = type.classID < 0 ? ClassIDs::VurdelBehaviour : type.classID;
            // The field has 16 bits, so 32767 passes and 40000 is reported.
            if (classID < INT16_MIN || classID > INT16_MAX)
                ErrorString(Format("Class ID %d does not fit the object records of version %u.", classID, version));
            AppendValue(metadata, static_cast<int16_t>(classID), swap);
        }
        if (Layout::ObjectHasReservedWord(version))
            AppendValue(metadata, int16_t(0), swap);
        if (Layout::ObjectHasScriptTypeIndex(version))
        {
            const int16_t index = object.options.scriptTypeIndex == SerializedObjectOptions::kScriptTypeIndexOfType ? type.scriptTypeIndex
                                                                                                                  : object.options.scriptTypeIndex;
            AppendValue(metadata, index, swap);
        }
        // The option is wider than the stored byte, which keeps its default of -1 apart from the
        // values 0 to 255.
        if (Layout::ObjectHasStrippedFlag(version))
            metadata.push_back(object.options.stripped == SerializedObjectOptions::kStrippedOfType ? type.stripped
                                                                                                   : static_cast<uint8_t>(object.options.stripped));
    }

    if (Layout::HasScriptReferences(version))
    {
        AppendValue(metadata, static_cast<int32_t>(m_ScriptReferences.size()), swap);
        for (const LocalReference& script : m_ScriptReferences)
        {
            AppendValue(metadata, script.fileID, swap);
            appendPathID(script.pathID);
        }
    }

    AppendValue(metadata, static_cast<int32_t>(m_Externals.size()), swap);
    // The order is part of the format: entry i is what file ID i + 1 refers to, so this table must
    // not be sorted.
    for (const ExternalRecord& external : m_Externals)
    {
        if (Layout::ExternalHasAssetPath(version))
            AppendText(metadata, external.assetPath.c_str());
        if (Layout::ExternalHasGUIDAndType(version))
        {
            // Swapped word by word, not as one block of 16 bytes.
            for (uint32_t word : external.guid.data)
                AppendValue(metadata, word, swap);
            AppendValue(metadata, external.type, swap);
        }
        AppendText(metadata, external.pathName.c_str());
    }

    if (Layout::HasUserInformation(version))
        AppendText(metadata, m_Settings.userInformation.c_str());
}

// Apart from sorting the records it changes none of them, so a second call builds from the same
// state, with live objects serialized anew.
std::vector<uint8_t> SerializedFileWriter::Finish()
{
    const uint32_t version = m_Settings.version;
    // Versions without the flag have no way to say that trees are absent, so there they are
    // written whatever the setting.
    const bool typeTreesStored = !Layout::HasTypeTreeFlag(version) || m_Settings.typeTrees;
    // Stable, so objects with equal path IDs keep the order in which they were added.
    std::stable_sort(m_Objects.begin(), m_Objects.end(), [](const ObjectRecord& a, const ObjectRecord& b) { return a.pathID < b.pathID; });

    // Object data: each object at a multiple of 8 of the file. Older files
    // hold it from position 0, after the header the reader still takes from there.
    const bool headerFirst = Layout::HeaderBeforeMetadata(version);
    std::vector<uint8_t> data;
    std::vector<uint32_t> byteStarts;
    std::vector<uint32_t> byteSizes;
    // Older files get room for the header at the front of the data, so the starts recorded below
    // are already file positions.
    data.resize(headerFirst ? 0 : AlignUp(kSerializedFileHeaderSize, kObjectAlignment));
    for (ObjectRecord& object : m_Objects)
    {
        // Pads before the start is recorded: after a first object of 13 bytes at 0, the second
        // starts at 16. The recorded size leaves the padding out.
        data.resize(AlignUp(data.size(), kObjectAlignment));
        const std::vector<uint8_t> bytes = ObjectData(object);
        byteStarts.push_back(static_cast<uint32_t>(data.size()));
        byteSizes.push_back(static_cast<uint32_t>(bytes.size()));
        data.insert(data.end(), bytes.begin(), bytes.end());
    }

    std::vector<uint8_t> file;
    std::vector<uint8_t> metadata;
    if (headerFirst)
    {
        // Has to be built before the offset, which depends on its size.
        AppendMetadata(metadata, byteStarts, byteSizes, typeTreesStored);
        // A setting of 4 is raised to 8. A larger one has to be a multiple of 8, or the object
        // starts, counted from dataOffset, would no longer be multiples of 8 in the file.
        const uint32_t alignment = std::max<uint32_t>(m_Settings.dataAlignment, kObjectAlignment);
        // Header and metadata of 1000 bytes together, aligned to 16, put the data at 1008.
        const uint32_t dataOffset = AlignUp(uint64_t(kSerializedFileHeaderSize) + metadata.size(), alignment);
        const uint32_t fileSize = dataOffset + static_cast<uint32_t>(data.size());
        AppendBigEndian32(file, static_cast<uint32_t>(metadata.size()));
        AppendBigEndian32(file, fileSize);
        AppendBigEndian32(file, version);
        AppendBigEndian32(file, dataOffset);
        file.push_back(m_Settings.bigEndian ? 1 : 0);
        file.insert(file.end(), 3, 0);
        file.insert(file.end(), metadata.begin(), metadata.end());
        // Fills the gap up to the data with zeros.
        file.resize(dataOffset);
        file.insert(file.end(), data.begin(), data.end());
        return file;
    }

    // Older headers have no byte-order field, so the flag leads the metadata and counts towards
    // its size.
    metadata.push_back(m_Settings.bigEndian ? 1 : 0);
    AppendMetadata(metadata, byteStarts, byteSizes, typeTreesStored);
    // Taken before the move below, after which the size of data can no longer be relied on.
    const uint32_t fileSize = static_cast<uint32_t>(data.size() + metadata.size());
    file = std::move(data);
    std::vector<uint8_t> header;
    AppendBigEndian32(header, static_cast<uint32_t>(metadata.size()));
    AppendBigEndian32(header, fileSize);
    AppendBigEndian32(header, version);
    header.resize(kSerializedFileHeaderSize, 0);
    // Copied over the reserved front, not inserted: an insertion would shift the objects away from
    // their recorded starts.
    std::copy(header.begin(), header.end(), file.begin());
    file.insert(file.end(), metadata.begin(), metadata.end());
    return file;
}

namespace
{
// Opens in binary mode so that no line-end translation alters the bytes. With append, they go
// behind what the file already holds.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, bool append = false)
{
    FILE* out = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing comes first in the expression so that the file is closed after a short write too.
    // Its result counts because buffered bytes may fail to reach the disk only then.
    return std::fclose(out) == 0 && written;
}
} // namespace

// Writes the main file first; if that fails, the resource file is not touched.
bool SerializedFileWriter::WriteFile(const std::string& path)
{
    if (!WriteWholeFile(path, Finish()))
        return false;
    if (m_ResourceData.empty())
        return true;
    // "data/level0" gives the folder "data/". A path without a slash gives an empty one, so the
    // resource file goes to the current directory.
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // A start other than zero means that earlier bytes are in the file, and opening it for plain
    // writing would erase them.
    return WriteWholeFile(folder + m_Settings.resourceFileName, m_ResourceData, m_ResourceStart != 0);
}

StreamingInfo SerializedFileWriter::AddResourceData(const void* data, size_t size)
{
    // Blocks start at multiples of 16 in the file.
    const uint64_t end = m_ResourceStart + m_ResourceData.size();
    m_ResourceData.resize(m_ResourceData.size() + static_cast<size_t>(((end + 15) & ~uint64_t(15)) - end), 0);
    StreamingInfo info;
    // Read after the padding and before the bytes are inserted, so it names the block's first
    // byte.
    info.offset = static_cast<uint32_t>(m_ResourceStart + m_ResourceData.size());
    info.size = static_cast<uint32_t>(size);
    info.path.assign(m_Settings.resourceFileName.c_str());
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_ResourceData.insert(m_ResourceData.end(), bytes, bytes + size);
    return info;
}

// A texture without pixel bytes, or a writer without a resource file name, skips the streaming
// step, and the texture is added as it stands.
void SerializedFileWriter::AddStreamedTexture(int64_t pathID, Texture2D& texture)
{
    const TextureData* data = texture.GetTextureData();
    // AddResourceData has copied the pixels by the time SetStreamedPixels runs. The texture has to
    // carry its stream data before Finish serializes it.
    if (data != nullptr && data->GetData() != nullptr && !m_Settings.resourceFileName.empty())
        texture.SetStreamedPixels(AddResourceData(data->GetData(), static_cast<size_t>(data->GetImagesByteSize())));
    AddObject(pathID, texture);
}
