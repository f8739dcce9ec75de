#pragma once
// The platform half of the engine's video playback: one loader per playing
// video. It opens a video from a URL, a path or a byte range of a file
// (served through the "kestuvideo" scheme), prepares an asset, a composition
// over it, an item and a player, hands frames out as pixel buffers, routes
// each audio track into the engine's audio sources or straight to the
// player, and reports readiness, the end, errors and finished seeks to its
// owner. High rates time-scale the composition by a power-of-two multiplier;
// every time crossing this interface is in source time. May be called off
// the main thread; every report reaches the owner on the main thread, and
// none after StopOutput.
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PlatformLayer/AVFoundation/AVFoundation.h"
#include "Runtime/Core/Strings/String.h"

class VideoDataFileProvider;
struct VideoAudioFeed;

// The audio table of the owner's playback, as the loader reads it: one
// record per audio track, filled by the owner before the output is configured.
struct VideoAudioTrack
{
    int32_t target = 0;  // instance ID of the audio source; 0: none
    VideoAudioFeed* feed = nullptr;
    uint16_t channels = 0;
    bool enabled = false;
};

struct AVFoundationVideoPlayback
{
    VideoAudioTrack* audioTracks = nullptr;
    uint32_t audioTrackCount = 0;
};

// The owner's frame copier (not used by the loader).
struct PixelBufferBlitter
{
    uint32_t value = 0;
    uint8_t state[32] = {};
    void* target = nullptr;
};

struct PlayerPriv
{
    void* platformObject = nullptr;
    AVFoundationVideoPlayback* playback = nullptr;
    bool flag = false;
    PixelBufferBlitter blitter;
};

struct DirectAudioInfo
{
    float volume = 1.0f;
    float mute = 0.0f;
};

class AVFoundationMediaLoader
{
public:
    using ErrorCallback = void (*)(void* target, const core::string& message);
    using Callback = void (*)(void* target);

    AVFoundationMediaLoader(PlayerPriv* priv, bool hasSplitAlpha);
    ~AVFoundationMediaLoader();
    AVFoundationMediaLoader(const AVFoundationMediaLoader&) = delete;
    AVFoundationMediaLoader& operator=(const AVFoundationMediaLoader&) = delete;

    bool OpenWithURL(const core::string& url);
    bool OpenWithFile(const core::string& path, uint64_t offset, uint64_t size);
    bool Open(const std::string& url);
    void Prepare(const AVURLAssetRef& asset, const std::vector<std::string>& keys);
    void Close();

    bool IsReady() const { return m_Player != nullptr && m_PlayerReady; }
    bool IsPlaying() const { return IsReady() && m_Player->rate() != 0.0f && m_ShouldStartPlaying; }
    bool IsTerminated() const { return m_PlayerPriv == nullptr; }
    void Play();
    void Pause();
    void Stop();
    void SeekTo(CMTime time, bool doCallbacks, Callback completion, void* completionTarget, CMTime toleranceBefore, CMTime toleranceAfter);
    void SeekTo(CMTime time) { SeekTo(time, false, nullptr, nullptr, kCMTimeZero, kCMTimeZero); }
    bool CanStep() const { return m_PlayerItem != nullptr && m_PlayerItem->canStepForward(); }
    void StepForwards();
    void SetPlaybackRate(float rate);
    float GetPlaybackRate() const { return m_PlaybackRate; }
    void SetEffectivePlayerRate(float rate);
    double GetFrameRate() const { return m_AssetTracksReady ? m_FrameRate : 0.0; }
    double GetDuration() const { return m_AssetTracksReady ? m_Duration : 0.0; }
    int32_t GetTimeScale() const { return m_AssetTracksReady ? m_TimeScale : 1000000000; }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const { return m_AssetTracksReady ? static_cast<uint32_t>(m_TrackSize.height) : 0; }
    int32_t GetPixelFormat() const;
    bool HasSplitAlpha() const { return m_HasSplitAlpha; }
    CMTime GetCurrentTime() const;
    bool GetLoop() const { return m_Looping; }
    void SetLoop(bool loop);
    int32_t GetStatus() const { return m_Status; }
    void SetStatus(int32_t status) { m_Status = status; }
    void SetErrorCallback(ErrorCallback callback, void* target);
    void SetReadyCallback(Callback callback, void* target);
    void SetReachedEndCallback(Callback callback, void* target);
    // Source time; the caller owns the buffer. Null when no new frame is due.
    CVPixelBufferRef copyPixelBufferForItemTime(CMTime time);
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    static bool schemeSupported(const std::string& scheme);
    void ConfigureOutput();
    void PlayerReachedEnd();
    void HandleStallNotification();
    void StopOutput();

    // Audio routing.
    bool ConfigureAudioOutput();
    uint16_t GetNumAudioTracks() const { return static_cast<uint16_t>(m_AudioTaps.size()); }
    core::string GetAudioLanguageCode(uint16_t track) const;
    uint16_t GetNumAudioChannels(uint16_t track) const;
    void SetDirectAudioVolume(float volume, uint16_t track);
    float GetDirectAudioVolume(uint16_t track) const;
    void SetDirectAudioMute(bool mute, uint16_t track);
    bool GetDirectAudioMute(uint16_t track) const;

