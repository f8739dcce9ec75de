/*
 * Plays clips, one-shots, script filters and video feed sound through FMOD channels collected in a
 * dry group, which normally feeds a wet group that feeds a mixer group or one of the manager's
 * defaults. Play and PlayOneShot build the groups, create a channel, attach the filters and apply
 * the settings before handing over to the manager's schedule or RefreshPauseState. After that,
 * Update or FixedUpdate recomputes one shared parameter cache and pushes it into each live
 * channel, freeing ended one-shots on the way. Disabling the source stops its main and one-shot
 * channels and releases groups and units, which EnsureChannelGroups creates again on demand.
 */
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioLimits.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioMixerHooks.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/FloatMath.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"

namespace
{
// Bits of the awake mode after which the cache starts from the current position.
constexpr int kAwakeModesSeedingPosition = 0x1 | 0x4 | 0x8;

// Reads the script filter back from the unit's user data. The result starts as null, so a null
// unit or one without user data gives null, and callers must test for that.
AudioCustomFilter* FilterOf(FMOD::DSP* dsp)
{
    AudioCustomFilter* filter = nullptr;
    if (dsp != nullptr)
        dsp->getUserData(reinterpret_cast<void**>(&filter));
    return filter;
}

// Moves a group under a new parent unless it is there already.
void Reparent(FMOD::ChannelGroup* group, FMOD::ChannelGroup* parent, const char* getText, const char* addText)
{
    // Either group can still be null before EnsureChannelGroups has succeeded; the call then
    // changes nothing.
    if (group == nullptr || parent == nullptr)
        return;
    // If FMOD cannot report a parent, this stays null, differs from the wanted parent, and the
    // group is added.
    FMOD::ChannelGroup* parentGroup = nullptr;
    FMOD_CHECK_TEXT(group->getParentGroup(&parentGroup), getText);
    if (parentGroup != parent)
        FMOD_CHECK_TEXT(parent->addGroup(group), addText);
}

// Puts the filter of a component added at run time into the chain without waiting for the next
// Play. The cast holds because InitializeClass registers this callback under the AudioSource type
// only.
void AttachFiltersOnAddComponent(Object* receiver, int, MessageData&) { static_cast<AudioSource*>(receiver)->AttachFilterChain(); }

// Both ambisonic texts are warnings only: the caller logs them and goes on to play the clip.
const char* const kAmbisonicOnSpatializedPlay =
    "Playing an ambisonic audio clip on a spatialized audio source is not expected. Spatialization, distance attenuation, and "
    "SetSpatializerFloat script calls may not work as expected.";
const char* const kAmbisonicOnSpatializedOneShot =
    "Playing an ambisonic audio clip on a spatialized audio source is not expected. Spatialization, distance attenuation, and "
    "SetSpatializerFloat script calls will not work as expected.";
} // namespace

AudioSource::AudioSource(MemoryLabel label)
    : AudioBehaviour(label), m_RolloffCustomCurve(kMemAudio), m_PanLevelCustomCurve(kMemAudio), m_SpreadCustomCurve(kMemAudio),
      m_ReverbZoneMixCustomCurve(kMemAudio), m_ChannelScratch(kMemAudio)
{
    // The cache is cleared byte by byte, so it must stay plain data. A member that owns memory or
    // sets itself up in a constructor would be wiped here.
    std::memset(&m_Cache, 0, sizeof(m_Cache));
    // Without Reset or data: a 3D source (one key 1.0 on the spatial blend curve).
    const Keyframe one(0.0f, 1.0f), zero(0.0f, 0.0f);
    m_PanLevelCustomCurve.Assign(&one, &one + 1);
    // A single key makes a flat curve: spread 0 and reverb zone mix 1 at every distance. The
    // rolloff curve gets no key, as the default rolloff mode is logarithmic.
    m_SpreadCustomCurve.Assign(&zero, &zero + 1);
    m_ReverbZoneMixCustomCurve.Assign(&one, &one + 1);
}

AudioSource::~AudioSource()
{
    // The manager's lists link to nodes inside this object, so both must be unlinked before its
    // memory goes away.
    m_ScheduleNode.RemoveFromList();
    m_ManagerNode.RemoveFromList();
    m_MainChannel.Release();
    // The records are owned here; channels stay with the sound manager.
    while (!m_OneShots.empty())
    {
        OneShot* oneShot = m_OneShots.front()->GetData();
        oneShot->m_Node.RemoveFromList();
        KESTU_DELETE(oneShot, kMemAudio);
    }
    // Feed records belong to the video player, so they are unlinked and not deleted. Each pass
    // removes the front node, which is what ends the loop.
    while (!m_VideoFeeds.empty())
        m_VideoFeeds.front()->RemoveFromList();
}

void AudioSource::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(&NativeType::AudioSource, GameObjectMessages::kOnDidAddComponent, &AttachFiltersOnAddComponent,
                                                nullptr);
}

// Goes by membership in the manager, not by the enabled flag. Play refuses to start without it, so
// the Play call in AddToManager depends on the membership being set by then.
bool AudioSource::IsActiveAndEnabled() const { return IsAddedToManager(); }

