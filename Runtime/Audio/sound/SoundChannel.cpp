/*
 * Stands between the engine's sound handles and an FMOD channel that may not exist yet. Setters
 * store each value in a parameter buffer; without a channel they flag it as pending, with one they
 * clear the flag and call the kit at once. SetFMODChannel attaches the channel, registers the end
 * callback and then flushes the pending values along with volume, pitch and pause state. An
 * instance lives on the heap and ends through Stop or the kit's end callback, both of which delete
 * it, so no member may be touched afterwards. Nearly every operation first checks for the main
 * thread, since nothing here takes a lock.
 */
#include "Runtime/Audio/sound/SoundChannel.h"

#include <cstring>

#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Audio/sound/MainThreadCheck.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/SampleClip.h"

namespace
{
// Stays null until SetPluginDSPFactory runs; EnsurePluginDSP tests for that and then makes no
// unit.
PluginDSPFactory g_PluginDSPFactory = nullptr;

using A = SoundChannelInstance::FlagsA;
using B = SoundChannelInstance::FlagsB;

// The type serves as an array index and as a shift count for the flag bits, so setDelay and
// getDelay refuse values outside the enum before using it.
bool ValidDelayType(FMOD_DELAYTYPE type) { return type >= FMOD_DELAYTYPE_END_MS && type < FMOD_DELAYTYPE_MAX; }
} // namespace

// A new factory affects only units made later; an instance that already has its unit keeps it.
void SetPluginDSPFactory(PluginDSPFactory factory) { g_PluginDSPFactory = factory; }

// ---------------------------------------------------------------- handles

SoundChannel SoundChannel::Create(SoundHandle handle, bool paused)
{
    // Off the main thread nothing is allocated and the caller gets an empty handle.
    if (!CheckIsMainThread("SoundChannel SoundChannel::Create(SoundHandle, bool)"))
        return SoundChannel();
    SoundChannelInstance* instance = KESTU_NEW(SoundChannelInstance, kMemAudio)(handle, paused);
    // The handle gets only the weak data, so it does not keep the instance alive: playback ending
    // deletes the instance even while handles to it remain.
    return SoundChannel(instance->GetWeakData());
}

// Can answer null, at least off the main thread, so a caller that is not sure of its thread and of
// the instance must test before using the arrow.
SoundChannelInstance* SoundChannel::operator->() const
{
    if (!CheckIsMainThread("SoundChannelInstance* SoundChannel::operator->() const"))
        return nullptr;
    return m_Instance.Get();
}

// ---------------------------------------------------------------- life

SoundChannelInstance::SoundChannelInstance(SoundHandle handle, bool paused)
    : m_Handle(handle), m_SoundNode(this), m_PendingNode(this), m_ManagerNode(this), m_Paused(paused),
      m_WeakData(WeakPtr<SoundChannelInstance>::CreateSharedData(this, kMemAudio))
{
    // Zeroed flags mean that nothing is pending until a setter runs, and getDelay reads 0 for a
    // delay that was never set.
    std::memset(&m_Params, 0, sizeof(m_Params));
    // The record points back to this instance; the end callback finds its owner through it.
    m_UserData.Set(this);
    if (SoundManager* manager = GetSoundManager())
        manager->m_ChannelInstances.push_back(m_ManagerNode);
}

