/*
 * Answers queries about a controller's layers, states and transitions, and records requests to
 * change state. Most answers pair two parallel structures, the constant data describing a state
 * machine and the memory holding its progress, both indexed by the state machine index that the
 * layer stores. Queries therefore check the playable and the layer first, then the machine index,
 * then the state index. A state change is not carried out here: it is validated, then written to
 * the layer's request in the controller input and flagged in the machine's memory.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerScratch.h"
#include "Runtime/Animation/Gaitrix/ControllerData/TransitionConditions.h"
#include "Runtime/Animation/Gaitrix/NameID.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

using namespace gaitrix;

namespace
{
// The state information record as scripts read it: nine 32-bit fields.
struct StateInfoFields
{
    uint32_t nameHash;
    uint32_t pathHash;
    uint32_t fullPathHash;
    float normalizedTime;
    float length;
    float speed;
    float speedMultiplier;
    uint32_t tagHash;
    int32_t loop;
};
// This checks the total size only. Swapping two fields would still compile and would hand scripts
// wrong values, so the order must be kept by hand.
static_assert(sizeof(StateInfoFields) == sizeof(AnimatorStateInfo), "the state information is nine 32-bit fields");

// Which of the memory's state slots a query slot reads.
struct StateSlot
{
    // Members are held as pointers to members, so one piece of code can read any slot from
    // whichever memory it is given.
    uint32_t StateMachineMemory::*state;
    float StateMachineMemory::*time;
    float StateMachineMemory::*duration;
    float StateMachineMemory::*speedModifier;
};
// The row number is the slot number callers pass: 0 current, 1 next, 2 exit, 3 interrupted.
// GetAnimatorStateInfo bounds the slot by the literal 3, so adding or removing a row means
// changing that test too.
constexpr StateSlot kStateSlots[] = {
    {&StateMachineMemory::m_CurrentStateIndex, &StateMachineMemory::m_CurrentStatePreviousTime, &StateMachineMemory::m_CurrentStateDuration,
     &StateMachineMemory::m_CurrentStateSpeedModifier},
    {&StateMachineMemory::m_NextStateIndex, &StateMachineMemory::m_NextStatePreviousTime, &StateMachineMemory::m_NextStateDuration,
     &StateMachineMemory::m_NextStateSpeedModifier},
    {&StateMachineMemory::m_ExitStateIndex, &StateMachineMemory::m_ExitStatePreviousTime, &StateMachineMemory::m_ExitStateDuration,
     &StateMachineMemory::m_ExitStateSpeedModifier},
    {&StateMachineMemory::m_InterruptedStateIndex, &StateMachineMemory::m_InterruptedStatePreviousTime,
     &StateMachineMemory::m_InterruptedStateDuration, &StateMachineMemory::m_InterruptedStateSpeedModifier},
};

// A caller may identify a state by the hash of its full path, its path or its bare name; a match
// on one of them is enough.
bool StateHasID(const StateConstant& state, uint32_t id) { return state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id; }
} // namespace

// Does no checking: the playable must be valid and the index in range before this is called.
const LayerConstant& AnimatorControllerPlayable::Layer(int32_t layer) const { return *m_Memory.constant->m_LayerArray[layer]; }

// Null when the layer's machine index lies outside the machine array. The layer itself must
// already have been checked.
const StateMachineConstant* AnimatorControllerPlayable::LayerStateMachine(int32_t layer) const
{
    const uint32_t index = Layer(layer).m_StateMachineIndex;
    return index < m_Memory.constant->m_StateMachineCount ? m_Memory.constant->m_StateMachineArray[index].Get() : nullptr;
}

int32_t AnimatorControllerPlayable::GetLayerCount() const { return IsValid() ? static_cast<int32_t>(m_Memory.constant->m_LayerCount) : 0; }

// Warns only when a valid playable is asked for a layer out of range. An invalid playable fails
// silently, so callers need no separate IsValid test.
bool AnimatorControllerPlayable::IsLayerIndexValid(int32_t layer) const
{
    if (!IsValid())
        return false;
    if (layer >= 0 && layer < GetLayerCount())
        return true;
    WarningStringObject(FormatString("Invalid Layer Index '%d'", layer), ControllerInstanceID());
    return false;
}

core::string AnimatorControllerPlayable::GetLayerName(int32_t layer) const
{
    if (!IsLayerIndexValid(layer))
        return core::string();
    return core::string(m_Controller->StringFromID(Layer(layer).m_Binding));
}

int32_t AnimatorControllerPlayable::GetLayerIndex(const char* name) const
{
    if (!IsValid())
        return -1;
    // Layers carry only the hash of their name, so the name is hashed once and compared as a
    // number. The first match wins.
    const uint32_t id = static_cast<uint32_t>(AnimatorStringToHash(name));
    for (int32_t i = 0; i < GetLayerCount(); ++i)
    {
        if (Layer(i).m_Binding == id)
            return i;
    }
    return -1;
}

float AnimatorControllerPlayable::GetLayerWeight(int32_t layer) const
{
    // Without a usable layer, index 0 still reports full weight and other indices report none. An
    // invalid playable thus answers 1 for layer 0 and 0 for layer 2.
    if (!IsLayerIndexValid(layer))
        return layer == 0 ? 1.0f : 0.0f;
    return m_Memory.memory->m_LayerWeights[layer];
}

void AnimatorControllerPlayable::SetLayerWeight(int32_t layer, float weight)
{
    if (IsLayerIndexValid(layer))
        m_Memory.memory->m_LayerWeights[layer] = weight;
}

// Makes the same range test as IsLayerIndexValid but without the warning, so it suits probing. The
// memory is found by state machine index, not by layer, so layers naming the same machine share
// one memory.
StateMachineMemory* AnimatorControllerPlayable::GetLayerStateMachineMemory(int32_t layer) const
{
    if (!IsValid() || layer < 0 || layer >= GetLayerCount())
        return nullptr;
    const uint32_t index = Layer(layer).m_StateMachineIndex;
    return index < m_Memory.memory->m_StateMachineCount ? m_Memory.memory->m_StateMachineMemory[index].Get() : nullptr;
}

bool AnimatorControllerPlayable::IsLayerInTransitionRaw(int32_t layer) const
{
    const StateMachineMemory* memory = GetLayerStateMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

bool AnimatorControllerPlayable::IsInTransition(int32_t layer) const { return IsLayerIndexValid(layer) && IsLayerInTransitionRaw(layer); }

bool AnimatorControllerPlayable::GetAnimatorStateInfo(int32_t layer, int32_t slot, AnimatorStateInfo& info) const
{
    // Cleared before the checks, so a failed query leaves the caller with zeros rather than old
    // contents.
    std::memset(&info, 0, sizeof(info));
    if (!IsLayerIndexValid(layer) || slot < 0 || slot > 3)
        return false;
    const StateMachineMemory* memory = GetLayerStateMachineMemory(layer);
    const StateMachineConstant* machine = LayerStateMachine(layer);
    // The next state counts only during a transition. The other slots depend on the state index
    // check below alone.
    if (memory == nullptr || machine == nullptr || (slot == 1 && !memory->m_InTransition))
        return false;
    const StateSlot& from = kStateSlots[slot];
    const uint32_t index = memory->*from.state;
    if (index >= machine->m_StateConstantCount)
        return false;
    const StateConstant& state = *machine->m_StateConstantArray[index];
    // The initialiser is positional and must follow the order of StateInfoFields. Time, duration
    // and speed modifier come from the changing memory, the rest from the constant state.
    const StateInfoFields fields{state.m_NameID,           state.m_PathID,           state.m_FullPathID, memory->*from.time,
                                 memory->*from.duration,   state.m_Speed,            memory->*from.speedModifier,
                                 state.m_TagID,            state.m_Loop ? 1 : 0};
    std::memcpy(&info, &fields, sizeof(fields));
    return true;
}

bool AnimatorControllerPlayable::GetAnimatorTransitionInfo(int32_t layer, AnimatorTransitionInfo& info) const
{
    info = AnimatorTransitionInfo();
    if (!IsLayerIndexValid(layer))
        return false;
    const StateMachineMemory* memory = GetLayerStateMachineMemory(layer);
    const StateMachineConstant* machine = LayerStateMachine(layer);
    if (memory == nullptr || machine == nullptr || !memory->m_InTransition)
        return false;
    // A transition can be in progress with no transition constant behind it. It is then reported
    // as an any-state transition, with the hashes and type left at their defaults, while the
    // normalized time is still filled in.
    if (const TransitionConstant* transition = GetActiveTransition(*machine, *memory))
    {
        info.fullPathHash = static_cast<int32_t>(transition->m_FullPathID);
        info.userNameHash = static_cast<int32_t>(transition->m_UserID);
        info.nameHash = static_cast<int32_t>(transition->m_ID);
        info.anyState = IsAnyStateTransition(*memory);
        info.transitionType = static_cast<int32_t>(memory->m_TransitionType);
    }
    else
    {
        info.anyState = true;
    }
    info.normalizedTime = memory->m_TransitionTime;
    return true;
}

bool AnimatorControllerPlayable::HasState(int32_t layer, uint32_t id) const
{
    if (!IsLayerIndexValid(layer))
        return false;
    const StateMachineConstant* machine = LayerStateMachine(layer);
    return machine != nullptr && FindStateIndex(*machine, id) >= 0;
}

// Resolves layer -1 in place, so on success the caller's variable holds a real layer index.
bool AnimatorControllerPlayable::ValidateGotoState(int32_t& layer, uint32_t stateID) const
{
    if (!IsValid())
        return false;
    if (layer == -1)
    {
        // With no particular state asked for, layer 0 is taken without a search. Otherwise the
        // first layer that has motion set 0 and contains the state is chosen: if only layers 1 and
        // 2 contain it, layer becomes 1.
        if (stateID == 0)
            layer = 0;
        for (int32_t i = 0; layer == -1 && i < GetLayerCount(); ++i)
        {
            const StateMachineConstant* machine = LayerStateMachine(i);
            if (Layer(i).m_StateMachineMotionSetIndex == 0 && machine != nullptr && FindStateIndex(*machine, stateID) >= 0)
                layer = i;
        }
        if (layer == -1)
            WarningString("Animator.GotoState: State could not be found");
    }
    // Also catches a search that found nothing, since layer is then still -1.
    if (!IsLayerIndexValid(layer))
        return false;
    const uint32_t machineIndex = Layer(layer).m_StateMachineIndex;
    if (machineIndex == kNoStateMachine)
        return false;
    if (machineIndex >= m_Memory.constant->m_StateMachineCount)
    {
        WarningString("Animator.GotoState: Cannot find statemachine");
        return false;
    }
    // Applies to a layer the caller named; the search above already passes over such layers.
    if (Layer(layer).m_StateMachineMotionSetIndex != 0)
    {
        WarningString("Calling Animator.GotoState on Synchronize layer");
        return false;
    }
    return true;
}

bool AnimatorControllerPlayable::RequestGotoState(int32_t layer, uint32_t stateID, float startTime, bool fixedTime, float transitionDuration,
                                                  float normalizedTransitionTime)
{
    // Must come before layer is used as an index, because it may replace -1 with the layer it
    // found.
    if (!ValidateGotoState(layer, stateID))
        return false;
    StateMachineMemory& memory = *GetLayerStateMachineMemory(layer);
    // Negative infinity stands for no start time. If the layer is outside a transition and already
    // in the requested state, the call succeeds without recording anything; otherwise the state
    // starts from 0.
    if (startTime == -std::numeric_limits<float>::infinity())
    {
        // No time given: the state already playing keeps playing.
        const StateMachineConstant& machine = *LayerStateMachine(layer);
        if (!memory.m_InTransition && memory.m_CurrentStateIndex < machine.m_StateConstantCount &&
            StateHasID(*machine.m_StateConstantArray[memory.m_CurrentStateIndex], stateID))
            return true;
        startTime = 0.0f;
    }
    memory.m_ActiveGotoState = true;
    // Each layer has one request, so a later call for the same layer overwrites the earlier
    // values.
    StateRequest& request = m_Memory.input->requests[layer];
    request.stateID = stateID;
    // The start time goes into just one of two fields and the other is zeroed. A start of 0.5
    // gives timeOffset 0.5 and fixedTime 0 from CrossFade, but timeOffset 0 and fixedTime 0.5 from
    // CrossFadeInFixedTime.
    request.timeOffset = fixedTime ? 0.0f : startTime;
    request.fixedTime = fixedTime ? startTime : 0.0f;
    request.fixedDuration = fixedTime;
    request.transitionDuration = transitionDuration;
    request.transitionTime = normalizedTransitionTime;
    return true;
}

bool AnimatorControllerPlayable::CrossFade(int32_t layer, uint32_t stateID, float normalizedStartTime, float transitionDuration,
                                           float normalizedTransitionTime)
{
    return RequestGotoState(layer, stateID, normalizedStartTime, false, transitionDuration, normalizedTransitionTime);
}

bool AnimatorControllerPlayable::CrossFadeInFixedTime(int32_t layer, uint32_t stateID, float fixedStartTime, float transitionDuration,
                                                      float normalizedTransitionTime)
{
    return RequestGotoState(layer, stateID, fixedStartTime, true, transitionDuration, normalizedTransitionTime);
}

bool AnimatorControllerPlayable::HasStarted() const { return IsValid() && m_Memory.memory->m_FirstEval != 0; }

uint32_t AnimatorControllerPlayable::GetStateMachineCount() const { return IsValid() ? m_Memory.constant->m_StateMachineCount : 0; }

// Gives -1 for an invalid playable, a layer out of range or a layer without a usable machine, and
// logs no warning.
int32_t AnimatorControllerPlayable::GetLayerStateMachineIndex(int32_t layer) const
{
    if (!IsValid() || layer < 0 || layer >= GetLayerCount())
        return -1;
    const uint32_t index = Layer(layer).m_StateMachineIndex;
    return index < m_Memory.constant->m_StateMachineCount ? static_cast<int32_t>(index) : -1;
}

bool AnimatorControllerPlayable::HasLayerIKPass(int32_t layer) const
{
    return IsValid() && layer >= 0 && layer < GetLayerCount() && Layer(layer).m_IKPass;
}

// The index counts state machines, not layers. Null also covers a playable that has no workspace.
const StateMachineFrameOutput* AnimatorControllerPlayable::GetStateMachineFrameOutput(uint32_t s) const
{
    if (!IsValid() || m_Memory.workspace == nullptr || s >= m_Memory.workspace->stateMachineCount)
        return nullptr;
    return m_Memory.workspace->frameOutputs[s];
}