size_t AudioSource::GetOneShotCount() const
{
    size_t count = 0;
    // The list is a ring closed by its head node, so the walk ends there. A one-shot that has
    // finished still counts until GatherLiveChannels frees its record.
    for (const ListNode<OneShot>* node = m_OneShots.front(); node != nullptr && node != m_OneShots.head(); node = node->m_Next)
        ++count;
    return count;
}

AudioClip* AudioSource::GetAudioClip() const { return m_audioClip.Get(); }

// ---------------------------------------------------------------- playing

void AudioSource::Play(double t)
{
    // There are three ways through: a paused main channel resumes, a running one is stopped and
    // replaced, and otherwise a new channel is made from the clip or, without a clip, from a
    // script filter.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio || manager->GetFMODSystem() == nullptr)
        return;
    if (!IsActiveAndEnabled())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    AudioClip* clip = m_audioClip;
    if (clip != nullptr && clip->m_Ambisonic && m_Spatialize)
        WarningStringObject(kAmbisonicOnSpatializedPlay, GetInstanceID());
    EnsureChannelGroups();
    // Only a clip that has not begun loading is opened here; in any other state its sound is left
    // as it is.
    if (clip != nullptr && clip->GetLoadState() == SoundHandle::LoadState::None)
        clip->EnsureSoundOpen();

    if (SoundChannelInstance* main = m_MainChannel.GetInstance())
    {
        // On resume the channel keeps its position and t is not used, because ScheduleSource is
        // reached only by a newly made channel.
        main->setChannelGroup(m_dryGroup);
        if (main->m_Paused)
        {
            // A paused channel resumes where it stopped.
            ApplyAllSettings();
            ApplyCacheToChannel(m_MainChannel);
            // Must be cleared before RefreshPauseState, which derives the channel's pause flag
            // from it. The channel still stays paused while the manager itself is paused.
            m_PausedByUser = false;
            RefreshPauseState();
            return;
        }
        // Restarting replaces only the main channel; one-shots that are still sounding play on.
        Stop(false);
    }

    if (clip != nullptr)
    {
        m_MainChannel = clip->CreateChannel(true);
        // A play is counted only when a channel really exists.
        if (m_MainChannel.IsValid())
            clip->CountPlay();
    }
    else if (!PlayFilterDSP())
        return;

    // Reached without a channel when the clip could not provide one or when the game object has no
    // script filter. Neither case logs anything here.
    if (!m_MainChannel.IsValid())
        return;
    m_MainChannel->setChannelGroup(m_dryGroup);
    if (clip != nullptr && clip->m_Ambisonic)
        SetupAmbisonicDecoder(m_MainChannel);
    // Groups, filters, settings and cache are all in place before the manager schedules the start,
    // so the first samples already have the right routing and volume.
    AttachFilterChain();
    ApplyAllSettings();
    ApplyCacheToChannel(m_MainChannel);
    m_PausedByUser = false;
    m_MainChannel->SetPositionPCM(0);
    manager->ScheduleSource(*this, t);
}

