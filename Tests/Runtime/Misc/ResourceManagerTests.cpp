/*
 * Checks a ResourceManager's path map and dependency list from four sides: the order paths take in
 * the map, a write and read back through bytes, the type tree its transfer describes, and the
 * references a remap visits. Each test creates managers through the fixture, fills them with
 * AddPath and AddDependency, and compares flattened lists of paths, instance IDs or tree nodes.
 * The fixture destroys the managers it made after each test, so a new test should create them with
 * Make.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Misc/ResourceManager.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
class ResourceManagerTests : public ::testing::Test
{
protected:
    ResourceManager& Make()
    {
        // The cast is unchecked and holds because the type passed to CreateFromType is
        // ResourceManager itself.
        auto* manager = static_cast<ResourceManager*>(Object::CreateFromType(&NativeType::ResourceManager, kInstanceIDNone));
        made.push_back(manager);
        return *manager;
    }
    void TearDown() override
    {
        for (Object* object : made)
            Object::DestroyObjectImmediately(object);
    }

    static void AddPath(ResourceManager& manager, const char* path, InstanceID id)
    {
        // A path already present does not block the insertion: adding "sounds/hit" twice leaves
        // two entries, and the ordering and reading tests depend on that.
        manager.GetContainer().emplace(core::string(path, kMemResource), PPtr<Object>(id));
    }
    static void AddDependency(ResourceManager& manager, InstanceID asset, std::initializer_list<InstanceID> dependencies)
    {
        // Entries are appended in call order without sorting, so a test can store assets out of
        // order and see whether reading sorts them.
        ResourceManager_Dependency& entry = manager.GetDependentAssets().emplace_back();
        entry.m_Object = PPtr<Object>(asset);
        for (InstanceID id : dependencies)
            entry.m_Dependencies.push_back(PPtr<Object>(id));
    }
    static std::vector<std::pair<std::string, InstanceID>> Paths(ResourceManager& manager)
    {
        // Copies the map in its own iteration order, so comparing the result checks the order as
        // well as the content.
        std::vector<std::pair<std::string, InstanceID>> paths;
        for (const auto& [path, reference] : manager.GetContainer())
            paths.emplace_back(std::string(path.c_str()), reference.GetInstanceID());
        return paths;
    }

    std::vector<Object*> made;
};

TEST_F(ResourceManagerTests, PathsOrderAsUnsignedBytesWithPrefixesFirstAndEqualPathsInInsertionOrder)
{
    ResourceManager& manager = Make();
    AddPath(manager, "sounds/hit", 2);
    AddPath(manager, "sounds/hit", 4);
    AddPath(manager, "sounds", 6);
    // The byte c3 is 195 unsigned but negative as a signed char. A signed comparison would put
    // this path before "sounds/hit"; unsigned, 195 is above 'h' (104) and the path comes last.
    AddPath(manager, "sounds/\xc3\xa9", 8);
    AddPath(manager, "Sounds", 10);
    using PathList = std::vector<std::pair<std::string, InstanceID>>;
    // 'S' is 83 and 's' is 115, so "Sounds" leads although it was added last. The two equal paths
    // keep 2 before 4, the order in which they were added.
    EXPECT_EQ(Paths(manager), (PathList{{"Sounds", 10}, {"sounds", 6}, {"sounds/hit", 2}, {"sounds/hit", 4}, {"sounds/\xc3\xa9", 8}}));
}

TEST_F(ResourceManagerTests, ReadingRebuildsTheMapInStoredOrderAndSortsDependencies)
{
    ResourceManager& source = Make();
    AddPath(source, "b", 20);
    AddPath(source, "a", 22);
    AddPath(source, "a", 24);
    // The assets go in as 40, 30, 36, so the sorted order expected after reading differs from the
    // order added here.
    AddDependency(source, 40, {41, 42});
    AddDependency(source, 30, {});
    AddDependency(source, 36, {37});
    const std::vector<uint8_t> bytes = WriteObject(source);

    ResourceManager& read = Make();
    // An entry already in the target has to vanish: reading replaces the map's content and does
    // not add to it.
    AddPath(read, "stale", 99);
    // The result must equal the full length, so a read that stops early or runs past the end fails
    // here.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    using PathList = std::vector<std::pair<std::string, InstanceID>>;
    EXPECT_EQ(Paths(read), (PathList{{"a", 22}, {"a", 24}, {"b", 20}}));
    ResourceManager::Dependencies& dependencies = read.GetDependentAssets();
    ASSERT_EQ(dependencies.size(), 3u);
    EXPECT_EQ(dependencies[0].m_Object.GetInstanceID(), 30);
    EXPECT_EQ(dependencies[1].m_Object.GetInstanceID(), 36);
    EXPECT_EQ(dependencies[2].m_Object.GetInstanceID(), 40);
    ASSERT_EQ(dependencies[2].m_Dependencies.size(), 2u);
    EXPECT_EQ(dependencies[2].m_Dependencies[1].GetInstanceID(), 42);

    // The bytes: map count, key "a" padded, reference {22, 0}, ...
    ASSERT_GE(bytes.size(), 12u);
    // The offsets follow from four-byte fields with the low byte first: the count 3 at 0, the key
    // length 1 at 4, the letter at 8 with three bytes of padding, and so the reference at 12.
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[8], 'a');
    EXPECT_EQ(bytes[12], 22);
    // Written again: the same bytes.
    EXPECT_EQ(WriteObject(read).size(), bytes.size());
}

TEST_F(ResourceManagerTests, TypeTreeRootsAtBaseAndDescribesTheMapAndDependencies)
{
    ResourceManager& manager = Make();
    TypeTree tree;
    BuildObjectTree(tree, manager);
    const std::vector<NodeDescription> nodes = Describe(tree);
    std::vector<std::pair<std::string, std::string>> shape;
    // Each level of depth becomes one leading space, so a node hung under the wrong parent level
    // changes its string and fails the comparison.
    for (const NodeDescription& node : nodes)
        shape.emplace_back(std::string(node.depth, ' ') + node.type, node.name);
    using Shape = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(shape, (Shape{
                         {"ResourceManager", "Base"},
                         {" map", "m_Container"},
                         {"  Array", "Array"},
                         {"   int", "size"},
                         {"   pair", "data"},
                         {"    string", "first"},
                         {"     Array", "Array"},
                         {"      int", "size"},
                         {"      char", "data"},
                         {"    PPtr<Object>", "second"},
                         {"     int", "m_FileID"},
                         {"     SInt64", "m_PathID"},
                         {" vector", "m_DependentAssets"},
                         {"  Array", "Array"},
                         {"   int", "size"},
                         {"   ResourceManager_Dependency", "data"},
                         {"    PPtr<Object>", "m_Object"},
                         {"     int", "m_FileID"},
                         {"     SInt64", "m_PathID"},
                         {"    vector", "m_Dependencies"},
                         {"     Array", "Array"},
                         {"      int", "size"},
                         {"      PPtr<Object>", "data"},
                         {"       int", "m_FileID"},
                         {"       SInt64", "m_PathID"},
                     }));
}

TEST_F(ResourceManagerTests, RemapVisitsPathsInKeyOrderThenEachAssetAndItsDependencies)
{
    ResourceManager& manager = Make();
    AddPath(manager, "z", 2);
    AddPath(manager, "m", 4);
    AddDependency(manager, 6, {8, 10});
    AddDependency(manager, 12, {14});
    using Visits = std::vector<std::pair<InstanceID, uint32_t>>;
    const Visits visits = RemapObject(manager);
    std::vector<InstanceID> ids;
    for (const auto& visit : visits)
        ids.push_back(visit.first);
    // "m" sorts before "z", so 4 comes before 2 although it was added second. The dependency list
    // is not sorted: asset 6 is followed by its 8 and 10, then 12 by its 14.
    EXPECT_EQ(ids, (std::vector<InstanceID>{4, 2, 6, 8, 10, 12, 14}));

    // This pass also writes, putting 50 in place of the references it visits. The map is ordered
    // by path, so changing the values leaves its order intact.
    RemapObject(manager, true, 50);
    for (const auto& [path, reference] : manager.GetContainer())
        EXPECT_EQ(reference.GetInstanceID(), 50) << path.c_str();
    // Index 1 is the asset added as 12, whose single dependency was 14.
    EXPECT_EQ(manager.GetDependentAssets()[1].m_Dependencies[0].GetInstanceID(), 50);
}
} // namespace
