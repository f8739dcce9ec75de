/*
 * Plays one animation clip as a node of a playable graph: it samples the clip's curves at the
 * node's time and writes values, root motion and human pose into the node output. AllocateBindings
 * must first find the clip in the context's clip set and create the sampling buffers; until then
 * both process methods take their unbound branch. SetTime and UpdateTime keep the previous time,
 * which root motion and event windows use as the start of the interval. Separately installed steps
 * do the root motion, value adjustment and human pose work.
 */
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Clip/BoundValues.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Runtime/Animation/Playables/AnimationNodeValues.h"
#include "Runtime/Animation/Playables/ClipEvaluationSteps.h"
#include "Runtime/Animation/Sampling/ClipLoopTime.h"
#include "Runtime/Animation/Sampling/ClipSampling.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
// The humanoid pose a humanoid context's clip playable keeps at hand.
constexpr size_t kHumanPoseBufferSize = std::max<size_t>(512, sizeof(gaitrix::HumanPose));
// The state machine's record of the state being left holds the transition's
// speed in the third float of its second vector.
constexpr size_t kStateInfoTransitionSpeedOffset = 16 + 2 * sizeof(float);
// How far the first update's window opens before the start.
constexpr float kFirstUpdateNudge = 1e-6f;

// Sampling dereferences the inner clip as well as the constant, so both must be present before a
// clip is bound.
bool HasClipData(const AnimationClip& clip)
{
    const gaitrix::ClipMuscleConstant* constant = clip.GetMuscleClip();
    return constant != nullptr && constant->m_Clip.Get() != nullptr;
}

// The bindings index the samples up to the clip's full curve count, which
// sizes the sample buffer: a count past 32 bits would size it short.
bool CurveCountFits(const gaitrix::Clip& clip)
{
    // The first operand is widened so the sum is done in 64 bits: 4294967295 + 1 gives 4294967296
    // and is refused, where 32 bits would wrap to 0.
    const uint64_t curves = uint64_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.dataSize;
    return curves <= UINT32_MAX;
}

// A null values pointer is accepted when valueCount is 0, since a clip without curves needs no
// storage.
bool BufferHoldsEveryCurve(const gaitrix::ClipSampleBuffer* buffer)
{
    return buffer != nullptr && (buffer->valueCount == 0 || buffer->values != nullptr);
}
} // namespace

AnimationClipPlayable::AnimationClipPlayable(AnimationClip* clip) : m_Clip(clip) {}

void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    // Setting the same clip again keeps the bindings. Otherwise they are marked stale here, not
    // freed; the old buffers stay until DeallocateBindings runs.
    if (clip == m_Clip)
        return;
    m_Clip = clip;
    MarkBindingsStale();
    MarkChainTopForRebinding();
}

void AnimationClipPlayable::SetTime(double time)
{
    // The time before the jump is stored first, since the base call replaces it.
    m_PreviousTime = static_cast<float>(GetTime());
    AnimationPlayable::SetTime(time);
}

void AnimationClipPlayable::UpdateTime(double delta)
{
    // An explicitly set time already had its previous time recorded in SetTime, so that is not
    // overwritten here.
    if ((GetFlags() & kPlayableTimeSet) == 0)
    {
        m_PreviousTime = static_cast<float>(GetTime());
        SetEventWindowFlags(kEventWindowDefault);
        // With deltas 0, 0.1, 0.1 the node stays kNeverUpdated, then moves to kFirstUpdateDone
        // with the first-update window flag, then to kRunning with the default flag. A zero delta
        // does not use up the first update.
        if (m_UpdateState == kFirstUpdateDone)
        {
            m_UpdateState = kRunning;
        }
        else if (delta != 0.0 && m_UpdateState == kNeverUpdated)
        {
            SetEventWindowFlags(kEventWindowFirstUpdate);
            m_UpdateState = kFirstUpdateDone;
        }
    }
    AnimationPlayable::UpdateTime(delta);
}

void AnimationClipPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectAnimationClips(clips);
}

void AnimationClipPlayable::CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectClipPlayables(playables);
}

// Freed here because the base destructor can no longer reach this class's override.
AnimationClipPlayable::~AnimationClipPlayable() { DeallocateBindings(); }