// A source without clip plays the first script filter of its game object as
// its sound. False when the play was refused (and logged); true otherwise,
// with or without a channel.
bool AudioSource::PlayFilterDSP()
{
    dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
    // No filter at all is not an error: true is returned with the main channel still invalid, and
    // Play then ends quietly.
    if (!CollectFilterDSPs(dsps, true))
        return true;
    // Only the first unit in component order is played. The others are left to AttachFilterChain,
    // which puts them into the wet group.
    AudioCustomFilter* filter = FilterOf(dsps[0]);
    if (filter == nullptr)
    {
        WarningStringObject(FormatString("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).",
                                         GetGameObjectPtr() != nullptr ? GetGameObject().GetName() : ""),
                            GetInstanceID());
        return false;
    }
    if (filter->m_Listener != nullptr)
    {
        WarningStringObject("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated "
                            "separately, the custom script DSP filter components may only be used by either the AudioSource or AudioListener at "
                            "a time. In this case it was attached to the AudioListener first, so it remains connected to this.",
                            GetInstanceID());
        return false;
    }
    // These two links mark the unit as the sound itself. AttachFilterChain skips m_PlayingDSP so
    // that it is not also inserted as an effect, and Stop clears both again.
    filter->m_PlayingSource = this;
    m_PlayingDSP = dsps[0];
    // The unit may still sit in the wet group from an earlier AttachFilterChain, so it is taken
    // out before it becomes the head of a channel.
    FMOD_CHECK_TEXT(m_PlayingDSP->remove(), "m_PlayingDSP->remove()");
    FMOD::System* system = GetAudioManager().GetFMODSystem();
    FMOD::Channel* fmodChannel = nullptr;
    // The third argument starts the channel paused, so mode and frequency are set before anything
    // is heard.
    const FMOD_RESULT result = system->playDSP(FMOD_CHANNEL_FREE, m_PlayingDSP, true, &fmodChannel);
    if (result != FMOD_OK)
    {
        if (result == FMOD_ERR_CHANNEL_ALLOC)
            WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        else
            ErrorStringObject(FormatString("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)), GetInstanceID());
        return false;
    }
    FMOD_CHECK_TEXT(fmodChannel->setMode(kFilterPlayMode), "fmodChannel->setMode(mode)");
    int samplerate = 0;
    FMOD_CHECK_TEXT(system->getSoftwareFormat(&samplerate, nullptr, nullptr, nullptr, nullptr, nullptr),
                    "GetAudioManager().GetFMODSystem()->getSoftwareFormat(&samplerate, NULL, NULL, NULL, NULL, NULL)");
    // A unit has no sample rate of its own, so the channel runs at the mixer's rate, for example
    // 48000 when the mixer runs at 48000.
    FMOD_CHECK_TEXT(fmodChannel->setFrequency(static_cast<float>(samplerate)), "fmodChannel->setFrequency(samplerate)");
    // An empty sound handle gives a channel wrapper with no clip behind it. The FMOD channel is
    // then placed inside, so later code treats it like a clip's channel.
    m_MainChannel = SoundChannel::Create(SoundHandle(), true);
    if (SoundChannelInstance* instance = m_MainChannel.GetInstance())
        instance->SetFMODChannel(fmodChannel);
    return true;
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio || manager->GetFMODSystem() == nullptr)
        return;
    if (!IsActiveAndEnabled())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    if (clip.m_Ambisonic && m_Spatialize)
        WarningStringObject(kAmbisonicOnSpatializedOneShot, GetInstanceID());
    EnsureChannelGroups();
    if (clip.GetLoadState() == SoundHandle::LoadState::None)
        clip.EnsureSoundOpen();
    // Each call gets its own record and channel, so one-shots overlap one another and the main
    // channel.
    OneShot* oneShot = KESTU_NEW(OneShot, kMemAudio)();
    oneShot->m_Channel = clip.CreateChannel(true);
    SoundChannelInstance* instance = oneShot->m_Channel.GetInstance();
    if (instance == nullptr)
    {
        // The node is not in the list yet, so the record can be deleted directly without
        // FreeOneShot.
        KESTU_DELETE(oneShot, kMemAudio);
        return;
    }
    clip.CountPlay();
    instance->m_UseOneShotScale = true;
    // The scale belongs to this one channel and leaves m_Volume alone, so one-shots with different
    // scales can sound together.
    instance->m_OneShotScale = volumeScale;
    instance->UpdateVolume();
    instance->SetLoop(false);
    if (clip.m_Ambisonic)
        SetupAmbisonicDecoder(oneShot->m_Channel);
    AttachFilterChain();
    if (m_dryGroup != nullptr)
        instance->setChannelGroup(m_dryGroup);
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    // Without a transform the last cached position is used; it is zero if nothing has been cached
    // since construction.
    const Vector3f position = transform != nullptr ? transform->GetPosition() : m_Cache.position;
    const FMOD_VECTOR kitPosition{position.x, position.y, position.z};
    instance->set3DAttributes(&kitPosition, nullptr);
    // Linked before the settings are applied, because SetPitch, SetLoop and RefreshPauseState
    // reach one-shots only through this list.
    m_OneShots.push_back(oneShot->m_Node);
    ApplyAllSettings();
    ApplyCacheToChannel(oneShot->m_Channel);
    manager->AddSource(*this);
    // The flag is shared by the whole source, so a one-shot played while the main channel is
    // paused by the user resumes that channel too.
    m_PausedByUser = false;
    RefreshPauseState();
}

void AudioSource::FreeOneShot(OneShot* oneShot)
{
    // Unlinks first, so that the list does not hold a node of a deleted record. The release drops
    // only the handle; a channel that must fall silent is stopped by the caller, as StopOneShots
    // does.
    oneShot->m_Node.RemoveFromList();
    oneShot->m_Channel.Release();
    KESTU_DELETE(oneShot, kMemAudio);
}

void AudioSource::StopOneShots()
{
    while (!m_OneShots.empty())
    {
        // FreeOneShot takes the front record out of the list, so each pass shortens it until it is
        // empty.
        OneShot* oneShot = m_OneShots.front()->GetData();
        if (SoundChannelInstance* instance = oneShot->m_Channel.GetInstance())
            instance->Stop();
        FreeOneShot(oneShot);
    }
}

void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStart = false;
    if (SoundChannelInstance* main = m_MainChannel.GetInstance())
        main->Stop();
    // Released before DetachIdleFilters runs below, since a main channel that is still valid would
    // make it return early.
    m_MainChannel.Release();
    if (stopOneShots)
        StopOneShots();
    if (m_PlayingDSP != nullptr)
    {
        // When a script filter was the sound, its unit is taken off the channel and the filter's
        // back link is cleared, so the unit can serve as an ordinary effect again.
        FMOD_CHECK_TEXT(m_PlayingDSP->remove(), "m_PlayingDSP->remove()");
        AudioCustomFilter* filter = nullptr;
        FMOD_CHECK_TEXT(m_PlayingDSP->getUserData(reinterpret_cast<void**>(&filter)), "m_PlayingDSP->getUserData((void**)&filter)");
        if (filter != nullptr)
            filter->m_PlayingSource = nullptr;
        m_PlayingDSP = nullptr;
    }
    DetachIdleFilters(true);
}

void AudioSource::DetachIdleFilters(bool countVideoFeeds)
{
    // Filters and the manager entry are shared by all channels of the source, so one remaining
    // channel keeps them. RemoveFromManager passes false so that attached feeds do not hold a
    // disabled source in the manager.
    if (m_MainChannel.IsValid() || !m_OneShots.empty() || (countVideoFeeds && !m_VideoFeeds.empty()))
        return;
    dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
    // Asks only for units that exist; creating one just to remove it would be wasted work.
    CollectFilterDSPs(dsps, false);
    for (FMOD::DSP* dsp : dsps)
        FMOD_CHECK_TEXT(dsp->remove(), "dsp->remove()");
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
}

