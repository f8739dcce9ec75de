#pragma once
// The playables a state machine run drives, seen from the run: per motion set
// one state machine mixer whose input 0 plays the current state and input 1
// the next; each side a state mixer with one clip input per blend-tree leaf
// (in node order) and a last fill input. The controller playable implements
// these over its graph; the run only calls them, on the thread that
// evaluates the controller.
#include <cstdint>

class AnimationClip;
namespace gaitrix
{
struct StateMachineMemory;
}

// What the state playing a clip input tells it. Set in two steps of a run:
// the blend-tree step (speed to loop) and the time step (the rest).
struct StateClipFields
{
    float speed = 1.0f;       // the state's speed times the leaf's
    bool mirror = false;      // the leaf's mirror xor the state's
    float cycleOffset = 0.0f; // the state's (0.5 more when mirrored) plus the leaf's
    uint32_t nameID = 0;
    uint32_t pathID = 0;
    uint32_t fullPathID = 0;
    uint32_t tagID = 0;
    bool loop = false;

    bool ikOnFeet = false;
    float previousTime = 0.0f; // seconds
    const gaitrix::StateMachineMemory* stateMachineMemory = nullptr;
    int32_t evaluationPhase = 0;
    bool writeDefaultValues = false;
    float normalizedTime = 0.0f;
    float stateDuration = 0.0f;
    float stateSpeed = 1.0f;
    float speedModifier = 1.0f;
};

// Message sets of a clip input: bits of the state machine behaviour
// messages, kNoStateMessages while none was given.
class IStateClipInput
{
public:
    virtual AnimationClip* GetClip() const = 0;
    virtual void SetClip(AnimationClip* clip) = 0;
    virtual StateClipFields& GetStateFields() = 0;
    virtual uint32_t GetMessageSet() const = 0;
    // The state-message operation: the set with the input's weight.
    virtual void SetMessageSet(uint32_t messageSet, float weight) = 0;
    virtual void SetTime(double seconds) = 0;

protected:
    ~IStateClipInput() = default;
};

class IStateMixer
{
public:
    // Inputs before the fill input, which is input GetClipInputCount().
    virtual uint32_t GetClipInputCount() const = 0;
    virtual IStateClipInput* GetClipInput(uint32_t index) = 0;
    virtual float GetInputWeight(uint32_t index) const = 0;
    virtual void SetInputWeight(uint32_t index, float weight) = 0;
    // The fill input's playable is refreshed on its next evaluation.
    virtual void MarkFillInputForRefresh() = 0;

protected:
    ~IStateMixer() = default;
};

// What a state machine mixer's layout gives: both sides' mixers and
// whether it holds a captured pose.
struct StateMixerLayout
{
    IStateMixer* current;
    IStateMixer* next;
    bool holdingPose;
};

class IStateMachineMixer
{
public:
    // The mixer of the current state (input 0) or of the next (input 1).
    virtual IStateMixer* GetStateMixer(bool current) = 0;
    // Both sides and the captured-pose mode in one ask.
    virtual StateMixerLayout GetLayout() { return {GetStateMixer(true), GetStateMixer(false), IsHoldingCapturedPose()}; }
    virtual void SetInputWeights(float current, float next) = 0;
    // Holds the pose blended now in place of the interrupted transition.
    virtual void CaptureBlendedPose(bool ikOnFeet) = 0;
    virtual bool IsHoldingCapturedPose() const = 0;
    virtual void MarkCapturedPoseForRefresh() = 0;
    // Rewires the mixers so the finished transition's destination is the
    // current state, leaving the captured-pose mode.
    virtual void CompleteLastTransition() = 0;

protected:
    ~IStateMachineMixer() = default;
};
