/*
 * Drives one video from opening to playback over an asset, a time-scaled composition, an item and
 * a player. An open call creates the asset and starts loading its keys; Prepare then builds the
 * rest on the main thread, and Observe waits for both the item's status and the current item
 * before ConfigureOutput makes the loader ready. Earlier requests are remembered: a seek in
 * m_DeferredSeek, a play in m_ShouldStartPlaying. Source time is item time multiplied by
 * m_CompositionRateMultiplier, which is 0 until the item is ready to play. Blocks queued to the
 * main thread do nothing once the loader is destroyed or StopOutput has run.
 */
#include "Runtime/Video/MediaLoader.h"

#include <cmath>

#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Video/VideoDataProvider.h"
#include "Runtime/Video/VideoDispatch.h"
#include "Runtime/Video/VideoLimits.h"
#include "Runtime/Video/VideoPlaybackStep.h"

namespace
{
// Observation contexts of the item's "status" and the player's "currentItem".
int s_StatusContextToken;
int s_CurrentItemContextToken;
// Only the addresses matter: Observe compares them to tell the two observations apart, and the
// ints behind them are not read.
void* const kLoaderStatusContext = &s_StatusContextToken;
void* const kLoaderCurrentItemContext = &s_CurrentItemContextToken;

bool IsHTTPScheme(const std::string& scheme) { return StrICmp(scheme.c_str(), "http") == 0 || StrICmp(scheme.c_str(), "https") == 0; }
} // namespace

AVFoundationMediaLoader::AVFoundationMediaLoader(PlayerPriv* priv, bool hasSplitAlpha)
    : m_HasSplitAlpha(hasSplitAlpha), m_PlayerPriv(priv), m_Alive(std::make_shared<AVFoundationMediaLoader*>(this))
{
}

AVFoundationMediaLoader::~AVFoundationMediaLoader()
{
    // Goes first, so that blocks still queued for the main thread fail to lock their weak pointer
    // while Close takes the members apart.
    m_Alive.reset();
    Close();
}

// The liveness and termination checks run when the block does, not when it is queued, so a
// StopOutput in between still silences it.
void AVFoundationMediaLoader::RunOnMain(std::function<void(AVFoundationMediaLoader&)> block)
{
    std::weak_ptr<AVFoundationMediaLoader*> alive = m_Alive;
    DispatchMainAsync([alive, block] {
        auto self = alive.lock();
        if (self && !(*self)->IsTerminated())
            block(**self);
    });
}

bool AVFoundationMediaLoader::schemeSupported(const std::string& scheme) { return scheme == kVideoResourceScheme; }

// True means only that loading has begun; a key that fails to load later shows up as status 2 and
// an error report from Prepare. An empty text fails, and so does a call while an asset is open,
// which also closes that asset.
bool AVFoundationMediaLoader::OpenWithURL(const core::string& text)
{
    bool opened = false;
    if (!text.empty())
    {
        const std::string url(text.c_str());
        if (IsHTTPScheme(URLSchemeOf(url)))
        {
            opened = Open(url);
        }
        else
        {
            std::string path = url;
            if (path.size() >= 7 && StrICmp(ToLower(core::string(path.substr(0, 7).c_str())).c_str(), "file://") == 0)
                path = path.substr(7);
            const core::string resolved = ResolvePath(path.c_str());
            opened = Open(FileURLStringWithPath(resolved.c_str()));
        }
    }
    if (!opened)
    {
        // Close clears the status: the failure is written after it, or the owner would read 0.
        Close();
        m_Status = 2;
    }
    return opened;
}

// Serves a byte range of a file through the loader's own URL scheme. A call while a provider
// already exists counts as a failure, and the failure path closes whatever was open.
bool AVFoundationMediaLoader::OpenWithFile(const core::string& path, uint64_t offset, uint64_t size)
{
    bool opened = false;
    if (m_DataProvider == nullptr && !path.empty())
    {
        m_DataProvider = KESTU_NEW(VideoDataFileProvider, kMemVideo)();
        // The provider has to be in place before Open, which installs the resource delegate only
        // when it finds one. If Init fails, the Close below deletes the provider.
        if (m_DataProvider->Init(path.c_str(), offset, size))
            opened = Open(std::string(kVideoResourceScheme) + "://" + AddPercentEscapes(path.c_str()));
    }
    if (!opened)
    {
        // Close clears the status: the failure is written after it, or the owner would read 0.
        Close();
        m_Status = 2;
    }
    return opened;
}

