/*
 * Takes a URL to a playing movie in asynchronous stages: loadVideo starts loading the asset's
 * keys, prepareAsset makes the item and the player on the main queue, and observeValue reports
 * readiness once the item's status and the player's current item have both arrived. The play
 * methods refuse to start before that. For a texture, prepareReader opens the file for reading and
 * curFrameTexture, polled by the owner, pulls samples until one passes the player's clock, then
 * has SampleVideoFrame wrap it. unloadPlayer takes all of this down and clears the state.
 */
#include "Runtime/Video/VideoPlayer.h"

#include <atomic>
#include <cmath>

#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "PlatformLayer/EAGL/GLESCalls.h"
#include "Runtime/Video/VideoDispatch.h"
#include "Runtime/Video/VideoGLConstants.h"
#include "Runtime/Video/VideoPlaybackStep.h"

namespace
{
// Observation contexts: the item's "status" and the player's "currentItem".
void* const kStatusContext = reinterpret_cast<void*>(1);
// observeValue tells its two sources apart by comparing these values; they point at nothing.
void* const kCurrentItemContext = reinterpret_cast<void*>(2);

// The route notification only raises this flag; curFrameTexture acts on it at a later poll.
std::atomic<bool> s_AudioRouteChanged{false};

} // namespace

// ---- frame sampling ---------------------------------------------------------

CVTextureCacheRef InitVideoSampling(CMVideoSampling& sampling)
{
    // Assigning a fresh struct drops whatever the old one held. The cache may come back null, and
    // then no frame gets a texture.
    sampling = CMVideoSampling();
    sampling.cvTextureCache = CreateVideoTextureCache();
    return sampling.cvTextureCache;
}

// The texture goes before the cache it came from. Members that are already empty are no problem,
// so this can run repeatedly.
void ReleaseVideoSampling(CMVideoSampling& sampling)
{
    sampling.cvImageBuffer.reset();
    sampling.cvTextureCacheTexture.reset();
    sampling.cvTextureCache.reset();
}

uintptr_t VideoSamplingTexture(const CMVideoSampling& sampling) { return GetVideoCacheTexture(sampling.cvTextureCacheTexture); }

uintptr_t SampleVideoFrame(CMVideoSampling& sampling, const CMSampleBufferRef& sample, int32_t* width, int32_t* height)
{
    // Kept in the struct so that the pixels stay alive as long as the texture that shows them.
    sampling.cvImageBuffer = CMSampleBufferGetImageBuffer(sample);
    const int32_t w = static_cast<int32_t>(CVPixelBufferGetWidth(sampling.cvImageBuffer));
    const int32_t h = static_cast<int32_t>(CVPixelBufferGetHeight(sampling.cvImageBuffer));
    *width = w;
    *height = h;
    // The old texture is let go before the flush, because a flush frees only textures that nobody
    // holds any more.
    if (sampling.cvTextureCacheTexture)
    {
        sampling.cvTextureCacheTexture.reset();
        FlushVideoTextureCache(sampling.cvTextureCache);
    }
    sampling.cvTextureCacheTexture = CreateVideoCacheTexture(sampling.cvTextureCache, sampling.cvImageBuffer, w, h);
    const uintptr_t texture = GetVideoCacheTexture(sampling.cvTextureCacheTexture);
    const RenderingAPI api = GetSelectedRenderingAPI();
    // Under Metal the value is an object and not a GL name, so it must not reach glBindTexture.
    if (texture != 0 && (api == kRenderingAPIOpenGLES2 || api == kRenderingAPIOpenGLES3))
    {
        const GLESCalls& gl = GetGLESCalls();
        int32_t previous = 0;
        // The caller's binding is saved here and put back at the end, so sampling leaves the
        // renderer's state as it was.
        gl.glGetIntegerv(kGLTextureBinding2D, &previous);
        gl.glBindTexture(kGLTexture2D, static_cast<uint32_t>(texture));
        gl.glTexParameteri(kGLTexture2D, kGLTextureMagFilter, kGLLinear);
        // GL's default minifying filter expects mipmaps, which a video frame lacks; without a
        // plain filter the texture would count as incomplete. Clamping is likewise what OpenGL ES
        // 2 demands for sizes that are not powers of two.
        gl.glTexParameteri(kGLTexture2D, kGLTextureMinFilter, kGLLinear);
        gl.glTexParameteri(kGLTexture2D, kGLTextureWrapS, kGLClampToEdge);
        gl.glTexParameteri(kGLTexture2D, kGLTextureWrapT, kGLClampToEdge);
        gl.glBindTexture(kGLTexture2D, static_cast<uint32_t>(previous));
    }
    return texture;
}

