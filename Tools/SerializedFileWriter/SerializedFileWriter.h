#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Objects/ClassID.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Serialize/LocalReference.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"

class Object;
class Texture2D;
class TypeTree;
struct StreamingInfo;

// What kind of serialized file the writer makes.
struct SerializedFileWriterSettings
{
    uint32_t version = kSerializedFileNewestVersion;
    bool bigEndian = false;
    // Files before version 13 always hold type trees.
    bool typeTrees = true;
    std::string engineVersion = KESTU_VERSION;
    int32_t targetPlatform = kSerializedFileTargetPlatform;
    std::string userInformation;
    // Object data starts at a multiple of this (from version 9 on).
    uint32_t dataAlignment = 16;
    // The resource file beside the file that holds streamed pixel data, as
    // objects name it (relative to the data folder: "sharedassets0.assets.resS").
    std::string resourceFileName;
};

// One stored type.
struct SerializedTypeDescription
{
    // The stored class ID; below version 16 a negative one is a script-type key.
    ClassID classID = ClassIDs::None;
    int16_t scriptTypeIndex = kNoScriptTypeIndex;
    uint8_t stripped = 0;
    Hash128 scriptHash;
    Hash128 typeHash;
    // Owned; written when the file holds type trees (a root-only tree when none).
    std::shared_ptr<const TypeTree> tree;
};

// Fields of an object record that older versions store beside the type.
struct SerializedObjectOptions
{
    // Below version 16: the object's own class ID; by default the type's
    // (the script behaviour class for a script-type key).
    ClassID classID = kClassIDOfType;
    // Versions 11 to 16; by default the type's.
    int16_t scriptTypeIndex = kScriptTypeIndexOfType;
    // Versions 15 and 16; by default the type's.
    int16_t stripped = kStrippedOfType;

    static constexpr ClassID kClassIDOfType = INT32_MIN;
    static constexpr int16_t kScriptTypeIndexOfType = INT16_MIN;
    static constexpr int16_t kStrippedOfType = -1;
};

// Writes serialized files of every version the engine reads, in either byte
// order: the header, the type records (class ID, script index, hashes and
// blob or nested type trees), the object records with their padding, script
// references, external references and the object data. Objects are written
// by their own transfer functions through the engine's StreamWriteTransfer
// and described by its type-tree build, so what is written is what the
// engine reads by construction. References between objects are rewritten to
// {file ID, path ID} through the writer's own map, so nothing of the
// persistent manager is involved. For the content builder and tests; not
// part of the player. One thread.
class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(const SerializedFileWriterSettings& settings = SerializedFileWriterSettings());
    ~SerializedFileWriter();
    SerializedFileWriter(const SerializedFileWriter&) = delete;
    SerializedFileWriter& operator=(const SerializedFileWriter&) = delete;

    const SerializedFileWriterSettings& GetSettings() const { return m_Settings; }

    // ---- Types; each answers the type's index.

    int32_t AddType(const SerializedTypeDescription& type);
    // The type of the object's class with the tree of its current layout and a
    // type hash of that tree; found again for a second object of the class.
    int32_t AddTypeOf(Object& object, int16_t scriptTypeIndex = kNoScriptTypeIndex);
    // The type AddObject gives the object of the instance ID when it is given
    // none: a script behaviour's own type, which names its script, so that
    // behaviours of different scripts do not share one field layout.
    void AssignObjectType(InstanceID instanceID, int32_t typeIndex);

    // ---- Objects, written in ascending path-ID order whatever the order of adding.

    // The object stays alive until Finish, which writes it. Its instance ID
    // is mapped to {0, path ID} for references from this file's objects.
    void AddObject(int64_t pathID, Object& object, int32_t typeIndex = -1, const SerializedObjectOptions& options = SerializedObjectOptions());
    // Bytes as stored, in the file's byte order.
    void AddObjectBytes(int64_t pathID, int32_t typeIndex, std::vector<uint8_t> bytes,
                        const SerializedObjectOptions& options = SerializedObjectOptions());

    // ---- Resource data: bytes kept in the resource file beside the file.

    // Appends the bytes, each block at a multiple of 16; answers where they
    // lie. Needs the settings' resource file name.
    StreamingInfo AddResourceData(const void* data, size_t size);
    // The texture's pixel bytes go to the resource file and its m_StreamData
    // names them; the texture keeps its sizes without bytes. Then AddObject.
    void AddStreamedTexture(int64_t pathID, Texture2D& texture);
    const std::vector<uint8_t>& GetResourceData() const { return m_ResourceData; }
    // The resource file already holds this many bytes (written by another
    // writer): offsets start behind them and WriteFile appends.
    void SetResourceDataStart(uint64_t start) { m_ResourceStart = start; }

    // ---- Tables; each answers what references use: the script index, the file ID.
    // Asking for an entry the table holds answers the one it holds.

    int32_t AddScriptReference(int32_t fileID, int64_t pathID);
    int32_t AddExternalReference(const std::string& pathName, const GUID& guid = GUID(), uint32_t type = 0,
                                 const std::string& assetPath = std::string());
    // References to the object of the instance ID are written as {file ID, path ID}.
    void MapReference(InstanceID instanceID, int32_t fileID, int64_t pathID);

    // ---- Output

    // The whole file. Reports an error (and writes a none reference) for a
    // reference to an object no file of the map holds.
    std::vector<uint8_t> Finish();
    // Also writes the resource file, when there is resource data, into the
    // same folder under the settings' resource file name.
    bool WriteFile(const std::string& path);

private:
    struct ObjectRecord
    {
        int64_t pathID;
        int32_t typeIndex;
        SerializedObjectOptions options;
        Object* object;
        std::vector<uint8_t> bytes;
    };
    struct ExternalRecord
    {
        std::string pathName;
        std::string assetPath;
        GUID guid;
        uint32_t type;
    };

    std::vector<uint8_t> ObjectData(ObjectRecord& object);
    void AppendMetadata(std::vector<uint8_t>& metadata, const std::vector<uint32_t>& byteStarts, const std::vector<uint32_t>& byteSizes,
                        bool typeTreesStored);

    SerializedFileWriterSettings m_Settings;
    std::vector<SerializedTypeDescription> m_Types;
    std::vector<ObjectRecord> m_Objects;
    std::vector<LocalReference> m_ScriptReferences;
    std::vector<ExternalRecord> m_Externals;
    std::map<InstanceID, LocalReference> m_References;
    std::map<InstanceID, int32_t> m_AssignedTypes;
    std::vector<uint8_t> m_ResourceData;
    uint64_t m_ResourceStart = 0;
};
