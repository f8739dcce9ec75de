/*
 * Plays, decodes and reads media behind an AVFoundation-shaped interface, in one of two modes.
 * With a script set, loads and seeks are logged and queued until the script completes them, and
 * video outputs deliver no frames. Without one, an asset probes its media on its own thread, then
 * items, outputs and readers open decoders over the asset's byte source. A player stores no
 * running position: it derives one from a base position, a base clock reading and the rate, so
 * whatever changes one of these must settle the base first. UpdateAllPlayers has to be called
 * repeatedly for stall and end notifications to go out.
 */
#include "PlatformLayer/AVFoundation/AVFoundation.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "PlatformLayer/AVFoundation/MediaStackScript.h"
#include "PlatformLayer/Foundation/NSNotificationCenter.h"

const char* const AVMediaTypeVideo = "vide";
const char* const AVMediaTypeAudio = "soun";
const char* const AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
const char* const AVPlayerItemPlaybackStalledNotification = "AVPlayerItemPlaybackStalledNotification";
const char* const AVAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
const char* const AVURLAssetPreferPreciseDurationAndTimingKey = "AVURLAssetPreferPreciseDurationAndTimingKey";
const char* const AVAudioTimePitchAlgorithmTimeDomain = "TimeDomain";
const char* const AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
const char* const AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
const char* const AVLayerVideoGravityResize = "AVLayerVideoGravityResize";

