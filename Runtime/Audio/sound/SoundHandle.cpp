/*
 * Counted handles keep an opened kit sound in use, and instances turn play requests into channels.
 * All handles to an instance share one counted record, and the instance holds one reference
 * itself, so a count of 1 means that no handle is left. A ready or failed instance is then queued
 * at the manager and deleted later, in the manager's update, so an instance can still be used
 * right after a handle was dropped. Channels asked for while the sound opens are made at once and
 * wait in m_PendingChannels for their kit channel.
 */
#include "Runtime/Audio/sound/SoundHandle.h"

#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Audio/sound/MainThreadCheck.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

using LoadState = SoundHandle::LoadState;
using Instance = SoundHandle::Instance;

// ---------------------------------------------------------------- handles

SoundHandle::SoundHandle(Instance* instance)
{
    if (instance != nullptr && instance->GetWeakData() != nullptr)
    {
        m_Data = instance->GetWeakData();
        m_Data->Retain();
    }
}

SoundHandle::SoundHandle(const SoundHandle& other) : SoundHandleAPI()
{
    m_Data = other.m_Data;
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (!CheckIsMainThread("SoundHandle& SoundHandle::operator=(const SoundHandle&)"))
        return *this;
    // Self-assignment and two handles to one instance end here, so the count does not dip and
    // queue the sound for disposal.
    if (other.m_Data == m_Data)
        return *this;
    // The new record is retained before the old one goes, because dropping the old sound can set
    // off further releases.
    if (other.m_Data != nullptr)
        other.m_Data->Retain();
    Drop();
    m_Data = other.m_Data;
    return *this;
}

SoundHandle::~SoundHandle()
{
    // An empty handle touches nothing: clips released on the main thread
    // are destroyed on the deletion thread, where destructors must not need
    // the main thread.
    if (m_Data == nullptr)
        return;
    if (!CheckIsMainThread("SoundHandle::~SoundHandle()"))
        return;
    Drop();
}

void SoundHandle::Release()
{
    if (!CheckIsMainThread("void SoundHandle::Release()"))
        return;
    Drop();
}

void SoundHandle::Drop()
{
    if (m_Data == nullptr)
        return;
    // A live instance keeps its own reference, so the record outlives this release.
    Instance* target = m_Data->Target();
    WeakPtr<Instance>::SharedData* data = m_Data;
    m_Data = nullptr;
    // The count is tested after this reference is gone: with a single handle it falls from 2 to 1
    // and the instance is queued. A null target means that the instance is already disposed and
    // just the record was left.
    data->Release();
    if (target != nullptr)
        target->ReleaseIfNotReferenced();
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    if (!CheckIsMainThread("SoundChannel SoundHandle::CreateChannel(bool)"))
        return SoundChannel();
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState == LoadState::Failed)
        return SoundChannel();
    // Passes this very handle: if an exclusive sound is busy, the call switches it to a sibling,
    // and later queries on it answer for that sibling.
    return instance->CreateChannel(*this, paused);
}

// ---------------------------------------------------------------- queries

LoadState SoundHandleAPI::GetLoadState() const
{
    if (!CheckIsMainThread("SoundHandle::LoadState SoundHandleAPI::GetLoadState() const"))
        return LoadState::None;
    const Instance* instance = GetInstancePointer();
    return instance != nullptr ? instance->m_LoadState : LoadState::None;
}

uint32_t SoundHandleAPI::GetLengthPCM() const
{
    if (!CheckIsMainThread("UInt32 SoundHandleAPI::GetLengthPCM() const"))
        return 0;
    const Instance* instance = GetInstancePointer();
    unsigned int length = 0;
    // Zero stands for no sound as well as for one still opening or failed; GetLoadState tells them
    // apart.
    if (instance != nullptr && instance->m_LoadState == LoadState::Ready)
        FMOD_CHECK(instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM));
    return length;
}

float SoundHandleAPI::GetLengthMS() const
{
    if (!CheckIsMainThread("float SoundHandleAPI::GetLengthMS() const"))
        return 0.0f;
    const Instance* instance = GetInstancePointer();
    unsigned int length = 0;
    if (instance != nullptr && instance->m_LoadState == LoadState::Ready)
        FMOD_CHECK(instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_MS));
    return static_cast<float>(length);
}

float SoundHandleAPI::GetFrequency() const
{
    if (!CheckIsMainThread("float SoundHandleAPI::GetFrequency() const"))
        return 0.0f;
    const Instance* instance = GetInstancePointer();
    float frequency = 0.0f;
    if (instance != nullptr && instance->m_LoadState == LoadState::Ready)
        FMOD_CHECK(instance->m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr));
    return frequency;
}

// ---------------------------------------------------------------- instances

