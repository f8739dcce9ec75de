/*
 * Checks that an animator controller and the records inside it keep their exact byte layout when
 * written and read. One test builds a controller, writes it, reads it back in native order, in
 * swapped order and through a type tree, and compares the rewritten bytes with the first ones. The
 * others compare against bytes laid out by hand, for an empty controller, its string table and
 * single records. Where both byte orders are checked, whole words swap while bools and their
 * padding stay as they are.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorControllerTransfer.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Runtime/Animation/Controller/ControllerTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
using namespace gaitrix;

// The first node of that name below the cursor, depth first.
TypeTreeCursor FindField(const TypeTreeCursor& parent, const char* name)
{
    for (TypeTreeCursor child = parent.FirstChild(); child.IsValid(); child = child.Next())
    {
        if (std::strcmp(child.Name(), name) == 0)
            return child;
        const TypeTreeCursor found = FindField(child, name);
        if (found.IsValid())
            return found;
    }
    return TypeTreeCursor();
}

class AnimatorControllerTransfer : public ControllerObjectsTest
{
protected:
    AnimatorController& BuildWalker()
    {
        // Braced initialisers run left to right, so Idle is clip 0 and Run is clip 1, the one
        // whose instance ID the round trip compares.
        const std::vector<InstanceID> clips = {NewClip("Idle").GetInstanceID(), NewClip("Run").GetInstanceID()};
        controllerbuilder::Controller description = TwoLayerDescription(clips);
        // Move is listed twice with Idle between, so its behaviours are not adjacent in the input;
        // the round trip expects all three to survive.
        description.behaviours = {{0, "Move", 7001}, {0, "Idle", 7002}, {0, "Move", 7003}};
        return BuildController(description);
    }
};

const StateMachineConstant& Machine(const AnimatorController& controller, uint32_t index = 0)
{
    // There is no null or range check, so the constant must exist and the index must be below the
    // machine count.
    return *controller.GetControllerConstant()->m_StateMachineArray[index];
}

TEST_F(AnimatorControllerTransfer, ABuiltControllerRoundTripsThroughEveryBackEnd)
{
    AnimatorController& source = BuildWalker();
    const std::vector<uint8_t> bytes = WriteObject(source);

    AnimatorController& streamed = NewController();
    ReadObject<StreamReadTransfer>(streamed, bytes);
    // Writing the copy again and comparing the bytes covers the stored fields without naming them.
    // Each back end reads into a new controller, so nothing carries over from an earlier read.
    EXPECT_EQ(WriteObject(streamed), bytes);

    AnimatorController& swapped = NewController();
    const std::vector<uint8_t> swappedBytes = WriteSwappedThrough([&](SwappingWriteTransfer& w) { source.Transfer(w); });
    // If neither the writer nor the reader swapped, the read below would still succeed; this
    // inequality rules that out.
    EXPECT_NE(swappedBytes, bytes);
    ReadObject<SwappedStreamReadTransfer>(swapped, swappedBytes, kTransferSwapEndianness);
    EXPECT_EQ(WriteObject(swapped), bytes);

    TypeTree tree;
    BuildObjectTree(tree, source);
    AnimatorController& byTree = NewController();
    ReadObjectByTree(byTree, tree, bytes);
    EXPECT_EQ(WriteObject(byTree), bytes);

    for (AnimatorController* read : {&streamed, &swapped, &byTree})
    {
        // This runs after the byte comparisons, so whatever it changes in the object cannot affect
        // them.
        read->AwakeAfterLoad(0);
        ASSERT_NE(read->GetControllerConstant(), nullptr);
        const ControllerConstant& constant = *read->GetControllerConstant();
        ASSERT_EQ(constant.m_LayerCount, 2u);
        EXPECT_EQ(constant.m_LayerArray[1]->m_StateMachineMotionSetIndex, 1u);
        EXPECT_TRUE(constant.m_LayerArray[1]->m_SyncedLayerAffectsTiming);
        EXPECT_FLOAT_EQ(constant.m_LayerArray[1]->m_DefaultWeight, 0.25f);
        const StateConstant& idle = *Machine(*read).m_StateConstantArray[0];
        // Idle plays nothing in motion set 1.
        EXPECT_NE(GetBlendTreeForMotionSet(idle, 0), nullptr);
        // -1 marks a motion set without a blend tree, and the lookup turns it into null instead of
        // using it as an index.
        EXPECT_EQ(idle.m_BlendTreeConstantIndexArray[1], -1);
        EXPECT_EQ(GetBlendTreeForMotionSet(idle, 1), nullptr);
        EXPECT_EQ(read->StringFromID(controllerbuilder::NameID("Base Layer.Move")), "Base Layer.Move");
        EXPECT_EQ(read->m_StateMachineBehaviours.size(), 3u);
        EXPECT_EQ(read->m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.size(), 3u);
        EXPECT_EQ(read->m_AnimationClips[1].GetInstanceID(), source.m_AnimationClips[1].GetInstanceID());
    }
}

// An empty constant and its lists as the stream writer lays them out.
std::vector<uint8_t> EmptyControllerBytes(uint32_t controllerSize, const std::vector<std::pair<uint32_t, const char*>>& strings)
{
    std::vector<uint8_t> bytes;
    PutString(bytes, "");
    Put<uint32_t>(bytes, controllerSize);
    Put<int32_t>(bytes, 0); // m_LayerArray
    Put<int32_t>(bytes, 0); // m_StateMachineArray
    Put<int32_t>(bytes, 0); // m_Values
    for (int i = 0; i < 6; ++i)
        Put<int32_t>(bytes, 0); // the six default-value arrays
    Put<int32_t>(bytes, static_cast<int32_t>(strings.size()));
    // Entries go out in the order given, repeats included, so a test can pose a table that the
    // controller itself would write differently. A text such as "first" has five letters and takes
    // three zero bytes of padding.
    for (const auto& [hash, text] : strings)
    {
        Put<uint32_t>(bytes, hash);
        PutString(bytes, text);
    }
    Put<int32_t>(bytes, 0); // m_AnimationClips
    Put<int32_t>(bytes, 0); // m_StateMachineBehaviourRanges
    Put<int32_t>(bytes, 0); // m_StateMachineBehaviourIndices
    Put<int32_t>(bytes, 0); // m_StateMachineBehaviours
    bytes.insert(bytes.end(), {1, 0, 0, 0}); // m_MultiThreadedStateMachine, aligned
    return bytes;
}

TEST_F(AnimatorControllerTransfer, AControllerWithoutConstantWritesAnEmptyOneAndReadsBackEmpty)
{
    AnimatorController& controller = NewController();
    const std::vector<uint8_t> bytes = WriteObject(controller);
    EXPECT_EQ(bytes, EmptyControllerBytes(0, {}));
    ASSERT_NE(controller.GetControllerConstant(), nullptr); // the writer keeps the default it wrote

    AnimatorController& read = NewController();
    // The read must consume the whole buffer, so a field left unread at the end shows up here.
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
    // Reading replaces the table instead of adding to it: this entry is gone afterwards, which
    // leaves two strings and no text for 99.
    controller.m_TOS.emplace(99, "stale");
    ReadObject<StreamReadTransfer>(controller, EmptyControllerBytes(0, {{7, "first"}, {3, "other"}, {7, "second"}}));
    EXPECT_EQ(controller.m_TOS.size(), 2u);
    EXPECT_EQ(controller.StringFromID(7), "first");
    EXPECT_EQ(controller.StringFromID(99), "");
    // Hash 3 comes out before 7 although it was read after it, and the second text for 7 is not
    // kept.
    EXPECT_EQ(WriteObject(controller), EmptyControllerBytes(0, {{3, "other"}, {7, "first"}}));
}

// Bytes laid out by hand in both byte orders: words swap, bool bytes do not.
struct TwoOrders
{
    std::vector<uint8_t> native;
    std::vector<uint8_t> swapped;
    TwoOrders& W(uint32_t word)
    {
        Put(native, word);
        // 0xA0B0C0D0 goes into the swapped list as 0xD0C0B0A0. Both lists grow together, so one
        // chain of calls describes both orders.
        Put(swapped, __builtin_bswap32(word));
        return *this;
    }
    TwoOrders& F(float value)
    {
        uint32_t bits;
        // Copying the bits lets the float be swapped as an integer word: 0.5 is 0x3F000000 and
        // swaps to 0x0000003F.
        std::memcpy(&bits, &value, 4);
        return W(bits);
    }
    TwoOrders& B(std::initializer_list<uint8_t> bytes)
    {
        // The caller adds the padding itself: two bools need two more zero bytes before the next
        // word.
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
    layerBytes.W(2).W(1).W(0x11).W(0x22).W(0x33).W(0).W(0xA0B0C0D0u).W(1).F(0.5f).B({1, 1, 0, 0});
    TwoOrders transitionBytes;
    // The 0.9 is not set above, so it is the record's default. The bools before the 3 are padded
    // to four bytes, so the interruption source starts on a word.
    transitionBytes.W(0).W(4).W(0).W(0).W(0).F(0.0f).F(0.0f).F(0.9f).B({0, 1, 0, 0}).W(3).B({1, 0, 0, 0});
    TwoOrders nodeBytes;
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
} // namespace
