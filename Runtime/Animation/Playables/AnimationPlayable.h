#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Director/Playable.h"

class AnimationClip;
class AnimationClipPlayable;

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

    virtual void CollectAnimationClips(dynamic_array<AnimationClip*>& clips);
    virtual void ClearInputsChanged();
    virtual void CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables);
    virtual void AllocateBindings();
    virtual void DeallocateBindings();
    // This playable's or any animation input's inputs changed.
    virtual bool HasInputsChanged() const;
    // No playable asks by itself: the OR over the animation inputs.
    virtual bool InputsRequestRebind() const;
    virtual AnimationClip* GetAnimationClip() const { return nullptr; }
    virtual void SetEventWindowFlags(int32_t) {}

    // The animation playable the walk finds for input i, or null.
    AnimationPlayable* FindAnimationInput(int32_t index) const;
    // Marks the top of the chain of single-output animation playables above
    // this one (when that is another playable) for rebinding below it.
    void MarkChainTopForRebinding();

    bool GetInputsChanged() const { return m_InputsChanged != 0; }
    bool GetBindingsDirty() const { return m_BindingsDirty != 0; }
    bool GetDescendantBindingsDirty() const { return m_DescendantBindingsDirty != 0; }
    bool GetBindingsAllocated() const { return m_BindingsAllocated != 0; }

protected:
    gaitrix::memory::GaitrixAllocator m_Allocator;
    uint8_t m_InputsChanged = 0;
    uint8_t m_StateChanged = 0;
    uint8_t m_BindingsDirty = 0;
    uint8_t m_DescendantBindingsDirty = 0;
    uint8_t m_BindingsAllocated = 0;
    int32_t m_CurrentState = 0;
};

// The playable is an animation playable (a script playable never is).
AnimationPlayable* AsAnimationPlayable(Playable* playable);
