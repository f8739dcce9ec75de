#pragma once
// The steps of one state machine run, shared by its source files only.
#include <cstdint>

#include "Runtime/Animation/ControllerRuntime/StateMachineEvaluation.h"
#include "Runtime/Animation/Gaitrix/ControllerData/TransitionConditions.h"

class IStateMixer;
class IStateMachineMixer;

namespace gaitrix
{
namespace statemachine
{
// A selector chain longer than this ends as one that matches nothing.
constexpr uint32_t kMaxSelectorChain = 64;
// Motion sets whose state mixers a run remembers once it has found them.
constexpr uint32_t kRememberedMotionSets = 4;
static_assert(kRememberedMotionSets <= 8, "one bit each in Run::rememberedMixers");

// What a run found of one motion set's mixers. Finding them asks the graph
// each time, and the answer only changes when a transition completes, a pose
// is captured or a message runs script code: each of those forgets it.
struct RememberedMixers
{
    IStateMixer* sides[2]; // current, next
    bool holdingPose;
};

struct Run
{
    Run(const StateMachineConstant& constant_, const StateMachineInput& input_, StateMachineFrameOutput& output_, StateMachineMemory& memory_,
        StateMachineScratch& scratch_, StateRequest& request_)
        : constant(constant_), input(input_), output(output_), memory(memory_), scratch(scratch_), request(request_)
    {
    }

    const StateMachineConstant& constant;
    const StateMachineInput& input;
    StateMachineFrameOutput& output;
    StateMachineMemory& memory;
    StateMachineScratch& scratch;
    StateRequest& request;
    // What the exit-time test of the last transition examined produced.
    float overshoot = 0.0f;
    bool started = false; // by a transition or a request, in this run
    // Whether the messenger can send, as last asked; only a message changes it.
    mutable int8_t canSend = -1; // -1 until asked
    // Bit m: mixers[m] holds what the graph answered. Entries without their
    // bit are left as they are: a run is made every frame.
    mutable uint8_t rememberedMixers = 0;
    mutable RememberedMixers mixers[kRememberedMotionSets];

    ConditionParameters Parameters() const { return {scratch.values, input.values}; }
    uint32_t MotionSetCount() const { return constant.m_MotionSetCount; }
    const StateConstant& State(uint32_t index) const { return *constant.m_StateConstantArray[index]; }
};

// Which of a state's two places in the memory a step works on.
enum class Side
{
    kCurrent,
    kNext,
};

inline IStateMachineMixer* Mixer(const Run& run, uint32_t motionSet)
{
    return run.output.playables != nullptr && motionSet < run.MotionSetCount() ? run.output.playables[motionSet] : nullptr;
}
// Asks the graph for the motion set's mixers, remembering them when it can.
IStateMixer* FindStateMixer(const Run& run, uint32_t motionSet, Side side);
bool FindHoldingCapturedPose(const Run& run, uint32_t motionSet);

inline bool IsRemembered(const Run& run, uint32_t motionSet) { return motionSet < kRememberedMotionSets && (run.rememberedMixers >> motionSet & 1u) != 0; }

inline IStateMixer* StateMixer(const Run& run, uint32_t motionSet, Side side)
{
    if (IsRemembered(run, motionSet))
        return run.mixers[motionSet].sides[side == Side::kCurrent ? 0 : 1];
    return Mixer(run, motionSet) != nullptr ? FindStateMixer(run, motionSet, side) : nullptr;
}

// Whether the motion set's state machine mixer holds a captured pose.
inline bool IsHoldingCapturedPose(const Run& run, uint32_t motionSet)
{
    if (IsRemembered(run, motionSet))
        return run.mixers[motionSet].holdingPose;
    return Mixer(run, motionSet) != nullptr && FindHoldingCapturedPose(run, motionSet);
}
// After the mixers' layout may have changed: the run asks the graph again.
inline void ForgetMixers(Run& run) { run.rememberedMixers = 0; }
// After a message: the run asks the messenger again.
void ForgetCanSend(Run& run);
// Whether an input of the state mixer has a weight that is not 0; the
// current side has one while it holds an interrupted transition's pose.
bool HasWeightedInput(const Run& run, uint32_t motionSet, Side side);
// Each motion set's auto weight: 1 when its current state mixer weighs an input.
void SetAutoWeightsFromCurrent(Run& run);

// Asked of the messenger once between messages.
bool CanSend(const Run& run);
// The float parameter's speed modifier (1 without one) times the state's
// and the input's speed; stored as the side's speed modifier.
float GetStateSpeed(Run& run, const StateConstant& state, Side side);
void SetUpClipInputs(Run& run, const StateConstant& state, Side side);
// The message set to every clip input with a positive weight, except in
// mixers that hold a captured pose.
void NotifyClips(Run& run, Side side, uint32_t messageSet);
void EvaluateState(Run& run, const StateConstant& state, Side side, bool resynchronise);

// The search for a transition to start, list by list: the any-state
// transitions, then the current state's, and while a transition runs the
// lists its interruption source names (an ordered interruption only those
// before it). True when a transition started; false as soon as the
// messenger may send no more.
bool SearchTransitions(Run& run, const TransitionConstant* running, bool wasInTransition, float previousCurrentTime);
} // namespace statemachine
} // namespace gaitrix
