#pragma once
// Recording stand-ins for what a state machine run drives and asks: clip
// inputs, state mixers, state machine mixers, and the behaviour sender
// behind the messenger.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/ControllerRuntime/StateMachinePlayables.h"

class FakeClipInput final : public IStateClipInput
{
public:
    AnimationClip* GetClip() const override { return clip; }
    void SetClip(AnimationClip* c) override { clip = c; }
    StateClipFields& GetStateFields() override { return fields; }
    uint32_t GetMessageSet() const override { return messageSet; }
    void SetMessageSet(uint32_t set, float) override
    {
        messageSet = set;
        if (set != kNoStateMessages)
            messages.push_back(set);
    }
    void SetTime(double seconds) override { time = seconds; }

    AnimationClip* clip = nullptr;
    StateClipFields fields;
    uint32_t messageSet = kNoStateMessages;
    std::vector<uint32_t> messages; // every set given but the "none" set
    double time = -1.0;
};

class FakeStateMixer final : public IStateMixer
{
public:
    explicit FakeStateMixer(uint32_t clipInputs = 1) : inputs(clipInputs), weights(clipInputs + 1, 0.0f) {}
    uint32_t GetClipInputCount() const override { return static_cast<uint32_t>(inputs.size()); }
    IStateClipInput* GetClipInput(uint32_t index) override { return index < inputs.size() ? &inputs[index] : nullptr; }
    float GetInputWeight(uint32_t index) const override { return weights[index]; }
    void SetInputWeight(uint32_t index, float weight) override { weights[index] = weight; }
    void MarkFillInputForRefresh() override { ++fillRefreshes; }
    float FillWeight() const { return weights.back(); }

    std::vector<FakeClipInput> inputs;
    std::vector<float> weights; // the clip inputs', then the fill input's
    int fillRefreshes = 0;
};

// As the controller's mixers do, the two sides change places when a
// transition completes: a run that kept the old answer plays the wrong one.
class FakeStateMachineMixer final : public IStateMachineMixer
{
public:
    IStateMixer* GetStateMixer(bool current) override { return current ? &Current() : &Next(); }
    void SetInputWeights(float current, float next) override { weights = {current, next}; }
    void CaptureBlendedPose(bool) override
    {
        ++captures;
        holdingPose = true;
    }
    bool IsHoldingCapturedPose() const override { return holdingPose; }
    void MarkCapturedPoseForRefresh() override { ++poseRefreshes; }
    // The destination's mixer becomes the current one.
    void CompleteLastTransition() override
    {
        ++completions;
        currentSide = 1 - currentSide;
        holdingPose = false;
    }
    FakeStateMixer& Current() { return sides[currentSide]; }
    FakeStateMixer& Next() { return sides[1 - currentSide]; }

    std::array<FakeStateMixer, 2> sides;
    int currentSide = 0;
    std::pair<float, float> weights{-1.0f, -1.0f};
    bool holdingPose = false;
    int captures = 0;
    int poseRefreshes = 0;
    int completions = 0;
};

// Sends through an empty description: each send asks for it once, which is
// how many sends there were.
class FakeBehaviourSender final : public IStateMachineBehaviourSender
{
public:
    bool CanSendStateMachineMessages() const override { return canSend; }
    bool IsStateMachineBehaviourReady() const override { return true; }
    const dynamic_array<PPtr<VurdelBehaviour>>* GetStateMachineBehaviourList() const override { return &behaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourDescription() const override
    {
        ++descriptionReads;
        if (stopAfterReads != 0 && descriptionReads >= stopAfterReads)
            canSend = false;
        return &description;
    }

    mutable bool canSend = true;
    mutable int descriptionReads = 0;
    int stopAfterReads = 0; // after this many sends the controller is gone
    dynamic_array<PPtr<VurdelBehaviour>> behaviours;
    StateMachineBehaviourVectorDescription description;
};