// Shared by both open calls and by the retry in Prepare. It refuses to replace an existing asset,
// so a caller that wants to reopen must reset m_Asset first.
bool AVFoundationMediaLoader::Open(const std::string& url)
{
    if (m_Asset)
        return false;
    AVURLAssetRef asset;
    DispatchMainSync([&] {
        if (!IsTerminated())
            asset = AVURLAsset::URLAssetWithURL(url, true);
    });
    if (!asset)
        return false;
    m_Asset = asset;
    if (m_DataProvider != nullptr)
        m_Asset->setResourceLoaderDelegate([this](AVAssetResourceLoadingRequest& request) {
            // The platform waits for the answer; the request itself is served on the high-priority global queue.
            bool served = false;
            Semaphore done;
            DispatchGlobalAsync(kDispatchQueuePriorityHigh, [&] {
                served = ShouldWaitForLoadingOfRequestedResource(request);
                done.Signal();
            });
            // The queued block captures served, done and request by reference; this wait keeps
            // them alive until the block has signalled.
            done.WaitForSignal();
            return served;
        });
    // Prepare's retry comes here without a Close, so the state of the previous attempt is cleared
    // by hand. The retry counter is left alone, or the retries would have no limit.
    m_PlayerReady = m_PlayerItemReady = false;
    m_AssetTracksReady.store(false, std::memory_order_relaxed);
    m_TrackSize = CGSize();
    m_Duration = m_FrameRate = 0.0;
    m_SourceHasAlpha = false;
    m_Initialized = true;
    std::vector<std::string> keys = {"tracks", "playable"};
    if (!IsHTTPScheme(URLSchemeOf(url)))
        keys.push_back("duration");
    std::weak_ptr<AVFoundationMediaLoader*> alive = m_Alive;
    // The completion may come on another thread, so it hops to the main one and checks there that
    // the loader still exists. The same key list travels along, so that Prepare checks exactly
    // what was asked for.
    m_Asset->loadValuesAsynchronouslyForKeys(keys, [alive, keys] {
        DispatchMainAsync([alive, keys] {
            auto self = alive.lock();
            if (self && !(*self)->IsTerminated())
                (*self)->Prepare((*self)->m_Asset, keys);
        });
    });
    return true;
}

