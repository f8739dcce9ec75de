// A state's part of a run: its blended duration from its blend trees, its
// speed, and its time handed to the clip inputs of its state mixers.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ControllerRuntime/BlendTreeEvaluation.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/ControllerRuntime/StateMachinePlayables.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineRun.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"
#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"

namespace gaitrix
{
namespace statemachine
{
namespace
{
struct SideFields
{
    // The members are references into the run's memory and output, so a write through them is a
    // write to the state itself, and a later SideFields of the same side reads it back.
    // EvaluateState relies on this to pass the duration to TimeClipInputs.
    float& previousTime;
    float& duration;
    float& speedModifier;
    uint32_t& messageWord;
};

// Messages for the current state go to word 0 of the output's events and those for the next state
// to word 1.
SideFields FieldsOf(Run& run, Side side)
{
    StateMachineMemory& m = run.memory;
    if (side == Side::kCurrent)
        return {m.m_CurrentStatePreviousTime, m.m_CurrentStateDuration, m.m_CurrentStateSpeedModifier, run.output.events[0]};
    return {m.m_NextStatePreviousTime, m.m_NextStateDuration, m.m_NextStateSpeedModifier, run.output.events[1]};
}

const ValueConstant* FindParameter(const Run& run, uint32_t id, uint32_t type)
{
    // An ID of 0 stands for no parameter. The caller also needs the values to read from, so a run
    // without them has no parameters.
    if (id == 0 || run.input.values == nullptr)
        return nullptr;
    const int32_t index = FindValueIndex(run.scratch.values, id);
    if (index < 0)
        return nullptr;
    const ValueConstant& value = run.scratch.values->m_ValueArray[index];
    // A parameter of another type counts as missing. m_Index is used as an index into the array of
    // the parameter's own type, so a wrong type would read an unrelated value.
    return value.m_Type == type ? &value : nullptr;
}

// Leaves `value` untouched on failure. Callers therefore load their fallback first: 1 for the
// speed modifier in GetStateSpeed, the state's constant offset in BlendedDuration.
bool ReadFloatParameter(const Run& run, uint32_t id, float& value)
{
    const ValueConstant* parameter = FindParameter(run, id, kFloatType);
    if (parameter == nullptr || parameter->m_Index >= run.input.values->m_FloatCount)
        return false;
    value = run.input.values->m_FloatValues[parameter->m_Index];
    return true;
}

bool ReadBoolParameter(const Run& run, uint32_t id, bool& value)
{
    const ValueConstant* parameter = FindParameter(run, id, kBoolType);
    if (parameter == nullptr || parameter->m_Index >= run.input.values->m_BoolCount)
        return false;
    value = run.input.values->m_BoolValues[parameter->m_Index];
    return true;
}

const ClipSetCurveIndices& Clips(const Run& run)
{
    // The shared empty set lets callers take a reference without a null check. Its entry count of
    // 0 makes ClipOfID answer null for any ID.
    static const ClipSetCurveIndices kNoClips = {};
    return run.input.clips != nullptr ? *run.input.clips : kNoClips;
}

AnimationClip* ClipOfID(const Run& run, uint32_t clipID)
{
    const ClipSetCurveIndices& clips = Clips(run);
    return clipID < clips.entryCount ? clips.entries[clipID].clip : nullptr;
}

// Without a weight array a motion set weighs 1. The index is not checked here, so it must be below
// the run's motion set count.
float MotionSetWeight(const Run& run, uint32_t motionSet)
{
    return run.input.motionSetWeights != nullptr ? run.input.motionSetWeights[motionSet] : 1.0f;
}

bool PlaysMotionSet(const StateConstant& state, uint32_t motionSet) { return GetBlendTreeForMotionSet(state, motionSet) != nullptr; }

// Gives each clip input of the mixer its leaf's weight (0 without a
// weighted leaf) and each weighted leaf's input the state's fields; the
// motion set's share of the state's duration. Every clip input is weighed
// once: the leaves come in node order, and one out of order only weighs its
// input again, as it would after all of them were cleared.
float WeighLeaves(Run& run, const StateConstant& state, const BlendTreeConstant& tree, uint32_t motionSet, IStateMixer* mixer, bool mirror,
                  float cycleOffset)
{
    BlendTreeScratchSet& set = *run.scratch.blendTrees;
    BlendTreeInput& input = *set.inputs[motionSet];
    input = {run.scratch.values, run.input.values};
    BlendTreeLeafList& leaves = *set.leafLists[motionSet];
    EvaluateBlendTree(tree, input, leaves, *set.scratches[motionSet], Clips(run));
    const uint32_t count = mixer != nullptr ? mixer->GetClipInputCount() : 0;
    uint32_t cleared = 0; // inputs before it are weighed
    // The list ends at the first entry without a clip, or at its capacity when it is full.
    for (uint32_t i = 0; i < leaves.capacity && leaves.entries[i].clipID != kNoBlendClip; ++i)
    {
        const BlendTreeLeaf& leaf = leaves.entries[i];
        if (leaf.leafIndex >= count)
            continue;
        // Inputs skipped between two leaves get weight 0. With 5 inputs and leaves at 1 and 3, the
        // first leaf clears 0, the second clears 2, and the loop after the leaves clears 4.
        for (; cleared < leaf.leafIndex; ++cleared)
            mixer->SetInputWeight(cleared, 0.0f);
        // The maximum keeps `cleared` from moving back. With leaf 3 before leaf 1 it stays at 4;
        // falling back to 2 would let the final loop set input 3 to 0 again.
        cleared = std::max(cleared, leaf.leafIndex + 1);
        mixer->SetInputWeight(leaf.leafIndex, leaf.weight);
        IStateClipInput* clipInput = mixer->GetClipInput(leaf.leafIndex);
        if (clipInput == nullptr)
            continue;
        StateClipFields& fields = clipInput->GetStateFields();
        fields.speed = state.m_Speed * leaf.speed;
        // Two mirrorings cancel out: a mirrored leaf in a mirrored state plays unmirrored.
        fields.mirror = leaf.mirror != mirror;
        // A mirrored state shifts its clips by half a cycle; a leaf's own mirror flag adds no
        // shift. The sum is not wrapped: a mirrored state with offset 0.25 and a leaf offset of
        // 0.5 gives 1.25.
        fields.cycleOffset = (mirror ? 0.5f : 0.0f) + cycleOffset + leaf.cycleOffset;
        fields.nameID = state.m_NameID;
        fields.pathID = state.m_PathID;
        fields.fullPathID = state.m_FullPathID;
        fields.tagID = state.m_TagID;
        fields.loop = state.m_Loop;
    }
    for (; cleared < count; ++cleared)
        mixer->SetInputWeight(cleared, 0.0f);
    // A later motion set that plays this state takes its weight away from the earlier ones. If set
    // 0 has weight 1 and lasts 2 s, and set 1 has weight 0.25 and lasts 4 s, set 0 adds 0.75 * 2 =
    // 1.5 and set 1 adds 0.25 * 4 = 1, for 2.5 s in all. A later set without a tree for the state
    // takes nothing.
    float later = 1.0f;
    for (uint32_t j = motionSet + 1; j < run.MotionSetCount(); ++j)
        if (PlaysMotionSet(state, j))
            later *= 1.0f - MotionSetWeight(run, j);
    return later * leaves.duration * MotionSetWeight(run, motionSet);
}

float BlendedDuration(Run& run, const StateConstant& state, Side side)
{
    bool mirror = state.m_Mirror;
    if (state.m_MirrorParamID != 0)
        ReadBoolParameter(run, state.m_MirrorParamID, mirror);
    float cycleOffset = state.m_CycleOffset;
    if (state.m_CycleOffsetParamID != 0)
        ReadFloatParameter(run, state.m_CycleOffsetParamID, cycleOffset);
    // The clamp covers the constant as well as a parameter, which may hold any value at run time.
    cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);

