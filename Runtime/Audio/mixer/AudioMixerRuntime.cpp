/*
 * Builds a mixer's graph of kit channel groups and units from a checked constant, and keeps it in
 * step with the snapshot values. Create allocates the tables, wires groups, effects, meters and
 * dry paths in that order, and ends with a first Update. An Update computes the parameter values,
 * marks those that changed, and pushes these to faders, pitches, mix levels and units. Units get
 * pointers into the tables, so Update stores gains atomically, and Release lets the units go
 * before it frees the memory.
 */
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Audio/mixer/MixerLimits.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/FloatMath.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
// Marks an empty slot in the applied values and the exposed overrides. Snapshot values are finite,
// so none can equal it, and a fresh mixer therefore sees its parameters as changed.
constexpr float kNotOverridden = -std::numeric_limits<float>::infinity();

class DefaultAllocator final : public AudioMixerAllocator
{
public:
    void* Allocate(size_t size, size_t alignment) override { return KESTU_MALLOC_ALIGNED(kMemAudio, size, alignment); }
    void Free(void* memory) override { KESTU_FREE(kMemAudio, memory); }
};

// Memory is cleared bytewise and no constructor runs, so T must be a type for which all-zero bytes
// are a valid start. Alignment is at least 16. A count of 0 gives null, which FreeArray accepts.
template <class T>
T* AllocateZeroed(AudioMixerAllocator& allocator, size_t count)
{
    if (count == 0)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(T) * count, alignof(T) < 16 ? 16 : alignof(T));
    std::memset(memory, 0, sizeof(T) * count);
    return static_cast<T*>(memory);
}

template <class T>
void FreeArray(AudioMixerAllocator& allocator, T* memory)
{
    if (memory != nullptr)
        allocator.Free(const_cast<void*>(static_cast<const void*>(memory)));
}

bool IsPlugin(int32_t type) { return type == 0 || type >= kMixerEffectFirstPlugin; }

// Named plug-in types count from 1000: type 1002 asks for name 2. Type 0 is a plug-in without a
// name, so no holder is found for it.
const char* PluginName(const MixerPluginNames& names, int32_t type) { return type >= kMixerEffectFirstPlugin ? names.Name(type - kMixerEffectFirstPlugin) : nullptr; }

EffectDefinitionHolder* PluginHolder(const MixerPluginNames& names, int32_t type)
{
    const char* name = PluginName(names, type);
    return name != nullptr ? FindEffectDefinitionByName(name) : nullptr;
}

// A plug-in decides by the side-chain flag of its definition, and one without a holder or
// definition takes none. Of the engine's own types, only ducking and receives do.
bool TakesSideChain(int32_t type, const MixerPluginNames& names)
{
    if (!IsPlugin(type))
        return type == kMixerEffectDuckVolume || type == kMixerEffectReceive;
    EffectDefinitionHolder* holder = PluginHolder(names, type);
    return holder != nullptr && holder->GetDefinition() != nullptr && (holder->GetDefinition()->flags & kEffectFlagSideChain) != 0;
}

FMOD::DSP* CreateEngineUnit(const EffectDefinition& definition, FMOD::System* system, void* effectData, float* sideChain, void* owner)
{
    const EffectDefinitionHolder holder(definition);
    return CreateEffectDSP(holder, system, effectData, sideChain, owner);
}

// Gives null for a missing unit or one without user data. The cast is only right where the user
// data is an effect state, so callers must choose which effects they ask for.
EffectState* EffectStateOf(FMOD::DSP* unit)
{
    void* data = nullptr;
    if (unit != nullptr)
        unit->getUserData(&data);
    return static_cast<EffectState*>(data);
}

// Atomic because the mixer thread may read the gain at the same time. Relaxed order is enough, as
// the gain stands alone and no other data is published with it.
void StoreTargetGain(FaderMeterState& fader, float gain) { std::atomic_ref<float>(fader.targetGain).store(gain, std::memory_order_relaxed); }

// Searches the group's own channels first and then its child groups, depth first, stopping at the
// first channel that plays. A channel whose state cannot be read counts as not playing.
bool AnyChannelPlaying(FMOD::ChannelGroup* group)
{
    int channels = 0;
    group->getNumChannels(&channels);
    for (int i = 0; i < channels; ++i)
    {
        FMOD::Channel* channel = nullptr;
        bool playing = false;
        if (group->getChannel(i, &channel) == FMOD_OK && channel != nullptr && channel->isPlaying(&playing) == FMOD_OK && playing)
            return true;
    }
    int groups = 0;
    group->getNumGroups(&groups);
    for (int i = 0; i < groups; ++i)
    {
        FMOD::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == FMOD_OK && child != nullptr && AnyChannelPlaying(child))
            return true;
    }
    return false;
}

