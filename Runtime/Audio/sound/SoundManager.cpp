/*
 * Opens kit sounds, wraps them in instances and moves these through three lists: loading, loaded
 * and disposed. CreateKitSound makes the kit sound, IntegrateFMODSound files the instance and
 * returns a handle to it, and Update, which has to be called regularly, advances opens, starts
 * waiting channels and deletes disposed instances. An instance has a single list node, so pushing
 * it onto the next list takes it off the former. DisposeSound just queues; code that needs the
 * sounds gone, such as UnloadClip, blocks in FlushDisposedSounds. Modified clips have a list of
 * their own, worked through when play mode ends.
 */
#include "Runtime/Audio/sound/SoundManager.h"

#include <cstring>
#include <optional>

#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Audio/sound/MainThreadCheck.h"
#include "Runtime/Audio/sound/SoundLimits.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Thread.h"

using Instance = SoundHandle::Instance;
using LoadState = SoundHandle::LoadState;

namespace
{
SoundManager* g_SoundManager = nullptr;

} // namespace

SoundManager* GetSoundManager()
{
    // The result is null off the main thread as well as while no manager is set, so callers test
    // it.
    if (!CheckIsMainThread("SoundManager* GetSoundManager()"))
        return nullptr;
    return g_SoundManager;
}

void SetSoundManager(SoundManager* manager) { g_SoundManager = manager; }

SoundManager::SoundManager(FMOD::System* system) : m_System(system)
{
    GlobalCallbacks::Get().exitPlayMode.Register(&SoundManager::OnExitPlayModeStatic);
}

SoundManager::~SoundManager()
{
    GlobalCallbacks::Get().exitPlayMode.Unregister(&SoundManager::OnExitPlayModeStatic);
    // Opens still running finish first: the kit bounds every open.
    while (!m_LoadingSounds.empty())
    {
        Update();
        FMOD_CHECK(m_System->update());
    }
    // The loading list is empty by now; opens that failed in the loop above are already queued.
    ForEachSafe(m_LoadedSounds, [&](Instance& instance) { DisposeSound(&instance); });
    FlushDisposedSounds();
    // Channel instances and clips are not owned by these lists, so nodes still linked would point
    // into a dead manager.
    for (List<SoundChannelInstance>* list : {&m_ChannelInstances})
        while (!list->empty())
            list->front()->RemoveFromList();
    while (!m_ModifiedClips.empty())
        m_ModifiedClips.front()->RemoveFromList();
}