void AnimationClipPlayable::AllocateBindings(const AnimationPlayableEvaluationConstant& context)
{
    if (m_BindingsAllocated != 0)
        return;
    const gaitrix::ClipSetCurveIndices* set = context.clipSet;
    const gaitrix::ClipCurveIndices* match = nullptr;
    // The first entry for this clip that can be sampled wins. Without a match the clip pointers
    // are not set, and the base bindings are still made.
    for (uint32_t i = 0; m_Clip != nullptr && set != nullptr && i < set->entryCount; ++i)
    {
        const gaitrix::ClipCurveIndices& entry = set->entries[i];
        if (entry.clip == m_Clip && HasClipData(*m_Clip) && CurveCountFits(*m_Clip->GetMuscleClip()->m_Clip))
        {
            match = &entry;
            break;
        }
    }
    if (match != nullptr)
    {
        const gaitrix::ClipMuscleConstant& constant = *m_Clip->GetMuscleClip();
        const gaitrix::Clip& clip = *constant.m_Clip;
        m_ClipConstant = &constant;
        m_ClipHasRootMotion = gaitrix::ClipHasRootCurves(constant) || gaitrix::ClipHasMotionCurves(constant) ? 1 : 0;
        m_ClipHasHumanPose = gaitrix::ClipHasHumanCurves(constant) ? 1 : 0;
        m_ClipBindings = match;
        // Shared bindings size the sampling state by the curves the entry needs, otherwise by the
        // clip's whole count; a negative count becomes 0.
        const int32_t curves = context.sharedBindings ? match->neededCurveCount : int32_t(gaitrix::ClipCurveCount(constant));
        m_ClipMemory = gaitrix::CreateClipSamplingState(clip, uint32_t(std::max(curves, 0)), m_Allocator);
        m_ClipOutput = gaitrix::CreateClipSampleBuffer(clip, m_Allocator);
        // When the sample buffer is incomplete, what was built so far is released and the base
        // part is allocated alone, so evaluation sees an unbound clip instead of reading values
        // that are not there.
        if (!BufferHoldsEveryCurve(m_ClipOutput))
        {
            DeallocateBindings();
            AnimationPlayable::AllocateBindings(context);
            return;
        }
        // ProcessRootMotion reads through this mask when the root is wanted without the generic
        // values.
        m_RootReadMask = gaitrix::CreateValueArrayMask(set->valueConstant, m_Allocator);
        if (m_RootReadMask != nullptr)
            gaitrix::SetXformMask(context.rootSlots, m_RootReadMask, true);
        if (context.IsHumanoid())
            m_HumanPoseBuffer = static_cast<gaitrix::HumanPose*>(m_Allocator.Allocate(kHumanPoseBufferSize, 16));
    }
    AnimationPlayable::AllocateBindings(context);
}

void AnimationClipPlayable::DeallocateBindings()
{
    gaitrix::DestroyClipSamplingState(m_ClipMemory, m_Allocator);
    gaitrix::DestroyClipSampleBuffer(m_ClipOutput, m_Allocator);
    gaitrix::DestroyValueArrayMask(m_RootReadMask, m_Allocator);
    m_Allocator.Free(m_HumanPoseBuffer);
    // Evaluation tells a bound clip from an unbound one by these pointers, and the destructor runs
    // this method again, so none may keep a freed address.
    m_ClipConstant = nullptr;
    m_ClipBindings = nullptr;
    m_ClipHasHumanPose = 0;
    m_ClipHasRootMotion = 0;
    m_ClipMemory = nullptr;
    m_ClipOutput = nullptr;
    m_RootReadMask = nullptr;
    m_HumanPoseBuffer = nullptr;
    AnimationPlayable::DeallocateBindings();
}

float AnimationClipPlayable::NormalizedTime(double time) const
{
    // The result is not wrapped: 5 seconds into a 2 second clip give 2.5. A missing clip or one of
    // zero length gives 0.
    const float length = m_Clip != nullptr ? m_Clip->GetClipLength() : 0.0f;
    return length != 0.0f ? float(time) / length : 0.0f;
}

void AnimationClipPlayable::SampleAt(float normalizedTime)
{
    const gaitrix::ClipMuscleConstant& constant = *m_ClipConstant;
    // The phase is kept in m_SampledValue for the steps that run later. A phase of 0.25 in a clip
    // from 1 to 3 samples at 1 + 0.25 * 2 = 1.5.
    m_SampledValue = gaitrix::ClipPosePhase(constant, normalizedTime, m_SpeedScale, m_CycleOffset);
    const float localTime = constant.m_StartTime + m_SampledValue * (constant.m_StopTime - constant.m_StartTime);
    gaitrix::EvaluateClip(*constant.m_Clip, localTime, *m_ClipMemory, *m_ClipOutput);
}

