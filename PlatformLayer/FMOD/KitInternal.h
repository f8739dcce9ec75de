#pragma once
// The kit's own records behind the public objects. A public pointer of
// System, Sound, ChannelGroup, DSP and DSPConnection is the address of the
// record below; a Channel pointer is an encoded handle (system slot, channel
// index, generation) so that a handle of an ended play is caught.
//
// Locking: each system has one recursive lock. Every public call takes it;
// the mixer holds it for each block, so graph edits are safe while mixing.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlatformLayer/FMOD/FMOD.h"
#include "PlatformLayer/FMOD/FMODKestu.h"
#include "PlatformLayer/FMOD/KitCodecs.h"
#include "PlatformLayer/FMOD/KitMemory.h"

namespace FMOD::Kit
{
// A system's lock is recursive: a callback run under it may call the kit again.
using KitMutex = std::recursive_mutex;
using Lock = std::lock_guard<KitMutex>;

struct SystemI;
struct SoundI;
struct ChannelI;
struct GroupI;
struct UnitI;
struct ConnectionI;
class Output;

enum class UnitKind
{
    Custom,      // from a description
    Mixer,       // built-in type 1: the sum of its inputs
    GroupHead,   // a channel group's mix, scaled by the group's gain
    ChannelHead, // one channel's voice
    SystemHead,  // what the output takes
};

struct ConnectionI : KitObject
{
    UnitI* input = nullptr;  // the unit that feeds
    UnitI* output = nullptr; // the unit that pulls
    float mix = 1.0f;
};

struct UnitI : KitObject
{
    SystemI* system = nullptr;
    UnitKind kind = UnitKind::Custom;
    FMOD_DSP_DESCRIPTION description{};
    FMOD_DSP_STATE state{};
    void* userData = nullptr;
    int channels = 0; // 0: the mix width
    bool active = true;
    bool bypass = false;
    bool created = false; // the create callback ran
    std::vector<ConnectionI*> inputs;
    std::vector<ConnectionI*> outputs;
    GroupI* headOf = nullptr;
    ChannelI* channelHeadOf = nullptr;
    ChannelI* playedBy = nullptr; // a unit played with playDSP
    GroupI* chainOfGroup = nullptr;     // inserted with ChannelGroup::addDSP
    ChannelI* chainOfChannel = nullptr; // inserted with Channel::addDSP (channel index)
    uint32_t chainChannelGeneration = 0;
    std::vector<float> parameters;
    // Per block.
    uint64_t processedClock = ~0ull;
    int bufferChannels = 0;
    KitFloatBuffer buffer;
    KitFloatBuffer scratch;
};

struct GroupI : KitObject
{
    SystemI* system = nullptr;
    std::string name;
    float volume = 1.0f;
    float audibility = 1.0f;  // ranks the voices under the group (virtualisation); never scales the signal
    float pitch = 1.0f;
    bool mute = false;
    bool paused = false;
    bool isMaster = false;
    GroupI* parent = nullptr;
    std::vector<GroupI*> children;
    std::vector<int> channels; // channel indices, in joining order
    UnitI* head = nullptr;
    UnitI* top = nullptr; // the unit whose output goes to the parent (head, or the last inserted unit)
    void* userData = nullptr;
};

// Where a decoder-fed voice reads: decoded frames [start, start + frames).
struct DecodeWindow
{
    KitFloatBuffer data;
    int64_t start = 0;
    int64_t frames = 0;
    int64_t decoderPosition = -1; // where the decoder stands; -1 unknown
};

struct ChannelI
{
    uint32_t generation = 1;
    int index = 0;
    bool inUse = false;
    bool ended = false; // waits for its end callback
    SoundI* sound = nullptr;
    UnitI* source = nullptr; // a unit played with playDSP
    UnitI* head = nullptr;
    UnitI* top = nullptr;
    GroupI* group = nullptr;
    FMOD_MODE mode = 0;
    float volume = 1.0f;
    float frequency = 0.0f;
    float pan = 0.0f;
    bool paused = false;
    bool mute = false;
    int priority = kDefaultPriority;
    uint64_t delays[FMOD_DELAYTYPE_MAX] = {};
    FMOD_REVERB_CHANNELPROPERTIES reverb{0, 0, 0, nullptr};
    FMOD_CHANNEL_CALLBACK callback = nullptr;
    void* userData = nullptr;
    FMOD_VECTOR position3D{0, 0, 0};
    FMOD_VECTOR velocity3D{0, 0, 0};
    FMOD_VECTOR cone{0, 0, 1};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    float dopplerLevel = 1.0f;
    // Computed in update on the main thread.
    float attenuation3D = 1.0f;
    float pan3D = 0.0f;
    float doppler = 1.0f;
    // Playback, in source frames with 32 fraction bits.
    int64_t position = 0;
    bool isVirtual = false;
    bool needsSeek = false;
    uint64_t playOrder = 0; // ties of equal importance keep the older play real
    std::unique_ptr<Decoder> decoder; // compressed samples: this play's own decoder
    DecodeWindow window;
    KitFloatBuffer sourceBuffer; // playDSP units' output
};

// The channel slots of a system; made at init, fixed until close.
class ChannelPool
{
public:
    void resize(size_t count)
    {
        m_Slots.reset(count != 0 ? new ChannelI[count] : nullptr);
        m_Count = count;
    }
    void clear() { resize(0); }
    size_t size() const { return m_Count; }
    ChannelI& operator[](size_t i) { return m_Slots[i]; }
    const ChannelI& operator[](size_t i) const { return m_Slots[i]; }
    ChannelI* begin() { return m_Slots.get(); }
    ChannelI* end() { return m_Slots.get() + m_Count; }
    const ChannelI* begin() const { return m_Slots.get(); }
    const ChannelI* end() const { return m_Slots.get() + m_Count; }

private:
    std::unique_ptr<ChannelI[]> m_Slots;
    size_t m_Count = 0;
};

struct SoundI : KitObject
{
    SystemI* system = nullptr;
    FMOD_MODE mode = 0;
    std::atomic<int> openState{FMOD_OPENSTATE_LOADING};
    void* userData = nullptr;
    SoundInfo info;
    float defaultFrequency = 44100.0f;
    float defaultVolume = 1.0f;
    float defaultPan = 0.0f;
    int defaultPriority = kDefaultPriority;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0; // inclusive
    KitFloatBuffer samples;               // decoded frames of samples
    std::shared_ptr<ByteSource> bytes;    // compressed samples and streams read here
    std::unique_ptr<Decoder> streamDecoder;
    int streamChannel = -1;               // the channel a stream plays on
    SoundI* parent = nullptr;
    std::vector<SoundI*> subsounds;
    int playing = 0;                      // channels playing it
    bool released = false;
    // Kept from createSound for a non-blocking open.
    std::string name;
    const char* memoryData = nullptr;
    FMOD_CREATESOUNDEXINFO exinfo{};
    bool hasExinfo = false;

