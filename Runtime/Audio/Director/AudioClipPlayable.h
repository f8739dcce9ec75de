#pragma once
// Plays one clip on a kit channel of its own, following the graph's local
// time, play state, speed and the start and pause delays, scheduled on the
// DSP clock at least 2048 output samples ahead. Main thread.
#include "Runtime/Audio/Director/AudioPlayable.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Core/Objects/InstanceID.h"

class AudioClip;

// A channel is never scheduled closer than this many output samples.
constexpr double kAudioPlayableLeadSamples = 2048.0;

class AudioClipPlayable : public AudioPlayable
{
public:
    AudioClipPlayable() = default;
    ~AudioClipPlayable() override;

    void PrepareFrame(const FrameData& frame) override;
    void SetTime(double time) override;
    ScriptingClassPtr GetScriptClass() const override;
    void OnApplicationPause(bool paused) override;
    void OnPlayStateChanged(int32_t state) override;
    void Cleanup() override;
    void UpdateTime(double delta) override;
    bool ConnectInput(Playable*, int32_t) override { return false; }

    void AttachToGroup() override;
    void ProcessAudio(FMOD::System* system, AudioSource* target, bool playing, uint64_t dspClock, uint32_t sampleRate) override;
    void DetachFromGroup() override;
    void SetWeight(float weight) override;

    // What scripts reach.
    AudioClip* GetClip() const;
    // Stops the channel; the duration becomes the clip's sample count over
    // its frequency, 0 without a clip.
    void SetClip(AudioClip* clip);
    bool GetLooped() const { return m_Looped; }
    void SetLooped(bool looped);
    bool IsChannelPlaying() const;
    double GetStartDelay() const { return m_StartDelay; }
    void SetStartDelay(double delay);
    double GetPauseDelay() const { return m_PauseDelay; }
    void SetPauseDelay(double delay);
    // Raised by a delay that changed (or a speed change or seek): the next
    // evaluation reschedules the channel.
    bool IsRestartRequested() const { return m_RestartRequested; }

    const SoundChannel& GetChannel() const { return m_Channel; }

private:
    void Start(uint64_t dspClock, uint32_t sampleRate);
    void StopChannel();

    InstanceID m_ClipID = kInstanceIDNone;
    bool m_Looped = false;
    bool m_WasPlaying = false;
    double m_StartDelay = 0.0;
    double m_PauseDelay = 0.0;
    bool m_SeekRequested = false;
    bool m_RestartRequested = false;
    float m_Speed = 1.0f;
    SoundChannel m_Channel;
};
