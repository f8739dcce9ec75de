/*
 * Routes the audio of a video's tracks either into engine audio sources or straight through the
 * player. ConfigureAudioOutput decides per track: an enabled track with a resolvable target gets a
 * feed and a processing tap, while an enabled one without stays with the player under the direct
 * volume and mute settings. While playing, the tap pulls the source audio, interleaves it, empties
 * the player's buffers and hands the samples to WriteVideoAudio, which fills the feed's ring. Both
 * sides meet in the playback's track records, so the feed and the tap's track number must be in
 * place before the mix is installed.
 */
#include <algorithm>

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Video/MediaLoader.h"

namespace
{
bool ResolvesThroughObjects(int32_t target) { return PPtr<Object>(target).Get() != nullptr; }

// Null when the target gives no AudioSource; the track record then holds no feed and
// WriteVideoAudio turns its samples away.
VideoAudioFeed* FeedOfAudioSource(int32_t target, int32_t channels, int32_t sampleRate)
{
    AudioSource* source = PPtr<AudioSource>(target).Get();
    return source != nullptr ? source->AttachVideoFeed(channels, sampleRate) : nullptr;
}

const VideoAudioTargets s_ObjectTargets{&ResolvesThroughObjects, &FeedOfAudioSource};
// Stays non-null, since SetVideoAudioTargets puts the object table back when given null, so
// callers use it without a check. Just the pointer is kept: an installed table has to live as long
// as it is in use.
const VideoAudioTargets* s_Targets = &s_ObjectTargets;

// The one place where track numbers are checked. With an audioTrackCount of 2, tracks 0 and 1 give
// a record and track 2 gives null, as does a missing playback or track array.
VideoAudioTrack* TrackOf(const AVFoundationVideoPlayback* playback, uint16_t track)
{
    if (playback == nullptr || playback->audioTracks == nullptr || track >= playback->audioTrackCount)
        return nullptr;
    return &playback->audioTracks[track];
}

void AudioTapInit(MTAudioProcessingTap*, void* clientInfo, void** tapStorageOut)
{
    // The tap's storage owns this context from here on; AudioTapFinalize deletes it. The
    // PlayerPriv inside is borrowed.
    auto* context = KESTU_NEW(AudioTapContext, kMemVideo)();
    context->priv = static_cast<PlayerPriv*>(clientInfo);
    *tapStorageOut = context;
}

void AudioTapPrepare(MTAudioProcessingTap* tap, CMItemCount maxFrames, const AudioStreamBasicDescription* format)
{
    auto* context = static_cast<AudioTapContext*>(MTAudioProcessingTapGetStorage(tap));
    // Sized in samples for the largest slice announced, so that AudioTapProcess need not allocate
    // while audio is running: 2 channels of 4096 frames take 8192 floats. Without a format or
    // frame count the buffer keeps its old size, and AudioTapProcess checks it before writing.
    if (format != nullptr && maxFrames > 0)
        context->interleave.resize(static_cast<size_t>(format->mChannelsPerFrame) * static_cast<size_t>(maxFrames));
}

void AudioTapUnprepare(MTAudioProcessingTap*) {}

void AudioTapProcess(MTAudioProcessingTap* tap, CMItemCount frames, uint32_t, AudioBufferList* buffers, CMItemCount* framesOut, uint32_t* flagsOut)
{
    auto* context = static_cast<AudioTapContext*>(MTAudioProcessingTapGetStorage(tap));
    if (MTAudioProcessingTapGetSourceAudio(tap, frames, buffers, flagsOut, nullptr, framesOut) != 0)
    {
        *framesOut = 0;
        return;
    }
    // There is one buffer per channel here, so the buffer count serves as the channel count and
    // every buffer is read as plain floats of a single channel.
    const size_t channels = buffers->mNumberBuffers;
    const size_t n = static_cast<size_t>(frames);
    // Too small a buffer: the source audio stays and sounds through the player.
    if (context->interleave.size() < channels * n)
        return;
    for (size_t b = 0; b < channels; ++b)
    {
        // Sample k of channel b lands at k * channels + b. In stereo, frame 3 fills slots 6 and 7.
        const auto* samples = static_cast<const float*>(buffers->mBuffers[b].mData);
        for (size_t k = 0; k < n; ++k)
            context->interleave[k * channels + b] = samples[k];
        // The size is cleared once the samples are copied. Together with the zero frame count
        // below this keeps the player from sounding the track a second time beside the audio
        // source.
        buffers->mBuffers[b].mDataByteSize = 0;
    }
    *framesOut = 0;
    PlayerPriv* priv = context->priv;
    // Checked after the buffers are emptied, so a stopped tap drops its samples and the track
    // stays silent instead of returning to the player.
    if (!context->stopped.load(std::memory_order_relaxed) && priv != nullptr)
        WriteVideoAudio(priv->playback, context->track, context->interleave.data(), static_cast<uint32_t>(n));
}

void AudioTapFinalize(MTAudioProcessingTap* tap)
{
    auto* context = static_cast<AudioTapContext*>(MTAudioProcessingTapGetStorage(tap));
    KESTU_DELETE(context, kMemVideo);
}
} // namespace

