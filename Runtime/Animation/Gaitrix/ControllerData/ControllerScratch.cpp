/*
 * Allocates the buffers one controller evaluation works in and the input record handed to it.
 * Sizes come from the constant alone: the largest blend tree, the largest motion set count and the
 * number of bool and trigger parameters. The scratch is therefore tied to the constant it was made
 * from. Every Create function pairs with a Destroy function that accepts null and takes the same
 * allocator, except the frame output, which is a single block.
 */
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerScratch.h"

#include <algorithm>
#include <cstring>

namespace gaitrix
{
uint32_t LargestBlendTreeNodeCount(const StateMachineConstant& constant)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *constant.m_StateConstantArray[s];
        // A state may have no tree for a motion set, and such a set is passed over. Trees of 3, 7
        // and 5 nodes give 7.
        for (uint32_t m = 0; m < constant.m_MotionSetCount; ++m)
            if (const BlendTreeConstant* tree = GetBlendTreeForMotionSet(state, m))
                largest = std::max(largest, tree->m_NodeCount);
    }
    return largest;
}

StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& constant, uint32_t leafCapacity, memory::Allocator& allocator)
{
    StateMachineScratch* scratch = allocator.Construct<StateMachineScratch>();
    scratch->leafCapacity = leafCapacity;
    // One scratch set is reused for whichever state plays, so it is sized for the largest tree of
    // the whole machine.
    scratch->blendTrees = CreateBlendTreeScratchSet(constant.m_MotionSetCount, LargestBlendTreeNodeCount(constant), leafCapacity, allocator);
    return scratch;
}

// The values and triggerResets pointers are left alone, as they are set from outside and not owned
// by this record.
void DestroyStateMachineScratch(StateMachineScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    DestroyBlendTreeScratchSet(scratch->blendTrees, allocator);
    allocator.Free(scratch);
}

StateMachineFrameOutput* CreateStateMachineFrameOutput(const StateMachineConstant&, uint32_t, memory::Allocator& allocator)
{
    StateMachineFrameOutput* output = allocator.Construct<StateMachineFrameOutput>();
    // Zero is not the marker for no event, so the words need setting after construction.
    for (uint32_t& events : output->events)
        events = kNoStateEvent;
    return output;
}

ControllerScratch* CreateControllerScratch(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerScratch* scratch = allocator.Construct<ControllerScratch>();
    const uint32_t count = constant.m_StateMachineCount;
    scratch->stateMachineCount = count;
    scratch->stateMachines = allocator.ConstructArray<StateMachineScratch*>(count);
    scratch->frameOutputs = allocator.ConstructArray<StateMachineFrameOutput*>(count);

    uint32_t motionSets = 0;
    // The controller has a single weight buffer, so it takes the maximum and not the sum: machines
    // with 2 and 3 motion sets give 3 floats.
    for (uint32_t i = 0; i < count; ++i)
        motionSets = std::max(motionSets, constant.m_StateMachineArray[i]->m_MotionSetCount);
    scratch->motionSetWeights = allocator.ConstructArray<float>(motionSets);

    for (uint32_t i = 0; i < count; ++i)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[i];
        // Leaves are nodes too, so the node count of the largest tree bounds the leaves of any
        // tree.
        const uint32_t leafCapacity = LargestBlendTreeNodeCount(machine);
        scratch->frameOutputs[i] = CreateStateMachineFrameOutput(machine, leafCapacity, allocator);
        scratch->stateMachines[i] = CreateStateMachineScratch(machine, leafCapacity, allocator);
    }

    uint32_t flags = 0;
    // Triggers are stored among the bools and share their slots, so both types are counted.
    // Parameters of type float, bool, trigger and int give 2 flags.
    if (const ValueArrayConstant* values = constant.m_Values.Get())
        for (uint32_t i = 0; i < values->m_Count; ++i)
            flags += values->m_ValueArray[i].m_Type == kBoolType || values->m_ValueArray[i].m_Type == kTriggerType;
    scratch->triggerResets = allocator.ConstructArray<bool>(flags);
    return scratch;
}

void DestroyControllerScratch(ControllerScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    for (uint32_t i = 0; i < scratch->stateMachineCount; ++i)
    {
        // The elements go before the pointer arrays that lead to them, which are freed after the
        // loop.
        allocator.Free(scratch->frameOutputs[i]);
        DestroyStateMachineScratch(scratch->stateMachines[i], allocator);
    }
    allocator.Free(scratch->motionSetWeights);
    allocator.Free(scratch->triggerResets);
    allocator.Free(scratch->frameOutputs);
    allocator.Free(scratch->stateMachines);
    allocator.Free(scratch);
}

ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerInput* input = allocator.Construct<ControllerInput>();
    // Construction leaves the speed at zero, which would hold the controller still.
    input->speed = 1.0f;
    // Requests are indexed by layer and not by state machine; a zero stateID means none is
    // pending.
    input->requests = allocator.ConstructArray<StateRequest>(constant.m_LayerCount);
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    allocator.Free(input->requests);
    allocator.Free(input);
}
} // namespace gaitrix
