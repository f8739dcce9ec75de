/*
 * Answers the audio interface with empty bodies and fixed values, and keeps no state, so no call
 * changes what a later one returns. A derived test class therefore sees only the behaviour it adds
 * itself.
 */
#pragma once
#include "Runtime/Core/Objects/IAudio.h"

// An audio module that does nothing: tests override the operations they watch.
class NullAudio : public IAudio
{
public:
    void SetListenerPause(bool) override {}
    void SetApplicationPause(bool) override {}
    void FixedUpdate() override {}
    void Update() override {}
    // The clock stands still at 0, and the rate and buffer size are 0 too, so code that divides by
    // them needs an override.
    uint64_t GetDSPClock() override { return 0; }
    uint32_t GetOutputSampleRate() override { return 0; }
    uint32_t GetDSPBufferSize() override { return 0; }
    void VideoPlayersOnQuit() override {}
    void VideoPlayersUpdate() override {}
    void VideoPlayersOnSceneChange() override {}
    void VideoPlayersFourthHook() override {}
    void VideoPlayersFifthHook() override {}
    // Null means no clip was made, in line with the false from IsDownloadTypeSupported.
    AudioClip* CreateAudioClipFromDownload(AudioDownloadSource*, const char*, bool, bool, int32_t) override { return nullptr; }
    bool IsDownloadTypeSupported(const char*) override { return false; }
    FMOD::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter*) override { return nullptr; }
    AudioCustomFilter* CreateAudioCustomFilter(VurdelBehaviour*) override { return nullptr; }
    void DestroyAudioCustomFilter(AudioCustomFilter*) override {}
    FMOD::DSP* GetCustomFilterDSP(AudioCustomFilter*) override { return nullptr; }
    int32_t SetDSPBypass(FMOD::DSP*, bool) override { return 0; }
    void ApplyAudioSettings(int) override {}
    bool SelectOutputDevice(const uint8_t*) override { return false; }
    void SetOutputDeviceGUID(const uint8_t*) override {}
    int32_t GetOutputDriverCount() override { return 0; }
    // True agrees with the zero output drivers reported above.
    bool IsAudioDisabled() override { return true; }
};