// Reached from Stop or from the end callback. The thread check only logs here, because a
// destructor cannot refuse to run.
SoundChannelInstance::~SoundChannelInstance()
{
    CheckIsMainThread("SoundChannelInstance::~SoundChannelInstance()");
    // The instance owns the unit. Stop nulls the pointer after its own release, so the unit is not
    // released twice.
    if (m_PluginDSP != nullptr)
        FMOD_CHECK(m_PluginDSP->release());
    m_PluginDSP = nullptr;
    m_SoundNode.RemoveFromList();
    m_PendingNode.RemoveFromList();
    m_ManagerNode.RemoveFromList();
    // A finished stream is given back, so the clip's next play opens a new one.
    if (SoundHandle::Instance* sound = m_Handle.GetInstance())
        if ((sound->m_Mode & FMOD_CREATESTREAM) != 0 && sound->m_Resource.m_Size != 0)
            if (SampleClip* clip = sound->GetClip(); clip != nullptr && clip->m_Sound.GetInstance() == sound)
                clip->ReleaseSoundIf(m_Handle);
    // Done while the members still exist, because m_WeakData is one of them.
    WeakPtr<SoundChannelInstance>::ReleaseSharedData(m_WeakData);
    // m_Handle goes with the members, which may let the sound be disposed.
}