namespace
{
// Null means real media. The pointer is not owned here, so whoever sets a script must clear it
// before the script dies.
MediaStackScript* s_Script = nullptr;
// Replaces the steady clock when set. Players keep base readings of the clock, so swapping it
// under a live player shifts that player's position.
std::function<double()> s_PlayerClock;
// Every live player, for the playback step. Main thread.
std::vector<AVPlayer*> s_Players;

double PlayerClockSeconds()
{
    if (s_PlayerClock)
        return s_PlayerClock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Gives 0 to 15 for a hex digit in either case and -1 for other characters, which the caller uses
// as its validity test.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes "%41" as 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits after it,
// as in "%zz" or a trailing "%2", is kept literally.
std::string RemovePercentEscapes(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0)
        {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Turns one probed track into the asset's form. The stream index has to come along because
// decoders are opened by it, while the track ID is what audio mixes match on.
AVAssetTrackRef TrackFromFacts(const MediaTrackFacts& facts)
{
    auto track = std::make_shared<AVAssetTrack>();
    track->trackID = facts.trackID;
    track->mediaType = facts.isVideo ? AVMediaTypeVideo : AVMediaTypeAudio;
    track->naturalSize = CGSize{facts.width, facts.height};
    track->naturalTimeScale = facts.naturalTimeScale;
    track->timeRangeDuration = facts.duration;
    track->nominalFrameRate = facts.nominalFrameRate;
    track->languageCode = facts.languageCode;
    track->streamIndex = facts.streamIndex;
    auto format = std::make_shared<CMFormatDescription>();
    format->mediaSubType = facts.codecTag;
    format->audio.mChannelsPerFrame = facts.channels;
    format->audio.mSampleRate = facts.sampleRate;
    track->formatDescriptions.push_back(format);
    return track;
}
} // namespace

// ---- script ----------------------------------------------------------------

MediaStackScript* GetMediaStackScript() { return s_Script; }
void SetMediaStackScript(MediaStackScript* script) { s_Script = script; }

// Runs the queued loads in the order they were added.
void MediaStackScript::CompleteLoads()
{
    // The queue is emptied before anything runs, so a handler that starts another load adds to a
    // fresh list: the loop's iterators stay valid and the new load waits for the next call.
    std::vector<std::function<void()>> loads;
    loads.swap(m_Loads);
    for (auto& load : loads)
        load();
}

// Gives every waiting seek the same result. As with loads, a seek started by a completion waits
// for the next call.
void MediaStackScript::CompleteSeeks(bool finished)
{
    std::vector<AVSeekCompletion> seeks;
    seeks.swap(m_Seeks);
    // Seeks made without a completion are queued too, as empty functions, and calling one would
    // throw.
    for (auto& seek : seeks)
        if (seek)
            seek(finished);
}

bool MediaStackScript::Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

// Builds a track without any media behind it. Its duration is 6000 / 600 = 10 seconds, and the 30
// frames per second make one step 1/30 second.
AVAssetTrackRef MakeScriptedTrack(int32_t trackID, const char* mediaType, CGSize size, uint32_t channels, double sampleRate)
{
    auto track = std::make_shared<AVAssetTrack>();
    track->trackID = trackID;
    track->mediaType = mediaType;
    track->naturalSize = size;
    track->naturalTimeScale = 600;
    track->timeRangeDuration = CMTimeMake(6000, 600);
    track->nominalFrameRate = 30.0f;
    auto format = std::make_shared<CMFormatDescription>();
    format->audio.mChannelsPerFrame = channels;
    format->audio.mSampleRate = sampleRate;
    track->formatDescriptions.push_back(format);
    return track;
}

// Writes the raw fraction and does not reduce it, so 1500/600 and 5/2 give different log lines
// although they are the same time.
std::string DescribeTime(const CMTime& time)
{
    if (!CMTIME_IS_VALID(time))
        return "invalid";
    return std::to_string(time.value) + "/" + std::to_string(time.timescale);
}

// ---- assets ----------------------------------------------------------------

std::vector<AVAssetTrackRef> AVAsset::tracksWithMediaType(const std::string& type) const
{
    std::vector<AVAssetTrackRef> found;
    for (const AVAssetTrackRef& track : tracks())
        if (track->mediaType == type)
            found.push_back(track);
    return found;
}

// Returns null for text without a valid scheme. path() cuts the scheme and its colon off the front
// and relies on this check. The second argument has no effect.
std::shared_ptr<AVURLAsset> AVURLAsset::URLAssetWithURL(const std::string& url, bool)
{
    if (url.empty() || URLSchemeOf(url).empty())
        return nullptr;
    if (s_Script != nullptr)
        ++s_Script->assetsMade;
    return std::make_shared<AVURLAsset>(url);
}

AVURLAsset::~AVURLAsset()
{
    if (m_Loader.joinable())
    {
        // The loader thread holds a reference to the asset, so the last one may be dropped on that
        // very thread. A thread cannot join itself, and destroying a joinable std::thread
        // terminates the program, hence the detach.
        if (m_Loader.get_id() == std::this_thread::get_id())
            m_Loader.detach();
        else
            m_Loader.join();
    }
}

bool AVURLAsset::isFileURL() const { return scheme() == "file"; }

std::string AVURLAsset::path() const
{
    const std::string scheme = this->scheme();
    std::string rest = m_URL.substr(scheme.size() + 1);
    if (rest.compare(0, 2, "//") == 0)
    {
        const size_t slash = rest.find('/', 2);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    // Unescaping comes last, so that an escaped slash (%2F) cannot be taken for the end of the
    // host.
    return RemovePercentEscapes(rest);
}

void AVURLAsset::setResourceLoaderDelegate(AVAssetResourceLoaderDelegate delegate) { m_Delegate = std::move(delegate); }

// Blocks until the running load and its handler are done. Called from within the handler it
// returns at once, as the thread would otherwise wait for itself.
void AVURLAsset::WaitForLoading()
{
    if (m_Loader.joinable() && m_Loader.get_id() != std::this_thread::get_id())
        m_Loader.join();
}

// Starts a load and reports through the handler. With a script the handler runs inside
// CompleteLoads; without one it runs on the loader thread, so it must not assume the caller's
// thread.
void AVURLAsset::loadValuesAsynchronouslyForKeys(const std::vector<std::string>& keys, std::function<void()> handler)
{
    if (s_Script != nullptr)
    {
        ++s_Script->loadsStarted;
        std::string line = "load ";
        for (size_t i = 0; i < keys.size(); ++i)
            line += (i != 0 ? "," : "") + keys[i];
        s_Script->Record(line);
        // Facts and failure are settled when the load starts, not when it completes, so later
        // changes to the script do not reach a load already queued.
        std::optional<MediaStackScript::AssetFacts> facts = s_Script->facts ? s_Script->facts(m_URL) : std::nullopt;
        // The counter is used up one load at a time: set to 2, it fails the next two loads and
        // lets the third through.
        const bool failTracks = s_Script->failTracksLoads > 0;
        if (failTracks)
            --s_Script->failTracksLoads;
        // A queued load does not keep its asset alive. If the asset is gone by completion, the
        // handler is not called at all.
        std::weak_ptr<AVURLAsset> weak = shared_from_this();
        s_Script->AddLoad([weak, keys, facts, failTracks, handler] {
            auto self = weak.lock();
            if (!self)
                return;
            self->m_Statuses.clear();
            for (const std::string& key : keys)
            {
                // Without facts every key fails; a tracks failure marks just the "tracks" key and
                // leaves the others loaded.
                const bool failed = !facts || (key == "tracks" && failTracks);
                self->m_Statuses.emplace_back(key, failed ? AVKeyValueStatusFailed : AVKeyValueStatusLoaded);
            }
            if (!facts)
                self->m_Error = MakeError("The operation could not be completed");
            else if (failTracks)
                self->m_Error = MakeError("The tracks could not be loaded");
            if (facts)
            {
                self->m_Tracks = facts->tracks;
                self->m_Duration = facts->duration;
                self->m_Playable = facts->playable;
            }
            handler();
        });
        return;
    }
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier load
    // is waited for first.
    if (m_Loader.joinable())
        m_Loader.join();
    // The captured reference keeps the asset alive until the handler has returned.
    std::shared_ptr<AVURLAsset> self = shared_from_this();
    m_Loader = std::thread([this, self, keys, handler] {
        LoadFromMedia(keys);
        handler();
    });
}

// Describes where decoders and the probe get their bytes: a plain path for files, or a callback
// into the delegate otherwise. The callback holds a bare pointer to this asset, so the source must
// not be used after the asset is gone. Its size is the length LoadFromMedia got from the delegate,
// so that must be stored first.
MediaByteSource AVURLAsset::ByteSource() const
{
    MediaByteSource source;
    if (isFileURL() || m_Delegate == nullptr)
    {
        source.path = path();
        return source;
    }
    source.size = m_ContentLength;
    source.readAt = [this](uint64_t offset, void* buffer, size_t count) { return ReadThroughDelegate(offset, buffer, count); };
    return source;
}

// Fills the buffer with as many delegate requests as it takes and returns the bytes copied, which
// is less than count when the delegate gives up. If 100 bytes at offset 500 are wanted and 60
// arrive, the next request is for 40 bytes at 560.
size_t AVURLAsset::ReadThroughDelegate(uint64_t offset, void* buffer, size_t count) const
{
    // The platform asks again for what a call left out.
    size_t copied = 0;
    while (copied < count)
    {
        AVAssetResourceLoadingRequest request(m_URL, AVAssetResourceLoadingDataRequest{static_cast<int64_t>(offset + copied), static_cast<int64_t>(count - copied)}, false);
        // Data answered before a failure (a request running past the end) still counts.
        const bool served = m_Delegate(request);
        size_t delivered = 0;
        for (const auto& data : request.responses())
        {
            // The delegate may answer with more than was asked for; the excess is cut off so that
            // the copy stays inside the buffer.
            const size_t n = std::min(data->length(), count - copied);
            std::memcpy(static_cast<uint8_t*>(buffer) + copied, data->bytes(), n);
            copied += n;
            delivered += n;
        }
        // A delegate that reports success but delivers nothing would otherwise be asked the same
        // thing forever.
        if (!served || delivered == 0)
            break;
    }
    return copied;
}

// Runs on the loader thread. It first settles whether there is a way to the bytes, then probes
// them, and gives every requested key the same status.
void AVURLAsset::LoadFromMedia(const std::vector<std::string>& keys)
{
    bool loaded = true;
    std::string error;
    if (m_Delegate && !isFileURL())
    {
        // This request asks for content information alone, so contentInformationRequest() is not
        // null below. A length of zero or less counts as a failure even if the delegate reported
        // success.
        AVAssetResourceLoadingRequest info(m_URL, std::nullopt, true);
        if (!m_Delegate(info) || info.contentInformationRequest()->contentLength <= 0)
        {
            loaded = false;
            error = "The resource loader served no content";
        }
        else
        {
            m_ContentLength = static_cast<uint64_t>(info.contentInformationRequest()->contentLength);
        }
    }
    else if (!isFileURL())
    {
        loaded = false;
        error = "Only file URLs and custom schemes can be opened";
    }
    MediaProbe probe;
    // The probe is skipped after an earlier failure, which keeps the first error text.
    if (loaded && !ProbeMedia(ByteSource(), probe, error))
        loaded = false;
    m_Statuses.clear();
    for (const std::string& key : keys)
        m_Statuses.emplace_back(key, loaded ? AVKeyValueStatusLoaded : AVKeyValueStatusFailed);
    if (!loaded)
    {
        m_Error = MakeError(error);
        return;
    }
    m_Playable = true;
    m_Duration = probe.duration;
    for (const MediaTrackFacts& facts : probe.tracks)
        m_Tracks.push_back(TrackFromFacts(facts));
}

// Reports Unknown for a key that the last finished load did not ask for. The error is written for
// a failed key only; otherwise the caller's variable keeps what it held.
AVKeyValueStatus AVURLAsset::statusOfValueForKey(const std::string& key, NSErrorRef* error) const
{
    for (const auto& [name, status] : m_Statuses)
    {
        if (name != key)
            continue;
        if (status == AVKeyValueStatusFailed && error != nullptr)
            *error = m_Error;
        return status;
    }
    return AVKeyValueStatusUnknown;
}

// Keeps one source asset and the length it occupies. Both start times are ignored, and a second
// insert replaces the first.
void AVMutableComposition::insertTimeRange(CMTime, CMTime duration, const AVAssetRef& asset, CMTime)
{
    m_Source = asset;
    m_Duration = duration;
}

void AVMutableComposition::scaleTimeRange(CMTime, CMTime, CMTime toDuration) { m_Duration = toDuration; }

const std::vector<AVAssetTrackRef>& AVMutableComposition::tracks() const
{
    static const std::vector<AVAssetTrackRef> none;
    return m_Source ? m_Source->tracks() : none;
}

// The ratio of source length to composed length: 10 seconds scaled to 5 play at 2.0. Without a
// source or a positive length it is 1.0, which also avoids dividing by zero.
double AVMutableComposition::speed() const
{
    const double own = CMTimeGetSeconds(m_Duration);
    return m_Source && own > 0.0 ? CMTimeGetSeconds(m_Source->duration()) / own : 1.0;
}

// ---- taps ------------------------------------------------------------------

OSStatus MTAudioProcessingTapCreate(const void*, const MTAudioProcessingTapCallbacks* callbacks, uint32_t, MTAudioProcessingTapRef* tapOut)
{
    // Requiring process here is what lets Process call it without a check. The other callbacks are
    // optional.
    if (callbacks == nullptr || tapOut == nullptr || callbacks->process == nullptr)
        return -50;
    auto tap = std::make_shared<MTAudioProcessingTap>();
    tap->m_Callbacks = *callbacks;
    // init gets the address of the storage slot, so whatever it puts there is what
    // MTAudioProcessingTapGetStorage returns later.
    if (callbacks->init != nullptr)
        callbacks->init(tap.get(), callbacks->clientInfo, &tap->m_Storage);
    *tapOut = tap;
    return 0;
}

void* MTAudioProcessingTapGetStorage(MTAudioProcessingTap* tap) { return tap != nullptr ? tap->m_Storage : nullptr; }

// Hands the callback the audio of the current Process call. It works only during that call, since
// the source pointer is null outside it. A failed source passes its own status on.
OSStatus MTAudioProcessingTapGetSourceAudio(MTAudioProcessingTap* tap, CMItemCount numberFrames, AudioBufferList* list, uint32_t* flagsOut, void*,
                                            CMItemCount* numberFramesOut)
{
    if (flagsOut != nullptr)
        *flagsOut = 0;
    if (tap == nullptr || tap->m_Source == nullptr || tap->m_SourceStatus != 0)
    {
        if (numberFramesOut != nullptr)
            *numberFramesOut = 0;
        return tap != nullptr && tap->m_SourceStatus != 0 ? tap->m_SourceStatus : -50;
    }
    const auto& source = *tap->m_Source;
    tap->m_Planes.resize(source.size());
    // Channels beyond the capacity of the list are left out.
    list->mNumberBuffers = static_cast<uint32_t>(std::min<size_t>(source.size(), kMaxAudioBuffers));
    for (uint32_t b = 0; b < list->mNumberBuffers; ++b)
    {
        // The samples are copied to planes owned by the tap, so the callback may change them in
        // place without touching the source. The pointers hold until the next call refills the
        // planes.
        tap->m_Planes[b].assign(static_cast<size_t>(numberFrames), 0.0f);
        // A short source is padded with silence: with 512 frames asked for and 480 present, the
        // last 32 stay zero, yet 512 is reported as the frame count.
        std::copy_n(source[b].begin(), std::min<size_t>(source[b].size(), static_cast<size_t>(numberFrames)), tap->m_Planes[b].begin());
        list->mBuffers[b].mNumberChannels = 1;
        list->mBuffers[b].mData = tap->m_Planes[b].data();
        list->mBuffers[b].mDataByteSize = static_cast<uint32_t>(numberFrames * sizeof(float));
    }
    if (numberFramesOut != nullptr)
        *numberFramesOut = numberFrames;
    return 0;
}

MTAudioProcessingTap::~MTAudioProcessingTap()
{
    if (m_Callbacks.finalize != nullptr)
        m_Callbacks.finalize(this);
}

void MTAudioProcessingTap::Prepare(CMItemCount maxFrames, const AudioStreamBasicDescription& format)
{
    if (m_Callbacks.prepare != nullptr)
        m_Callbacks.prepare(this, maxFrames, &format);
}

// Runs the tap once over one block of planar audio, one vector per channel, and returns the frame
// count the callback reported. The length of the first channel stands for all of them.
CMItemCount MTAudioProcessingTap::Process(const std::vector<std::vector<float>>& source, OSStatus sourceStatus, AudioBufferList& out)
{
    m_Source = &source;
    m_SourceStatus = sourceStatus;
    const CMItemCount frames = source.empty() ? 0 : static_cast<CMItemCount>(source[0].size());
    CMItemCount framesOut = 0;
    uint32_t flags = 0;
    m_Callbacks.process(this, frames, 0, &out, &framesOut, &flags);
    // The source belongs to the caller, so the pointer must not outlast this call.
    m_Source = nullptr;
    return framesOut;
}

std::shared_ptr<AVMutableAudioMixInputParameters> AVMutableAudioMixInputParameters::audioMixInputParameters()
{
    return std::make_shared<AVMutableAudioMixInputParameters>();
}

// Copies the track's ID instead of keeping the track; RenderAudio later looks the track up by that
// ID. A null track leaves the ID at its default.
std::shared_ptr<AVMutableAudioMixInputParameters> AVMutableAudioMixInputParameters::audioMixInputParametersWithTrack(const AVAssetTrackRef& track)
{
    auto parameters = audioMixInputParameters();
    if (track)
        parameters->setTrackID(track->trackID);
    return parameters;
}

// ---- observation -------------------------------------------------------------

void KeyValueObservable::addObserver(const void* observer, const std::string& keyPath, uint32_t options, void* context, KeyValueObserver handler)
{
    m_Observers.push_back(Entry{observer, keyPath, context, handler});
    // The initial option reports the current value at once.
    if ((options & 4u) != 0)
        handler(keyPath, this, CurrentValue(keyPath), context);
}

// Removes each registration with this observer and key path, including duplicates, whatever
// context they were made with.
void KeyValueObservable::removeObserver(const void* observer, const std::string& keyPath)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [&](const Entry& entry) { return entry.observer == observer && entry.keyPath == keyPath; }),
                      m_Observers.end());
}

