#pragma once
#include <cstdint>

// The audio module's interface: how the player loop, the player pause and
// quit, the behaviours' audio filters, the director's DSP-clock time source,
// scene loading and video playback reach audio (GetIAudio,
// ModuleInterfaces.h). The audio module implements it; every caller treats a
// null GetIAudio as "no audio". Main thread unless an operation says so.

namespace FMOD { class DSP; }
class AudioClip;
class AudioCustomFilter;
class AudioDownloadSource;
class VurdelBehaviour;

class IAudio
{
public:
    virtual ~IAudio() = default;

    // The operations, in slot order.
    virtual void SetListenerPause(bool paused) = 0;                           // 0
    virtual void SetApplicationPause(bool paused) = 0;                        // 1
    virtual void FixedUpdate() = 0;                                           // 2
    virtual void Update() = 0;                                                // 3
    virtual uint64_t GetDSPClock() = 0;                                       // 4
    virtual uint32_t GetOutputSampleRate() = 0;                               // 5
    virtual uint32_t GetDSPBufferSize() = 0;                                  // 6
    virtual void VideoPlayersOnQuit() = 0;                                    // 7
    virtual void VideoPlayersUpdate() = 0;                                    // 8
    virtual void VideoPlayersOnSceneChange() = 0;                             // 9
    virtual void VideoPlayersFourthHook() = 0;                                // 10
    virtual void VideoPlayersFifthHook() = 0;                                 // 11
    // A run-time clip reading its bytes from the source; null when refused.
    virtual AudioClip* CreateAudioClipFromDownload(AudioDownloadSource* source, const char* name, bool stream, bool compressed,
                                                   int32_t audioType) = 0;    // 12
    virtual bool IsDownloadTypeSupported(const char* nameOrUrl) = 0;          // 13
    virtual FMOD::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter) = 0;  // 14
    virtual AudioCustomFilter* CreateAudioCustomFilter(VurdelBehaviour* behaviour) = 0;  // 15
    virtual void DestroyAudioCustomFilter(AudioCustomFilter* filter) = 0;     // 16: null does nothing
    virtual FMOD::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) = 0;     // 17
    virtual int32_t SetDSPBypass(FMOD::DSP* dsp, bool bypass) = 0;            // 18: the kit's result
    virtual void ApplyAudioSettings(int awakeMode) = 0;                       // 19
    virtual bool SelectOutputDevice(const uint8_t* guid16) = 0;               // 20
    virtual void SetOutputDeviceGUID(const uint8_t* guid16) = 0;              // 21
    virtual int32_t GetOutputDriverCount() = 0;                               // 22
    virtual bool IsAudioDisabled() = 0;                                       // 23
};
