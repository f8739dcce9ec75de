/*
 * Holds the per-animator state that evaluation reads and updates, along with the Transfer methods
 * that describe it to a serializer. ControllerMemory owns the parameter values, the layer weights
 * and an array with one StateMachineMemory per state machine. References into the constant are
 * plain indices and internal references are OffsetPtr, so no field is tied to an absolute address.
 * The indices make sense only beside the constant the memory was created from. Both Transfer
 * methods and both size checks have to follow any change to the fields.
 */
#pragma once
// What one animator keeps of a controller from frame to frame: parameter
// values, layer weights and each state machine's current state and
// transition. Relocatable, so that it packs into one block for snapshots.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
// Negative because 0 is the index of the first transition.
constexpr int32_t kNoTransition = -1;

// Indices, times and flags for the one state machine it was made for. The state indices count into
// that machine's m_StateConstantArray.
struct StateMachineMemory
{
    DECLARE_SERIALIZE(StateMachineMemory)
    uint32_t m_MotionSetCount;
    // One weight per motion set, m_MotionSetCount in all, zero at creation.
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex;
    uint32_t m_NextStateIndex;
    uint32_t m_ExitStateIndex;
    uint32_t m_InterruptedStateIndex;
    // Position in a transition list, or kNoTransition. Which list is meant depends on the
    // transition: the machine's any-state list, or the list of the state in
    // m_TransitionSourceStateIndex. GetActiveTransition resolves it.
    int32_t m_TransitionIndex;
    // Index of the state whose own list m_TransitionIndex counts into; not consulted for an
    // any-state transition.
    int32_t m_TransitionSourceStateIndex;
    uint32_t m_TransitionType;
    float m_CurrentStatePreviousTime;
    float m_NextStatePreviousTime;
    float m_InterruptedStatePreviousTime;
    float m_ExitStatePreviousTime;
    float m_CurrentStateDuration;
    float m_NextStateDuration;
    float m_NextStateBaseDuration;
    float m_ExitStateDuration;
    float m_InterruptedStateDuration;
    float m_CurrentStateSpeedModifier;
    float m_NextStateSpeedModifier;
    float m_ExitStateSpeedModifier;
    float m_InterruptedStateSpeedModifier;
    float m_TransitionStartTime;
    float m_TransitionTime;
    float m_TransitionDuration;
    float m_TransitionOffset;
    bool m_InInterruptedTransition;
    bool m_InTransition;
    bool m_InDynamicTransition;
    bool m_ActiveGotoState;
    bool m_FixedTransition;
    bool m_CleanAfterTransition;
    bool m_ResetPlayableGraph;
};
// The sum is 4 for the count, 4 of padding, 8 for the pointer, 28 for seven integers, 68 for
// seventeen floats and 7 for the flags, which makes 119, rounded up to 120 by the alignment of 8.
// One more flag would fit without changing the size, so the check does not notice every new field.
static_assert(sizeof(StateMachineMemory) == 120 && alignof(StateMachineMemory) == 8, "the state machine memory's layout");

