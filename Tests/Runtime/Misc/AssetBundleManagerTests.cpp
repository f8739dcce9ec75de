#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/AssetBundleManager.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Tests/Runtime/Misc/MiscTestClasses.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"

namespace
{
TEST(AssetBundleManagerTests, ArchivePathsNameTheBundleDirectory)
{
    struct Case
    {
        const char* fileName;
        const char* path;
    };
    const Case cases[] = {
        {"CAB-01", "archive:/CAB-01/"},
        {"CustomAssetBundle-1f2e", "archive:/CustomAssetBundle-1f2e/"},
        {"BuildPlayer-Main.sharedAssets", "archive:/BuildPlayer-Main/"},
        {"Data/BuildPlayer-Level.sharedAssets", "archive:/"}, // the prefix is at the start of the name
        {"level0", "archive:/"},
        {"", "archive:/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(GetArchivePath(c.fileName).c_str()), c.path) << c.fileName;
}

TEST(AssetBundleManagerTests, WithoutBundlesNoSceneIsFound)
{
    AssetBundleManager manager;
    for (const char* name : {"Main", "Assets/Scenes/Main.kestu", "Scenes/Main", ""})
    {
        const SceneInBundle scene = manager.FindSceneInBundles(name);
        EXPECT_FALSE(scene.found) << name;
        EXPECT_TRUE(scene.levelFile.empty()) << name;
    }
    dynamic_array<InstanceID> kept(kMemTempAlloc);
    manager.CollectObjectsKeptByBundles(kept);
    EXPECT_TRUE(kept.empty());
}

class AssetBundlePreload : public DataFolderTest
{
};

TEST_F(AssetBundlePreload, PreloadListsLoseDuplicatesAndPutScriptsFirstThenFileAndPathOrder)
{
    SerializedFileWriter first;
    first.AddObject(5, *Make<MiscMaterial>());
    first.AddObject(2, *Make<MiscMaterial>());
    first.AddObject(9, *Make<VurdelScript>());
    Write("first.assets", first);
    SerializedFileWriter second;
    second.AddObject(1, *Make<MiscMaterial>());
    second.AddObject(3, *Make<VurdelScript>());
    Write("second.assets", second);

    PersistentManager& persistent = GetPersistentManager();
    const InstanceID a5 = persistent.GetInstanceIDForPath("first.assets", 5);
    const InstanceID a2 = persistent.GetInstanceIDForPath("first.assets", 2);
    const InstanceID a9 = persistent.GetInstanceIDForPath("first.assets", 9);
    const InstanceID b1 = persistent.GetInstanceIDForPath("second.assets", 1);
    const InstanceID b3 = persistent.GetInstanceIDForPath("second.assets", 3);

    AssetBundleManager manager;
    dynamic_array<InstanceID> list(kMemTempAlloc);
    for (InstanceID id : {a5, b1, a9, a2, a5, b3, b1})
        list.push_back(id);
    manager.CollectPreloadDependencies(nullptr, {}, list);
    EXPECT_EQ(std::vector<InstanceID>(list.begin(), list.end()), (std::vector<InstanceID>{a9, b3, a2, a5, b1}));
}
} // namespace