size_t KeyValueObservable::observerCount(const std::string& keyPath) const
{
    return static_cast<size_t>(std::count_if(m_Observers.begin(), m_Observers.end(), [&](const Entry& entry) { return entry.keyPath == keyPath; }));
}

void KeyValueObservable::Notify(const std::string& keyPath, const KeyValueChange& change)
{
    // Handlers may add or remove observers, which would invalidate iterators into the member list,
    // so the loop walks a copy.
    const std::vector<Entry> observers = m_Observers;
    for (const Entry& entry : observers)
        if (entry.keyPath == keyPath)
            entry.handler(keyPath, this, change, entry.context);
}

// ---- items -----------------------------------------------------------------

std::shared_ptr<AVPlayerItem> AVPlayerItem::playerItemWithAsset(const AVAssetRef& asset)
{
    if (!asset)
        return nullptr;
    return std::make_shared<AVPlayerItem>(asset);
}

// The track list is taken once, here, so the asset's tracks should be loaded before the item is
// made; tracks that arrive later do not show up.
AVPlayerItem::AVPlayerItem(AVAssetRef asset) : m_Asset(std::move(asset))
{
    for (const AVAssetTrackRef& track : m_Asset->tracks())
        m_Tracks.push_back(AVPlayerItemTrack{track, true});
}

