#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Objects/ClassID.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Serialize/SerializeLimits.h"
#include "Runtime/Serialize/SerializedFile/PagedArray.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"

class FileCacherRead;
class Object;
class ResourceImage;
class TypeTree;
struct TypeRecord;

// What SerializedFile::Open answers.
enum SerializedFileOpenResult : int
{
    kSerializedFileOpened = 0,
    kSerializedFileTooNew = 1,
    kSerializedFileInvalid = -1,
    kSerializedFileTooLarge = 2,
};

// Bits of a file's options; all of them are also transfer flags of the
// objects read from it.
enum SerializedFileOptionBits : uint32_t
{
    kSerializedFileOptionsAlwaysSet = 0x100,
    kSerializedFileByteSwapped = 0x200,
    kSerializedFileBuiltinResources = 0x1000000,
};

// How a type entry's stored tree compares with its class's current one.
enum TypeTreeComparison : int32_t
{
    kTypeTreeNotCompared = -1,
    kTypeTreeEqual = 0,
    kTypeTreeDiffers = 1,
};

// One stored type.
struct TypeEntry
{
    // The registered class, a placeholder for an unregistered class ID, or
    // null for none.
    const TypeRecord* classType = nullptr;
    Hash128 scriptHash;
    Hash128 typeHash;
    uint8_t stripped = 0;
    // 0 for entries whose class was replaced while the metadata was read:
    // their stored tree describes another class.
    uint8_t mayCompareTree = 1;
    int16_t scriptTypeIndex = kNoScriptTypeIndex;
    // Owned; null when the file holds no tree for the type.
    TypeTree* typeTree = nullptr;
    int32_t treeState = kTypeTreeNotCompared;
};

// Where a stored object's bytes lie; byteStart counts from the file's base.
struct ObjectEntry
{
    int64_t pathID;
    uint32_t byteStart;
    uint32_t byteSize;
    uint32_t typeIndex;
};

struct ScriptReference
{
    int32_t fileID;
    int64_t pathID;

    bool operator==(const ScriptReference& other) const { return fileID == other.fileID && pathID == other.pathID; }
};

struct ExternalReference
{
    core::string pathName;
    uint32_t type = 0;
    GUID guid;
};

// What the persistent manager needs to create a stored object.
struct ProduceInfo
{
    const TypeRecord* classType;
    ScriptReference script; // {-1, 0} when the object's type has no script
    MemoryLabel objectLabel;
};

