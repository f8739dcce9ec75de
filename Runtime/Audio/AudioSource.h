#pragma once
// The component that plays sound in the scene: one main channel (Play), any
// number of one-shot channels (PlayOneShot) and the channels of video feeds,
// all in the source's own dry group under its wet group, which carries the
// script filters of the game object and hangs under a mixer group or one of
// the manager's default groups. Each frame the source derives its parameter
// cache from its transform, the active listener and its settings and pushes
// it into every live channel. Main thread, every operation.
#include <cstdint>

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSourceParameters.h"
#include "Runtime/Audio/SampleRingBuffer.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Serialize/SerializeTraitsAnimationCurve.h"
#include "Runtime/Core/Objects/PPtr.h"

class AudioClip;
class AudioMixerGroup;
struct AmbisonicDecoderData;
struct SpatializerData;

// One PlayOneShot: its channel lives until the clip ends or the source stops it.
struct OneShot
{
    explicit OneShot() : m_Node(this), m_Self(this) {}
    ListNode<OneShot> m_Node;
    OneShot* m_Self;
    SoundChannel m_Channel;
};

// Played units (script filters, video feeds) loop as 3D software channels.
constexpr FMOD_MODE kFilterPlayMode = FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL;

// The audio track of a video player routed through the source. The video
// player keeps the record and writes the track's samples into the ring; the
// "Video Audio" unit drains it on the mixer thread. The source only routes
// the channel and sets the detached flag when the link is gone, after which
// the player stops writing.
struct VideoAudioFeed
{
    ListNode<VideoAudioFeed> m_Node{this};
    FMOD::DSP* m_DSP = nullptr;
    SoundChannel m_Channel;
    SampleRingBuffer m_Ring;
    int32_t m_Channels = 0;
    int32_t m_SampleRate = 0;
    std::atomic<bool> m_Detached{false};
};

// Stops and releases the feed's channel and unit, unlinks it and sets its detached flag.
void DetachVideoAudioFeed(VideoAudioFeed& feed);
// The video player's end of a feed it no longer writes (detached or not: a
// live feed is unlinked from its source first).
void FreeVideoAudioFeed(VideoAudioFeed* feed);

// The "Video Audio" unit's read: whole frames from the feed's ring, zeros for the rest.
FMOD_RESULT VideoAudioFeedRead(FMOD_DSP_STATE* state, float* in, float* out, unsigned length, int inChannels, int outChannels);

class AudioSource : public AudioBehaviour, public AudioManagerEntry
{
    KESTU_DECLARE_NATIVE_CLASS(AudioSource, AudioBehaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit AudioSource(MemoryLabel label);
    ~AudioSource() override;

    // Object and behaviour.
    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The manager's lists.
    void AudioUpdate() override { Update(); }
    void AudioFixedUpdate() override { FixedUpdate(); }
    void RefreshPauseState() override;
    void ApplyScheduledStart(uint64_t dspStart) override;
    AudioManagerEntry* GetOutputMixer() const override;
    void ApplyOutputRouting() override { ReparentChannelGroups(); }

    // Playing. t: 0 now, negative a delay of -t seconds, positive a time on the pause-corrected DSP clock.
    void Play(double t = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale = 1.0f);
    // A new feed playing at once through the source, or null on failure
    // (audio off, no kit, a channel count or rate the ring cannot hold).
    VideoAudioFeed* AttachVideoFeed(int32_t channels, int32_t sampleRate);
    void Stop(bool stopOneShots);
    bool IsPlaying() const;

    // Settings.
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    void SetLoop(bool loop);
    void SetSpatialize(bool spatialize);
    void ApplyAllSettings();

    // The frame's work.
    void UpdateParameterCache();
    // Pushes the cache into the channel; true when the kit reports it virtual.
    bool ApplyCacheToChannel(SoundChannel& channel);
    void EnsureChannelGroups();
    void UpdatePlayingChannels();
    void ShiftScheduledDelays(uint64_t samples);

    const SourceParameterCache& GetParameterCache() const { return m_Cache; }
    const SoundChannel& GetMainChannel() const { return m_MainChannel; }
    FMOD::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    FMOD::ChannelGroup* GetWetGroup() const { return m_wetGroup; }
    FMOD::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }
    SpatializerData* GetSpatializerData() const { return m_SpatializerData; }
    AmbisonicDecoderData* GetAmbisonicData() const { return m_AmbisonicData; }
    size_t GetOneShotCount() const;
    // Audio playables append their live channels here during their evaluation.
    dynamic_array<SoundChannel>& GetChannelScratch() { return m_ChannelScratch; }
    List<VideoAudioFeed>& GetVideoFeeds() { return m_VideoFeeds; }
    bool NeedsLegacyUpgrade() const { return m_NeedsLegacyUpgrade; }