bool AudioSource::IsPlaying() const
{
    // A source waiting for its scheduled start counts as playing, even before its channel makes a
    // sound. A pause by the user overrides this and the one-shot check.
    if (m_ScheduleNode.IsInList() && !m_PausedByUser)
        return true;
    // Looks at records, not channels, so the answer can stay true until the next update frees an
    // ended one-shot.
    if (!m_OneShots.empty() && !m_PausedByUser)
        return true;
    SoundChannelInstance* main = m_MainChannel.GetInstance();
    if (main == nullptr || main->m_Paused)
        return false;
    bool playing = false;
    if (main->isPlaying(&playing) == FMOD_OK && playing)
        return true;
    // FMOD may not report the channel as playing yet; a pending one still counts.
    return main->IsPending();
}

void AudioSource::RefreshPauseState()
{
    const AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // Two causes are merged below: the manager's pause and the user's. Only the manager's pause
    // moves a scheduled start.
    const bool paused = manager->IsPaused(false);
    if (paused && !m_PauseStarted)
    {
        m_PauseStartClock = manager->GetDSPClock();
        m_PauseStarted = true;
    }
    else if (!paused && m_PauseStarted)
    {
        // A manager pause from clock 48000 to 96000 moves a start planned for 100000 to 148000,
        // which keeps the 52000 samples that were left when the pause began.
        if (m_HasScheduledStart)
            ShiftScheduledDelays(manager->GetDSPClock() - m_PauseStartClock);
        m_PauseStartClock = 0;
        m_PauseStarted = false;
    }
    // Either cause alone keeps the channels paused, so ending the manager's pause does not resume
    // a source the user has paused.
    const bool channelPaused = paused || m_PausedByUser;
    if (SoundChannelInstance* main = m_MainChannel.GetInstance())
    {
        main->m_Paused = channelPaused;
        main->UpdatePauseState();
    }
    ForEachSafe(m_OneShots, [channelPaused](OneShot& oneShot) {
        if (SoundChannelInstance* instance = oneShot.m_Channel.GetInstance())
        {
            instance->m_Paused = channelPaused;
            instance->UpdatePauseState();
        }
    });
}

void AudioSource::ApplyScheduledStart(uint64_t dspStart)
{
    // FMOD takes the 64-bit clock as two 32-bit halves. A start of 4294967301, which is 2^32 + 5,
    // is passed as high 1 and low 5.
    if (SoundChannelInstance* main = m_MainChannel.GetInstance())
        main->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned>(dspStart >> 32), static_cast<unsigned>(dspStart));
}

void AudioSource::ShiftScheduledDelays(uint64_t samples)
{
    SoundChannelInstance* main = m_MainChannel.GetInstance();
    if (!m_HasScheduledStart || main == nullptr)
        return;
    unsigned hi = 0, lo = 0;
    main->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    // The halves are joined before adding so that a carry reaches the high word: high 0, low
    // 4294967280 plus 32 samples becomes high 1, low 16.
    const uint64_t shifted = ((static_cast<uint64_t>(hi) << 32) | lo) + samples;
    main->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, static_cast<unsigned>(shifted >> 32), static_cast<unsigned>(shifted));
}

// ---------------------------------------------------------------- settings