FMOD_RESULT SoundManager::CreateKitSound(FMOD::System* system, const char* nameOrData, FMOD_MODE mode, SampleClip* clip, uint64_t length,
                                         uint64_t offset, FMOD_CREATESOUNDEXINFO* exinfo, Instance** out)
{
    if (out == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *out = nullptr;
    FMOD_CREATESOUNDEXINFO local;
    // Length and offset count just where no exinfo is passed. A caller's own exinfo is used as it
    // is, but its userdata is overwritten below, and so is its suggested type if the format is
    // refused.
    if (exinfo == nullptr)
    {
        std::memset(&local, 0, sizeof(local));
        local.cbsize = kCreateSoundExInfoSize;
        local.length = static_cast<unsigned int>(length);
        local.fileoffset = static_cast<unsigned int>(offset);
        if ((mode & FMOD_NONBLOCKING) == 0)
            local.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
        exinfo = &local;
    }
    // Made before the kit sound, since the kit is given the address of its m_UserData. If the open
    // fails the instance still holds no sound, so deleting it releases nothing at the kit.
    Instance* instance = KESTU_NEW(Instance, kMemAudio)(clip);
    instance->m_LoadState = (mode & FMOD_NONBLOCKING) != 0 ? LoadState::OpeningFile : LoadState::OpeningSubsound;
    instance->m_Mode = mode;
    exinfo->userdata = &instance->m_UserData;
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = system != nullptr ? system->createSound(nameOrData, mode, exinfo, &sound) : FMOD_ERR_UNINITIALIZED;
    // A type hint that does not fit can be refused with this error; the second try lets the kit
    // detect the format. A null system gives FMOD_ERR_UNINITIALIZED and so does not get here.
    if (result == FMOD_ERR_FORMAT)
    {
        exinfo->suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
        result = system->createSound(nameOrData, mode, exinfo, &sound);
    }
    if (result != FMOD_OK)
    {
        // Bytes in memory are no name to print.
        const bool fromMemory = (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) != 0;
        ErrorString(FormatString("Error: Cannot create FMOD::Sound instance for resource %s, (%s)",
                                 fromMemory || nameOrData == nullptr ? "(memory)" : nameOrData, KitErrorString(result)));
        KESTU_DELETE(instance, kMemAudio);
        return result;
    }
    // A new sound is filed as a container first; it moves to m_Sound later if it is to be played
    // itself.
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    *out = instance;
    return FMOD_OK;
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subsoundIndex, FMOD_MODE mode, uint32_t flags, SampleClip* clip,
                                    bool forceNew)
{
    if (!CheckIsMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource&, int, FMOD_MODE, UInt32, SampleClip*, bool)"))
        return SoundHandle();
    // Every request opens its own kit sound: a sibling (forceNew) and a first open alike.
    (void)forceNew;
    // The resource is named by loaded data (a clip's stream or its later
    // open): a sound that cannot be made from it is damage in that data, and
    // counts as an error found while the data was read.
    LoadedDataErrorScope damage;
    Instance* instance = nullptr;
    if (CreateKitSound(m_System, resource.m_Source.c_str(), mode, clip, resource.m_Size, resource.m_Offset, nullptr, &instance) != FMOD_OK)
        return SoundHandle();
    // With a blocking mode IntegrateFMODSound resolves the sub-sound at once and stores Ready in
    // place of OpeningFile.
    return IntegrateFMODSound(instance, resource, flags, subsoundIndex, LoadState::OpeningFile);
}

FMOD_RESULT SoundManager::CreateSoundInternal(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, SoundHandle& out,
                                              uint32_t flags, SampleClip* clip)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundManager::CreateSoundInternal(const char*, FMOD_MODE, FMOD_CREATESOUNDEXINFO*, SoundHandle&, UInt32, SampleClip*)"))
        return FMOD_ERR_INVALID_PARAM;
    Instance* instance = nullptr;
    const FMOD_RESULT result = CreateKitSound(m_System, nameOrData, mode, clip, 0, 0, exinfo, &instance);
    if (result != FMOD_OK)
    {
        // A failure also lets go of the sound that out held before the call.
        out.Release();
        return result;
    }
    // This sound is played itself, without a sub-sound step, so it goes in as m_Sound and is
    // integrated as Ready.
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    out = IntegrateFMODSound(instance, StreamedResource(), flags, -1, LoadState::Ready);
    return FMOD_OK;
}

SoundHandle SoundManager::GetHandleFromFMODSound(Instance* instance, uint32_t flags, SampleClip* clip)
{
    if (!CheckIsMainThread("SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance*, UInt32, SampleClip*)"))
        return SoundHandle();
    if (instance == nullptr || (instance->m_FSB == nullptr && instance->m_Sound == nullptr))
        return SoundHandle();
    FMOD::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    Instance* existing = nullptr;
    ForEachSafe(m_LoadedSounds, [&](Instance& loaded) {
        if (existing == nullptr && loaded.m_LoadState == LoadState::Ready && loaded.m_Sound == sound)
            existing = &loaded;
    });
    if (existing != nullptr)
        return SoundHandle(existing);
    // Back into the container slot, where the integration looks for it in state OpeningFile.
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, LoadState::OpeningFile);
}

