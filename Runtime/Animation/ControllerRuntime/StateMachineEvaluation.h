#pragma once
// One run of a controller's state machine per frame: the current state's
// time advances, a transition may start (from any state, from the current
// state, or, while one runs, from the states allowed to interrupt it), a
// running transition advances and finishes at 1, and the clip inputs of the
// state mixers get their clips, weights, times and message sets.
//
// The controller playable, for each state machine in the controller's order:
//   1. points the scratch at the controller's value constant and its
//      trigger-reset flags, and the frame output at the state machine's
//      mixers (one per motion set);
//   2. fills a StateMachineInput;
//   3. calls StartStateMachine once when it builds its graph, and
//      EvaluateStateMachine every frame after that;
//   4. stops evaluating when IsStateMachineInputInvalid turns true (a
//      callback released the controller).
// A run may send OnStateMachineEnter and OnStateMachineExit while it resolves
// a destination through selectors: a controller whose state machines carry
// behaviours is evaluated on the main thread. Otherwise a run touches only its
// own memory, scratch and output and the controller's values, takes no lock
// and allocates nothing.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerScratch.h"

class StateMachineBehaviourMessenger;

namespace gaitrix
{
struct ClipSetCurveIndices;

struct StateMachineInput
{
    float deltaTime = 0.0f; // seconds
    const ClipSetCurveIndices* clips = nullptr; // entry k holds the clip of clip ID k
    float speed = 1.0f; // the playable's
    ValueArray* values = nullptr; // the controller's parameters
    const float* motionSetWeights = nullptr; // one per motion set
    StateRequest* request = nullptr; // of the layer that plays the machine in motion set 0
    int32_t evaluationPhase = 0; // the controller memory's m_FirstEval
    StateMachineBehaviourMessenger* messenger = nullptr; // no transition is searched without one
    int32_t layerIndex = 0;
};

// Message sets of a run: enter, update and exit, each with move and IK.
constexpr uint32_t kEnterMessageSet = 25;
constexpr uint32_t kExitMessageSet = 26;
constexpr uint32_t kUpdateMessageSet = 28;

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineFrameOutput& output,
                          StateMachineMemory& memory, StateMachineScratch& scratch);
// Gives the current state's clip inputs their clips and evaluates that state
// once; each motion set's auto weight is 1 when its current state mixer
// weighs an input, else 0.
void StartStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineFrameOutput& output,
                       StateMachineMemory& memory, StateMachineScratch& scratch);
// True when the input's messenger can no longer send.
bool IsStateMachineInputInvalid(const StateMachineInput& input);
} // namespace gaitrix
