#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/TypeRecordTransfer.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsGUID.h"
#include "Runtime/Serialize/SerializeTraitsHash128.h"
#include "Runtime/Serialize/StoredPairMap.h"

// A runtime class and the hash of its layout when the data was built.
struct RuntimeClassHash
{
    DECLARE_SERIALIZE(pair)
    const TypeRecord* type = nullptr;
    Hash128 hash;
};

// The two hashes of one of the build's scripts.
struct ScriptHashPair
{
    DECLARE_SERIALIZE(pair)
    Hash128 first;
    Hash128 second;
};

// The oldest engine version whose build settings this player reads; older
// data ends the process.
constexpr const char kOldestSupportedBuildSettingsVersion[] = "5.0.0a1";
// Stored version of the class.
constexpr int32_t kBuildSettingsVersion = 2;

// What the build the player runs was made of (manager slot 10): the scenes in
// build order, with the names of the files that hold them, the engine version
// that wrote the data, feature switches and the graphics APIs to try. Read
// once at start-up from the global managers. Main thread.
class BuildSettings : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(BuildSettings, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit BuildSettings(MemoryLabel label);
    ~BuildSettings() override;

    // Fills the level file names: "level%d" for every scene.
    void AwakeAfterLoad(int mode) override;

    // "level%d" of the index; empty for an index outside the list.
    core::string GetLevelFileName(int index) const;
    // The build index of the scene a name designates, -1 when none. A name
    // without "/" is matched against the scenes' file names without
    // extension; one with "/" against the full paths, then against the paths
    // without "Assets/" and extension. The first match wins.
    int GetSceneIndexByName(const char* name) const;
    int GetSceneCount() const { return static_cast<int>(scenes.size()); }

    dynamic_array<core::string> scenes;
    dynamic_array<core::string> m_LevelFileNames; // not stored
    dynamic_array<core::string> preloadedPlugins;
    dynamic_array<core::string> enabledVRDevices;
    dynamic_array<core::string> buildTags;
    GUID buildGUID;
    StoredPairMap<RuntimeClassHash> runtimeClassHashes; // sorted by (type record, hash)
    StoredPairMap<ScriptHashPair> scriptHashes;
    bool enableDynamicBatching = true;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasClusterRendering = false;
    core::string m_Version;
    dynamic_array<int32_t> m_GraphicsAPIs;

private:
    void SortRuntimeClassHashes();
};

// Null while slot 10 is empty.
BuildSettings* GetBuildSettingsPtr();
BuildSettings& GetBuildSettings();

// Reports "Incompatible build settings." and ends the process with status 1
// when the version is older than kOldestSupportedBuildSettingsVersion.
void CheckBuildSettingsVersion(const core::string& version);

template <class TransferFunction>
void RuntimeClassHash::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(type, "first");
    transfer.Transfer(hash, "second");
}

template <class TransferFunction>
void ScriptHashPair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kBuildSettingsVersion);
    transfer.Transfer(scenes, "scenes");
    transfer.Align();
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Align();
    transfer.Transfer(enabledVRDevices, "enabledVRDevices");
    transfer.Align();
    transfer.Transfer(buildTags, "buildTags");
    transfer.Align();
    transfer.Transfer(buildGUID, "buildGUID");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Align();
    // Nothing after the version is read from data the player cannot use.
    if constexpr (TransferFunction::IsReading())
        CheckBuildSettingsVersion(m_Version);
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
    if constexpr (TransferFunction::IsReading())
        SortRuntimeClassHashes();
    transfer.Transfer(scriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
    transfer.Align();
}
