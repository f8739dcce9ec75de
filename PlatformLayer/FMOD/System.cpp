/*
 * Runs an audio system from System_Create through init, update and close to release, and keeps the
 * settings that shape its mix. Each record takes a slot in a global table, and channel handles
 * carry that slot with an index and a generation, so a handle to a finished play can be told from
 * a current one. Settings that init builds the output and channels from are refused while the
 * system is initialized. When the output is not real-time, update first mixes the blocks the
 * supplied clock calls for, then refreshes 3D values and ends finished plays.
 */
#include <cmath>
#include <cstring>

#include "PlatformLayer/FMOD/KitInternal.h"
#include "PlatformLayer/FMOD/KitOutput.h"

namespace FMOD
{
using namespace Kit;

namespace
{
// Guards the slot table alone; the state inside a system is guarded by that system's own lock.
KitMutex g_RegistryLock;
SystemI* g_Systems[kMaxSystems] = {};


// Gives the channel count that init uses for the output and getSoftwareFormat reports. Modes
// without a case of their own, FMOD_SPEAKERMODE_RAW among them, count as stereo.
int ChannelsOfSpeakerMode(FMOD_SPEAKERMODE mode)
{
    switch (mode)
    {
    case FMOD_SPEAKERMODE_MONO: return 1;
    case FMOD_SPEAKERMODE_QUAD: return 4;
    case FMOD_SPEAKERMODE_SURROUND: return 5;
    case FMOD_SPEAKERMODE_5POINT1: return 6;
    case FMOD_SPEAKERMODE_7POINT1: return 8;
    default: return 2;
    }
}

bool IsFinite(float v) { return std::isfinite(v); }

// Copies as much of the name as fits and always terminates it: "Speakers" into a buffer of 4
// becomes "Spe". A null buffer or a length of zero or less is left untouched.
void CopyName(const std::string& from, char* name, int namelen)
{
    if (name == nullptr || namelen <= 0)
        return;
    std::strncpy(name, from.c_str(), static_cast<size_t>(namelen) - 1);
    // strncpy writes no terminator when the source fills the whole count, so it is set by hand.
    name[namelen - 1] = '\0';
}
} // namespace

namespace Kit
{
// Takes the lowest free slot and stores its number in the record, since EncodeChannel packs that
// number into every handle. Returns false when all kMaxSystems slots are taken, which
// System_Create reports as FMOD_ERR_MEMORY.
bool RegisterSystem(SystemI* system)
{
    Lock guard(g_RegistryLock);
    for (int i = 0; i < kMaxSystems; ++i)
        if (g_Systems[i] == nullptr)
        {
            g_Systems[i] = system;
            system->slot = i;
            return true;
        }
    return false;
}

void UnregisterSystem(SystemI* system)
{
    Lock guard(g_RegistryLock);
    // The entry is cleared only if it still points at this system, so a record that never got a
    // slot cannot evict another one.
    if (system->slot >= 0 && system->slot < kMaxSystems && g_Systems[system->slot] == system)
        g_Systems[system->slot] = nullptr;
}

// Packs a channel into a pointer-sized number that is never dereferenced. The index takes the low
// 20 bits, slot + 1 the next 12 and the generation the bits above. Slot 0, index 5, generation 2
// gives 0x200100005, and the final shift by 4 makes the handle 0x2001000050. ChannelSystem and
// ResolveChannel undo the same layout, so all three must change together.
Channel* EncodeChannel(const SystemI& system, const ChannelI& channel)
{
    const uint64_t value = (static_cast<uint64_t>(channel.generation) << 32) | (static_cast<uint64_t>(system.slot + 1) << 20) |
                           static_cast<uint64_t>(channel.index);
    return reinterpret_cast<Channel*>(static_cast<uintptr_t>(value << 4));
}

// Finds the system a handle belongs to from its slot bits alone, without checking the channel;
// ResolveChannel does that next. The result is null for a bad slot or one whose system has been
// unregistered.
SystemI* ChannelSystem(Channel* handle)
{
    const uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)) >> 4;
    // The slot is stored plus one, so zero bits decode to -1 and are rejected.
    const int slot = static_cast<int>((value >> 20) & 0xFFF) - 1;
    if (handle == nullptr || slot < 0 || slot >= kMaxSystems)
        return nullptr;
    Lock guard(g_RegistryLock);
    return g_Systems[slot];
}

