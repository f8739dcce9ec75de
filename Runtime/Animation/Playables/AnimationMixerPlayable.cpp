/*
 * Blends the outputs of the weighted animation inputs into one node output, once per evaluation
 * pass. Both passes enter Evaluate, which gathers the active inputs and takes one of three paths:
 * the empty result, a lone full-weight input run straight into the output, or Blend. Blend runs
 * the active inputs one after another into a single reused temporary node, accumulates each result
 * by its weight, and completes the sums once the total weight is known. The mixer has no fields of
 * its own, so nothing carries over from one pass to the next.
 */
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Avatar/RootMotionBlend.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Runtime/Animation/Playables/AnimationNodeValues.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
// Inputs a mixer gathers on the stack; more come from the job allocator.
constexpr int32_t kStackInputs = 16;
} // namespace

void RunAnimationPass(bool rootMotionPass, AnimationPlayable& playable, const AnimationPlayableEvaluationConstant& context,
                      const AnimationPlayableEvaluationInput& input, AnimationNodeOutput& output)
{
    if (rootMotionPass)
        playable.ProcessRootMotion(context, input, output);
    else
        playable.ProcessAnimation(context, input, output);
}

// Packs the active inputs to the front in input order, so the count can be lower than the input
// count. Weights 0, 0.5 and 1 on three animation inputs give two entries, 0.5 and 1.
int32_t AnimationMixerPlayable::GatherActiveInputs(ActiveInput* active) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        const float weight = GetInputWeight(uint32_t(i));
        // Written as a negated comparison so that a NaN weight is skipped as well as zero and
        // negative ones.
        if (GetInput(i) == nullptr || !(weight > 0.0f))
            continue;
        if (AnimationPlayable* playable = FindAnimationInput(i))
            active[count++] = {playable, weight};
    }
    return count;
}

void AnimationMixerPlayable::ProcessRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                               AnimationNodeOutput& output)
{
    Evaluate(kRootMotionPass, context, input, output);
}

void AnimationMixerPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                              AnimationNodeOutput& output)
{
    Evaluate(kAnimationPass, context, input, output);
}

void AnimationMixerPlayable::Evaluate(Pass pass, const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                      AnimationNodeOutput& output)
{
    ActiveInput stackInputs[kStackInputs];
    gaitrix::memory::GaitrixAllocator jobAllocator(kMemTempJobAlloc);
    ActiveInput* active = stackInputs;
    // Sized by the input count, not the active count, because the gathering has not run yet. 16
    // inputs still fit on the stack; 17 go to the allocator.
    if (GetInputCount() > kStackInputs)
        active = static_cast<ActiveInput*>(jobAllocator.Allocate(sizeof(ActiveInput) * size_t(GetInputCount()), alignof(ActiveInput)));
    // A failed allocation counts as no active input, so the output still gets a defined empty
    // result.
    const int32_t count = active != nullptr ? GatherActiveInputs(active) : 0;
    if (count == 0)
    {
        if (pass == kRootMotionPass)
            WriteEmptyRootMotion(context, input, output);
        else
            WriteEmptyAnimation(output);
    }
    else if (count == 1 && active[0].weight == 1.0f)
    {
        // In place: a single full-weight input needs no temporaries.
        RunAnimationPass(pass == kRootMotionPass, *active[0].playable, context, input, output);
    }
    else
    {
        // A lone input below or above full weight comes here too: at 0.5 it still needs the
        // defaults for the other half and its root motion and pose normalised.
        Blend(pass, active, count, context, input, output);
    }
    // The array has to outlive Blend, which reads it through the pointer, so it is given back
    // last.
    if (active != stackInputs)
        jobAllocator.Free(active);
}

