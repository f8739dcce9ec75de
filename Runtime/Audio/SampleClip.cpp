/*
 * Turns the clip's settings into a kit open mode and handle flags, gets the matching sound handle
 * from the sound manager and starts channels on it. OpenSound fetches the handle; EnsureSoundOpen
 * and CreateChannel go through it, while CloseSound and DiscardSound give the clip back through
 * the manager's UnloadClip. EnsureSoundOpen and CloseSound also register the clip as modified when
 * the call departs from m_PreloadAudioData. While audio is disabled, opening, closing and starting
 * channels leave the sound alone.
 */
#include "Runtime/Audio/SampleClip.h"

#include "Runtime/Audio/AudioKitFiles.h"
#include "Runtime/Audio/AudioLimits.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Loading/PersistentManager.h"

SampleClip::SampleClip(MemoryLabel label) : NamedObject(label), m_WeakData(WeakPtr<SampleClip>::CreateSharedData(this, kMemAudio)) {}

SampleClip::~SampleClip()
{
    // Repeats the steps of MainThreadCleanup, so a clip destroyed without it still leaves the list
    // and its weak data.
    m_ModifiedClipNode.RemoveFromList();
    WeakPtr<SampleClip>::ReleaseSharedData(m_WeakData);
}

void SampleClip::MainThreadCleanup()
{
    m_ModifiedClipNode.RemoveFromList();
    // Sound instances that still name the clip see none from now on.
    WeakPtr<SampleClip>::ReleaseSharedData(m_WeakData);
    Super::MainThreadCleanup();
}

bool SampleClip::IsAudioDisabled()
{
    // Without a manager the answer is false, so code that goes on must still check the managers it
    // uses.
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->m_DisableAudio;
}

SoundHandle::LoadState SampleClip::GetLoadState() const
{
    if (IsAudioDisabled())
        return SoundHandle::LoadState::None;
    return m_Sound->GetLoadState();
}

FMOD_MODE SampleClip::GetSoundMode() const
{
    FMOD_MODE mode = FMOD_LOOP_NORMAL | FMOD_3D | FMOD_SOFTWARE;
    // These three formats swap FMOD_SOFTWARE for FMOD_HARDWARE; the loop and 3D bits are the same
    // for both.
    if (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8)
        mode = FMOD_LOOP_NORMAL | FMOD_3D | FMOD_HARDWARE;
    if (m_IsTrackerFormat)
    {
        mode |= FMOD_ACCURATETIME;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will therefore block the system. "
                              "Consider changing the load type of the AudioClip such that it is loaded when the scene is initialized.",
                              GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= FMOD_NONBLOCKING;

    // Adjusted in a local copy; m_LoadType keeps the setting. Below kMultichannelCount channels, a
    // stream shorter than kShortestStreamSeconds is held compressed in memory instead. From that
    // count up, a clip meant to stay compressed in memory is streamed, unless its compression
    // format is 0.
    int32_t loadType = m_LoadType;
    if (m_Channels < kMultichannelCount)
    {
        if (loadType == kLoadTypeStreaming && m_Length < kShortestStreamSeconds)
            loadType = kLoadTypeCompressedInMemory;
    }
    else if (loadType == kLoadTypeCompressedInMemory && m_CompressionFormat != 0)
        loadType = kLoadTypeStreaming;

    if (loadType == kLoadTypeDecompressOnLoad)
        mode |= FMOD_CREATESAMPLE;
    else if (loadType == kLoadTypeCompressedInMemory)
        mode |= FMOD_CREATECOMPRESSEDSAMPLE;
    else if (loadType == kLoadTypeStreaming)
        mode |= FMOD_CREATESTREAM;
    return mode;
}

uint32_t SampleClip::GetSoundFlags() const
{
    // Asks the derived mode, not m_LoadType: a stream too short to be streamed does not become
    // exclusive, and a multichannel clip switched to streaming does.
    const bool stream = (GetSoundMode() & FMOD_CREATESTREAM) != 0;
    return stream || (m_IsTrackerFormat && m_LoadType == kLoadTypeCompressedInMemory) ? static_cast<uint32_t>(kSoundFlagExclusive) : 0u;
}

void SampleClip::OpenSound()
{
    if (IsAudioDisabled() || m_Resource.m_Source.empty())
        return;
    if (!CheckClipResource(m_Resource))
        return;
    if (SoundManager* manager = GetSoundManager())
        m_Sound = manager->GetHandle(m_Resource, m_SubsoundIndex, GetSoundMode(), GetSoundFlags(), this, false);
}

bool SampleClip::EnsureSoundOpen()
{
    // The result is true even when no sound could be opened; GetLoadState tells how the opening
    // went.
    if (IsAudioDisabled())
        return true;
    OpenSound();
    if (!m_PreloadAudioData)
    {
        if (SoundManager* manager = GetSoundManager())
            manager->RegisterModifiedClip(this);
    }
    return true;
}

bool SampleClip::CloseSound()
{
    if (IsAudioDisabled())
        return true;
    const SoundHandle::LoadState state = m_Sound->GetLoadState();
    // This only warns: the unload below goes ahead in whatever state the sound is.
    if (m_Sound.IsValid() && state != SoundHandle::LoadState::Ready && state != SoundHandle::LoadState::Failed)
        WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may be "
                            "doing too many dynamic load/unload operations which will negatively affect performance.",
                            GetInstanceID());
    if (SoundManager* manager = GetSoundManager())
    {
        manager->UnloadClip(this);
        if (m_PreloadAudioData)
            manager->RegisterModifiedClip(this);
    }
    return true;
}

void SampleClip::DiscardSound()
{
    // The clip's own handle goes first, whatever the managers' state; the sound manager is
    // involved only for a clip with a resource path.
    m_Sound.Release();
    if (!m_Resource.m_Source.empty() && GetAudioManagerPtr() != nullptr)
    {
        if (SoundManager* manager = GetSoundManager())
            manager->UnloadClip(this);
    }
}

void SampleClip::ReleaseSoundIf(const SoundHandle& handle)
{
    if (m_Sound.GetInstance() == handle.GetInstance())
        m_Sound.Release();
}

SoundChannel SampleClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (IsAudioDisabled())
        return SoundChannel();
    if (!m_Sound.IsValid())
        OpenSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // The kit takes the 64-bit clock as two 32-bit halves: a start time of 0x100000005 is passed
    // as high 1 and low 5.
    if (channel.IsValid() && startTime != 0)
        FMOD_CHECK_TEXT(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned>(startTime >> 32), static_cast<unsigned>(startTime)),
                        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, hi, lo)");
    return channel;
}

void SampleClip::ReloadFromDisk()
{
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->ReloadFromDisk(*this);
}

KESTU_IMPLEMENT_TRANSFER(SampleClip)
KESTU_REGISTER_NATIVE_CLASS(SampleClip);