// Attaches the kit channel that the setters and Update methods then talk to. Null only detaches:
// the buffer stays, and later setters flag their values as pending again.
void SoundChannelInstance::SetFMODChannel(FMOD::Channel* channel)
{
    if (!CheckIsMainThread("void SoundChannelInstance::SetFMODChannel(FMOD::Channel*)"))
        return;
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    // A unit made by EnsurePluginDSP before there was a channel is connected here.
    if (m_PluginDSP != nullptr)
        FMOD_CHECK(channel->addDSP(m_PluginDSP, nullptr));
    // The kit receives the address of a member, so this pointer must not outlive the instance; the
    // end callback clears it before deleting. It is set before the callback, which reads it to
    // find the owner.
    FMOD_CHECK(channel->setUserData(&m_UserData));
    FMOD_CHECK(channel->setCallback(&SoundChannelInstance::FMODChannelCallback));
    // Must be read before the flush below, because UpdatePitch multiplies by it.
    FMOD_CHECK(channel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    if (!CheckIsMainThread("void SoundChannelInstance::ApplyBufferedParameters()"))
        return;
    if (m_FMODChannel == nullptr)
        return;
    // Only flagged values are sent here, while the three calls after it send their values
    // unconditionally. The pause state goes last, so a channel that was started paused is not
    // heard before its other settings are in place.
    m_Params.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

// Sends each flagged value to the channel and clears its flag, so a second call without new
// buffered values does nothing.
void SoundChannelInstance::ParameterBuffer::Apply(FMOD::Channel* channel)
{
    if (!CheckIsMainThread("void SoundChannelInstance::ParameterBuffer::Apply(FMOD::Channel*)"))
        return;
    // One bit sums up both flag words: MarkA and MarkB set it with every pending value, so a clear
    // bit skips all the tests below.
    if ((flagsB & B::kB_Buffered) == 0)
        return;
    flagsB &= ~B::kB_Buffered;
    // The order is fixed: mode and position before routing, delays before the spatial values.
    if (flagsB & B::kB_Mute)
    {
        FMOD_CHECK(channel->setMute(mute));
        flagsB &= ~B::kB_Mute;
    }
    if (flagsB & B::kB_Loop)
    {
        channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
        flagsB &= ~B::kB_Loop;
    }
    if (flagsB & B::kB_PositionPCM)
    {
        FMOD_CHECK(channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM));
        flagsB &= ~B::kB_PositionPCM;
    }
    if (flagsA & A::kA_Group)
    {
        FMOD_CHECK(channel->setChannelGroup(group));
        flagsA &= ~A::kA_Group;
    }
    if (flagsB & B::kB_Priority)
    {
        FMOD_CHECK(channel->setPriority(priority));
        flagsB &= ~B::kB_Priority;
    }
    if (flagsB & B::kB_Reverb)
    {
        FMOD_CHECK(channel->setReverbProperties(&reverbproperties));
        flagsB &= ~B::kB_Reverb;
    }
    for (FMOD_DELAYTYPE type : {FMOD_DELAYTYPE_DSPCLOCK_START, FMOD_DELAYTYPE_DSPCLOCK_END, FMOD_DELAYTYPE_DSPCLOCK_PAUSE})
    {
        // The flag bits of the delay types lie side by side, so the enum value is the shift: type
        // 2 uses kB_DelayHi0 << 2 and kB_DelayLo0 << 2.
        const uint16_t hiBit = static_cast<uint16_t>(B::kB_DelayHi0 << type);
        const uint16_t loBit = static_cast<uint16_t>(B::kB_DelayLo0 << type);
        // Testing the high half is enough, because setDelay marks both halves together.
        if (flagsB & hiBit)
        {
            FMOD_CHECK(channel->setDelay(type, delayhi[type], delaylo[type]));
            flagsB &= static_cast<uint16_t>(~(hiBit | loBit));
        }
    }
    if (flagsB & B::kB_Pan)
    {
        FMOD_CHECK(channel->setPan(pan));
        flagsB &= ~B::kB_Pan;
    }
    if (flagsA & A::kA_Pos)
    {
        // Position and velocity travel in one kit call, so both flags are cleared. A velocity that
        // was never set goes out as the zero from the constructor.
        FMOD_CHECK(channel->set3DAttributes(&pos, &vel));
        flagsA &= ~(A::kA_Pos | A::kA_Vel);
    }
    if (flagsA & A::kA_DopplerLevel)
    {
        FMOD_CHECK(channel->set3DDopplerLevel(dopplerlevel));
        flagsA &= ~A::kA_DopplerLevel;
    }
    if (flagsA & A::kA_MinDist)
    {
        // Both distances share one call too, and set3DMinMaxDistance flags them together, so the
        // minimum's flag stands for the pair.
        FMOD_CHECK(channel->set3DMinMaxDistance(minDist, maxDist));
        flagsA &= ~(A::kA_MinDist | A::kA_MaxDist);
    }
    if (flagsA & A::kA_PanLevel)
    {
        FMOD_CHECK(channel->set3DPanLevel(panlevel));
        flagsA &= ~A::kA_PanLevel;
    }
    if (flagsA & A::kA_Spread)
    {
        FMOD_CHECK(channel->set3DSpread(spread));
        flagsA &= ~A::kA_Spread;
    }
}

void SoundChannelInstance::UpdateVolume()
{
    if (!CheckIsMainThread("void SoundChannelInstance::UpdateVolume()"))
        return;
    if (m_FMODChannel == nullptr)
        return;
    // With the one-shot scale in use, a volume of 0.8 and a scale of 0.5 give 0.4; otherwise 0.8
    // goes out alone.
    const float mixVolume = m_UseOneShotScale ? m_Volume * m_OneShotScale : m_Volume;
    FMOD_CHECK(m_FMODChannel->setVolume(mixVolume));
}

void SoundChannelInstance::UpdatePitch()
{
    if (!CheckIsMainThread("void SoundChannelInstance::UpdatePitch()"))
        return;
    if (m_FMODChannel == nullptr)
        return;
    // The kit takes a rate in hertz, not a factor. At a base of 44100, a pitch of 2 and a Doppler
    // factor of 0.5 give 44100 again, and a pitch of 2 alone gives 88200.
    FMOD_CHECK(m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    if (!CheckIsMainThread("void SoundChannelInstance::UpdatePauseState()"))
        return;
    if (m_FMODChannel == nullptr)
        return;
    FMOD_CHECK(m_FMODChannel->setPaused(m_Paused));
}

// Ends playback and destroys the instance on every path past the thread check. The caller must not
// use its raw pointer after this returns.
void SoundChannelInstance::Stop()
{
    if (!CheckIsMainThread("void SoundChannelInstance::Stop()"))
        return;
    // Released and nulled before the channel stops, because stopping can run the destructor, which
    // would otherwise release the unit again.
    if (m_PluginDSP != nullptr)
    {
        FMOD_CHECK(m_PluginDSP->release());
        m_PluginDSP = nullptr;
    }
    if (m_FMODChannel != nullptr)
    {
        // The end callback destroys this instance inside the call. A kit
        // channel that is gone already reports no end: the instance goes here.
        if (FMOD_CHECK(m_FMODChannel->stop()) != FMOD_OK)
            KESTU_DELETE(this, kMemAudio);
        // The instance is gone by now in either case, so nothing here may read a member.
        return;
    }
    // Without a channel no end callback will come, so the instance deletes itself.
    KESTU_DELETE(this, kMemAudio);
}

// Retries a seek that SetPositionPCM could not finish because the kit was not ready. A failed try
// is not logged, as it is expected while data loads; the flag stays and the next call tries again.
void SoundChannelInstance::Update()
{
    if (!CheckIsMainThread("void SoundChannelInstance::Update()"))
        return;
    if (m_FMODChannel != nullptr && (m_Params.flagsB & B::kB_PositionPCM) != 0)
        if (m_FMODChannel->setPosition(m_Params.position_pcm, FMOD_TIMEUNIT_PCM) == FMOD_OK)
            m_Params.flagsB &= ~B::kB_PositionPCM;
}

// Compares the caller's counter with the last one seen, so several changes between two calls cost
// one refresh: going from 3 to 6 writes the cone once.
void SoundChannelInstance::ApplySpatializerChange(int32_t count)
{
    if (count != m_SpatializerChangeCount && m_FMODChannel != nullptr)
    {
        // Writing the cone back unchanged makes the kit recompute the channel's 3D state.
        FMOD_VECTOR orientation{0, 0, 1};
        FMOD_CHECK(m_FMODChannel->get3DConeOrientation(&orientation));
        FMOD_CHECK(m_FMODChannel->set3DConeOrientation(&orientation));
    }
    // Stored even without a channel, so a channel attached later is not refreshed for changes that
    // came before it.
    m_SpatializerChangeCount = count;
}

// Makes the unit on first use and answers it, or null when there is no factory or the factory gave
// none. Once a unit exists, the kind and data of later calls are not looked at.
FMOD::DSP* SoundChannelInstance::EnsurePluginDSP(int32_t kind, void* data)
{
    if (m_PluginDSP == nullptr && g_PluginDSPFactory != nullptr)
        m_PluginDSP = g_PluginDSPFactory(kind, data);
    // Without a channel the unit just waits in m_PluginDSP, and SetFMODChannel adds it.
    if (m_PluginDSP != nullptr && m_FMODChannel != nullptr)
        FMOD_CHECK(m_FMODChannel->addDSP(m_PluginDSP, nullptr));
    return m_PluginDSP;
}

// Called by the kit for channel events; it has no instance of its own and finds one through the
// channel's user data. It deletes the owner when the sound ends, also from inside Stop's call to
// the kit.
FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL*, FMOD_CHANNEL_CALLBACKTYPE, void*, void*)"))
        return FMOD_OK;
    FMOD::Channel* kitChannel = reinterpret_cast<FMOD::Channel*>(channel);
    void* data = nullptr;
    FMOD_CHECK(kitChannel->getUserData(&data));
    const SoundUserDataGeneric* record = static_cast<const SoundUserDataGeneric*>(data);
    // Channels without a record, records of another owner type and events other than the end are
    // ignored.
    if (record == nullptr || !record->Is<SoundChannelInstance>() || type != FMOD_CHANNEL_CALLBACKTYPE_END)
        return FMOD_OK;
    if (SoundChannelInstance* owner = static_cast<SoundChannelInstance*>(record->owner))
    {
        // The user data lies inside the owner, so the channel must drop the pointer before the
        // owner's memory goes.
        FMOD_CHECK(kitChannel->setUserData(nullptr));
        KESTU_DELETE(owner, kMemAudio);
    }
    return FMOD_OK;
}