// The linear level the dry path of an effect follows: its dry-level effect's
// stored mix gain (a linear gain already), 0 at or below -80, 1 without one.
float DryLevel(const AudioMixerConstantView& constant, const AudioMixerMemory& memory, const MixerEffectRecord& effect)
{
    if (effect.dryLevelEffect < 0 || static_cast<uint32_t>(effect.dryLevelEffect) >= constant.EffectCount())
        return 1.0f;
    const MixerEffectUnit& level = memory.effects[effect.dryLevelEffect];
    if (level.dryConnection == nullptr)
        return 1.0f;
    return level.mixGain <= kMixerSilentDecibels ? 0.0f : level.mixGain;
}
} // namespace

FMOD_RESULT ReportMixerKitResult(FMOD_RESULT result, const char* file, int line)
{
    if (result != FMOD_OK)
        PrintConsoleMessage("FMOD error in %s line %d: code=%s (%d)\n", file, line, KitErrorString(result), static_cast<int>(result));
    return result;
}

AudioMixerAllocator& GetDefaultMixerAllocator()
{
    static DefaultAllocator allocator;
    return allocator;
}

// Walks packed zero-terminated strings. With A and Echo stored, index 1 starts at byte 2 and
// returns Echo. A negative index, an index past the last name, or a last name without its
// terminator gives null.
const char* MixerPluginNames::Name(int32_t index) const
{
    if (data == nullptr || index < 0)
        return nullptr;
    size_t at = 0;
    for (int32_t i = 0; at < size; ++i)
    {
        const void* end = std::memchr(data + at, 0, size - at);
        if (end == nullptr)
            return nullptr;
        if (i == index)
            return data + at;
        at = static_cast<size_t>(static_cast<const char*>(end) - data) + 1;
    }
    return nullptr;
}

