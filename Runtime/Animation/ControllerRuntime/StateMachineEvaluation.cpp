/*
 * Advances a controller's state machine by one update: it evaluates the current state, starts or
 * continues a transition, and sets the weights that blend the two sides. Progress is kept in the
 * memory between updates, while a Run ties constants, input, output and scratch together for a
 * single call. A state request is tried before the transition search, and a transition that
 * replaces a running one first freezes the blended pose. A finished transition renames the next
 * state to current in memory at once, but the mixers follow at the start of the next update.
 * StartStateMachine is the short form that evaluates just the current state.
 */
#include "Runtime/Animation/ControllerRuntime/StateMachineEvaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/ControllerRuntime/StateMachinePlayables.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineRun.h"

namespace gaitrix
{
namespace statemachine
{
namespace
{
// Null for a motion set past the remembered ones.
const RememberedMixers* Remember(const Run& run, IStateMachineMixer& mixer, uint32_t motionSet)
{
    if (motionSet >= kRememberedMotionSets)
        return nullptr;
    // One layout query fills both sides and the pose flag, whichever was asked for. The copy goes
    // stale when the mixers change, so ForgetMixers must follow such a change.
    RememberedMixers& remembered = run.mixers[motionSet];
    const StateMixerLayout layout = mixer.GetLayout();
    remembered.sides[0] = layout.current;
    remembered.sides[1] = layout.next;
    remembered.holdingPose = layout.holdingPose;
    // One bit per motion set in an 8-bit mask, so kRememberedMotionSets cannot exceed 8.
    run.rememberedMixers |= static_cast<uint8_t>(1u << motionSet);
    return &remembered;
}
} // namespace

IStateMixer* FindStateMixer(const Run& run, uint32_t motionSet, Side side)
{
    IStateMachineMixer* mixer = Mixer(run, motionSet);
    if (mixer == nullptr)
        return nullptr;
    if (const RememberedMixers* remembered = Remember(run, *mixer, motionSet))
        return remembered->sides[side == Side::kCurrent ? 0 : 1];
    return mixer->GetStateMixer(side == Side::kCurrent);
}

bool FindHoldingCapturedPose(const Run& run, uint32_t motionSet)
{
    IStateMachineMixer* mixer = Mixer(run, motionSet);
    if (mixer == nullptr)
        return false;
    if (const RememberedMixers* remembered = Remember(run, *mixer, motionSet))
        return remembered->holdingPose;
    return mixer->IsHoldingCapturedPose();
}

bool HasWeightedInput(const Run& run, uint32_t motionSet, Side side)
{
    // After an interruption the current side is the captured pose, which counts as playing
    // whatever the clip weights are.
    if (side == Side::kCurrent && run.memory.m_InInterruptedTransition)
        return true;
    IStateMixer* mixer = StateMixer(run, motionSet, side);
    if (mixer == nullptr)
        return false;
    // The bound is inclusive on purpose: index `inputs` is the fill input after the clip inputs.
    for (uint32_t i = 0, inputs = mixer->GetClipInputCount(); i <= inputs; ++i)
        if (mixer->GetInputWeight(i) != 0.0f)
            return true;
    return false;
}

// Gives each motion set 1 if its current side plays something and 0 otherwise. BlendCurrentAndNext
// later overrides this where just one side plays.
void SetAutoWeightsFromCurrent(Run& run)
{
    for (uint32_t m = 0; m < run.MotionSetCount() && m < run.memory.m_MotionSetCount; ++m)
        run.memory.m_MotionSetAutoWeightArray[m] = HasWeightedInput(run, m, Side::kCurrent) ? 1.0f : 0.0f;
}

namespace
{
void SetMixerWeights(Run& run, float current, float next)
{
    for (uint32_t m = 0; m < run.MotionSetCount(); ++m)
        if (IStateMachineMixer* mixer = Mixer(run, m))
            mixer->SetInputWeights(current, next);
}

float SpeedDuration(float baseDuration, float speed)
{
    return speed == 0.0f ? std::numeric_limits<float>::infinity() : baseDuration / std::fabs(speed);
}

// A run that keeps an interrupted transition's pose as its current side
// only follows the current state's speed.
void RefreshInterruptedCurrentDuration(Run& run)
{
    // GetStateSpeed also stores the current state's speed modifier. The state's time is not
    // advanced here.
    const float speed = GetStateSpeed(run, run.State(run.memory.m_CurrentStateIndex), Side::kCurrent);
    run.memory.m_CurrentStateDuration = SpeedDuration(run.memory.m_NextStateBaseDuration, speed);
    // EvaluateState, which would otherwise choose the message, does not run for the current side
    // in this case.
    run.output.events[0] = kUpdateMessageSet;
}

// Turns a pending request into a transition from the current state, even while another one runs.
// If the state is not found nothing changes, and the request stays active.
bool ApplyStateRequest(Run& run, bool wasInTransition)
{
    StateMachineMemory& memory = run.memory;
    if (!memory.m_ActiveGotoState || run.input.request == nullptr)
        return false;
    const int32_t index = FindStateIndex(run.constant, run.request.stateID);
    if (index < 0)
        return false;
    memory.m_ActiveGotoState = false;
    memory.m_InTransition = true;
    memory.m_InDynamicTransition = true;
    memory.m_NextStateIndex = static_cast<uint32_t>(index);
    // A requested transition has no constant, so its duration, offset and fixed flag are taken
    // from the request into memory, where AdvanceTransition reads them.
    memory.m_TransitionIndex = kNoTransition;
    memory.m_TransitionSourceStateIndex = kNoTransition;
    memory.m_TransitionDuration = run.request.transitionDuration;
    memory.m_TransitionOffset = run.request.timeOffset;
    memory.m_TransitionTime = run.request.transitionTime;
    memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
    memory.m_FixedTransition = run.request.fixedDuration;
    // The request's transition time counts as already elapsed in the next state: offset 0.2 and
    // time 0.1 start it at 0.3. EvaluateState adds the fixed time.
    memory.m_NextStatePreviousTime = run.request.timeOffset + run.request.transitionTime;
    run.output.interrupted = wasInTransition;
    run.output.events[1] = kEnterMessageSet;
    return true;
}

void HoldInterruptedPose(Run& run)
{
    run.output.events[2] = kExitMessageSet;
    // Read before the flag is set below. If a pose is already being held, it is kept rather than
    // captured again.
    const bool capture = !run.memory.m_InInterruptedTransition;
    for (uint32_t m = 0; m < run.MotionSetCount(); ++m)
    {
        IStateMachineMixer* mixer = Mixer(run, m);
        if (mixer == nullptr)
            continue;
        if (capture)
            mixer->CaptureBlendedPose(run.output.hasIKOnFeet);
        mixer->MarkCapturedPoseForRefresh();
    }
    // The remembered mixers and pose flags date from before the capture, so they are dropped.
    ForgetMixers(run);
    run.memory.m_InInterruptedTransition = true;
}

void BlendCurrentAndNext(Run& run)
{
    // The transition time can pass 1 in its last update; capping it keeps the current side's
    // weight from going negative.
    const float w = std::min(run.memory.m_TransitionTime, 1.0f);
    for (uint32_t m = 0; m < run.MotionSetCount(); ++m)
    {
        const bool current = HasWeightedInput(run, m, Side::kCurrent);
        const bool next = HasWeightedInput(run, m, Side::kNext);
        IStateMachineMixer* mixer = Mixer(run, m);
        float* autoWeight = m < run.memory.m_MotionSetCount ? &run.memory.m_MotionSetAutoWeightArray[m] : nullptr;
        float currentWeight = 1.0f - w;
        float nextWeight = w;
        // With just one side playing, that side gets the full mixer weight and the fade moves to
        // the motion set's auto weight. At w = 0.3 with an empty current side, next gets 1 and the
        // auto weight 0.3, so the whole set fades in instead of blending with nothing.
        if (!current && next)
        {
            if (autoWeight != nullptr)
                *autoWeight = w;
            currentWeight = 0.0f;
            nextWeight = 1.0f;
        }
        else if (!next && current)
        {
            // The reverse case: at w = 0.3 the current side keeps 1 and the set fades out with
            // 0.7.
            if (autoWeight != nullptr)
                *autoWeight = 1.0f - w;
            currentWeight = 1.0f;
            nextWeight = 0.0f;
        }
        if (mixer != nullptr)
            mixer->SetInputWeights(currentWeight, nextWeight);
    }
}

void FinishTransition(Run& run)
{
    StateMachineMemory& memory = run.memory;
    run.output.transitionFinished = true;
    // The exit fields must be copied before the next state's values replace the current ones
    // below.
    memory.m_ExitStatePreviousTime = memory.m_CurrentStatePreviousTime;
    memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
    memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
    memory.m_ExitStateSpeedModifier = memory.m_CurrentStateSpeedModifier;
    run.output.events[0] = kExitMessageSet;
    // The current side's mixers still hold the state being left, so this reaches its clips.
    NotifyClips(run, Side::kCurrent, kExitMessageSet);
    memory.m_InTransition = false;
    memory.m_InDynamicTransition = false;
    memory.m_TransitionOffset = 0.0f;
    memory.m_TransitionTime = 0.0f;
    memory.m_TransitionIndex = kNoTransition;
    memory.m_TransitionSourceStateIndex = kNoTransition;
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
    memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
    // The mixers change sides at the start of the next update; until then they still hold both
    // states for this update's blend.
    memory.m_CleanAfterTransition = true;
}

// The running transition advances, the next state plays, and the two
// sides blend until the transition finishes.
void AdvanceTransition(Run& run, const TransitionConstant* running)
{
    StateMachineMemory& memory = run.memory;
    // The next side needs its clips when the transition starts, and again after the playable graph
    // was reset.
    if (run.started || memory.m_ResetPlayableGraph)
        SetUpClipInputs(run, run.State(memory.m_NextStateIndex), Side::kNext);

    const bool fixed = running != nullptr ? running->m_HasFixedDuration : memory.m_FixedTransition;
    float advance = 0.0f;
    // In the update that starts a transition the delta has already moved the current state, so
    // just the overshoot past the start point counts.
    if (!run.started)
    {
        const float duration = memory.m_CurrentStateDuration == 0.0f ? 1.0f : memory.m_CurrentStateDuration;
        // A fixed transition advances in seconds, any other in cycles of the current state. With
        // delta 0.1, speed 1, a current state of 2 s and transition duration 0.25, the time grows
        // by 0.1 / 0.25 = 0.4 if fixed and by 0.05 / 0.25 = 0.2 if not.
        advance = run.input.deltaTime * run.input.speed / (fixed ? 1.0f : duration);
    }
    // For a fixed transition the overshoot is scaled by the state's duration to match the advance:
    // 0.05 of a 2 s state becomes 0.1 s. An infinite duration is left out to keep the sum finite.
    const float scale = fixed && std::isfinite(memory.m_CurrentStateDuration) ? memory.m_CurrentStateDuration : 1.0f;
    // A transition of duration 0 gets a full 1 and so finishes in this same update.
    memory.m_TransitionTime += memory.m_TransitionDuration == 0.0f ? 1.0f : (advance + run.overshoot * scale) / memory.m_TransitionDuration;

    const StateConstant& next = run.State(memory.m_NextStateIndex);
    EvaluateState(run, next, Side::kNext, run.started && memory.m_InDynamicTransition);
    run.output.hasIKOnFeet = next.m_IKOnFeet;
    // Must follow EvaluateState, because NotifyClips reaches inputs with a positive weight and
    // those weights are set there.
    if (run.started)
        NotifyClips(run, Side::kNext, kEnterMessageSet);

    BlendCurrentAndNext(run);
    if (memory.m_TransitionTime >= 1.0f)
        FinishTransition(run);
}

// Returns a reference, so clearing the fixed time in EvaluateState reaches the caller's request.
// The local one must outlive the run.
StateRequest& RequestOf(const StateMachineInput& input, StateRequest& local) { return input.request != nullptr ? *input.request : local; }
} // namespace
} // namespace statemachine

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineFrameOutput& output,
                          StateMachineMemory& memory, StateMachineScratch& scratch)
{
    using namespace statemachine;
    StateRequest localRequest{};
    Run run{constant, input, output, memory, scratch, RequestOf(input, localRequest)};

    output.interrupted = false;
    if (constant.m_StateConstantCount == 0)
    {
        // An empty state machine gives its motion sets no weight. The events and the finished flag
        // keep their former values.
        for (uint32_t m = 0; m < constant.m_MotionSetCount && m < memory.m_MotionSetCount; ++m)
            memory.m_MotionSetAutoWeightArray[m] = 0.0f;
        return;
    }
    output.transitionFinished = false;
    for (uint32_t& word : output.events)
        word = kNoStateEvent;
    // Clears last update's message sets before any state is evaluated, since TimeClipInputs
    // chooses a set just for inputs that have none.
    NotifyClips(run, Side::kCurrent, kNoStateMessages);
    NotifyClips(run, Side::kNext, kNoStateMessages);

    // Completes the transition that finished in the last update. This must come before the current
    // state is looked at, so that the mixers agree with the states in memory.
    if (memory.m_CleanAfterTransition)
    {
        for (uint32_t m = 0; m < run.MotionSetCount(); ++m)
            if (IStateMachineMixer* mixer = Mixer(run, m))
                mixer->CompleteLastTransition();
        ForgetMixers(run);
        memory.m_CleanAfterTransition = false;
        memory.m_InInterruptedTransition = false;
    }
    const StateConstant& current = run.State(memory.m_CurrentStateIndex);
    // Motion set 0 decides for all: with nothing weighted there, the current side gets its clips.
    // After a graph reset they are assigned again, unless the current side is a held pose.
    if (!HasWeightedInput(run, 0, Side::kCurrent) || (memory.m_ResetPlayableGraph && !memory.m_InInterruptedTransition))
        SetUpClipInputs(run, current, Side::kCurrent);
    SetMixerWeights(run, 1.0f, 0.0f);

    // Kept before EvaluateState overwrites it; the transition search needs the time at which this
    // update began.
    const float previousCurrentTime = memory.m_CurrentStatePreviousTime;
    if (!memory.m_InInterruptedTransition)
        EvaluateState(run, current, Side::kCurrent, false);
    else
        RefreshInterruptedCurrentDuration(run);

    const bool wasInTransition = memory.m_InTransition;
    if (wasInTransition)
    {
        // Saved before a request or the search can overwrite the next state. Outside a transition
        // these fields keep their old values.
        memory.m_InterruptedStateIndex = memory.m_NextStateIndex;
        memory.m_InterruptedStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_InterruptedStateDuration = memory.m_NextStateDuration;
        memory.m_InterruptedStateSpeedModifier = memory.m_NextStateSpeedModifier;
    }
    SetAutoWeightsFromCurrent(run);
    run.started = ApplyStateRequest(run, wasInTransition);

    // Without a messenger the update ends here: the current state has been evaluated and a request
    // recorded, but no transition is searched for or advanced.
    if (input.messenger == nullptr)
        return;
    const TransitionConstant* running = GetActiveTransition(constant, memory);
    // A state request takes precedence: neither in the update that starts it nor while it runs are
    // other transitions searched.
    if (!run.started && !memory.m_InDynamicTransition)
    {
        run.started = SearchTransitions(run, running, wasInTransition, previousCurrentTime);
        // A message of the search may have run script code on the graph.
        ForgetMixers(run);
        // A callback during the search may have released the controller, so the run must not go on
        // if messages can no longer be sent.
        if (!CanSend(run))
            return;
        output.interrupted = wasInTransition && run.started;
    }
    // The pose must be captured before AdvanceTransition gives the next side's inputs to the new
    // state.
    if (output.interrupted)
        HoldInterruptedPose(run);
    if (memory.m_InTransition)
        AdvanceTransition(run, running);
}

// Brings the current state to its first pose without searching or advancing transitions. The
// output's events are not reset, so a message word the caller has already set is kept.
void StartStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineFrameOutput& output,
                       StateMachineMemory& memory, StateMachineScratch& scratch)
{
    using namespace statemachine;
    if (constant.m_StateConstantCount == 0)
        return;
    StateRequest localRequest{};
    Run run{constant, input, output, memory, scratch, RequestOf(input, localRequest)};
    const StateConstant& current = run.State(memory.m_CurrentStateIndex);
    SetUpClipInputs(run, current, Side::kCurrent);
    EvaluateState(run, current, Side::kCurrent, false);
    SetAutoWeightsFromCurrent(run);
}

bool IsStateMachineInputInvalid(const StateMachineInput& input)
{
    // A missing messenger is valid input; just one that is present but unable to send makes it
    // invalid.
    return input.messenger != nullptr && !StateMachineBehaviourMessenger::CanSend(*input.messenger);
}
} // namespace gaitrix