    float duration = 0.0f;
    // The mixers are left alone here, so their inputs keep the weights they had. EvaluateState
    // replaces the duration of 0 with 1.
    if (state.m_BlendTreeConstantIndexArray.IsNull())
        return duration;
    // The fill inputs are left to TimeClipInputs, which weighs every one
    // after this.
    for (uint32_t m = 0; m < run.MotionSetCount(); ++m)
    {
        // The mixer may be null. The tree is still evaluated then, because the state's duration
        // must not depend on whether a mixer is present.
        IStateMixer* mixer = StateMixer(run, m, side);
        if (const BlendTreeConstant* tree = GetBlendTreeForMotionSet(state, m))
            duration += WeighLeaves(run, state, *tree, m, mixer, mirror, cycleOffset);
        else if (mixer != nullptr)
            for (uint32_t i = 0, count = mixer->GetClipInputCount(); i < count; ++i)
                mixer->SetInputWeight(i, 0.0f);
    }
    return duration;
}

// Evaluation phase 1 makes a state's first message an enter; other phases give an update.
uint32_t FirstMessageSet(const Run& run) { return run.input.evaluationPhase == 1 ? kEnterMessageSet : kUpdateMessageSet; }

// Evaluating a state, for one motion set: every weighted clip input of its
// mixer takes the state's time and fields.
void TimeClipInputs(Run& run, const StateConstant& state, uint32_t motionSet, Side side, float time, float previousTime)
{
    IStateMixer* mixer = StateMixer(run, motionSet, side);
    if (mixer == nullptr)
        return;
    // The duration and speed modifier read here are the ones EvaluateState stored just before, so
    // this must run after them.
    SideFields fields = FieldsOf(run, side);
    const uint32_t count = mixer->GetClipInputCount();
    bool anyPositive = false;
    if (PlaysMotionSet(state, motionSet))
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const float weight = mixer->GetInputWeight(i);
            // This comes before the clip check: an input with a positive weight but no clip still
            // counts as playing and keeps the fill input off.
            anyPositive |= weight > 0.0f;
            IStateClipInput* clipInput = mixer->GetClipInput(i);
            AnimationClip* clip = clipInput != nullptr ? clipInput->GetClip() : nullptr;
            if (weight == 0.0f || clip == nullptr)
                continue;
            // A message set chosen earlier in the update is kept. EvaluateStateMachine first
            // resets weighted inputs to kNoStateMessages, which is what lets this line choose
            // again.
            if (clipInput->GetMessageSet() == kNoStateMessages && weight > 0.0f)
                clipInput->SetMessageSet(FirstMessageSet(run), weight);
            const float length = clip->GetClipLength();
            StateClipFields& clipFields = clipInput->GetStateFields();
            clipFields.ikOnFeet = state.m_IKOnFeet;
            // The state's time counts in cycles and the clip's in seconds: time 1.5 on a clip of 2
            // s gives 3 s. It is not wrapped here.
            clipInput->SetTime(static_cast<double>(time) * length);
            clipFields.previousTime = previousTime * length;
            clipFields.stateMachineMemory = &run.memory;
            clipFields.evaluationPhase = run.input.evaluationPhase;
            clipFields.writeDefaultValues = state.m_WriteDefaultValues;
            clipFields.normalizedTime = time;
            clipFields.stateDuration = fields.duration;
            clipFields.stateSpeed = state.m_Speed;
            clipFields.speedModifier = fields.speedModifier;
        }
    }
    // Nothing of the state plays and it does not write defaults: the fill
    // input keeps the values where they are.
    const bool fill = !anyPositive && !state.m_WriteDefaultValues;
    // The fill input sits right after the clip inputs, at index `count`. It gets a weight either
    // way, so a fill from an earlier update does not linger.
    mixer->SetInputWeight(count, fill ? 1.0f : 0.0f);
    if (fill)
        mixer->MarkFillInputForRefresh();
    run.output.usedFillInput = fill;
}
} // namespace