void AudioSource::SetPitch(float pitch)
{
    if (!IsFinite(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    const AudioClip* clip = m_audioClip;
    // Reverse play is refused only when both the compression format and the load type are nonzero;
    // either one at zero lets it through. A refused pitch reaches neither the field nor a channel.
    if (clip != nullptr && pitch < 0.0f && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
    {
        WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips "
                            "which are stored in an uncompressed format or will be decompressed at load time.",
                            GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    // The main channel and the one-shots share this step. A handle whose channel has ended yields
    // no instance and is skipped.
    auto give = [pitch](const SoundChannel& channel) {
        if (SoundChannelInstance* instance = channel.GetInstance())
        {
            instance->m_Pitch = pitch;
            instance->UpdatePitch();
        }
    };
    give(m_MainChannel);
    ForEachSafe(m_OneShots, [&give](OneShot& oneShot) { give(oneShot.m_Channel); });
}

// Unlike SetPitch, this touches no channel. The value is clamped, so 1.5 becomes 1.0, and is heard
// once the cache is next recomputed and pushed.
void AudioSource::SetVolume(float volume) { m_Volume = Clamp01(volume); }

void AudioSource::SetAudioClip(AudioClip* clip)
{
    const InstanceID id = clip != nullptr ? clip->GetInstanceID() : kInstanceIDNone;
    // Assigning the clip already set leaves playback running. Comparing ids does this without
    // resolving the stored reference.
    if (id == m_audioClip.GetInstanceID())
        return;
    // Ends one-shots as well, even those made from other clips, before the new clip takes over.
    Stop(true);
    m_audioClip.SetInstanceID(id);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (SoundChannelInstance* main = m_MainChannel.GetInstance())
        main->SetLoop(loop);
    // One-shots must not loop whatever the source's setting is: a looping one would never end, and
    // its record would never be freed.
    ForEachSafe(m_OneShots, [](OneShot& oneShot) {
        if (SoundChannelInstance* instance = oneShot.m_Channel.GetInstance())
            instance->SetLoop(false);
    });
}

void AudioSource::SetSpatialize(bool spatialize)
{
    const bool changed = m_Spatialize != spatialize;
    m_Spatialize = spatialize;
    // True when the setting and the unit disagree, either way round. While no spatializer can be
    // created, each call finds a mismatch again, so each call tries again and raises the count.
    const bool mismatch = spatialize != (m_SpatializerDSP != nullptr);
    // m_Spatialize has to be stored before this call, because EnsureChannelGroups reads it to
    // decide whether to create or release the unit.
    if (mismatch)
        EnsureChannelGroups();
    if (changed || mismatch)
        ++m_Cache.groupChangeCount;
}

void AudioSource::ApplyAllSettings()
{
    // Brings loaded or directly written fields into range and passes them through their setters.
    // The cache is only recomputed here, so callers with a new channel follow up with
    // ApplyCacheToChannel.
    ReparentChannelGroups();
    m_DopplerLevel = Clamp(m_DopplerLevel, 0.0f, kMaxDopplerLevel);
    SetPitch(m_Pitch);
    m_Priority = Min(Max(m_Priority, 0), kMaxSourcePriority);
    m_MinDistance = Max(m_MinDistance, 0.0f);
    // The minimum is fixed first because it bounds the maximum: 10 and 5 become 10 and 10, while
    // -2 and -5 become 0 and 0.
    m_MaxDistance = Max(m_MaxDistance, m_MinDistance);
    m_Pan2D = Clamp(m_Pan2D, -1.0f, 1.0f);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetSpatialize(m_Spatialize);
    // Comes last so that the cache is built from the clamped values.
    UpdateParameterCache();
}

// ---------------------------------------------------------------- groups and filters

void AudioSource::EnsureChannelGroups()
{
    AudioManager* managerPointer = GetAudioManagerPtr();
    FMOD::System* system = managerPointer != nullptr ? managerPointer->GetFMODSystem() : nullptr;
    // Without an FMOD system the groups stay null, and the routing and filter methods return early
    // on that.
    if (system == nullptr)
        return;
    AudioManager& manager = *managerPointer;
    // Each part is created only when absent, so the method can be called before every play at
    // little cost.
    if (m_dryGroup == nullptr)
        FMOD_CHECK_TEXT(system->createChannelGroup("ASrcDryGroup", &m_dryGroup),
                        "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)");
    if (m_wetGroup == nullptr)
        FMOD_CHECK_TEXT(system->createChannelGroup("ASrcWetGroup", &m_wetGroup),
                        "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)");
    if (!m_Spatialize)
    {
        // This pointer came from CreateEffectDSP together with the unit, so it is dropped along
        // with the unit and not deleted separately.
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
            FMOD_CHECK_TEXT(m_SpatializerDSP->release(), "m_SpatializerDSP->release()");
        m_SpatializerDSP = nullptr;
    }
    else if (m_SpatializerDSP == nullptr && manager.HasSpatializerPlugin())
    {
        EffectDefinitionHolder* holder = manager.FindSpatializerDefinition();
        if (holder == nullptr)
            WarningStringObject("Audio source failed to initialize audio spatializer. An audio spatializer is specified in the audio project settings, "
                                "but the associated plugin was not found or initialized properly. Please make sure that the selected spatializer is "
                                "compatible with the target.",
                                GetInstanceID());
        else
        {
            void* data = nullptr;
            m_SpatializerDSP = CreateEffectDSP(*holder, system, nullptr, nullptr, this, &data);
            m_SpatializerData = static_cast<SpatializerData*>(data);
            if (m_SpatializerDSP != nullptr)
                AttachFilterChain();
            else
                WarningStringObject("Audio source failed to initialize audio spatializer. Please check that the project audio settings and make sure "
                                    "that the selected spatializer is compatible with the target.",
                                    GetInstanceID());
        }
    }
    // Runs on every call, not just after creation, so a changed output group or bypass flag takes
    // effect with the next play.
    ReparentChannelGroups();
    const AudioMixerHooks* mixers = GetAudioMixerHooks();
    if (mixers != nullptr && mixers->mixerOfGroup(m_OutputAudioMixerGroup.GetInstanceID()) != nullptr)
        mixers->resumeGroupMixer(m_OutputAudioMixerGroup.GetInstanceID());
}

AudioManagerEntry* AudioSource::GetOutputMixer() const
{
    const AudioMixerHooks* mixers = GetAudioMixerHooks();
    return mixers != nullptr ? mixers->mixerOfGroup(m_OutputAudioMixerGroup.GetInstanceID()) : nullptr;
}

void AudioSource::ReparentChannelGroups()
{
    // Nothing can be routed until both groups exist. Since only EnsureChannelGroups creates them,
    // the manager is known to have existed by then.
    if (m_dryGroup == nullptr || m_wetGroup == nullptr)
        return;
    AudioManager& manager = GetAudioManager();
    const AudioMixerHooks* mixers = GetAudioMixerHooks();
    FMOD::ChannelGroup* target = nullptr;
    if (mixers != nullptr && mixers->mixerOfGroup(m_OutputAudioMixerGroup.GetInstanceID()) != nullptr)
        target = mixers->groupChannelGroup(m_OutputAudioMixerGroup.GetInstanceID());
    // The listener bypass matters only on this fallback; a source with a working mixer group goes
    // there whatever the flag says.
    if (target == nullptr)
        target = m_BypassListenerEffects ? manager.GetChannelGroup_NoFX_UseVolume() : manager.GetChannelGroup_FX_UseVolume();
    // With effects bypassed, the dry group skips the wet group and feeds the target directly. The
    // script filters remain in the wet group but receive no sound from this source.
    if (m_BypassEffects)
        Reparent(m_dryGroup, target, "m_dryGroup->getParentGroup(&parentGroup)", "newParentGroup->addGroup(m_dryGroup)");
    else
        Reparent(m_dryGroup, m_wetGroup, "m_dryGroup->getParentGroup(&parentGroup)", "m_wetGroup->addGroup(m_dryGroup)");
    Reparent(m_wetGroup, target, "m_wetGroup->getParentGroup(&parentGroup)", "newParentGroup->addGroup(m_wetGroup)");
    // The spatializer's place depends on the bypass flag, so the chain is rebuilt after the
    // routing changes.
    AttachFilterChain();
}

bool AudioSource::CollectFilterDSPs(dynamic_array<FMOD::DSP*>& dsps, bool create)
{
    if (GetGameObjectPtr() == nullptr)
        return false;
    GameObject& gameObject = GetGameObject();
    // Units are appended in component order, which fixes the order in which AttachFilterChain adds
    // them. Only script behaviours are asked, and those without a filter unit are passed over.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Kestu::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(&NativeType::VurdelBehaviour))
            continue;
        auto& behaviour = static_cast<VurdelBehaviour&>(*component);
        void* dsp = create ? behaviour.GetOrCreateAudioFilterDSP() : behaviour.GetAudioFilterDSP();
        if (dsp != nullptr)
            dsps.push_back(static_cast<FMOD::DSP*>(dsp));
    }
    return !dsps.empty();
}

void AudioSource::AttachFilterChain()
{
    if (m_wetGroup == nullptr)
        return;
    dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
    CollectFilterDSPs(dsps, true);
    for (FMOD::DSP* dsp : dsps)
    {
        // A filter a listener already runs stays with the listener.
        if (dsp == m_PlayingDSP)
            continue;
        AudioCustomFilter* filter = FilterOf(dsp);
        if (filter != nullptr && filter->m_Listener != nullptr)
            continue;
        // Removing and adding again on each call rebuilds the chain in component order, so
        // repeated calls do not duplicate a unit and a newly added filter falls into place.
        FMOD_CHECK_TEXT(dsp->remove(), "dsp->remove()");
        FMOD_CHECK_TEXT(m_wetGroup->addDSP(dsp, nullptr), "m_wetGroup->addDSP(dsp, 0)");
    }
    if (m_SpatializerDSP != nullptr)
    {
        FMOD_CHECK_TEXT(m_SpatializerDSP->remove(), "m_SpatializerDSP->remove()");
        // In the wet group the spatializer shares the chain with the script filters; in the dry
        // group it works ahead of them. With effects bypassed the wet group gets no sound, so the
        // dry group is used even if m_SpatializePostEffects is set.
        if (!m_BypassEffects && m_SpatializePostEffects)
            FMOD_CHECK_TEXT(m_wetGroup->addDSP(m_SpatializerDSP, nullptr), "m_wetGroup->addDSP(m_SpatializerDSP, NULL)");
        else
            FMOD_CHECK_TEXT(m_dryGroup->addDSP(m_SpatializerDSP, nullptr), "m_dryGroup->addDSP(m_SpatializerDSP, NULL)");
    }
    // A unit created just now does not know the current state, so the last decision of
    // UpdatePlayingChannels is applied again.
    SetEffectsActive(!m_EffectsInactive);
}

void AudioSource::SetEffectsActive(bool active)
{
    // Switches only the spatializer; script filters keep running whatever the argument is.
    if (m_SpatializerDSP != nullptr)
        FMOD_CHECK_TEXT(m_SpatializerDSP->setActive(active), "m_SpatializerDSP->setActive(active)");
}

void AudioSource::SetupAmbisonicDecoder(SoundChannel& channel)
{
    AudioManager& manager = GetAudioManager();
    // One data block serves all ambisonic channels of the source, so parameter values carry over
    // from one play to the next.
    if (m_AmbisonicData == nullptr)
        m_AmbisonicData = KESTU_NEW(AmbisonicDecoderData, kMemAudio)(kMemAudio);
    EffectDefinitionHolder* holder = manager.FindAmbisonicDecoderDefinition(kEffectFlagAmbisonicDecoder);
    const EffectDefinition* definition = holder != nullptr ? holder->GetDefinition() : nullptr;
    if (definition != nullptr && m_AmbisonicData->parameters.size() != definition->parameterCount)
    {
        m_AmbisonicData->parameters.clear_dealloc();
        // Infinity marks a parameter as not set. The array is rebuilt only when the decoder's
        // parameter count changes, so values already set survive later plays.
        m_AmbisonicData->parameters.resize_initialized(definition->parameterCount, __builtin_huge_valf());
    }
    SoundChannelInstance* instance = channel.GetInstance();
    if (instance == nullptr)
        return;
    if (instance->m_PluginDSP == nullptr)
    {
        instance->EnsurePluginDSP(kPluginKindAmbisonicDecoder, m_AmbisonicData);
        if (instance->m_PluginDSP == nullptr)
        {
            WarningStringObject("Audio source is playing an ambisonic audio clip, but an ambisonic decoder could not be created successfully. Make sure "
                                "an ambisonic decoder is selected in the audio settings.",
                                GetInstanceID());
            return;
        }
    }
    dynamic_array<float>& values = m_AmbisonicData->parameters;
    for (size_t i = 0; i < values.size(); ++i)
    {
        // Set values are written to the new unit and unset ones are read from it. With three
        // parameters holding infinity, 0.5 and infinity, 0.5 is written to index 1, while 0 and 2
        // take the unit's own values. A failed read leaves the mark, to be tried again with the
        // next setup.
        if (values[i] != __builtin_huge_valf())
            instance->m_PluginDSP->setParameter(static_cast<int>(i), values[i]);
        else
        {
            float value = 0.0f;
            if (instance->m_PluginDSP->getParameter(static_cast<int>(i), &value, nullptr, 0) == FMOD_OK)
                values[i] = value;
        }
    }
}

// ---------------------------------------------------------------- the frame

void AudioSource::GatherLiveChannels()
{
    // Appends without clearing first, because audio playables may already have put their channels
    // into the scratch list. UpdatePlayingChannels empties it after use.
    if (m_MainChannel.IsValid())
        m_ChannelScratch.push_back(m_MainChannel);
    else
    {
        m_HasScheduledStart = false;
        m_ScheduleNode.RemoveFromList();
    }
    // Ended one-shots are freed here, during the walk, so the iteration has to tolerate removal of
    // the current node. Ended feeds are only skipped, since their records are not owned by the
    // source.
    ForEachSafe(m_OneShots, [this](OneShot& oneShot) {
        if (oneShot.m_Channel.IsValid())
            m_ChannelScratch.push_back(oneShot.m_Channel);
        else
            FreeOneShot(&oneShot);
    });
    ForEachSafe(m_VideoFeeds, [this](VideoAudioFeed& feed) {
        if (feed.m_Channel.IsValid())
            m_ChannelScratch.push_back(feed.m_Channel);
    });
}

void AudioSource::UpdatePlayingChannels()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!IsActiveAndEnabled() || manager == nullptr)
        return;
    // Computed once per update, so all channels of the source work from the same position and
    // listener.
    UpdateParameterCache();
    GatherLiveChannels();
    bool allVirtual = true;
    // The &= has no short circuit, which matters: each channel must receive the cache even after
    // one is found audible. Results true and false combine to false, so the effects stay on.
    for (SoundChannel& channel : m_ChannelScratch)
        allVirtual &= ApplyCacheToChannel(channel);
    m_ChannelScratch.clear();
    // Unless the manager allows effects to be virtualized, this forces false and the spatializer
    // stays active. With no channels at all, the manager's flag alone decides.
    allVirtual &= manager->m_VirtualizeEffects;
    if (allVirtual != m_EffectsInactive)
    {
        SetEffectsActive(!allVirtual);
        m_EffectsInactive = allVirtual;
    }
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr)
    {
        // The size is taken from the destination, so the cache's matrices must be at least as
        // large as the plugin's.
        std::memcpy(m_SpatializerData->sourceMatrix, m_Cache.sourceMatrix.m_Data, sizeof(m_SpatializerData->sourceMatrix));
        std::memcpy(m_SpatializerData->listenerMatrix, m_Cache.listenerMatrix.m_Data, sizeof(m_SpatializerData->listenerMatrix));
    }
    if (m_AmbisonicData != nullptr)
    {
        std::memcpy(m_AmbisonicData->sourceMatrix, m_Cache.sourceMatrix.m_Data, sizeof(m_AmbisonicData->sourceMatrix));
        std::memcpy(m_AmbisonicData->listenerMatrix, m_Cache.listenerMatrix.m_Data, sizeof(m_AmbisonicData->listenerMatrix));
        m_AmbisonicData->outputChannels = m_Cache.outputChannels;
    }
}

