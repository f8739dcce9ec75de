#pragma once
// AVFoundation's assets, items, players, outputs, readers and audio mixes,
// and MediaToolbox's audio processing taps, as the video code uses them.
// Assets of files and of custom schemes are probed and decoded with FFmpeg
// (MediaDecoding.h); with a MediaStackScript installed, assets take their
// facts from the script instead, and the script decides when key loads and
// seeks complete, so tests drive every observation. Players run on a clock
// that tests can replace. Main thread unless a method says otherwise.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlatformLayer/AVFoundation/AVAssetResourceLoader.h"
#include "PlatformLayer/AVFoundation/CMTime.h"
#include "PlatformLayer/AVFoundation/CVPixelBuffer.h"
#include "PlatformLayer/AVFoundation/MediaDecoding.h"
#include "PlatformLayer/Foundation/CGGeometry.h"
#include "PlatformLayer/Foundation/NSError.h"

extern const char* const AVMediaTypeVideo;
extern const char* const AVMediaTypeAudio;
extern const char* const AVPlayerItemDidPlayToEndTimeNotification;
extern const char* const AVPlayerItemPlaybackStalledNotification;
extern const char* const AVAudioSessionRouteChangeNotification;
extern const char* const AVURLAssetPreferPreciseDurationAndTimingKey;
extern const char* const AVAudioTimePitchAlgorithmTimeDomain;
extern const char* const AVLayerVideoGravityResizeAspect;
extern const char* const AVLayerVideoGravityResizeAspectFill;
extern const char* const AVLayerVideoGravityResize;

enum AVKeyValueStatus : int64_t
{
    AVKeyValueStatusUnknown = 0,
    AVKeyValueStatusLoading = 1,
    AVKeyValueStatusLoaded = 2,
    AVKeyValueStatusFailed = 3,
    AVKeyValueStatusCancelled = 4,
};

enum AVPlayerItemStatus : int64_t
{
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

enum AVAssetReaderStatus : int64_t
{
    AVAssetReaderStatusUnknown = 0,
    AVAssetReaderStatusReading = 1,
    AVAssetReaderStatusCompleted = 2,
    AVAssetReaderStatusFailed = 3,
    AVAssetReaderStatusCancelled = 4,
};

enum AVPlayerActionAtItemEnd : int64_t
{
    AVPlayerActionAtItemEndAdvance = 0,
    AVPlayerActionAtItemEndPause = 1,
    AVPlayerActionAtItemEndNone = 2,
};

// Key-value observation options: new and initial (5).
constexpr uint32_t kObservingOptionsNewInitial = 5;

// ---- format descriptions ------------------------------------------------

struct AudioStreamBasicDescription
{
    double mSampleRate = 0.0;
    uint32_t mChannelsPerFrame = 0;
};

constexpr uint32_t kCMVideoCodecType_AppleProRes4444 = 0x61703468; // 'ap4h'

struct CMFormatDescription
{
    uint32_t mediaSubType = 0;
    bool hasDepth = false;  // kCMFormatDescriptionExtension_Depth present
    int32_t depth = 0;
    AudioStreamBasicDescription audio;
};
using CMFormatDescriptionRef = std::shared_ptr<const CMFormatDescription>;

inline const AudioStreamBasicDescription* CMAudioFormatDescriptionGetRichestDecodableFormat(const CMFormatDescriptionRef& format)
{
    return format ? &format->audio : nullptr;
}

// ---- assets ------------------------------------------------------------

struct AVAssetTrack
{
    int32_t trackID = 0;
    std::string mediaType;
    CGSize naturalSize;
    int32_t naturalTimeScale = 0;
    CMTime timeRangeDuration = kCMTimeZero;
    float nominalFrameRate = 0.0f;
    std::string languageCode;
    std::vector<CMFormatDescriptionRef> formatDescriptions;
    bool playable = true;
    int32_t streamIndex = -1;  // the container stream decoded for it
};
using AVAssetTrackRef = std::shared_ptr<AVAssetTrack>;

class AVAsset
{
public:
    virtual ~AVAsset() = default;
    virtual CMTime duration() const = 0;
    virtual const std::vector<AVAssetTrackRef>& tracks() const = 0;
    std::vector<AVAssetTrackRef> tracksWithMediaType(const std::string& type) const;
    // The URL asset underneath (a composition answers its source's).
    virtual const class AVURLAsset* urlAsset() const = 0;
};
using AVAssetRef = std::shared_ptr<AVAsset>;

// The delegate of an asset's resource loader: serves requests for URLs of a
// custom scheme. Called on the loading thread.
using AVAssetResourceLoaderDelegate = std::function<bool(AVAssetResourceLoadingRequest& request)>;

class AVURLAsset : public AVAsset, public std::enable_shared_from_this<AVURLAsset>
{
public:
    // Null when the text is no URL.
    static std::shared_ptr<AVURLAsset> URLAssetWithURL(const std::string& url, bool preferPreciseDuration = false);
    ~AVURLAsset() override;

