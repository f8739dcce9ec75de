#pragma once
#include <cstdint>

#include "Runtime/Animation/Playables/AnimationPlayable.h"

// Plays one clip at its local time. The controller's state machine writes the
// sampling and event-window fields of the clip playables it owns.
class AnimationClipPlayable : public AnimationPlayable
{
public:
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

    float GetPreviousLocalTime() const { return m_PreviousTime; }
    int32_t GetUpdateState() const { return m_UpdateState; }
    bool GetApplyFootIK() const { return m_ApplyFootIK != 0; }
    void SetApplyFootIK(bool apply) { m_ApplyFootIK = apply ? 1 : 0; }
    bool GetRemoveStartOffset() const { return m_RemoveStartOffset != 0; }
    void SetRemoveStartOffset(bool remove) { m_RemoveStartOffset = remove ? 1 : 0; }

private:
    float m_PreviousTime = 0.0f;
    float m_SpeedScale = 1.0f;
    uint8_t m_SpeedFlag = 0;
    float m_CycleOffset = 0.0f;
    uint8_t m_LeaveUnboundUnwritten = 1;
    int32_t m_UpdateState = kNeverUpdated;
    int32_t m_EventWindowFlags = kEventWindowDefault;
    AnimationClip* m_Clip = nullptr;
    uint8_t m_ApplyFootIK = 1;
    uint8_t m_RemoveStartOffset = 0;
};