// ---------------------------------------------------------------- setters

void SoundChannelInstance::MarkA(uint16_t bits)
{
    // Without a channel the bits become pending for ParameterBuffer::Apply. With one, the setter
    // sends the value itself right after this call, so an older pending mark is dropped and cannot
    // be sent again.
    if (m_FMODChannel == nullptr)
    {
        m_Params.flagsA |= bits;
        m_Params.flagsB |= B::kB_Buffered;
    }
    else
        m_Params.flagsA &= static_cast<uint16_t>(~bits);
}

// Same rule as MarkA for the other flag word, which also holds the buffered bit.
void SoundChannelInstance::MarkB(uint16_t bits)
{
    if (m_FMODChannel == nullptr)
        m_Params.flagsB |= static_cast<uint16_t>(bits | B::kB_Buffered);
    else
        m_Params.flagsB &= static_cast<uint16_t>(~bits);
}

// Either pointer may be null, which leaves that half of the buffer and its flag as they were.
FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR*, const FMOD_VECTOR*)"))
        return FMOD_ERR_INVALID_PARAM;
    if (pos != nullptr)
    {
        m_Params.pos = *pos;
        MarkA(A::kA_Pos);
    }
    if (vel != nullptr)
    {
        m_Params.vel = *vel;
        MarkA(A::kA_Vel);
    }
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return FMOD_CHECK(m_FMODChannel->set3DAttributes(pos, vel));
}