    const std::string& URL() const { return m_URL; }
    std::string scheme() const { return URLSchemeOf(m_URL); }
    bool isFileURL() const;
    // The path of a file URL, without escapes.
    std::string path() const;

    // Null delegate: none.
    void setResourceLoaderDelegate(AVAssetResourceLoaderDelegate delegate);
    bool hasResourceLoaderDelegate() const { return static_cast<bool>(m_Delegate); }

    // The handler runs on a loading thread once every key has a status.
    void loadValuesAsynchronouslyForKeys(const std::vector<std::string>& keys, std::function<void()> handler);
    AVKeyValueStatus statusOfValueForKey(const std::string& key, NSErrorRef* error) const;
    bool playable() const { return m_Playable; }
    CMTime duration() const override { return m_Duration; }
    const std::vector<AVAssetTrackRef>& tracks() const override { return m_Tracks; }
    const AVURLAsset* urlAsset() const override { return this; }

    // Where the decoders read the asset's bytes: the file, or the resource loader.
    MediaByteSource ByteSource() const;
    // Waits for a key load under way to end (a no-op on its own thread).
    void WaitForLoading();

    explicit AVURLAsset(std::string url) : m_URL(std::move(url)) {}

private:
    void LoadFromMedia(const std::vector<std::string>& keys);
    size_t ReadThroughDelegate(uint64_t offset, void* buffer, size_t count) const;

    std::string m_URL;
    AVAssetResourceLoaderDelegate m_Delegate;
    std::vector<std::pair<std::string, AVKeyValueStatus>> m_Statuses;
    NSErrorRef m_Error;
    bool m_Playable = false;
    CMTime m_Duration = kCMTimeZero;
    std::vector<AVAssetTrackRef> m_Tracks;
    uint64_t m_ContentLength = 0;
    std::thread m_Loader;
};
using AVURLAssetRef = std::shared_ptr<AVURLAsset>;

// A composition of one asset's whole range, time-scaled.
class AVMutableComposition : public AVAsset
{
public:
    static std::shared_ptr<AVMutableComposition> composition() { return std::make_shared<AVMutableComposition>(); }
    void insertTimeRange(CMTime start, CMTime duration, const AVAssetRef& asset, CMTime at);
    void scaleTimeRange(CMTime start, CMTime duration, CMTime toDuration);
    CMTime duration() const override { return m_Duration; }
    const std::vector<AVAssetTrackRef>& tracks() const override;
    const AVURLAsset* urlAsset() const override { return m_Source ? m_Source->urlAsset() : nullptr; }
    const AVAssetRef& source() const { return m_Source; }
    // Source seconds per composition second.
    double speed() const;

private:
    AVAssetRef m_Source;
    CMTime m_Duration = kCMTimeZero;
};

// ---- audio mixes and taps ------------------------------------------------

struct AudioBuffer
{
    uint32_t mNumberChannels = 1;
    uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

constexpr uint32_t kMaxAudioBuffers = 16;

struct AudioBufferList
{
    uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[kMaxAudioBuffers];
};

using OSStatus = int32_t;
using CMItemCount = int64_t;
class MTAudioProcessingTap;
using MTAudioProcessingTapRef = std::shared_ptr<MTAudioProcessingTap>;

constexpr int32_t kMTAudioProcessingTapCallbacksVersion_0 = 0;
constexpr uint32_t kMTAudioProcessingTapCreationFlag_PostEffects = 2;

struct MTAudioProcessingTapCallbacks
{
    int32_t version = kMTAudioProcessingTapCallbacksVersion_0;
    void* clientInfo = nullptr;
    void (*init)(MTAudioProcessingTap* tap, void* clientInfo, void** tapStorageOut) = nullptr;
    void (*finalize)(MTAudioProcessingTap* tap) = nullptr;
    void (*prepare)(MTAudioProcessingTap* tap, CMItemCount maxFrames, const AudioStreamBasicDescription* processingFormat) = nullptr;
    void (*unprepare)(MTAudioProcessingTap* tap) = nullptr;
    void (*process)(MTAudioProcessingTap* tap, CMItemCount numberFrames, uint32_t flags, AudioBufferList* bufferListInOut,
                    CMItemCount* numberFramesOut, uint32_t* flagsOut) = nullptr;
};

// Runs the init callback at once and the finalize callback when the tap goes.
OSStatus MTAudioProcessingTapCreate(const void* allocator, const MTAudioProcessingTapCallbacks* callbacks, uint32_t flags,
                                    MTAudioProcessingTapRef* tapOut);
void* MTAudioProcessingTapGetStorage(MTAudioProcessingTap* tap);
// Fills the buffers with the track's decoded audio for this call.
OSStatus MTAudioProcessingTapGetSourceAudio(MTAudioProcessingTap* tap, CMItemCount numberFrames, AudioBufferList* bufferListInOut,
                                            uint32_t* flagsOut, void* timeRangeOut, CMItemCount* numberFramesOut);

class MTAudioProcessingTap
{
public:
    ~MTAudioProcessingTap();
    // The platform's audio thread: prepare once, then one process call per
    // block of planar source audio (one channel per buffer); a source status
    // other than 0 makes the pull fail. The result: frames the tap let through.
    void Prepare(CMItemCount maxFrames, const AudioStreamBasicDescription& format);
    CMItemCount Process(const std::vector<std::vector<float>>& source, OSStatus sourceStatus, AudioBufferList& out);

private:
    friend OSStatus MTAudioProcessingTapCreate(const void*, const MTAudioProcessingTapCallbacks*, uint32_t, MTAudioProcessingTapRef*);
    friend void* MTAudioProcessingTapGetStorage(MTAudioProcessingTap*);
    friend OSStatus MTAudioProcessingTapGetSourceAudio(MTAudioProcessingTap*, CMItemCount, AudioBufferList*, uint32_t*, void*, CMItemCount*);