// Invalid until the item is ready, even if the asset already knows its length.
CMTime AVPlayerItem::duration() const { return m_Status == AVPlayerItemStatusReadyToPlay ? m_Asset->duration() : kCMTimeInvalid; }

// The item has no clock of its own. It reports zero unless a player holds it as the current item.
CMTime AVPlayerItem::currentTime() const { return m_Player != nullptr && m_Player->currentItem().get() == this ? m_Player->currentTime() : kCMTimeZero; }

// Returns a counted reference taken under the lock, so a caller keeps its mix alive even if
// setAudioMix replaces it meanwhile.
AVAudioMixRef AVPlayerItem::audioMix() const
{
    std::lock_guard<std::mutex> lock(m_AudioMutex);
    return m_AudioMix;
}

void AVPlayerItem::setAudioMix(AVAudioMixRef mix)
{
    std::lock_guard<std::mutex> lock(m_AudioMutex);
    m_AudioMix = std::move(mix);
}

// Pulls the next block of audio through each tap of the mix. Every input is matched to an audio
// track by ID, read from a decoder that is kept between calls, and passed to the tap. The result
// is the largest block read: 512 and 300 frames give 512.
CMItemCount AVPlayerItem::RenderAudio(CMItemCount frames)
{
    const AVAudioMixRef mix = audioMix();
    const AVURLAsset* url = m_Asset->urlAsset();
    if (!mix || url == nullptr || frames <= 0)
        return 0;
    CMItemCount rendered = 0;
    for (const AVAudioMixInputParametersRef& parameters : mix->inputParameters)
    {
        const MTAudioProcessingTapRef& tap = parameters->audioTapProcessor();
        if (!tap)
            continue;
        AudioSampleDecoder* decoder = nullptr;
        for (auto& [trackID, existing] : m_AudioDecoders)
            if (trackID == parameters->trackID())
                decoder = existing.get();
        if (decoder == nullptr)
        {
            for (const AVAssetTrackRef& track : m_Asset->tracksWithMediaType(AVMediaTypeAudio))
            {
                if (track->trackID != parameters->trackID())
                    continue;
                std::string error;
                std::unique_ptr<AudioSampleDecoder> made = AudioSampleDecoder::Open(url->ByteSource(), track->streamIndex, error);
                decoder = made.get();
                m_AudioDecoders.emplace_back(track->trackID, std::move(made));
            }
        }
        if (decoder == nullptr)
            continue;
        if (std::find(m_PreparedTaps.begin(), m_PreparedTaps.end(), tap) == m_PreparedTaps.end())
        {
            // A tap is prepared once, ahead of its first Process call, and needs the decoder first
            // because the format comes from it.
            tap->Prepare(frames, AudioStreamBasicDescription{decoder->SampleRate(), decoder->Channels()});
            m_PreparedTaps.push_back(tap);
        }
        std::vector<std::vector<float>> planes;
        const size_t read = decoder->Read(planes, static_cast<size_t>(frames));
        // At the end of the track the tap is not called, and this input adds nothing to the
        // result.
        if (read == 0)
            continue;
        // The processed buffers are dropped after this round; what remains is whatever the tap's
        // callback did with the audio.
        AudioBufferList out;
        tap->Process(planes, 0, out);
        rendered = std::max(rendered, static_cast<CMItemCount>(read));
    }
    return rendered;
}

