// Sounds: creating, opening (at once or on the open thread) and their calls.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlatformLayer/FMOD/KitInternal.h"

namespace FMOD
{
using namespace Kit;

namespace
{

// Turns one probed description into a playable sound, in one of three forms: a stream gets a
// decoder over the shared bytes, a compressed sample keeps its own copy of the encoded bytes, and
// anything else is decoded whole into samples. OpenSound calls it once for a plain sound and once
// per entry of a bank.
FMOD_RESULT PrepareData(SoundI& sound, const SoundInfo& info, const std::shared_ptr<ByteSource>& bytes)
{
    sound.info = info;
    sound.defaultFrequency = static_cast<float>(info.frequency);
    // Raw sounds keep the frequency from DescribeRaw, which was already given the same exinfo.
    if (sound.hasExinfo && sound.exinfo.defaultfrequency > 0 && info.type != FMOD_SOUND_TYPE_RAW)
        sound.defaultFrequency = static_cast<float>(sound.exinfo.defaultfrequency);
    // Both points zero means the whole sound. loopEnd is inclusive, so 48000 frames loop from 0 to
    // 47999; an empty sound gets 0 rather than a wrapped 0 - 1.
    if (info.loopStart == 0 && info.loopEnd == 0)
    {
        sound.loopStart = 0;
        sound.loopEnd = info.lengthFrames > 0 ? info.lengthFrames - 1 : 0;
    }
    else
    {
        sound.loopStart = info.loopStart;
        sound.loopEnd = info.loopEnd;
    }
    // An empty sound opens successfully, with neither decoder nor samples.
    if (info.lengthFrames == 0)
        return FMOD_OK;
    if (sound.IsStream())
    {
        sound.bytes = bytes;
        sound.streamDecoder = MakeDecoder(info, bytes);
        return sound.streamDecoder != nullptr ? FMOD_OK : FMOD_ERR_FORMAT;
    }
    // Only Vorbis stays compressed; PCM opened with this flag falls through to the full decode.
    if ((sound.mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0 && info.codec == CodecKind::Vorbis)
    {
        // The compressed bytes stay in memory; each play decodes them itself.
        if (info.dataSize > 0xFFFFFFFFull)
            return FMOD_ERR_FORMAT;
        std::vector<uint8_t> data(static_cast<size_t>(info.dataSize));
        uint32_t read = 0;
        FMOD_RESULT result = bytes->ReadAt(info.dataOffset, static_cast<uint32_t>(data.size()), data.data(), &read);
        // The byte count decides, not the result code: a short read that reports success or end of
        // file means the description promised more data than there is, while a real I/O error is
        // passed on.
        if (read != data.size())
            return result == FMOD_OK || result == FMOD_ERR_FILE_EOF ? FMOD_ERR_FORMAT : result;
        // The source must take its own copy (true), because data is gone when this block ends.
        sound.bytes = std::shared_ptr<ByteSource>(MakeMemorySource(data.data(), data.size(), true));
        // The copy starts at this sound's first encoded byte, so an offset into the original file
        // or bank no longer applies.
        sound.info.dataOffset = 0;
        return FMOD_OK;
    }
    return DecodeWhole(info, bytes, sound.samples);
}

// Fills found with one description for a plain file or one per entry for a bank. The bank flag
// tells OpenSound which shape it got, since a bank with a single entry still becomes a container
// with one sub-sound.
FMOD_RESULT Probe(SoundI& sound, const std::shared_ptr<ByteSource>& bytes, FMOD_SOUND_TYPE type, std::vector<SoundInfo>& found, bool& bank)
{
    bank = false;
    found.clear();
    SoundInfo info;
    FMOD_RESULT result = FMOD_ERR_FORMAT;
    switch (type)
    {
    case FMOD_SOUND_TYPE_FSB:
        bank = true;
        return ProbeSoundBank(bytes, found);
    case FMOD_SOUND_TYPE_WAV: result = ProbeWav(*bytes, info); break;
    case FMOD_SOUND_TYPE_OGGVORBIS: result = ProbeVorbis(bytes, info); break;
    case FMOD_SOUND_TYPE_RAW: result = DescribeRaw(*bytes, sound.hasExinfo ? &sound.exinfo : nullptr, info); break;
    default: return FMOD_ERR_FORMAT;
    }
    if (result == FMOD_OK)
        found.push_back(info);
    return result;
}

// Raw data has no signature, so it is never detected here and has to be asked for. An unknown type
// ends as FMOD_ERR_FORMAT in Probe.
FMOD_SOUND_TYPE SniffType(ByteSource& bytes)
{
    char magic[4] = {};
    uint32_t read = 0;
    bytes.ReadAt(0, 4, magic, &read);
    if (read < 4)
        return FMOD_SOUND_TYPE_UNKNOWN;
    if (std::memcmp(magic, "KSBK", 4) == 0)
        return FMOD_SOUND_TYPE_FSB;
    if (std::memcmp(magic, "RIFF", 4) == 0)
        return FMOD_SOUND_TYPE_WAV;
    if (std::memcmp(magic, "OggS", 4) == 0)
        return FMOD_SOUND_TYPE_OGGVORBIS;
    return FMOD_SOUND_TYPE_UNKNOWN;
}

// Deletes a sound and one level of children, which is as deep as OpenSound builds. Channels
// playing any of them must be stopped first, as release does.
void DeleteSoundTree(SoundI* sound)
{
    for (SoundI* sub : sound->subsounds)
        delete sub;
    delete sound;
}
} // namespace

namespace Kit
{
// Does the slow part of opening: finds the bytes, settles the type, probes, then prepares the
// data. It must be called without the system lock, which it takes briefly itself. It leaves the
// openState of the sound itself alone and marks only sub-sounds ready; on failure the record still
// belongs to the caller.
FMOD_RESULT OpenSound(SystemI& system, SoundI& sound)
{
    // Memory sounds arrive with their source already set by createSound; only named files are
    // opened here.
    std::shared_ptr<ByteSource> bytes = sound.bytes;
    if (bytes == nullptr)
    {
        FileCallbackSet callbacks{};
        {
            // The callbacks are copied as one consistent set and the lock is dropped before any
            // file work. Holding it through a long read or decode would make the device callback,
            // which only tries the lock, output silence.
            Lock guard(system.lock);
            callbacks = FileCallbackSet{system.files.open, system.files.close, system.files.read, system.files.seek};
        }
        // A user open callback replaces the whole set, so a handle from one set is never passed to
        // the read or close of the other.
        if (sound.hasExinfo && sound.exinfo.useropen != nullptr)
            callbacks = FileCallbackSet{sound.exinfo.useropen, sound.exinfo.userclose, sound.exinfo.userread, sound.exinfo.userseek};
        const uint32_t offset = sound.hasExinfo ? sound.exinfo.fileoffset : 0;
        const uint32_t length = sound.hasExinfo ? sound.exinfo.length : 0;
        std::unique_ptr<ByteSource> file;
        FMOD_RESULT result = OpenFileSource(sound.name.c_str(), callbacks, offset, length, file);
        if (result != FMOD_OK)
            return result;
        bytes = std::shared_ptr<ByteSource>(std::move(file));
    }
    FMOD_SOUND_TYPE type = sound.hasExinfo ? sound.exinfo.suggestedsoundtype : FMOD_SOUND_TYPE_UNKNOWN;
    // FMOD_OPENRAW wins over a suggested type, and the signature is looked at only when neither
    // settles it.
    if ((sound.mode & FMOD_OPENRAW) != 0)
        type = FMOD_SOUND_TYPE_RAW;
    else if (type == FMOD_SOUND_TYPE_UNKNOWN)
        type = SniffType(*bytes);
    std::vector<SoundInfo> found;
    bool bank = false;
    FMOD_RESULT result = Probe(sound, bytes, type, found, bank);
    if (result != FMOD_OK)
        return result;
    if (!bank)
    {
        result = PrepareData(sound, found.front(), bytes);
        // Must follow PrepareData, which fills samples. Once decoded samples exist the encoded
        // source is dropped to free its memory; streams and compressed samples still read from it.
        sound.bytes = sound.IsStream() || sound.samples.size() == 0 ? sound.bytes : nullptr;
        return result;
    }
    // The container has no audio of its own and takes its channels and frequency from the first
    // entry. front() exists because the bank probe rejects a count of zero.
    sound.info.type = FMOD_SOUND_TYPE_FSB;
    sound.info.channels = found.front().channels;
    sound.info.frequency = found.front().frequency;
    sound.defaultFrequency = static_cast<float>(sound.info.frequency);
    for (const SoundInfo& info : found)
    {
        SoundI* sub = new SoundI;
        sub->system = &system;
        // Sub-sounds are prepared right here, within the parent's open, so the non-blocking flag
        // does not carry over to them.
        sub->mode = sound.mode & ~FMOD_NONBLOCKING;
        sub->parent = &sound;
        sub->hasExinfo = sound.hasExinfo;
        sub->exinfo = sound.exinfo;
        result = PrepareData(*sub, info, bytes);
        sub->openState.store(FMOD_OPENSTATE_READY);
        // Added before the result is checked, so that the cleanup below also frees the one that
        // failed. If the third of five entries fails, three are deleted and the whole open fails.
        sound.subsounds.push_back(sub);
        if (result != FMOD_OK)
        {
            for (SoundI* s : sound.subsounds)
                delete s;
            // The list is emptied because the caller still deletes the parent with
            // DeleteSoundTree, which would otherwise free the same children again.
            sound.subsounds.clear();
            return result;
        }
    }
    return FMOD_OK;
}

} // namespace Kit

// Validates the arguments, builds a record and opens it, either before returning or through the
// open queue. Once the out pointer itself is accepted, any failure leaves it null. A non-blocking
// call returns FMOD_OK before the outcome is known, so a bad file shows up only through
// getOpenState.
FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    const bool fromMemory = (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) != 0;
    // Memory data need not be a terminated string, so it must not reach the %s.
    KIT_ENTER("System::createSound", "%s, 0x%x", fromMemory || name_or_data == nullptr ? "<memory>" : name_or_data, mode);
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    // The size field must match this build's struct, or the fields read later could lie at other
    // offsets.
    if (name_or_data == nullptr || (exinfo != nullptr && exinfo->cbsize != static_cast<int>(sizeof(FMOD_CREATESOUNDEXINFO))))
        return FMOD_ERR_INVALID_PARAM;
    // A memory block carries no size of its own, so exinfo must give it. For files the same field
    // is optional and goes to OpenFileSource with fileoffset.
    if (fromMemory && (exinfo == nullptr || exinfo->length == 0))
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    {
        // Held only for this check, since OpenSound takes the same lock later.
        Lock guard(self->lock);
        if (!self->initialized)
            return FMOD_ERR_UNINITIALIZED;
    }
    SoundI* record = new SoundI;
    record->system = self;
    record->mode = mode;
    if (exinfo != nullptr)
    {
        // The struct is copied because the open may run after the caller's own has gone out of
        // scope.
        record->exinfo = *exinfo;
        record->hasExinfo = true;
        record->userData = exinfo->userdata;
    }
    if (fromMemory)
        // Copied now unless the caller keeps the memory: the caller may free it when this returns.
        record->bytes = std::shared_ptr<ByteSource>(MakeMemorySource(name_or_data, exinfo->length, (mode & FMOD_OPENMEMORY_POINT) == 0));
    else
        record->name = name_or_data;
    if ((mode & FMOD_NONBLOCKING) != 0)
    {
        {
            Lock guard(self->lock);
            self->sounds.push_back(record);
        }
        // Stored before queueing: in the other order, an open that finished quickly could have its
        // final state overwritten with LOADING.
        record->openState.store(FMOD_OPENSTATE_LOADING);
        QueueOpen(*self, record);
        *sound = ToPublic(record);
        return FMOD_OK;
    }
    const FMOD_RESULT result = OpenSound(*self, *record);
    if (result != FMOD_OK)
    {
        // The record was not yet in system->sounds, so it can be deleted without the lock or a
        // list update.
        DeleteSoundTree(record);
        return result;
    }
    record->openState.store(FMOD_OPENSTATE_READY);
    Lock guard(self->lock);
    self->sounds.push_back(record);
    *sound = ToPublic(record);
    return FMOD_OK;
}

// Opens most sound calls: traces the call, then declares self and system_ and holds the system
// lock until the method returns. Code after it must not wait for an open to finish, because
// OpenSound needs that lock.
#define SOUND_ENTER(name, ...)             \
    KIT_ENTER(name, __VA_ARGS__);          \
    SoundI* self = ToI(this);              \
    SystemI* system_ = self->system;       \
    Lock guard_(system_->lock)

// Stops every channel playing the sound or its sub-sounds, then unlinks and deletes it.
// SOUND_ENTER is not used because the wait for a pending open has to happen without the system
// lock: OpenSound takes that lock, and the two would block each other.
FMOD_RESULT Sound::release()
{
    KIT_ENTER("Sound::release", "%s", "");
    SoundI* self = ToI(this);
    SystemI* system = self->system;
    // Releasing a sound still opening waits for the open to end.
    if (self->openState.load(std::memory_order_acquire) == FMOD_OPENSTATE_LOADING)
        WaitForOpen(*system, self);
    Lock guard(system->lock);
    // Channels hold a plain pointer to their sound, so each must be stopped before the delete or
    // the mixer would read freed memory.
    auto stopPlays = [&](SoundI* target) {
        for (ChannelI& channel : system->channels)
            if (channel.inUse && channel.sound == target)
                StopChannel(*system, channel);
    };
    for (SoundI* sub : self->subsounds)
        stopPlays(sub);
    stopPlays(self);
    // A released sub-sound leaves its parent's list, so the parent will not delete it again. Later
    // indexes move down: after index 1 of three is released, getSubSound(1) returns the former
    // index 2.
    if (self->parent != nullptr)
    {
        auto& siblings = self->parent->subsounds;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
        delete self;
        return FMOD_OK;
    }
    system->sounds.erase(std::remove(system->sounds.begin(), system->sounds.end(), self), system->sounds.end());
    DeleteSoundTree(self);
    return FMOD_OK;
}

FMOD_RESULT Sound::getSystemObject(System** system)
{
    SOUND_ENTER("Sound::getSystemObject", "%s", "");
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = ToPublic(system_);
    return FMOD_OK;
}

// Reads only the atomic state and takes no lock, so polling it does not wait for a mix or another
// call. Every out pointer may be null. Progress is all or nothing: 0 until ready, then 100.
FMOD_RESULT Sound::getOpenState(FMOD_OPENSTATE* openstate, unsigned int* percentbuffered, bool* starving, bool* diskbusy)
{
    KIT_ENTER("Sound::getOpenState", "%s", "");
    SoundI* self = ToI(this);
    const int state = self->openState.load(std::memory_order_acquire);
    if (openstate != nullptr)
        *openstate = static_cast<FMOD_OPENSTATE>(state);
    if (percentbuffered != nullptr)
        *percentbuffered = state == FMOD_OPENSTATE_READY ? 100 : 0;
    if (starving != nullptr)
        *starving = false;
    if (diskbusy != nullptr)
        *diskbusy = state == FMOD_OPENSTATE_LOADING;
    // A failed open is told by the state; the call itself succeeds.
    return FMOD_OK;
}

FMOD_RESULT Sound::getNumSubSounds(int* numsubsounds)
{
    SOUND_ENTER("Sound::getNumSubSounds", "%s", "");
    if (numsubsounds == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // The open fills subsounds without holding the lock, so the lock alone does not protect this
    // read; the READY state does.
    if (self->openState.load(std::memory_order_acquire) != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    *numsubsounds = static_cast<int>(self->subsounds.size());
    return FMOD_OK;
}

// The returned sub-sound still belongs to its parent, and releasing the parent deletes it too.
FMOD_RESULT Sound::getSubSound(int index, Sound** subsound)
{
    SOUND_ENTER("Sound::getSubSound", "%d", index);
    if (subsound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *subsound = nullptr;
    if (self->openState.load(std::memory_order_acquire) != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    if (index < 0 || index >= static_cast<int>(self->subsounds.size()))
        return FMOD_ERR_INVALID_PARAM;
    *subsound = ToPublic(self->subsounds[static_cast<size_t>(index)]);
    return FMOD_OK;
}

// Converts the stored frame count to the unit asked for. Milliseconds round down: 100000 frames at
// 44100 Hz give 2267. The products are made in 64 bits, because frames times 1000 would overflow
// 32 bits from about 97 seconds at that rate.
FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype)
{
    SOUND_ENTER("Sound::getLength", "%u", lengthtype);
    if (length == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (self->openState.load(std::memory_order_acquire) != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    const SoundInfo& info = self->info;
    switch (lengthtype)
    {
    case FMOD_TIMEUNIT_PCM: *length = info.lengthFrames; break;
    case FMOD_TIMEUNIT_MS:
        *length = info.frequency > 0 ? static_cast<unsigned int>(static_cast<uint64_t>(info.lengthFrames) * 1000u / info.frequency) : 0;
        break;
    // Counts four bytes per sample whatever the source format, so 1000 stereo frames give 8000.
    case FMOD_TIMEUNIT_PCMBYTES: *length = static_cast<unsigned int>(static_cast<uint64_t>(info.lengthFrames) * info.channels * 4u); break;
    // The size of the encoded data, not of the decoded samples.
    case FMOD_TIMEUNIT_RAWBYTES: *length = static_cast<unsigned int>(info.dataSize); break;
    default: return FMOD_ERR_INVALID_PARAM;
    }
    return FMOD_OK;
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    SOUND_ENTER("Sound::getFormat", "%s", "");
    if (self->openState.load(std::memory_order_acquire) != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    if (type != nullptr)
        *type = self->info.type;
    if (format != nullptr)
        *format = self->info.format;
    if (channels != nullptr)
        *channels = self->info.channels;
    if (bits != nullptr)
        *bits = self->info.bits;
    return FMOD_OK;
}

FMOD_RESULT Sound::setDefaults(float frequency, float volume, float pan, int priority)
{
    SOUND_ENTER("Sound::setDefaults", "%g, %g, %g, %d", frequency, volume, pan, priority);
    // Checked before the clamps below: every comparison with NaN is false, so a NaN would pass
    // through them unchanged.
    if (!std::isfinite(frequency) || !std::isfinite(volume) || !std::isfinite(pan))
        return FMOD_ERR_INVALID_FLOAT;
    if (priority < 0 || priority > kMaxPriority)
        return FMOD_ERR_INVALID_PARAM;
    self->defaultFrequency = frequency;
    // Volume and pan are clamped rather than refused (1.5 becomes 1, a pan of -3 becomes -1),
    // while a priority out of range is an error.
    self->defaultVolume = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    self->defaultPan = pan < -1 ? -1 : pan > 1 ? 1 : pan;
    self->defaultPriority = priority;
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    SOUND_ENTER("Sound::getDefaults", "%s", "");
    if (self->openState.load(std::memory_order_acquire) != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    if (frequency != nullptr)
        *frequency = self->defaultFrequency;
    if (volume != nullptr)
        *volume = self->defaultVolume;
    if (pan != nullptr)
        *pan = self->defaultPan;
    if (priority != nullptr)
        *priority = self->defaultPriority;
    return FMOD_OK;
}

FMOD_RESULT Sound::setLoopPoints(unsigned int loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int loopend, FMOD_TIMEUNIT loopendtype)
{
    SOUND_ENTER("Sound::setLoopPoints", "%u, %u, %u, %u", loopstart, loopstarttype, loopend, loopendtype);
    if (self->openState.load(std::memory_order_acquire) != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    // Converts a point to frames, rounding down: 1500 ms at 44100 Hz is frame 66150. Units other
    // than PCM and milliseconds return false.
    auto toFrames = [&](unsigned int value, FMOD_TIMEUNIT unit, uint64_t& frames) {
        if (unit == FMOD_TIMEUNIT_PCM)
            frames = value;
        else if (unit == FMOD_TIMEUNIT_MS)
            frames = static_cast<uint64_t>(value) * static_cast<uint64_t>(self->info.frequency) / 1000u;
        else
            return false;
        return true;
    };
    uint64_t start = 0, end = 0;
    if (!toFrames(loopstart, loopstarttype, start) || !toFrames(loopend, loopendtype, end))
        return FMOD_ERR_INVALID_PARAM;
    // A container's points are kept for its sub-sounds; a playable sound needs them inside it.
    const uint64_t length = self->info.lengthFrames;
    // The end is inclusive, so a 48000-frame sound accepts at most 47999, and a loop needs at
    // least two frames. For a playable sound this check also makes the narrowing to 32 bits below
    // lossless.
    if (self->subsounds.empty() && (start >= end || end >= length))
        return FMOD_ERR_INVALID_PARAM;
    self->loopStart = static_cast<uint32_t>(start);
    self->loopEnd = static_cast<uint32_t>(end);
    // Each sub-sound takes the points only if they fit. With 0 to 30000, one of 48000 frames
    // changes and one of 20000 silently keeps its own loop.
    for (SoundI* sub : self->subsounds)
        if (start < end && end < sub->info.lengthFrames)
        {
            sub->loopStart = static_cast<uint32_t>(start);
            sub->loopEnd = static_cast<uint32_t>(end);
        }
    return FMOD_OK;
}

// Reports in PCM frames only, and the units are checked even for a pointer that is null.
FMOD_RESULT Sound::getLoopPoints(unsigned int* loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int* loopend, FMOD_TIMEUNIT loopendtype)
{
    SOUND_ENTER("Sound::getLoopPoints", "%s", "");
    if (loopstarttype != FMOD_TIMEUNIT_PCM || loopendtype != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    if (loopstart != nullptr)
        *loopstart = self->loopStart;
    if (loopend != nullptr)
        *loopend = self->loopEnd;
    return FMOD_OK;
}

FMOD_RESULT Sound::setMode(FMOD_MODE mode)
{
    SOUND_ENTER("Sound::setMode", "0x%x", mode);
    constexpr FMOD_MODE kLoopBits = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI;
    // Only the loop bits can change after opening; others, such as streaming, decided how the data
    // was prepared and are ignored. A mode without loop bits leaves the sound as it was.
    if ((mode & kLoopBits) != 0)
        self->mode = (self->mode & ~kLoopBits) | (mode & kLoopBits);
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode)
{
    SOUND_ENTER("Sound::getMode", "%s", "");
    if (mode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mode = self->mode;
    return FMOD_OK;
}

FMOD_RESULT Sound::setUserData(void* userdata)
{
    SOUND_ENTER("Sound::setUserData", "%p", userdata);
    // Replaces the value createSound took from exinfo; the pointer is only stored and never freed
    // here.
    self->userData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** userdata)
{
    SOUND_ENTER("Sound::getUserData", "%s", "");
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = self->userData;
    return FMOD_OK;
}
} // namespace FMOD