bool CanSend(const Run& run)
{
    // The answer is cached in the run: negative means not asked yet, 0 no and 1 yes. A run without
    // a messenger cannot send.
    if (run.canSend < 0)
        run.canSend = run.input.messenger != nullptr && StateMachineBehaviourMessenger::CanSend(*run.input.messenger) ? 1 : 0;
    return run.canSend == 1;
}

// Makes the next CanSend ask the messenger again, which is needed once a callback may have
// released the controller.
void ForgetCanSend(Run& run) { run.canSend = -1; }

float GetStateSpeed(Run& run, const StateConstant& state, Side side)
{
    float modifier = 1.0f;
    if (state.m_SpeedParamID != 0)
        ReadFloatParameter(run, state.m_SpeedParamID, modifier);
    // The modifier is stored even when it is the default 1, so one from an earlier state does not
    // remain.
    FieldsOf(run, side).speedModifier = modifier;
    // The sign of the state's own speed is dropped here and reaches the clips through WeighLeaves
    // instead. With m_Speed -2, modifier 0.5 and input speed 1 the result is 1, so the state's
    // time runs forward; a negative modifier or input speed does turn it back.
    return modifier * std::fabs(state.m_Speed) * run.input.speed;
}

// Clips go to inputs in node order, counting just the nodes that have a clip. For nodes root, A,
// inner, B, input 0 gets A and input 1 gets B. WeighLeaves addresses the same inputs by leafIndex,
// so the two numberings must agree.
void SetUpClipInputs(Run& run, const StateConstant& state, Side side)
{
    for (uint32_t m = 0; m < run.MotionSetCount(); ++m)
    {
        const BlendTreeConstant* tree = GetBlendTreeForMotionSet(state, m);
        IStateMixer* mixer = StateMixer(run, m, side);
        if (tree == nullptr || mixer == nullptr)
            continue;
        const uint32_t count = mixer->GetClipInputCount();
        uint32_t input = 0;
        for (uint32_t n = 0; n < tree->m_NodeCount && input < count; ++n)
        {
            const BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr || node->m_ClipID == kNoBlendClip)
                continue;
            if (IStateClipInput* clipInput = mixer->GetClipInput(input))
                clipInput->SetClip(ClipOfID(run, node->m_ClipID));
            // The number advances even if the clip input is null, or the clips after it would
            // shift by one.
            ++input;
        }
        // Inputs beyond the tree's leaves lose their clip, so none from an earlier state remains.
        for (; input < count; ++input)
            if (IStateClipInput* clipInput = mixer->GetClipInput(input))
                clipInput->SetClip(nullptr);
    }
}

