/*
 * Implements the mixer's built-in units as process callbacks over interleaved float blocks: a
 * side-chain ducker, a send and receive pair, and a fader with level meters. A send adds its
 * scaled input into a side-chain buffer, which a receive mixes into its signal or the ducker uses
 * as detector input. Controls and published levels cross threads one field at a time through
 * relaxed atomics, while running state such as ramp positions is carried from block to block by
 * the callbacks. The definition functions at the end tie each callback to a name and flags, and
 * the last function finds a definition by that name.
 */
#include "Runtime/Audio/mixer/MixerEffectUnits.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/DuckEnvelopeFollow.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
// Keeps levels away from denormals and from zero.
constexpr float kLevelFloor = 1e-16f;
// Added to each detector sample's power, so a silent input still leaves the envelope near 1e-11,
// about -110 dB, and the logarithms taken of it stay finite.
constexpr float kDetectorFloor = 1e-11f;
// Samples between evaluations of the ducking gain curve.
constexpr size_t kDuckSegment = kDuckFollowSegment;
// A level change is followed to 99% within the attack or release time.
constexpr double kFollowRemainder = 0.00999999;

// Relaxed order makes each field whole but orders nothing between fields: a reader may see one new
// value beside an older one, so no field may serve as a ready flag for another.
template <class T>
T LoadShared(T& field)
{
    return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}