// Turns a handle back into its channel, or null when the index is out of range, the channel is
// free, or its generation has moved on because a later play took it. The pointer leads into
// system.channels, so it must not be kept across close or init, which clear that vector. No lock
// is taken here.
ChannelI* ResolveChannel(SystemI& system, Channel* handle)
{
    const uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)) >> 4;
    const uint32_t generation = static_cast<uint32_t>(value >> 32);
    const size_t index = static_cast<size_t>(value & 0xFFFFF);
    if (index >= system.channels.size())
        return nullptr;
    ChannelI& channel = system.channels[index];
    return channel.inUse && channel.generation == generation ? &channel : nullptr;
}
} // namespace Kit

// Every system starts with a master group and a head unit, and both must exist before they can be
// connected. This happens before init, so groups can be created and attached to the master on a
// system that is not yet running.
SystemI::SystemI()
{
    master = NewGroup(*this, "master", true);
    systemHead = NewUnit(*this, UnitKind::SystemHead);
    Connect(master->top, systemHead);
}

SystemI::~SystemI() = default;

FMOD_RESULT System_Create(System** system)
{
    KIT_ENTER("System_Create", "%s", "");
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    // The caller's pointer stays null until the record is registered, so a failed call never hands
    // out a system.
    SystemI* record = new SystemI;
    if (!RegisterSystem(record))
    {
        delete record;
        return FMOD_ERR_MEMORY;
    }
    *system = ToPublic(record);
    return FMOD_OK;
}

namespace
{
// One level for the whole process, not one per system; being atomic, it needs no lock.
std::atomic<FMOD_DEBUGLEVEL> g_DebugLevel{0};
} // namespace

FMOD_RESULT Debug_SetLevel(FMOD_DEBUGLEVEL level)
{
    g_DebugLevel.store(level);
    return FMOD_OK;
}

