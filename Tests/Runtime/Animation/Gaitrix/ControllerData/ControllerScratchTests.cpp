/*
 * Checks the working buffers and the input block created for a controller, and the lookup from
 * motion set to blend tree that sizes them. A small hand-built machine supplies two states whose
 * trees differ in size. One test wraps the counting allocator to see how many bytes an array was
 * given.
 */
#include <gtest/gtest.h>

#include <map>

#include "Runtime/Animation/Gaitrix/ControllerData/ControllerScratch.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"

namespace
{
using namespace gaitrix;

// Two states of one state machine with one motion set: state 0 plays a
// 3-node tree in it; state 1 plays none there (-1) and a 7-node tree in a
// second motion set the machine does not have. Built in place, never copied.
struct FakeMachine
{
    // The trees carry a node count and no nodes, which is enough because the tests depend on the
    // count alone.
    BlendTreeConstant small{3, nullptr};
    BlendTreeConstant large{7, nullptr};
    OffsetPtr<BlendTreeConstant> trees0[1];
    OffsetPtr<BlendTreeConstant> trees1[2];
    int32_t indexes0[1] = {0};
    // The position is the motion set and the value is the tree's index in trees1, with -1 for no
    // tree.
    int32_t indexes1[2] = {-1, 1};
    StateConstant states[2]{};
    OffsetPtr<StateConstant> stateSlots[2];
    StateMachineConstant machine{};
    OffsetPtr<StateMachineConstant> machineSlots[1];
    LayerConstant layers[2]{};
    OffsetPtr<LayerConstant> layerSlots[2];
    ControllerConstant root{};

    FakeMachine(const FakeMachine&) = delete;
    FakeMachine()
    {
        trees0[0] = &small;
        // No index of state 1 names this tree. A lookup that used the motion set directly as the
        // tree index would return it for motion set 0, where null is expected.
        trees1[0] = &small;
        trees1[1] = &large;
        states[0].m_BlendTreeConstantIndexCount = 1;
        states[0].m_BlendTreeConstantIndexArray = indexes0;
        states[0].m_BlendTreeCount = 1;
        states[0].m_BlendTreeConstantArray = trees0;
        states[1].m_BlendTreeConstantIndexCount = 2;
        states[1].m_BlendTreeConstantIndexArray = indexes1;
        states[1].m_BlendTreeCount = 2;
        states[1].m_BlendTreeConstantArray = trees1;
        stateSlots[0] = &states[0];
        stateSlots[1] = &states[1];
        machine.m_StateConstantCount = 2;
        machine.m_StateConstantArray = stateSlots;
        // State 1 has entries for two motion sets, but the machine has one, which keeps the 7-node
        // tree out of the sizing.
        machine.m_MotionSetCount = 1;
        machineSlots[0] = &machine;
        layerSlots[0] = &layers[0];
        layerSlots[1] = &layers[1];
        root.m_StateMachineCount = 1;
        root.m_StateMachineArray = machineSlots;
        root.m_LayerCount = 2;
        root.m_LayerArray = layerSlots;
    }
};

// Remembers each live block's size, to check how large an array was made.
class SizeRecordingAllocator final : public memory::Allocator
{
public:
    void* Allocate(size_t size, size_t alignment) override
    {
        void* block = inner.Allocate(size, alignment);
        // Keyed by address, so a test can look up the size with the pointer it finds in the
        // scratch.
        sizes[block] = size;
        return block;
    }
    void Deallocate(void* block) override
    {
        // The entry is dropped before the block is released, since a later allocation may get the
        // same address.
        sizes.erase(block);
        inner.Deallocate(block);
    }