template <class T>
void StoreShared(T& field, T value)
{
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// The record starts zeroed and each copy stops one byte short, so an overlong name or unit is cut
// but stays terminated. The description is kept as a pointer and must outlive the record; string
// literals do.
EffectParameterDefinition DuckParameter(const char* name, const char* unit, float min, float max, float value, float scale, float exponent,
                                        const char* description)
{
    EffectParameterDefinition parameter{};
    std::strncpy(parameter.name, name, sizeof(parameter.name) - 1);
    std::strncpy(parameter.unit, unit, sizeof(parameter.unit) - 1);
    parameter.description = description;
    parameter.min = min;
    parameter.max = max;
    parameter.defaultValue = value;
    parameter.displayScale = scale;
    parameter.displayExponent = exponent;
    return parameter;
}

// The order of the rows must match the kDuck parameter indices: creation copies defaults by
// position and the process callback reads them by index. The one static table serves both creation
// and the definition.
EffectParameterDefinition* DuckParameters()
{
    static EffectParameterDefinition parameters[kDuckVolumeParameterCount] = {
        DuckParameter("Threshold", "dB", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f, "Sidechain threshold above which ducking is applied"),
        DuckParameter("Ratio", "%", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f, "Ducking ratio"),
        DuckParameter("Attack Time", "s", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f, "Attack time for sidechain level detector"),
        DuckParameter("Release Time", "s", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f, "Release time for sidechain level detector"),
        DuckParameter("Make-up Gain", "dB", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f, "Make-up gain"),
        DuckParameter("Knee", "dB", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f, "Sharpness of compression curve knee"),
        DuckParameter("Sidechain Mix", "%", 0.0f, 1.0f, 1.0f, 100.0f, 1.0f,
                      "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal."),
    };
    return parameters;
}

// Whatever is not set here stays zero, so a unit made by this alone has no parameters and no
// create or release callback; the ducker fills those in afterwards.
EffectDefinition MakeDefinition(const char* name, uint64_t flags, EffectProcessCallback process)
{
    EffectDefinition definition{};
    definition.structSize = kEffectDefinitionSize;
    definition.parameterRecordSize = kEffectParameterDefinitionSize;
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.flags = flags;
    definition.process = process;
    return definition;
}

// Per-sample follow coefficient for a time spanning `samples` interleaved samples.
float FollowCoefficient(double samples)
{
    // Solves (1 - c)^samples = remainder for c. With 9600 samples (0.1 s of stereo at 48 kHz) c is
    // about 0.00048. A time of zero gives 1, which makes the envelope jump to each new power at
    // once.
    return samples > 0.0 ? static_cast<float>(1.0 - std::pow(kFollowRemainder, 1.0 / samples)) : 1.0f;
}

// The hold rule of a meter: a new maximum is held for the hold time, then decays.
void HoldLevel(float level, float& held, int32_t& counter, const FaderMeterState& state)
{
    // The counter drops by one per call and the callers call once per frame, so the hold time is
    // in frames. A level equal to the held one does not restart the hold.
    if (level > held)
    {
        held = level;
        counter = state.holdTime;
    }
    else if (counter > 0)
        --counter;
    else
        held = held * state.holdDecay + kLevelFloor;
}

void MeterChannels(FaderMeterState& state, const float* samples, unsigned length, int channels)
{
    // Channels past the metered limit are left out here and from the maxima below, but the index
    // still strides over all of them.
    const int metered = std::min(channels, kFaderMeteredChannels);
    for (int c = 0; c < metered; ++c)
    {
        FaderMeterState::Channel& channel = state.channels[c];
        for (unsigned frame = 0; frame < length; ++frame)
        {
            const float x = samples[static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            // The added floor makes the mean square settle at a tiny positive value in silence
            // instead of sinking into denormals.
            channel.meanSquare += (x * x - channel.meanSquare) * state.meanSquareCoefficient + kLevelFloor;
            HoldLevel(channel.meanSquare, channel.heldMeanSquare, channel.meanSquareHold, state);
        }
        for (unsigned frame = 0; frame < length; ++frame)
        {
            const float x = std::fabs(samples[static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(c)]);
            // The peak rises at once and falls exponentially, so no short transient is smoothed
            // away.
            channel.peak = x >= channel.peak ? x : channel.peak * state.peakDecay + kLevelFloor;
            HoldLevel(channel.peak, channel.heldPeak, channel.peakHold, state);
        }
    }
    float peak = 0.0f, heldPeak = 0.0f, meanSquare = 0.0f, heldMeanSquare = 0.0f;
    for (int c = 0; c < metered; ++c)
    {
        peak = std::max(peak, state.channels[c].peak);
        heldPeak = std::max(heldPeak, state.channels[c].heldPeak);
        meanSquare = std::max(meanSquare, state.channels[c].meanSquare);
        heldMeanSquare = std::max(heldMeanSquare, state.channels[c].heldMeanSquare);
    }
    // The four maxima are stored separately, so a reader may briefly combine values from two
    // blocks.
    StoreShared(state.maxPeak, peak);
    StoreShared(state.maxHeldPeak, heldPeak);
    StoreShared(state.maxMeanSquare, meanSquare);
    StoreShared(state.maxHeldMeanSquare, heldMeanSquare);
}

// Follows one level for the whole signal: the loudest channel of each frame is squared and
// smoothed. Unlike the channel meters, it takes in every channel.
void MeterOverall(FaderMeterState& state, const float* samples, unsigned length, int channels)
{
    float level = LoadShared(state.overallLevel);
    for (unsigned frame = 0; frame < length; ++frame)
    {
        const float* row = samples + static_cast<size_t>(frame) * static_cast<size_t>(channels);
        float m = 0.0f;
        for (int c = 0; c < channels; ++c)
            m = std::max(m, std::fabs(row[c]));
        level += (m * m - level) * state.meanSquareCoefficient + kLevelFloor;
    }
    StoreShared(state.overallLevel, level);
    // Counts down in frames and stops at zero: 700 left with blocks of 512 goes to 188, then 0.
    const int32_t countdown = LoadShared(state.countdown);
    if (countdown > 0)
        StoreShared(state.countdown, std::max<int32_t>(0, countdown - static_cast<int32_t>(length)));
}

// The detector's power of `count` samples: the input mixed toward the side
// chain (silence without one), squared, off zero.
void DetectorPower(const float* in, const float* side, size_t count, float mix, float* power)
{
    // A missing side chain counts as silence, so a mix of 1 leaves just the detector floor and no
    // ducking from the input, while a mix of 0 still detects the input itself.
    if (side == nullptr)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const float d = in[i] + (0.0f - in[i]) * mix;
            power[i] = d * d + kDetectorFloor;
        }
        return;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const float d = in[i] + (side[i] - in[i]) * mix;
        power[i] = d * d + kDetectorFloor;
    }
}

// `count` samples (at most a segment) times a gain that moves in even steps
// from `from` to end exactly on `to`. The index is a 32-bit count: an
// unsigned 64-bit one has no vector conversion to float.
void RampTo(const float* in, float* out, int32_t count, float from, float to)
{
    // The count must not be zero. The step is multiplied by the samples still to come, so it
    // vanishes at the last one and rounding cannot miss the end: from 1 to 0 over four samples
    // gives 0.75, 0.5, 0.25, 0.
    const float step = (from - to) / static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i)
        out[i] = in[i] * (to + step * static_cast<float>(count - 1 - i));
}