// Passes every field in declaration order; a field added to the struct but left out here would be
// lost from a serialized copy.
template <class TransferFunction>
void StateMachineMemory::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_MotionSetCount, m_MotionSetAutoWeightArray, "m_MotionSetCount", "m_MotionSetAutoWeightArray");
    transfer.Transfer(m_CurrentStateIndex, "m_CurrentStateIndex");
    transfer.Transfer(m_NextStateIndex, "m_NextStateIndex");
    transfer.Transfer(m_ExitStateIndex, "m_ExitStateIndex");
    transfer.Transfer(m_InterruptedStateIndex, "m_InterruptedStateIndex");
    transfer.Transfer(m_TransitionIndex, "m_TransitionIndex");
    transfer.Transfer(m_TransitionSourceStateIndex, "m_TransitionSourceStateIndex");
    transfer.Transfer(m_TransitionType, "m_TransitionType");
    transfer.Transfer(m_CurrentStatePreviousTime, "m_CurrentStatePreviousTime");
    transfer.Transfer(m_NextStatePreviousTime, "m_NextStatePreviousTime");
    transfer.Transfer(m_InterruptedStatePreviousTime, "m_InterruptedStatePreviousTime");
    transfer.Transfer(m_ExitStatePreviousTime, "m_ExitStatePreviousTime");
    transfer.Transfer(m_CurrentStateDuration, "m_CurrentStateDuration");
    transfer.Transfer(m_NextStateDuration, "m_NextStateDuration");
    transfer.Transfer(m_NextStateBaseDuration, "m_NextStateBaseDuration");
    transfer.Transfer(m_ExitStateDuration, "m_ExitStateDuration");
    transfer.Transfer(m_InterruptedStateDuration, "m_InterruptedStateDuration");
    transfer.Transfer(m_CurrentStateSpeedModifier, "m_CurrentStateSpeedModifier");
    transfer.Transfer(m_NextStateSpeedModifier, "m_NextStateSpeedModifier");
    transfer.Transfer(m_ExitStateSpeedModifier, "m_ExitStateSpeedModifier");
    transfer.Transfer(m_InterruptedStateSpeedModifier, "m_InterruptedStateSpeedModifier");
    transfer.Transfer(m_TransitionStartTime, "m_TransitionStartTime");
    transfer.Transfer(m_TransitionTime, "m_TransitionTime");
    transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(m_InInterruptedTransition, "m_InInterruptedTransition");
    transfer.Transfer(m_InTransition, "m_InTransition");
    transfer.Transfer(m_InDynamicTransition, "m_InDynamicTransition");
    transfer.Transfer(m_ActiveGotoState, "m_ActiveGotoState");
    transfer.Transfer(m_FixedTransition, "m_FixedTransition");
    transfer.Transfer(m_CleanAfterTransition, "m_CleanAfterTransition");
    transfer.Transfer(m_ResetPlayableGraph, "m_ResetPlayableGraph");
}

// Root of one animator's state, made by CreateControllerMemory with each array in an allocation of
// its own.
struct ControllerMemory
{
    DECLARE_SERIALIZE(ControllerMemory)
    uint32_t m_StateMachineCount;
    // Pointers to separately allocated records, one per state machine and in the constant's order.
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    int32_t m_FirstEval; // 0 until a step with time, 1 on that step, 2 after
    bool m_InPlayback;   // restored from a recording: the playable evaluates only when forced
};
// 16 bytes for the state machine count and pointer, 16 for the layer count and pointer, 8 for the
// values, 4 for m_FirstEval and 1 for the flag make 45, padded to 48.
static_assert(sizeof(ControllerMemory) == 48 && alignof(ControllerMemory) == 8, "the controller memory's layout");

template <class TransferFunction>
void ControllerMemory::Transfer(TransferFunction& transfer)
{
    // Goes down through the pointer array into each StateMachineMemory, whose own Transfer
    // describes the rest.
    TransferCountedArray(transfer, m_StateMachineCount, m_StateMachineMemory, "m_StateMachineCount", "m_StateMachineMemory");
    TransferCountedArray(transfer, m_LayerCount, m_LayerWeights, "m_LayerCount", "m_LayerWeights");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_FirstEval, "m_FirstEval");
    transfer.Transfer(m_InPlayback, "m_InPlayback");
}

// At the default state, in no transition, with zeroed times and weights.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator);
// Accepts null. Frees the weight array and the record as two blocks, so it fits memory from
// CreateStateMachineMemory and the same allocator.
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
// Parameters at their defaults and layers at their default weights; a
// controller without layers, state machines or values has null arrays there.
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
// Accepts null, and also frees the state machine memories and the value array; they must not be
// freed separately beforehand.
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
} // namespace gaitrix