    CountingAllocator inner;
    std::map<const void*, size_t> sizes;
};

TEST(ControllerConstant, AStatePlaysTheTreeItsMotionSetNames)
{
    FakeMachine fake;
    EXPECT_EQ(GetBlendTreeForMotionSet(fake.states[0], 0), &fake.small);
    EXPECT_EQ(GetBlendTreeForMotionSet(fake.states[1], 0), nullptr);
    EXPECT_EQ(GetBlendTreeForMotionSet(fake.states[1], 1), &fake.large);
    // State 1 has two index entries, so motion set 2 is past the end and gives null rather than a
    // read beyond the array.
    EXPECT_EQ(GetBlendTreeForMotionSet(fake.states[1], 2), nullptr);
}

TEST(ControllerScratch, TheLeafCapacityIsTheLargestTreeOfTheMachinesMotionSets)
{
    CountingAllocator allocator;
    FakeMachine fake;
    // Within motion set 0, state 0 has 3 nodes and state 1 has no tree, so the maximum is 3 and
    // not 7.
    EXPECT_EQ(LargestBlendTreeNodeCount(fake.machine), 3u);

    ControllerScratch* scratch = CreateControllerScratch(fake.root, allocator);
    ASSERT_EQ(scratch->stateMachineCount, 1u);
    const StateMachineScratch& machine = *scratch->stateMachines[0];
    EXPECT_EQ(machine.leafCapacity, 3u);
    ASSERT_NE(machine.blendTrees, nullptr);
    EXPECT_EQ(machine.blendTrees->motionSetCount, 1u);
    // The blend scratch and the leaf list of the motion set are given the same capacity as the
    // machine.
    EXPECT_EQ(machine.blendTrees->scratches[0]->capacity, 3u);
    EXPECT_EQ(machine.blendTrees->leafLists[0]->capacity, 3u);
    EXPECT_EQ(scratch->motionSetWeights[0], 0.0f);
    EXPECT_EQ(scratch->triggerResets, nullptr); // no parameters

    const StateMachineFrameOutput& output = *scratch->frameOutputs[0];
    for (uint32_t events : output.events)
        EXPECT_EQ(events, kNoStateEvent);
    EXPECT_EQ(output.word, 0u);
    EXPECT_EQ(output.playables, nullptr);
    EXPECT_FALSE(output.hasIKOnFeet || output.usedFillInput || output.interrupted || output.transitionFinished);

    DestroyControllerScratch(scratch, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(ControllerScratch, BoolAndTriggerParametersEachGetAResetFlag)
{
    SizeRecordingAllocator allocator;
    FakeMachine fake;
    // The last field is the slot among values of the same storage. Bools and triggers share one
    // numbering (0, 1, 2), while the float has its own slot 0.
    ValueConstant values[4] = {{11, kFloatType, 0}, {12, kBoolType, 0}, {13, kTriggerType, 1}, {14, kBoolType, 2}};
    ValueArrayConstant constant{4, nullptr};
    constant.m_ValueArray = values;
    fake.root.m_Values = &constant;

    ControllerScratch* scratch = CreateControllerScratch(fake.root, allocator);
    ASSERT_NE(scratch->triggerResets, nullptr);
    // One bool and trigger slot takes one byte: parameters 12, 13 and 14 make 3, and float 11 adds
    // nothing.
    EXPECT_EQ(allocator.sizes[scratch->triggerResets], 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(scratch->triggerResets[i]);
    DestroyControllerScratch(scratch, allocator);
    EXPECT_EQ(allocator.inner.LiveCount(), 0u);
}

TEST(ControllerInput, StartsAtSpeedOneWithNoStateRequested)
{
    CountingAllocator allocator;
    FakeMachine fake;
    ControllerInput* input = CreateControllerInput(fake.root, allocator);
    EXPECT_EQ(input->speed, 1.0f);
    EXPECT_EQ(input->first, nullptr);
    EXPECT_EQ(input->second, nullptr);
    ASSERT_NE(input->requests, nullptr);
    // There is one request for each of the controller's two layers.
    for (int layer = 0; layer < 2; ++layer)
    {
        // State ID 0 means that no state is requested.
        EXPECT_EQ(input->requests[layer].stateID, 0u);
        EXPECT_EQ(input->requests[layer].transitionDuration, 0.0f);
        EXPECT_FALSE(input->requests[layer].fixedDuration);
    }
    DestroyControllerInput(input, allocator);
    DestroyControllerInput(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}
} // namespace
