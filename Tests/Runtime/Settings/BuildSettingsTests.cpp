/*
 * Checks how BuildSettings derives level names, finds scenes by name, and is written and read
 * back. The fixture gives each of its tests a new object, and SetScenes fills the scene list and
 * then calls AwakeAfterLoad, which rebuilds the level file names from it. Serialization tests pass
 * the object through WriteObject and ReadObject or list its stored fields with BuildObjectTree.
 * Reading also checks the stored version and ends the process if it is too old or empty, so an
 * object that is to be read back needs a valid m_Version first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/SceneNames.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
class BuildSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { settings = NewTestObject<BuildSettings>(); }
    void TearDown() override { Object::DestroyObjectImmediately(settings); }

    // Replaces the old list. The call to AwakeAfterLoad has to come last, since changing scenes
    // does not by itself update the names derived from it.
    void SetScenes(std::initializer_list<const char*> paths)
    {
        settings->scenes.clear();
        for (const char* path : paths)
            settings->scenes.push_back(core::string(path));
        settings->AwakeAfterLoad(0);
    }

    BuildSettings* settings = nullptr;
};

// Sets just the first byte, the one the ordering check below compares.
Hash128 HashOf(uint8_t first)
{
    Hash128 hash;
    hash.bytes[0] = first;
    return hash;
}
}

// A level's name is "level" plus its position in the scene list. An index outside the list,
// negative ones included, gives an empty text instead of an error.
TEST_F(BuildSettingsTest, LevelFileNamesFollowTheSceneList)
{
    settings->AwakeAfterLoad(0);
    EXPECT_TRUE(settings->m_LevelFileNames.empty());
    SetScenes({"Assets/A.kestu", "Assets/B.kestu", "Assets/C.kestu"});
    ASSERT_EQ(settings->m_LevelFileNames.size(), 3u);
    EXPECT_EQ(settings->GetLevelFileName(0), "level0");
    EXPECT_EQ(settings->GetLevelFileName(2), "level2");
    EXPECT_EQ(settings->GetLevelFileName(3), "");
    EXPECT_EQ(settings->GetLevelFileName(-1), "");
}

// "level" fits the file names of scenes 0 and 1, and the lower index wins. "B/Level" is found
// because "Assets/B/Level.kestu" loses "Assets/" at the front and ".kestu" at the end before it is
// compared.
TEST_F(BuildSettingsTest, SceneNamesMatchFileNamesThenFullPathsThenPathsWithoutFolderAndExtension)
{
    SetScenes({"Assets/A/Level.kestu", "Assets/B/Level.kestu", "Assets/Menu.kestu"});
    struct Case
    {
        const char* name;
        int expected;
    };
    const Case cases[] = {
        {"level", 0},                 // the first match, letters in any case
        {"B/Level", 1},               // without folder and extension
        {"Assets/B/Level.kestu", 1},  // the full path
        {"assets/b/level.KESTU", 1},
        {"menu", 2},
        {"Menu.kestu", -1},           // a name without "/" is a file name without extension
        {"Level2", -1},               // equal length required
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings->GetSceneIndexByName(c.name), c.expected) << c.name;
}

// A prefix must end where a folder name ends, so "Assets" does not match "AssetsExtra/x". Letter
// case is ignored, and an empty prefix matches any path.
TEST(SceneNamesTest, PathPrefixesEndAtPathBoundaries)
{
    EXPECT_FALSE(StartsWithPath("AssetsExtra/x", "Assets"));
    EXPECT_TRUE(StartsWithPath("assets/x", "Assets/"));
    EXPECT_TRUE(StartsWithPath("Assets", "Assets"));
    EXPECT_TRUE(StartsWithPath("Assets/x", "Assets"));
    EXPECT_TRUE(StartsWithPath("anything", ""));
    EXPECT_FALSE(StartsWithPath("Asse", "Assets"));

    EXPECT_EQ(StripAssetsFolderAndExtension("Assets/Levels/Main.kestu"), "Levels/Main");
    EXPECT_EQ(StripAssetsFolderAndExtension("Other/Main.kestu"), "Other/Main");
    // The dot belongs to a folder, not to the last part of the path, so nothing is cut off.
    EXPECT_EQ(StripAssetsFolderAndExtension("Assets/Levels.v2/Main"), "Levels.v2/Main");
    EXPECT_EQ(MakeProjectScenePath("Levels/Main"), "Assets/Levels/Main.kestu");
    // Folder and extension are added only where missing. ".KESTU" already counts as the extension
    // and keeps its letters.
    EXPECT_EQ(MakeProjectScenePath("Assets/Levels/Main.KESTU"), "Assets/Levels/Main.KESTU");
}

TEST_F(BuildSettingsTest, ReadingSortsTheClassHashesAndKeepsUnregisteredClassesAsPlaceholders)
{
    SetScenes({"Assets/A.kestu"});
    // Without a supported version the read below would end the whole test process.
    settings->m_Version = "2025.3.1p2";
    // Entered out of order on purpose: Transform occurs twice, with hash 2 before hash 1, next to
    // an entry without a type and one with a class ID that is not registered.
    settings->runtimeClassHashes.entries.push_back({&NativeType::Transform, HashOf(2)});
    settings->runtimeClassHashes.entries.push_back({&NativeType::GameObject, HashOf(9)});
    settings->runtimeClassHashes.entries.push_back({&NativeType::Transform, HashOf(1)});
    settings->runtimeClassHashes.entries.push_back({nullptr, HashOf(3)});
    settings->runtimeClassHashes.entries.push_back({TypeRegistry::Get().GetTypeByClassIDOrPlaceholder(777777), HashOf(4)});
    settings->m_GraphicsAPIs.push_back(8);
    const std::vector<uint8_t> bytes = WriteObject(*settings);

    BuildSettings* copy = NewTestObject<BuildSettings>();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*copy, bytes), bytes.size());
    const dynamic_array<RuntimeClassHash>& hashes = copy->runtimeClassHashes.entries;
    ASSERT_EQ(hashes.size(), 5u);
    // Types sort by the address of their record, which can differ from run to run, so the test
    // compares neighbours instead of expecting a fixed list. Entries of the same type sort by
    // hash, which puts Transform 1 before Transform 2. std::less is used because plain < gives no
    // guaranteed order for unrelated pointers.
    for (size_t i = 1; i < hashes.size(); ++i)
    {
        const bool ordered = std::less<const TypeRecord*>()(hashes[i - 1].type, hashes[i].type) ||
                             (hashes[i - 1].type == hashes[i].type && hashes[i - 1].hash.bytes[0] < hashes[i].hash.bytes[0]);
        EXPECT_TRUE(ordered) << i;
    }
    // As the positions are not known in advance, the loop searches the whole list for the two
    // special entries.
    bool sawPlaceholder = false;
    bool sawNone = false;
    for (const RuntimeClassHash& entry : hashes)
    {
        sawNone = sawNone || entry.type == nullptr;
        sawPlaceholder = sawPlaceholder || (entry.type != nullptr && entry.type->classID == 777777 &&
                                            std::string(entry.type->className) == "[UNREGISTERED]");
    }
    EXPECT_TRUE(sawNone);
    EXPECT_TRUE(sawPlaceholder);
    EXPECT_EQ(copy->scenes.size(), 1u);
    ASSERT_EQ(copy->m_GraphicsAPIs.size(), 1u);
    EXPECT_EQ(copy->m_GraphicsAPIs[0], 8);
    Object::DestroyObjectImmediately(copy);
}

// Pins the names, types and order of the stored fields, so a change to the class's Transfer shows
// up here. m_LevelFileNames is missing from the list because it is worked out from scenes and not
// stored.
TEST_F(BuildSettingsTest, TheTypeTreeListsTheStoredFieldsInOrder)
{
    TypeTree tree;
    BuildObjectTree(tree, *settings);
    const std::vector<NodeDescription> nodes = Describe(tree);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].type, "BuildSettings");
    std::vector<std::string> topLevel;
    for (const NodeDescription& node : nodes)
    {
        // Depth 1 keeps the direct children of the root and leaves out the nodes inside vectors,
        // maps and strings.
        if (node.depth == 1)
            topLevel.push_back(node.name + ":" + node.type);
    }
    const std::vector<std::string> expected = {
        "scenes:vector",       "preloadedPlugins:vector", "enabledVRDevices:vector",     "buildTags:vector",
        "buildGUID:GUID",      "hasShadows:bool",         "hasSoftShadows:bool",         "hasLocalLightShadows:bool",
        "enableDynamicBatching:bool", "isDebugBuild:bool", "usesOnMouseEvents:bool",     "hasClusterRendering:bool",
        "m_Version:string",    "runtimeClassHashes:map",  "scriptHashes:map",            "m_GraphicsAPIs:vector",
    };
    EXPECT_EQ(topLevel, expected);
}

// The first alpha of 5.0.0 is already accepted. The empty log shows that the check passes without
// even a warning.
TEST(BuildSettingsVersionTest, VersionsFromTheOldestSupportedOnAreAccepted)
{
    for (const char* version : {"5.0.0a1", "5.0.0b1", "2025.3.1p2", KESTU_VERSION})
    {
        CapturedLog log;
        CheckBuildSettingsVersion(core::string(version));
        EXPECT_TRUE(log.Entries().empty()) << version;
    }
}

TEST(BuildSettingsVersionDeathTest, OlderOrMissingVersionsEndTheProcessWhenRead)
{
    // In this style the child process starts the test program afresh instead of continuing from a
    // fork, which is the more reliable choice when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* version : {"4.9.9p9", ""})
    {
        BuildSettings* old = NewTestObject<BuildSettings>();
        old->m_Version = version;
        // Writing does not check the version, so the bytes can be made here in the parent; the
        // exit comes from the read.
        const std::vector<uint8_t> bytes = WriteObject(*old);
        // EXPECT_EXIT matches its pattern against standard error, so the console output is sent
        // there first. The block runs in the child process and leaves the parent's hook alone.
        EXPECT_EXIT(
            {
                SetConsoleHook(&ConsoleToStandardError);
                ReadObject<StreamReadTransfer>(*old, bytes);
            },
            ::testing::ExitedWithCode(1), "Incompatible build settings\\.")
            << version;
        Object::DestroyObjectImmediately(old);
    }
}
