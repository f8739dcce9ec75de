#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Playables/AnimationPlayableEvaluation.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Director/Playable.h"

class AnimationClip;
class AnimationClipPlayable;
class AnimatorControllerPlayable;
class ReferenceList;
struct ClipEventWindow;

// The base of the playables that produce animation: binding state and the
// walks the animator runs over the tree below an animation output. Inputs
// that are not animation playables are transparent: a walk goes on through
// their input of the same number.
class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();
    ~AnimationPlayable() override;

    // Every successful connection marks the inputs changed.
    bool ConnectInput(Playable* playable, int32_t index) override;
    // Bindings go first.
    void Cleanup() override;

    // Binds this playable's data against the context.
    virtual void PrepareBindings(const AnimationPlayableEvaluationConstant& context) { AllocateBindings(context); }
    // The two evaluation passes: the root-motion values first, then every
    // value and the humanoid pose. They may run in a job: they touch only
    // this tree's node data, the context and the output. The base runs the
    // pass of every animation input into the same output.
    virtual void ProcessRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                   AnimationNodeOutput& output);
    virtual void ProcessAnimation(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                                  AnimationNodeOutput& output);
    virtual void CollectAnimationClips(dynamic_array<AnimationClip*>& clips);
    // `state` is the evaluated output of the tree this playable belongs to.
    virtual void ClearInputsChanged(const AnimationPlayableEvaluationConstant& context, const AnimationNodeOutput* state);
    // Appends the event window of every clip playing below, weighted by the
    // product of the input weights down to it.
    virtual void CollectAnimationEvents(dynamic_array<ClipEventWindow>& windows, float weight);
    virtual void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables);
    virtual void CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables);
    // Links what the playables below use into the owner's reference list
    // (an animator's), so that their change messages reach it.
    virtual void LinkReferences(ReferenceList& owner);
    virtual void AllocateBindings(const AnimationPlayableEvaluationConstant& context);
    virtual void DeallocateBindings();
    // This playable's or any animation input's inputs changed.
    virtual bool HasInputsChanged() const;
    // No playable asks by itself: the OR over the animation inputs.
    virtual bool InputsRequestRebind() const;
    virtual AnimationClip* GetAnimationClip() const { return nullptr; }
    virtual void SetEventWindowFlags(int32_t) {}

    // The animation playable the walk finds for input i, or null.
    AnimationPlayable* FindAnimationInput(int32_t index) const;
    // Depth first, inputs before this playable: binds every playable whose
    // bindings are stale or not yet made. Answers whether every playable of
    // the tree is bound afterwards: until the tree change count moves, a
    // walk again would find nothing to do.
    bool BindTree(const AnimationPlayableEvaluationConstant& context);
    // Marks the top of the chain of single-output animation playables above
    // this one (when that is another playable) for rebinding below it.
    void MarkChainTopForRebinding();

    bool GetInputsChanged() const { return m_InputsChanged != 0; }
    bool GetBindingsDirty() const { return m_BindingsDirty != 0; }
    bool GetDescendantBindingsDirty() const { return m_DescendantBindingsDirty != 0; }
    bool GetBindingsAllocated() const { return m_BindingsAllocated != 0; }
    // This playable's flag alone, for reconnections that must not cause a rebind.
    void ClearOwnInputsChanged() { m_InputsChanged = 0; }
    // The asset the playable was made for (its clip or controller), counted
    // as held until it is replaced or the playable goes.
    void SetAssetReference(InstanceID asset);
    InstanceID GetAssetReference() const { return m_AssetReference; }
    // The layout of a state mixer's inputs.
    int32_t GetCurrentState() const { return m_CurrentState; }
    void SetCurrentState(int32_t state) { m_CurrentState = state; }

protected:
    // The bindings are to be made again at the next walk.
    void MarkBindingsStale();

    gaitrix::memory::GaitrixAllocator m_Allocator;
    uint8_t m_InputsChanged = 0;
    uint8_t m_StateChanged = 0;
    uint8_t m_BindingsDirty = 0;
    uint8_t m_DescendantBindingsDirty = 0;
    uint8_t m_BindingsAllocated = 0;
    InstanceID m_AssetReference = kInstanceIDNone;
    int32_t m_CurrentState = 0;
};

// The playable is an animation playable (a script playable never is).
// Inline: the animators' steps ask it of every input every frame.
inline AnimationPlayable* AsAnimationPlayable(Playable* playable)
{
    if (playable == nullptr || playable->GetPlayableType() != kPlayableTypeAnimation)
        return nullptr;
    AnimationPlayable* animation = static_cast<AnimationPlayable*>(playable);
    AssertMsg(dynamic_cast<AnimationPlayable*>(playable) == animation, "a playable of the animation type is an animation playable");
    return animation;
}
