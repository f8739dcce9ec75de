#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/ReadWriteLock.h"

// What the manager reads of a loaded asset bundle. This build has no bundle
// class and loads no bundle: the manager's tables stay empty, but every
// scene load runs its look-ups and its preload ordering.
class AssetBundleRecord
{
public:
    virtual ~AssetBundleRecord() = default;
    // Whether the objects of the two keep lists are to stay loaded.
    virtual bool KeepsObjectsLoaded() const = 0;

    dynamic_array<InstanceID> preloadTable = dynamic_array<InstanceID>(kMemDynamicArray);
    // An object's (start, count) range of preload-table entries.
    std::unordered_map<InstanceID, std::pair<int32_t, int32_t>> preloadRanges;
    std::vector<core::string> dependencyNames;
    // For a bundle with scenes: its files (the first names the archive
    // directory) and its scene paths, in order.
    std::vector<core::string> files;
    std::set<std::string> scenePaths;
    dynamic_array<InstanceID> keptObjects[2] = {dynamic_array<InstanceID>(kMemDynamicArray), dynamic_array<InstanceID>(kMemDynamicArray)};
};

struct SceneInBundle
{
    bool found = false;
    core::string scenePath;
    core::string levelFile;
};

// The one registry of loaded asset bundles. Look-ups only read, under the
// read side of the lock: on the loading thread (preload expansion) and the
// main thread (scene resolution, unloading).
class AssetBundleManager
{
public:
    // The bundle's scene and level file for a scene name or path; not found
    // when no bundle has it.
    SceneInBundle FindSceneInBundles(const char* name);
    // Expands a preload list with what bundles add for objects not loaded,
    // removes duplicates and orders it: script assets first, then by file
    // index and path ID. Loading thread; a null bundle for a scene's list.
    void CollectPreloadDependencies(const AssetBundleRecord* bundle, const std::vector<core::string>& dependencyNames,
                                    dynamic_array<InstanceID>& instanceIDs);
    // Appends, ascending, the objects the loaded bundles keep. Main thread.
    void CollectObjectsKeptByBundles(dynamic_array<InstanceID>& instanceIDs);

    size_t GetBundleCount() const { return m_BundlesByName.size(); }

private:
    const AssetBundleRecord* FindBundleByName(const core::string& name) const;
    const AssetBundleRecord* FindSceneBundle(const char* name, core::string& scenePath) const;

    // By name, byte-wise order.
    std::vector<std::pair<std::string, AssetBundleRecord*>> m_BundlesByName;
    std::set<AssetBundleRecord*> m_LoadedBundles;
    std::map<std::string, AssetBundleRecord*> m_ScenesByPath;
    std::map<std::string, AssetBundleRecord*> m_ScenesByName;
    mutable ReadWriteLock m_Lock;
};

// Made at runtime initialisation, gone after clean-up.
AssetBundleManager& GetAssetBundleManager();
AssetBundleManager* GetAssetBundleManagerPtr();

// "<name>/" for names that begin with "CustomAssetBundle" or "CAB", the last
// path component without extension and "/" for names that begin with
// "BuildPlayer", else empty.
core::string GetArchiveDirectory(const char* fileName);
// "archive:/" and the archive directory.
core::string GetArchivePath(const char* fileName);
