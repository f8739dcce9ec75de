/*
 * Checks the run-time memory made from a controller constant, both as separate blocks and packed
 * into one blob. Each test sets up a controller, creates its memory, reads the starting values and
 * destroys it again. The packing tests also compare the blob's size and byte offsets, so they fail
 * when a record's layout changes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Memory/CopyBlob.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"

namespace
{
using namespace gaitrix;

// A controller constant laid out in place: self-relative pointers need it to
// stay where it was built, so it is never copied.
struct FakeController
{
    LayerConstant layers[2]{};
    OffsetPtr<LayerConstant> layerSlots[2];
    StateMachineConstant stateMachine{};
    OffsetPtr<StateMachineConstant> stateMachineSlots[1];
    ControllerConstant root{};

    FakeController(const FakeController&) = delete;
    // There is storage for two layers and one state machine, so larger counts would run past the
    // slot arrays. A count of zero leaves the matching array null.
    FakeController(uint32_t layerCount, uint32_t stateMachineCount)
    {
        for (uint32_t i = 0; i < 2; ++i)
            layerSlots[i] = &layers[i];
        stateMachineSlots[0] = &stateMachine;
        root.m_LayerCount = layerCount;
        root.m_LayerArray = layerCount != 0 ? layerSlots : nullptr;
        root.m_StateMachineCount = stateMachineCount;
        root.m_StateMachineArray = stateMachineCount != 0 ? stateMachineSlots : nullptr;
    }
};

TEST(ControllerMemory, AControllerWithNothingPacksIntoFortyEightZeroBytes)
{
    CountingAllocator allocator;
    FakeController controller(0, 0);
    ControllerMemory* memory = CreateControllerMemory(controller.root, allocator);
    size_t size = 0;
    ControllerMemory* packed = CopyBlob(*memory, allocator, size);
    // With no layers, machines or values the blob is the root record alone.
    ASSERT_EQ(size, 48u);
    const uint8_t zeros[48] = {};
    // The comparison covers every byte of the record, so null offsets and any padding must be zero
    // as well.
    EXPECT_EQ(std::memcmp(packed, zeros, 48), 0);
    // The blob is one block and takes a single Free, while the unpacked memory owns separate
    // blocks and needs its own destroy function.
    allocator.Free(packed);
    DestroyControllerMemory(memory, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(ControllerMemory, TwoLayersOnOneStateMachineStartAtTheirDefaultWeightsAndState)
{
    CountingAllocator allocator;
    FakeController controller(2, 1);
    controller.layers[0].m_DefaultWeight = 1.0f;
    controller.layers[1].m_DefaultWeight = 0.25f;
    controller.stateMachine.m_DefaultState = 3;
    controller.stateMachine.m_MotionSetCount = 2;
    ControllerMemory* memory = CreateControllerMemory(controller.root, allocator);

    EXPECT_EQ(memory->m_LayerCount, 2u);
    EXPECT_EQ(memory->m_StateMachineCount, 1u);
    EXPECT_EQ(memory->m_LayerWeights[0], 1.0f);
    EXPECT_EQ(memory->m_LayerWeights[1], 0.25f);
    // The controller has no value constant, so no parameter values are created.
    EXPECT_TRUE(memory->m_Values.IsNull());
    EXPECT_EQ(memory->m_FirstEval, 0);
    EXPECT_FALSE(memory->m_InPlayback);

    const StateMachineMemory& machine = *memory->m_StateMachineMemory[0];
    EXPECT_EQ(machine.m_CurrentStateIndex, 3u);
    // Only the current state takes the default state, 3 here; the next state starts at 0.
    EXPECT_EQ(machine.m_NextStateIndex, 0u);
    // Index 0 names a real transition, so an idle machine has to hold -1.
    EXPECT_EQ(machine.m_TransitionIndex, -1);
    EXPECT_EQ(machine.m_TransitionSourceStateIndex, -1);
    EXPECT_EQ(machine.m_TransitionType, 1u);
    EXPECT_EQ(machine.m_MotionSetCount, 2u);
    EXPECT_EQ(machine.m_MotionSetAutoWeightArray[0], 0.0f);
    EXPECT_EQ(machine.m_MotionSetAutoWeightArray[1], 0.0f);
    EXPECT_FALSE(machine.m_InTransition);

    DestroyControllerMemory(memory, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(ControllerMemory, ParametersStartAtTheControllersDefaults)
{
    CountingAllocator allocator;
    FakeController controller(0, 0);
    ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, 2, allocator);
    // The array is shaped by the constant: two floats give the two slots written below.
    ValueArray* defaults = CreateValueArray(values, allocator);
    defaults->m_FloatValues[0] = 0.5f;
    defaults->m_FloatValues[1] = -2.0f;
    controller.root.m_Values = values;
    controller.root.m_DefaultValues = defaults;

    ControllerMemory* memory = CreateControllerMemory(controller.root, allocator);
    ASSERT_FALSE(memory->m_Values.IsNull());
    ASSERT_EQ(memory->m_Values->m_FloatCount, 2u);
    EXPECT_EQ(memory->m_Values->m_FloatValues[0], 0.5f);
    EXPECT_EQ(memory->m_Values->m_FloatValues[1], -2.0f);
    // The memory and the defaults are destroyed separately and the live count still ends at zero,
    // so the memory has value blocks of its own.
    DestroyControllerMemory(memory, allocator);
    DestroyValueArray(defaults, allocator);
    DestroyValueArrayConstant(values, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

// The packed form lays the records out depth first in field order: the
// controller, its slot array, the state machine with its weights, then the
// layer weights.
TEST(ControllerMemory, APackedControllerHoldsItsStateMachinesAfterTheRoot)
{
    CountingAllocator allocator;
    FakeController controller(1, 1);
    controller.layers[0].m_DefaultWeight = 0.75f;
    controller.stateMachine.m_DefaultState = 5;
    controller.stateMachine.m_MotionSetCount = 1;
    ControllerMemory* memory = CreateControllerMemory(controller.root, allocator);
    // These three values differ from the ones a new memory starts with, which shows that packing
    // copies the current contents rather than the defaults.
    memory->m_StateMachineMemory[0]->m_MotionSetAutoWeightArray[0] = 0.5f;
    memory->m_StateMachineMemory[0]->m_TransitionTime = 0.125f;
    memory->m_FirstEval = 2;

    size_t size = 0;
    ControllerMemory* packed = CopyBlob(*memory, allocator, size);
    ASSERT_NE(packed, nullptr);
    // root 48, slot array 8, state machine 120, its weight 4, then the layer weight 4.
    EXPECT_EQ(size, 48u + 8u + 120u + 4u + 4u);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(packed);
    int64_t offset = 0;
    // The pointer to the slot array sits at byte 8 of the root and is stored as a signed 64-bit
    // distance from its own address. Byte 8 plus 40 gives byte 48.
    std::memcpy(&offset, bytes + 8, sizeof(offset));
    EXPECT_EQ(offset, 48 - 8); // the slot array follows the root
    const StateMachineMemory& machine = *packed->m_StateMachineMemory[0];
    // Root 48 plus one slot of 8 puts the state machine at byte 56.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&machine), bytes + 56);
    EXPECT_EQ(machine.m_CurrentStateIndex, 5u);
    EXPECT_EQ(machine.m_TransitionIndex, -1);
    EXPECT_EQ(machine.m_MotionSetAutoWeightArray[0], 0.5f);
    EXPECT_EQ(machine.m_TransitionTime, 0.125f);
    // The layer weight comes last, at 48 + 8 + 120 + 4 = byte 180 of 184.
    EXPECT_EQ(packed->m_LayerWeights[0], 0.75f);
    EXPECT_EQ(packed->m_FirstEval, 2);
    allocator.Free(packed);
    DestroyControllerMemory(memory, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}
} // namespace