void AVPlayerItem::addOutput(const AVPlayerItemVideoOutputRef& output)
{
    if (!output)
        return;
    output->Attach(m_Asset);
    m_Outputs.push_back(output);
}

void AVPlayerItem::removeOutput(const AVPlayerItemVideoOutputRef& output)
{
    m_Outputs.erase(std::remove(m_Outputs.begin(), m_Outputs.end(), output), m_Outputs.end());
}

// Converts frames to seconds with the first enabled video track that has a frame rate: 3 frames at
// 30 per second move the player by 0.1 seconds, and a negative count moves it back. Without a
// player the step is just counted and logged.
void AVPlayerItem::stepByCount(int64_t count)
{
    m_Steps += count;
    if (s_Script != nullptr)
        s_Script->Record("step " + std::to_string(count));
    if (m_Player == nullptr)
        return;
    for (const AVPlayerItemTrack& track : m_Tracks)
        if (track.enabled && track.assetTrack && track.assetTrack->mediaType == AVMediaTypeVideo && track.assetTrack->nominalFrameRate > 0.0f)
        {
            m_Player->StepBySeconds(static_cast<double>(count) / track.assetTrack->nominalFrameRate);
            return;
        }
}

// Both fields are set before observers hear of it, so a handler that reads the item sees the new
// status together with its error.
void AVPlayerItem::SetStatus(AVPlayerItemStatus status, NSErrorRef error)
{
    m_Status = status;
    m_Error = std::move(error);
    Notify("status", KeyValueChange{status, false});
}