    bool IsStream() const { return (mode & FMOD_CREATESTREAM) != 0; }
    bool PlaysFromSamples() const { return samples.size() != 0 || info.lengthFrames == 0; }
};

struct FileCallbacks
{
    FMOD_FILE_OPENCALLBACK open = nullptr;
    FMOD_FILE_CLOSECALLBACK close = nullptr;
    FMOD_FILE_READCALLBACK read = nullptr;
    FMOD_FILE_SEEKCALLBACK seek = nullptr;
};

struct Listener
{
    FMOD_VECTOR position{0, 0, 0};
    FMOD_VECTOR velocity{0, 0, 0};
    FMOD_VECTOR forward{0, 0, 1};
    FMOD_VECTOR up{0, 1, 0};
};

struct SystemI : KitObject
{
    SystemI();
    ~SystemI();

    int slot = -1;
    KitMutex lock;
    bool initialized = false;
    FMOD_OUTPUTTYPE outputType = FMOD_OUTPUTTYPE_AUTODETECT;
    int driver = 0;
    int softwareChannels = kDefaultSoftwareChannels;
    int sampleRate = kDefaultSampleRate;
    FMOD_SOUND_FORMAT softwareFormat = FMOD_SOUND_FORMAT_PCMFLOAT;
    int maxInputChannels = 6;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    int outputChannels = 2;
    unsigned bufferLength = kDefaultDSPBufferLength;
    int bufferCount = kDefaultDSPBufferCount;
    unsigned streamBufferSize = 16384;
    FMOD_TIMEUNIT streamBufferUnit = FMOD_TIMEUNIT_RAWBYTES;
    FileCallbacks files;
    FMOD_SYSTEM_CALLBACK systemCallback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK rolloffCallback = nullptr;
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    int listenerCount = 1;
    Listener listeners[kMaxListeners];
    void* userData = nullptr;

    // Graph.
    GroupI* master = nullptr;
    UnitI* systemHead = nullptr;
    std::vector<GroupI*> groups;
    std::vector<UnitI*> units;
    ChannelPool channels;
    uint64_t playCounter = 0;

    // Clock: frames mixed so far; the supplied time for the non-real-time outputs.
    std::atomic<uint64_t> dspClock{0};
    double suppliedSeconds = 0.0;

    std::unique_ptr<Output> output;
    KitFloatBuffer mixBuffer;
    std::vector<ChannelI*> voiceOrder; // scratch of the real-voice choice
    std::string wavPath;
    bool wavToMemory = true;
    // The output's extra driver record (the iOS session record), kept as given to init.
    uint8_t extraDriverData[kExtraDriverDataSize] = {};
    bool hasExtraDriverData = false;

    // Threads: the mixer of the non-real-time outputs and the opener of non-blocking sounds.
    std::thread mixerThread;
    std::mutex mixerMutex;
    std::condition_variable mixerWake;
    std::condition_variable mixerDone;
    unsigned blocksToMix = 0;
    bool mixerQuit = false;