void SetVideoAudioTargets(const VideoAudioTargets* targets) { s_Targets = targets != nullptr ? targets : &s_ObjectTargets; }

MTAudioProcessingTapCallbacks MakeVideoAudioTapCallbacks(PlayerPriv* priv)
{
    MTAudioProcessingTapCallbacks callbacks;
    callbacks.version = kMTAudioProcessingTapCallbacksVersion_0;
    // Comes back as the clientInfo argument of AudioTapInit, which stores it in the tap's context.
    callbacks.clientInfo = priv;
    callbacks.init = &AudioTapInit;
    callbacks.finalize = &AudioTapFinalize;
    callbacks.prepare = &AudioTapPrepare;
    callbacks.unprepare = &AudioTapUnprepare;
    callbacks.process = &AudioTapProcess;
    return callbacks;
}

bool IsAudioTrackEnabled(const AVFoundationVideoPlayback* playback, uint16_t track)
{
    const VideoAudioTrack* record = TrackOf(playback, track);
    return record != nullptr && record->enabled;
}

bool HasAudioTrackTarget(const AVFoundationVideoPlayback* playback, uint16_t track)
{
    const VideoAudioTrack* record = TrackOf(playback, track);
    // Target 0 means that none is set and is ruled out before the lookup.
    return record != nullptr && record->target != 0 && s_Targets->resolves(record->target);
}

// Returns true on every path, also when nothing was set up, so the result does not tell whether a
// feed exists; record->feed does.
bool SetupAudioTrackFeed(AVFoundationVideoPlayback* playback, uint16_t track, uint16_t channels, uint32_t sampleRate)
{
    VideoAudioTrack* record = TrackOf(playback, track);
    if (record == nullptr || channels == 0 || sampleRate == 0)
        return true;
    // Stored even when the target does not resolve. WriteVideoAudio turns frames into samples with
    // this number, so it has to match the channel count of the interleaved data.
    record->channels = channels;
    if (record->target != 0 && s_Targets->resolves(record->target))
        record->feed = s_Targets->createFeed(record->target, channels, static_cast<int32_t>(sampleRate));
    return true;
}

// False means there is no feed to write to, or that it has been detached. A full ring is no
// failure: the samples that fit are kept, the rest are dropped with a warning, and the result is
// true.
bool WriteVideoAudio(AVFoundationVideoPlayback* playback, uint16_t track, const float* interleaved, uint32_t frames)
{
    VideoAudioTrack* record = TrackOf(playback, track);
    if (record == nullptr || record->feed == nullptr || record->feed->m_Detached.load(std::memory_order_acquire))
        return false;
    const uint32_t channels = record->channels;
    const uint32_t samples = frames * channels;
    // Also covers a channel count of 0, which would otherwise reach the division in the warning
    // below.
    if (samples == 0)
        return true;
    // Counts are in samples, the warning is in frames. For 1024 stereo frames, samples is 2048; if
    // 1536 are written, (2048 - 1536) / 2 gives 256 discarded frames.
    const uint32_t written = record->feed->m_Ring.Write(interleaved, samples, static_cast<int32_t>(channels));
    if (written < samples)
        WarningString(FormatString("VideoPlayback audio buffer overflow.  %u sample frames discarded.", (samples - written) / channels));
    return true;
}