void AnimationClipPlayable::ProcessRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                              AnimationNodeOutput& output)
{
    if (m_ClipHasRootMotion != 0)
        output.m_Status |= kNodeHasRootMotion;
    const gaitrix::ValueArray* defaults = EvaluationDefaults(context, input);
    if (m_ClipConstant == nullptr || m_ClipMemory == nullptr || m_ClipOutput == nullptr)
    {
        if (output.m_RootMotion != nullptr)
            gaitrix::ResetRootMotionOutput(output.m_RootMotion);
        if (context.rootMotion)
            ClearRootValues(context, output);
        // The mask is cleared before the defaults are written, so marks made by those writers are
        // not lost.
        if (input.genericValues && output.m_ValueMask != nullptr)
            gaitrix::SetValueMask(output.m_ValueMask, false);
        if (m_LeaveUnboundUnwritten == 0)
        {
            WriteRootDefaults(context, defaults, output);
            if (input.genericValues)
                WriteDefaultsExceptRoot(context, defaults, output);
        }
        return;
    }
    const ClipEvaluationSteps* steps = GetClipEvaluationSteps();
    // A humanoid's motion, and a generic clip's motion curves when root motion is wanted.
    const bool motion = context.IsHumanoid() || (context.rootMotion && gaitrix::ClipHasMotionCurves(*m_ClipConstant));
    // Without a root motion output or an installed step, clip motion is off, but the root's slots
    // can still be read from the curves.
    const bool clipMotion = motion && output.m_RootMotion != nullptr && steps != nullptr && steps->evaluateRootMotion != nullptr;
    // Returning before SampleAt saves the sampling when no result is wanted or there are no values
    // to write to.
    if (output.m_Values == nullptr || (!context.rootMotion && !input.genericValues && !clipMotion))
        return;
    const ClipEvaluationArguments arguments = StepArguments(context, input);
    SampleAt(arguments.normalizedTime);
    const gaitrix::ValueArray* fallback = input.fallbackValues != nullptr ? input.fallbackValues : defaults;
    if (fallback != nullptr && (context.rootMotion || input.genericValues))
    {
        // The root's slots alone, unless every generic value is wanted too.
        const gaitrix::ValueArrayMask* readMask = input.genericValues ? nullptr : m_RootReadMask;
        gaitrix::ReadBoundValues(*fallback, m_ClipOutput->values, *m_ClipBindings, sizeof(PPtr<Object>), *output.m_Values,
                                 *output.m_ValueMask, false, readMask);
    }
    // The step needs the buffer and phase that SampleAt left, so it runs last.
    if (clipMotion)
        EvaluateRootMotionStep(*steps, arguments, output);
}

// Collects what the steps need from the bound clip and the node's settings. The phase stays 0
// until the caller has sampled and sets it.
ClipEvaluationArguments AnimationClipPlayable::StepArguments(const AnimationPlayableEvaluationConstant& context,
                                                             const AnimationPlayableEvaluationInput& input) const
{
    const gaitrix::ClipMuscleConstant& constant = *m_ClipConstant;
    ClipEvaluationArguments arguments = {};
    arguments.constant = &constant;
    arguments.bindings = m_ClipBindings;
    arguments.context = &context;
    arguments.normalizedTime = NormalizedTime(GetTime());
    arguments.normalizedPreviousTime = NormalizedTime(m_PreviousTime);
    arguments.speed = m_SpeedScale;
    arguments.mirror = m_SpeedFlag;
    arguments.cycleOffset = m_CycleOffset;
    arguments.additive = input.additive != 0;
    arguments.loopBlend = constant.m_LoopTime && constant.m_LoopBlend;
    arguments.removeStartOffset = m_RemoveStartOffset != 0;
    arguments.applyFootIK = m_ApplyFootIK != 0;
    return arguments;
}