    MTAudioProcessingTapCallbacks m_Callbacks;
    void* m_Storage = nullptr;
    const std::vector<std::vector<float>>* m_Source = nullptr;
    OSStatus m_SourceStatus = 0;
    std::vector<std::vector<float>> m_Planes;
};

class AVMutableAudioMixInputParameters
{
public:
    static std::shared_ptr<AVMutableAudioMixInputParameters> audioMixInputParameters();
    static std::shared_ptr<AVMutableAudioMixInputParameters> audioMixInputParametersWithTrack(const AVAssetTrackRef& track);
    void setVolume(float volume, CMTime) { m_Volume = volume; }
    void setTrackID(int32_t trackID) { m_TrackID = trackID; }
    void setAudioTapProcessor(MTAudioProcessingTapRef tap) { m_Tap = std::move(tap); }
    float volume() const { return m_Volume; }
    int32_t trackID() const { return m_TrackID; }
    const MTAudioProcessingTapRef& audioTapProcessor() const { return m_Tap; }

private:
    float m_Volume = 1.0f;
    int32_t m_TrackID = 0;
    MTAudioProcessingTapRef m_Tap;
};
using AVAudioMixInputParametersRef = std::shared_ptr<AVMutableAudioMixInputParameters>;

struct AVMutableAudioMix
{
    static std::shared_ptr<AVMutableAudioMix> audioMix() { return std::make_shared<AVMutableAudioMix>(); }
    std::vector<AVAudioMixInputParametersRef> inputParameters;
};
using AVAudioMixRef = std::shared_ptr<AVMutableAudioMix>;

// ---- items, outputs and players ------------------------------------------

// One observation: the observed object's key path changed; the new value as
// an integer, or for "currentItem" whether it is the null object.
struct KeyValueChange
{
    int64_t newValue = 0;
    bool newIsNull = false;
};
using KeyValueObserver = std::function<void(const std::string& keyPath, const void* object, const KeyValueChange& change, void* context)>;

class KeyValueObservable
{
public:
    void addObserver(const void* observer, const std::string& keyPath, uint32_t options, void* context, KeyValueObserver handler);
    void removeObserver(const void* observer, const std::string& keyPath);
    size_t observerCount(const std::string& keyPath) const;

protected:
    void Notify(const std::string& keyPath, const KeyValueChange& change);
    virtual KeyValueChange CurrentValue(const std::string& keyPath) const = 0;
    virtual ~KeyValueObservable() = default;

private:
    struct Entry
    {
        const void* observer;
        std::string keyPath;
        void* context;
        KeyValueObserver handler;
    };
    std::vector<Entry> m_Observers;
};

class AVPlayerItemVideoOutput
{
public:
    // Null when the attributes ask for anything but BGRA.
    static std::shared_ptr<AVPlayerItemVideoOutput> initWithPixelBufferAttributes(uint32_t pixelFormat);
    bool hasNewPixelBufferForItemTime(CMTime itemTime);
    CVPixelBufferRef copyPixelBufferForItemTime(CMTime itemTime);
    void Attach(const AVAssetRef& asset);

private:
    bool Advance(CMTime itemTime);