    std::thread openThread;
    std::mutex openMutex;
    std::condition_variable openWake;
    std::condition_variable openDone;
    std::deque<SoundI*> openQueue;
    int opensInFlight = 0;
    bool openQuit = false;

    std::vector<SoundI*> sounds;
};

// ---------------------------------------------------------------- handles and casts

inline SystemI* ToI(System* s) { return reinterpret_cast<SystemI*>(s); }
inline System* ToPublic(SystemI* s) { return reinterpret_cast<System*>(s); }
inline SoundI* ToI(Sound* s) { return reinterpret_cast<SoundI*>(s); }
inline Sound* ToPublic(SoundI* s) { return reinterpret_cast<Sound*>(s); }
inline GroupI* ToI(ChannelGroup* g) { return reinterpret_cast<GroupI*>(g); }
inline ChannelGroup* ToPublic(GroupI* g) { return reinterpret_cast<ChannelGroup*>(g); }
inline UnitI* ToI(DSP* d) { return reinterpret_cast<UnitI*>(d); }
inline DSP* ToPublic(UnitI* d) { return reinterpret_cast<DSP*>(d); }
inline ConnectionI* ToI(DSPConnection* c) { return reinterpret_cast<ConnectionI*>(c); }
inline DSPConnection* ToPublic(ConnectionI* c) { return reinterpret_cast<DSPConnection*>(c); }

Channel* EncodeChannel(const SystemI& system, const ChannelI& channel);
// The system the handle names (null for a malformed one), without validating the play.
SystemI* ChannelSystem(Channel* handle);
// The live channel, or null when the play ended; the system's lock must be held.
ChannelI* ResolveChannel(SystemI& system, Channel* handle);

// Registers the system in a slot; false when every slot is taken.
bool RegisterSystem(SystemI* system);
void UnregisterSystem(SystemI* system);

// ---------------------------------------------------------------- graph (lock held)

UnitI* NewUnit(SystemI& system, UnitKind kind);
void DestroyUnit(SystemI& system, UnitI* unit);
ConnectionI* Connect(UnitI* input, UnitI* output);
void Disconnect(ConnectionI* connection);
void DisconnectUnit(UnitI* unit, bool inputs, bool outputs);
// Puts unit between below and whatever below fed.
ConnectionI* InsertAbove(UnitI* below, UnitI* unit);
void RemoveUnitFromGraph(UnitI* unit);
bool WouldMakeCycle(UnitI* input, UnitI* output);
// Puts a free unit (custom or mixer) on top of a chain whose top unit is top;
// top becomes the unit. FMOD_ERR_INVALID_PARAM for a unit that cannot go there.
FMOD_RESULT AddUnitOnTop(SystemI& system, UnitI*& top, UnitI* unit, ConnectionI*& connection);
GroupI* NewGroup(SystemI& system, const char* name, bool master);
void AttachGroup(GroupI* parent, GroupI* child);
void AttachChannelToGroup(SystemI& system, ChannelI& channel, GroupI* group);

// ---------------------------------------------------------------- channels (lock held)

FMOD_RESULT AllocateChannel(SystemI& system, int priority, ChannelI*& out);
// Ends the play now: the end callback runs (lock released for it) and the slot is freed.
void StopChannel(SystemI& system, ChannelI& channel);
// Frees the slot of an ended play without calling back.
void FreeChannel(SystemI& system, ChannelI& channel);
float EffectiveFrequencyRatio(const SystemI& system, const ChannelI& channel);
void ComputeChannel3D(SystemI& system, ChannelI& channel);
float ChannelAudibility(const SystemI& system, const ChannelI& channel);

// ---------------------------------------------------------------- mixing

// Mixes one block (lock taken inside), handing it to the output.
void MixBlock(SystemI& system);
// Mixes one block into out (outputChannels × bufferLength floats); lock held.
void MixBlockInto(SystemI& system, float* out);

// ---------------------------------------------------------------- threads

void StartMixerThread(SystemI& system);
// Mixes this many blocks on the mixer thread and waits; the caller holds no system lock.
void RunMixer(SystemI& system, unsigned blocks);
void StopMixerThread(SystemI& system);

// ---------------------------------------------------------------- opening

FMOD_RESULT OpenSound(SystemI& system, SoundI& sound);
void StartOpenThread(SystemI& system);
void StopOpenThread(SystemI& system);
void QueueOpen(SystemI& system, SoundI* sound);
void WaitForOpens(SystemI& system);
void WaitForOpen(SystemI& system, SoundI* sound);
void ReleaseSoundRecord(SystemI& system, SoundI* sound);

// ---------------------------------------------------------------- trace and faults

// Records the call when tracing and answers an injected fault, else FMOD_OK.
FMOD_RESULT EnterCall(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace FMOD::Kit

// The first statement of every public call.
#define KIT_ENTER(name, ...)                                                               \
    do {                                                                                   \
        if (FMOD_RESULT kitFault_ = ::FMOD::Kit::EnterCall(name, __VA_ARGS__); kitFault_ != FMOD_OK) \
            return kitFault_;                                                              \
    } while (0)