FMOD_RESULT SoundChannelInstance::set3DDopplerLevel(float level)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::set3DDopplerLevel(float)"))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.dopplerlevel = level;
    MarkA(A::kA_DopplerLevel);
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return FMOD_CHECK(m_FMODChannel->set3DDopplerLevel(level));
}

FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float, float)"))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.minDist = minDistance;
    m_Params.maxDist = maxDistance;
    MarkA(A::kA_MinDist | A::kA_MaxDist);
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    // The kit wants 0 <= min <= max.
    const float minimum = minDistance > 0.0f ? minDistance : 0.0f;
    // Compared with the raised minimum, so the pair is always ordered: 10 and 5 go out as 10 and
    // 10, and -3 and -1 as 0 and 0.
    const float maximum = minimum < maxDistance ? maxDistance : minimum;
    return FMOD_CHECK(m_FMODChannel->set3DMinMaxDistance(minimum, maximum));
}

FMOD_RESULT SoundChannelInstance::set3DPanLevel(float level)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::set3DPanLevel(float)"))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.panlevel = level;
    MarkA(A::kA_PanLevel);
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    // A level of 1.5 goes out as 1, and -0.5 as 0; the buffer keeps the value as given.
    const float clamped = level < 0.0f ? 0.0f : level > 1.0f ? 1.0f : level;
    return FMOD_CHECK(m_FMODChannel->set3DPanLevel(clamped));
}

FMOD_RESULT SoundChannelInstance::set3DSpread(float spread)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::set3DSpread(float)"))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.spread = spread;
    MarkA(A::kA_Spread);
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    // The spread is an angle in degrees: 400 goes out as 360.
    const float clamped = spread < 0.0f ? 0.0f : spread > 360.0f ? 360.0f : spread;
    return FMOD_CHECK(m_FMODChannel->set3DSpread(clamped));
}

FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup* group)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup*)"))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.group = group;
    MarkA(A::kA_Group);
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return FMOD_CHECK(m_FMODChannel->setChannelGroup(group));
}

FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE, unsigned int, unsigned int)"))
        return FMOD_ERR_INVALID_PARAM;
    if (!ValidDelayType(type))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.delayhi[type] = hi;
    m_Params.delaylo[type] = lo;
    // Both halves of the 64-bit clock value are marked as one, which Apply relies on when it tests
    // only the high bit.
    MarkB(static_cast<uint16_t>((B::kB_DelayHi0 << type) | (B::kB_DelayLo0 << type)));
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return FMOD_CHECK(m_FMODChannel->setDelay(type, hi, lo));
}

FMOD_RESULT SoundChannelInstance::setMute(bool mute)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::setMute(bool)"))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.mute = mute;
    MarkB(B::kB_Mute);
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return FMOD_CHECK(m_FMODChannel->setMute(mute));
}