    AVAssetRef m_Asset;
    std::unique_ptr<VideoFrameDecoder> m_Decoder;
    CMSampleBufferRef m_Next;
    CMTime m_LastTime = kCMTimeInvalid;
    bool m_Ended = false;
};
using AVPlayerItemVideoOutputRef = std::shared_ptr<AVPlayerItemVideoOutput>;

struct AVPlayerItemTrack
{
    AVAssetTrackRef assetTrack;
    bool enabled = true;
};

class AVPlayer;

class AVPlayerItem : public KeyValueObservable
{
public:
    static std::shared_ptr<AVPlayerItem> playerItemWithAsset(const AVAssetRef& asset);
    explicit AVPlayerItem(AVAssetRef asset);

    const AVAssetRef& asset() const { return m_Asset; }
    AVPlayerItemStatus status() const { return m_Status; }
    const NSErrorRef& error() const { return m_Error; }
    CMTime duration() const;
    CMTime currentTime() const;
    std::vector<AVPlayerItemTrack>& tracks() { return m_Tracks; }
    void setAudioTimePitchAlgorithm(const std::string& algorithm) { m_PitchAlgorithm = algorithm; }
    const std::string& audioTimePitchAlgorithm() const { return m_PitchAlgorithm; }
    // Any thread: the platform's audio thread reads the mix while it renders.
    AVAudioMixRef audioMix() const;
    void setAudioMix(AVAudioMixRef mix);
    void addOutput(const AVPlayerItemVideoOutputRef& output);
    void removeOutput(const AVPlayerItemVideoOutputRef& output);
    const std::vector<AVPlayerItemVideoOutputRef>& outputs() const { return m_Outputs; }
    bool canStepForward() const { return m_Player != nullptr; }
    // Pauses the player and moves its clock by whole frames of the enabled
    // video track's nominal rate (nothing moves without one).
    void stepByCount(int64_t count);

    // The platform's side: the status changes (observers run on the calling
    // thread), the end and a stall are posted as notifications.
    void SetStatus(AVPlayerItemStatus status, NSErrorRef error = nullptr);
    void PostDidPlayToEnd();
    void PostPlaybackStalled();
    // How far the item's data has arrived, in item time (invalid: all of it).
    // A playing clock that reaches it holds there as a stall until it grows.
    CMTime playableExtent() const { return m_PlayableExtent; }
    void SetPlayableExtent(CMTime extent);
    void SetPlayer(AVPlayer* player) { m_Player = player; }
    AVPlayer* GetPlayer() const { return m_Player; }
    int64_t GetStepCount() const { return m_Steps; }
    // The platform's audio thread: the next frames of every tapped audio
    // track, decoded and handed to its tap. The frames rendered.
    CMItemCount RenderAudio(CMItemCount frames);

private:
    KeyValueChange CurrentValue(const std::string& keyPath) const override;

    AVAssetRef m_Asset;
    AVPlayerItemStatus m_Status = AVPlayerItemStatusUnknown;
    NSErrorRef m_Error;
    std::vector<AVPlayerItemTrack> m_Tracks;
    std::string m_PitchAlgorithm;
    AVAudioMixRef m_AudioMix;
    std::vector<AVPlayerItemVideoOutputRef> m_Outputs;
    AVPlayer* m_Player = nullptr;
    CMTime m_PlayableExtent = kCMTimeInvalid;
    int64_t m_Steps = 0;
    // Guards the mix against the audio thread; the decoders are the audio thread's own.
    mutable std::mutex m_AudioMutex;
    std::vector<std::pair<int32_t, std::unique_ptr<AudioSampleDecoder>>> m_AudioDecoders;
    std::vector<MTAudioProcessingTapRef> m_PreparedTaps;
};
using AVPlayerItemRef = std::shared_ptr<AVPlayerItem>;

using AVSeekCompletion = std::function<void(bool finished)>;

class AVPlayer : public KeyValueObservable
{
public:
    static std::shared_ptr<AVPlayer> playerWithPlayerItem(const AVPlayerItemRef& item);
    ~AVPlayer() override;