void AnimationMixerPlayable::Blend(Pass pass, const ActiveInput* active, int32_t count, const AnimationPlayableEvaluationConstant& context,
                                   const AnimationPlayableEvaluationInput& input, AnimationNodeOutput& output)
{
    const bool rootPass = pass == kRootMotionPass;
    const bool blendsPoses = !rootPass && context.humanoidPass && output.m_HumanPose != nullptr;
    const bool humanoid = context.IsHumanoid();
    // A humanoid needs its root motion blended even when the context does not ask for root motion.
    const bool blendsRootMotion = rootPass && output.m_RootMotion != nullptr && (context.rootMotion || humanoid);
    const gaitrix::HumanPoseMask bodyMask = input.bodyMask != nullptr ? *input.bodyMask : gaitrix::HumanPoseMask::Full();
    if (rootPass)
    {
        // The inputs are added onto this state below, so it has to start from the blend's reset
        // state rather than from what an earlier evaluation left.
        if (blendsRootMotion)
            gaitrix::ResetRootMotionOutputForBlend(*output.m_RootMotion);
        ClearRootValues(context, output);
        // Without generic values the other marks stay as the caller left them, because this pass
        // then accumulates just the root slots.
        if (input.genericValues && output.m_ValueMask != nullptr)
            gaitrix::SetValueMask(output.m_ValueMask, false);
    }
    else
    {
        if (output.m_ValueMask != nullptr)
            gaitrix::SetValueMask(output.m_ValueMask, false);
        if (blendsPoses)
        {
            // Both poses are prepared here, though the inputs are summed into the main pose alone;
            // the base pose gets its copy at the end.
            gaitrix::HumanPose::ClearForAccumulation(*output.m_HumanPose);
            if (output.m_HumanPoseBase != nullptr)
                gaitrix::HumanPose::ClearForAccumulation(*output.m_HumanPoseBase);
        }
    }
    const gaitrix::ValueArrayConstant* constant = context.clipSet != nullptr ? context.clipSet->valueConstant : nullptr;
    // Without values or a value layout no input is run. The output then keeps the cleared marks
    // and the reset motion or poses from above.
    if (output.m_Values == nullptr || constant == nullptr)
        return;

    gaitrix::memory::GaitrixAllocator jobAllocator(kMemTempJobAlloc);
    // Holds the weight gathered per value, since an input may write some values and not others and
    // one total would not fit them all.
    gaitrix::ValueArrayWeight* weights = gaitrix::CreateValueArrayWeight(constant, jobAllocator);
    AnimationNodeOutput* temporary = gaitrix::CreateAnimationNodeOutput(constant, output.m_RootMotion != nullptr, output.m_HumanPose != nullptr,
                                                                        output.m_HumanPoseBase == nullptr, jobAllocator);
    if (weights != nullptr && temporary != nullptr && temporary->m_Values != nullptr)
    {
        float weightSum = 0.0f;
        for (int32_t j = 0; j < count; ++j)
        {
            const float w = active[j].weight;
            // The temporary is shared by the inputs in turn. Its old values stay in place, so the
            // marks must be cleared or an input that skips a value would contribute its
            // predecessor's.
            gaitrix::SetValueMask(temporary->m_ValueMask, false);
            temporary->m_Status = 0;
            RunAnimationPass(rootPass, *active[j].playable, context, input, *temporary);
            // Status bits are collected with OR, so a bit set by one input survives whatever the
            // later ones report.
            output.m_Status |= temporary->m_Status;
            // Must match the choice made for the defaults after the loop: both handle the root
            // slots alone or both handle the whole array.
            if (rootPass && !input.genericValues)
                gaitrix::AccumulateXformValues(context.rootSlots, temporary->m_Values, temporary->m_ValueMask, output.m_Values,
                                               output.m_ValueMask, weights, w);
            else
                gaitrix::ValueArrayAccumulate(temporary->m_Values, temporary->m_ValueMask, output.m_Values, output.m_ValueMask, weights, w);
            if (blendsPoses && temporary->m_HumanPose != nullptr)
                gaitrix::HumanPose::AccumulateWeighted(*output.m_HumanPose, *temporary->m_HumanPose, w);
            if (blendsRootMotion && temporary->m_RootMotion != nullptr)
                gaitrix::AddRootMotionOutput(*output.m_RootMotion, *temporary->m_RootMotion, context.rootMotion, humanoid, bodyMask, w);
            // Sums the raw weights, which need not add up to 1: 0.5 and 0.75 give 1.25, and the
            // normalising steps receive that figure.
            weightSum += w;
        }
        // Below full weight the defaults fill the rest, except in an additive blend.
        const gaitrix::ValueArray* defaults = input.additive != 0 ? nullptr : EvaluationDefaults(context, input);
        if (rootPass && !input.genericValues)
            gaitrix::CompleteXformWithDefault(context.rootSlots, defaults, output.m_ValueMask, weights, output.m_Values);
        else
            gaitrix::ValueArrayCompleteWithDefault(defaults, output.m_ValueMask, weights, output.m_Values);
        // Normalising has to wait for the loop's end, as it needs the complete weight sum.
        if (blendsRootMotion)
            gaitrix::NormalizeRootMotionOutput(*output.m_RootMotion, context.rootMotion, humanoid, bodyMask, weightSum);
        if (blendsPoses)
        {
            gaitrix::HumanPose::NormalizeAccumulated(*output.m_HumanPose, weightSum);
            // Copied after normalising, so that the base pose equals the finished blend and not
            // the raw sum.
            if (output.m_HumanPoseBase != nullptr)
                gaitrix::HumanPose::Copy(*output.m_HumanPoseBase, *output.m_HumanPose, false);
        }
    }
    gaitrix::DestroyAnimationNodeOutput(temporary, jobAllocator);
    gaitrix::DestroyValueArrayWeight(weights, jobAllocator);
}

ScriptingClassPtr AnimationMixerPlayable::GetScriptClass() const { return GetAnimationModuleScriptingClasses().animationMixerPlayable; }
