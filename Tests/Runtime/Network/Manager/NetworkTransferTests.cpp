/*
 * Checks the bytes, field names and references that the network manager and its views hand over in
 * VirtualTransfer. One and the same method is driven by several transfer objects: a writer whose
 * output is compared with bytes built by hand, a reader fed with such bytes, a type tree builder
 * and a reference remapper. The helpers at the top build the expected bytes word by word, so the
 * tests spell out the stored order. A change in the order, width or padding of a field shows up as
 * a mismatch there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/Network/NetworkWorldTest.h"

namespace
{
// Shifting the value puts the lowest byte first whatever the byte order of the host: 0x01020304
// becomes 04 03 02 01.
void Word(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(value >> shift));
}
// An object reference without the persistent flag: the instance ID, then 8
// bytes that are written as zero.
void Reference(std::vector<uint8_t>& bytes, int32_t instanceID)
{
    Word(bytes, uint32_t(instanceID));
    Word(bytes, 0);
    Word(bytes, 0);
}
// Takes the bits of the float, not its converted value: 15.0f gives 0x41700000, not 15. The copy
// through memcpy avoids reading a float through an integer pointer, which the language does not
// allow.
uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}
GUID Guid(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    GUID guid;
    guid.data[0] = a;
    guid.data[1] = b;
    guid.data[2] = c;
    guid.data[3] = d;
    return guid;
}

using NetworkTransferTest = NetworkWorldTest;
} // namespace

TEST_F(NetworkTransferTest, TheManagerStoresItsLevelRateAndPrefabsInGUIDOrder)
{
    NetworkManager& manager = MakeManager();
    manager.SetDebugLevel(2);
    manager.SetSendRate(15.0f);
    // Goes in first but is expected second. The third GUID word, 1 against 0, decides before the 2
    // in the last word is looked at, so insertion order must not reach the stream.
    manager.GetAssetToPrefab()[Guid(0, 0, 1, 0)] = PPtr<GameObject>(-10);
    manager.GetAssetToPrefab()[Guid(0, 0, 0, 2)] = PPtr<GameObject>(-12);
    const std::vector<uint8_t> bytes = WriteStreamThrough([&](StreamWriteTransfer& transfer) { manager.VirtualTransfer(transfer); });
    std::vector<uint8_t> expected;
    Word(expected, 2);
    Word(expected, FloatWord(15.0f));
    // The number of entries precedes them. Each entry is then 28 bytes: four GUID words and a
    // 12-byte reference.
    Word(expected, 2);
    for (uint32_t word : {0u, 0u, 0u, 2u})
        Word(expected, word);
    Reference(expected, -12);
    for (uint32_t word : {0u, 0u, 1u, 0u})
        Word(expected, word);
    Reference(expected, -10);
    EXPECT_EQ(bytes, expected);
}

TEST_F(NetworkTransferTest, AReadManagerKeepsTheFirstPrefabOfAGUIDThatComesTwice)
{
    std::vector<uint8_t> bytes;
    Word(bytes, 1);
    Word(bytes, FloatWord(10.0f));
    Word(bytes, 2);
    // Both entries get the same GUID, so a stored count of 2 ends as one map entry, and -20 wins
    // because it comes first.
    for (int32_t prefab : {-20, -22})
    {
        for (uint32_t word : {7u, 0u, 0u, 1u})
            Word(bytes, word);
        Reference(bytes, prefab);
    }
    NetworkManager& manager = MakeManager();
    // The stream lacks this GUID, so a read that merely merged would leave two entries.
    manager.GetAssetToPrefab()[Guid(9, 9, 9, 9)] = PPtr<GameObject>(-1);
    ReadThrough<StreamReadTransfer>(bytes, [&](StreamReadTransfer& transfer) { manager.VirtualTransfer(transfer); });
    EXPECT_EQ(manager.GetDebugLevel(), 1);
    EXPECT_EQ(manager.GetSendRate(), 10.0f);
    // Has to stop the test on failure, since the next line dereferences begin(), which an empty
    // map does not permit.
    ASSERT_EQ(manager.GetAssetToPrefab().size(), 1u) << "the map is emptied first";
    EXPECT_EQ(manager.GetAssetToPrefab().begin()->second.GetInstanceID(), -20);
}

TEST_F(NetworkTransferTest, AViewStoresItsModeObservedAndViewIDWithoutTheLevelPrefix)
{
    NetworkManager& manager = MakeManager();
    NetworkView& view = MakeView(manager, "Stored", NetworkViewID{5, 77, 1}, 2);
    const std::vector<uint8_t> bytes = WriteStreamThrough([&](StreamWriteTransfer& transfer) { view.VirtualTransfer(transfer); });
    // The behaviour's game object and enabled byte (padded to four), then
    // the view's own fields.
    ASSERT_EQ(bytes.size(), 12u + 4u + 4u + 12u + 8u);
    // Only the last 24 bytes are the view's own: 4 for the mode, 12 for the reference and 8 for
    // the view ID.
    std::vector<uint8_t> tail;
    Word(tail, 2);
    Reference(tail, view.GetObserved()->GetInstanceID());
    // The ID is stored as its number and its type; the prefix 5 given above appears nowhere.
    Word(tail, 77);
    Word(tail, 1);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 24, bytes.end()), tail);

    // Starts out with ID 3, so finding 77 afterwards proves that it came from the stream.
    NetworkView& read = MakeView(manager, "Read", AllocatedID(3));
    ReadThrough<StreamReadTransfer>(bytes, [&](StreamReadTransfer& transfer) { read.VirtualTransfer(transfer); });
    EXPECT_EQ(read.GetViewID(), (NetworkViewID{0, 77, 1})) << "the level prefix waits for awake";
    EXPECT_EQ(read.GetStateSynchronization(), 2);
    EXPECT_EQ(read.GetObserved(), view.GetObserved()) << "the instance ID is taken from the stream directly";
}

namespace
{
// "type name flags" of every node, depth-first, with the meta flags 1 and
// 16; a node carries its parent's flags as well, as the builder gives them.
std::vector<std::string> Describe(Object& object)
{
    // The object's own transfer fills the tree, so the names and types listed are the ones it
    // passes on when it is stored.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    object.VirtualTransfer(build);
    std::vector<std::string> nodes;
    for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeCursor node(&tree, i);
        // The mask drops every other meta flag, so a node with flags 0x31 would be listed with 17
        // and the tests do not depend on the rest.
        nodes.push_back(std::string(node.Type()) + " " + node.Name() + " " + std::to_string(node.GetNode().m_MetaFlags & 0x11u));
    }
    return nodes;
}

bool Contains(const std::vector<std::string>& nodes, const std::vector<std::string>& run)
{
    // The run must appear without gaps, so a field inserted between two listed ones makes the
    // search fail.
    return std::search(nodes.begin(), nodes.end(), run.begin(), run.end()) != nodes.end();
}
} // namespace

TEST_F(NetworkTransferTest, TypeTreesNameTheFieldsAsStored)
{
    NetworkManager& manager = MakeManager();
    const std::vector<std::string> managerNodes = Describe(manager);
    EXPECT_TRUE(Contains(managerNodes, {"int m_DebugLevel 0", "float m_Sendrate 0", "map m_AssetToPrefab 1", "Array Array 1", "int size 1",
                                        "pair data 1", "GUID first 1"}))
        << ::testing::PrintToString(managerNodes);
    // A second run begins here, so nothing is demanded of the nodes between the GUID and this half
    // of the pair.
    EXPECT_TRUE(Contains(managerNodes, {"PPtr<GameObject> second 1", "int m_FileID 1", "SInt64 m_PathID 1"}));

    NetworkView& view = MakeView(manager, "Described", AllocatedID(1));
    const std::vector<std::string> viewNodes = Describe(view);
    // The two reference parts carry flag 1 although m_Observed has none, while the 16 of m_ID and
    // m_Type is also on their parent m_ViewID.
    EXPECT_TRUE(Contains(viewNodes, {"int m_StateSynchronization 0", "PPtr<Component> m_Observed 0", "int m_FileID 1", "SInt64 m_PathID 1",
                                     "NetworkViewID m_ViewID 16", "unsigned int m_ID 16", "unsigned int m_Type 16"}))
        << ::testing::PrintToString(viewNodes);
}

namespace
{
// Moves every reference by -100 and records what it saw.
struct ShiftingRemap : GenerateIDFunctor
{
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        // Keeps the ID and the hidden bit alone, so -10 seen under that flag is recorded as
        // "-10/1".
        seen.push_back(std::to_string(instanceID) + "/" + std::to_string(metaFlags & kMetaFlagHidden));
        return instanceID - 100;
    }
    std::vector<std::string> seen;
};
} // namespace

TEST_F(NetworkTransferTest, ARemapRewritesEveryPrefabUnderTheHiddenFlag)
{
    NetworkManager& manager = MakeManager();
    manager.GetAssetToPrefab()[Guid(0, 0, 0, 1)] = PPtr<GameObject>(-10);
    manager.GetAssetToPrefab()[Guid(0, 0, 0, 2)] = PPtr<GameObject>(-12);
    // The pass without write-back has to come first. If it changed the map after all, the second
    // pass would shift again and -10 would end at -210 instead of -110.
    for (const bool writeBack : {false, true})
    {
        // A new recorder for each pass, so that both passes must see exactly two references.
        ShiftingRemap remap;
        ReferenceRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&remap);
        manager.VirtualTransfer(transfer);
        EXPECT_EQ(remap.seen.size(), 2u);
        EXPECT_EQ(remap.seen[0].substr(remap.seen[0].find('/')), "/1");
    }
    EXPECT_EQ(manager.GetAssetToPrefab().at(Guid(0, 0, 0, 1)).GetInstanceID(), -110);
    EXPECT_EQ(manager.GetAssetToPrefab().at(Guid(0, 0, 0, 2)).GetInstanceID(), -112);
}