void AVPlayerItem::PostDidPlayToEnd()
{
    NSNotification notification;
    notification.name = AVPlayerItemDidPlayToEndTimeNotification;
    notification.object = this;
    NSNotificationCenter::defaultCenter().postNotification(notification);
}

void AVPlayerItem::PostPlaybackStalled()
{
    NSNotification notification;
    notification.name = AVPlayerItemPlaybackStalledNotification;
    notification.object = this;
    NSNotificationCenter::defaultCenter().postNotification(notification);
}

// Moves the limit up to which the item can play. Say the limit is 10 seconds and the clock alone
// would have reached 13: the first Rebase pins the position at 10, so raising the limit to 20
// continues from 10 instead of jumping to 13. The second Rebase pulls the position back if the new
// limit lies before it.
void AVPlayerItem::SetPlayableExtent(CMTime extent)
{
    // The clock resumes from where the old extent held it.
    if (m_Player != nullptr)
        m_Player->Rebase();
    m_PlayableExtent = extent;
    if (m_Player != nullptr)
        m_Player->Rebase();
}

KeyValueChange AVPlayerItem::CurrentValue(const std::string& keyPath) const
{
    return keyPath == "status" ? KeyValueChange{m_Status, false} : KeyValueChange{};
}

// ---- players ---------------------------------------------------------------

void AVPlayer::SetClock(std::function<double()> clock) { s_PlayerClock = std::move(clock); }

std::shared_ptr<AVPlayer> AVPlayer::playerWithPlayerItem(const AVPlayerItemRef& item)
{
    auto player = std::make_shared<AVPlayer>();
    player->m_BaseClock = PlayerClockSeconds();
    player->m_Item = item;
    if (item)
        item->SetPlayer(player.get());
    // With a script, the status is left for the script's user to set.
    if (s_Script == nullptr && item && item->status() == AVPlayerItemStatusUnknown)
        item->SetStatus(AVPlayerItemStatusReadyToPlay);
    return player;
}

// The list holds bare pointers, so construction and destruction must keep it exact;
// UpdateAllPlayers relies on that to tell live players from dead ones.
AVPlayer::AVPlayer() { s_Players.push_back(this); }

AVPlayer::~AVPlayer()
{
    std::erase(s_Players, this);
    // The item may outlive the player and would otherwise keep a dangling pointer to it.
    if (m_Item)
        m_Item->SetPlayer(nullptr);
}

void AVPlayer::UpdateAllPlayers()
{
    // A notification's observer may make or drop players.
    const std::vector<AVPlayer*> players = s_Players;
    for (AVPlayer* player : players)
        if (std::find(s_Players.begin(), s_Players.end(), player) != s_Players.end())
            player->UpdatePlayback();
}

// Pauses and moves by the given time, kept between zero and the asset's end if that is known.
// Rebase comes first because it needs the old rate to count the time played so far.
void AVPlayer::StepBySeconds(double seconds)
{
    Rebase();
    m_Rate = 0.0f;
    double target = std::max(m_BaseItemSeconds + seconds, 0.0);
    if (m_Item)
    {
        const double end = CMTimeGetSeconds(m_Item->asset()->duration());
        if (end > 0.0)
            target = std::min(target, end);
    }
    m_BaseItemSeconds = target;
    // A step may lead away from the end, so reaching it again has to post again.
    m_EndPosted = false;
}

// Checks a playing, ready item for the two events the clock cannot announce itself: running into
// the playable extent, and reaching the end.
void AVPlayer::UpdatePlayback()
{
    if (!m_Item || m_Rate <= 0.0f || m_Item->status() != AVPlayerItemStatusReadyToPlay)
        return;
    // Keeps the item alive through the observers.
    const AVPlayerItemRef item = m_Item;
    const double unclamped = m_BaseItemSeconds + (PlayerClockSeconds() - m_BaseClock) * m_Rate;
    const double end = CMTimeGetSeconds(item->asset()->duration());
    const CMTime extent = item->playableExtent();
    // The extent stalls playback only if it lies before the end. With a duration of 10 seconds, an
    // extent of 6 stalls at 6, while an extent of 10 lets the end notification go out.
    if (CMTIME_IS_VALID(extent) && (end <= 0.0 || CMTimeGetSeconds(extent) < end) && unclamped >= CMTimeGetSeconds(extent))
    {
        // One notification per stall; the flag stays set until the position is free of the extent
        // again, or a seek or a new item clears it.
        if (!m_Stalled)
        {
            m_Stalled = true;
            Rebase();
            item->PostPlaybackStalled();
        }
        return;
    }
    m_Stalled = false;
    if (end > 0.0 && unclamped >= end && !m_EndPosted)
    {
        // Set before posting, because an observer may seek back to loop. The seek clears the flag,
        // and setting it afterwards would suppress the next end.
        m_EndPosted = true;
        if (m_ActionAtEnd == AVPlayerActionAtItemEndPause)
        {
            // The position must be settled while the rate still counts. With the rate at zero
            // first, the player would fall back to its old base.
            Rebase();
            m_Rate = 0.0f;
        }
        item->PostDidPlayToEnd();
    }
}

