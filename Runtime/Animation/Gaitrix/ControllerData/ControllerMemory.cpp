/*
 * Builds and tears down the state that one animator keeps for a controller. Creation sizes each
 * array from the constant, then fills in default parameters, layer weights and one
 * StateMachineMemory per state machine. Each part is its own allocation, and destruction gives
 * them back from the inside out, so it needs the allocator that creation used.
 */
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"

#include <cstring>

#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

namespace gaitrix
{
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator)
{
    // Raw storage is taken and cleared by hand, so any field not set below starts at zero.
    StateMachineMemory* memory = static_cast<StateMachineMemory*>(allocator.Allocate(sizeof(StateMachineMemory), alignof(StateMachineMemory)));
    std::memset(static_cast<void*>(memory), 0, sizeof(StateMachineMemory)); // the padding too: packed snapshots compare bytewise
    memory->m_MotionSetCount = constant.m_MotionSetCount;
    memory->m_MotionSetAutoWeightArray = allocator.ConstructArray<float>(constant.m_MotionSetCount);
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    // Zero is a valid index, so the cleared memory would name transition 0 of state 0; both fields
    // need the explicit marker.
    memory->m_TransitionIndex = kNoTransition;
    memory->m_TransitionSourceStateIndex = kNoTransition;
    memory->m_TransitionType = 1;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The array goes first, because its pointer is read out of the block freed next.
    allocator.Free(memory->m_MotionSetAutoWeightArray.Get());
    allocator.Free(memory);
}

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerMemory* memory = static_cast<ControllerMemory*>(allocator.Allocate(sizeof(ControllerMemory), alignof(ControllerMemory)));
    std::memset(static_cast<void*>(memory), 0, sizeof(ControllerMemory));
    memory->m_LayerCount = constant.m_LayerCount;
    memory->m_StateMachineCount = constant.m_StateMachineCount;
    memory->m_StateMachineMemory = allocator.ConstructArray<OffsetPtr<StateMachineMemory>>(constant.m_StateMachineCount);
    memory->m_LayerWeights = allocator.ConstructArray<float>(constant.m_LayerCount);

    const ValueArrayConstant* values = constant.m_Values.Get();
    // With no parameters m_Values stays null, and the defaults are then skipped as well, having
    // nothing to be copied into.
    if (values != nullptr && values->m_Count != 0)
    {
        memory->m_Values = CreateValueArray(values, allocator);
        if (!constant.m_DefaultValues.IsNull())
            ValueArrayCopy(constant.m_DefaultValues.Get(), memory->m_Values.Get());
    }
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
        memory->m_LayerWeights[i] = constant.m_LayerArray[i]->m_DefaultWeight;
    // Entry i belongs to state machine i of the constant, so the two arrays must be indexed alike.
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
        memory->m_StateMachineMemory[i] = CreateStateMachineMemory(*constant.m_StateMachineArray[i], allocator);
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The null test covers memory whose pointer array was not made, where the count alone would
    // lead into a null array.
    for (uint32_t i = 0; i < memory->m_StateMachineCount && !memory->m_StateMachineMemory.IsNull(); ++i)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), allocator);
    if (!memory->m_Values.IsNull())
        DestroyValueArray(memory->m_Values.Get(), allocator);
    allocator.Free(memory->m_LayerWeights.Get());
    allocator.Free(memory->m_StateMachineMemory.Get());
    allocator.Free(memory);
}
} // namespace gaitrix