void AnimationClipPlayable::EvaluateRootMotionStep(const ClipEvaluationSteps& steps, ClipEvaluationArguments arguments,
                                                   AnimationNodeOutput& output)
{
    // The arguments came by value, so setting the phase leaves the caller's copy alone.
    arguments.phase = m_SampledValue;
    // The previous time samples into buffers of the job's own, so the
    // playable's stream cache keeps playing forward.
    const gaitrix::Clip& clip = *m_ClipConstant->m_Clip;
    gaitrix::memory::GaitrixAllocator jobAllocator(kMemTempJobAlloc);
    gaitrix::ClipSamplingState* state = gaitrix::CloneClipSamplingState(*m_ClipMemory, jobAllocator);
    gaitrix::ClipSampleBuffer* previous = gaitrix::CreateClipSampleBuffer(clip, jobAllocator);
    // If either allocation fails, the step is skipped and the root motion output is left as it
    // was; the clean-up below still runs for both.
    if (state != nullptr && previous != nullptr)
    {
        // The same mapping from phase to clip time as in SampleAt, but for the previous time and
        // without touching m_SampledValue.
        const float phase = gaitrix::ClipPosePhase(*m_ClipConstant, arguments.normalizedPreviousTime, m_SpeedScale, m_CycleOffset);
        gaitrix::EvaluateClip(clip, m_ClipConstant->m_StartTime + phase * (m_ClipConstant->m_StopTime - m_ClipConstant->m_StartTime), *state,
                              *previous);
        steps.evaluateRootMotion(arguments, *previous, *m_ClipOutput, output);
    }
    gaitrix::DestroyClipSampleBuffer(previous, jobAllocator);
    gaitrix::DestroyClipSamplingState(state, jobAllocator);
}

void AnimationClipPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                             AnimationNodeOutput& output)
{
    const gaitrix::ValueArray* defaults = EvaluationDefaults(context, input);
    if (m_ClipConstant == nullptr || m_ClipMemory == nullptr || m_ClipOutput == nullptr)
    {
        // An unbound node either disclaims its values by clearing the mask or fills in defaults,
        // as m_LeaveUnboundUnwritten chooses.
        if (m_LeaveUnboundUnwritten != 0)
        {
            if (output.m_ValueMask != nullptr)
                gaitrix::SetValueMask(output.m_ValueMask, false);
        }
        else
        {
            WriteDefaultsExceptRoot(context, defaults, output);
        }
        if (context.humanoidPass)
        {
            if (output.m_RootMotion != nullptr)
                gaitrix::ResetRootMotionOutput(output.m_RootMotion);
            gaitrix::ResetHumanPoses(&output);
        }
        return;
    }
    ClipEvaluationArguments arguments = StepArguments(context, input);
    // The clip is sampled again here, because ProcessRootMotion can return before it samples.
    SampleAt(arguments.normalizedTime);
    arguments.phase = m_SampledValue;
    const ClipEvaluationSteps* steps = GetClipEvaluationSteps();
    const gaitrix::ValueArray* fallback = input.fallbackValues != nullptr ? input.fallbackValues : defaults;
    if (fallback != nullptr && output.m_Values != nullptr)
    {
        gaitrix::ReadBoundValues(*fallback, m_ClipOutput->values, *m_ClipBindings, sizeof(PPtr<Object>), *output.m_Values,
                                 *output.m_ValueMask, false, nullptr);
        // The adjustment works on the values just read, so it follows ReadBoundValues and is
        // skipped when nothing was read.
        if (steps != nullptr && steps->adjustValues != nullptr)
            steps->adjustValues(arguments, output);
    }
    if (context.humanoidPass)
    {
        // Both bits are cleared before being set from this clip, so a stale one cannot linger,
        // while other bits such as kNodeHasRootMotion from ProcessRootMotion are kept.
        output.m_Status = (output.m_Status & ~(kNodeApplyFootIK | kNodeHasHumanPose)) | (m_ApplyFootIK != 0 ? kNodeApplyFootIK : 0u) |
                          (m_ClipHasHumanPose != 0 ? kNodeHasHumanPose : 0u);
        if (steps != nullptr && steps->evaluateHumanPose != nullptr && output.m_HumanPose != nullptr)
            steps->evaluateHumanPose(arguments, *m_ClipOutput, output);
    }
}