// ---- the player -------------------------------------------------------------

VideoPlayer::VideoPlayer() : m_Alive(std::make_shared<VideoPlayer*>(this)) {}

VideoPlayer::~VideoPlayer()
{
    // Dropped first, so a preparation still waiting in the main queue finds its weak pointer empty
    // and does nothing.
    m_Alive.reset();
    unloadPlayer();
}

bool VideoPlayer::AudioRouteChanged() { return s_AudioRouteChanged.load(std::memory_order_relaxed); }
void VideoPlayer::SetAudioRouteChanged(bool changed) { s_AudioRouteChanged.store(changed, std::memory_order_relaxed); }

// True means only that loading has begun. Whether the movie can be played comes later, through the
// delegate's onPlayerReady or onPlayerError.
bool VideoPlayer::loadVideo(const std::string& url)
{
    AVURLAssetRef asset = AVURLAsset::URLAssetWithURL(url);
    if (!asset)
        return false;
    const std::vector<std::string> keys = {"tracks", "playable"};
    // Weak, so that a pending load does not stop the destructor from ending this pointer's life.
    std::weak_ptr<VideoPlayer*> alive = m_Alive;
    // The handler runs on a platform thread; preparation moves to the main queue.
    asset->loadValuesAsynchronouslyForKeys(keys, [alive, asset, keys] {
        DispatchMainAsync([alive, asset, keys] {
            if (auto self = alive.lock())
                (*self)->prepareAsset(asset, keys);
        });
    });
    return true;
}

void VideoPlayer::AddItemObservers()
{
    m_PlayerItem->addObserver(this, "status", kObservingOptionsNewInitial, kStatusContext,
                              [this](const std::string& path, const void* object, const KeyValueChange& change, void* context) { observeValue(path, object, change, context); });
    // A bare pointer used only for comparison: the notification is posted for every item in the
    // process, and only this one's end counts.
    const AVPlayerItem* item = m_PlayerItem.get();
    m_EndObserver = NSNotificationCenter::defaultCenter().addObserver(AVPlayerItemDidPlayToEndTimeNotification, [this, item](const NSNotification& notification) {
        if (notification.object == item)
            playerItemDidReachEnd();
    });
}

void VideoPlayer::RemoveItemObservers()
{
    if (!m_PlayerItem)
        return;
    m_PlayerItem->removeObserver(this, "status");
    // Minus one stands for no registration, so a second call does not remove the end observer
    // again.
    if (m_EndObserver >= 0)
        NSNotificationCenter::defaultCenter().removeObserver(m_EndObserver);
    m_EndObserver = -1;
}