FMOD_RESULT SoundChannelInstance::setPan(float pan)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::setPan(float)"))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.pan = pan;
    MarkB(B::kB_Pan);
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return FMOD_CHECK(m_FMODChannel->setPan(pan));
}

FMOD_RESULT SoundChannelInstance::setPriority(int priority)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::setPriority(int)"))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.priority = priority;
    MarkB(B::kB_Priority);
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return FMOD_CHECK(m_FMODChannel->setPriority(priority));
}

FMOD_RESULT SoundChannelInstance::setReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::setReverbProperties(FMOD_REVERB_CHANNELPROPERTIES*)"))
        return FMOD_ERR_INVALID_PARAM;
    // Null stores and flags nothing, so earlier buffered properties stay.
    if (properties != nullptr)
    {
        m_Params.reverbproperties = *properties;
        MarkB(B::kB_Reverb);
    }
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return FMOD_CHECK(m_FMODChannel->setReverbProperties(properties));
}

// Seeks to a sample position. On the main thread it answers FMOD_OK whatever the kit says: a kit
// that is not ready leads to a retry, and other failures are only logged.
FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int position)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int)"))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.position_pcm = position;
    // With a channel this clears the position flag, so a new seek replaces one still waiting; the
    // flag returns below only if the kit is not ready.
    MarkB(B::kB_PositionPCM);
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    const FMOD_RESULT result = m_FMODChannel->setPosition(position, FMOD_TIMEUNIT_PCM);
    if (result == FMOD_ERR_NOTREADY)
        // Kept; Update tries again every frame.
        m_Params.flagsB |= static_cast<uint16_t>(B::kB_PositionPCM | B::kB_Buffered);
    else
        FMOD_CHECK_TEXT(result, "result");
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::SetLoop(bool loop)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::SetLoop(bool)"))
        return FMOD_ERR_INVALID_PARAM;
    m_Params.loop = loop;
    MarkB(B::kB_Loop);
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return FMOD_CHECK(m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF));
}

// Answers from the buffer and never asks the kit, so it works with or without a channel and gives
// the last values passed to setDelay. Either output may be null.
FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE type, unsigned int* hi, unsigned int* lo)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE, unsigned int*, unsigned int*)"))
        return FMOD_ERR_INVALID_PARAM;
    if (!ValidDelayType(type))
        return FMOD_ERR_INVALID_PARAM;
    if (hi != nullptr)
        *hi = m_Params.delayhi[type];
    if (lo != nullptr)
        *lo = m_Params.delaylo[type];
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES*)"))
        return FMOD_ERR_INVALID_PARAM;
    // The buffered copy is the whole answer without a channel; with one, the kit call below gets
    // the same record to fill.
    if (properties != nullptr)
        *properties = m_Params.reverbproperties;
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    return FMOD_CHECK(m_FMODChannel->getReverbProperties(properties));
}

FMOD_RESULT SoundChannelInstance::isPlaying(bool* playing)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::isPlaying(bool*)"))
        return FMOD_ERR_INVALID_PARAM;
    // An instance still waiting for its channel counts as not playing.
    if (m_FMODChannel == nullptr)
    {
        if (playing != nullptr)
            *playing = false;
        return FMOD_OK;
    }
    return FMOD_CHECK(m_FMODChannel->isPlaying(playing));
}

FMOD_RESULT SoundChannelInstance::isVirtual(bool* isVirtual)
{
    if (!CheckIsMainThread("FMOD_RESULT SoundChannelInstance::isVirtual(bool*)"))
        return FMOD_ERR_INVALID_PARAM;
    // Without a channel nothing is being mixed, so the answer is virtual, while isPlaying says
    // false for the same state.
    if (m_FMODChannel == nullptr)
    {
        if (isVirtual != nullptr)
            *isVirtual = true;
        return FMOD_OK;
    }
    return FMOD_CHECK(m_FMODChannel->isVirtual(isVirtual));
}