void AVFoundationMediaLoader::Prepare(const AVURLAssetRef& asset, const std::vector<std::string>& keys)
{
    if (!asset)
        return;
    for (const std::string& key : keys)
    {
        if (asset->statusOfValueForKey(key, nullptr) == AVKeyValueStatusLoaded)
            continue;
        // Copied before the reset below, because asset can be a reference to m_Asset itself. The
        // error report also needs the copy: after a failed reopen there is no asset left to ask.
        const std::string url = asset->URL();
        // The counter moves only when "tracks" fails. With a limit of 3, for example, the first
        // three failures reopen the asset and the fourth is reported. A successful Open starts a
        // new load that ends in a new Prepare, so this call just returns.
        if (key == "tracks" && ++m_FailedLoadTracksAttempts <= kMaxFailedLoadTracksAttempts)
        {
            m_Asset->WaitForLoading();
            m_Asset.reset();
            if (Open(url))
                return;
        }
        m_Status = 2;
        ReportError("Player failed to load \"%s\"", url.c_str());
        return;
    }
    m_FailedLoadTracksAttempts = 0;
    if (!asset->playable())
        WarningString("Video may not be playable.");

    m_Composition = AVMutableComposition::composition();
    m_Composition->insertTimeRange(kCMTimeZero, asset->duration(), asset, kCMTimeZero);
    // The composition starts at half the asset's duration, while the multiplier is still 0.
    // OnItemReadyToPlay stretches it to the track's full duration and sets the multiplier to 1;
    // until then seeks are deferred.
    m_Composition->scaleTimeRange(kCMTimeZero, m_Composition->duration(), CMTimeMultiplyByRatio(asset->duration(), 1, 2));
    m_PlayerItem = AVPlayerItem::playerItemWithAsset(m_Composition);
    if (!m_PlayerItem)
    {
        ReportError("Player failed to create playback item for [%s]", AssetURL().c_str());
        return;
    }
    m_PlayerItem->setAudioTimePitchAlgorithm(AVAudioTimePitchAlgorithmTimeDomain);
    m_PlayerItem->addObserver(this, "status", kObservingOptionsNewInitial, kLoaderStatusContext,
                              [this](const std::string& path, const void* object, const KeyValueChange& change, void* context) { Observe(path, object, change, context); });
    // The notification centre is shared by all items, so the handlers compare this pointer to
    // ignore other videos. It is only compared, not dereferenced.
    const AVPlayerItem* item = m_PlayerItem.get();
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    m_EndObserver = center.addObserver(AVPlayerItemDidPlayToEndTimeNotification, [this, item](const NSNotification& notification) {
        if (notification.object == item)
            PlayerReachedEnd();
    });
    m_StallObserver = center.addObserver(AVPlayerItemPlaybackStalledNotification, [this, item](const NSNotification& notification) {
        if (notification.object == item)
            HandleStallNotification();
    });
    m_Player = AVPlayer::playerWithPlayerItem(m_PlayerItem);
    m_PlaybackStep = AcquirePlaybackStep();
    if (!m_Player)
    {
        ReportError("Player failed to initialize with [%s]", AssetURL().c_str());
        return;
    }
    m_Player->addObserver(this, "currentItem", kObservingOptionsNewInitial, kLoaderCurrentItemContext,
                          [this](const std::string& path, const void* object, const KeyValueChange& change, void* context) { Observe(path, object, change, context); });
    m_Player->replaceCurrentItemWithPlayerItem(m_PlayerItem);
}

void AVFoundationMediaLoader::Observe(const std::string& keyPath, const void* object, const KeyValueChange& change, void* context)
{
    // Taken before the change is applied, so that the test at the end sees the step from not ready
    // to ready and later observations don't queue ConfigureOutput again.
    const bool wasReady = m_PlayerItemReady && m_AssetTracksReady.load(std::memory_order_relaxed);
    if (context == kLoaderStatusContext)
    {
        if (object != m_PlayerItem.get() || keyPath != "status")
            return;
        if (m_PlayerItem->status() == AVPlayerItemStatusFailed)
        {
            const NSErrorRef& error = m_PlayerItem->error();
            ReportError("Error decoding %s\n%s", AssetURL().c_str(), error ? error->localizedDescription().c_str() : "");
        }
        else if (m_PlayerItem->status() == AVPlayerItemStatusReadyToPlay && !m_AssetTracksReady.load(std::memory_order_relaxed))
        {
            OnItemReadyToPlay();
        }
    }
    else if (context == kLoaderCurrentItemContext)
    {
        // A change to no item, as when the player is emptied, must not count as readiness.
        if (!change.newIsNull)
            m_PlayerItemReady = true;
    }
    else
    {
        return;
    }
    // The output is configured once, by whichever observation completes the pair.
    if (m_PlayerItemReady && m_AssetTracksReady.load(std::memory_order_relaxed) && !wasReady)
        RunOnMain([](AVFoundationMediaLoader& loader) { loader.ConfigureOutput(); });
}

// Caches the first video track's properties, which the getters report once m_AssetTracksReady is
// set. Without a video track the flag stays false, so the output is not configured and the loader
// does not become ready.
void AVFoundationMediaLoader::OnItemReadyToPlay()
{
    const std::vector<AVAssetTrackRef> video = m_Asset->tracksWithMediaType(AVMediaTypeVideo);
    if (video.empty())
    {
        ReportError("No video tracks found in %s", AssetURL().c_str());
        return;
    }
    const AVAssetTrack& track = *video[0];
    m_TrackSize = track.naturalSize;
    m_TimeScale = track.naturalTimeScale;
    m_Duration = CMTimeGetSeconds(track.timeRangeDuration);
    m_FrameRate = track.nominalFrameRate;
    m_SourceHasAlpha = HasVideoSourceAlpha(track);
    m_AssetTracksReady.store(true, std::memory_order_relaxed);
    // From here the multiplier is positive, so times can be converted and SeekTo stops deferring
    // once a player exists.
    m_CompositionRateMultiplier = 1;
    m_Composition->scaleTimeRange(kCMTimeZero, m_Composition->duration(), CMTimeMultiplyByRatio(track.timeRangeDuration, 1, 1));
}