    // The resource loader's delegate; runs on the resource loader's queue.
    bool ShouldWaitForLoadingOfRequestedResource(AVAssetResourceLoadingRequest& request);

    // What tests look at.
    const AVURLAssetRef& GetAsset() const { return m_Asset; }
    const AVPlayerRef& GetPlayer() const { return m_Player; }
    const AVPlayerItemRef& GetPlayerItem() const { return m_PlayerItem; }
    int32_t GetCompositionRateMultiplier() const { return m_CompositionRateMultiplier; }
    const std::vector<MTAudioProcessingTapRef>& GetAudioTaps() const { return m_AudioTaps; }
    bool IsInitialized() const { return m_Initialized; }

private:
    struct DeferredSeek
    {
        CMTime time;
        bool doCallbacks;
        Callback completion;
        void* target;
        CMTime before;
        CMTime after;
    };

    void Observe(const std::string& keyPath, const void* object, const KeyValueChange& change, void* context);
    void OnItemReadyToPlay();
    void ApplyDirectAudio(uint16_t track, float volume);
    void RunOnMain(std::function<void(AVFoundationMediaLoader&)> block);
    std::string AssetURL() const { return m_Asset ? m_Asset->URL() : std::string(); }
    void RemoveItemObservers();

    AVURLAssetRef m_Asset;
    AVPlayerItemRef m_PlayerItem;
    std::shared_ptr<AVMutableComposition> m_Composition;
    int32_t m_CompositionRateMultiplier = 0;
    CMTime m_PendingSeekTime = kCMTimeInvalid;
    bool m_ChangingCompositionRateMultiplier = false;
    AVPlayerRef m_Player;
    // Keeps the clocks' ends and stalls posted while the player lives.
    std::shared_ptr<void> m_PlaybackStep;
    AVPlayerItemVideoOutputRef m_VideoOutput;
    VideoDataFileProvider* m_DataProvider = nullptr;
    std::vector<MTAudioProcessingTapRef> m_AudioTaps;
    std::vector<DirectAudioInfo> m_DirectAudioInfos;
    bool m_Initialized = false;
    bool m_PlayerReady = false;
    bool m_PlayerItemReady = false;
    // Read by the resource loader's queue without a lock.
    std::atomic<bool> m_AssetTracksReady{false};
    int32_t m_FailedLoadTracksAttempts = 0;
    bool m_ShouldStartPlaying = false;
    CGSize m_TrackSize;
    int32_t m_TimeScale = 0;
    double m_Duration = 0.0;
    float m_PlaybackRate = 0.0f;
    double m_FrameRate = 0.0;
    bool m_SourceHasAlpha = false;
    bool m_HasSplitAlpha = false;
    int32_t m_Status = 0;
    ErrorCallback m_ErrorCallback = nullptr;
    Callback m_ReadyCallback = nullptr;
    Callback m_ReachedEndCallback = nullptr;
    Callback m_SeekCompletedCallback = nullptr;
    void* m_ErrorCallbackTarget = nullptr;
    void* m_ReadyCallbackTarget = nullptr;
    void* m_ReachedEndCallbackTarget = nullptr;
    void* m_SeekCompletedCallbackTarget = nullptr;
    bool m_Looping = false;
    std::atomic<PlayerPriv*> m_PlayerPriv{nullptr};
    std::optional<DeferredSeek> m_DeferredSeek;
    int32_t m_EndObserver = -1;
    int32_t m_StallObserver = -1;
    // Queued blocks hold this weakly: a block that outlives the loader does nothing.
    std::shared_ptr<AVFoundationMediaLoader*> m_Alive;
};

// The alpha test on a video track: ProRes 4444 with a depth of 32.
bool HasVideoSourceAlpha(const AVAssetTrack& track);

// Operations on the owner's audio table and the producer side of a feed's ring.
bool IsAudioTrackEnabled(const AVFoundationVideoPlayback* playback, uint16_t track);
bool HasAudioTrackTarget(const AVFoundationVideoPlayback* playback, uint16_t track);
bool SetupAudioTrackFeed(AVFoundationVideoPlayback* playback, uint16_t track, uint16_t channels, uint32_t sampleRate);
// Audio thread. False when the track has no live feed.
bool WriteVideoAudio(AVFoundationVideoPlayback* playback, uint16_t track, const float* interleaved, uint32_t frames);

// How audio-track targets resolve: the object model by default; tests put a table of their own in place.
struct VideoAudioTargets
{
    bool (*resolves)(int32_t target) = nullptr;
    VideoAudioFeed* (*createFeed)(int32_t target, int32_t channels, int32_t sampleRate) = nullptr;
};
void SetVideoAudioTargets(const VideoAudioTargets* targets);

// The tap's storage.
struct AudioTapContext
{
    PlayerPriv* priv = nullptr;
    std::vector<float> interleave;
    uint16_t track = 0;
    std::atomic<bool> stopped{false};
};
MTAudioProcessingTapCallbacks MakeVideoAudioTapCallbacks(PlayerPriv* priv);