void AudioSource::DetermineUpdateMode()
{
    // A rigid body on the game object or any ancestor moves the source in the fixed step.
    m_UpdateMode = kAudioVelocityUpdatePerFrame;
    // The walk starts at the source's own transform and goes up to the root. Update and
    // FixedUpdate ask only while the mode is 0, so a body added later goes unnoticed as long as
    // the stored mode stands.
    for (const Transform* transform = GetGameObject().QueryComponent<Transform>(); transform != nullptr; transform = transform->GetParent())
        if (transform->GetGameObject().QueryComponentByType(&NativeType::Rigidbody) != nullptr)
        {
            m_UpdateMode = kAudioVelocityUpdateInFixedStep;
            return;
        }
}

void AudioSource::Update()
{
    if (m_PlayOnAwakePending)
    {
        // Cleared before Play so that a failed start is not repeated every frame.
        m_PlayOnAwakePending = false;
        UpdateParameterCache();
        Play(0.0);
        // Nothing started, so the source leaves the update list it joined in AddToManager just to
        // get this chance.
        if (!IsPlaying())
        {
            if (AudioManager* manager = GetAudioManagerPtr())
                manager->RemoveSource(*this);
            return;
        }
    }
    if (m_UpdateMode == 0)
        DetermineUpdateMode();
    // The mode test here and its counterpart in FixedUpdate exclude each other, so channels are
    // not updated by both in the same frame.
    if (m_UpdateMode == kAudioVelocityUpdatePerFrame)
        UpdatePlayingChannels();
}