Instance::Instance(SampleClip* clip)
    : m_Node(this), m_Clip(clip != nullptr ? clip->GetWeakData() : nullptr), m_WeakData(WeakPtr<Instance>::CreateSharedData(this, kMemAudio))
{
    // CreateKitSound gives the kit the address of m_UserData, so it must name this instance before
    // any kit sound exists.
    m_UserData.Set(this);
}

Instance::~Instance()
{
    // Disposal is over: nothing may hand this instance back to the manager now.
    m_IsDisposed = true;
    while (SoundChannelInstance* channel = m_Channels.empty() ? nullptr : m_Channels.front()->GetData())
    {
        channel->Stop();
        // A kit channel that could not report its end leaves its instance: it goes here.
        if (!m_Channels.empty() && m_Channels.front()->GetData() == channel)
            KESTU_DELETE(channel, kMemAudio);
    }
    // Follows the channel loop, since the channels' handles still use this record while they are
    // dropped.
    WeakPtr<Instance>::ReleaseSharedData(m_WeakData);
    // A sub-sound goes with its container, so m_Sound is released by itself just where no
    // container is held; releasing both would free it twice.
    if (m_FSB != nullptr)
        FMOD_CHECK(m_FSB->release());
    else if (m_Sound != nullptr)
        FMOD_CHECK(m_Sound->release());
    m_Node.RemoveFromList();
    while (!m_PendingChannels.empty())
        m_PendingChannels.front()->RemoveFromList();
}

int32_t Instance::GetClipInstanceID() const
{
    const SampleClip* clip = m_Clip.Get();
    return clip != nullptr ? clip->GetInstanceID() : 0;
}

FMOD::Sound* Instance::ResolveSubsound(FMOD::Sound* container) const
{
    int count = 0;
    if (container->getNumSubSounds(&count) != FMOD_OK || count <= 0)
        return nullptr;
    // With index 5 and 3 sub-sounds the message is printed and sub-sound 0 is used; index 2 is
    // kept.
    int index = m_SubsoundIndex;
    if (index >= count)
    {
        // Only the container tells how many it holds, so a clip opened at
        // its first play meets a damaged index here: the first sub-sound
        // stands in, as it does when the index is refused while the clip is read.
        ErrorString(FormatString("AudioClip: sub-sound index %d is not one of the %d sub-sounds of %s; the first is used", index, count,
                                 m_Resource.m_Source.c_str()));
        index = 0;
    }
    FMOD::Sound* subsound = nullptr;
    if (container->getSubSound(index, &subsound) != FMOD_OK)
        return nullptr;
    return subsound;
}

// Moves the open on by at most one step per call: a container found ready leads to
// OpeningSubsound, and the sub-sound's own state is asked at the next call. Ready and failed
// instances stay as they are.
void Instance::UpdateLoadState()
{
    if (!CheckIsMainThread("void SoundHandle::Instance::UpdateLoadState()"))
        return;
    FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
    if (m_LoadState == LoadState::OpeningSubsound)
    {
        // A failing query leaves everything as it is.
        if (m_Sound->getOpenState(&state, nullptr, nullptr) != FMOD_OK)
            return;
        if (state == FMOD_OPENSTATE_READY)
        {
            // The user data given at creation went to the container, so the sub-sound is tied to
            // this instance before it counts as ready.
            FMOD_CHECK(m_Sound->setUserData(&m_UserData));
            m_LoadState = LoadState::Ready;
        }
        else if (state == FMOD_OPENSTATE_ERROR)
            m_LoadState = LoadState::Failed;
    }
    else if (m_LoadState == LoadState::OpeningFile)
    {
        if (m_FSB->getOpenState(&state, nullptr, nullptr) != FMOD_OK)
            return;
        if (state == FMOD_OPENSTATE_READY)
        {
            if (FMOD::Sound* subsound = ResolveSubsound(m_FSB))
            {
                // m_FSB stays set beside m_Sound, because the container is what the destructor
                // releases.
                m_Sound = subsound;
                m_LoadState = LoadState::OpeningSubsound;
            }
            else
            {
                // The container carries the user data given at its creation.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = LoadState::Ready;
            }
        }
        else if (state == FMOD_OPENSTATE_ERROR)
            m_LoadState = LoadState::Failed;
    }
}

void ReportSoundPlayFailure(FMOD_RESULT result, int32_t clipInstanceID)
{
    // An FMOD_OK that came without a channel is also passed here and lands in the last branch, as
    // an error.
    if (result == FMOD_ERR_CHANNEL_ALLOC)
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", clipInstanceID);
    else if (result == FMOD_ERR_NOTREADY)
        WarningStringObject(FormatString("Streaming system overload -- deferring playback. FMOD Error: %s", KitErrorString(result)), clipInstanceID);
    else
        ErrorStringObject(FormatString("Sound could not be played. FMOD Error: %s", KitErrorString(result)), clipInstanceID);
}