// Looks at the first format description only. ProRes 4444 at a depth of 24 gives false, as does a
// track without descriptions.
bool HasVideoSourceAlpha(const AVAssetTrack& track)
{
    if (track.formatDescriptions.empty())
        return false;
    const CMFormatDescription& format = *track.formatDescriptions[0];
    return format.hasDepth && format.mediaSubType == kCMVideoCodecType_AppleProRes4444 && format.depth == 32;
}

void AVFoundationMediaLoader::ConfigureOutput()
{
    if (m_VideoOutput)
        return;
    m_VideoOutput = AVPlayerItemVideoOutput::initWithPixelBufferAttributes(kCVPixelFormatType_32BGRA);
    if (!m_VideoOutput)
    {
        ReportError("Player failed to create video output.");
        return;
    }
    m_PlayerItem->addOutput(m_VideoOutput);
    ConfigureAudioOutput();
    bool videoEnabled = false;
    // Enables the first video track and disables the others; tracks of other media types are left
    // as they are.
    for (AVPlayerItemTrack& track : m_PlayerItem->tracks())
    {
        if (!track.assetTrack || track.assetTrack->mediaType != AVMediaTypeVideo)
            continue;
        track.enabled = !videoEnabled;
        videoEnabled = true;
    }
    // Set before the callback, so that the owner can already play, seek or set looping from inside
    // it.
    m_PlayerReady = true;
    if (m_ReadyCallback != nullptr)
        m_ReadyCallback(m_ReadyCallbackTarget);
    // A seek asked for before readiness had no multiplier to divide by: it goes now.
    if (m_DeferredSeek)
    {
        // Copied and cleared before the call, because SeekTo may write m_DeferredSeek itself.
        const DeferredSeek seek = *m_DeferredSeek;
        m_DeferredSeek.reset();
        SeekTo(seek.time, seek.doCallbacks, seek.completion, seek.target, seek.before, seek.after);
    }
    if (m_ShouldStartPlaying)
        Play();
}

// Before readiness this only records the wish, and ConfigureOutput calls again later. A stored
// rate of 0 becomes 1, so Play after SetPlaybackRate(0) runs at normal speed.
void AVFoundationMediaLoader::Play()
{
    if (IsReady())
    {
        if (m_PlaybackRate == 0.0f)
            m_PlaybackRate = 1.0f;
        SetEffectivePlayerRate(m_PlaybackRate);
    }
    m_ShouldStartPlaying = true;
}