void AudioSource::FixedUpdate()
{
    if (m_UpdateMode == 0)
        DetermineUpdateMode();
    if (m_UpdateMode == kAudioVelocityUpdateInFixedStep)
        UpdatePlayingChannels();
}

// ---------------------------------------------------------------- life

void AudioSource::AwakeAfterLoad(int mode)
{
    AudioManager* manager = GetAudioManagerPtr();
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (manager != nullptr && manager->GetFMODSystem() != nullptr)
    {
        // The second half covers an object that is active and enabled but has not been added to
        // the manager yet.
        if (IsActiveAndEnabled() || (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetEnabled()))
        {
            // Must precede ApplyAllSettings, which ends by computing the cache and would otherwise
            // start from the old position. A mode of 0x5 passes the mask; 0x2 alone does not.
            if ((mode & kAwakeModesSeedingPosition) != 0 && transform != nullptr)
                m_Cache.position = transform->GetPosition();
            ApplyAllSettings();
        }
        else if (transform != nullptr && manager->GetActiveListener() != nullptr)
            UpdateParameterCache();
    }
    Super::AwakeAfterLoad(mode);
}

void AudioSource::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    if (m_PlayOnAwake && IsWorldPlaying())
    {
        // Without an active listener the start is put off to the first Update. Opening the clip
        // now gives loading a head start, and AddSource is what makes that Update happen.
        if (manager->GetActiveListener() != nullptr)
        {
            m_PlayOnAwakePending = false;
            Play(0.0);
        }
        else
        {
            m_PlayOnAwakePending = true;
            if (AudioClip* clip = m_audioClip)
                clip->EnsureSoundOpen();
            manager->AddSource(*this);
        }
    }
    // Feed channels outlive a disable, but the groups they belonged to were released, so they are
    // moved into new ones. Setting m_Mute also undoes the forced mute from RemoveFromManager.
    if (!m_VideoFeeds.empty())
    {
        EnsureChannelGroups();
        ForEachSafe(m_VideoFeeds, [this](VideoAudioFeed& feed) {
            if (SoundChannelInstance* instance = feed.m_Channel.GetInstance())
            {
                instance->setChannelGroup(m_dryGroup);
                ApplyCacheToChannel(feed.m_Channel);
                instance->setMute(m_Mute);
            }
        });
        AttachFilterChain();
        ApplyAllSettings();
    }
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
    ReleaseAudioResources();
    // Feeds are muted rather than stopped, because the video player still holds them and enabling
    // the source again picks them up.
    ForEachSafe(m_VideoFeeds, [](VideoAudioFeed& feed) {
        if (SoundChannelInstance* instance = feed.m_Channel.GetInstance())
            instance->setMute(true);
    });
    DetachIdleFilters(false);
}