namespace
{
// The channel holds a copy of the handle, so a waiting play keeps the instance referenced. It is
// linked twice: in m_PendingChannels until the kit channel comes, and in m_Channels for the
// exclusive test and the teardown.
SoundChannel MakePendingChannel(Instance& instance, SoundHandle& handle, bool paused)
{
    SoundChannel channel = SoundChannel::Create(handle, paused);
    SoundChannelInstance* created = channel.GetInstance();
    instance.m_PendingChannels.push_back(created->m_PendingNode);
    instance.m_Channels.push_back(created->m_SoundNode);
    return channel;
}
} // namespace

SoundChannel Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    if (!CheckIsMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle&, bool)"))
        return SoundChannel();
    if (m_LoadState == LoadState::Failed)
        return SoundChannel();
    if (m_IsDisposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return SoundChannel();
    // Waiting channels are in m_Channels too, so an exclusive sound counts as busy before anything
    // is heard.
    if ((m_Flags & kSoundFlagExclusive) != 0 && !m_Channels.empty())
    {
        // One channel at a time: a sibling of the same resource plays this one.
        SoundHandle sibling = manager->GetHandle(m_Resource, m_SubsoundIndex, m_Mode, m_Flags, m_Clip.Get(), true);
        Instance* other = sibling.GetInstance();
        if (other == nullptr)
            return SoundChannel();
        if (other->m_LoadState == LoadState::Failed)
        {
            manager->DisposeSound(other);
            return SoundChannel();
        }
        // The caller's handle moves to the sibling. This instance survives the switch, as its own
        // channel still holds a handle to it.
        handle = sibling;
        if (other->m_LoadState == LoadState::Ready)
            return other->CreateChannel(handle, paused);
        return MakePendingChannel(*other, handle, paused);
    }
    if (m_LoadState != LoadState::Ready)
        return MakePendingChannel(*this, handle, paused);

    SoundChannel channel = SoundChannel::Create(handle, paused);
    SoundChannelInstance* created = channel.GetInstance();
    FMOD::Channel* kitChannel = nullptr;
    // Starts paused whatever the caller asked, so the kit channel can be tied to its instance
    // first; the requested pause state went to Create.
    const FMOD_RESULT result = manager->GetSystem()->playSound(FMOD_CHANNEL_FREE, m_Sound, true, &kitChannel);
    if (result == FMOD_OK && kitChannel != nullptr)
    {
        created->SetFMODChannel(kitChannel);
        m_Channels.push_back(created->m_SoundNode);
        return channel;
    }
    ReportSoundPlayFailure(result, GetClipInstanceID());
    // The play is deferred, not lost: the manager's Update finds the channel in m_PendingChannels
    // and tries again.
    if (result == FMOD_ERR_NOTREADY)
    {
        m_PendingChannels.push_back(created->m_PendingNode);
        m_Channels.push_back(created->m_SoundNode);
        return channel;
    }
    // No list holds this channel instance yet, so it has to be destroyed here.
    KESTU_DELETE(created, kMemAudio);
    return SoundChannel();
}

void Instance::ReleaseIfNotReferenced()
{
    if (!CheckIsMainThread("void SoundHandle::Instance::ReleaseIfNotReferenced()"))
        return;
    if (m_WeakData == nullptr || m_WeakData->GetRefCount() != 1)
        return;
    if (m_LoadState != LoadState::Ready && m_LoadState != LoadState::Failed)
        return;
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

void Instance::Dispose()
{
    if (!CheckIsMainThread("void SoundHandle::Instance::Dispose()"))
        return;
    // Stopped channels drop their handles, and with the last one the count could reach 1 and queue
    // the instance in the middle of the loop. This handle holds it at 2 or more.
    SoundHandle keepAlive(this);
    while (SoundChannelInstance* channel = m_Channels.empty() ? nullptr : m_Channels.front()->GetData())
    {
        channel->Stop();
        if (!m_Channels.empty() && m_Channels.front()->GetData() == channel)
            KESTU_DELETE(channel, kMemAudio);
    }
    // From here on every handle answers that there is no sound.
    if (m_WeakData != nullptr)
    {
        // Handles may keep the record after the instance is gone, so its target is cleared before
        // the release. For the same reason keepAlive finds no target when it ends and skips
        // ReleaseIfNotReferenced.
        m_WeakData->ClearTarget();
        WeakPtr<Instance>::SharedData* data = m_WeakData;
        m_WeakData = nullptr;
        data->Release();
    }
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}
