/*
 * Keeps one node state and plays it back in both evaluation passes. AllocateBindings creates the
 * state, ClearInputsChanged fills it from the state its caller hands in once a capture is pending,
 * and ProcessRootMotion and ProcessAnimation only read it. A capture therefore needs allocated
 * bindings first. Without a stored state both passes write the empty result instead.
 */
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Runtime/Animation/Playables/AnimationNodeValues.h"

namespace
{
// Both poses where both states have them.
void CopyPoses(const AnimationNodeOutput& src, AnimationNodeOutput& dst)
{
    // The first pose is dereferenced unchecked, so callers test it on both states beforehand. The
    // base pose is optional, since node states may carry one pose only.
    gaitrix::HumanPose::Copy(*dst.m_HumanPose, *src.m_HumanPose, false);
    if (src.m_HumanPoseBase != nullptr && dst.m_HumanPoseBase != nullptr)
        gaitrix::HumanPose::Copy(*dst.m_HumanPoseBase, *src.m_HumanPoseBase, false);
}
} // namespace

// Within a destructor the call resolves to this class's own override. The base destructor could no
// longer reach it, so the stored state has to go here.
AnimationPosePlayable::~AnimationPosePlayable() { DeallocateBindings(); }

void AnimationPosePlayable::AllocateBindings(const AnimationPlayableEvaluationConstant& context)
{
    // While bindings are allocated a further call keeps the stored state and the pose captured in
    // it. A second create would overwrite the only pointer to it.
    if (m_BindingsAllocated != 0)
        return;
    const gaitrix::ValueArrayConstant* constant = context.clipSet != nullptr ? context.clipSet->valueConstant : nullptr;
    m_StoredState = gaitrix::CreateAnimationNodeOutput(constant, context.rootMotion, context.IsHumanoid(), context.noSecondHumanPose, m_Allocator);
    AnimationPlayable::AllocateBindings(context);
}

void AnimationPosePlayable::DeallocateBindings()
{
    gaitrix::DestroyAnimationNodeOutput(m_StoredState, m_Allocator);
    // Nulled so that the passes take their empty path until the next AllocateBindings.
    m_StoredState = nullptr;
    AnimationPlayable::DeallocateBindings();
}

void AnimationPosePlayable::ClearInputsChanged(const AnimationPlayableEvaluationConstant& context, const AnimationNodeOutput* state)
{
    // Unless both states have values the request stays pending, and a later walk tries again.
    if (m_CapturePending != 0 && m_StoredState != nullptr && state != nullptr && state->m_Values != nullptr && m_StoredState->m_Values != nullptr)
    {
        // Root motion and poses are copied only where both states have them; otherwise the stored
        // ones keep what they held.
        const bool humanoid = context.IsHumanoid() && state->m_HumanPose != nullptr && m_StoredState->m_HumanPose != nullptr;
        const bool rootMotion = state->m_RootMotion != nullptr && m_StoredState->m_RootMotion != nullptr;
        gaitrix::ValueArrayCopy(state->m_Values, m_StoredState->m_Values);
        // The mask has to travel with the values: both passes replay only the values it marks.
        gaitrix::CopyValueMask(state->m_ValueMask, m_StoredState->m_ValueMask);
        if (rootMotion)
            *m_StoredState->m_RootMotion = *state->m_RootMotion;
        if (humanoid)
            CopyPoses(*state, *m_StoredState);
        m_StoredState->m_Status = state->m_Status;
        m_CapturePending = 0;
    }
    AnimationPlayable::ClearInputsChanged(context, state);
}

void AnimationPosePlayable::ProcessRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                              AnimationNodeOutput& output)
{
    const AnimationNodeOutput* stored = m_StoredState;
    if (stored == nullptr || stored->m_Values == nullptr || output.m_Values == nullptr)
    {
        WriteEmptyRootMotion(context, input, output);
        return;
    }
    if (stored->m_RootMotion != nullptr && output.m_RootMotion != nullptr)
        *output.m_RootMotion = *stored->m_RootMotion;
    // The root's values are copied apart from the generic ones, so a parent that wants no generic
    // values still gets them.
    if (context.rootMotion)
        CopyRootValues(context, *stored, output, nullptr);
    if (input.genericValues)
    {
        // Or-ed in, not assigned, so bits already set in the output survive.
        gaitrix::OrValueMask(stored->m_ValueMask, output.m_ValueMask);
        gaitrix::ValueArrayMaskedCopy(stored->m_Values, output.m_Values, stored->m_ValueMask);
    }
    // Only the pose bit is handed on: a stored status of 3 (root motion and human pose) adds 2.
    // The pose itself follows in ProcessAnimation.
    if (context.IsHumanoid())
        output.m_Status |= kNodeHasHumanPose & stored->m_Status;
}

void AnimationPosePlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                             AnimationNodeOutput& output)
{
    (void)input;
    const AnimationNodeOutput* stored = m_StoredState;
    if (stored == nullptr || stored->m_Values == nullptr || output.m_Values == nullptr)
    {
        WriteEmptyAnimation(output);
        return;
    }
    gaitrix::OrValueMask(stored->m_ValueMask, output.m_ValueMask);
    // This copies all masked values, the root's included, so the clearing of the root's values has
    // to come after it.
    gaitrix::ValueArrayMaskedCopy(stored->m_Values, output.m_Values, stored->m_ValueMask);
    // The first pass owns the root's values.
    if (context.rootMotion)
        ClearRootValues(context, output);
    if (context.humanoidPass && stored->m_HumanPose != nullptr && output.m_HumanPose != nullptr)
    {
        CopyPoses(*stored, output);
        // Foot IK follows this playable's own setting, not the captured status. An output status
        // of 4 with the setting off becomes (4 & ~4) | 2 = 2.
        output.m_Status = (output.m_Status & ~kNodeApplyFootIK) | kNodeHasHumanPose | (m_ApplyFootIK != 0 ? kNodeApplyFootIK : 0u);
    }
}
