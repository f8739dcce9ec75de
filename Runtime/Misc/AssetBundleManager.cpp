/*
 * Answers two questions from the tables of loaded bundles: which bundle and level file a scene
 * name stands for, and which further objects must load along with a preload list. Scene look-ups
 * go from FindSceneInBundles through FindSceneBundle to the path helpers, which build the archive
 * name. The preload expansion walks bundle tables with a work list, then asks the persistent
 * manager for classes and file locations to order the result. The public look-ups take the read
 * lock themselves or through FindSceneBundle, while FindBundleByName takes none and relies on its
 * caller holding it.
 */
#include "Runtime/Misc/AssetBundleManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRecord.h"
#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Utilities/RuntimeStatic.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Settings/SceneNames.h"

namespace
{
RuntimeStatic<AssetBundleManager> s_AssetBundleManager("AssetBundleManager", "AssetBundle", kMemResource);

// Only a bool leaves the function, so no object pointer is used after the ID map is unlocked.
bool IsLoaded(InstanceID id)
{
    Object::LockInstanceIDMap();
    const bool loaded = Object::IDToPointer(id) != nullptr;
    Object::UnlockInstanceIDMap();
    return loaded;
}

core::string LastComponentWithoutExtension(std::string_view path)
{
    const core::string last = GetLastPathComponent(path);
    return StripPathExtension(std::string_view(last.data(), last.size()));
}
} // namespace

AssetBundleManager& GetAssetBundleManager()
{
    return *s_AssetBundleManager;
}

AssetBundleManager* GetAssetBundleManagerPtr()
{
    return s_AssetBundleManager.Get();
}

// The prefix is tested on the whole string, so a name with a directory in front of "CAB" gives an
// empty result. "BuildPlayer-Intro.sharedAssets" gives "BuildPlayer-Intro/", while a "CAB" name
// keeps everything it has.
core::string GetArchiveDirectory(const char* fileName)
{
    if (BeginsWith(fileName, "CustomAssetBundle") || BeginsWith(fileName, "CAB"))
        return core::string(fileName) + "/";
    if (BeginsWith(fileName, "BuildPlayer"))
        return LastComponentWithoutExtension(fileName) + "/";
    return core::string();
}

core::string GetArchivePath(const char* fileName)
{
    return core::string("archive:/") + GetArchiveDirectory(fileName);
}

// The binary search needs m_BundlesByName sorted by the same byte-wise order. The caller holds
// m_Lock.
const AssetBundleRecord* AssetBundleManager::FindBundleByName(const core::string& name) const
{
    const std::string key(name.c_str(), name.size());
    auto found = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), key,
                                  [](const std::pair<std::string, AssetBundleRecord*>& entry, const std::string& k) { return entry.first < k; });
    // The search stops at the first entry not below the key, so equality must still be tested: "b"
    // among "a" and "c" lands on "c" and gives null.
    return found != m_BundlesByName.end() && found->first == key ? found->second : nullptr;
}

const AssetBundleRecord* AssetBundleManager::FindSceneBundle(const char* name, core::string& scenePath) const
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    // A name without a slash is looked up as a bare scene name, anything else as a project path.
    if (std::strchr(name, '/') == nullptr)
    {
        auto found = m_ScenesByName.find(name);
        if (found == m_ScenesByName.end())
            return nullptr;
        const size_t length = std::strlen(name);
        for (const std::string& path : found->second->scenePaths)
        {
            const core::string stem = LastComponentWithoutExtension(path);
            // The lengths are compared first because StrNICmp looks at only that many characters;
            // otherwise "Intro" would also match "Intro2".
            if (stem.size() == length && StrNICmp(stem.c_str(), name, length) == 0)
            {
                scenePath = path.c_str();
                break;
            }
        }
        return found->second;
    }
    const size_t length = std::strlen(name);
    // "Assets/Levels/Intro.kestu" is used as it stands, while "Levels/Intro" is first completed by
    // MakeProjectScenePath, since the table is keyed by full paths.
    const bool complete = StartsWithPath(name, "Assets/") && EndsWithCaseInsensitive(name, length, ".kestu", 6);
    const core::string key = complete ? core::string(name) : MakeProjectScenePath(name);
    auto found = m_ScenesByPath.find(std::string(key.c_str(), key.size()));
    if (found == m_ScenesByPath.end())
        return nullptr;
    scenePath = found->first.c_str();
    return found->second;
}

SceneInBundle AssetBundleManager::FindSceneInBundles(const char* name)
{
    SceneInBundle result;
    if (name == nullptr)
        return result;
    const AssetBundleRecord* bundle = FindSceneBundle(name, result.scenePath);
    if (bundle == nullptr || bundle->files.empty())
        return result;
    // The stem is taken from the path stored in the bundle, not from the request, so the level
    // file follows the bundle's own spelling.
    const core::string stem = LastComponentWithoutExtension(std::string_view(result.scenePath.c_str(), result.scenePath.size()));
    result.levelFile = GetArchivePath(bundle->files.front().c_str()) + "/BuildPlayer-" + stem;
    result.found = true;
    return result;
}

