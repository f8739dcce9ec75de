/*
 * Starts, controls and ends plays on a system's channel slots. playSound and playDSP check their
 * input and share StartPlay, which takes a slot from AllocateChannel, builds the play's head unit,
 * joins it to the master group and returns an encoded handle. The Channel methods turn that handle
 * back into a slot under the system lock and mostly read or write its fields. A play ends in
 * StopChannel, which runs the end callback and then lets FreeChannel take the play apart. Slots
 * are reused, and a generation count, raised by each free, tells one play from the next in the
 * same slot.
 */
#include <algorithm>
#include <cmath>

#include "PlatformLayer/FMOD/KitInternal.h"

namespace FMOD
{
using namespace Kit;

namespace
{

bool IsFinite(float v) { return std::isfinite(v); }

// Rebuilds the slot in place so that nothing of the last play leaks into the next. Index and
// generation belong to the slot rather than the play, so they are carried over.
void ResetChannel(ChannelI& channel)
{
    const uint32_t generation = channel.generation;
    const int index = channel.index;
    channel.~ChannelI();
    new (&channel) ChannelI;
    channel.generation = generation;
    channel.index = index;
}

// Every channel call starts here: the system, its lock, the live play.
#define CHANNEL_ENTER(name, ...)                                     \
    KIT_ENTER(name, __VA_ARGS__);                                    \
    SystemI* system_ = ChannelSystem(this);                          \
    if (system_ == nullptr)                                          \
        return FMOD_ERR_INVALID_HANDLE;                              \
    Lock guard_(system_->lock);                                      \
    ChannelI* ch = ResolveChannel(*system_, this);                   \
    if (ch == nullptr)                                               \
        return FMOD_ERR_INVALID_HANDLE

// Exactly one of sound and source is set, and the caller holds the system lock. FMOD_CHANNEL_FREE
// and FMOD_CHANNEL_REUSE are treated alike; a specific channel index is refused.
FMOD_RESULT StartPlay(SystemI& system, FMOD_CHANNELINDEX channelid, SoundI* sound, UnitI* source, bool paused, Channel** channel)
{
    if (channelid != FMOD_CHANNEL_FREE && channelid != FMOD_CHANNEL_REUSE)
        return FMOD_ERR_INVALID_PARAM;
    const int priority = sound != nullptr ? sound->defaultPriority : kDefaultPriority;
    // A stream has one decoder, so it plays on one channel at a time.
    if (sound != nullptr && sound->IsStream() && sound->streamChannel >= 0)
    {
        // Stopped before a slot is allocated, so the slot it gives up can serve the new play.
        ChannelI& previous = system.channels[static_cast<size_t>(sound->streamChannel)];
        if (previous.inUse)
            StopChannel(system, previous);
    }
    ChannelI* ch = nullptr;
    FMOD_RESULT result = AllocateChannel(system, priority, ch);
    if (result != FMOD_OK)
        return result;
    // Set before anything that can fail, because FreeChannel returns at once for a slot not in use
    // and the error path below depends on it.
    ch->inUse = true;
    ch->sound = sound;
    ch->source = source;
    ch->paused = paused;
    ch->playOrder = ++system.playCounter;
    // Each play gets its own head unit, which FreeChannel destroys. The top starts at the head,
    // and addDSP builds on it from there.
    ch->head = NewUnit(system, UnitKind::ChannelHead);
    ch->head->channelHeadOf = ch;
    ch->top = ch->head;
    if (sound != nullptr)
    {
        ch->mode = sound->mode;
        // The sound's defaults are copied, so later changes to the channel leave the sound and its
        // other plays alone.
        ch->volume = sound->defaultVolume;
        ch->frequency = sound->defaultFrequency;
        ch->pan = sound->defaultPan;
        ch->priority = sound->defaultPriority;
        // Counted before the decoder is made; if that fails, FreeChannel counts it down again.
        ++sound->playing;
        if (sound->IsStream())
        {
            sound->streamChannel = ch->index;
            // The stream's one decoder may still stand where an earlier play left it, so it has to
            // be moved before this play reads from it.
            ch->needsSeek = true;
        }
        else if (sound->samples.size() == 0 && sound->info.lengthFrames != 0)
        {
            // A sound with a length but no decoded samples is decoded while it plays. Each play
            // gets a decoder of its own, so such a sound can run on several channels at different
            // positions.
            ch->decoder = MakeDecoder(sound->info, sound->bytes);
            if (ch->decoder == nullptr)
            {
                FreeChannel(system, *ch);
                return FMOD_ERR_FORMAT;
            }
            ch->needsSeek = true;
        }
    }
    else
    {
        // A unit has no sound to take defaults from, so the play is 2D, does not loop and runs at
        // the system's sample rate.
        ch->mode = FMOD_2D | FMOD_SOFTWARE | FMOD_LOOP_OFF;
        ch->frequency = static_cast<float>(system.sampleRate);
        // While this is set, playDSP refuses the unit; FreeChannel clears it.
        source->playedBy = ch;
    }
    // Done only after the last step that can fail. Every play starts in the master group, and
    // setChannelGroup can move it later.
    AttachChannelToGroup(system, *ch, system.master);
    ComputeChannel3D(system, *ch);
    if (channel != nullptr)
        *channel = EncodeChannel(system, *ch);
    return FMOD_OK;
}
} // namespace

namespace Kit
{
// Finds a slot for a play of this priority, where a lower number is more important. The slot comes
// back reset but not yet marked as in use, so the caller must set inUse before anything else
// allocates. On failure out is left unchanged.
FMOD_RESULT AllocateChannel(SystemI& system, int priority, ChannelI*& out)
{
    for (ChannelI& channel : system.channels)
        if (!channel.inUse)
        {
            ResetChannel(channel);
            out = &channel;
            return FMOD_OK;
        }
    // All taken: the least important play gives way, if it is not more important.
    ChannelI* victim = nullptr;
    for (ChannelI& channel : system.channels)
    {
        // Plays more important than the new one are never taken. With a new play at 128 and
        // running ones at 100, 128 and 200, the first is skipped and the one at 200 gives way. If
        // all running plays were at 100, the call would fail.
        if (channel.priority < priority)
            continue;
        // Among equal priorities the least audible play goes; if that ties too, the earlier slot
        // is kept as the choice.
        if (victim == nullptr || channel.priority > victim->priority ||
            (channel.priority == victim->priority && ChannelAudibility(system, channel) < ChannelAudibility(system, *victim)))
            victim = &channel;
    }
    if (victim == nullptr)
        return FMOD_ERR_CHANNEL_ALLOC;
    StopChannel(system, *victim);
    // The end callback may have ended this play and started another in the same slot. StopChannel
    // leaves such a new play running, so the slot is not free after all.
    if (victim->inUse)
        return FMOD_ERR_CHANNEL_ALLOC;
    ResetChannel(*victim);
    out = victim;
    return FMOD_OK;
}

// Takes the play out of everything that refers to it: added units, group, head, source unit and
// sound. The caller holds the system lock. Calling it for a slot not in use does nothing.
void FreeChannel(SystemI& system, ChannelI& channel)
{
    if (!channel.inUse)
        return;
    // Units the play carried stay alive for their owners, out of the graph.
    for (UnitI* unit : system.units)
        if (unit->chainOfChannel == &channel && unit->chainChannelGeneration == channel.generation)
        {
            // Runs before the head is destroyed, so that the added units are no longer linked to
            // it. The generation test above leaves alone a unit that was added to an earlier play
            // in this slot.
            DisconnectUnit(unit, true, true);
            unit->chainOfChannel = nullptr;
        }
    if (channel.group != nullptr)
    {
        auto& list = channel.group->channels;
        // The group lists its channels by slot index, so an entry left behind would later point at
        // whatever play takes the slot next.
        list.erase(std::remove(list.begin(), list.end(), channel.index), list.end());
        channel.group = nullptr;
    }
    if (channel.head != nullptr)
        DestroyUnit(system, channel.head);
    if (channel.source != nullptr)
    {
        // The unit is only released and disconnected, not destroyed, and can then be played again.
        channel.source->playedBy = nullptr;
        DisconnectUnit(channel.source, false, true);
    }
    if (channel.sound != nullptr)
    {
        --channel.sound->playing;
        // The stream may already be bound to another channel; only a binding to this one is
        // cleared.
        if (channel.sound->streamChannel == channel.index)
            channel.sound->streamChannel = -1;
    }
    // A new generation makes records of the old play, such as a unit's chainChannelGeneration,
    // stop matching. ResetChannel carries the old value over, so the new one is stored after it.
    // Counting on from 0xFFFFFFFF gives 0, which is replaced by 1.
    const uint32_t generation = channel.generation + 1;
    ResetChannel(channel);
    channel.generation = generation == 0 ? 1 : generation;
}

// Marks the play as ended, tells the host, then frees the slot. The slot is still in use during
// the callback, so the handle passed to it stands for the play that is ending.
void StopChannel(SystemI& system, ChannelI& channel)
{
    if (!channel.inUse)
        return;
    const uint32_t generation = channel.generation;
    channel.ended = true;
    // The callback runs with the lock held (it is recursive): the callback may call the kit.
    if (channel.callback != nullptr)
        channel.callback(reinterpret_cast<FMOD_CHANNEL*>(EncodeChannel(system, channel)), FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
    // The callback may already have freed this play, or freed it and started another here. Freeing
    // without this check would cut off the new play.
    if (channel.inUse && channel.generation == generation)
        FreeChannel(system, channel);
}
} // namespace Kit

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel)
{
    KIT_ENTER("System::playSound", "%d, %p, %d", channelid, static_cast<void*>(sound), paused ? 1 : 0);
    // Cleared first, so that every failure below leaves the caller with a null channel.
    if (channel != nullptr)
        *channel = nullptr;
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    SoundI* record = ToI(sound);
    Lock guard(self->lock);
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    // The acquire load goes with a state that can change on another thread: once READY is seen,
    // what was written before a releasing store of it is visible too.
    if (record->openState.load(std::memory_order_acquire) != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    // A sound that has subsounds is not playable itself.
    if (!record->subsounds.empty())
        return FMOD_ERR_SUBSOUNDS;
    return StartPlay(*self, channelid, record, nullptr, paused, channel);
}

// Plays a unit as the source of a channel, with no sound behind it. The unit stays alive when the
// play ends.
FMOD_RESULT System::playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel)
{
    KIT_ENTER("System::playDSP", "%d, %p, %d", channelid, static_cast<void*>(dsp), paused ? 1 : 0);
    if (channel != nullptr)
        *channel = nullptr;
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    UnitI* unit = ToI(dsp);
    Lock guard(self->lock);
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    // A unit plays on one channel, outside the graph.
    if (unit->playedBy != nullptr || !unit->outputs.empty())
        return FMOD_ERR_DSP_CONNECTION;
    return StartPlay(*self, channelid, nullptr, unit, paused, channel);
}

// As in the other Channel methods, the this pointer is a handle and not an object; no member is
// read through it, and the entry macro finds the system and the slot.
FMOD_RESULT Channel::getSystemObject(System** system)
{
    CHANNEL_ENTER("Channel::getSystemObject", "%s", "");
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = ToPublic(system_);
    return FMOD_OK;
}

// The end callback, when one is set, runs on the calling thread before this returns.
FMOD_RESULT Channel::stop()
{
    CHANNEL_ENTER("Channel::stop", "%s", "");
    StopChannel(*system_, *ch);
    return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    CHANNEL_ENTER("Channel::setPaused", "%d", paused ? 1 : 0);
    ch->paused = paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    CHANNEL_ENTER("Channel::getPaused", "%s", "");
    if (paused == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *paused = ch->paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume)
{
    CHANNEL_ENTER("Channel::setVolume", "%g", volume);
    // NaN has to be refused here, because both comparisons of the clamp below are false for it and
    // would let it through.
    if (!IsFinite(volume))
        return FMOD_ERR_INVALID_FLOAT;
    // Out-of-range values are clamped without an error: 1.5 is stored as 1 and -0.2 as 0.
    ch->volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    return FMOD_OK;
}

FMOD_RESULT Channel::getVolume(float* volume)
{
    CHANNEL_ENTER("Channel::getVolume", "%s", "");
    if (volume == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *volume = ch->volume;
    return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency)
{
    CHANNEL_ENTER("Channel::setFrequency", "%g", frequency);
    if (!IsFinite(frequency))
        return FMOD_ERR_INVALID_FLOAT;
    // The rate is limited to eight times the highest sample rate in either direction. Negative
    // rates are kept as they are.
    const float limit = static_cast<float>(kMaxSampleRate) * 8.0f;
    ch->frequency = frequency > limit ? limit : frequency < -limit ? -limit : frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* frequency)
{
    CHANNEL_ENTER("Channel::getFrequency", "%s", "");
    if (frequency == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *frequency = ch->frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPan(float pan)
{
    CHANNEL_ENTER("Channel::setPan", "%g", pan);
    if (!IsFinite(pan))
        return FMOD_ERR_INVALID_FLOAT;
    // Clamped like the volume: -3 is stored as -1.
    ch->pan = pan < -1.0f ? -1.0f : pan > 1.0f ? 1.0f : pan;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPan(float* pan)
{
    CHANNEL_ENTER("Channel::getPan", "%s", "");
    if (pan == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *pan = ch->pan;
    return FMOD_OK;
}

FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo)
{
    CHANNEL_ENTER("Channel::setDelay", "%d, %u, %u", delaytype, delayhi, delaylo);
    // The type indexes the delays array, so this check also guards the access below.
    if (delaytype < FMOD_DELAYTYPE_END_MS || delaytype >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    // Joins two 32-bit halves into one 64-bit value: hi 1 and lo 5 give 4294967301. The cast comes
    // before the shift, because shifting a 32-bit value by 32 is undefined.
    ch->delays[delaytype] = (static_cast<uint64_t>(delayhi) << 32) | delaylo;
    return FMOD_OK;
}

FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo)
{
    CHANNEL_ENTER("Channel::getDelay", "%d", delaytype);
    if (delaytype < FMOD_DELAYTYPE_END_MS || delaytype >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    // Either half may be left out by passing null.
    if (delayhi != nullptr)
        *delayhi = static_cast<unsigned int>(ch->delays[delaytype] >> 32);
    if (delaylo != nullptr)
        *delaylo = static_cast<unsigned int>(ch->delays[delaytype]);
    return FMOD_OK;
}

FMOD_RESULT Channel::setMute(bool mute)
{
    CHANNEL_ENTER("Channel::setMute", "%d", mute ? 1 : 0);
    // Kept apart from the volume, so unmuting brings back the volume that was set.
    ch->mute = mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::getMute(bool* mute)
{
    CHANNEL_ENTER("Channel::getMute", "%s", "");
    if (mute == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mute = ch->mute;
    return FMOD_OK;
}

// 0 is the most important. The value counts when AllocateChannel finds no free slot and looks for
// a play to end.
FMOD_RESULT Channel::setPriority(int priority)
{
    CHANNEL_ENTER("Channel::setPriority", "%d", priority);
    if (priority < 0 || priority > kMaxPriority)
        return FMOD_ERR_INVALID_PARAM;
    ch->priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPriority(int* priority)
{
    CHANNEL_ENTER("Channel::getPriority", "%s", "");
    if (priority == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *priority = ch->priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT postype)
{
    CHANNEL_ENTER("Channel::setPosition", "%u, %u", position, postype);
    // A play started by playDSP has no sound, and so no length or position to seek in.
    if (ch->sound == nullptr)
        return FMOD_ERR_BADCOMMAND;
    const SoundInfo& info = ch->sound->info;
    uint64_t frame = 0;
    // All units end up as frames. At 44100 Hz, 500 ms is frame 22050; the product is formed in 64
    // bits because 100000 ms would already exceed 32. Bytes are counted at four per sample, so
    // byte 800 of a stereo sound is frame 100.
    if (postype == FMOD_TIMEUNIT_PCM)
        frame = position;
    else if (postype == FMOD_TIMEUNIT_MS)
        frame = static_cast<uint64_t>(position) * static_cast<uint64_t>(info.frequency) / 1000u;
    else if (postype == FMOD_TIMEUNIT_PCMBYTES)
        frame = info.channels > 0 ? position / (static_cast<uint64_t>(info.channels) * 4u) : 0;
    else
        return FMOD_ERR_INVALID_PARAM;
    // The first frame past the end is already refused. A length of 0 switches the check off.
    if (frame >= info.lengthFrames && info.lengthFrames != 0)
        return FMOD_ERR_INVALID_POSITION;
    // Positions are fixed point, with the whole frame in the upper 32 bits and the fraction below.
    // A seek lands on a whole frame, so the fraction is 0.
    ch->position = static_cast<int64_t>(frame) << 32;
    // Data that comes through a decoder needs the decoder moved as well; for decoded samples the
    // new position is enough.
    ch->needsSeek = ch->decoder != nullptr || ch->sound->IsStream();
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT postype)
{
    CHANNEL_ENTER("Channel::getPosition", "%u", postype);
    if (position == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // The shift drops the fraction of a frame. A position before the start is reported as 0.
    const int64_t frame = ch->position < 0 ? 0 : ch->position >> 32;
    // A unit's play has no sound to give a rate, so the system's sample rate is used. Frame 22050
    // at 44100 Hz reads as 500 ms.
    const int frequency = ch->sound != nullptr ? ch->sound->info.frequency : system_->sampleRate;
    if (postype == FMOD_TIMEUNIT_PCM)
        *position = static_cast<unsigned int>(frame);
    else if (postype == FMOD_TIMEUNIT_MS)
        *position = frequency > 0 ? static_cast<unsigned int>(frame * 1000 / frequency) : 0;
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    // The arguments are evaluated before the null check below, so they have to cope with a null
    // prop themselves.
    CHANNEL_ENTER("Channel::setReverbProperties", "%d, %d", prop != nullptr ? prop->Direct : 0, prop != nullptr ? prop->Room : 0);
    if (prop == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    ch->reverb = *prop;
    return FMOD_OK;
}

FMOD_RESULT Channel::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    CHANNEL_ENTER("Channel::getReverbProperties", "%s", "");
    if (prop == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *prop = ch->reverb;
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* channelgroup)
{
    CHANNEL_ENTER("Channel::setChannelGroup", "%p", static_cast<void*>(channelgroup));
    // Null means the master group, so the channel is never left without a group.
    GroupI* group = channelgroup != nullptr ? ToI(channelgroup) : system_->master;
    // Setting the group it is already in does nothing, so the channel is not attached a second
    // time.
    if (group != ch->group)
        AttachChannelToGroup(*system_, *ch, group);
    return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** channelgroup)
{
    CHANNEL_ENTER("Channel::getChannelGroup", "%s", "");
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *channelgroup = ToPublic(ch->group);
    return FMOD_OK;
}

FMOD_RESULT Channel::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    CHANNEL_ENTER("Channel::setCallback", "%p", reinterpret_cast<void*>(callback));
    // Null removes the callback. StopChannel reads this field when the play ends.
    ch->callback = callback;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    CHANNEL_ENTER("Channel::set3DAttributes", "%g, %g, %g", pos != nullptr ? pos->x : 0.0f, pos != nullptr ? pos->y : 0.0f,
                  pos != nullptr ? pos->z : 0.0f);
    // Both vectors are checked before either is stored, so a bad velocity does not leave a new
    // position behind. A null vector keeps the value set before.
    for (const FMOD_VECTOR* v : {pos, vel})
        if (v != nullptr && (!IsFinite(v->x) || !IsFinite(v->y) || !IsFinite(v->z)))
            return FMOD_ERR_INVALID_FLOAT;
    if (pos != nullptr)
        ch->position3D = *pos;
    if (vel != nullptr)
        ch->velocity3D = *vel;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel)
{
    CHANNEL_ENTER("Channel::get3DAttributes", "%s", "");
    if (pos != nullptr)
        *pos = ch->position3D;
    if (vel != nullptr)
        *vel = ch->velocity3D;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    CHANNEL_ENTER("Channel::set3DMinMaxDistance", "%g, %g", mindistance, maxdistance);
    if (!IsFinite(mindistance) || !IsFinite(maxdistance))
        return FMOD_ERR_INVALID_FLOAT;
    // Equal distances are accepted, including 0 and 0; a maximum below the minimum is refused and
    // both old values stay.
    if (mindistance < 0.0f || maxdistance < mindistance)
        return FMOD_ERR_INVALID_PARAM;
    ch->minDistance = mindistance;
    ch->maxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance)
{
    CHANNEL_ENTER("Channel::get3DMinMaxDistance", "%s", "");
    if (mindistance != nullptr)
        *mindistance = ch->minDistance;
    if (maxdistance != nullptr)
        *maxdistance = ch->maxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    CHANNEL_ENTER("Channel::set3DConeOrientation", "%s", "");
    if (orientation == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    ch->cone = *orientation;
    // Setting the cone makes the next update recompute the channel's 3D state.
    ComputeChannel3D(*system_, *ch);
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DConeOrientation(FMOD_VECTOR* orientation)
{
    CHANNEL_ENTER("Channel::get3DConeOrientation", "%s", "");
    if (orientation == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *orientation = ch->cone;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DPanLevel(float level)
{
    CHANNEL_ENTER("Channel::set3DPanLevel", "%g", level);
    if (!IsFinite(level))
        return FMOD_ERR_INVALID_FLOAT;
    // Unlike volume and pan, a value out of range is refused and not clamped, and the old level
    // stays.
    if (level < 0.0f || level > 1.0f)
        return FMOD_ERR_INVALID_PARAM;
    ch->panLevel = level;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DPanLevel(float* level)
{
    CHANNEL_ENTER("Channel::get3DPanLevel", "%s", "");
    if (level == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *level = ch->panLevel;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DSpread(float angle)
{
    CHANNEL_ENTER("Channel::set3DSpread", "%g", angle);
    if (!IsFinite(angle))
        return FMOD_ERR_INVALID_FLOAT;
    // The angle is in degrees, with both 0 and 360 allowed.
    if (angle < 0.0f || angle > 360.0f)
        return FMOD_ERR_INVALID_PARAM;
    ch->spread = angle;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DSpread(float* angle)
{
    CHANNEL_ENTER("Channel::get3DSpread", "%s", "");
    if (angle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *angle = ch->spread;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DDopplerLevel(float level)
{
    CHANNEL_ENTER("Channel::set3DDopplerLevel", "%g", level);
    if (!IsFinite(level))
        return FMOD_ERR_INVALID_FLOAT;
    // Accepts 0 to 5, both ends included.
    if (level < 0.0f || level > 5.0f)
        return FMOD_ERR_INVALID_PARAM;
    ch->dopplerLevel = level;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DDopplerLevel(float* level)
{
    CHANNEL_ENTER("Channel::get3DDopplerLevel", "%s", "");
    if (level == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *level = ch->dopplerLevel;
    return FMOD_OK;
}

// StopChannel raises ended before it runs the end callback, so the play counts as over from that
// moment. Pausing does not touch it: a paused channel still reports that it is playing.
FMOD_RESULT Channel::isPlaying(bool* isplaying)
{
    CHANNEL_ENTER("Channel::isPlaying", "%s", "");
    if (isplaying == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *isplaying = !ch->ended;
    return FMOD_OK;
}

FMOD_RESULT Channel::isVirtual(bool* isvirtual)
{
    CHANNEL_ENTER("Channel::isVirtual", "%s", "");
    if (isvirtual == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *isvirtual = ch->isVirtual;
    return FMOD_OK;
}

// Worked out at the time of the call, by the same function AllocateChannel uses to choose between
// plays of equal priority.
FMOD_RESULT Channel::getAudibility(float* audibility)
{
    CHANNEL_ENTER("Channel::getAudibility", "%s", "");
    if (audibility == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *audibility = ChannelAudibility(*system_, *ch);
    return FMOD_OK;
}

// Gives null, with FMOD_OK, for a channel started by playDSP.
FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    CHANNEL_ENTER("Channel::getCurrentSound", "%s", "");
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = ch->sound != nullptr ? ToPublic(ch->sound) : nullptr;
    return FMOD_OK;
}

// The index names the slot and stays the same from play to play, so it does not identify one play.
FMOD_RESULT Channel::getIndex(int* index)
{
    CHANNEL_ENTER("Channel::getIndex", "%s", "");
    if (index == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *index = ch->index;
    return FMOD_OK;
}

FMOD_RESULT Channel::addDSP(DSP* dsp, DSPConnection** connection)
{
    CHANNEL_ENTER("Channel::addDSP", "%p", static_cast<void*>(dsp));
    ConnectionI* c = nullptr;
    UnitI* unit = dsp != nullptr ? ToI(dsp) : nullptr;
    // A null dsp is passed on as a null unit; the writes below need this call to fail for it.
    const FMOD_RESULT result = AddUnitOnTop(*system_, ch->top, unit, c);
    if (result != FMOD_OK)
        return result;
    // FreeChannel finds the unit through these two fields and takes it out of the graph when the
    // play ends. The generation ties it to this play and not just to the slot.
    unit->chainOfChannel = ch;
    unit->chainChannelGeneration = ch->generation;
    if (connection != nullptr)
        *connection = ToPublic(c);
    return FMOD_OK;
}

// The head lives only as long as the play, because FreeChannel destroys it.
FMOD_RESULT Channel::getDSPHead(DSP** dsp)
{
    CHANNEL_ENTER("Channel::getDSPHead", "%s", "");
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = ToPublic(ch->head);
    return FMOD_OK;
}

FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    CHANNEL_ENTER("Channel::setMode", "0x%x", mode);
    constexpr FMOD_MODE kLoopBits = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI;
    constexpr FMOD_MODE kDimensionBits = FMOD_2D | FMOD_3D;
    // Each group of bits is replaced only if the caller names one of its bits. FMOD_LOOP_NORMAL on
    // a 2D channel changes the looping and leaves it 2D; a mode of 0 changes nothing. Bits outside
    // the two groups are ignored.
    if ((mode & kLoopBits) != 0)
        ch->mode = (ch->mode & ~kLoopBits) | (mode & kLoopBits);
    if ((mode & kDimensionBits) != 0)
        ch->mode = (ch->mode & ~kDimensionBits) | (mode & kDimensionBits);
    // The switch between 2D and 3D may have changed, so the 3D state is brought up to date at
    // once.
    ComputeChannel3D(*system_, *ch);
    return FMOD_OK;
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode)
{
    CHANNEL_ENTER("Channel::getMode", "%s", "");
    if (mode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mode = ch->mode;
    return FMOD_OK;
}

FMOD_RESULT Channel::setUserData(void* userdata)
{
    CHANNEL_ENTER("Channel::setUserData", "%p", userdata);
    // Belongs to the play: ResetChannel wipes it before the slot is used again.
    ch->userData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Channel::getUserData(void** userdata)
{
    CHANNEL_ENTER("Channel::getUserData", "%s", "");
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = ch->userData;
    return FMOD_OK;
}
} // namespace FMOD
