#pragma once
// What one evaluation of a controller works in (per-state-machine blend-tree
// scratch and frame outputs, the triggers to reset afterwards) and what the
// controller playable passes into it (speed and per-layer state requests).
// Rebuilt rather than kept: plain pointers.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Blend/BlendTreeScratch.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"

class IStateMachineMixer;

namespace gaitrix
{
struct StateMachineScratch
{
    BlendTreeScratchSet* blendTrees;
    const ValueArrayConstant* values; // both set by the playable before each evaluation
    bool* triggerResets;
    uint32_t leafCapacity;
};

constexpr uint32_t kNoStateEvent = 128;

// Event words: the current state's, the next state's, and that of a state
// left by an interruption.
struct StateMachineFrameOutput
{
    uint32_t events[3];
    uint32_t word;
    IStateMachineMixer* const* playables; // one per motion set, set by the controller playable
    bool hasIKOnFeet;
    bool usedFillInput;
    bool interrupted;
    bool transitionFinished;
};

struct ControllerScratch
{
    StateMachineScratch** stateMachines;
    StateMachineFrameOutput** frameOutputs;
    bool* triggerResets; // one per bool or trigger parameter, in value order
    uint32_t stateMachineCount;
    float* motionSetWeights; // as many as the state machine with the most motion sets has
};
static_assert(sizeof(ControllerScratch) == 40, "the controller scratch's layout");

struct StateRequest
{
    uint32_t stateID; // 0 for no request
    float timeOffset;
    float transitionDuration;
    float transitionTime;
    float fixedTime; // seconds into the state, for a fixed-duration start
    bool fixedDuration;
};
static_assert(offsetof(StateRequest, fixedDuration) == 20, "the state request's layout");

struct ControllerInput
{
    float speed;
    void* first;
    void* second;
    StateRequest* requests; // one per layer
};
static_assert(sizeof(ControllerInput) == 32, "the controller input's layout");

// The largest node count of any blend tree a state of the machine plays in
// any of its motion sets; 0 when it plays none.
uint32_t LargestBlendTreeNodeCount(const StateMachineConstant& constant);

StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& constant, uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyStateMachineScratch(StateMachineScratch* scratch, memory::Allocator& allocator);
// Every event word at kNoStateEvent, the rest zero; one block.
StateMachineFrameOutput* CreateStateMachineFrameOutput(const StateMachineConstant& constant, uint32_t leafCapacity, memory::Allocator& allocator);
ControllerScratch* CreateControllerScratch(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerScratch(ControllerScratch* scratch, memory::Allocator& allocator);
// Speed 1 and no state requested on any layer.
ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator);
} // namespace gaitrix