// Works in three steps: collect every reachable ID in a set, write the set back over the input,
// then sort it by class and location.
void AssetBundleManager::CollectPreloadDependencies(const AssetBundleRecord* bundle, const std::vector<core::string>& dependencyNames,
                                                    dynamic_array<InstanceID>& instanceIDs)
{
    // An ID still to expand, with the bundle and dependency names through which it was reached;
    // names is a pointer, so the list it refers to must outlive the walk.
    struct Work
    {
        InstanceID id;
        const AssetBundleRecord* bundle;
        const std::vector<core::string>* names;
    };
    std::set<InstanceID> visited;
    std::vector<Work> work;
    auto add = [&](InstanceID id, const AssetBundleRecord* from, const std::vector<core::string>* names) {
        // The ID enters visited even when its object is loaded, so it stays in the result but is
        // not expanded. An ID seen before is not queued again, which ends the walk when tables
        // refer to each other.
        if (visited.insert(id).second && !IsLoaded(id))
            work.push_back(Work{id, from, names});
    };
    for (InstanceID id : instanceIDs)
        add(id, bundle, &dependencyNames);
    while (!work.empty())
    {
        // Copied before the pop, because the add calls below push onto the same vector.
        const Work item = work.back();
        work.pop_back();
        const AssetBundleRecord* provider = nullptr;
        std::pair<int32_t, int32_t> range;
        {
            ReadWriteLock::AutoReadLock lock(m_Lock);
            auto provides = [&](const AssetBundleRecord* candidate) {
                if (candidate == nullptr)
                    return false;
                auto found = candidate->preloadRanges.find(item.id);
                if (found == candidate->preloadRanges.end())
                    return false;
                range = found->second;
                return true;
            };
            // The bundle that led to the ID is asked first, then its dependencies in listed order,
            // and the first with a range wins. A scene's null bundle goes straight to the names.
            if (provides(item.bundle))
                provider = item.bundle;
            else
                for (const core::string& name : *item.names)
                    if (const AssetBundleRecord* named = FindBundleByName(name); provides(named))
                    {
                        provider = named;
                        break;
                    }
        }
        if (provider == nullptr)
            continue;
        // The range comes from bundle data: entries outside the table are dropped.
        const int64_t table = static_cast<int64_t>(provider->preloadTable.size());
        // With a table of 10, the range (8, 5) is cut to entries 8 and 9, and a negative count
        // gives no entries. The 64-bit arithmetic keeps start plus count from overflowing.
        const int64_t start = std::clamp<int64_t>(range.first, 0, table);
        const int64_t end = std::clamp<int64_t>(start + std::max<int64_t>(range.second, 0), start, table);
        for (int64_t i = start; i < end; ++i)
            add(provider->preloadTable[static_cast<size_t>(i)], provider, &provider->dependencyNames);
    }

    // The set drops duplicates and yields ascending IDs, which is the order the stable sort keeps
    // for ties.
    instanceIDs.clear();
    for (InstanceID id : visited)
        instanceIDs.push_back(id);

    dynamic_array<const TypeRecord*> classes(kMemTempAlloc);
    dynamic_array<FileIndexAndPathID> locations(kMemTempAlloc);
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->GetClassesAndLocations(instanceIDs, classes, locations);
    struct Sorted
    {
        InstanceID id;
        bool script;
        FileIndexAndPathID location;
    };
    std::vector<Sorted> sorted;
    sorted.reserve(instanceIDs.size());
    for (size_t i = 0; i < instanceIDs.size(); ++i)
    {
        // The size checks cover lists shorter than the IDs, as when there is no persistent
        // manager: such IDs count as non-scripts with a default location.
        const bool script = i < classes.size() && classes[i] == &NativeType::VurdelScript;
        sorted.push_back(Sorted{instanceIDs[i], script, i < locations.size() ? locations[i] : FileIndexAndPathID()});
    }
    // A script in file 5 comes before a non-script in file 2; within file 2, path ID 3 comes
    // before 7.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
        if (a.script != b.script)
            return a.script;
        if (a.location.fileIndex != b.location.fileIndex)
            return a.location.fileIndex < b.location.fileIndex;
        return a.location.pathID < b.location.pathID;
    });
    for (size_t i = 0; i < sorted.size(); ++i)
        instanceIDs[i] = sorted[i].id;
}

void AssetBundleManager::CollectObjectsKeptByBundles(dynamic_array<InstanceID>& instanceIDs)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    // An object kept by several bundles, or in both lists of one, is appended once; IDs already in
    // the output array are not compared.
    std::set<InstanceID> kept;
    for (const AssetBundleRecord* bundle : m_LoadedBundles)
        if (bundle->KeepsObjectsLoaded())
            for (const dynamic_array<InstanceID>& list : bundle->keptObjects)
                kept.insert(list.begin(), list.end());
    for (InstanceID id : kept)
        instanceIDs.push_back(id);
}
