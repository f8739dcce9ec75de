/*
 * Decides when a transition may start and finds the states and transitions that indices and IDs
 * refer to. TransitionFires tests the exit time against the step from one normalized time to the
 * next, then requires all conditions to hold against the current parameter values. Testing changes
 * no parameter: ConsumeTriggers is a separate step that only marks the triggers a taken transition
 * used. The lookups answer null or -1 for anything not found or out of range, which callers have
 * to check.
 */
#include "Runtime/Animation/Gaitrix/ControllerData/TransitionConditions.h"

#include <cmath>

#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"

namespace gaitrix
{
namespace
{
// Finds the description of a parameter, its type and slot, and not its value; null when the ID is
// unknown.
const ValueConstant* FindParameter(const ConditionParameters& parameters, uint32_t id)
{
    const int32_t index = FindValueIndex(parameters.constant, id);
    return index < 0 ? nullptr : &parameters.constant->m_ValueArray[index];
}

bool IsBoolLike(uint32_t type) { return type == kBoolType || type == kTriggerType; }
} // namespace

// True when the step from before to now passes the exit time. The step leaves out its start and
// includes its end, so an exit time met exactly at the end of one step is not met again by the
// next. On success, overshoot is how far now lies beyond it.
bool ExitTimeFires(float exitTime, float before, float now, float& overshoot)
{
    overshoot = 0.0f;
    // Above 1 the exit time counts from the start of the state and is passed once: 2.5 fires on a
    // step from 2.4 to 2.6 with an overshoot of 0.1. Up to and including 1 it recurs with each
    // loop.
    if (exitTime > 1.0f)
    {
        if (!(before < exitTime && exitTime <= now))
            return false;
        overshoot = now - exitTime;
        return true;
    }
    // The loops already done, as the integer part of the time: truncation in
    // floating point, which a time beyond any integer (or NaN) survives.
    const float k = std::trunc(before);
    // Tests within the loop the step began in. For 0.75 and a step from 2.5 to 2.8, k is 2 and 0.5
    // < 0.75 <= 0.8 holds, with an overshoot of 0.05.
    if (before - k < exitTime && exitTime <= now - k)
    {
        overshoot = now - k - exitTime;
        return true;
    }
    const float j = std::trunc(now);
    // Tests the loop the step ended in. For 0.25 and a step from 2.9 to 3.3, the first test fails
    // as 0.9 is past 0.25, but with j = 3 the range is -0.1 to 0.3 and it fires.
    if (j != k && before - j < exitTime && exitTime <= now - j)
    {
        overshoot = now - j - exitTime;
        return true;
    }
    return false;
}

bool ConditionHolds(const ConditionConstant& condition, const ConditionParameters& parameters)
{
    const ValueConstant* parameter = FindParameter(parameters, condition.m_EventID);
    // An unknown parameter fails every mode, the negated ones included, so a missing bool does not
    // satisfy kConditionIfNot.
    if (parameter == nullptr || parameters.values == nullptr)
        return false;
    const ValueArray& values = *parameters.values;
    const uint32_t type = parameter->m_Type;
    const uint32_t slot = parameter->m_Index;
    const float threshold = condition.m_EventThreshold;
    switch (condition.m_ConditionMode)
    {
        case kConditionIf:
        case kConditionIfNot:
            if (!IsBoolLike(type) || slot >= values.m_BoolCount)
                return false;
            return values.m_BoolValues[slot] == (condition.m_ConditionMode == kConditionIf);
        case kConditionGreater:
        case kConditionLess:
        {
            float value = 0.0f;
            if (type == kFloatType && slot < values.m_FloatCount)
                value = values.m_FloatValues[slot];
            else if (type == kIntType && slot < values.m_IntCount)
                value = static_cast<float>(values.m_IntValues[slot]);
            else
                return false;
            return condition.m_ConditionMode == kConditionGreater ? value > threshold : value < threshold;
        }
        case kConditionEquals:
        case kConditionNotEquals:
        {
            if (type != kIntType || slot >= values.m_IntCount)
                return false;
            // The threshold is stored as a float for all modes, so the integer is converted for
            // the comparison.
            const bool equal = static_cast<float>(values.m_IntValues[slot]) == threshold;
            return condition.m_ConditionMode == kConditionEquals ? equal : !equal;
        }
        default: return false;
    }
}

// Stops at the first condition that fails. A count of 0 gives true without touching the array,
// which may then be null.
bool ConditionsHold(const OffsetPtr<ConditionConstant>* conditions, uint32_t count, const ConditionParameters& parameters)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!ConditionHolds(*conditions[i], parameters))
            return false;
    return true;
}

bool TransitionFires(const TransitionConstant& transition, float before, float now, const ConditionParameters& parameters, float& overshoot)
{
    overshoot = 0.0f;
    // An empty condition list counts as holding, so without this test such a transition would fire
    // on every step.
    if (transition.m_ConditionConstantCount == 0 && !transition.m_HasExitTime)
        return false;
    if (transition.m_HasExitTime && !ExitTimeFires(transition.m_ExitTime, before, now, overshoot))
        return false;
    // The overshoot may already be set when the conditions fail here, so it is meaningful only
    // after a true result.
    return ConditionsHold(transition.m_ConditionConstantArray.Get(), transition.m_ConditionConstantCount, parameters);
}

// Does not test the conditions again, so it is meant for the list of a transition that has been
// taken. Triggers are only marked here; their values stay set.
void ConsumeTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count, const ConditionParameters& parameters, bool* triggerResets)
{
    if (triggerResets == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        // A trigger tested with kConditionIfNot was found unset, so there is nothing to reset.
        if (conditions[i]->m_ConditionMode != kConditionIf)
            continue;
        const ValueConstant* parameter = FindParameter(parameters, conditions[i]->m_EventID);
        if (parameter != nullptr && parameter->m_Type == kTriggerType)
            triggerResets[parameter->m_Index] = true;
    }
}

// Ranks the transition lists that may interrupt, or gives -1 for one that may not. Any-state is
// always 0. Source 3 puts the current state at 1 and the other at 2, and source 4 swaps them;
// sources 1 and 2 admit just one of the two.
int32_t GetInterruptionListIndex(int32_t interruptionSource, int32_t origin)
{
    if (origin == kOriginAnyState)
        return 0;
    switch (interruptionSource)
    {
        case 1: return origin == kOriginCurrentState ? 1 : -1;
        case 2: return origin == kOriginOtherState ? 1 : -1;
        case 3: return origin == kOriginCurrentState ? 1 : 2;
        case 4: return origin == kOriginOtherState ? 1 : 2;
        default: return -1;
    }
}

// Accepts a full path, path or name ID. Each state is checked for all three before the next one,
// so when several states match, the lowest index wins.
int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
    {
        const StateConstant& state = *constant.m_StateConstantArray[i];
        if (state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex == kNoTransition)
        return nullptr;
    // A negative index other than the marker turns into a huge unsigned value and fails the range
    // tests below; the same goes for the source state.
    const uint32_t index = static_cast<uint32_t>(memory.m_TransitionIndex);
    if (IsAnyStateTransition(memory))
        return index < constant.m_AnyStateTransitionConstantCount ? constant.m_AnyStateTransitionConstantArray[index].Get() : nullptr;
    const uint32_t source = static_cast<uint32_t>(memory.m_TransitionSourceStateIndex);
    if (source >= constant.m_StateConstantCount)
        return nullptr;
    const StateConstant& state = *constant.m_StateConstantArray[source];
    return index < state.m_TransitionConstantCount ? state.m_TransitionConstantArray[index].Get() : nullptr;
}
} // namespace gaitrix