// Swaps the item and starts it at zero. The rate is kept, so a playing player goes on with the new
// item. Observers are told last, when the position and both flags already belong to the new item.
void AVPlayer::replaceCurrentItemWithPlayerItem(const AVPlayerItemRef& item)
{
    if (s_Script != nullptr)
        s_Script->Record(item ? "replace item" : "replace item with none");
    if (m_Item)
        m_Item->SetPlayer(nullptr);
    m_Item = item;
    m_BaseItemSeconds = 0.0;
    m_BaseClock = PlayerClockSeconds();
    m_EndPosted = false;
    m_Stalled = false;
    if (m_Item)
        m_Item->SetPlayer(this);
    Notify("currentItem", KeyValueChange{0, m_Item == nullptr});
    // Outside the scripted stack an item of a loaded asset is ready once a player holds it.
    if (s_Script == nullptr && m_Item && m_Item->status() == AVPlayerItemStatusUnknown)
        m_Item->SetStatus(AVPlayerItemStatusReadyToPlay);
}

// Base position plus elapsed clock time times rate: base 4, clock from 10 to 12 and rate 1.5 give
// 4 + 2 * 1.5 = 7 seconds. The result is held at the end and at the playable extent, and does not
// go below zero. An end of zero counts as unknown.
double AVPlayer::ItemSeconds() const
{
    double seconds = m_BaseItemSeconds + (PlayerClockSeconds() - m_BaseClock) * m_Rate;
    if (m_Item)
    {
        const double end = CMTimeGetSeconds(m_Item->asset()->duration());
        if (end > 0.0)
            seconds = std::min(seconds, end);
        const CMTime extent = m_Item->playableExtent();
        if (CMTIME_IS_VALID(extent))
            seconds = std::min(seconds, CMTimeGetSeconds(extent));
    }
    return std::max(seconds, 0.0);
}

// Makes the current position the new base. The position must be computed first, because it depends
// on the old clock reading.
void AVPlayer::Rebase()
{
    m_BaseItemSeconds = ItemSeconds();
    m_BaseClock = PlayerClockSeconds();
}

void AVPlayer::setRate(float rate)
{
    // Without this the new rate would apply to time already played: after 10 seconds at rate 1,
    // switching to 2 would jump to 20.
    Rebase();
    m_Rate = rate;
    if (s_Script != nullptr)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "rate %g", static_cast<double>(rate));
        s_Script->Record(text);
    }
}

CMTime AVPlayer::currentTime() const
{
    // Microseconds keep the clock exact enough for frame comparisons.
    return CMTimeMake(static_cast<int64_t>(std::llround(ItemSeconds() * 1000000.0)), 1000000);
}

void AVPlayer::seekToTime(CMTime time) { seekToTime(time, kCMTimeZero, kCMTimeZero, nullptr); }

// Moves the base at once in both modes; only the completion differs. A script holds it until
// CompleteSeeks, otherwise it runs before this returns. An invalid time seeks to zero. The
// tolerances are just logged, and a time past the end is held back when the position is read.
void AVPlayer::seekToTime(CMTime time, CMTime before, CMTime after, AVSeekCompletion completion)
{
    m_BaseItemSeconds = CMTIME_IS_VALID(time) ? CMTimeGetSeconds(time) : 0.0;
    m_BaseClock = PlayerClockSeconds();
    m_EndPosted = false;
    m_Stalled = false;
    if (s_Script != nullptr)
    {
        s_Script->Record("seek " + DescribeTime(time) + " before " + DescribeTime(before) + " after " + DescribeTime(after));
        s_Script->AddSeek(std::move(completion));
        return;
    }
    if (completion)
        completion(true);
}

KeyValueChange AVPlayer::CurrentValue(const std::string& keyPath) const
{
    return keyPath == "currentItem" ? KeyValueChange{0, m_Item == nullptr} : KeyValueChange{};
}

// ---- outputs ---------------------------------------------------------------

std::shared_ptr<AVPlayerItemVideoOutput> AVPlayerItemVideoOutput::initWithPixelBufferAttributes(uint32_t pixelFormat)
{
    // Frames come in this one format, so a request for another is refused instead of being
    // ignored.
    if (pixelFormat != kCVPixelFormatType_32BGRA)
        return nullptr;
    return std::make_shared<AVPlayerItemVideoOutput>();
}

void AVPlayerItemVideoOutput::Attach(const AVAssetRef& asset) { m_Asset = asset; }

// Makes sure that one decoded frame waits in m_Next and tells whether it is due. The frame stays
// there until the copy takes it, so asking repeatedly loses nothing. The decoder is opened on
// first use, and a failed open or the end of the stream sets m_Ended, after which no more decoding
// is tried.
bool AVPlayerItemVideoOutput::Advance(CMTime itemTime)
{
    if (m_Ended || !m_Asset || s_Script != nullptr)
        return false;
    const AVURLAsset* url = m_Asset->urlAsset();
    if (url == nullptr)
        return false;
    if (!m_Decoder)
    {
        const std::vector<AVAssetTrackRef> video = m_Asset->tracksWithMediaType(AVMediaTypeVideo);
        std::string error;
        if (!video.empty())
            m_Decoder = VideoFrameDecoder::Open(url->ByteSource(), video[0]->streamIndex, error);
        if (!m_Decoder)
        {
            m_Ended = true;
            return false;
        }
    }
    if (!m_Next)
        m_Next = m_Decoder->NextFrame();
    if (!m_Next)
    {
        m_Ended = true;
        return false;
    }
    return CMTimeCompare(m_Next->presentationTime, itemTime) <= 0;
}

