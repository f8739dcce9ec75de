/*
 * Pins down the stored form of a controller: its bytes in both byte orders, its type tree, the
 * upgrade of older layouts and the remapping of its references. Round trips write a controller,
 * read it back through the different readers and compare the bytes of a second write. Other tests
 * lay out the expected bytes by hand, or declare small types that write an old version's layout,
 * which is then read into the current type through its type tree. The suite's set-up has to run
 * first, because the upgrade from version 1 relies on the renames it registers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorControllerTransfer.h"
#include "Runtime/Animation/Gaitrix/AnimationModule.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Runtime/Animation/ControllerRuntime/ControllerTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
using namespace gaitrix;

// The first node of that name below the cursor, depth first.
TypeTreeCursor FindField(const TypeTreeCursor& parent, const char* name)
{
    // The parent's own name is never tested, only what lies below it. A child's whole subtree is
    // searched before the next sibling, so a nested field can win over a later one that sits
    // higher up.
    for (TypeTreeCursor child = parent.FirstChild(); child.IsValid(); child = child.Next())
    {
        if (std::strcmp(child.Name(), name) == 0)
            return child;
        const TypeTreeCursor found = FindField(child, name);
        if (found.IsValid())
            return found;
    }
    // The default cursor is invalid and stands for a name that was not found; callers test it with
    // IsValid before they read the node.
    return TypeTreeCursor();
}

class AnimatorControllerTransfer : public ControllerObjectsTest
{
protected:
    // The module's start-up registers the renames of older fields.
    static void SetUpTestSuite() { gaitrix::AnimatorModuleStartup(); }

    AnimatorController& BuildWalker()
    {
        const std::vector<InstanceID> clips = {NewClip("Idle").GetInstanceID(), NewClip("Run").GetInstanceID()};
        controllerbuilder::Controller description = TwoLayerDescription(clips);
        // Move gets two behaviours with one of Idle's between them, so the behaviours of one state
        // are not neighbours in the list. The expected IDs in the remap test follow this order.
        description.behaviours = {{0, "Move", 7001}, {0, "Idle", 7002}, {0, "Move", 7003}};
        return BuildController(description);
    }
};

TEST_F(AnimatorControllerTransfer, ABuiltControllerRoundTripsThroughEveryBackEnd)
{
    AnimatorController& source = BuildWalker();
    // These bytes are the reference for the whole test. Each reader fills its own new controller,
    // and writing that one again in native order must give the same bytes.
    const std::vector<uint8_t> bytes = WriteObject(source);

    AnimatorController& streamed = NewController();
    ReadObject<StreamReadTransfer>(streamed, bytes);
    EXPECT_EQ(WriteObject(streamed), bytes);

    AnimatorController& swapped = NewController();
    const std::vector<uint8_t> swappedBytes = WriteSwappedThrough([&](SwappingWriteTransfer& w) { source.Transfer(w); });
    // Without this check, a swapping writer that swapped nothing would go unnoticed if the reader
    // made the same mistake.
    EXPECT_NE(swappedBytes, bytes);
    ReadObject<SwappedStreamReadTransfer>(swapped, swappedBytes, kTransferSwapEndianness);
    EXPECT_EQ(WriteObject(swapped), bytes);

    TypeTree tree;
    // The tree describes the layout of the bytes written above, and the third reader finds the
    // fields through it.
    BuildObjectTree(tree, source);
    AnimatorController& byTree = NewController();
    ReadObjectByTree(byTree, tree, bytes);
    EXPECT_EQ(WriteObject(byTree), bytes);

    for (AnimatorController* read : {&streamed, &swapped, &byTree})
    {
        // Awakening comes only after all three byte comparisons, so those compare the data just as
        // it was read. The loop then shows that the constant also passes the check after loading
        // and that its values, and not just its bytes, are right.
        read->AwakeAfterLoad(0);
        ASSERT_NE(read->GetControllerConstant(), nullptr);
        const ControllerConstant& constant = *read->GetControllerConstant();
        ASSERT_EQ(constant.m_LayerCount, 2u);
        EXPECT_EQ(constant.m_LayerArray[1]->m_StateMachineMotionSetIndex, 1u);
        EXPECT_TRUE(constant.m_LayerArray[1]->m_SyncedLayerAffectsTiming);
        EXPECT_FLOAT_EQ(constant.m_LayerArray[1]->m_DefaultWeight, 0.25f);
        const StateConstant& idle = *constant.m_StateMachineArray[0]->m_StateConstantArray[0];
        // Idle plays nothing in motion set 1.
        EXPECT_NE(GetBlendTreeForMotionSet(idle, 0), nullptr);
        // The index -1 marks a motion set without a blend tree, and the lookup turns it into null.
        // Callers of GetBlendTreeForMotionSet must therefore be ready for null even when the
        // motion set exists.
        EXPECT_EQ(idle.m_BlendTreeConstantIndexArray[1], -1);
        EXPECT_EQ(GetBlendTreeForMotionSet(idle, 1), nullptr);
        EXPECT_STREQ(read->StringFromID(controllerbuilder::NameID("Base Layer.Move")), "Base Layer.Move");
        EXPECT_EQ(read->m_StateMachineBehaviours.size(), 3u);
        EXPECT_EQ(read->m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.size(), 3u);
        EXPECT_EQ(read->m_AnimationClips[1].GetInstanceID(), source.m_AnimationClips[1].GetInstanceID());
    }
}

// An empty constant and its lists as the stream writer lays them out.
std::vector<uint8_t> EmptyControllerBytes(uint32_t controllerSize, const std::vector<std::pair<uint32_t, const char*>>& strings)
{
    // The order of the calls is the layout itself. An array without elements still takes a
    // four-byte count, so even an empty controller writes every one of these words.
    std::vector<uint8_t> bytes;
    PutString(bytes, "");
    Put<uint32_t>(bytes, controllerSize);
    Put<int32_t>(bytes, 0); // m_LayerArray
    Put<int32_t>(bytes, 0); // m_StateMachineArray
    Put<int32_t>(bytes, 0); // m_Values
    for (int i = 0; i < 6; ++i)
        Put<int32_t>(bytes, 0); // the six default-value arrays
    // The pairs follow their count in the order given, with repeated hashes left in. That lets a
    // test feed in a table that a writer working from a map could never produce.
    Put<int32_t>(bytes, static_cast<int32_t>(strings.size()));
    for (const auto& [hash, text] : strings)
    {
        Put<uint32_t>(bytes, hash);
        PutString(bytes, text);
    }
    Put<int32_t>(bytes, 0); // m_AnimationClips
    Put<int32_t>(bytes, 0); // m_StateMachineBehaviourRanges
    Put<int32_t>(bytes, 0); // m_StateMachineBehaviourIndices
    Put<int32_t>(bytes, 0); // m_StateMachineBehaviours
    // The bool takes one byte, here true, and three bytes of padding bring the data back to a
    // multiple of four.
    bytes.insert(bytes.end(), {1, 0, 0, 0}); // m_MultiThreadedStateMachine, aligned
    return bytes;
}

TEST_F(AnimatorControllerTransfer, AControllerWithoutConstantWritesAnEmptyOneAndReadsBackEmpty)
{
    AnimatorController& controller = NewController();
    // Writing changes the object: a controller without a constant gets a default one, which it
    // keeps afterwards. Code that uses a null constant to mean that nothing was built cannot rely
    // on that after a write.
    const std::vector<uint8_t> bytes = WriteObject(controller);
    EXPECT_EQ(bytes, EmptyControllerBytes(0, {}));
    ASSERT_NE(controller.GetControllerConstant(), nullptr); // the writer keeps the default it wrote

    AnimatorController& read = NewController();
    // The returned size equals the size of the data, so the reader has used up every byte,
    // including the padding at the end.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    ASSERT_NE(read.GetControllerConstant(), nullptr);
    EXPECT_EQ(read.GetControllerConstant()->m_LayerCount, 0u);
    EXPECT_EQ(read.GetControllerConstant()->m_StateMachineCount, 0u);
    EXPECT_TRUE(read.m_TOS.empty());
    EXPECT_TRUE(read.m_AnimationClips.empty());
}

TEST_F(AnimatorControllerTransfer, AStringTableWithARepeatedHashKeepsTheFirstStringAndWritesInHashOrder)
{
    AnimatorController& controller = NewController();
    // This entry is there before the read and must be gone after it, which shows that reading
    // replaces the table and does not add to it.
    controller.m_TOS.emplace(99, "stale");
    // Hash 7 comes twice. The first string wins, so the three stored pairs become two entries, and
    // the write below puts 3 before 7 although 7 was read first.
    ReadObject<StreamReadTransfer>(controller, EmptyControllerBytes(0, {{7, "first"}, {3, "other"}, {7, "second"}}));
    EXPECT_EQ(controller.m_TOS.size(), 2u);
    EXPECT_STREQ(controller.StringFromID(7), "first");
    EXPECT_STREQ(controller.StringFromID(99), "");
    EXPECT_EQ(WriteObject(controller), EmptyControllerBytes(0, {{3, "other"}, {7, "first"}}));
}

// Bytes laid out by hand in both byte orders: words swap, bool bytes do not.
struct TwoOrders
{
    std::vector<uint8_t> native;
    std::vector<uint8_t> swapped;
    TwoOrders& W(uint32_t word)
    {
        // Each word goes into both buffers, in native order in one and byte-reversed in the other:
        // 0xA0B0C0D0 enters swapped as 0xD0C0B0A0. Returning the object allows a whole record to
        // be written as one chain.
        Put(native, word);
        Put(swapped, __builtin_bswap32(word));
        return *this;
    }
    TwoOrders& F(float value)
    {
        uint32_t bits;
        // Copying the bytes gives the float's bit pattern without a value conversion, so a float
        // is swapped as a word just like an integer.
        std::memcpy(&bits, &value, 4);
        return W(bits);
    }
    TwoOrders& B(std::initializer_list<uint8_t> bytes)
    {
        // The same bytes go into both buffers. Bools and their padding belong here, because
        // passing them to W would reverse the four bytes and move a flag to the other end of the
        // group.
        native.insert(native.end(), bytes);
        swapped.insert(swapped.end(), bytes);
        return *this;
    }
};

TEST_F(AnimatorControllerTransfer, RecordsAreLaidOutFieldByFieldAndTheirBoolsAreNeverSwapped)
{
    LayerConstant layer;
    layer.m_StateMachineIndex = 2;
    layer.m_StateMachineMotionSetIndex = 1;
    layer.m_BodyMask = HumanPoseMask{0x11, 0x22, 0x33};
    layer.m_Binding = 0xA0B0C0D0u;
    layer.m_LayerBlendingMode = kAdditiveLayerBlending;
    layer.m_DefaultWeight = 0.5f;
    layer.m_SyncedLayerAffectsTiming = true; // m_IKPass keeps its default, true
    TransitionConstant transition;
    transition.m_DestinationState = 4;
    transition.m_HasFixedDuration = true;
    transition.m_InterruptionSource = 3;
    BlendTreeNodeConstant node;
    node.m_Mirror = true;

    TwoOrders layerBytes;
    // Nine words and one group of four bytes make 40 bytes. Both bools are 1, one set above and
    // one by default, and two bytes of padding follow them.
    layerBytes.W(2).W(1).W(0x11).W(0x22).W(0x33).W(0).W(0xA0B0C0D0u).W(1).F(0.5f).B({1, 1, 0, 0});
    TwoOrders transitionBytes;
    // The bools form two groups, each padded to four bytes, with the word 3 of
    // m_InterruptionSource between them. Without the padding after the first group that word would
    // start off a four-byte boundary. The record takes 44 bytes; 0.9 and the last flag come from
    // its defaults, as nothing above sets them.
    transitionBytes.W(0).W(4).W(0).W(0).W(0).F(0.0f).F(0.0f).F(0.9f).B({0, 1, 0, 0}).W(3).B({1, 0, 0, 0});
    TwoOrders nodeBytes;
    // Only m_Mirror was set on this node, yet the blend data records take their full space: one
    // word for the thresholds, five for the two-dimensional data, and a word and a padded bool for
    // the direct data. The node comes to 64 bytes.
    nodeBytes.W(0).W(0xFFFFFFFFu).W(0xFFFFFFFFu).W(0); // type, both parameters, no children
    nodeBytes.W(0);                                    // m_Blend1dData's thresholds
    nodeBytes.W(0).W(0).W(0).W(0).W(0);                // m_Blend2dData's five arrays
    nodeBytes.W(0).B({0, 0, 0, 0});                    // m_BlendDirectData: IDs, the normalised flag, alignment
    nodeBytes.W(0xFFFFFFFFu).F(0.0f).F(0.0f).B({1, 0, 0, 0});

    struct Case
    {
        const char* name;
        std::vector<uint8_t> written;
        std::vector<uint8_t> swapped;
        const TwoOrders& expected;
    };
    const Case cases[] = {
        {"layer", Write(layer), WriteSwapped(layer), layerBytes},
        {"transition", Write(transition), WriteSwapped(transition), transitionBytes},
        {"blend tree node", Write(node), WriteSwapped(node), nodeBytes},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.written, c.expected.native) << c.name;
        EXPECT_EQ(c.swapped, c.expected.swapped) << c.name;
    }
}

TEST_F(AnimatorControllerTransfer, TheTypeTreeCarriesTheStoredNamesTypesAndVersions)
{
    AnimatorController& controller = BuildWalker();
    TypeTree tree;
    BuildObjectTree(tree, controller);
    const TypeTreeCursor root = tree.Root();
    EXPECT_STREQ(root.Type(), "AnimatorController");
    // The root's version and those in the table below are part of the stored format. A change to
    // one of them here means that existing data will be read in a different way.
    EXPECT_EQ(root.GetNode().m_Version, 5);
    struct Case
    {
        const char* field;
        const char* type;
        int version;
    };
    const Case cases[] = {
        {"m_ControllerSize", "unsigned int", 1},
        {"m_Controller", "ControllerConstant", 1},
        {"m_LayerArray", "vector", 1},
        {"(int&)m_LayerBlendingMode", "int", 1},
        {"m_SkeletonMask", "OffsetPtr", 1},
        {"m_BodyMask", "HumanPoseMask", 1},
        {"m_StateConstantArray", "vector", 1},
        {"m_Values", "OffsetPtr", 1},
        {"m_DefaultValues", "OffsetPtr", 1},
        {"m_PositionValues", "vector", 1},
        {"m_TOS", "map", 1},
        {"m_AnimationClips", "vector", 1},
        {"m_StateMachineBehaviourVectorDescription", "StateMachineBehaviourVectorDescription", 1},
        {"m_StateMachineBehaviourRanges", "map", 1},
        {"m_MultiThreadedStateMachine", "bool", 1},
    };
    // The search returns the first node of each name, so a row checks the place where the field
    // first appears in the tree. The assertion stops the test at a name that is not found, before
    // its node is read.
    for (const Case& c : cases)
    {
        const TypeTreeCursor field = FindField(root, c.field);
        ASSERT_TRUE(field.IsValid()) << c.field;
        EXPECT_STREQ(field.Type(), c.type) << c.field;
        EXPECT_EQ(field.GetNode().m_Version, c.version) << c.field;
    }
    // The blob arrays hold their records under "OffsetPtr" nodes.
    const TypeTreeCursor layers = FindField(root, "m_LayerArray");
    // Both the array element and the record inside it are called data. As FindField never tests
    // the node it starts from, searching again from the element reaches the inner record. Below,
    // FirstChild takes that same step for the states and nodes.
    const TypeTreeCursor element = FindField(layers, "data");
    ASSERT_TRUE(element.IsValid());
    EXPECT_STREQ(element.Type(), "OffsetPtr");
    EXPECT_STREQ(FindField(element, "data").Type(), "LayerConstant");
    const TypeTreeCursor state = FindField(FindField(root, "m_StateConstantArray"), "data").FirstChild();
    EXPECT_STREQ(state.Type(), "StateConstant");
    EXPECT_EQ(state.GetNode().m_Version, 3);
    const TypeTreeCursor node = FindField(FindField(root, "m_NodeArray"), "data").FirstChild();
    EXPECT_STREQ(node.Type(), "BlendTreeNodeConstant");
    EXPECT_EQ(node.GetNode().m_Version, 2);
    EXPECT_STREQ(FindField(FindField(root, "m_AnimationClips"), "data").Type(), "PPtr<AnimationClip>");
    EXPECT_STREQ(FindField(FindField(root, "m_StateMachineBehaviours"), "data").Type(), "PPtr<VurdelBehaviour>");
    EXPECT_NE(FindField(root, "m_MultiThreadedStateMachine").GetNode().m_MetaFlags & kMetaFlagHidden, 0u);
    EXPECT_NE(FindField(FindField(root, "m_PositionValues"), "data").GetNode().m_MetaFlags & kMetaFlagSmallFloatVector, 0u);
}

// A state as data of version 2 and older stored it, after m_Mirror the leaf
// infos that mapped the leaves' clip IDs to clip indices.
struct StoredOldState
{
    // It answers with the current type's name, not its own, so that the tree looks like old data
    // of that type and the renames are found.
    static const char* GetTypeString() { return "StateConstant"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is a field and not a constant, so one type can write versions 1, 2 and 3.
        // Their fields are the same except that version 1 calls the path ID m_ID; what differs in
        // the result then comes from how the reader treats the version number.
        transfer.SetVersion(version);
        TransferCountedArray(transfer, state.m_TransitionConstantCount, state.m_TransitionConstantArray, "", "m_TransitionConstantArray");
        TransferCountedArray(transfer, state.m_BlendTreeConstantIndexCount, state.m_BlendTreeConstantIndexArray, "", "m_BlendTreeConstantIndexArray");
        TransferCountedArray(transfer, state.m_BlendTreeCount, state.m_BlendTreeConstantArray, "", "m_BlendTreeConstantArray");
        transfer.Transfer(state.m_NameID, "m_NameID");
        transfer.Transfer(state.m_PathID, version == 1 ? "m_ID" : "m_PathID");
        transfer.Transfer(state.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(state.m_Mirror, "m_Mirror");
        // The single byte of m_Mirror is padded here so that the leaf infos after it start on a
        // four-byte boundary.
        transfer.Align();
        transfer.Transfer(leafInfos, "m_LeafInfoArray");
    }
    int version = 2;
    StateConstant state;
    dynamic_array<LeafInfoConstant> leafInfos{kMemTempAlloc};
};

// A node of version 1: the thresholds on the node, no blend data records.
struct StoredOldNode
{
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version has to be stated, since it is what tells the reader to build blend data from
        // the thresholds. The clip ID of 5 declared below is the value the test expects to find
        // again.
        transfer.SetVersion(1);
        transfer.Transfer(blendType, "m_BlendType");
        transfer.Transfer(clipID, "m_ClipID");
        transfer.Transfer(mirror, "m_Mirror");
        transfer.Align();
        transfer.Transfer(thresholds, "m_ChildThresholdArray");
    }
    uint32_t blendType = 0;
    uint32_t clipID = 5;
    bool mirror = false;
    dynamic_array<float> thresholds{kMemTempAlloc};
};

// Reads through the tree of stored's layout, both rooted under stored's type
// name (the renames are looked up by it).
template <class Stored, class Read>
void ReadWithAllocator(Stored& stored, Read& read, memory::Allocator& allocator)
{
    TypeTree tree;
    BuildTypeTree(tree, stored, Stored::GetTypeString());
    ReadByTypeTreeThrough(tree, Write(stored), [&](TypeTreeReadTransfer& reader) {
        // The allocator is handed over before the transfer starts, since the reader needs it for
        // the arrays it creates. Callers must keep it alive for as long as they use what was read,
        // and for that reason the tests declare it before the object they read into.
        reader.SetUserData(&allocator);
        reader.TransferRoot(read, Stored::GetTypeString());
    });
}

TEST_F(AnimatorControllerTransfer, OldStatesTurnTheirLeavesClipIDsIntoClipIndices)
{
    struct Case
    {
        int version;
        uint32_t firstLeaf;  // clip IDs 1234 and 5678 as read
        uint32_t secondLeaf;
        float cycleOffset;
    };
    // The leaf infos below hold the IDs 5678 and 1234 with an offset of 3. An index is the ID's
    // position plus that offset, so 5678 becomes 0 + 3 = 3 and 1234 becomes 1 + 3 = 4. Version 3
    // leaves the IDs alone. Version 1 also drops the stored cycle offset of 0.25 and reads 0.
    const Case cases[] = {{1, 4, 3, 0.0f}, {2, 4, 3, 0.25f}, {3, 1234, 5678, 0.25f}};
    for (const Case& c : cases)
    {
        memory::ChainedAllocator allocator(memory::ChainedAllocator::kDefaultBlockSize, kMemAnimation);
        StoredOldState stored;
        stored.version = c.version;
        stored.state.m_CycleOffset = 0.25f;
        stored.state.m_PathID = 77;
        BlendTreeConstant tree;
        BlendTreeNodeConstant nodes[2];
        nodes[0].m_ClipID = 1234;
        nodes[1].m_ClipID = 5678;
        // The tree, its nodes and these slots live on the stack and are only pointed to, so they
        // have to last until ReadWithAllocator has written them out. The same scope holds them all
        // for one pass of the loop.
        OffsetPtr<BlendTreeNodeConstant> nodeSlots[2] = {&nodes[0], &nodes[1]};
        tree.m_NodeCount = 2;
        tree.m_NodeArray = nodeSlots;
        OffsetPtr<BlendTreeConstant> treeSlot(&tree);
        stored.state.m_BlendTreeCount = 1;
        stored.state.m_BlendTreeConstantArray = &treeSlot;
        // This entry comes first and has none of the wanted IDs, so the conversion must search
        // past it and use the offset of the entry that does contain the ID.
        LeafInfoConstant unrelated;
        unrelated.m_IDArray.push_back(99);
        LeafInfoConstant leaves;
        leaves.m_IDArray.push_back(5678);
        leaves.m_IDArray.push_back(1234);
        leaves.m_IndexOffset = 3;
        stored.leafInfos.push_back(unrelated);
        stored.leafInfos.push_back(leaves);

        StateConstant read;
        ReadWithAllocator(stored, read, allocator);
        ASSERT_EQ(read.m_BlendTreeCount, 1u) << c.version;
        const BlendTreeConstant& readTree = *read.m_BlendTreeConstantArray[0];
        EXPECT_EQ(readTree.m_NodeArray[0]->m_ClipID, c.firstLeaf) << c.version;
        EXPECT_EQ(readTree.m_NodeArray[1]->m_ClipID, c.secondLeaf) << c.version;
        EXPECT_EQ(read.m_CycleOffset, c.cycleOffset) << c.version;
        EXPECT_EQ(read.m_PathID, 77u) << c.version; // version 1 stored it as m_ID, renamed at start-up
        // The leaf count does not become the motion-set count.
        EXPECT_EQ(read.m_BlendTreeConstantIndexCount, 0u) << c.version;
    }
}

TEST_F(AnimatorControllerTransfer, AVersion1NodeGainsOneDimensionalBlendDataFromItsThresholds)
{
    memory::ChainedAllocator allocator(memory::ChainedAllocator::kDefaultBlockSize, kMemAnimation);
    StoredOldNode stored;
    // Two thresholds on the old node must become a one-dimensional record with a count of 2 and
    // the same values. No two-dimensional record may appear, so that pointer stays null.
    stored.thresholds.push_back(0.0f);
    stored.thresholds.push_back(2.5f);
    BlendTreeNodeConstant read;
    ReadWithAllocator(stored, read, allocator);
    ASSERT_NE(read.m_Blend1dData.Get(), nullptr);
    ASSERT_EQ(read.m_Blend1dData->m_ChildThresholdCount, 2u);
    EXPECT_EQ(read.m_Blend1dData->m_ChildThresholdArray[1], 2.5f);
    EXPECT_EQ(read.m_ClipID, 5u);
    EXPECT_EQ(read.m_Blend2dData.Get(), nullptr);
}

// Answers 0 for one ID and the ID itself for the others.
class ClearingFunctor : public GenerateIDFunctor
{
public:
    explicit ClearingFunctor(InstanceID cleared) : m_Cleared(cleared) {}
    // Passing every other ID through unchanged is what lets the test blame a changed reference on
    // the one ID it chose.
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags) override { return id == m_Cleared ? kInstanceIDNone : id; }

private:
    InstanceID m_Cleared;
};

TEST_F(AnimatorControllerTransfer, TheRemapVisitsEveryClipThenEveryBehaviourAndMayClearOneInPlace)
{
    AnimatorController& controller = BuildWalker();
    const InstanceID idle = controller.m_AnimationClips[0].GetInstanceID();
    const InstanceID run = controller.m_AnimationClips[1].GetInstanceID();
    // Each pair is a visited ID with its flags, in the order of the visit: the clips by slot, then
    // the behaviours in the order BuildWalker lists them.
    const std::vector<std::pair<InstanceID, uint32_t>> expected = {{idle, 0}, {run, 0}, {7001, 0}, {7002, 0}, {7003, 0}};
    EXPECT_EQ(RemapObject(controller, false, 42), expected);
    EXPECT_EQ(controller.m_AnimationClips[0].GetInstanceID(), idle); // read-only: nothing changes
    EXPECT_EQ(controller.m_StateMachineBehaviours[0].GetInstanceID(), 7001);

    // A clip is cleared in the first pass and a behaviour in the second, on the same controller.
    // The second pass must leave the clip slot emptied by the first as it is.
    for (InstanceID cleared : {run, InstanceID(7002)})
    {
        ClearingFunctor functor(cleared);
        ReferenceRemapTransfer remap(kTransferNoFlags, true);
        remap.SetGenerateIDFunctor(&functor);
        controller.VirtualTransfer(remap);
    }
    // The sizes must not shrink. The constant refers to clips and behaviours by index, so removing
    // a cleared entry would shift the later ones: with 7002 taken out, index 2 would no longer
    // reach 7003.
    ASSERT_EQ(controller.m_AnimationClips.size(), 2u);
    EXPECT_EQ(controller.m_AnimationClips[0].GetInstanceID(), idle);
    EXPECT_EQ(controller.m_AnimationClips[1].GetInstanceID(), kInstanceIDNone);
    ASSERT_EQ(controller.m_StateMachineBehaviours.size(), 3u);
    EXPECT_EQ(controller.m_StateMachineBehaviours[1].GetInstanceID(), kInstanceIDNone);
    EXPECT_EQ(controller.m_StateMachineBehaviours[2].GetInstanceID(), 7003);
}
} // namespace