void NotifyClips(Run& run, Side side, uint32_t messageSet)
{
    for (uint32_t m = 0; m < run.MotionSetCount(); ++m)
    {
        // A motion set that holds a captured pose is passed over, so its clip inputs keep their
        // message sets.
        if (Mixer(run, m) == nullptr || IsHoldingCapturedPose(run, m))
            continue;
        IStateMixer* stateMixer = StateMixer(run, m, side);
        if (stateMixer == nullptr)
            continue;
        for (uint32_t i = 0, count = stateMixer->GetClipInputCount(); i < count; ++i)
        {
            const float weight = stateMixer->GetInputWeight(i);
            IStateClipInput* clipInput = stateMixer->GetClipInput(i);
            if (weight > 0.0f && clipInput != nullptr)
                clipInput->SetMessageSet(messageSet, weight);
        }
    }
}

// The order matters: BlendedDuration sets the input weights that TimeClipInputs reads, and the
// speed and duration must be known before the time can be computed.
void EvaluateState(Run& run, const StateConstant& state, Side side, bool resynchronise)
{
    float baseDuration = BlendedDuration(run, state, side);
    // A state without a blended duration counts as one second long, which also keeps the divisions
    // below defined.
    if (baseDuration == 0.0f)
        baseDuration = 1.0f;
    if (side == Side::kNext)
        run.memory.m_NextStateBaseDuration = baseDuration;

    const float speed = GetStateSpeed(run, state, side);
    SideFields fields = FieldsOf(run, side);
    // With a base duration of 2 s and speed 0.5 the state lasts 4 s, and a delta of 0.1 s gives a
    // step of 0.025 cycles. Speed 0 gives an infinite duration and a step of 0, so the time stands
    // still.
    fields.duration = speed == 0.0f ? std::numeric_limits<float>::infinity() : baseDuration / std::fabs(speed);
    const float step = speed * run.input.deltaTime / baseDuration;

    float previous = fields.previousTime;
    float time = 0.0f;
    if (run.memory.m_ActiveGotoState && run.request.stateID == 0)
    {
        // A transition's start hands over the destination's start time.
        time = run.request.timeOffset + run.request.fixedTime / fields.duration;
        // The time has jumped, so the previous time is set one step behind it; the clips then see
        // an ordinary interval. An offset of 0.25 plus 1 s of a 4 s state gives time 0.5 and, with
        // step 0.025, previous 0.475.
        previous = time - step;
        run.memory.m_ActiveGotoState = false;
        // The fixed time is used up, since the request may belong to the caller and would
        // otherwise be added again.
        run.request.fixedTime = 0.0f;
    }
    else if (resynchronise)
    {
        // ApplyStateRequest has already put the offset into the next state's time. The fixed time
        // in seconds could not be added there, because the duration is first known here.
        time = run.memory.m_NextStatePreviousTime + run.request.fixedTime / fields.duration;
        previous = time - step;
        run.request.fixedTime = 0.0f;
    }
    else
        time = previous + step;

    for (uint32_t m = 0; m < run.MotionSetCount(); ++m)
        TimeClipInputs(run, state, m, side, time, previous);
    // A message chosen earlier, such as the enter of a requested state, is kept.
    if (fields.messageWord == kNoStateEvent)
        fields.messageWord = FirstMessageSet(run);

    // Stored last, because the resynchronising branch above still reads the old value from memory.
    fields.previousTime = time;
    run.output.hasIKOnFeet = state.m_IKOnFeet;
}
} // namespace statemachine
} // namespace gaitrix