FMOD_RESULT Debug_GetLevel(FMOD_DEBUGLEVEL* level)
{
    if (level == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *level = g_DebugLevel.load();
    return FMOD_OK;
}

// Closes the system first so that its output and threads are stopped before anything they use is
// deleted. The handle must not be used after this returns.
FMOD_RESULT System::release()
{
    KIT_ENTER("System::release", "%s", "");
    SystemI* self = ToI(this);
    close();
    {
        Lock guard(self->lock);
        for (SoundI* sound : self->sounds)
        {
            // Subsounds are freed through their parent, so a subsound must not also stand in the
            // sounds list or it would be deleted twice.
            for (SoundI* sub : sound->subsounds)
                delete sub;
            delete sound;
        }
        self->sounds.clear();
        for (UnitI* unit : self->units)
        {
            // Disconnecting and the custom release callbacks happen in a pass of their own while
            // all units still exist; deleting in the same loop could leave a later unit linked to
            // freed memory. The release callback runs only for custom units marked as created.
            DisconnectUnit(unit, true, true);
            if (unit->kind == UnitKind::Custom && unit->created && unit->description.release != nullptr)
                unit->description.release(&unit->state);
        }
        for (UnitI* unit : self->units)
            delete unit;
        self->units.clear();
        for (GroupI* group : self->groups)
            delete group;
        self->groups.clear();
    }
    // The guard's block has ended by now, because the lock is a member of the record and must not
    // be held when it is deleted. Unregistering first stops ChannelSystem from finding a deleted
    // system.
    UnregisterSystem(self);
    delete self;
    return FMOD_OK;
}

// Checks the arguments, picks an output, builds the channel array, starts the worker threads and
// starts the output last. A second call without close in between returns FMOD_ERR_INITIALIZED.
FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata)
{
    KIT_ENTER("System::init", "%d, 0x%x", maxchannels, flags);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    if (maxchannels < 0 || maxchannels > kMaxChannels)
        return FMOD_ERR_INVALID_PARAM;
    // This kit has no session to configure: the record is only kept.
    self->hasExtraDriverData = extradriverdata != nullptr;
    // Copies a fixed number of bytes, the size of the stored record, so the caller's block must be
    // at least that large.
    if (extradriverdata != nullptr)
        std::memcpy(self->extraDriverData, extradriverdata, sizeof(self->extraDriverData));
    // Autodetect means no sound here. outputType itself keeps the autodetect value, and getOutput
    // applies the same mapping when asked.
    FMOD_OUTPUTTYPE type = self->outputType == FMOD_OUTPUTTYPE_AUTODETECT ? FMOD_OUTPUTTYPE_NOSOUND : self->outputType;
    std::unique_ptr<Output> output;
    switch (type)
    {
    case FMOD_OUTPUTTYPE_NOSOUND: output = MakeNoSoundOutput(); break;
    case FMOD_OUTPUTTYPE_WAVWRITER: output = MakeWavOutput(self->wavToMemory ? std::string() : self->wavPath, self->sampleRate); break;
    case FMOD_OUTPUTTYPE_SDL2:
        // This leaves before channels, output or threads are set up, so there is nothing to undo.
        if (SdlDriverCount() == 0)
            return FMOD_ERR_OUTPUT_INIT;
        output = MakeSdlOutput(self->driver);
        break;
    default: return FMOD_ERR_OUTPUT_INIT;
    }
    self->outputChannels = ChannelsOfSpeakerMode(self->speakerMode);
    self->channels.clear();
    // The array gets its full size once and is not resized while the system runs, which keeps
    // channel pointers valid. Zero channels is allowed.
    self->channels.resize(static_cast<size_t>(maxchannels));
    // Each index must equal the position in the array, because handles store the index and
    // ResolveChannel looks the channel up by it.
    for (int i = 0; i < maxchannels; ++i)
        self->channels[static_cast<size_t>(i)].index = i;
    self->output = std::move(output);
    // A real-time output drives the mix from its own thread, so the mixer thread is started just
    // for the others.
    if (!self->output->IsRealTime())
        StartMixerThread(*self);
    StartOpenThread(*self);
    // Set before Start, so anything that runs as the output starts already sees an initialized
    // system.
    self->initialized = true;
    FMOD_RESULT result = self->output->Start(*self);
    if (result != FMOD_OK)
    {
        self->initialized = false;
        // The lock is let go while the threads stop, as close also does, and taken again before
        // the output and channels are dropped. It must be held on return, since the guard unlocks
        // it.
        self->lock.unlock();
        StopMixerThread(*self);
        StopOpenThread(*self);
        self->lock.lock();
        self->output.reset();
        self->channels.clear();
        return result;
    }
    return FMOD_OK;
}

// Stops the output and both threads, then frees the channels, in that order, so nothing is still
// mixing them. Closing a system that is not initialized succeeds and does nothing, which lets
// release call this unconditionally. Sounds, groups and units survive, and init may be called
// again.
FMOD_RESULT System::close()
{
    KIT_ENTER("System::close", "%s", "");
    SystemI* self = ToI(this);
    {
        Lock guard(self->lock);
        if (!self->initialized)
            return FMOD_OK;
    }
    // Without the lock: a real-time output waits here for its thread, which may wait for the lock.
    self->output->Stop();
    StopMixerThread(*self);
    StopOpenThread(*self);
    Lock guard(self->lock);
    // Plays end without callbacks: the system's users have gone by now.
    for (ChannelI& channel : self->channels)
        if (channel.inUse)
            FreeChannel(*self, channel);
    self->output.reset();
    self->channels.clear();
    self->initialized = false;
    return FMOD_OK;
}