// False only when a tap cannot be created, in which case the function leaves before any mix is
// installed. An asset without audio tracks counts as success.
bool AVFoundationMediaLoader::ConfigureAudioOutput()
{
    const AVAssetRef& asset = m_Asset;
    const std::vector<AVAssetTrackRef> audio = asset->tracksWithMediaType(AVMediaTypeAudio);
    if (audio.empty())
        return true;
    PlayerPriv* priv = m_PlayerPriv.load();
    AVFoundationVideoPlayback* playback = priv != nullptr ? priv->playback : nullptr;
    // One slot per audio track, so that the index equals the track number; tracks without a tap
    // keep null.
    m_AudioTaps.assign(audio.size(), nullptr);
    std::vector<AVAudioMixInputParametersRef> parameters;
    bool directTrack = false;
    for (size_t i = 0; i < audio.size(); ++i)
    {
        const auto track = static_cast<uint16_t>(i);
        (void)audio[i]->playable;
        // Without a playback this is false for every track, so all of them are switched off in the
        // player item below.
        const bool enabled = IsAudioTrackEnabled(playback, track);
        for (AVPlayerItemTrack& itemTrack : m_PlayerItem->tracks())
        {
            // Matched by asset track and not by index, because the player item's list holds other
            // media too and its positions need not agree with those of the audio list.
            if (itemTrack.assetTrack == audio[i] && itemTrack.assetTrack->mediaType == AVMediaTypeAudio)
            {
                itemTrack.enabled = enabled;
                break;
            }
        }
        if (enabled && HasAudioTrackTarget(playback, track))
        {
            const AudioStreamBasicDescription* format =
                audio[i]->formatDescriptions.empty() ? nullptr : CMAudioFormatDescriptionGetRichestDecodableFormat(audio[i]->formatDescriptions[0]);
            // The feed is made before the tap can run, so the first processed slice already finds
            // it.
            if (format != nullptr)
                SetupAudioTrackFeed(playback, track, static_cast<uint16_t>(format->mChannelsPerFrame), static_cast<uint32_t>(format->mSampleRate));
            const MTAudioProcessingTapCallbacks callbacks = MakeVideoAudioTapCallbacks(priv);
            MTAudioProcessingTapRef tap;
            // Taps after the mix's effects, so the samples include whatever the mix applied to the
            // track.
            if (MTAudioProcessingTapCreate(nullptr, &callbacks, kMTAudioProcessingTapCreationFlag_PostEffects, &tap) != 0 || !tap)
                return false;
            m_AudioTaps[i] = tap;
            // AudioTapInit has run inside the create call, so the storage exists. The shared
            // client info cannot carry a track number, hence it is set here, before setAudioMix
            // lets the tap process anything.
            static_cast<AudioTapContext*>(MTAudioProcessingTapGetStorage(tap.get()))->track = track;
            AVAudioMixInputParametersRef input = AVMutableAudioMixInputParameters::audioMixInputParametersWithTrack(audio[i]);
            input->setAudioTapProcessor(tap);
            parameters.push_back(input);
        }
        else if (enabled)
        {
            directTrack = true;
        }
    }
    // Sized for all audio tracks, not just the direct ones, so the track number is the index. It
    // only grows here, which keeps volumes and mutes already set. While it is empty the direct
    // setters do nothing.
    if (directTrack && m_DirectAudioInfos.size() < audio.size())
        m_DirectAudioInfos.resize(audio.size());
    AVAudioMixRef mix = AVMutableAudioMix::audioMix();
    mix->inputParameters = std::move(parameters);
    m_PlayerItem->setAudioMix(mix);
    return true;
}

core::string AVFoundationMediaLoader::GetAudioLanguageCode(uint16_t track) const
{
    if (!m_Asset)
        return core::string();
    const std::vector<AVAssetTrackRef> audio = m_Asset->tracksWithMediaType(AVMediaTypeAudio);
    if (track >= audio.size())
        return core::string();
    return core::string(audio[track]->languageCode.c_str());
}

// 0 stands for unknown: no asset, a track out of range, or no decodable format.
uint16_t AVFoundationMediaLoader::GetNumAudioChannels(uint16_t track) const
{
    if (!m_Asset)
        return 0;
    const std::vector<AVAssetTrackRef> audio = m_Asset->tracksWithMediaType(AVMediaTypeAudio);
    if (track >= audio.size() || audio[track]->formatDescriptions.empty())
        return 0;
    const AudioStreamBasicDescription* format = CMAudioFormatDescriptionGetRichestDecodableFormat(audio[track]->formatDescriptions[0]);
    return format != nullptr ? static_cast<uint16_t>(format->mChannelsPerFrame) : 0;
}

void AVFoundationMediaLoader::ApplyDirectAudio(uint16_t track, float volume)
{
    if (!m_Asset || !m_PlayerItem)
        return;
    const std::vector<AVAssetTrackRef> audio = m_Asset->tracksWithMediaType(AVMediaTypeAudio);
    if (track >= audio.size())
        return;
    AVAudioMixInputParametersRef input = AVMutableAudioMixInputParameters::audioMixInputParametersWithTrack(audio[track]);
    // Time zero makes the volume hold from the start of the item.
    input->setVolume(volume, kCMTimeZero);
    AVAudioMixRef mix = AVMutableAudioMix::audioMix();
    mix->inputParameters.push_back(input);
    m_PlayerItem->setAudioMix(mix);
}

// While muted the volume is only remembered. Set 0.5 on a muted track and nothing is applied;
// SetDirectAudioMute(false) later applies the 0.5.
void AVFoundationMediaLoader::SetDirectAudioVolume(float volume, uint16_t track)
{
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].volume == volume)
        return;
    m_DirectAudioInfos[track].volume = volume;
    if (m_DirectAudioInfos[track].mute != 0.0f)
        return;
    ApplyDirectAudio(track, volume);
}

float AVFoundationMediaLoader::GetDirectAudioVolume(uint16_t track) const { return track < m_DirectAudioInfos.size() ? m_DirectAudioInfos[track].volume : 0.0f; }

void AVFoundationMediaLoader::SetDirectAudioMute(bool mute, uint16_t track)
{
    const float value = mute ? 1.0f : 0.0f;
    // An exact comparison works because SetDirectAudioMute stores nothing but 0.0 and 1.0. An
    // unchanged state builds no new mix.
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].mute == value)
        return;
    m_DirectAudioInfos[track].mute = value;
    // Muting applies volume 0 but leaves the stored volume alone, so GetDirectAudioVolume still
    // reports it and unmuting can restore it.
    ApplyDirectAudio(track, mute ? 0.0f : m_DirectAudioInfos[track].volume);
}

bool AVFoundationMediaLoader::GetDirectAudioMute(uint16_t track) const { return track < m_DirectAudioInfos.size() && m_DirectAudioInfos[track].mute != 0.0f; }
