#pragma once
// Effects that are not the kit's own units, described by an EffectDefinition
// (a plug-in's or the engine's own), turned into kit DSP descriptions and
// units here. The plug-in callbacks run from the kit's callbacks with a
// per-unit EffectState carrying the DSP clock, rate and block length.
// Descriptions, holders and the definition list: main thread. The host
// callbacks: the kit's mixer thread, touching only their own state and the
// read-only clock record.
#include <cstddef>
#include <cstdint>

#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Audio/AudioLimits.h"
#include "Runtime/Core/Containers/dynamic_array.h"

struct EffectState;

using EffectCreateCallback = int (*)(EffectState* state);
using EffectProcessCallback = int (*)(EffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
using EffectSetPositionCallback = int (*)(EffectState* state, unsigned position);
using EffectSetFloatParameterCallback = int (*)(EffectState* state, int index, float value);
using EffectGetFloatParameterCallback = int (*)(EffectState* state, int index, float* value, char* text);
using EffectGetFloatBufferCallback = int (*)(EffectState* state, const char* name, float* buffer, int count);

struct EffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;     // 100 for a 0..1 value shown as percent
    float displayExponent;  // slider curve
    uint32_t padding;
};
static_assert(sizeof(EffectParameterDefinition) == kEffectParameterDefinitionSize);

struct EffectDefinition
{
    uint32_t structSize;
    uint32_t parameterRecordSize;
    uint32_t interfaceVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t parameterCount;
    uint64_t flags;  // kEffectFlag*
    char name[32];
    EffectCreateCallback create;
    EffectCreateCallback release;
    EffectCreateCallback reset;
    EffectProcessCallback process;
    EffectSetPositionCallback setPosition;
    EffectParameterDefinition* parameters;
    EffectSetFloatParameterCallback setFloatParameter;
    EffectGetFloatParameterCallback getFloatParameter;
    EffectGetFloatBufferCallback getFloatBuffer;
};
static_assert(sizeof(EffectDefinition) == kEffectDefinitionSize);
static_assert(offsetof(EffectDefinition, name) == 32 && offsetof(EffectDefinition, create) == 64 && offsetof(EffectDefinition, getFloatBuffer) == 128);

// The clock record shared by the master unit (its only writer of the clock,
// on the mixer thread) and every effect unit. Status bit 0: updated once;
// bit 1: the player is paused.
struct DSPClockInfo
{
    uint64_t dspClock;
    uint32_t status;
    int32_t sampleRate;
    uint32_t bufferLength;
};
DSPClockInfo& GetDSPClockInfo();

// A kit description made from a definition, with a private copy of it.
struct EffectDescription
{
    FMOD_DSP_DESCRIPTION kit;
    EffectDefinition definition;
    int32_t referenceCount;
};

// A counted reference to a description, or a stand-in for a built-in kit unit.
class EffectDefinitionHolder
{
public:
    // A new description from the definition (count 1), present.
    explicit EffectDefinitionHolder(const EffectDefinition& definition);
    // The kit's built-in unit of that type.
    explicit EffectDefinitionHolder(int32_t builtinType) : m_Description(nullptr), m_Present(1), m_BuiltinType(builtinType) {}
    EffectDefinitionHolder(const EffectDefinitionHolder& other);
    EffectDefinitionHolder& operator=(const EffectDefinitionHolder&) = delete;
    ~EffectDefinitionHolder();

    EffectDescription* GetDescription() const { return m_Description; }
    const EffectDefinition* GetDefinition() const { return m_Description != nullptr ? &m_Description->definition : nullptr; }
    int32_t GetBuiltinType() const { return m_BuiltinType; }
    bool IsPresent() const { return m_Present != 0; }
    void SetPresent(bool present) { m_Present = present ? 1 : 0; }

    static void Retain(EffectDescription* description);
    static void Release(EffectDescription* description);

private:
    EffectDescription* m_Description;
    uint8_t m_Present;
    int32_t m_BuiltinType;
};

// Per created unit; the first 80 bytes are what plug-in callbacks see.
struct EffectState
{
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t dspClock;
    uint64_t previousDSPClock;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    uint32_t reserved0;
    DSPClockInfo* clockRecord;
    void* spatializerData;
    uint32_t dspBufferLength;
    uint32_t hostVersion;
    void* ownerRecord;
    uint8_t reserved1[32];
    EffectDescription* description;  // keeps the description alive
    FMOD::DSP* unit;
};
static_assert(sizeof(EffectState) == kEffectStateSize);
static_assert(offsetof(EffectState, dspBufferLength) == 64 && offsetof(EffectState, ownerRecord) == 72 && offsetof(EffectState, unit) == 120);

// A spatializer's or ambisonic decoder's own distance model: given the
// unit's state, the distance and the engine's attenuation, writes its
// attenuation and answers 0, or answers anything else to leave the engine's.
using EffectDistanceAttenuationCallback = int (*)(EffectState* state, float distanceIn, float attenuationIn, float* attenuationOut);

// What the engine hands a spatializer unit each frame; the host allocates it
// (kSpatializerDataSize bytes, both matrices identity) and the plug-in's
// create may set the callback.
struct SpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    EffectDistanceAttenuationCallback distanceAttenuationCallback;
};
static_assert(sizeof(SpatializerData) == kSpatializerDataSize);

// The record an ambisonic decoder unit gets as its effect data: the same
// leading fields as SpatializerData, the output channel count, and the
// decoder's parameter values (+infinity: not yet read from the decoder).
struct AmbisonicDecoderData
{
    explicit AmbisonicDecoderData(MemoryLabel label);
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend = 0.0f;
    float reverbZoneMix = 0.0f;
    float spread = 0.0f;
    float stereoPan = 0.0f;
    EffectDistanceAttenuationCallback distanceAttenuationCallback = nullptr;
    int32_t outputChannels = 0;
    dynamic_array<float> parameters;
};

// A unit of the holder's effect (null when the kit refuses). spatializerData,
// when given, receives the spatializer record of a spatializer unit.
FMOD::DSP* CreateEffectDSP(const EffectDefinitionHolder& holder, FMOD::System* system, void* effectData, float* sideChainBuffer,
                           void* ownerRecord, void** spatializerData = nullptr);

// The audio manager's list of known definitions, refreshed from the static
// plug-ins: a definition that a plug-in no longer reports loses its holder
// (its units keep their description), a new one gets a holder appended.
// Count 0 and null while audio is disabled.
using EffectDefinitionList = dynamic_array<EffectDefinitionHolder*>;
EffectDefinitionHolder** RefreshEffectDefinitions(EffectDefinitionList& list, bool audioDisabled, size_t& count);
// Refreshes, then appends every holder whose definition flags share a bit with the mask.
void CollectEffectDefinitions(EffectDefinitionList& list, bool audioDisabled, dynamic_array<EffectDefinitionHolder*>& out, uint64_t kindMask);
// Destroys every holder and frees the array.
void DestroyEffectDefinitions(EffectDefinitionList& list);

// Where the definitions come from: the engine's static plug-in registry.
// Tests replace it (null restores the registry).
struct EffectPluginSource
{
    int (*pluginCount)();
    int (*definitions)(int index, EffectDefinition*** out);
};
void SetEffectPluginSource(const EffectPluginSource* source);