// Does the regular work of the main thread: mixes if the output is not real-time, recomputes 3D
// values, ends finished plays and reports device changes. Callbacks are made from here with the
// system lock held.
FMOD_RESULT System::update()
{
    KIT_ENTER("System::update", "%s", "");
    SystemI* self = ToI(this);
    bool realTime = false;
    {
        Lock guard(self->lock);
        if (!self->initialized)
            return FMOD_ERR_UNINITIALIZED;
        // Read under the lock and kept, because the waiting and mixing below run without it.
        realTime = self->output->IsRealTime();
    }
    if (!realTime)
    {
        // Opens started before this update are done now, and the mix follows
        // the supplied clock: both keep runs identical.
        WaitForOpens(*self);
        unsigned blocks = 0;
        {
            Lock guard(self->lock);
            // Frames that should have been mixed by now. The small addition keeps a sum such as
            // 2047.9999999 from being floored to one frame too few.
            const uint64_t target = static_cast<uint64_t>(std::floor(self->suppliedSeconds * self->sampleRate + 1e-6));
            const uint64_t clock = self->dspClock.load();
            if (target > clock)
                blocks = static_cast<unsigned>((target - clock) / self->bufferLength);
        }
        RunMixer(*self, blocks);
    }
    Lock guard(self->lock);
    for (ChannelI& channel : self->channels)
        if (channel.inUse && !channel.ended)
            ComputeChannel3D(*self, channel);
    // End callbacks, in channel order. A callback may stop or start other plays.
    for (ChannelI& channel : self->channels)
        if (channel.inUse && channel.ended)
            StopChannel(*self, channel);
    // The poll stands first so that it runs even when no callback is set.
    if (self->output->PollDeviceListChanged() && self->systemCallback != nullptr)
        self->systemCallback(reinterpret_cast<FMOD_SYSTEM*>(this), FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    KIT_ENTER("System::setOutput", "%d", output);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    if (output != FMOD_OUTPUTTYPE_AUTODETECT && output != FMOD_OUTPUTTYPE_NOSOUND && output != FMOD_OUTPUTTYPE_WAVWRITER &&
        output != FMOD_OUTPUTTYPE_SDL2)
        return FMOD_ERR_INVALID_PARAM;
    self->outputType = output;
    // Driver numbers belong to one output type, so the choice returns to driver 0.
    self->driver = 0;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    KIT_ENTER("System::getOutput", "%s", "");
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (output != nullptr)
        *output = self->outputType == FMOD_OUTPUTTYPE_AUTODETECT ? FMOD_OUTPUTTYPE_NOSOUND : self->outputType;
    return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int* numdrivers)
{
    KIT_ENTER("System::getNumDrivers", "%s", "");
    if (numdrivers == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    *numdrivers = OutputDriverCount(self->outputType);
    return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int id, char* name, int namelen, FMOD_GUID* guid)
{
    KIT_ENTER("System::getDriverInfo", "%d", id);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    std::string driverName;
    FMOD_GUID driverGuid{};
    if (!OutputDriverInfo(self->outputType, id, driverName, driverGuid))
        return FMOD_ERR_INVALID_PARAM;
    CopyName(driverName, name, namelen);
    if (guid != nullptr)
        *guid = driverGuid;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate, FMOD_SPEAKERMODE* controlpanelspeakermode)
{
    KIT_ENTER("System::getDriverCaps", "%d", id);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    const int count = OutputDriverCount(self->outputType);
    // Without drivers the no-sound output answers for driver 0.
    if (id < 0 || (count > 0 && id >= count) || (count == 0 && id != 0))
        return FMOD_ERR_INVALID_PARAM;
    if (caps != nullptr)
        *caps = FMOD_CAPS_OUTPUT_MULTICHANNEL;
    if (controlpaneloutputrate != nullptr)
        *controlpaneloutputrate = kDefaultSampleRate;
    if (controlpanelspeakermode != nullptr)
        *controlpanelspeakermode = FMOD_SPEAKERMODE_7POINT1;
    return FMOD_OK;
}

// Before init this just records the choice. Driver 0 is accepted even when the output lists no
// drivers.
FMOD_RESULT System::setDriver(int driver)
{
    KIT_ENTER("System::setDriver", "%d", driver);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    const int count = OutputDriverCount(self->outputType);
    if (driver < 0 || (driver >= count && driver != 0))
        return FMOD_ERR_INVALID_PARAM;
    if (self->initialized && driver != self->driver)
    {
        // Switching a running output restarts it on the new device.
        if (!self->output->IsRealTime())
        {
            self->driver = driver;
            return FMOD_OK;
        }
        // Stopping waits for the device's thread, which may wait for the lock.
        self->lock.unlock();
        self->output->Stop();
        self->lock.lock();
        // The old output is kept until the new one has started, so that it can be started again on
        // failure; self->driver then still names the old device.
        std::unique_ptr<Output> next = MakeSdlOutput(driver);
        if (next->Start(*self) != FMOD_OK)
        {
            self->output->Start(*self);
            return FMOD_ERR_OUTPUT_INIT;
        }
        self->output = std::move(next);
    }
    self->driver = driver;
    return FMOD_OK;
}

FMOD_RESULT System::getDriver(int* driver)
{
    KIT_ENTER("System::getDriver", "%s", "");
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (driver != nullptr)
        *driver = self->driver;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareChannels(int numsoftwarechannels)
{
    KIT_ENTER("System::setSoftwareChannels", "%d", numsoftwarechannels);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    if (numsoftwarechannels < 0 || numsoftwarechannels > kMaxSoftwareChannels)
        return FMOD_ERR_INVALID_PARAM;
    self->softwareChannels = numsoftwarechannels;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareChannels(int* numsoftwarechannels)
{
    KIT_ENTER("System::getSoftwareChannels", "%s", "");
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (numsoftwarechannels != nullptr)
        *numsoftwarechannels = self->softwareChannels;
    return FMOD_OK;
}

// Allowed only before init, because the output and the channel setup depend on these values. All
// ranges are checked before the first field is written, so a refused call changes nothing.
FMOD_RESULT System::setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int numoutputchannels, int maxinputchannels,
                                      FMOD_DSP_RESAMPLER resamplemethod)
{
    KIT_ENTER("System::setSoftwareFormat", "%d, %d, %d, %d, %d", samplerate, format, numoutputchannels, maxinputchannels, resamplemethod);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    if (samplerate < kMinSampleRate || samplerate > kMaxSampleRate || numoutputchannels < 0 || numoutputchannels > kMaxOutputChannels ||
        maxinputchannels < 0 || maxinputchannels > kMaxInputChannels)
        return FMOD_ERR_INVALID_PARAM;
    self->sampleRate = samplerate;
    self->softwareFormat = format;
    self->maxInputChannels = maxinputchannels;
    self->resampler = resamplemethod;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels, int* maxinputchannels,
                                      FMOD_DSP_RESAMPLER* resamplemethod, int* bits)
{
    KIT_ENTER("System::getSoftwareFormat", "%s", "");
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (samplerate != nullptr)
        *samplerate = self->sampleRate;
    if (format != nullptr)
        *format = self->softwareFormat;
    // The count follows the speaker mode, by the same function init uses, so 5.1 reports 6.
    if (numoutputchannels != nullptr)
        *numoutputchannels = ChannelsOfSpeakerMode(self->speakerMode);
    if (maxinputchannels != nullptr)
        *maxinputchannels = self->maxInputChannels;
    if (resamplemethod != nullptr)
        *resamplemethod = self->resampler;
    if (bits != nullptr)
        *bits = 32;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    KIT_ENTER("System::setDSPBufferSize", "%u, %d", bufferlength, numbuffers);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    if (bufferlength == 0 || bufferlength > kMaxDSPBufferLength || numbuffers < 1)
        return FMOD_ERR_INVALID_PARAM;
    self->bufferLength = bufferlength;
    self->bufferCount = numbuffers;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    KIT_ENTER("System::getDSPBufferSize", "%s", "");
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (bufferlength != nullptr)
        *bufferlength = self->bufferLength;
    if (numbuffers != nullptr)
        *numbuffers = self->bufferCount;
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE speakermode)
{
    KIT_ENTER("System::setSpeakerMode", "%d", speakermode);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    // The check relies on the order of the enum, with RAW as its lowest accepted value and
    // SRS5_1_MATRIX as its highest.
    if (speakermode < FMOD_SPEAKERMODE_RAW || speakermode > FMOD_SPEAKERMODE_SRS5_1_MATRIX)
        return FMOD_ERR_INVALID_PARAM;
    self->speakerMode = speakermode;
    return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* speakermode)
{
    KIT_ENTER("System::getSpeakerMode", "%s", "");
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (speakermode != nullptr)
        *speakermode = self->speakerMode;
    return FMOD_OK;
}

// Unlike the mix settings, this may be changed while the system is running.
FMOD_RESULT System::setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT filebuffersizetype)
{
    KIT_ENTER("System::setStreamBufferSize", "%u, %u", filebuffersize, filebuffersizetype);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (filebuffersize == 0 || (filebuffersizetype != FMOD_TIMEUNIT_MS && filebuffersizetype != FMOD_TIMEUNIT_PCM &&
                                filebuffersizetype != FMOD_TIMEUNIT_PCMBYTES && filebuffersizetype != FMOD_TIMEUNIT_RAWBYTES))
        return FMOD_ERR_INVALID_PARAM;
    self->streamBufferSize = filebuffersize;
    self->streamBufferUnit = filebuffersizetype;
    return FMOD_OK;
}

FMOD_RESULT System::getStreamBufferSize(unsigned int* filebuffersize, FMOD_TIMEUNIT* filebuffersizetype)
{
    KIT_ENTER("System::getStreamBufferSize", "%s", "");
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (filebuffersize != nullptr)
        *filebuffersize = self->streamBufferSize;
    if (filebuffersizetype != nullptr)
        *filebuffersizetype = self->streamBufferUnit;
    return FMOD_OK;
}

FMOD_RESULT System::setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose, FMOD_FILE_READCALLBACK userread,
                                  FMOD_FILE_SEEKCALLBACK userseek, FMOD_FILE_ASYNCREADCALLBACK, FMOD_FILE_ASYNCCANCELCALLBACK, int blockalign)
{
    KIT_ENTER("System::setFileSystem", "%d", blockalign);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    // A custom open needs read and seek with it, while close is optional. A null open passes
    // without further checks.
    if (useropen != nullptr && (userread == nullptr || userseek == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    self->files = FileCallbacks{useropen, userclose, userread, userseek};
    return FMOD_OK;
}

FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    KIT_ENTER("System::setCallback", "%p", reinterpret_cast<void*>(callback));
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    self->systemCallback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::getVersion(unsigned int* version)
{
    KIT_ENTER("System::getVersion", "%s", "");
    if (version == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *version = kVersion;
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    KIT_ENTER("System::set3DSettings", "%g, %g, %g", dopplerscale, distancefactor, rolloffscale);
    // Must come before the range check: every comparison with NaN is false, so NaN would pass the
    // tests below.
    if (!IsFinite(dopplerscale) || !IsFinite(distancefactor) || !IsFinite(rolloffscale))
        return FMOD_ERR_INVALID_FLOAT;
    // The distance factor multiplies the speed of sound in the Doppler formula, so zero is
    // refused; a Doppler scale of zero is valid and turns the effect off.
    if (dopplerscale < 0 || distancefactor <= 0 || rolloffscale < 0)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    self->dopplerScale = dopplerscale;
    self->distanceFactor = distancefactor;
    self->rolloffScale = rolloffscale;
    return FMOD_OK;
}

FMOD_RESULT System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale)
{
    KIT_ENTER("System::get3DSettings", "%s", "");
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (dopplerscale != nullptr)
        *dopplerscale = self->dopplerScale;
    if (distancefactor != nullptr)
        *distancefactor = self->distanceFactor;
    if (rolloffscale != nullptr)
        *rolloffscale = self->rolloffScale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DNumListeners(int numlisteners)
{
    KIT_ENTER("System::set3DNumListeners", "%d", numlisteners);
    if (numlisteners < 1 || numlisteners > kMaxListeners)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    // Lowering the count keeps the attributes of the listeners above it, but they cannot be read
    // or set until it is raised again.
    self->listenerCount = numlisteners;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel, const FMOD_VECTOR* forward,
                                            const FMOD_VECTOR* up)
{
    KIT_ENTER("System::set3DListenerAttributes", "%d", listener);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (listener < 0 || listener >= self->listenerCount)
        return FMOD_ERR_INVALID_PARAM;
    Listener& target = self->listeners[listener];
    // All vectors are checked before any is stored, so a bad one leaves the listener unchanged. A
    // null vector keeps its current value.
    for (const FMOD_VECTOR* v : {pos, vel, forward, up})
        if (v != nullptr && (!IsFinite(v->x) || !IsFinite(v->y) || !IsFinite(v->z)))
            return FMOD_ERR_INVALID_FLOAT;
    if (pos != nullptr)
        target.position = *pos;
    if (vel != nullptr)
        target.velocity = *vel;
    if (forward != nullptr)
        target.forward = *forward;
    if (up != nullptr)
        target.up = *up;
    return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward, FMOD_VECTOR* up)
{
    KIT_ENTER("System::get3DListenerAttributes", "%d", listener);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (listener < 0 || listener >= self->listenerCount)
        return FMOD_ERR_INVALID_PARAM;
    const Listener& source = self->listeners[listener];
    if (pos != nullptr)
        *pos = source.position;
    if (vel != nullptr)
        *vel = source.velocity;
    if (forward != nullptr)
        *forward = source.forward;
    if (up != nullptr)
        *up = source.up;
    return FMOD_OK;
}

FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    KIT_ENTER("System::set3DRolloffCallback", "%p", reinterpret_cast<void*>(callback));
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    self->rolloffCallback = callback;
    return FMOD_OK;
}

// A stream is an ordinary createSound call with the stream flag added, so its checks and results
// are those of createSound.
FMOD_RESULT System::createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    return createSound(name_or_data, mode | FMOD_CREATESTREAM, exinfo, sound);
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    KIT_ENTER("System::createChannelGroup", "%s", name != nullptr ? name : "");
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    GroupI* group = NewGroup(*self, name, false);
    // A new group hangs under the master group until it is moved.
    AttachGroup(self->master, group);
    *channelgroup = ToPublic(group);
    return FMOD_OK;
}

// Hands out a handle with the channel's current generation, even if nothing is playing on it; such
// a handle does not resolve until the channel is in use with that generation. Before init there
// are no channels, so every id is refused.
FMOD_RESULT System::getChannel(int channelid, Channel** channel)
{
    KIT_ENTER("System::getChannel", "%d", channelid);
    if (channel == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    if (channelid < 0 || channelid >= static_cast<int>(self->channels.size()))
        return FMOD_ERR_INVALID_PARAM;
    *channel = EncodeChannel(*self, self->channels[static_cast<size_t>(channelid)]);
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    KIT_ENTER("System::getMasterChannelGroup", "%s", "");
    if (channelgroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    *channelgroup = ToPublic(self->master);
    return FMOD_OK;
}

FMOD_RESULT System::getDSPHead(DSP** dsp)
{
    KIT_ENTER("System::getDSPHead", "%s", "");
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    *dsp = ToPublic(self->systemHead);
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int* channels)
{
    KIT_ENTER("System::getChannelsPlaying", "%s", "");
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    int count = 0;
    // A play that has ended but still waits for update to deliver its end callback is not counted.
    for (const ChannelI& channel : self->channels)
        if (channel.inUse && !channel.ended)
            ++count;
    if (channels != nullptr)
        *channels = count;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    KIT_ENTER("System::getDSPClock", "%s", "");
    SystemI* self = ToI(this);
    // One atomic load supplies both halves, so they belong to the same moment. A clock of
    // 0x100000005 gives hi 1 and lo 5.
    const uint64_t clock = self->dspClock.load();
    if (hi != nullptr)
        *hi = static_cast<unsigned int>(clock >> 32);
    if (lo != nullptr)
        *lo = static_cast<unsigned int>(clock);
    return FMOD_OK;
}

FMOD_RESULT System::setUserData(void* userdata)
{
    KIT_ENTER("System::setUserData", "%p", userdata);
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    self->userData = userdata;
    return FMOD_OK;
}

FMOD_RESULT System::getUserData(void** userdata)
{
    KIT_ENTER("System::getUserData", "%s", "");
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    *userdata = self->userData;
    return FMOD_OK;
}

// ---------------------------------------------------------------- extensions

FMOD_RESULT Kestu_AdvanceClock(System* system, double seconds)
{
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (system == nullptr || !(seconds >= 0.0) || seconds > 3600.0)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(system);
    Lock guard(self->lock);
    // Nothing is mixed here; the next update turns the added time into blocks.
    self->suppliedSeconds += seconds;
    return FMOD_OK;
}

// Mixes an exact number of blocks at once, without waiting for update. It is refused for a
// real-time output, which sets its own pace.
FMOD_RESULT Kestu_MixBlocks(System* system, unsigned int blocks)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(system);
    {
        Lock guard(self->lock);
        if (!self->initialized)
            return FMOD_ERR_UNINITIALIZED;
        if (self->output->IsRealTime())
            return FMOD_ERR_UNSUPPORTED;
        // The supplied clock moves with what was mixed, so a later update does not mix it again.
        self->suppliedSeconds += static_cast<double>(blocks) * self->bufferLength / self->sampleRate;
    }
    // Runs outside the lock, as in update. After 2 blocks of 1024 at 48000 Hz both clocks have
    // moved by 2048 frames, so the next update finds nothing extra to mix.
    RunMixer(*self, blocks);
    return FMOD_OK;
}

// Chooses where the WAV output writes: a null path means memory. It must come before init, which
// passes the choice on when it makes the output.
FMOD_RESULT Kestu_SetWavTarget(System* system, const char* path)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(system);
    Lock guard(self->lock);
    if (self->initialized)
        return FMOD_ERR_INITIALIZED;
    self->wavToMemory = path == nullptr;
    self->wavPath = path != nullptr ? path : "";
    return FMOD_OK;
}

FMOD_RESULT Kestu_GetExtraDriverData(System* system, uint8_t* record)
{
    if (system == nullptr || record == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(system);
    Lock guard(self->lock);
    if (!self->hasExtraDriverData)
        return FMOD_ERR_UNSUPPORTED;
    // The caller's buffer must hold the full stored record; its size is not passed in.
    std::memcpy(record, self->extraDriverData, sizeof(self->extraDriverData));
    return FMOD_OK;
}

FMOD_RESULT Kestu_GetWavMemory(System* system, const float** samples, unsigned int* frames, int* channels)
{
    if (system == nullptr || samples == nullptr || frames == nullptr || channels == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(system);
    Lock guard(self->lock);
    // The output exists only between init and close, so this check also keeps the pointer below
    // from being null.
    if (!self->initialized)
        return FMOD_ERR_UNINITIALIZED;
    return self->output->GetMemory(samples, frames, channels) ? FMOD_OK : FMOD_ERR_UNSUPPORTED;
}
} // namespace FMOD
