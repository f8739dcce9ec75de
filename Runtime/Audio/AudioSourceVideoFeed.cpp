/*
 * Plays samples from a ring buffer through an audio source, using a custom FMOD unit on a channel
 * of its own. AttachVideoFeed builds the ring, unit and channel in turn and undoes the finished
 * steps if a later one fails. The kit then pulls samples through VideoAudioFeedRead, which finds
 * the feed through the unit's user data. The feed must therefore outlive the unit: detaching stops
 * the channel and releases the unit before the feed is deleted.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Core/Memory/Allocation.h"

FMOD_RESULT VideoAudioFeedRead(FMOD_DSP_STATE* state, float*, float* out, unsigned length, int inChannels, int)
{
    auto* dsp = state != nullptr ? reinterpret_cast<FMOD::DSP*>(state->instance) : nullptr;
    VideoAudioFeed* data = nullptr;
    if (dsp != nullptr)
        FMOD_CHECK_TEXT(dsp->getUserData(reinterpret_cast<void**>(&data)), "dsp->getUserData((void**)&data)");
    // A negative channel count is treated as 0, since converting it to an unsigned size would give
    // a huge count.
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0));
    size_t supplied = 0;
    if (data != nullptr && count <= UINT32_MAX)
        supplied = data->m_Ring.Read(out, static_cast<uint32_t>(count), data->m_Channels);
    // Fills any shortfall with silence: 1024 frames of 2 channels need 2048 samples, so 1500
    // supplied leave 548 zeroed.
    std::memset(out + supplied, 0, (count - supplied) * sizeof(float));
    return FMOD_OK;
}

// Returns null if audio is unavailable or a step fails. The caller ends a returned feed with
// FreeVideoAudioFeed.
VideoAudioFeed* AudioSource::AttachVideoFeed(int32_t channels, int32_t sampleRate)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio || manager->GetFMODSystem() == nullptr)
        return nullptr;
    const uint32_t capacity = SampleRingBuffer::CapacityFor(channels, sampleRate);
    if (capacity == 0)
        return nullptr;
    EnsureChannelGroups();
    auto* feed = KESTU_NEW(VideoAudioFeed, kMemAudio)();
    auto fail = [feed]() -> VideoAudioFeed* {
        feed->m_Channel.Release();
        feed->m_Ring.Free();
        KESTU_DELETE(feed, kMemAudio);
        return nullptr;
    };
    if (!feed->m_Ring.Allocate(capacity, kMemAudio))
        return fail();
    feed->m_Channels = channels;
    feed->m_SampleRate = sampleRate;

    FMOD::System* system = manager->GetFMODSystem();
    FMOD_DSP_DESCRIPTION dspDesc{};
    std::strncpy(dspDesc.name, "Video Audio", sizeof(dspDesc.name) - 1);
    dspDesc.channels = channels;
    dspDesc.read = &VideoAudioFeedRead;
    dspDesc.userdata = feed;
    FMOD::DSP* customdsp = nullptr;
    if (FMOD_CHECK_TEXT(system->createDSP(&dspDesc, &customdsp), "system->createDSP(&dspDesc, &customdsp)") != FMOD_OK || customdsp == nullptr)
        return fail();
    FMOD::Channel* customchannel = nullptr;
    // Started paused, so mode and frequency are set before any sound is heard.
    if (FMOD_CHECK_TEXT(system->playDSP(FMOD_CHANNEL_FREE, customdsp, true, &customchannel),
                        "system->playDSP(FMOD_CHANNEL_FREE, customdsp, true, &customchannel)") != FMOD_OK ||
        customchannel == nullptr)
    {
        // The unit holds a pointer to the feed, so it is released before fail deletes the feed.
        FMOD_CHECK_TEXT(customdsp->release(), "dsp->release()");
        return fail();
    }
    const FMOD_MODE mode = kFilterPlayMode;
    FMOD_CHECK_TEXT(customchannel->setMode(mode), "customchannel->setMode(mode)");
    FMOD_CHECK_TEXT(customchannel->setFrequency(static_cast<float>(sampleRate)), "customchannel->setFrequency(sampleRate)");
    feed->m_DSP = customdsp;
    feed->m_Channel = SoundChannel::Create(SoundHandle(), true);
    SoundChannelInstance* instance = feed->m_Channel.GetInstance();
    if (instance == nullptr)
    {
        FMOD_CHECK_TEXT(customchannel->stop(), "customchannel->stop()");
        FMOD_CHECK_TEXT(customdsp->release(), "dsp->release()");
        return fail();
    }
    instance->SetFMODChannel(customchannel);
    instance->m_Paused = false;
    instance->UpdatePauseState();

    m_VideoFeeds.push_back(feed->m_Node);
    instance->setChannelGroup(m_dryGroup);
    AttachFilterChain();
    ApplyAllSettings();
    ApplyCacheToChannel(feed->m_Channel);
    manager->AddSource(*this);
    return feed;
}

// Ends playback and unlinks the feed from its source but leaves the object allocated for
// FreeVideoAudioFeed.
void DetachVideoAudioFeed(VideoAudioFeed& feed)
{
    if (SoundChannelInstance* instance = feed.m_Channel.GetInstance())
        instance->Stop();
    feed.m_Channel.Release();
    if (feed.m_DSP != nullptr)
        FMOD_CHECK_TEXT(feed.m_DSP->release(), "dsp->release()");
    feed.m_DSP = nullptr;
    feed.m_Node.RemoveFromList();
    // Stored last with release order, so a thread that reads the flag with acquire also sees the
    // cleanup above.
    feed.m_Detached.store(true, std::memory_order_release);
}

void FreeVideoAudioFeed(VideoAudioFeed* feed)
{
    if (feed == nullptr)
        return;
    // Skips the cleanup if the feed was already detached.
    if (!feed->m_Detached.load(std::memory_order_acquire))
        DetachVideoAudioFeed(*feed);
    KESTU_DELETE(feed, kMemAudio);
}
