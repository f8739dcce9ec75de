#pragma once
#include <cstdint>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"

namespace gaitrix
{
struct ClipCurveIndices;
struct ClipMuscleConstant;
struct ClipSampleBuffer;
struct ClipSamplingState;
struct HumanPose;
struct TransitionConstant;
} // namespace gaitrix
struct ClipEvaluationArguments;
struct ClipEvaluationSteps;

// Plays one clip at its local time. The controller's state machine writes the
// sampling and event-window fields of the clip playables it owns.
class AnimationClipPlayable : public AnimationPlayable
{
public:
    // KestuEngine.Animations.AnimationClipPlayable of the module's class table.
    ScriptingClassPtr GetScriptClass() const override;
    enum UpdateState : int32_t
    {
        kNeverUpdated = 0,
        kFirstUpdateDone = 1,
        kRunning = 2,
    };
    // Event-window flags: the first update (an event exactly at the start
    // fires), the window ending with a transition, and the plain window.
    static constexpr int32_t kEventWindowFirstUpdate = 1;
    static constexpr int32_t kEventWindowTransition = 2;
    static constexpr int32_t kEventWindowDefault = 128;

    explicit AnimationClipPlayable(AnimationClip* clip = nullptr);
    ~AnimationClipPlayable() override;

    // A different clip marks the bindings and the chain's top dirty.
    void SetClip(AnimationClip* clip);
    AnimationClip* GetAnimationClip() const override { return m_Clip; }
    void SetEventWindowFlags(int32_t flags) override { m_EventWindowFlags = flags; }
    int32_t GetEventWindowFlags() const { return m_EventWindowFlags; }

    // The previous time keeps the time before an explicit set.
    void SetTime(double time) override;
    void UpdateTime(double delta) override;

    void CollectAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables) override;
    // One window while the clip has events and a bound constant, and the
    // playable has been updated and weighs something (or a window flag asks).
    void CollectAnimationEvents(dynamic_array<ClipEventWindow>& windows, float weight) override;

    // Finds the clip in the context's clip table; a clip missing there, or
    // without data, leaves the playable bound without a constant.
    void AllocateBindings(const AnimationPlayableEvaluationConstant& context) override;
    void DeallocateBindings() override;
    // Both passes sample the clip at time / length. The first writes the
    // root's values (and every value when generic values are wanted); the
    // second every value the clip binds, and in a humanoid pass the pose and
    // foot-IK flags. The humanoid motion delta, the corrections of the
    // sampled values and the muscle pose are the animation core's clip steps
    // (ClipEvaluationSteps.h), each called when installed.
    void ProcessRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                           AnimationNodeOutput& output) override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                          AnimationNodeOutput& output) override;

    const gaitrix::ClipMuscleConstant* GetClipConstant() const { return m_ClipConstant; }

    float GetPreviousLocalTime() const { return m_PreviousTime; }
    int32_t GetUpdateState() const { return m_UpdateState; }
    bool GetApplyFootIK() const { return m_ApplyFootIK != 0; }
    void SetApplyFootIK(bool apply) { m_ApplyFootIK = apply ? 1 : 0; }
    bool GetRemoveStartOffset() const { return m_RemoveStartOffset != 0; }
    void SetRemoveStartOffset(bool remove) { m_RemoveStartOffset = remove ? 1 : 0; }

    // What the controller's state machine writes into the clip playables it owns.
    void SetSpeedScale(float speed) { m_SpeedScale = speed; }
    float GetSpeedScale() const { return m_SpeedScale; }
    void SetSpeedFlag(uint8_t flag) { m_SpeedFlag = flag; }
    void SetCycleOffset(float offset) { m_CycleOffset = offset; }
    void SetPreviousLocalTime(float time) { m_PreviousTime = time; }
    void SetUpdateState(int32_t state) { m_UpdateState = state; }
    void SetLeaveUnboundUnwritten(bool leave) { m_LeaveUnboundUnwritten = leave ? 1 : 0; }
    void SetEventWindowTransition(const gaitrix::TransitionConstant* transition) { m_EventWindowTransition = transition; }
    void SetStateInfo(const AnimatorStateInfo& info) { m_StateInfo = info; }

private:
    // Samples the clip's curves at a normalised time into the clip output.
    void SampleAt(float normalizedTime);
    float NormalizedTime(double time) const;
    ClipEventWindow MakeEventWindow(float weight) const;
    ClipEvaluationArguments StepArguments(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input) const;
    void EvaluateRootMotionStep(const ClipEvaluationSteps& steps, ClipEvaluationArguments arguments, AnimationNodeOutput& output);

    const gaitrix::ClipMuscleConstant* m_ClipConstant = nullptr;
    const gaitrix::ClipCurveIndices* m_ClipBindings = nullptr;
    gaitrix::ClipSamplingState* m_ClipMemory = nullptr;
    gaitrix::ClipSampleBuffer* m_ClipOutput = nullptr;
    gaitrix::HumanPose* m_HumanPoseBuffer = nullptr;
    gaitrix::ValueArrayMask* m_RootReadMask = nullptr; // the root's slots, for the first pass
    float m_SampledValue = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_SpeedScale = 1.0f;
    uint8_t m_SpeedFlag = 0;
    float m_CycleOffset = 0.0f;
    uint8_t m_LeaveUnboundUnwritten = 1;
    int32_t m_UpdateState = kNeverUpdated;
    int32_t m_EventWindowFlags = kEventWindowDefault;
    const gaitrix::TransitionConstant* m_EventWindowTransition = nullptr;
    AnimatorStateInfo m_StateInfo = {};
    AnimationClip* m_Clip = nullptr;
    uint8_t m_ApplyFootIK = 1;
    uint8_t m_RemoveStartOffset = 0;
    uint8_t m_ClipHasHumanPose = 0;
    uint8_t m_ClipHasRootMotion = 0;
};