    const AVPlayerItemRef& currentItem() const { return m_Item; }
    void replaceCurrentItemWithPlayerItem(const AVPlayerItemRef& item);
    float rate() const { return m_Rate; }
    void setRate(float rate);
    void play() { setRate(1.0f); }
    void pause() { setRate(0.0f); }
    // In item time: where the clock has carried the last seek at the rate.
    CMTime currentTime() const;
    void seekToTime(CMTime time);
    void seekToTime(CMTime time, CMTime toleranceBefore, CMTime toleranceAfter, AVSeekCompletion completion);
    void setActionAtItemEnd(AVPlayerActionAtItemEnd action) { m_ActionAtEnd = action; }
    AVPlayerActionAtItemEnd actionAtItemEnd() const { return m_ActionAtEnd; }
    void setAllowsExternalPlayback(bool allows) { m_AllowsExternalPlayback = allows; }
    bool allowsExternalPlayback() const { return m_AllowsExternalPlayback; }

    // The clock of every player, in seconds; tests install a manual one (null: the steady clock).
    static void SetClock(std::function<double()> clock);

    // The platform's playback step, on the main thread: every playing player
    // whose clock has passed its item's end posts the end (once per pass,
    // pausing when the end action says so), and one whose clock has run past
    // the item's playable extent posts a stall (once, until a seek or more data).
    static void UpdateAllPlayers();
    void UpdatePlayback();
    // The item's frame steps: pauses, then moves the clock within the item.
    void StepBySeconds(double seconds);

    AVPlayer();
    // Holds the clock where it is now (the item's data changes under it).
    void Rebase();

private:
    KeyValueChange CurrentValue(const std::string& keyPath) const override;
    double ItemSeconds() const;

    AVPlayerItemRef m_Item;
    float m_Rate = 0.0f;
    double m_BaseItemSeconds = 0.0;
    double m_BaseClock = 0.0;
    AVPlayerActionAtItemEnd m_ActionAtEnd = AVPlayerActionAtItemEndPause;
    bool m_AllowsExternalPlayback = true;
    bool m_EndPosted = false;
    bool m_Stalled = false;
};
using AVPlayerRef = std::shared_ptr<AVPlayer>;

// ---- asset readers ------------------------------------------------------

class AVAssetReaderTrackOutput
{
public:
    static std::shared_ptr<AVAssetReaderTrackOutput> initWithTrack(const AVAssetTrackRef& track, uint32_t pixelFormat);
    void setAlwaysCopiesSampleData(bool copies) { m_AlwaysCopies = copies; }
    // The next sample in presentation order, null at the end of the reader's range.
    CMSampleBufferRef copyNextSampleBuffer();
    const AVAssetTrackRef& track() const { return m_Track; }
    int64_t SamplesRead() const { return m_Read; }

private:
    friend class AVAssetReader;
    AVAssetTrackRef m_Track;
    uint32_t m_PixelFormat = 0;
    bool m_AlwaysCopies = true;
    class AVAssetReader* m_Reader = nullptr;
    std::unique_ptr<VideoFrameDecoder> m_Decoder;
    int64_t m_Read = 0;
};
using AVAssetReaderTrackOutputRef = std::shared_ptr<AVAssetReaderTrackOutput>;

class AVAssetReader
{
public:
    static std::shared_ptr<AVAssetReader> assetReaderWithAsset(const AVAssetRef& asset, NSErrorRef* error);
    void setTimeRange(CMTime start, CMTime duration);
    bool canAddOutput(const AVAssetReaderTrackOutputRef& output) const;
    void addOutput(const AVAssetReaderTrackOutputRef& output);
    bool startReading();
    void cancelReading();
    AVAssetReaderStatus status() const { return m_Status; }
    const NSErrorRef& error() const { return m_Error; }

private:
    friend class AVAssetReaderTrackOutput;
    AVAssetRef m_Asset;
    CMTime m_RangeStart = kCMTimeZero;
    CMTime m_RangeDuration = kCMTimeInvalid;
    std::vector<AVAssetReaderTrackOutputRef> m_Outputs;
    AVAssetReaderStatus m_Status = AVAssetReaderStatusUnknown;
    NSErrorRef m_Error;
};
using AVAssetReaderRef = std::shared_ptr<AVAssetReader>;