void AudioSource::ReleaseAudioResources()
{
    // Channels must stop before what they use is released: ambisonic decoder units were given
    // m_AmbisonicData, and a playing filter unit is still tied to its channel. After
    // RemoveFromManager's own Stop, this one finds no channels.
    Stop(true);
    if (GetGameObjectPtr() != nullptr)
    {
        GameObject& gameObject = GetGameObject();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Kestu::Component* component = gameObject.GetComponentAtIndex(i);
            if (component == nullptr || !component->IsDerivedFrom(&NativeType::VurdelBehaviour))
                continue;
            AudioCustomFilter* filter = FilterOf(static_cast<FMOD::DSP*>(static_cast<VurdelBehaviour*>(component)->GetAudioFilterDSP()));
            // A listener's filter stays in the listener's chain.
            if (filter != nullptr && filter->m_Listener == nullptr)
                filter->ReleaseDSP();
        }
    }
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
        FMOD_CHECK_TEXT(m_SpatializerDSP->release(), "m_SpatializerDSP->release()");
    m_SpatializerDSP = nullptr;
    if (m_AmbisonicData != nullptr)
        KESTU_DELETE(m_AmbisonicData, kMemAudio);
    m_AmbisonicData = nullptr;
    if (m_dryGroup != nullptr)
        FMOD_CHECK_TEXT(m_dryGroup->release(), "m_dryGroup->release()");
    if (m_wetGroup != nullptr)
        FMOD_CHECK_TEXT(m_wetGroup->release(), "m_wetGroup->release()");
    // Null pointers tell EnsureChannelGroups to create the groups anew and make routing calls
    // return early until then.
    m_dryGroup = m_wetGroup = nullptr;
    m_ChannelScratch.clear_dealloc();
}

void AudioSource::MainThreadCleanup()
{
    // Feeds are detached first: this empties the list, which DetachIdleFilters checks, and sets
    // the flag that tells the video player to stop writing.
    ForEachSafe(m_VideoFeeds, [](VideoAudioFeed& feed) { DetachVideoAudioFeed(feed); });
    DetachIdleFilters(true);
    Super::MainThreadCleanup();
}

KESTU_IMPLEMENT_TRANSFER(AudioSource)
KESTU_REGISTER_NATIVE_CLASS(AudioSource, {.initCallback = &AudioSource::InitializeClass});