void VideoPlayer::prepareAsset(const AVURLAssetRef& asset, const std::vector<std::string>& keys)
{
    // The first key that failed ends the preparation with one report. The existing item and player
    // are untouched up to this point.
    for (const std::string& key : keys)
    {
        NSErrorRef error;
        if (asset->statusOfValueForKey(key, &error) == AVKeyValueStatusFailed)
        {
            reportError(error, "prepareAsset");
            return;
        }
    }
    if (!asset->playable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // The observers hold a bare this and belong to the old item, so they are taken off before the
    // item is replaced.
    if (m_PlayerItem)
    {
        RemoveItemObservers();
        m_PlayerItem.reset();
    }
    m_PlayerItem = AVPlayerItem::playerItemWithAsset(asset);
    AddItemObservers();
    // The player is made once and reused by later loads; its playback step and its route observer
    // are set up with it and last until cleanupPlayer.
    if (!m_Player)
    {
        m_Player = AVPlayer::playerWithPlayerItem(m_PlayerItem);
        m_PlaybackStep = AcquirePlaybackStep();
        m_Player->addObserver(this, "currentItem", kObservingOptionsNewInitial, kCurrentItemContext,
                              [this](const std::string& path, const void* object, const KeyValueChange& change, void* context) { observeValue(path, object, change, context); });
        m_Player->setAllowsExternalPlayback(false);
        m_RouteObserver = NSNotificationCenter::defaultCenter().addObserver(AVAudioSessionRouteChangeNotification, [](const NSNotification&) { SetAudioRouteChanged(true); });
    }
    // A player just made already has this item and is only sent to the start; a reused one still
    // has the previous item and takes the new one here.
    if (m_Player->currentItem() != m_PlayerItem)
        m_Player->replaceCurrentItemWithPlayerItem(m_PlayerItem);
    else
        m_Player->seekToTime(kCMTimeZero);
}

// Readiness needs two events that may come in either order: a current item that is not null, and
// the item's status turning ready. Each branch sets its own flag and tests the other's, so
// whichever comes second calls becomeReadyIfBoth.
void VideoPlayer::observeValue(const std::string&, const void* object, const KeyValueChange& change, void* context)
{
    if (context == kCurrentItemContext)
    {
        if (!change.newIsNull)
        {
            m_ItemReady = true;
            if (m_AssetReady)
                becomeReadyIfBoth();
        }
        return;
    }
    if (context != kStatusContext)
        return;
    if (change.newValue == AVPlayerItemStatusReadyToPlay)
    {
        const std::vector<AVAssetTrackRef> video = m_PlayerItem ? m_PlayerItem->asset()->tracksWithMediaType(AVMediaTypeVideo) : std::vector<AVAssetTrackRef>();
        // A movie with sound only keeps the size it had.
        if (!video.empty())
            m_VideoSize = video[0]->naturalSize;
        m_Duration = m_PlayerItem ? m_PlayerItem->duration() : kCMTimeZero;
        m_AssetReady = true;
        if (m_ItemReady)
            becomeReadyIfBoth();
    }
    else if (change.newValue == AVPlayerItemStatusFailed)
    {
        reportError(static_cast<const AVPlayerItem*>(object)->error(), "prepareAsset");
    }
}

// Does not test the two flags itself; the caller must have done so.
void VideoPlayer::becomeReadyIfBoth()
{
    m_PlayerReady = true;
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerReady();
}

// An invalid time gives 0 instead of a meaningless number.
float VideoPlayer::durationSeconds() const { return CMTIME_IS_VALID(m_Duration) ? static_cast<float>(CMTimeGetSeconds(m_Duration)) : 0.0f; }

// Readiness is tested before the step runs, so a step may use m_Player and m_PlayerItem without
// null checks. A step that returns false leaves the player's transport and the frame stamps alone.
template <class Step>
bool VideoPlayer::PlayWithPrepareStep(Step step)
{
    if (!m_PlayerReady || !step())
        return false;
    // Both stamps go back to zero so that curFrameTexture starts comparing from the first frame.
    m_LastFrameTimestamp = m_CurFrameTimestamp = kCMTimeZero;
    m_Player->play();
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* view)
{
    // A null view is accepted: the movie then plays without being attached to one.
    return PlayWithPrepareStep([&] {
        if (view != nullptr)
            view->setPlayer(m_Player);
        return true;
    });
}

bool VideoPlayer::playToTexture()
{
    // A new reader is built on every call, and the call fails when the movie is not a local file.
    return PlayWithPrepareStep([this] { return prepareReader(); });
}

bool VideoPlayer::playVideoPlayer()
{
    return PlayWithPrepareStep([] { return true; });
}

// m_PlayerReady stands in for a null check here and in pause and resume: it is set only once the
// player exists.
bool VideoPlayer::isPlaying() const { return m_PlayerReady && m_Player->rate() != 0.0f; }

void VideoPlayer::pause()
{
    if (m_PlayerReady && m_Player->rate() != 0.0f)
        m_Player->pause();
}

void VideoPlayer::resume()
{
    if (m_PlayerReady && m_Player->rate() == 0.0f)
        m_Player->play();
}

void VideoPlayer::rewind() { seekToTimestamp(kCMTimeZero); }

// A time scale of 1 counts whole seconds, so the target always lies on a whole second.
void VideoPlayer::seekTo(float seconds) { seekToTimestamp(CMTimeMakeWithSeconds(seconds, 1)); }

void VideoPlayer::seekToTimestamp(CMTime time)
{
    if (m_Player)
        m_Player->seekToTime(time);
    // The stamps follow the target even without a player, so the next frame comparison starts from
    // there.
    m_LastFrameTimestamp = m_CurFrameTimestamp = time;
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    // Volume is set through a new mix with one entry for each audio track, matched by track ID and
    // valid from time zero. A movie without audio tracks gets an empty mix and the call still
    // returns true.
    AVAudioMixRef mix = AVMutableAudioMix::audioMix();
    for (const AVAssetTrackRef& track : m_PlayerItem->asset()->tracksWithMediaType(AVMediaTypeAudio))
    {
        auto parameters = AVMutableAudioMixInputParameters::audioMixInputParameters();
        parameters->setVolume(volume, kCMTimeZero);
        parameters->setTrackID(track->trackID);
        mix->inputParameters.push_back(parameters);
    }
    m_PlayerItem->setAudioMix(mix);
    return true;
}

bool VideoPlayer::prepareReader()
{
    if (!m_PlayerReady)
        return false;
    cleanupAssetReader();
    const AVAssetRef& asset = m_PlayerItem->asset();
    const AVURLAsset* url = asset->urlAsset();
    if (url == nullptr || !url->isFileURL())
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    NSErrorRef error;
    m_Reader = AVAssetReader::assetReaderWithAsset(asset, &error);
    // An error is reported by itself; whether the work goes on depends on a reader having been
    // made.
    if (error)
        reportError(error, "prepareReader");
    if (!m_Reader)
        return false;
    m_Reader->setTimeRange(kCMTimeZero, m_Duration);
    const std::vector<AVAssetTrackRef> video = asset->tracksWithMediaType(AVMediaTypeVideo);
    // Without a video track there is nothing to read: reported as a refused output.
    m_VideoOut = video.empty() ? nullptr : AVAssetReaderTrackOutput::initWithTrack(video[0], kCVPixelFormatType_32BGRA);
    // The samples are only read here, so the output may hand out its own buffers and save a copy
    // per frame.
    if (m_VideoOut)
        m_VideoOut->setAlwaysCopiesSampleData(false);
    if (!m_Reader->canAddOutput(m_VideoOut))
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    m_Reader->addOutput(m_VideoOut);
    if (!m_Reader->startReading())
    {
        reportError(m_Reader->error(), "prepareReader");
        return false;
    }
    // Sampling starts over with an empty cache, so curFrameTexture returns 0 until the first new
    // frame and never a picture from an earlier run.
    cleanupCVTextureCache();
    InitVideoSampling(m_VideoSampling);
    return true;
}

uintptr_t VideoPlayer::curFrameTexture()
{
    if (!m_Reader)
        return 0;
    uintptr_t result = VideoSamplingTexture(m_VideoSampling);
    const CMTime time = m_Player ? m_Player->currentTime() : kCMTimeZero;
    if (AudioRouteChanged() && m_Player && m_Player->rate() == 0.0f)
    {
        // A route change pauses the platform player; it is restarted once and
        // the flag cleared, so a later pause by the owner holds.
        m_Player->setRate(1.0f);
        SetAudioRouteChanged(false);
    }
    // With an unmoved clock, or a reader that is no longer reading, the texture already held is
    // returned.
    if (CMTimeCompare(time, m_CurTime) == 0 || m_Reader->status() != AVAssetReaderStatusReading)
        return result;
    m_CurTime = time;
    // Reads on until a frame lies past the clock, dropping those in between. With frames at 0,
    // 0.033 and 0.067 s and the clock at 0.05, all three are read and the one at 0.067 is shown.
    // At 0.06 the loop stops at once, since 0.067 is still ahead, and the same texture is
    // returned.
    while (m_Reader->status() == AVAssetReaderStatusReading)
    {
        if (CMTimeCompare(m_CurFrameTimestamp, m_CurTime) > 0)
            break;
        // Released before the next copy, so this member never keeps two samples alive at once.
        m_CMSampleBuffer.reset();
        m_CMSampleBuffer = m_VideoOut->copyNextSampleBuffer();
        // No sample means that the movie has ended or the reading has failed. The cache goes too,
        // so later polls return 0 until prepareReader runs again.
        if (!m_CMSampleBuffer)
        {
            cleanupCVTextureCache();
            return 0;
        }
        m_CurFrameTimestamp = CMSampleBufferGetPresentationTimeStamp(m_CMSampleBuffer);
    }
    // No newer frame was read, so the held texture still fits.
    if (CMTimeCompare(m_LastFrameTimestamp, m_CurFrameTimestamp) >= 0)
        return result;
    m_LastFrameTimestamp = m_CurFrameTimestamp;
    int32_t width = 0, height = 0;
    result = SampleVideoFrame(m_VideoSampling, m_CMSampleBuffer, &width, &height);
    // The decoded frame's size replaces the track's natural size.
    m_VideoSize = CGSize{static_cast<double>(static_cast<uint32_t>(width)), static_cast<double>(static_cast<uint32_t>(height))};
    return result;
}

void VideoPlayer::cleanupAssetReader()
{
    // Reading is cancelled before the references go, so no decoding continues for a reader that is
    // given up.
    if (m_Reader)
        m_Reader->cancelReading();
    m_Reader.reset();
    m_VideoOut.reset();
}

void VideoPlayer::cleanupCVTextureCache()
{
    m_CMSampleBuffer.reset();
    ReleaseVideoSampling(m_VideoSampling);
}

void VideoPlayer::cleanupPlayer()
{
    if (m_Player)
    {
        if (m_RouteObserver >= 0)
            NSNotificationCenter::defaultCenter().removeObserver(m_RouteObserver);
        m_RouteObserver = -1;
        if (m_Player->currentItem())
            m_Player->currentItem()->removeObserver(this, "status");
        m_Player->removeObserver(this, "currentItem");
        m_Player->pause();
        m_Player.reset();
        // Given back with the player: other players may still hold the step, and its timer stops
        // only with the last of them.
        m_PlaybackStep.reset();
    }
    if (m_PlayerItem)
    {
        RemoveItemObservers();
        m_PlayerItem.reset();
    }
}

// The order runs from the frame back to its source: textures and sample, then the reader, then the
// player. The delegate stays set, so the same object can load again.
void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_VideoSize = CGSize();
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = kCMTimeZero;
    m_ItemReady = m_AssetReady = m_PlayerReady = false;
}