namespace AudioMixerRuntime
{
float DecibelsToGain(float decibels, float factor)
{
    // Held below at 2^-127 as the conversion is written, and above at 2^127
    // so that the exponent stays an int and the gain a finite number; NaN
    // goes to the bottom.
    const float y = Clamp(decibels * factor * 3.322996f, -127.0f, 127.0f);
    // Splits the exponent into a whole power of two and a fraction f from 0 up to 1, and
    // approximates 2^f with a quadratic that runs from 1 to 2, so there is no real jump between
    // powers. For -20 dB with a factor of 0.05, y is about -3.323, whole is -4 and f is 0.677; the
    // quadratic gives about 1.6075, and a sixteenth of that is about 0.1005.
    const float whole = std::floor(y);
    const float f = y - whole;
    return std::ldexp(1.0f, static_cast<int>(whole)) * (1.0f + 0.6822701f * f + 0.31772992f * f * f);
}

float TransitionValue(int32_t type, float a, float b, float progress, float p)
{
    if (a == b)
        return b;
    // From -80 to 0 at p = 0.25, type 0 gives -60, type 1 gives -67.5, type 2 gives -75 and type 3
    // gives -40. Type 4 jumps to b almost as soon as progress leaves 0, and type 5 holds a until
    // the end; both look at progress rather than p. An unknown type gives 0.
    switch (type)
    {
    case 0: return a + p * (b - a);
    case 1: return a + (3.0f * p * p - 2.0f * p * p * p) * (b - a);
    case 2: return a + p * p * (b - a);
    case 3: return a + std::sqrt(p) * (b - a);
    case 4: return progress > 1e-9f ? b : a;
    case 5: return progress < 1.0f ? a : b;
    default: return 0.0f;
    }
}

namespace
{
// The memory's tables, zeroed, sized from the constant.
AudioMixerMemory* AllocateMixerMemory(const AudioMixerConstantView& constant, AudioMixerAllocator& allocator)
{
    const uint32_t groups = constant.GroupCount(), effects = constant.EffectCount(), parameters = constant.ParameterCount();
    AudioMixerMemory* memory = AllocateZeroed<AudioMixerMemory>(allocator, 1);
    // The memory keeps the address of the constant view, so the view must outlive it and stay
    // where it is.
    memory->constant = &constant;
    memory->parameterCount = parameters;
    memory->groupChannelGroups = AllocateZeroed<FMOD::ChannelGroup*>(allocator, groups);
    memory->meterUnits = AllocateZeroed<FMOD::DSP*>(allocator, groups);
    memory->embeddedFaders = AllocateZeroed<FaderMeterState>(allocator, groups);
    memory->groupFaders = AllocateZeroed<FaderMeterState>(allocator, groups);
    memory->effects = AllocateZeroed<MixerEffectUnit>(allocator, effects);
    memory->groupMuted = AllocateZeroed<uint8_t>(allocator, groups);
    memory->startValues = AllocateZeroed<float>(allocator, parameters);
    memory->currentValues = AllocateZeroed<float>(allocator, parameters);
    memory->appliedValues = AllocateZeroed<float>(allocator, parameters);
    memory->targetValues = AllocateZeroed<float>(allocator, parameters);
    memory->changed = AllocateZeroed<uint8_t>(allocator, parameters);
    memory->exposedOverrides = AllocateZeroed<float>(allocator, constant.ExposedCount());
    return memory;
}

// A kit channel group per mixer group, each under its parent; the master
// (group 0) goes under the mute group and meters its channels.
void CreateMixerGroups(const AudioMixerConstantView& constant, AudioMixerMemory* memory, FMOD::System* system, int rate)
{
    const uint32_t groups = constant.GroupCount();
    for (uint32_t g = 0; g < groups; ++g)
    {
        memory->groupFaders[g].flags |= kFaderApplyGain;
        if (g == 0)
        {
            // The meter flag makes AddMixerMeters give the master a unit even when an embedded
            // fader has taken over its gain.
            PrepareFaderMeter(memory->groupFaders[g], static_cast<float>(rate));
            memory->groupFaders[g].flags |= kFaderChannelMeters;
        }
        MIXER_CHECK(system->createChannelGroup(constant.GroupName(g), &memory->groupChannelGroups[g]));
    }
    // Parents are joined in a second pass, since a parent may come later in the table than its
    // child and must exist first.
    for (uint32_t g = 0; g < groups; ++g)
    {
        const int32_t parentIndex = constant.Group(g).parent;
        FMOD::ChannelGroup* parent = g == 0 ? memory->muteGroup : memory->groupChannelGroups[parentIndex];
        if (parent != nullptr && memory->groupChannelGroups[g] != nullptr)
            MIXER_CHECK(parent->addGroup(memory->groupChannelGroups[g]));
    }
}

void AssignSideChainBuffers(const AudioMixerConstantView& constant, AudioMixerMemory* memory, AudioMixerAllocator& allocator,
                            const MixerPluginNames& pluginNames, unsigned bufferLength, int channels)
{
    const uint32_t effects = constant.EffectCount();
    // One block of length × channels floats per buffered effect, in effect
    // order; only as many blocks as effects take one are made, whatever the
    // count asks.
    const size_t block = static_cast<size_t>(bufferLength) * static_cast<size_t>(channels > 0 ? channels : 0);
    uint32_t bufferedEffects = 0;
    for (uint32_t e = 0; e < effects; ++e)
        bufferedEffects += TakesSideChain(constant.Effect(e).type, pluginNames) ? 1 : 0;
    const uint32_t blocks = std::min(bufferedEffects, constant.SideChainBufferCount());
    memory->sideChainBuffers = blocks != 0 ? AllocateZeroed<float>(allocator, block * blocks) : nullptr;
    // With 512 samples and 2 channels a block is 1024 floats, so the third buffer starts at float
    // 2048. Effects beyond the last block keep a null side chain, and a send aimed at one gets no
    // unit.
    uint32_t nextBuffer = 0;
    for (uint32_t e = 0; e < effects && memory->sideChainBuffers != nullptr; ++e)
        if (TakesSideChain(constant.Effect(e).type, pluginNames) && nextBuffer < blocks)
            memory->effects[e].sideChain = memory->sideChainBuffers + block * nextBuffer++;
}

// The effect's unit: the engine's own for ducking, receives, sends and
// embedded faders, the kit's for its built-in types, else a plug-in's; each
// goes on its group's channel group.
void CreateMixerEffect(const AudioMixerConstantView& constant, AudioMixerMemory* memory, FMOD::System* system, const MixerPluginNames& pluginNames, int rate,
                       uint32_t e)
{
    const MixerEffectRecord effect = constant.Effect(e);
    MixerEffectUnit& unit = memory->effects[e];
    bool expectUnit = true;
    switch (effect.type)
    {
    case kMixerEffectDuckVolume:
        unit.unit = CreateEngineUnit(DuckVolumeDefinition(), system, nullptr, unit.sideChain, memory);
        break;
    case kMixerEffectReceive:
        unit.unit = CreateEngineUnit(ReceiveDefinition(), system, nullptr, unit.sideChain, memory);
        break;
    case kMixerEffectSend:
        // Side chains were handed out for the whole mixer beforehand, so the target may come
        // before or after the send in the table. A target of -1, or one without a buffer, leaves
        // the send without a unit, and that is not reported.
        if (effect.sendTarget >= 0 && memory->effects[effect.sendTarget].sideChain != nullptr)
        {
            unit.sideChain = memory->effects[effect.sendTarget].sideChain;
            // The unit gets the address of mixGain, not its value, so the effects table must not
            // move while the unit lives.
            unit.send = SendUnitData{&unit.mixGain, 0.0f};
            unit.unit = CreateEngineUnit(SendDefinition(), system, &unit.send, unit.sideChain, memory);
        }
        else
            expectUnit = false;
        break;
    case kMixerEffectEmbeddedFader:
    {
        FaderMeterState& fader = memory->embeddedFaders[effect.group];
        PrepareFaderMeter(fader, static_cast<float>(rate));
        fader.flags |= kFaderApplyGain;
        // The gain moves from the group's fader to the embedded one. With both flags set, Update
        // would hand the same gain to both and it would be applied twice.
        memory->groupFaders[effect.group].flags &= ~kFaderApplyGain;
        unit.unit = CreateEngineUnit(EmbeddedFaderDefinition(), system, &fader, nullptr, memory);
        if (unit.unit != nullptr)
            MIXER_CHECK(unit.unit->setBypass(true));
        break;
    }
    default:
        if (effect.type < 0 || (effect.type >= 1 && effect.type < kMixerEffectFirstPlugin))
        {
            // Types 1 to 999 are the kit's own type numbers, used as they stand. Negative types
            // that no case above handles become a plain mixer unit.
            const FMOD_DSP_TYPE kitType = effect.type < 0 ? FMOD_DSP_TYPE_MIXER : static_cast<FMOD_DSP_TYPE>(effect.type);
            if (MIXER_CHECK(system->createDSPByType(kitType, &unit.unit)) != FMOD_OK)
                ErrorString("Could not initialise internal audio effect");
        }
        else
        {
            EffectDefinitionHolder* holder = PluginHolder(pluginNames, effect.type);
            if (holder != nullptr)
                unit.unit = CreateEffectDSP(*holder, system, nullptr, unit.sideChain, memory);
            if (unit.unit == nullptr)
            {
                const char* name = PluginName(pluginNames, effect.type);
                ErrorString(Format("Audio effect %s could not be found. Check that the project contains the correct native audio plugin libraries "
                                   "and that the importer settings are set up correctly.",
                                   name != nullptr ? name : "")
                                .c_str());
                expectUnit = false;
            }
        }
        break;
    }
    if (expectUnit && unit.unit == nullptr)
        ErrorString(Format("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support it.\n", effect.type)
                        .c_str());
    FMOD::ChannelGroup* group = memory->groupChannelGroups[effect.group];
    if (unit.unit != nullptr && group != nullptr)
        MIXER_CHECK(group->addDSP(unit.unit, nullptr));
}

// A bypassed fader and meter unit on every group that applies its gain or
// meters its channels.
void AddMixerMeters(const AudioMixerConstantView& constant, AudioMixerMemory* memory, FMOD::System* system)
{
    const uint32_t groups = constant.GroupCount();
    for (uint32_t g = 0; g < groups; ++g)
    {
        // An ordinary group whose gain went to an embedded fader needs no unit here. The effects
        // must have been created by now, because that is what clears the flag.
        if ((memory->groupFaders[g].flags & (kFaderApplyGain | kFaderChannelMeters)) == 0)
            continue;
        FMOD::DSP* meter = CreateEngineUnit(VUFaderDefinition(), system, &memory->groupFaders[g], nullptr, memory);
        memory->meterUnits[g] = meter;
        if (meter == nullptr)
            continue;
        MIXER_CHECK(meter->setBypass(true));
        if (memory->groupChannelGroups[g] != nullptr)
            MIXER_CHECK(memory->groupChannelGroups[g]->addDSP(meter, nullptr));
    }
}

// An effect whose mix level is a parameter gets a dry path beside it, from
// its input straight to its output; sends and returns mix on their own.
void ConnectDryPaths(const AudioMixerConstantView& constant, AudioMixerMemory* memory)
{
    const uint32_t effects = constant.EffectCount();
    for (uint32_t e = 0; e < effects; ++e)
    {
        const MixerEffectRecord effect = constant.Effect(e);
        MixerEffectUnit& unit = memory->effects[e];
        unit.wetConnection = unit.dryConnection = nullptr;
        // Full mix until an update says otherwise. An effect without a mix level parameter keeps
        // this 1, so it is never bypassed for being silent.
        unit.mixGain = unit.unit != nullptr ? 1.0f : 0.0f;
        const bool sendOrReturn = effect.type == kMixerEffectDuckVolume || effect.type == kMixerEffectReceive || effect.type == kMixerEffectSend;
        if (sendOrReturn || unit.unit == nullptr || effect.mixLevelParameter < 0)
            continue;
        FMOD::DSP* input = nullptr;
        FMOD::DSP* output = nullptr;
        // Reads the unit's neighbours as they are now, so effects and meters must already be in
        // their groups. The wet connection is kept so that Update can set its mix.
        if (MIXER_CHECK(unit.unit->getInput(0, &input, nullptr)) != FMOD_OK ||
            MIXER_CHECK(unit.unit->getOutput(0, &output, &unit.wetConnection)) != FMOD_OK || input == nullptr || output == nullptr)
            continue;
        MIXER_CHECK(output->addInput(input, &unit.dryConnection));
    }
}

// The values start from the first snapshot, nothing overridden, no
// transition running.
void StartAtSnapshot(const AudioMixerConstantView& constant, AudioMixerMemory* memory, int32_t startSnapshot)
{
    const uint32_t parameters = constant.ParameterCount();
    const int32_t snapshots = static_cast<int32_t>(constant.SnapshotCount());
    memory->currentSnapshot = std::clamp(startSnapshot, 0, snapshots - 1);
    std::fill_n(memory->appliedValues, parameters, kNotOverridden);
    std::fill_n(memory->exposedOverrides, constant.ExposedCount(), kNotOverridden);
    // Progress 1 with no duration means that no transition is running, so with the known
    // transition types the first Update lands on the current snapshot, even where that is not the
    // first one.
    memory->progress = 1.0f;
    memory->duration = 0.0f;
    memory->blend = 0;
    const MixerSnapshotRecord first = constant.Snapshot(0);
    for (uint32_t i = 0; i < parameters; ++i)
        memory->startValues[i] = first.Value(i);
}

void StartUnits(const AudioMixerConstantView& constant, AudioMixerMemory* memory)
{
    const uint32_t groups = constant.GroupCount(), effects = constant.EffectCount();
    // A group without a volume parameter (-1) plays at a gain of one: no update ever
    // sets its fader, which would otherwise hold its zeroed gain. Set while
    // the units are still bypassed, before the mixer thread reads them.
    for (uint32_t g = 0; g < groups; ++g)
        if (constant.Group(g).volumeParameter < 0)
            for (FaderMeterState* fader : {&memory->embeddedFaders[g], &memory->groupFaders[g]})
                if ((fader->flags & kFaderApplyGain) != 0)
                    fader->targetGain = fader->currentGain = 1.0f;
    for (uint32_t e = 0; e < effects; ++e)
        if (memory->effects[e].unit != nullptr)
            MIXER_CHECK(memory->effects[e].unit->setBypass(false));
    for (uint32_t g = 0; g < groups; ++g)
        if (memory->meterUnits[g] != nullptr)
            MIXER_CHECK(memory->meterUnits[g]->setBypass(false));
}
} // namespace

AudioMixerMemory* Create(const AudioMixerConstantView& constant, FMOD::System* system, AudioMixerAllocator& allocator, int32_t startSnapshot,
                         bool suspension, const MixerPluginNames& pluginNames)
{
    if (system == nullptr || !constant.IsValid())
        return nullptr;
    AudioMixerMemory* memory = AllocateMixerMemory(constant, allocator);
    MIXER_CHECK(system->createChannelGroup("MuteGroup", &memory->muteGroup));
    if (memory->muteGroup != nullptr)
        MIXER_CHECK(memory->muteGroup->setMute(true));

    int rate = kMixerDefaultRate, channels = kMixerDefaultChannels, buffers = 0;
    unsigned bufferLength = 0;
    MIXER_CHECK(system->getSoftwareFormat(&rate, nullptr, &channels, nullptr, nullptr, nullptr));
    MIXER_CHECK(system->getDSPBufferSize(&bufferLength, &buffers));
    // The order matters: effects need their channel groups and side-chain buffers, meters depend
    // on the flags that effects clear, and dry paths need the finished chains.
    CreateMixerGroups(constant, memory, system, rate);
    AssignSideChainBuffers(constant, memory, allocator, pluginNames, bufferLength, channels);
    for (uint32_t e = 0; e < constant.EffectCount(); ++e)
        CreateMixerEffect(constant, memory, system, pluginNames, rate, e);
    AddMixerMeters(constant, memory, system);
    ConnectDryPaths(constant, memory);
    StartAtSnapshot(constant, memory, startSnapshot);
    StartUnits(constant, memory);
    if (suspension)
        memory->groupFaders[0].flags |= kFaderOverallLevel;

    // No applied value matches yet, so this pushes the full set of parameters to the kit without
    // advancing time.
    Update(constant, *memory, system, 0.0f, kMixerCreateThreshold);
    return memory;
}

void Update(const AudioMixerConstantView& constant, AudioMixerMemory& memory, FMOD::System*, float deltaTime, float threshold)
{
    const uint32_t parameters = memory.parameterCount;
    // A duration of 0 or less ends the transition at once, which also avoids dividing by 0. With a
    // duration of 2 and a delta of 0.5, an update adds 0.25.
    memory.progress = memory.duration <= 0.0f ? 1.0f : memory.progress + deltaTime / memory.duration;
    memory.progress = std::min(memory.progress, 1.0f);
    const float p = std::clamp(memory.progress, 0.0f, 1.0f);

    // A blend runs in a straight line towards target values of its own and ignores the transition
    // types of the snapshot.
    if (memory.blend != 0)
    {
        for (uint32_t i = 0; i < parameters; ++i)
        {
            const float a = memory.startValues[i], b = memory.targetValues[i];
            memory.currentValues[i] = a == b ? b : a + p * (b - a);
        }
    }
    else
    {
        const MixerSnapshotRecord snapshot = constant.Snapshot(static_cast<uint32_t>(memory.currentSnapshot));
        for (uint32_t i = 0; i < parameters; ++i)
            memory.currentValues[i] = TransitionValue(snapshot.transitionType, memory.startValues[i], snapshot.Value(i), memory.progress, p);
        // Overrides redo single parameters with a curve of their own, so they must come after the
        // loop that used the snapshot's type. Validate has checked their indices.
        for (uint32_t o = 0; o < snapshot.overrideCount; ++o)
        {
            const uint32_t i = static_cast<uint32_t>(snapshot.OverrideParameter(o));
            memory.currentValues[i] = TransitionValue(snapshot.OverrideType(o), memory.startValues[i], snapshot.Value(i), memory.progress, p);
        }
    }

    for (uint32_t x = 0; x < constant.ExposedCount(); ++x)
        if (memory.exposedOverrides[x] != kNotOverridden)
            memory.currentValues[constant.ExposedParameter(x)] = memory.exposedOverrides[x];

    // Compares with what was pushed last, so parameters at rest cost no kit calls in the loops
    // below.
    for (uint32_t i = 0; i < parameters; ++i)
        memory.changed[i] = memory.currentValues[i] != memory.appliedValues[i] ? 1 : 0;

    for (uint32_t g = 0; g < constant.GroupCount(); ++g)
    {
        const MixerGroupRecord group = constant.Group(g);
        FMOD::ChannelGroup* channelGroup = memory.groupChannelGroups[g];
        if (group.volumeParameter >= 0 && memory.changed[group.volumeParameter] != 0)
        {
            const float decibels = memory.currentValues[group.volumeParameter];
            // At the silent level or below the gain is a true 0, which the conversion alone never
            // reaches.
            const float gain = decibels <= kMixerSilentDecibels ? 0.0f : DecibelsToGain(decibels);
            for (FaderMeterState* fader : {&memory.embeddedFaders[g], &memory.groupFaders[g]})
            {
                // Only the fader that applies the group's gain gets it: the embedded one if its
                // unit was set up, otherwise the group's own.
                if ((fader->flags & kFaderApplyGain) == 0)
                    continue;
                StoreTargetGain(*fader, gain);
                if (channelGroup != nullptr)
                    MIXER_CHECK(channelGroup->setAudibilityFactor(gain));
            }
        }
        if (group.pitchParameter >= 0 && memory.changed[group.pitchParameter] != 0 && channelGroup != nullptr)
            MIXER_CHECK(channelGroup->setPitch(memory.currentValues[group.pitchParameter]));
    }

    for (uint32_t e = 0; e < constant.EffectCount(); ++e)
    {
        const MixerEffectRecord effect = constant.Effect(e);
        MixerEffectUnit& unit = memory.effects[e];
        if (unit.unit == nullptr || effect.mixLevelParameter < 0 || memory.changed[effect.mixLevelParameter] == 0)
            continue;
        const float gain = DecibelsToGain(memory.currentValues[effect.mixLevelParameter]);
        std::atomic_ref<float>(unit.mixGain).store(gain, std::memory_order_relaxed);
        // Wet and dry are complementary: a gain of 0.25 sets the wet mix to 0.25 and the dry mix
        // to 0.75 times the dry level.
        if (unit.wetConnection != nullptr)
        {
            MIXER_CHECK(unit.wetConnection->setMix(gain));
            if (unit.dryConnection != nullptr)
                MIXER_CHECK(unit.dryConnection->setMix((1.0f - gain) * DryLevel(constant, memory, effect)));
        }
        ApplyEffectBypass(constant, memory, e);
    }

    for (uint32_t e = 0; e < constant.EffectCount(); ++e)
    {
        const MixerEffectRecord effect = constant.Effect(e);
        FMOD::DSP* unit = memory.effects[e].unit;
        if (unit == nullptr)
            continue;
        for (uint32_t k = 0; k < effect.parameterCount; ++k)
        {
            // Slot k is the unit's own parameter number, and the entry is the mixer parameter that
            // drives it; -1 leaves the slot alone.
            const int32_t index = effect.Parameter(k);
            if (index < 0 || memory.changed[index] == 0)
                continue;
            const FMOD_RESULT result = unit->setParameter(static_cast<int>(k), memory.currentValues[index]);
            if (result != FMOD_ERR_INVALID_FLOAT)
                MIXER_CHECK(result);
        }
    }

    // Done after all pushes, so that the next update compares against these values. A value that
    // the kit refused counts as applied too and is sent again only when it changes.
    std::copy_n(memory.currentValues, parameters, memory.appliedValues);

    FMOD::ChannelGroup* master = memory.groupChannelGroups[0];
    if (master != nullptr && AnyChannelPlaying(master))
        SetSuspended(memory, false);
    else
    {
        // Suspension needs three things: the flag set at creation, a level under the threshold,
        // and a countdown that stands at 0. Storing -1 keeps later updates from suspending again
        // until SetSuspended restarts the countdown.
        FaderMeterState& fader = memory.groupFaders[0];
        const float level = std::atomic_ref<float>(fader.overallLevel).load(std::memory_order_relaxed);
        std::atomic_ref<int32_t> countdown(fader.countdown);
        if ((fader.flags & kFaderOverallLevel) != 0 && threshold > level && countdown.load(std::memory_order_relaxed) == 0)
        {
            countdown.store(-1, std::memory_order_relaxed);
            SetSuspended(memory, true);
        }
    }
}

// Switches the head unit of the master group, and with it the whole mixer. A call that finds the
// head active and wants it active restarts the countdown at the output rate, such as 48000; a call
// that wakes the head leaves the countdown as it is. Without a master or a head, nothing changes.
void SetSuspended(AudioMixerMemory& memory, bool suspend)
{
    FMOD::ChannelGroup* master = memory.groupChannelGroups[0];
    FMOD::DSP* head = nullptr;
    if (master == nullptr || MIXER_CHECK(master->getDSPHead(&head)) != FMOD_OK || head == nullptr)
        return;
    bool active = false;
    MIXER_CHECK(head->getActive(&active));
    if (active && !suspend)
    {
        int rate = kMixerDefaultRate;
        FMOD::System* system = nullptr;
        if (MIXER_CHECK(head->getSystemObject(&system)) == FMOD_OK && system != nullptr)
            MIXER_CHECK(system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
        std::atomic_ref<int32_t>(memory.groupFaders[0].countdown).store(rate, std::memory_order_relaxed);
    }
    MIXER_CHECK(head->setActive(!suspend));
}

// Needs the constant and allocator that Create was given, because the counts bound the loops and
// the tables go back to where they came from. Null memory is accepted.
void Release(const AudioMixerConstantView& constant, AudioMixerMemory* memory, FMOD::System* system, AudioMixerAllocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t e = 0; e < constant.EffectCount(); ++e)
        if (memory->effects[e].unit != nullptr)
            MIXER_CHECK(memory->effects[e].unit->release());
    for (uint32_t g = 0; g < constant.GroupCount(); ++g)
        if (memory->meterUnits[g] != nullptr)
            MIXER_CHECK(memory->meterUnits[g]->release());
    for (uint32_t g = 0; g < constant.GroupCount(); ++g)
        if (memory->groupChannelGroups[g] != nullptr)
            MIXER_CHECK(memory->groupChannelGroups[g]->release());
    if (memory->muteGroup != nullptr)
        MIXER_CHECK(memory->muteGroup->release());
    // Lets the kit run an update after the releases and before the tables are freed, as the units
    // held pointers to faders, gains and side-chain buffers.
    if (system != nullptr)
        MIXER_CHECK(system->update());
    FreeArray(allocator, memory->groupChannelGroups);
    FreeArray(allocator, memory->meterUnits);
    FreeArray(allocator, memory->embeddedFaders);
    FreeArray(allocator, memory->groupFaders);
    FreeArray(allocator, memory->effects);
    FreeArray(allocator, memory->groupMuted);
    FreeArray(allocator, memory->startValues);
    FreeArray(allocator, memory->currentValues);
    FreeArray(allocator, memory->appliedValues);
    FreeArray(allocator, memory->targetValues);
    FreeArray(allocator, memory->changed);
    FreeArray(allocator, memory->exposedOverrides);
    FreeArray(allocator, memory->sideChainBuffers);
    allocator.Free(memory);
}

void UpdateMuteSolo(const AudioMixerConstantView& constant, AudioMixerMemory& memory)
{
    const uint32_t groups = constant.GroupCount();
    // A single solo anywhere changes the rule for the whole mixer: mute flags are then ignored,
    // and a group stays unmuted only if it or an ancestor is soloed. If group 1 is soloed, its
    // child 2 is unmuted too, while a group 3 directly under the master is marked as muted.
    bool anySolo = false;
    for (uint32_t g = 0; g < groups; ++g)
        anySolo |= constant.Group(g).solo != 0;
    for (uint32_t g = 0; g < groups; ++g)
    {
        // Validation guarantees every chain of parents ends at the master group.
        bool soloed = false, muted = false;
        for (int32_t at = static_cast<int32_t>(g); at >= 0; at = constant.Group(static_cast<uint32_t>(at)).parent)
        {
            const MixerGroupRecord record = constant.Group(static_cast<uint32_t>(at));
            soloed |= record.solo != 0;
            muted |= record.mute != 0;
        }
        memory.groupMuted[g] = (anySolo ? !soloed : muted) ? 1 : 0;
    }
    for (uint32_t e = 0; e < constant.EffectCount(); ++e)
    {
        const MixerEffectRecord effect = constant.Effect(e);
        if (effect.type < 0)
            continue;
        if (EffectState* state = EffectStateOf(memory.effects[e].unit))
        {
            // Other bits share this word, so the muted bit is set or cleared in one atomic step
            // and the rest are kept.
            std::atomic_ref<uint32_t> flags(state->flags);
            if (memory.groupMuted[effect.group] != 0)
                flags.fetch_or(kEffectStateFlagMuted, std::memory_order_relaxed);
            else
                flags.fetch_and(~kEffectStateFlagMuted, std::memory_order_relaxed);
        }
    }
}

// Plug-ins and kit effects are bypassed by a zero gain, their group's flag or their own flag; a
// send only by a gain of exactly 0. Ducking, receives and embedded faders are never eligible, so a
// bypass found on them is lifted.
void ApplyEffectBypass(const AudioMixerConstantView& constant, AudioMixerMemory& memory, uint32_t e)
{
    const MixerEffectRecord effect = constant.Effect(e);
    const MixerEffectUnit& unit = memory.effects[e];
    if (unit.unit == nullptr)
        return;
    const bool eligible = effect.type >= 0 || (effect.type == kMixerEffectSend && unit.mixGain == 0.0f);
    const bool reason = unit.mixGain == 0.0f || constant.Group(static_cast<uint32_t>(effect.group)).bypassEffects != 0 || effect.bypass != 0;
    const bool bypass = eligible && reason;
    bool current = false;
    MIXER_CHECK(unit.unit->getBypass(&current));
    if (current != bypass)
        MIXER_CHECK(unit.unit->setBypass(bypass));
}

// Update decides again only for effects whose mix level changed; this goes over all of them, for
// when something else in the decision may have changed.
void ApplyEffectBypass(const AudioMixerConstantView& constant, AudioMixerMemory& memory)
{
    for (uint32_t e = 0; e < constant.EffectCount(); ++e)
        ApplyEffectBypass(constant, memory, e);
}
} // namespace AudioMixerRuntime
