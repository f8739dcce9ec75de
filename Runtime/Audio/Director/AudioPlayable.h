#pragma once
// The base of the audio playables: a kit channel group its channels or
// mixer unit go into (owned, or borrowed from an ancestor or the output's
// target), and the steps the output's walks call on it. Main thread.
#include <cstdint>

#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Director/Playable.h"

class AudioSource;
class AudioPlayable;

// Group user data: the playables of the group must attach to it again.
constexpr uintptr_t kChannelGroupRefreshCleared = 0;
constexpr uintptr_t kChannelGroupRefreshRequired = 1;

// One level of a walk over an audio tree, copied for each level.
struct AudioWalkRecord
{
    AudioSource* target = nullptr;
    FMOD::System* system = nullptr;
    Playable* current = nullptr;
    AudioPlayable* parent = nullptr;  // nearest audio playable above
    int32_t port = -1;                // -1: every input
    float weight = 1.0f;
    float chainWeight = 1.0f;
    bool mixed = true;
    bool restoreMix = false;
    bool allPlaying = false;
    uint64_t dspClock = 0;
    uint32_t sampleRate = 0;
    dynamic_array<FMOD::ChannelGroup*>* discardGroups = nullptr;
};

using AudioWalkStep = void (*)(AudioPlayable& playable, AudioWalkRecord& record);

// Pre on every audio playable before its inputs, post after them.
void AudioGraphWalk(AudioWalkStep pre, AudioWalkStep post, const AudioWalkRecord& record);
// The mix of the connection out of the group's head unit.
void SetGroupOutputMix(FMOD::ChannelGroup* group, float mix);
// The playable as an audio playable (kind 1), or null.
AudioPlayable* AsAudioPlayable(Playable* playable);

class AudioPlayable : public Playable
{
public:
    AudioPlayable() : Playable(kPlayableTypeAudio) {}

    bool IsOfClass(ScriptingClassPtr klass) const override { return klass == GetScriptClass() || klass == Playable::GetScriptClass(); }
    void Cleanup() override;
    bool DisconnectOutput(int32_t index) override;

    virtual void AttachToGroup() {}
    virtual void ProcessAudio(FMOD::System* system, AudioSource* target, bool playing, uint64_t dspClock, uint32_t sampleRate)
    {
        (void)system, (void)target, (void)playing, (void)dspClock, (void)sampleRate;
    }
    virtual void PrepareWeights() {}
    virtual void FinishAttach() {}
    virtual void DetachFromGroup() {}
    virtual void SetWeight(float weight) = 0;

    FMOD::ChannelGroup* m_ChannelGroup = nullptr;
    bool m_OwnsChannelGroup = false;
    bool m_ApplyAudibility = false;
};
