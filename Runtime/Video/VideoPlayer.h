#pragma once
// One movie through the platform's media player: loading and checking the
// asset, the item and the player, readiness, end and error reports to a
// delegate, transport control and volume. The picture goes to a view that
// takes the platform player, or (local files only) into a texture: the
// texture mode decodes the movie a second time through an asset reader and
// turns the frame that matches the player's clock into a native texture.
// Main thread.
#include <cstdint>
#include <memory>

#include "PlatformLayer/AVFoundation/AVFoundation.h"
#include "PlatformLayer/AVFoundation/AVPlayerLayer.h"
#include "PlatformLayer/UIKit/Input/UIView.h"
#include "Runtime/Video/VideoTextureCache.h"

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // Null when the failure has only a text.
    virtual void onPlayerError(const NSErrorRef& error) = 0;
};

// A view whose layer shows a platform player's picture; its player is the layer's.
class VideoPlayerView : public UIView
{
public:
    using UIView::UIView;
    AVPlayerLayer* playerLayer() const { return static_cast<AVPlayerLayer*>(layer()); }
    const AVPlayerRef& player() const { return playerLayer()->player(); }
    void setPlayer(AVPlayerRef player) { playerLayer()->setPlayer(std::move(player)); }

protected:
    ~VideoPlayerView() override { setPlayer(nullptr); }
    StrongRef<CALayer> makeLayer() const override { return StrongRef<CALayer>(MakeObject<AVPlayerLayer>().get()); }
};

struct CMVideoSampling
{
    CVTextureCacheRef cvTextureCache;
    CVTextureCacheTextureRef cvTextureCacheTexture;
    CVImageBufferRef cvImageBuffer;
};

CVTextureCacheRef InitVideoSampling(CMVideoSampling& sampling);
void ReleaseVideoSampling(CMVideoSampling& sampling);
uintptr_t SampleVideoFrame(CMVideoSampling& sampling, const CMSampleBufferRef& sample, int32_t* width, int32_t* height);
uintptr_t VideoSamplingTexture(const CMVideoSampling& sampling);

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // The delegate is not owned; it outlives the player or unloads it first.
    VideoPlayerDelegate* delegate() const { return m_Delegate; }
    void setDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }
    const AVPlayerRef& player() const { return m_Player; }

    bool loadVideo(const std::string& url);
    void prepareAsset(const AVURLAssetRef& asset, const std::vector<std::string>& keys);
    bool readyToPlay() const { return m_PlayerReady; }
    CGSize videoSize() const { return m_VideoSize; }
    CMTime duration() const { return m_Duration; }
    float durationSeconds() const;

    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool playVideoPlayer();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(float seconds);
    void seekToTimestamp(CMTime time);
    uintptr_t curFrameTexture();
    bool setAudioVolume(float volume);
    void unloadPlayer();

    static bool CanPlayToTexture(const std::string& url);
    static bool CheckScalingModeAspectFill(CGSize videoSize, CGSize screenSize);

    // The process-wide audio-route-changed flag.
    static bool AudioRouteChanged();
    static void SetAudioRouteChanged(bool changed);

private:
    template <class Step>
    bool PlayWithPrepareStep(Step step);
    bool prepareReader();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    void reportError(const NSErrorRef& error, const char* category);
    void reportErrorWithString(const char* message, const char* category);
    void playerItemDidReachEnd();
    void observeValue(const std::string& keyPath, const void* object, const KeyValueChange& change, void* context);
    void becomeReadyIfBoth();
    void AddItemObservers();
    void RemoveItemObservers();

    VideoPlayerDelegate* m_Delegate = nullptr;
    AVPlayerItemRef m_PlayerItem;
    AVPlayerRef m_Player;
    // Keeps the clock's end posted while the player lives.
    std::shared_ptr<void> m_PlaybackStep;
    AVAssetReaderRef m_Reader;
    AVAssetReaderTrackOutputRef m_VideoOut;
    CMSampleBufferRef m_CMSampleBuffer;
    CMVideoSampling m_VideoSampling;
    CMTime m_Duration = kCMTimeZero;
    CMTime m_CurTime = kCMTimeZero;
    CMTime m_CurFrameTimestamp = kCMTimeZero;
    CMTime m_LastFrameTimestamp = kCMTimeZero;
    CGSize m_VideoSize;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    int32_t m_EndObserver = -1;
    int32_t m_RouteObserver = -1;
    // Set while this object is alive; queued preparation checks it.
    std::shared_ptr<VideoPlayer*> m_Alive;
};
