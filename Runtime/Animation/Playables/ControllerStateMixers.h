#pragma once
// What a controller's state machine run drives, over the playables of the
// controller playable's graph: per state machine and motion set one state
// mixer (inputs: the current state's mixer, the next state's, a pose), each
// side mixer with one clip playable per blend-tree leaf and a last pose
// playable that fills in for missing weight. Main thread or the thread that
// evaluates the graph; owned by the controller playable.
#include <cstdint>

#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/ControllerRuntime/StateMachinePlayables.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class AnimationClipPlayable;
class AnimationMixerPlayable;
class AnimationPosePlayable;

// One clip playable as the run sees it. What the run writes of the state is
// handed to the clip playable by ApplyStateFields.
class ControllerClipInput final : public IStateClipInput
{
public:
    explicit ControllerClipInput(AnimationClipPlayable* playable) : m_Playable(playable) {}

    AnimationClip* GetClip() const override;
    void SetClip(AnimationClip* clip) override;
    StateClipFields& GetStateFields() override
    {
        m_FieldsGiven = true;
        return m_Fields;
    }
    uint32_t GetMessageSet() const override { return m_MessageSet; }
    void SetMessageSet(uint32_t messageSet, float weight) override;
    void SetTime(double seconds) override;

    // Speed, cycle offset, foot IK and the state's record into the clip
    // playable; its speed, cycle offset and record only after a run was given the fields.
    void ApplyStateFields();
    AnimationClipPlayable* GetPlayable() const { return m_Playable; }
    float GetMessageWeight() const { return m_MessageWeight; }

private:
    void ApplyStateRecord();

    AnimationClipPlayable* m_Playable;
    StateClipFields m_Fields;
    bool m_FieldsGiven = true; // since they were last applied
    uint32_t m_MessageSet = kNoStateMessages;
    float m_MessageWeight = 0.0f;
};

// The mixer of one side (current or next state).
class ControllerStateMixer final : public IStateMixer
{
public:
    ControllerStateMixer(AnimationMixerPlayable* mixer, AnimationPosePlayable* fill) : m_Mixer(mixer), m_Fill(fill), m_Inputs(kMemAnimation) {}
    ControllerStateMixer(const ControllerStateMixer&) = delete;
    ControllerStateMixer& operator=(const ControllerStateMixer&) = delete;

    // Only while the graph is built: the inputs live in one array that moves as it grows.
    void AddClipInput(AnimationClipPlayable* playable);
    uint32_t GetClipInputCount() const override { return static_cast<uint32_t>(m_Inputs.size()); }
    IStateClipInput* GetClipInput(uint32_t index) override { return index < m_Inputs.size() ? &m_Inputs[index] : nullptr; }
    float GetInputWeight(uint32_t index) const override;
    void SetInputWeight(uint32_t index, float weight) override;
    void MarkFillInputForRefresh() override;

    AnimationMixerPlayable* GetMixer() const { return m_Mixer; }
    ControllerClipInput& ClipInput(uint32_t index) { return m_Inputs[index]; }
    const ControllerClipInput& ClipInput(uint32_t index) const { return m_Inputs[index]; }

private:
    AnimationMixerPlayable* m_Mixer;
    AnimationPosePlayable* m_Fill;
    dynamic_array<ControllerClipInput> m_Inputs;
};

// The state mixer of one state machine and motion set, with its two sides.
class ControllerStateMachineMixer final : public IStateMachineMixer
{
public:
    ControllerStateMachineMixer(AnimationMixerPlayable* stateMixer, AnimationMixerPlayable* current, AnimationMixerPlayable* next,
                                AnimationPosePlayable* currentFill, AnimationPosePlayable* nextFill);

    IStateMixer* GetStateMixer(bool current) override;
    StateMixerLayout GetLayout() override;
    void SetInputWeights(float current, float next) override;
    void CaptureBlendedPose(bool ikOnFeet) override;
    bool IsHoldingCapturedPose() const override;
    void MarkCapturedPoseForRefresh() override;
    void CompleteLastTransition() override;

    AnimationMixerPlayable* GetStateMixerPlayable() const { return m_StateMixer; }
    ControllerStateMixer& Side(uint32_t index) { return index == 0 ? m_First : m_Second; }

private:
    ControllerStateMixer* SideOf(const void* playable);

    AnimationMixerPlayable* m_StateMixer;
    ControllerStateMixer m_First;
    ControllerStateMixer m_Second;
};