void AVFoundationMediaLoader::Pause()
{
    if (m_Player)
        m_Player->pause();
    // Also cancels a Play that was asked for before the loader was ready.
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::Stop()
{
    if (IsReady())
    {
        m_Player->pause();
        // Asking for callbacks with a null completion replaces the stored one, so an earlier seek
        // still in flight no longer reports to the owner.
        SeekTo(kCMTimeZero, true, nullptr, nullptr, kCMTimeZero, kCMTimeZero);
    }
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::StepForwards()
{
    if (CanStep())
        m_PlayerItem->stepByCount(1);
}

// The rate is stored even when it can't be applied yet; Play picks it up.
void AVFoundationMediaLoader::SetPlaybackRate(float rate)
{
    m_PlaybackRate = rate;
    if (IsReady() && m_ShouldStartPlaying)
        SetEffectivePlayerRate(rate);
}

// Splits the wanted rate into a composition multiplier c, a power of two, and a player rate p,
// with rate = c * p. Changing c rescales the composition, which moves every item time, so the
// position is saved in source time and sought again afterwards.
void AVFoundationMediaLoader::SetEffectivePlayerRate(float rate)
{
    if (!m_Player || m_CompositionRateMultiplier <= 0)
        return;
    const double a = std::fabs(static_cast<double>(rate));
    const int32_t m = m_CompositionRateMultiplier;
    int32_t c = m;
    // The multiplier changes only when the rate leaves its band: 4 is kept for rates above 2 and
    // up to 8. The new one is 2 to the rounded log2 of the rate, at least 1. Rate 3 from
    // multiplier 1: log2 is 1.58, which rounds to 2, so c is 4 and p is 0.75. During a change c
    // stays put, and the seek's completion evaluates the rate again.
    if (!m_ChangingCompositionRateMultiplier && ((m >= 2 && a <= m / 2) || a > 2.0 * m))
        c = static_cast<int32_t>(std::exp2(std::floor(std::max(std::log2(a), 0.0) + 0.5)));
    const float p = rate / static_cast<float>(c);
    if (c == m && m_Player->rate() == p)
        return;
    m_Player->pause();
    // Must be read before the rescale, while item time still matches the old multiplier m. A seek
    // already pending wins over the current time, or its target would be lost.
    if (!CMTIME_IS_VALID(m_PendingSeekTime))
        m_PendingSeekTime = CMTimeMultiply(m_PlayerItem->currentTime(), m);
    if (c != m)
    {
        m_CompositionRateMultiplier = c;
        m_ChangingCompositionRateMultiplier = true;
        // A 60 s asset at c = 4 becomes 15 s long; played at 0.75 it takes 20 s, which is 60 s at
        // rate 3.
        m_Composition->scaleTimeRange(kCMTimeZero, m_Composition->duration(), CMTimeMultiplyByRatio(m_Asset->duration(), 1, c));
    }
    // Item time, worth half a second of playback: rate 3 with c = 4 gives 0.375 s. The seek may
    // miss only in the direction of play, so forward playback doesn't step back and reverse
    // doesn't jump ahead.
    const CMTime tolerance = CMTimeMakeWithSeconds(a * 0.5 / c, GetTimeScale());
    SeekTo(m_PendingSeekTime, false, nullptr, nullptr, rate > 0.0f ? kCMTimeZero : tolerance, rate < 0.0f ? kCMTimeZero : tolerance);
    m_Player->setRate(p);
}

// Takes source time and divides it by the multiplier for the player; the tolerances are passed on
// unscaled, so they are item time.
void AVFoundationMediaLoader::SeekTo(CMTime time, bool doCallbacks, Callback completion, void* completionTarget, CMTime before, CMTime after)
{
    if (m_CompositionRateMultiplier <= 0 || !m_Player)
    {
        // One slot only: a later early seek replaces this one, its completion included.
        m_DeferredSeek = DeferredSeek{time, doCallbacks, completion, completionTarget, before, after};
        return;
    }
    // Internal seeks pass false and so leave the owner's stored completion untouched.
    if (doCallbacks)
    {
        m_SeekCompletedCallback = completion;
        m_SeekCompletedCallbackTarget = completionTarget;
    }
    m_PendingSeekTime = time;
    std::weak_ptr<AVFoundationMediaLoader*> alive = m_Alive;
    m_Player->seekToTime(CMTimeMultiplyByRatio(time, 1, m_CompositionRateMultiplier), before, after, [alive, doCallbacks](bool finished) {
        // An interrupted seek leaves m_PendingSeekTime alone, as it may already hold the target of
        // a newer one.
        if (!finished)
            return;
        DispatchMainAsync([alive, doCallbacks] {
            auto self = alive.lock();
            if (!self || (*self)->IsTerminated())
                return;
            AVFoundationMediaLoader& loader = **self;
            loader.m_PendingSeekTime = kCMTimeInvalid;
            if (loader.m_ChangingCompositionRateMultiplier)
            {
                // Cleared before the call, because SetEffectivePlayerRate won't choose a new
                // multiplier while it is set. The call catches up with a rate that was set during
                // the change.
                loader.m_ChangingCompositionRateMultiplier = false;
                loader.SetEffectivePlayerRate(loader.m_PlaybackRate);
            }
            if (doCallbacks && loader.m_SeekCompletedCallback != nullptr)
                loader.m_SeekCompletedCallback(loader.m_SeekCompletedCallbackTarget);
        });
    });
}

uint32_t AVFoundationMediaLoader::GetWidth() const
{
    if (!m_AssetTracksReady)
        return 0;
    const uint32_t width = static_cast<uint32_t>(m_TrackSize.width);
    // With split alpha the reported width is half the track's: 1920 gives 960.
    return m_HasSplitAlpha ? width >> 1 : width;
}

int32_t AVFoundationMediaLoader::GetPixelFormat() const
{
    if (m_HasSplitAlpha)
        return 1;
    return m_AssetTracksReady && m_SourceHasAlpha ? 1 : 0;
}

CMTime AVFoundationMediaLoader::GetCurrentTime() const
{
    if (!IsReady())
        return kCMTimeZero;
    // During a change the item may not have reached its new position, so its time multiplied by
    // the new multiplier could be wrong; the seek's target is reported instead.
    if (m_ChangingCompositionRateMultiplier)
        return m_PendingSeekTime;
    return CMTimeMultiply(m_PlayerItem->currentTime(), m_CompositionRateMultiplier);
}

// Has no effect before readiness. While looping, the player doesn't pause at the end, so the seek
// to zero in PlayerReachedEnd is enough to carry on.
void AVFoundationMediaLoader::SetLoop(bool loop)
{
    if (!IsReady())
        return;
    m_Looping = loop;
    m_Player->setActionAtItemEnd(loop ? AVPlayerActionAtItemEndNone : AVPlayerActionAtItemEndPause);
}

void AVFoundationMediaLoader::SetErrorCallback(ErrorCallback callback, void* target)
{
    m_ErrorCallback = callback;
    m_ErrorCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReadyCallback(Callback callback, void* target)
{
    m_ReadyCallback = callback;
    m_ReadyCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReachedEndCallback(Callback callback, void* target)
{
    m_ReachedEndCallback = callback;
    m_ReachedEndCallbackTarget = target;
}

CVPixelBufferRef AVFoundationMediaLoader::copyPixelBufferForItemTime(CMTime time)
{
    if (!m_VideoOutput || m_CompositionRateMultiplier <= 0)
        return nullptr;
    const CMTime itemTime = CMTimeMultiplyByRatio(time, 1, m_CompositionRateMultiplier);
    if (!m_VideoOutput->hasNewPixelBufferForItemTime(itemTime))
        return nullptr;
    return m_VideoOutput->copyPixelBufferForItemTime(itemTime);
}

void AVFoundationMediaLoader::ReportError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Formatted here, because the variable arguments don't outlive this call while the queued
    // report may.
    const core::string message = VFormatString(format, args);
    va_end(args);
    if (CurrentThreadIsMainThread())
    {
        if (m_ErrorCallback != nullptr)
            m_ErrorCallback(m_ErrorCallbackTarget, message);
        return;
    }
    RunOnMain([message](AVFoundationMediaLoader& loader) {
        if (loader.m_ErrorCallback != nullptr)
            loader.m_ErrorCallback(loader.m_ErrorCallbackTarget, message);
    });
}

void AVFoundationMediaLoader::PlayerReachedEnd()
{
    // An end seen while the composition is being rescaled is not taken for the end of the video.
    if (m_ChangingCompositionRateMultiplier)
        return;
    if (m_Looping)
        SeekTo(kCMTimeZero);
    // The end is reported on each pass, looping or not.
    RunOnMain([](AVFoundationMediaLoader& loader) {
        if (loader.m_ReachedEndCallback != nullptr)
            loader.m_ReachedEndCallback(loader.m_ReachedEndCallbackTarget);
    });
}

void AVFoundationMediaLoader::HandleStallNotification()
{
    const CMTime time = GetCurrentTime();
    WarningString(FormatString("Video playback stalled at %.2fs. Forcing resume.\n\nUnable to maintain real-time playback of clip.", CMTimeGetSeconds(time)));
    // Seeks to the position it is already at, with zero tolerance, to get the player going again.
    SeekTo(time);
}

void AVFoundationMediaLoader::StopOutput()
{
    // Makes IsTerminated true, which silences queued reports, seek completions and a pending
    // Prepare. The objects themselves stay until Close.
    m_PlayerPriv.store(nullptr);
    const AVAudioMixRef mix = m_PlayerItem ? m_PlayerItem->audioMix() : nullptr;
    if (!mix)
        return;
    // The audio taps don't look at IsTerminated; each has its own flag in its storage.
    for (const AVAudioMixInputParametersRef& parameters : mix->inputParameters)
        if (const MTAudioProcessingTapRef& tap = parameters->audioTapProcessor())
            static_cast<AudioTapContext*>(MTAudioProcessingTapGetStorage(tap.get()))->stopped.store(true, std::memory_order_relaxed);
}

bool AVFoundationMediaLoader::ShouldWaitForLoadingOfRequestedResource(AVAssetResourceLoadingRequest& request)
{
    if (m_DataProvider == nullptr)
        return false;
    return ServeVideoResourceRequest(*m_DataProvider, m_AssetTracksReady, request);
}

void AVFoundationMediaLoader::RemoveItemObservers()
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    if (m_EndObserver >= 0)
        center.removeObserver(m_EndObserver);
    if (m_StallObserver >= 0)
        center.removeObserver(m_StallObserver);
    // -1 means not registered, so a second call does nothing.
    m_EndObserver = m_StallObserver = -1;
}

// Works on a loader opened halfway or not at all, since each step checks its object first. It also
// drops the callbacks, so after a Close, including the one inside a failed open, the owner has to
// set them again. The playback rate and m_PlayerPriv are kept.
void AVFoundationMediaLoader::Close()
{
    if (m_Player)
    {
        m_Player->pause();
        if (m_Player->currentItem())
            m_Player->currentItem()->removeObserver(this, "status");
        m_Player->removeObserver(this, "currentItem");
    }
    if (m_PlayerItem)
        m_PlayerItem->removeObserver(this, "status");
    RemoveItemObservers();
    if (m_Asset)
    {
        // A key load under way reads through the provider: it ends before the provider goes.
        m_Asset->WaitForLoading();
        // The delegate captures this and reads the provider, so it is detached before the provider
        // is deleted below.
        m_Asset->setResourceLoaderDelegate(nullptr);
    }
    if (m_PlayerItem && m_VideoOutput)
        m_PlayerItem->removeOutput(m_VideoOutput);
    if (m_Player)
        m_Player->replaceCurrentItemWithPlayerItem(nullptr);
    m_AudioTaps.clear();
    if (m_PlayerItem)
        m_PlayerItem->setAudioMix(nullptr);
    m_VideoOutput.reset();
    m_Asset.reset();
    m_PlayerItem.reset();
    m_Composition.reset();
    // Back to 0, so that a seek made before the next video is ready is deferred again.
    m_CompositionRateMultiplier = 0;
    m_PendingSeekTime = kCMTimeInvalid;
    m_ChangingCompositionRateMultiplier = false;
    m_DeferredSeek.reset();
    m_Player.reset();
    m_PlaybackStep.reset();
    if (m_DataProvider != nullptr)
        KESTU_DELETE(m_DataProvider, kMemVideo);
    m_DataProvider = nullptr;
    m_TrackSize = CGSize();
    m_Duration = 0.0;
    m_SourceHasAlpha = false;
    m_PlayerReady = m_PlayerItemReady = false;
    m_AssetTracksReady.store(false, std::memory_order_relaxed);
    m_FailedLoadTracksAttempts = 0;
    m_ShouldStartPlaying = false;
    m_Status = 0;
    m_Looping = false;
    m_ErrorCallback = nullptr;
    m_ReadyCallback = m_ReachedEndCallback = m_SeekCompletedCallback = nullptr;
    m_ErrorCallbackTarget = m_ReadyCallbackTarget = m_ReachedEndCallbackTarget = m_SeekCompletedCallbackTarget = nullptr;
    m_Initialized = false;
}