// Builds the interval of clip time whose events are due. It needs a clip and its constant, which
// CollectAnimationEvents checks before calling.
ClipEventWindow AnimationClipPlayable::MakeEventWindow(float weight) const
{
    const gaitrix::ClipMuscleConstant& constant = *m_ClipConstant;
    const float length = m_Clip->GetClipLength();
    // A clip of zero length divides by 1, so the times stay finite.
    const float lengthOrOne = length != 0.0f ? length : 1.0f;
    ClipEventWindow window;
    window.clip = m_Clip;
    window.toTime = float(GetTime()) / lengthOrOne;
    window.fromTime = m_PreviousTime / lengthOrOne;
    window.stateInfo = m_StateInfo;
    window.clipInfo.clipInstanceID = m_Clip->GetInstanceID();
    window.clipInfo.weight = weight;
    // Without a transition the factor stays 1. With one, the float is copied from byte 24 of the
    // raw record; memcpy avoids reading it through a mismatched pointer type.
    float transitionSpeed = 1.0f;
    if (m_EventWindowTransition != nullptr)
        std::memcpy(&transitionSpeed, m_StateInfo.bytes + kStateInfoTransitionSpeedOffset, sizeof(float));
    window.speed = m_SpeedScale * transitionSpeed;
    window.fireFlag = 1;

    const bool negative = GetTime() < 0.0;
    const gaitrix::ClipLoopTime to = gaitrix::GetClipLoopTime(constant, window.toTime, negative, m_CycleOffset, m_SpeedScale);
    const gaitrix::ClipLoopTime from = gaitrix::GetClipLoopTime(constant, window.fromTime, negative, m_CycleOffset, m_SpeedScale);
    window.toTime = to.time;
    window.fromTime = from.time;
    // Loop times start over with a new cycle, so crossed cycles are added to keep the window
    // continuous: with length 2, 1.5 in cycle 0 to 0.5 in cycle 1 becomes 1.5 to 2.5. Backward
    // play subtracts instead. The difference is taken in 64 bits so it cannot overflow.
    if (to.cycles > from.cycles && window.speed > 0.0f)
        window.toTime += length * float(int64_t(to.cycles) - from.cycles);
    else if (to.cycles < from.cycles && window.speed < 0.0f)
        window.toTime -= length * float(int64_t(from.cycles) - to.cycles);

    // With a negative speed the start moves later, otherwise earlier, so the nudge widens the
    // window in either direction.
    if ((m_EventWindowFlags & kEventWindowFirstUpdate) != 0)
    {
        // An event exactly at the start fires on the first update.
        window.fromTime += std::signbit(window.speed) ? kFirstUpdateNudge : -kFirstUpdateNudge;
    }
    else if ((m_EventWindowFlags & kEventWindowTransition) != 0 && constant.m_LoopTime && m_EventWindowTransition != nullptr)
    {
        // Leaving the state: the window ends where the transition does.
        const gaitrix::TransitionConstant& transition = *m_EventWindowTransition;
        // The exit time goes through the same loop mapping as the window's times, so the two can
        // be compared.
        const gaitrix::ClipLoopTime start = gaitrix::GetClipLoopTime(constant, transition.m_ExitTime, negative, m_CycleOffset, m_SpeedScale);
        float end = start.time;
        // An exit that maps to 0 in a cycle other than the first is taken as the clip's end, so
        // length 2 gives 2.
        if (start.cycles != 0 && end == 0.0f)
            end += length;
        // A duration that is not fixed is a fraction of the clip: 0.25 with length 2 adds 0.5.
        end += transition.m_HasFixedDuration ? transition.m_TransitionDuration : transition.m_TransitionDuration * length;
        if (window.toTime >= end)
        {
            window.toTime = end;
            // With length 2, an end of 4 is a whole number of cycles and clears fireFlag; an end
            // of 2.5 gives 1.25 and leaves it at 1.
            if (length != 0.0f && std::trunc(end / length) == end / length)
                window.fireFlag = 0;
            // Cutting the end may put it before the start, which would invert the window.
            window.fromTime = std::min(window.fromTime, window.toTime);
        }
    }
    return window;
}

void AnimationClipPlayable::CollectAnimationEvents(dynamic_array<ClipEventWindow>& windows, float weight)
{
    // A clip of zero weight normally adds no window, but one flagged for its first update or a
    // transition does so regardless.
    const bool flagged = (m_EventWindowFlags & (kEventWindowFirstUpdate | kEventWindowTransition)) != 0;
    if (m_UpdateState != kNeverUpdated && m_Clip != nullptr && !m_Clip->m_Events.empty() && m_ClipConstant != nullptr &&
        (weight > 0.0f || flagged))
        windows.push_back(MakeEventWindow(weight));
    AnimationPlayable::CollectAnimationEvents(windows, weight);
}

ScriptingClassPtr AnimationClipPlayable::GetScriptClass() const { return GetAnimationModuleScriptingClasses().animationClipPlayable; }