// A channel count of zero or less gives no samples, rather than a negative number turning into a
// huge unsigned size.
size_t SampleCount(unsigned length, int channels) { return static_cast<size_t>(length) * static_cast<size_t>(channels > 0 ? channels : 0); }
} // namespace

// Sets the meter's per-frame rates for a positive sample rate and leaves gains and flags alone.
// The mean square covers 99% of a step in 0.3 s, the peak falls to a tenth in 1.7 s, and held
// values wait 2 s (96000 frames at 48 kHz), then shrink by a factor of about 3.16 per second.
void PrepareFaderMeter(FaderMeterState& state, float sampleRate)
{
    const double r = sampleRate;
    state.meanSquareCoefficient = static_cast<float>(1.0 - std::pow(1.0 - 0.99, 1.0 / (0.3 * r)));
    state.peakDecay = static_cast<float>(1.0 - (1.0 - std::pow(1.0 - 0.9, 1.0 / (1.7 * r))));
    state.holdDecay = static_cast<float>(std::pow(10.0, -0.5 / r));
    state.holdTime = static_cast<int32_t>(std::floor(2.0 * r));
}

// Envelope and gain start at zero, so the first segment processed ramps up from silence to the
// curve's gain instead of starting abruptly.
int DuckVolumeCreate(EffectState* state)
{
    auto* duck = static_cast<DuckVolumeState*>(KESTU_MALLOC(kMemAudio, sizeof(DuckVolumeState)));
    std::memset(duck, 0, sizeof(DuckVolumeState));
    const EffectParameterDefinition* parameters = DuckParameters();
    for (int i = 0; i < kDuckVolumeParameterCount; ++i)
        duck->parameters[i] = parameters[i].defaultValue;
    state->effectData = duck;
    return 0;
}

// Clearing the pointer makes a second release harmless and turns the process callback into a plain
// copy.
int DuckVolumeRelease(EffectState* state)
{
    if (state->effectData != nullptr)
        KESTU_FREE(kMemAudio, state->effectData);
    state->effectData = nullptr;
    return 0;
}

// Stores atomically because a block may be reading at the same time; the value takes effect when
// the next block copies the parameters. An index out of range is ignored and still returns 0.
int DuckVolumeSetParameter(EffectState* state, int index, float value)
{
    auto* duck = static_cast<DuckVolumeState*>(state->effectData);
    if (duck != nullptr && index >= 0 && index < kDuckVolumeParameterCount)
        StoreShared(duck->parameters[index], value);
    return 0;
}

// Reports the detector level and the applied gain in decibels. The envelope is a power and takes a
// factor of 10 (0.01 is -20 dB); the gain is an amplitude and takes 20 (0.5 is about -6 dB). With
// fewer than two slots nothing is written and 1 is returned.
int DuckVolumeLevels(EffectState* state, const char*, float* buffer, int count)
{
    const auto* duck = static_cast<const DuckVolumeState*>(state->effectData);
    if (duck == nullptr || buffer == nullptr || count < 2)
        return 1;
    buffer[0] = 10.0f * std::log10(LoadShared(const_cast<float&>(duck->envelope)));
    buffer[1] = 20.0f * std::log10(LoadShared(const_cast<float&>(duck->gain)));
    return 0;
}