// A null error prints an empty text and is still passed on, so the delegate must accept null.
void VideoPlayer::reportError(const NSErrorRef& error, const char* category)
{
    PrintConsoleMessage("[%s]Error: %s\n", category, error ? error->localizedDescription().c_str() : "");
    // The platform's errors here carry no failure reason: an empty line.
    PrintConsoleMessage("%s\n", "");
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerError(error);
}

void VideoPlayer::reportErrorWithString(const char* message, const char* category)
{
    PrintConsoleMessage("[%s]Error: %s\n", category, message);
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerError(nullptr);
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerDidFinishPlayingVideo();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url) { return URLSchemeOf(url) == "file"; }

// True when the video's and the screen's aspect ratios agree to within the rounding up of a pixel.
// 1920 by 1080 on 1280 by 720 gives a factor of 1 and both sides match; on 1024 by 768 the width
// becomes 2560 and the test fails. The cast to float removes tiny double errors that ceil would
// otherwise raise to a whole pixel.
bool VideoPlayer::CheckScalingModeAspectFill(CGSize videoSize, CGSize screenSize)
{
    const double w = videoSize.width, h = videoSize.height;
    const double s = screenSize.width / screenSize.height;
    const double v = w / h;
    return w == std::ceil(static_cast<float>(w * v / s)) && h == std::ceil(static_cast<float>(h * v / s));
}
