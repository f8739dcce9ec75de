/*
 * Checks how game objects and components describe, write, read and remap their stored fields. The
 * first test compares the type trees node by node and then the references visited by a remap; the
 * second writes a game object without its component links and reads it into fresh ones. Both rely
 * on the fixture's Transform being the first component.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
class GameObjectTransfer : public ::testing::Test, public GameObjectFixture
{
};

TEST_F(GameObjectTransfer, TheTreesListTheLinksAsHiddenStrongReferences)
{
    GameObject& gameObject = MakeGameObject("Hero");
    RecordingComponent& component = Add<RecordingComponent>(gameObject, "R");

    TypeTree tree;
    BuildObjectTree(tree, gameObject);
    // Nodes stand in depth-first order, with the depth first and the running index fifth. The
    // fourth value is the byte size, -1 where an array makes it vary: a PPtr takes 4 for m_FileID
    // plus 8 for m_PathID, hence 12, and a ComponentPair holding just that link is 12 as well.
    const std::vector<NodeDescription> gameObjectNodes = {
        {0, "GameObject", "Base", -1, 0, 0x8000, 0, 5},
        {1, "vector", "m_Component", -1, 1, 0x8041, 0, 1},
        {2, "Array", "Array", -1, 2, 0x4041, 1, 1},
        {3, "int", "size", 4, 3, 0x41, 0, 1},
        {3, "ComponentPair", "data", 12, 4, 0x41, 0, 1},
        {4, "PPtr<Component>", "component", 12, 5, 0x41, 0, 1},
        {5, "int", "m_FileID", 4, 6, 0x41, 0, 1},
        {5, "SInt64", "m_PathID", 8, 7, 0x41, 0, 1},
        {1, "unsigned int", "m_Layer", 4, 8, 0x0, 0, 1},
        {1, "string", "m_Name", -1, 9, 0x8000, 0, 1},
        {2, "Array", "Array", -1, 10, 0x4001, 1, 1},
        {3, "int", "size", 4, 11, 0x1, 0, 1},
        {3, "char", "data", 1, 12, 0x1, 0, 1},
        {1, "UInt16", "m_Tag", 2, 13, 0x0, 0, 1},
        {1, "bool", "m_IsActive", 1, 14, 0x0, 0, 1},
    };
    EXPECT_EQ(Describe(tree), gameObjectNodes);

    TypeTree componentTree;
    BuildObjectTree(componentTree, component);
    // The link to the game object is the only stored field, so the base is 12 bytes too; label and
    // handledMask are not part of the data.
    const std::vector<NodeDescription> componentNodes = {
        {0, "RecordingComponent", "Base", 12, 0, 0x0, 0, 1},
        {1, "PPtr<GameObject>", "m_GameObject", 12, 1, 0x41, 0, 1},
        {2, "int", "m_FileID", 4, 2, 0x41, 0, 1},
        {2, "SInt64", "m_PathID", 8, 3, 0x41, 0, 1},
    };
    EXPECT_EQ(Describe(componentTree), componentNodes);

    using Visits = std::vector<std::pair<InstanceID, uint32_t>>;
    // The remap visits the links in component order, Transform first, with the same 0x41 flags
    // that the tree nodes carry.
    EXPECT_EQ(RemapObject(gameObject), (Visits{{TransformOf(gameObject).GetInstanceID(), 0x41u}, {component.GetInstanceID(), 0x41u}}));
    EXPECT_EQ(RemapObject(component), (Visits{{gameObject.GetInstanceID(), 0x41u}}));
    EXPECT_TRUE(RemapObject(gameObject, false, kInstanceIDNone, kTransferSkipComponentLinks).empty());
}

TEST_F(GameObjectTransfer, ACloneReadsTheOwnFieldsAndLeavesTheComponentListAlone)
{
    GameObject& source = MakeGameObject("Hero");
    source.SetLayer(5);
    // Bytes, tree and reads must all use the same flag, or the reader would expect a component
    // list that was never written.
    const std::vector<uint8_t> bytes = WriteObject(source, kTransferSkipComponentLinks);
    TypeTree tree;
    BuildObjectTree(tree, source, kTransferSkipComponentLinks);
    for (bool byTree : {false, true})
    {
        SCOPED_TRACE(byTree ? "type-tree read" : "stream read");
        // A fresh target per round, so that the second reader cannot pass on values left by the
        // first.
        GameObject& copy = MakeGameObject("Copy");
        const size_t read = byTree ? ReadObjectByTree(copy, tree, bytes, kTransferSkipComponentLinks)
                                   : ReadObject<StreamReadTransfer>(copy, bytes, kTransferSkipComponentLinks);
        // Reading fewer or more bytes than were written means that the two layouts disagree.
        EXPECT_EQ(read, bytes.size());
        EXPECT_STREQ(copy.GetName(), "Hero");
        EXPECT_EQ(copy.GetLayer(), 5u);
        ASSERT_EQ(copy.GetComponentCount(), 1);
        // The one component must be the copy's own Transform, not a link to the source's.
        EXPECT_EQ(copy.GetComponentAtIndex(0), &TransformOf(copy));
    }
}
}
