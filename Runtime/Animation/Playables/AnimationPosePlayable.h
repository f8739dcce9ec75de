#pragma once
#include <cstdint>

#include "Runtime/Animation/Playables/AnimationPlayable.h"

// Plays back a stored pose: the state of the tree it sits in, captured at
// the next ClearInputsChanged after a capture was asked for.
class AnimationPosePlayable : public AnimationPlayable
{
public:
    ~AnimationPosePlayable() override;

    // The capture happens in the next walk clearing the inputs' flags.
    void RequestCapture()
    {
        m_CapturePending = 1;
        NotePlayableTreeChange();
    }
    bool IsCapturePending() const { return m_CapturePending != 0; }
    bool GetApplyFootIK() const { return m_ApplyFootIK != 0; }
    void SetApplyFootIK(bool apply) { m_ApplyFootIK = apply ? 1 : 0; }
    const AnimationNodeOutput* GetStoredState() const { return m_StoredState; }

    void AllocateBindings(const AnimationPlayableEvaluationConstant& context) override;
    void DeallocateBindings() override;
    void ClearInputsChanged(const AnimationPlayableEvaluationConstant& context, const AnimationNodeOutput* state) override;
    void ProcessRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                           AnimationNodeOutput& output) override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                          AnimationNodeOutput& output) override;

private:
    AnimationNodeOutput* m_StoredState = nullptr;
    uint8_t m_CapturePending = 0;
    uint8_t m_ApplyFootIK = 0;
};