// One opened serialized file: its type, object, script and external-reference
// tables, parsed once at open time; object data is read on request. Shared by
// reference count; the last Release frees it. Opened and read under the
// persistent manager's load lock (it takes no lock of its own); only the
// count is changed atomically.
class SerializedFile
{
public:
    explicit SerializedFile(MemoryLabel label = kMemSerialization);
    // Through Release only; public for the labelled delete.
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Takes ownership of the (up to three) resource images, which may be null.
    // length -1 reads up to the end of the file; kSerializedFileOpened on success.
    int Open(const char* path, ResourceImage* const (&resourceImages)[kResourceImageCount], size_t cacheBlockSize, bool prefetch,
             uint32_t options, uint32_t baseOffset = 0, int64_t length = -1);
    int ReadHeader();
    bool ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t size, uint32_t limit);
    bool ReadMetadataSwapped(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t size, uint32_t limit);

    // Class replacements of older files, after the metadata.
    void ResolveLegacyTypes();
    // An entry for the class with the flags, found or appended; with a source
    // entry, a new entry shares its tree and type hash (when that hash is set).
    int32_t FindOrAddType(const TypeRecord* classType, uint8_t stripped, int16_t scriptTypeIndex, int32_t sourceIndex);
    static ClassID BuiltinScriptClassID(const ExternalReference& reference, int64_t pathID);

    // Binary search on path ID; null when not stored.
    const ObjectEntry* FindObject(int64_t pathID) const;
    const TypeRecord* GetClassOfObject(int64_t pathID) const;
    // Path IDs of the stored objects whose class can be created, in table order.
    void GetObjectPathIDs(dynamic_array<int64_t>& pathIDs) const;
    bool GetProduceInfo(int64_t pathID, ProduceInfo& info) const;

    // Fills the object from its stored bytes: the stream readers when the
    // stored layout is the class's current one (compared once per type), the
    // type-tree reader otherwise. Read mode 1: the caller may be the loading
    // thread. Nothing happens for a path ID that is not stored.
    void ReadObject(int64_t pathID, int readMode, bool persistent, Object& object);
    void ReportSizeMismatch(const TypeRecord* classType, uint32_t storedSize, size_t bytesRead, const Object& object);

    void Retain() { referenceCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    uint32_t GetVersion() const { return version; }
    uint32_t GetOptions() const { return options; }
    bool IsByteSwapped() const { return byteSwapped != 0; }
    bool HasTypeTrees() const { return typeTreesPresent != 0; }
    int32_t GetTargetPlatform() const { return targetPlatform; }
    uint32_t GetBaseOffset() const { return baseOffset; }
    uint32_t GetLength() const { return length; }
    const core::string& GetEngineVersion() const { return engineVersion; }
    core::string GetPathName() const;

    MemoryLabel GetObjectLabel() const { return objectLabel; }
    void SetObjectLabel(MemoryLabel label) { objectLabel = label; }

    dynamic_array<TypeEntry>& GetTypes() { return types; }
    const dynamic_array<TypeEntry>& GetTypes() const { return types; }
    const dynamic_array<ObjectEntry>& GetObjects() const { return objects; }
    const dynamic_array<ScriptReference>& GetScriptReferences() const { return scriptReferences; }
    size_t GetExternalReferenceCount() const { return externals.size(); }
    const ExternalReference& GetExternalReference(size_t index) const { return externals[index]; }
    // Answers the new count, which is the new reference's file ID.
    int32_t AddExternalReference(const ExternalReference& reference);

    FileCacherRead* GetCacher() const { return cacher; }
    ResourceImage* GetResourceImage(int index) const { return resourceImages[index]; }

private:
    // The metadata's parts in file order (SerializedFileMetadata.cpp).
    struct MetadataParts;
    template <bool kSwap>
    bool ReadMetadataInOrder(uint32_t version, uint32_t dataOffset, const uint8_t* metadata, size_t size, uint32_t limit);
    template <bool kSwap>
    bool ExtractScriptReference(const TypeEntry& type, uint32_t objectStart, uint32_t objectSize, ScriptReference& reference);
    int32_t AddScriptReference(const ScriptReference& reference);
    const TypeRecord* ClassRecordFor(ClassID classID) const;
    int32_t ClassIDOfEntry(int32_t index) const;
    bool IsEngineVersionAccepted() const;

    dynamic_array<TypeEntry> types;
    MemoryLabel fileLabel;
    MemoryLabel objectLabel = kMemBaseObject;
    uint32_t baseOffset = 0;
    uint32_t length = 0;
    dynamic_array<ObjectEntry> objects;
    // 1 when the objects' path IDs run first, first + 1, ... in table order.
    uint8_t objectsInSequence = 0;
    uint8_t byteSwapped = 0;
    uint32_t options = 0;
    uint8_t typeTreesPresent = 0;
    int32_t targetPlatform = 0;
    uint32_t version = 0;
    core::string engineVersion;
    dynamic_array<ScriptReference> scriptReferences;
    PagedArray<ExternalReference, kExternalReferencesPerPage> externals;
    FileCacherRead* cacher = nullptr;
    ResourceImage* resourceImages[kResourceImageCount] = {};
    std::atomic<int32_t> referenceCount{1};
};

// A new file (Serialization label) opened on the path with the standard
// block size and no resource images; null when it does not open (the result
// is given back). Tests and tools use it.
SerializedFile* OpenSerializedFile(const char* path, uint32_t options, int* result = nullptr);