SoundHandle SoundManager::IntegrateFMODSound(Instance* instance, const StreamedResource& resource, uint32_t flags, int subsoundIndex,
                                             LoadState state)
{
    if (!CheckIsMainThread("SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance*, const StreamedResource&, UInt32, int, SoundHandle::LoadState)"))
        return SoundHandle();
    if (instance == nullptr)
        return SoundHandle();
    // The sound this step was given: the container while one is open.
    FMOD::Sound* given = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    instance->m_SubsoundIndex = subsoundIndex;
    // Set before the sub-sound is resolved: a refused index names its resource.
    instance->m_Resource = resource;
    if (state == LoadState::OpeningFile && (instance->m_Mode & FMOD_NONBLOCKING) == 0)
    {
        // The container opened synchronously: its sub-sound is resolved now.
        if (FMOD::Sound* subsound = instance->ResolveSubsound(instance->m_FSB))
            instance->m_Sound = subsound;
        else
        {
            // Without a sub-sound the container itself is played, and clearing m_FSB leaves a
            // single pointer for the destructor to release.
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = LoadState::Ready;
    }
    instance->m_Flags = flags;
    instance->m_LoadState = state;
    // While a non-blocking container opens, m_Sound is null here; UpdateLoadState sets the user
    // data once the sub-sound is ready.
    if (instance->m_Sound != nullptr)
        FMOD_CHECK(instance->m_Sound->setUserData(&instance->m_UserData));
    if (state == LoadState::Ready)
        m_LoadedSounds.push_back(instance->m_Node);
    else
        m_LoadingSounds.push_back(instance->m_Node);
    SampleClip* clip = instance->GetClip();
    if (given != nullptr && clip != nullptr && clip->m_CompressionFormat == kLoopPointCompressionFormat)
    {
        // This format starts with a fixed decoder lead-in; the loop skips it.
        const unsigned int end = static_cast<unsigned int>(clip->m_Length * static_cast<float>(clip->m_Frequency) + static_cast<float>(kLoopPointLeadIn));
        // A clip of 2 seconds at 44100 Hz gives an end of 88200 + 2112 = 90312, so the loop runs
        // from frame 2112 to 90312. The points go to the sound held on entry, which is the
        // container even if a sub-sound was resolved above.
        FMOD_CHECK(given->setLoopPoints(kLoopPointLeadIn, FMOD_TIMEUNIT_PCM, end, FMOD_TIMEUNIT_PCM));
    }
    // This handle raises the count to 2. If the caller lets it go without a copy, a ready sound is
    // queued for disposal.
    return SoundHandle(instance);
}

void SoundManager::DisposeSound(Instance* instance)
{
    if (!CheckIsMainThread("void SoundManager::DisposeSound(SoundHandle::Instance*)"))
        return;
    if (instance == nullptr || instance->m_IsDisposed)
        return;
    // The push takes the node off the list it was in, so callers that dispose while walking that
    // list use ForEachSafe.
    m_DisposedSounds.push_back(instance->m_Node);
    instance->m_IsDisposed = true;
}

void SoundManager::FlushDisposedSounds()
{
    if (!CheckIsMainThread("void SoundManager::FlushDisposedSounds()"))
        return;
    // Blocks until the whole list is empty, whoever queued the sounds. One that is still opening
    // needs several passes: a pass may bring it to Ready, and the next one deletes it, because
    // Update tests the state before it polls.
    while (!m_DisposedSounds.empty())
    {
        Update();
        FMOD_CHECK(m_System->update());
        if (m_DisposedSounds.empty())
            break;
        Thread::Sleep(kFlushSleepSeconds);
    }
}

bool SoundManager::StartPendingChannel(Instance& instance, SoundChannelInstance& channel)
{
    FMOD::Channel* kitChannel = nullptr;
    const FMOD_RESULT result = m_System->playSound(FMOD_CHANNEL_FREE, instance.m_Sound, true, &kitChannel);
    if (result == FMOD_OK && kitChannel != nullptr)
    {
        // The kit channel was started paused. It is attached first, then gets the buffered values
        // and the volume, and the pause state comes after them, so nothing is heard with default
        // settings. Leaving the pending list ends IsPending.
        channel.SetFMODChannel(kitChannel);
        channel.ApplyBufferedParameters();
        channel.UpdateVolume();
        channel.UpdatePauseState();
        channel.m_PendingNode.RemoveFromList();
        return true;
    }
    // The channel stays in the pending list whatever the error was, so later updates try it again.
    ReportSoundPlayFailure(result, instance.GetClipInstanceID());
    return false;
}

void SoundManager::StartPendingChannels(Instance& instance)
{
    ForEachSafe(instance.m_PendingChannels, [&](SoundChannelInstance& channel) { StartPendingChannel(instance, channel); });
}

void SoundManager::UpdateChannels()
{
    if (!CheckIsMainThread("void SoundManager::UpdateChannels()"))
        return;
    ForEachSafe(m_ChannelInstances, [](SoundChannelInstance& channel) { channel.Update(); });
}

void SoundManager::Update()
{
    if (!CheckIsMainThread("void SoundManager::Update()"))
        return;
    UpdateChannels();
    // Channels the kit deferred on a sound that was ready already try again each update.
    ForEachSafe(m_LoadedSounds, [&](Instance& instance) {
        if (!instance.m_PendingChannels.empty() && instance.m_LoadState == LoadState::Ready)
            StartPendingChannels(instance);
    });
    // Comes after the walk over the loaded sounds, so a sound that turns ready here has its
    // waiting channels tried once in this pass, not twice.
    ForEachSafe(m_LoadingSounds, [&](Instance& instance) {
        {
            // An open of loaded data that completes here: its damage counts
            // as the damage found while the data was read.
            std::optional<LoadedDataErrorScope> damage;
            if (!instance.m_Resource.m_Source.empty())
                damage.emplace();
            instance.UpdateLoadState();
        }
        if (instance.m_LoadState == LoadState::Ready)
        {
            StartPendingChannels(instance);
            m_LoadedSounds.push_back(instance.m_Node);
        }
        else if (instance.m_LoadState == LoadState::Failed)
            DisposeSound(&instance);
    });
    // Runs last, so an open that failed above is deleted in the same pass. A sound still opening
    // is polled instead, as the kit can stall the caller when a sound is released during a
    // non-blocking open.
    ForEachSafe(m_DisposedSounds, [&](Instance& instance) {
        if (instance.m_LoadState == LoadState::Ready || instance.m_LoadState == LoadState::Failed)
            KESTU_DELETE(&instance, kMemAudio);
        else
            instance.UpdateLoadState();
    });
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    if (!CheckIsMainThread("void SoundManager::RegisterModifiedClip(SampleClip*)"))
        return;
    // A clip that is last already stays put; one further up the list is moved to the end.
    if (clip == nullptr || m_ModifiedClips.back() == &clip->m_ModifiedClipNode)
        return;
    m_ModifiedClips.push_back(clip->m_ModifiedClipNode);
}

void SoundManager::UnloadClip(SampleClip* clip)
{
    if (!CheckIsMainThread("void SoundManager::UnloadClip(SampleClip*)"))
        return;
    if (clip == nullptr)
        return;
    // Matches by resource, not by clip pointer, so siblings opened for exclusive playback go as
    // well.
    auto disposeMatching = [&](Instance& instance) {
        if (instance.m_Resource == clip->m_Resource)
            instance.Dispose();
    };
    ForEachSafe(m_LoadingSounds, disposeMatching);
    ForEachSafe(m_LoadedSounds, disposeMatching);
    // Waits for the deletes, so the kit has released these sounds on return.
    FlushDisposedSounds();
    clip->m_ModifiedClipNode.RemoveFromList();
}

void SoundManager::OnExitPlayMode()
{
    if (!CheckIsMainThread("void SoundManager::OnExitPlayMode()"))
        return;
    ForEachSafe(m_ModifiedClips, [](SampleClip& clip) {
        if (!clip.m_PreloadAudioData)
            clip.CloseSound();
        else
        {
            // Unlinked before the reload, so a registration made while the clip is read again
            // would be kept.
            clip.m_ModifiedClipNode.RemoveFromList();
            if (clip.IsPersistent())
                clip.ReloadFromDisk();
        }
    });
}

void SoundManager::OnExitPlayModeStatic()
{
    // A static callback has no object, so the event goes to the manager set through
    // SetSoundManager; with none set nothing happens.
    if (SoundManager* manager = GetSoundManager())
        manager->OnExitPlayMode();
}
