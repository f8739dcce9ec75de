#pragma once
// The audio module: the engine's IAudio, registered at engine initialisation
// (module list 0) with its three frame slots, and withdrawn at the player's
// clean-up (module list 2). It holds no state: every operation forwards to
// the audio manager, the sound manager, the clips, the filters, the kit or
// the registered video players. Main thread.
#include "Runtime/Core/Objects/IAudio.h"

class AudioModule final : public IAudio
{
public:
    void SetListenerPause(bool paused) override;
    void SetApplicationPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    uint64_t GetDSPClock() override;
    uint32_t GetOutputSampleRate() override;
    uint32_t GetDSPBufferSize() override;
    void VideoPlayersOnQuit() override;
    void VideoPlayersUpdate() override;
    void VideoPlayersOnSceneChange() override;
    void VideoPlayersFourthHook() override;
    void VideoPlayersFifthHook() override;
    AudioClip* CreateAudioClipFromDownload(AudioDownloadSource* source, const char* name, bool stream, bool compressed, int32_t audioType) override;
    bool IsDownloadTypeSupported(const char* nameOrUrl) override;
    FMOD::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateAudioCustomFilter(VurdelBehaviour* behaviour) override;
    void DestroyAudioCustomFilter(AudioCustomFilter* filter) override;
    FMOD::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) override;
    int32_t SetDSPBypass(FMOD::DSP* dsp, bool bypass) override;
    void ApplyAudioSettings(int awakeMode) override;
    bool SelectOutputDevice(const uint8_t* guid16) override;
    void SetOutputDeviceGUID(const uint8_t* guid16) override;
    int32_t GetOutputDriverCount() override;
    bool IsAudioDisabled() override;
};

// A video player as the audio module drives it; the video playback code
// registers its players (none exist in this program yet).
class AudioVideoPlayer
{
public:
    virtual ~AudioVideoPlayer() = default;
    virtual void OnQuit() = 0;
    virtual void ClearFrameFlag() = 0;
    virtual bool IsActive() const = 0;
    virtual void FrameStep() = 0;
    virtual void OnSceneChange() = 0;
    virtual void FourthHook() = 0;
    virtual void FifthHook() = 0;
};
void RegisterAudioVideoPlayer(AudioVideoPlayer* player);
void UnregisterAudioVideoPlayer(AudioVideoPlayer* player);

// The module hooks themselves (list 0 and list 2), for tests.
void RegisterAudioModule();
void UnregisterAudioModule();
// The three frame steps.
void AudioFixedUpdate();
void AudioUpdate();
void AudioVideoPlayersUpdate();
