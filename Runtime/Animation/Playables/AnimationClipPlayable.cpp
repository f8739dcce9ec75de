#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

AnimationClipPlayable::AnimationClipPlayable(AnimationClip* clip) : m_Clip(clip) {}

void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    if (clip == m_Clip)
        return;
    m_Clip = clip;
    m_BindingsDirty = 1;
    MarkChainTopForRebinding();
}

void AnimationClipPlayable::SetTime(double time)
{
    m_PreviousTime = static_cast<float>(GetTime());
    AnimationPlayable::SetTime(time);
}

void AnimationClipPlayable::UpdateTime(double delta)
{
    if ((GetFlags() & kPlayableTimeSet) == 0)
    {
        m_PreviousTime = static_cast<float>(GetTime());
        SetEventWindowFlags(kEventWindowDefault);
        if (m_UpdateState == kFirstUpdateDone)
        {
            m_UpdateState = kRunning;
        }
        else if (delta != 0.0 && m_UpdateState == kNeverUpdated)
        {
            SetEventWindowFlags(kEventWindowFirstUpdate);
            m_UpdateState = kFirstUpdateDone;
        }
    }
    AnimationPlayable::UpdateTime(delta);
}

void AnimationClipPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectAnimationClips(clips);
}

void AnimationClipPlayable::CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectClipPlayables(playables);
}