    static void InitializeClass();
    void AttachFilterChain();

    // Serialized settings.
    PPtr<AudioMixerGroup> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_audioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    bool m_SpatializePostEffects = false;
    int32_t m_Priority = kDefaultSourcePriority;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = kDefaultSourceMaxDistance;
    float m_Pan2D = 0.0f;
    int32_t m_RolloffMode = kRolloffLogarithmic;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

private:
    bool IsActiveAndEnabled() const;
    void ReparentChannelGroups();
    bool CollectFilterDSPs(dynamic_array<FMOD::DSP*>& dsps, bool create);
    void DetachIdleFilters(bool countVideoFeeds);
    void SetEffectsActive(bool active);
    void SetupAmbisonicDecoder(SoundChannel& channel);
    bool PlayFilterDSP();
    void GatherLiveChannels();
    void DetermineUpdateMode();
    void ReleaseAudioResources();
    void FreeOneShot(OneShot* oneShot);
    void StopOneShots();
    // The pieces of UpdateParameterCache (AudioSourceParameters.cpp).
    void UpdateDistanceAttenuation();
    void UpdateVolumeAndAudibility();
    // The legacy data read by the type-tree transfer of old versions.
    template <class TransferFunction>
    void TransferVersion1(TransferFunction& transfer);
    void ConvertVersion1(float minVolume, float maxVolume, float rolloffFactor);

    SourceParameterCache m_Cache;
    dynamic_array<SoundChannel> m_ChannelScratch;
    List<OneShot> m_OneShots;
    SoundChannel m_MainChannel;
    FMOD::ChannelGroup* m_dryGroup = nullptr;
    FMOD::ChannelGroup* m_wetGroup = nullptr;
    bool m_PlayOnAwakePending = false;
    int32_t m_UpdateMode = 0;
    // Where the manager's running pause began for this source; meaningful
    // only while m_PauseStarted (a pause may begin at clock 0).
    uint64_t m_PauseStartClock = 0;
    bool m_PauseStarted = false;
    bool m_PausedByUser = true;
    bool m_EffectsInactive = false;
    FMOD::DSP* m_PlayingDSP = nullptr;
    FMOD::DSP* m_SpatializerDSP = nullptr;
    SpatializerData* m_SpatializerData = nullptr;
    AmbisonicDecoderData* m_AmbisonicData = nullptr;
    List<VideoAudioFeed> m_VideoFeeds;
    bool m_NeedsLegacyUpgrade = false;
};

template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kAudioSourceVersion);
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
    {
        transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
        transfer.Transfer(m_audioClip, "m_audioClip");
        return;
    }
    if constexpr (TransferFunction::IsReading())
    {
        if (!transfer.StoredVersionIsCurrent())
            m_NeedsLegacyUpgrade = true;
        if (transfer.StoredVersionEquals(1))
        {
            TransferVersion1(transfer);
            return;
        }
    }
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_audioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Transfer(m_SpatializePostEffects, "SpatializePostEffects");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    int32_t rolloffMode = m_RolloffMode;
    transfer.Transfer(rolloffMode, "rolloffMode");
    m_RolloffMode = rolloffMode;
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if constexpr (TransferFunction::IsReading())
    {
        // Version 2 keyed its curves by distance; they are keyed by distance / MaxDistance now.
        if (transfer.StoredVersionEquals(2) && m_MaxDistance > 0.0f)
        {
            const float scale = 1.0f / m_MaxDistance;
            m_RolloffCustomCurve.ScaleTime(scale);
            m_PanLevelCustomCurve.ScaleTime(scale);
            m_SpreadCustomCurve.ScaleTime(scale);
        }
    }
}

// Version 1: clip, play on awake, volume, pitch, the volume bounds and
// rolloff factor the custom curve is made from, and Loop.
template <class TransferFunction>
void AudioSource::TransferVersion1(TransferFunction& transfer)
{
    float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
    transfer.Transfer(m_audioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(minVolume, "m_MinVolume");
    transfer.Transfer(maxVolume, "m_MaxVolume");
    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
    transfer.Transfer(m_Loop, "Loop");
    ConvertVersion1(minVolume, maxVolume, rolloffFactor);
}