bool AVPlayerItemVideoOutput::hasNewPixelBufferForItemTime(CMTime itemTime) { return Advance(itemTime); }

CVPixelBufferRef AVPlayerItemVideoOutput::copyPixelBufferForItemTime(CMTime itemTime)
{
    // The newest frame due at that time: frames overtaken by the clock are dropped.
    CVPixelBufferRef newest;
    // With frames at 0, 33 and 66 ms and an item time of 50, this drops the first, returns the
    // second and leaves the third waiting. If none is due the result is null.
    while (Advance(itemTime))
    {
        newest = m_Next->imageBuffer;
        m_Next.reset();
    }
    return newest;
}

// ---- readers ---------------------------------------------------------------

std::shared_ptr<AVAssetReaderTrackOutput> AVAssetReaderTrackOutput::initWithTrack(const AVAssetTrackRef& track, uint32_t pixelFormat)
{
    auto output = std::make_shared<AVAssetReaderTrackOutput>();
    output->m_Track = track;
    output->m_PixelFormat = pixelFormat;
    return output;
}

// Returns the next frame while the reader is reading, and null in any other state. Running out of
// frames is what moves the reader to Completed.
CMSampleBufferRef AVAssetReaderTrackOutput::copyNextSampleBuffer()
{
    if (m_Reader == nullptr || m_Reader->m_Status != AVAssetReaderStatusReading || !m_Decoder)
        return nullptr;
    CMSampleBufferRef sample = m_Decoder->NextFrame();
    // The end of the range is exclusive: with a start of 2 and a duration of 3 seconds, a frame at
    // 5 is no longer delivered. An invalid duration means no end.
    if (sample && CMTIME_IS_VALID(m_Reader->m_RangeDuration) &&
        CMTimeCompare(sample->presentationTime, CMTimeAdd(m_Reader->m_RangeStart, m_Reader->m_RangeDuration)) >= 0)
        sample.reset();
    if (!sample)
    {
        m_Reader->m_Status = AVAssetReaderStatusCompleted;
        return nullptr;
    }
    ++m_Read;
    return sample;
}

// Needs an asset with a URL asset behind it, since startReading opens its decoders from that one's
// bytes.
std::shared_ptr<AVAssetReader> AVAssetReader::assetReaderWithAsset(const AVAssetRef& asset, NSErrorRef* error)
{
    if (!asset || asset->urlAsset() == nullptr)
    {
        if (error != nullptr)
            *error = MakeError("The asset cannot be read");
        return nullptr;
    }
    auto reader = std::make_shared<AVAssetReader>();
    reader->m_Asset = asset;
    return reader;
}

void AVAssetReader::setTimeRange(CMTime start, CMTime duration)
{
    m_RangeStart = start;
    m_RangeDuration = duration;
}

// Outputs can join only before reading starts, as startReading is where their decoders are made.
bool AVAssetReader::canAddOutput(const AVAssetReaderTrackOutputRef& output) const
{
    return output && output->m_Track && output->m_PixelFormat == kCVPixelFormatType_32BGRA && m_Status == AVAssetReaderStatusUnknown &&
           output->m_Track->mediaType == AVMediaTypeVideo;
}

void AVAssetReader::addOutput(const AVAssetReaderTrackOutputRef& output)
{
    // A refused output is ignored silently and keeps no reader, so it yields no samples; callers
    // should ask canAddOutput first.
    if (!canAddOutput(output))
        return;
    output->m_Reader = this;
    m_Outputs.push_back(output);
}

// Works once per reader. The status turns to Reading only after every output has a decoder; the
// first one that cannot be opened fails the whole reader.
bool AVAssetReader::startReading()
{
    if (m_Status != AVAssetReaderStatusUnknown)
        return false;
    for (const AVAssetReaderTrackOutputRef& output : m_Outputs)
    {
        std::string reason;
        output->m_Decoder = VideoFrameDecoder::Open(m_Asset->urlAsset()->ByteSource(), output->m_Track->streamIndex, reason);
        if (!output->m_Decoder)
        {
            m_Status = AVAssetReaderStatusFailed;
            m_Error = MakeError("Cannot decode the track: " + reason);
            return false;
        }
    }
    m_Status = AVAssetReaderStatusReading;
    return true;
}

void AVAssetReader::cancelReading()
{
    // A reader that already completed or failed keeps that status, so the outcome can still be
    // told from a cancellation.
    if (m_Status == AVAssetReaderStatusReading || m_Status == AVAssetReaderStatusUnknown)
        m_Status = AVAssetReaderStatusCancelled;
    for (const AVAssetReaderTrackOutputRef& output : m_Outputs)
    {
        // Frees the decoders right away. With the back pointer cleared, an output the caller still
        // holds returns null and does not reach for the reader.
        output->m_Decoder.reset();
        output->m_Reader = nullptr;
    }
}
