#pragma once
// The engine's own effect units of the mixer, written against the plug-in
// interface and made into kit units by the effect host: the ducking
// compressor, the send and return pair that share a side-chain buffer, and
// the fader with level meters. Their process callbacks run on the kit's
// mixer thread and touch only their state records and side-chain buffers.
#include <cstdint>

#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/mixer/MixerLimits.h"


enum DuckVolumeParameter
{
    kDuckThreshold,
    kDuckRatio,
    kDuckAttackTime,
    kDuckReleaseTime,
    kDuckMakeupGain,
    kDuckKnee,
    kDuckSidechainMix,
};

struct DuckVolumeState
{
    float envelope;  // mean-square level of the detector
    float gain;      // the last gain applied
    float parameters[kDuckVolumeParameterCount];
};

// Flags of a fader record.
constexpr int32_t kFaderApplyGain = 1 << 0;
constexpr int32_t kFaderChannelMeters = 1 << 1;
constexpr int32_t kFaderOverallLevel = 1 << 2;

// State of an "EmbeddedFader" or "VUFader" unit. The main thread writes the
// target gain (and the coefficients before the unit runs) and reads the
// levels; the unit writes the rest.
struct FaderMeterState
{
    float targetGain;
    float currentGain;
    float meanSquareCoefficient;
    float peakDecay;
    float holdDecay;
    float overallLevel;
    int32_t holdTime;  // samples
    int32_t flags;     // kFader*
    int32_t countdown;
    struct Channel
    {
        float peak;
        float heldPeak;
        float meanSquare;
        float heldMeanSquare;
        int32_t peakHold;
        int32_t meanSquareHold;
    } channels[kFaderMeteredChannels];
    float maxPeak;
    float maxHeldPeak;
    float maxMeanSquare;
    float maxHeldMeanSquare;
};

// The coefficients and hold time of a fader record for the sample rate.
void PrepareFaderMeter(FaderMeterState& state, float sampleRate);

// What a send unit gets as effect data: the send's mix gain (written by the
// main thread) and the gain its last block ended on (the unit's own).
struct SendUnitData
{
    float* mixGain;
    float lastGain;
};

// The engine definitions, built once.
const EffectDefinition& DuckVolumeDefinition();
const EffectDefinition& ReceiveDefinition();
const EffectDefinition& SendDefinition();
const EffectDefinition& EmbeddedFaderDefinition();
const EffectDefinition& VUFaderDefinition();

// The callbacks, callable directly on a state record (tests, benchmarks).
int DuckVolumeProcess(EffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
int FaderMeterProcess(EffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
int ReceiveProcess(EffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
int SendProcess(EffectState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);
int DuckVolumeCreate(EffectState* state);
int DuckVolumeRelease(EffectState* state);
int DuckVolumeSetParameter(EffectState* state, int index, float value);
// Two floats: the detector level (10·log10 envelope) and the gain in dB.
int DuckVolumeLevels(EffectState* state, const char* name, float* buffer, int count);

// The registered definition whose name equals the text (byte comparison), or null.
EffectDefinitionHolder* FindEffectDefinitionByName(const char* name);
