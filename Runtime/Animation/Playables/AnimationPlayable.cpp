/*
 * Walks a tree of animation playables to evaluate it, collect from it and keep its bindings
 * current. Nearly every walk has the same shape: loop over the inputs, let FindAnimationInput step
 * through other kinds of playable, and recurse into what it finds. Bindings follow two flags,
 * allocated and dirty: BindTree remakes those that are missing or dirty, and AllocateBindings is
 * what settles both flags. Dropping bindings or marking them stale also notes a tree change, which
 * tells callers that an earlier complete BindTree no longer holds.
 */
#include "Runtime/Animation/Playables/AnimationPlayable.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectReferenceCounts.h"
#include "Runtime/Director/PlayableConnections.h"

namespace
{
// A cycle of other playables would hold a walk forever; no real chain of
// transparent playables comes near this.
constexpr int kMaxTransparentSteps = 1024;
}

// Only the animation playables are made with the animation type (the type
// is fixed at construction), so the type tells without a dynamic cast, which
// the per-frame walks of every animator would pay for at every node.
AnimationPlayable::AnimationPlayable() : Playable(kPlayableTypeAnimation), m_Allocator(kMemAnimation) {}

AnimationPlayable::~AnimationPlayable() { ReleaseObjectReference(m_AssetReference); }

void AnimationPlayable::SetAssetReference(InstanceID asset)
{
    // The new asset is counted before the old one is released, so setting the same asset again
    // never drops its count in between.
    AddObjectReference(asset);
    ReleaseObjectReference(m_AssetReference);
    m_AssetReference = asset;
}

bool AnimationPlayable::ConnectInput(Playable* playable, int32_t index)
{
    if (!Playable::ConnectInput(playable, index))
        return false;
    m_InputsChanged = 1;
    return true;
}

void AnimationPlayable::Cleanup()
{
    // Bindings are dropped while the inputs are still connected, before the base class cleans up.
    DeallocateBindings();
    Playable::Cleanup();
}

AnimationPlayable* AnimationPlayable::FindAnimationInput(int32_t index) const
{
    Playable* input = GetInput(index);
    for (int step = 0; input != nullptr && step < kMaxTransparentSteps; ++step)
    {
        if (AnimationPlayable* animation = AsAnimationPlayable(input))
            return animation;
        // Keeps the input number on the way down: input 2 of a script playable at input 2 is tried
        // next, not its input 0. A chain that lacks that input ends in null.
        input = input->GetInput(index);
    }
    return nullptr;
}

void AnimationPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = FindAnimationInput(i))
            input->CollectAnimationClips(clips);
}

void AnimationPlayable::ClearInputsChanged(const AnimationPlayableEvaluationConstant& context, const AnimationNodeOutput* state)
{
    m_InputsChanged = 0;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = FindAnimationInput(i))
            input->ClearInputsChanged(context, state);
}

void AnimationPlayable::ProcessRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                          AnimationNodeOutput& output)
{
    // The inputs write into the same output in order and their weights are not applied, so where
    // two write the same value the later one stands.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(i))
            child->ProcessRootMotion(context, input, output);
}

void AnimationPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                         AnimationNodeOutput& output)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(i))
            child->ProcessAnimation(context, input, output);
}

void AnimationPlayable::CollectAnimationEvents(dynamic_array<ClipEventWindow>& windows, float weight)
{
    // Weights multiply on the way down: a caller's 0.5 and an input weight of 0.5 pass 0.25 to
    // that input. Inputs of weight 0 are still walked.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = FindAnimationInput(i))
            input->CollectAnimationEvents(windows, weight * GetInputWeight(static_cast<uint32_t>(i)));
}

void AnimationPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = FindAnimationInput(i))
            input->CollectControllerPlayables(playables);
}

void AnimationPlayable::LinkReferences(ReferenceList& owner)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = FindAnimationInput(i))
            input->LinkReferences(owner);
}

bool AnimationPlayable::BindTree(const AnimationPlayableEvaluationConstant& context)
{
    bool bound = true;
    // The recursive call stands left of the &&, so one input that fails to bind does not stop its
    // siblings from being bound.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = FindAnimationInput(i))
            bound = input->BindTree(context) && bound;
    if (m_BindingsAllocated == 0 || m_BindingsDirty != 0)
    {
        // Old bindings go first, so that preparing starts from an unbound playable and nothing is
        // allocated over them.
        DeallocateBindings();
        PrepareBindings(context);
    }
    // The flags are read again because preparing may not have reached the base AllocateBindings.
    // The playable then counts as unbound and the next walk tries again.
    return bound && m_BindingsAllocated != 0 && m_BindingsDirty == 0;
}

void AnimationPlayable::MarkBindingsStale()
{
    m_BindingsDirty = 1;
    // Without this note, a caller that relies on an unchanged tree count would skip the walk that
    // rebinds this playable.
    NotePlayableTreeChange();
}

void AnimationPlayable::CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = FindAnimationInput(i))
            input->CollectClipPlayables(playables);
}

void AnimationPlayable::AllocateBindings(const AnimationPlayableEvaluationConstant&)
{
    m_BindingsAllocated = 1;
    m_BindingsDirty = 0;
}

void AnimationPlayable::DeallocateBindings()
{
    // The dirty flag stays as it is; the cleared allocated flag alone makes the next walk bind
    // again.
    m_BindingsAllocated = 0;
    NotePlayableTreeChange();
}

bool AnimationPlayable::HasInputsChanged() const
{
    // Its own flag is checked first, which spares the walk over everything below.
    if (m_InputsChanged != 0)
        return true;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = FindAnimationInput(i); input != nullptr && input->HasInputsChanged())
            return true;
    return false;
}

bool AnimationPlayable::InputsRequestRebind() const
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* input = FindAnimationInput(i); input != nullptr && input->InputsRequestRebind())
            return true;
    return false;
}

void AnimationPlayable::MarkChainTopForRebinding()
{
    AnimationPlayable* top = this;
    // Climbs while there is exactly one output: in a chain A to B to C, starting at A marks C. No
    // output, several outputs or a consumer of another kind end the climb, since transparent
    // playables are not skipped on the way up.
    while (top->GetOutputCount() == 1)
    {
        AnimationPlayable* consumer = AsAnimationPlayable(top->GetOutput(0));
        if (consumer == nullptr)
            break;
        top = consumer;
    }
    if (top != this)
        top->m_DescendantBindingsDirty = 1;
}