int DuckVolumeProcess(EffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    auto* duck = static_cast<DuckVolumeState*>(state->effectData);
    const size_t count = SampleCount(length, inChannels);
    if (duck == nullptr)
    {
        std::memmove(out, in, count * sizeof(float));
        return 0;
    }
    // Each parameter is read once, so a change made during the block cannot alter its curve
    // halfway.
    float p[kDuckVolumeParameterCount];
    for (int i = 0; i < kDuckVolumeParameterCount; ++i)
        p[i] = LoadShared(duck->parameters[i]);
    const double n = inChannels, f = state->sampleRate;
    // The follower steps on every interleaved sample, not every frame, so the channel count
    // lengthens the time to match.
    const float attack = FollowCoefficient(n * p[kDuckAttackTime] * f);
    const float release = FollowCoefficient(n * p[kDuckReleaseTime] * f);
    const float makeup = std::pow(10.0f, 0.05f * p[kDuckMakeupGain]);
    // This is the reciprocal of the threshold's power: -10 dB gives 10, so b below is 1 exactly
    // when the envelope is at the threshold.
    const float threshold = std::pow(10.0f, -0.1f * p[kDuckThreshold]);
    const float knee = p[kDuckKnee];
    // The knee reaches its full width to either side of the threshold: 10 dB puts its edges at b =
    // 0.1 and b = 10.
    const float kneeLow = std::pow(10.0f, -0.1f * knee);
    const float kneeHigh = 1.0f / kneeLow;
    // Halved because b is a power and the result an amplitude. A ratio of 2 gives -0.25: at 20 dB
    // over the threshold b is 100, the gain 0.316 or -10 dB, and 10 dB of the excess remain. A
    // ratio below 1 turns the exponent positive and raises loud parts.
    const float exponent = (1.0f / p[kDuckRatio] - 1.0f) * 0.5f;
    // Scaled so that the quadratic meets the straight curve at the upper edge: there a is twice
    // the knee, and both give exponent × knee / 10 as the power of ten. With no knee both edges
    // are 1 and the middle branch is never taken; the 1 here just avoids dividing by zero.
    const float kneeFactor = exponent * 0.025f / (knee > 0.0f ? knee : 1.0f);
    const float mix = p[kDuckSidechainMix];
    // The follow step e += (power - e) × c + floor as e × (1 - c) + (power × c + floor):
    // a keep and a pull per sample, and steps of that form compose, so a
    // segment's steps need not wait on each other one by one.
    const DuckFollowCoefficients follow{attack, release, 1.0f - attack, 1.0f - release, kLevelFloor};
    const float* side = state->sideChainBuffer;
    float envelope = duck->envelope;
    float gain = duck->gain;
    // The envelope follows every sample; the gain curve (a log and a pow) is
    // evaluated once per segment, at its last sample, and ramped to from the
    // previous segment's gain, so each block ends on the exact curve value.
    float power[kDuckSegment];
    for (size_t start = 0; start < count; start += kDuckSegment)
    {
        // The last segment may be short, and the fast follower reads a full segment whatever is
        // left, so a shorter one must go through the in-order version.
        const size_t end = std::min(count, start + kDuckSegment);
        // Detection must come before the ramp writes the same range, or processing in place would
        // measure already ducked samples.
        DetectorPower(in + start, side != nullptr ? side + start : nullptr, end - start, mix, power);
        envelope = end - start == kDuckSegment ? FollowDuckEnvelopeSegment(power, envelope, follow)
                                               : FollowDuckEnvelopeInOrder(power, end - start, envelope, follow);
        const float b = threshold * envelope;
        float target;
        if (b < kneeLow)
            target = makeup;
        else if (b < kneeHigh)
        {
            // Decibels above the lower knee edge: zero there, so the curve leaves the make-up gain
            // without a step.
            const float a = 10.0f * std::log10(b) + knee;
            target = makeup * std::pow(10.0f, a * a * kneeFactor);
        }
        else
            target = makeup * std::pow(b, exponent);
        RampTo(in + start, out + start, static_cast<int32_t>(end - start), gain, target);
        gain = target;
    }
    StoreShared(duck->envelope, envelope);
    StoreShared(duck->gain, gain);
    return 0;
}

// Adds the side-chain buffer to the signal at full level; the send has already applied its gain.
// The buffer must hold as many interleaved samples as the input block.
int ReceiveProcess(EffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    const size_t count = SampleCount(length, inChannels);
    const float* side = state->sideChainBuffer;
    if (side == nullptr)
    {
        std::memmove(out, in, count * sizeof(float));
        return 0;
    }
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i] + side[i];
    return 0;
}

// Passes its input through unchanged and adds a scaled copy to the shared buffer. Adding, not
// assigning, lets several sends feed one buffer.
int SendProcess(EffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    const size_t count = SampleCount(length, inChannels);
    std::memmove(out, in, count * sizeof(float));
    auto* send = static_cast<SendUnitData*>(state->effectData);
    float* buffer = state->sideChainBuffer;
    // An empty block must leave before the division by its length below.
    if (send == nullptr || buffer == nullptr || length == 0)
        return 0;
    // Without a gain source the target is zero, so the send fades out from its last gain over one
    // block.
    const float target = send->mixGain != nullptr ? LoadShared(*send->mixGain) : 0.0f;
    const float start = send->lastGain;
    const float step = (target - start) / static_cast<float>(length);
    for (unsigned frame = 0; frame < length; ++frame)
    {
        // Counting from frame + 1 makes the last frame land on the target: 0 to 1 over four frames
        // gives 0.25, 0.5, 0.75, 1. All channels of a frame share one gain.
        const float gain = start + step * static_cast<float>(frame + 1);
        const size_t row = static_cast<size_t>(frame) * static_cast<size_t>(inChannels);
        for (int c = 0; c < inChannels; ++c)
            buffer[row + static_cast<size_t>(c)] += out[row + static_cast<size_t>(c)] * gain;
    }
    send->lastGain = target;
    return 0;
}

