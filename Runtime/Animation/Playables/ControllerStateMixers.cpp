#include "Runtime/Animation/Playables/ControllerStateMixers.h"

#include <cstring>
#include <type_traits>

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"
#include "Runtime/Animation/Playables/AnimationStateMixer.h"
#include "Runtime/Core/Memory/Allocation.h"

AnimationClip* ControllerClipInput::GetClip() const { return m_Playable->GetAnimationClip(); }
void ControllerClipInput::SetClip(AnimationClip* clip) { m_Playable->SetClip(clip); }
void ControllerClipInput::SetTime(double seconds) { m_Playable->SetTime(seconds); }

void ControllerClipInput::SetMessageSet(uint32_t messageSet, float weight)
{
    m_MessageSet = messageSet;
    m_MessageWeight = weight;
}

void ControllerClipInput::ApplyStateRecord()
{
    // Only this copy sets them on the clip playable: fields no run was given
    // since are there already.
    m_FieldsGiven = false;
    m_Playable->SetSpeedScale(m_Fields.speed);
    m_Playable->SetCycleOffset(m_Fields.cycleOffset);
    // The record scripts read: name, path, full path, time, length, speed, multiplier, tag, loop.
    const float times[4] = {m_Fields.normalizedTime, m_Fields.stateDuration, m_Fields.stateSpeed, m_Fields.speedModifier};
    uint32_t words[9] = {m_Fields.nameID, m_Fields.pathID, m_Fields.fullPathID, 0, 0, 0, 0, m_Fields.tagID, m_Fields.loop ? 1u : 0u};
    std::memcpy(&words[3], times, sizeof(times));
    static_assert(sizeof(words) == sizeof(AnimatorStateInfo), "the state record is nine words");
    AnimatorStateInfo info;
    std::memcpy(info.bytes, words, sizeof(words));
    m_Playable->SetStateInfo(info);
}

void ControllerClipInput::ApplyStateFields()
{
    // Scripts may set foot IK on the clip playable; the state's value wins.
    m_Playable->SetApplyFootIK(m_Fields.ikOnFeet);
    if (m_FieldsGiven)
        ApplyStateRecord();
    // The state machine plays the clip by setting its time, which keeps the
    // playable's own time update from counting it: a frame that set the
    // time counts as the clip's update for its event window instead.
    if ((m_Playable->GetFlags() & kPlayableTimeSet) == 0)
        return;
    m_Playable->SetPreviousLocalTime(m_Fields.previousTime);
    m_Playable->SetEventWindowFlags(AnimationClipPlayable::kEventWindowDefault);
    if (m_Playable->GetUpdateState() == AnimationClipPlayable::kFirstUpdateDone)
    {
        m_Playable->SetUpdateState(AnimationClipPlayable::kRunning);
    }
    else if (m_Playable->GetUpdateState() == AnimationClipPlayable::kNeverUpdated && m_Playable->GetTime() != double(m_Fields.previousTime))
    {
        m_Playable->SetEventWindowFlags(AnimationClipPlayable::kEventWindowFirstUpdate);
        m_Playable->SetUpdateState(AnimationClipPlayable::kFirstUpdateDone);
    }
}

void ControllerStateMixer::AddClipInput(AnimationClipPlayable* playable) { m_Inputs.emplace_back(playable); }
// The state machine asks and sets these weights many times a frame: the
// mixers keep the playable's own weights, so the calls skip its dispatch.
static_assert(std::is_same_v<decltype(&AnimationMixerPlayable::GetInputWeight), float (Playable::*)(uint32_t) const> &&
                  std::is_same_v<decltype(&AnimationMixerPlayable::SetInputWeight), void (Playable::*)(uint32_t, float)>,
              "a mixer's input weights are the playable's");

float ControllerStateMixer::GetInputWeight(uint32_t index) const { return m_Mixer->Playable::GetInputWeight(index); }

void ControllerStateMixer::SetInputWeight(uint32_t index, float weight) { m_Mixer->Playable::SetInputWeight(index, weight); }
void ControllerStateMixer::MarkFillInputForRefresh() { m_Fill->RequestCapture(); }

ControllerStateMachineMixer::ControllerStateMachineMixer(AnimationMixerPlayable* stateMixer, AnimationMixerPlayable* current,
                                                         AnimationMixerPlayable* next, AnimationPosePlayable* currentFill,
                                                         AnimationPosePlayable* nextFill)
    : m_StateMixer(stateMixer), m_First(current, currentFill), m_Second(next, nextFill)
{
}

ControllerStateMixer* ControllerStateMachineMixer::SideOf(const void* playable)
{
    if (playable == m_First.GetMixer())
        return &m_First;
    return playable == m_Second.GetMixer() ? &m_Second : nullptr;
}

IStateMixer* ControllerStateMachineMixer::GetStateMixer(bool current)
{
    // The sides swap places as transitions finish; the layout says where the current one is.
    const int32_t input = !current ? 1 : m_StateMixer->GetCurrentState() == kStateMixerInterrupted ? 2 : 0;
    return SideOf(m_StateMixer->GetInput(input));
}

StateMixerLayout ControllerStateMachineMixer::GetLayout()
{
    const bool holding = IsHoldingCapturedPose();
    return {SideOf(m_StateMixer->GetInput(holding ? 2 : 0)), SideOf(m_StateMixer->GetInput(1)), holding};
}

void ControllerStateMachineMixer::SetInputWeights(float current, float next)
{
    m_StateMixer->Playable::SetInputWeight(0, current);
    m_StateMixer->Playable::SetInputWeight(1, next);
}

void ControllerStateMachineMixer::CaptureBlendedPose(bool ikOnFeet)
{
    StateMixerSetInterrupted(*m_StateMixer, true, ikOnFeet);
    MarkCapturedPoseForRefresh();
}

bool ControllerStateMachineMixer::IsHoldingCapturedPose() const { return m_StateMixer->GetCurrentState() == kStateMixerInterrupted; }

void ControllerStateMachineMixer::MarkCapturedPoseForRefresh()
{
    if (Playable* pose = StateMixerPoseInput(*m_StateMixer))
        static_cast<AnimationPosePlayable*>(pose)->RequestCapture();
}

void ControllerStateMachineMixer::CompleteLastTransition() { StateMixerRestore(*m_StateMixer); }
