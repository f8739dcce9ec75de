#pragma once
// Whether a transition may fire: its exit time crossed between two
// normalised state times, and its conditions on the controller's parameters;
// plus the lookups the state machine run makes into its constant and memory.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEquals = 7,
};

// The parameters conditions are tested against.
struct ConditionParameters
{
    const ValueArrayConstant* constant;
    const ValueArray* values;
};

// An exit time up to 1 fires once per loop of the state, at that fraction of
// it; a larger one once, at that time. On firing, overshoot is how far past
// the exit time `now` is.
bool ExitTimeFires(float exitTime, float before, float now, float& overshoot);
// False for an unknown mode, a missing parameter or one whose type the mode
// does not test.
bool ConditionHolds(const ConditionConstant& condition, const ConditionParameters& parameters);
// All of them, tested in order up to the first that fails; true for none.
bool ConditionsHold(const OffsetPtr<ConditionConstant>* conditions, uint32_t count, const ConditionParameters& parameters);
// Never without both conditions and an exit time; overshoot is 0 unless the
// exit time fired.
bool TransitionFires(const TransitionConstant& transition, float before, float now, const ConditionParameters& parameters, float& overshoot);
// Marks for reset every trigger an if-condition of the list tested.
void ConsumeTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count, const ConditionParameters& parameters, bool* triggerResets);

enum TransitionOrigin : int32_t
{
    kOriginAnyState = 0,
    kOriginCurrentState = 1,
    kOriginOtherState = 2,
};
// The transition list an ordered interruption stops at, or -1.
int32_t GetInterruptionListIndex(int32_t interruptionSource, int32_t origin);

// The first state whose full path, path or name ID is `id`, or -1.
int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id);
// The running transition, or null when none runs.
const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory);
inline bool IsAnyStateTransition(const StateMachineMemory& memory) { return memory.m_TransitionSourceStateIndex == kNoTransition; }
} // namespace gaitrix