// Serves both fader definitions; the flags in the state choose, block by block, whether it applies
// gain, meters channels or follows the overall level.
int FaderMeterProcess(EffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    auto* fader = static_cast<FaderMeterState*>(state->effectData);
    const size_t count = SampleCount(length, inChannels);
    if (fader == nullptr)
    {
        std::memmove(out, in, count * sizeof(float));
        return 0;
    }
    const int32_t flags = LoadShared(fader->flags);
    const float target = LoadShared(fader->targetGain);
    // A target within 0.001 of 1 counts as unity and takes the plain copy. The length test guards
    // the division below.
    if ((flags & kFaderApplyGain) != 0 && std::fabs(target - 1.0f) >= 0.001f && length > 0)
    {
        float gain = fader->currentGain;
        const float step = (target - gain) / static_cast<float>(length);
        for (unsigned frame = 0; frame < length; ++frame)
        {
            const size_t row = static_cast<size_t>(frame) * static_cast<size_t>(inChannels);
            for (int c = 0; c < inChannels; ++c)
                out[row + static_cast<size_t>(c)] = in[row + static_cast<size_t>(c)] * gain;
            // Stepping after use starts the block on the old gain, and the target is reached for
            // the next one: 1 to 0 over four frames applies 1, 0.75, 0.5, 0.25 and stores 0.
            gain += step;
        }
        fader->currentGain = gain;
    }
    else
        std::memmove(out, in, count * sizeof(float));
    // The meters read the output, so levels include the fader's gain.
    if ((flags & kFaderChannelMeters) != 0 && inChannels > 0)
        MeterChannels(*fader, out, length, inChannels);
    if ((flags & kFaderOverallLevel) != 0 && inChannels > 0)
        MeterOverall(*fader, out, length, inChannels);
    return 0;
}

// Built once on the first call, and the reference stays valid from then on, as with the other
// definitions below.
const EffectDefinition& DuckVolumeDefinition()
{
    static const EffectDefinition definition = [] {
        EffectDefinition d = MakeDefinition("Duck Volume", kEffectFlagSideChain, &DuckVolumeProcess);
        d.parameterCount = kDuckVolumeParameterCount;
        d.parameters = DuckParameters();
        d.create = &DuckVolumeCreate;
        d.release = &DuckVolumeRelease;
        d.setFloatParameter = &DuckVolumeSetParameter;
        d.getFloatBuffer = &DuckVolumeLevels;
        return d;
    }();
    return definition;
}

const EffectDefinition& ReceiveDefinition()
{
    static const EffectDefinition definition = MakeDefinition("Receive", kEffectFlagSideChain, &ReceiveProcess);
    return definition;
}

const EffectDefinition& SendDefinition()
{
    // Not a side-chain unit: the host would clear the shared buffer after its block.
    static const EffectDefinition definition = MakeDefinition("Send", 0, &SendProcess);
    return definition;
}

// Shares its callback with the VU fader; the two definitions differ in name alone.
const EffectDefinition& EmbeddedFaderDefinition()
{
    static const EffectDefinition definition = MakeDefinition("EmbeddedFader", 0, &FaderMeterProcess);
    return definition;
}

const EffectDefinition& VUFaderDefinition()
{
    static const EffectDefinition definition = MakeDefinition("VUFader", 0, &FaderMeterProcess);
    return definition;
}

// Refreshes the list on each call and returns the first holder whose definition carries the name,
// or null when there is no manager, no name or no match.
EffectDefinitionHolder* FindEffectDefinitionByName(const char* name)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || name == nullptr)
        return nullptr;
    size_t count = 0;
    EffectDefinitionHolder** holders = RefreshEffectDefinitions(manager->GetEffectDefinitions(), manager->m_DisableAudio, count);
    for (size_t i = 0; i < count; ++i)
    {
        const EffectDefinition* definition = holders[i]->GetDefinition();
        // The comparison is bounded by the name field, so it cannot run past the array. Holders
        // without a definition are skipped.
        if (definition != nullptr && std::strncmp(definition->name, name, sizeof(definition->name)) == 0)
            return holders[i];
    }
    return nullptr;
}
