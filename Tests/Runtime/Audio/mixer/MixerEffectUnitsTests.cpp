/*
 * Drives the duck, fader-meter, send and receive units through their process callbacks with small
 * hand-built buffers and compares output and state with values worked out by formula. A shared
 * base supplies an effect state at 48 kHz, and the derived harnesses attach the unit's own data
 * through effectData. Envelope, gain and countdown persist in that data between runs, so a second
 * run in a test continues from where the first one ended. The side chain travels in the same state
 * and has to be set before the callback runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Audio/mixer/MixerEffectUnits.h"

namespace
{
constexpr uint32_t kRate = 48000;

// A unit state as the host hands it to the callbacks.
struct UnitHarness
{
    UnitHarness() { state.sampleRate = kRate; }
    EffectState state{};
};

struct DuckHarness : UnitHarness
{
    // Create has to come before Duck(), which reads the effectData pointer that it sets up.
    DuckHarness() { DuckVolumeCreate(&state); }
    ~DuckHarness() { DuckVolumeRelease(&state); }
    DuckVolumeState& Duck() { return *static_cast<DuckVolumeState*>(state.effectData); }
    // Processes `frames` mono frames of x with the side chain s; the output.
    std::vector<float> Run(float x, float s, unsigned frames)
    {
        std::vector<float> in(frames, x), side(frames, s), out(frames);
        state.sideChainBuffer = side.data();
        DuckVolumeProcess(&state, in.data(), out.data(), frames, 1, 1);
        // The side vector dies on return, so the state must not keep a pointer to it.
        state.sideChainBuffer = nullptr;
        return out;
    }
};

TEST(DuckVolume, CreateSeedsTheSevenParametersWithTheirDefaultsAndSetParameterIgnoresOtherIndices)
{
    DuckHarness duck;
    const float defaults[] = {-10.0f, 2.0f, 0.1f, 0.3f, 0.0f, 10.0f, 1.0f};
    for (int i = 0; i < kDuckVolumeParameterCount; ++i)
        EXPECT_FLOAT_EQ(duck.Duck().parameters[i], defaults[i]) << i;
    DuckVolumeSetParameter(&duck.state, kDuckKnee, 4.0f);
    // Indices 7 and -1 lie one past either end of the seven parameters, so without a range check
    // they would write beside the array.
    DuckVolumeSetParameter(&duck.state, 7, 99.0f);
    DuckVolumeSetParameter(&duck.state, -1, 99.0f);
    EXPECT_FLOAT_EQ(duck.Duck().parameters[kDuckKnee], 4.0f);
    EXPECT_FLOAT_EQ(duck.Duck().gain, 0.0f);

    const EffectDefinition& definition = DuckVolumeDefinition();
    EXPECT_STREQ(definition.name, "Duck Volume");
    ASSERT_EQ(definition.parameterCount, 7u);
    EXPECT_NE(definition.flags & kEffectFlagSideChain, 0u);
    EXPECT_STREQ(definition.parameters[6].name, "Sidechain Mix");
    EXPECT_FLOAT_EQ(definition.parameters[6].displayScale, 100.0f);
    EXPECT_FLOAT_EQ(definition.parameters[2].displayExponent, 3.0f);
    EXPECT_FLOAT_EQ(definition.parameters[4].max, 40.0f);
}

TEST(DuckVolume, ASilentSideChainWithFullSideChainMixGivesTheMakeUpGain)
{
    for (float makeup : {0.0f, 6.0f, -12.0f})
    {
        DuckHarness duck;
        DuckVolumeSetParameter(&duck.state, kDuckMakeupGain, makeup);
        // The side-chain mix is at its default of 1, so the detector hears the silence and not the
        // 0.5 input. Only the make-up is left: 6 dB gives 10^0.3, about 1.995, and an output of
        // about 0.998.
        const std::vector<float> out = duck.Run(0.5f, 0.0f, 256);
        const float expected = std::pow(10.0f, 0.05f * makeup);
        EXPECT_FLOAT_EQ(duck.Duck().gain, expected) << makeup;
        EXPECT_FLOAT_EQ(out.back(), 0.5f * expected) << makeup;
    }
}

TEST(DuckVolume, ADetectorTwentyDecibelsOverTheThresholdWithRatioTwoAndKneeTenGivesMinusTen)
{
    DuckHarness duck;
    DuckVolumeSetParameter(&duck.state, kDuckThreshold, -30.0f);
    DuckVolumeSetParameter(&duck.state, kDuckAttackTime, 0.0f);
    DuckVolumeSetParameter(&duck.state, kDuckRatio, 2.0f);
    DuckVolumeSetParameter(&duck.state, kDuckKnee, 10.0f);
    // A power of -10 dB is 20 dB above the -30 dB threshold.
    const float level = std::sqrt(0.1f);
    // The input is 1, so the output is the gain itself. The level is 20 dB over, beyond the 10 dB
    // knee, so the straight part of the curve applies: 20 × (1/2 - 1) = -10 dB.
    const std::vector<float> out = duck.Run(1.0f, level, 64);
    EXPECT_NEAR(20.0f * std::log10(out.back()), -10.0f, 1e-3f);
    float levels[2] = {};
    ASSERT_EQ(DuckVolumeLevels(&duck.state, "", levels, 2), 0);
    EXPECT_NEAR(levels[0], -10.0f, 1e-3f);
    EXPECT_NEAR(levels[1], -10.0f, 1e-3f);
    // At the threshold, inside the knee, the curve bends: a = Knee, gain = 10^(a² × e × 0.025 / Knee).
    DuckVolumeSetParameter(&duck.state, kDuckThreshold, -10.0f);
    // The envelope already sits at a power of 0.1 from the run before, so four frames are enough.
    // With a = 10 and e = -0.25 the exponent is -0.0625, which is -1.25 dB.
    duck.Run(1.0f, level, 4);
    EXPECT_NEAR(20.0f * std::log10(duck.Duck().gain), 20.0f * 10.0f * 10.0f * (-0.25f * 0.025f / 10.0f), 1e-3f);
}

TEST(DuckVolume, AttackZeroFollowsTheDetectorAtOnceWhileAPositiveAttackApproachesIt)
{
    DuckHarness instant;
    DuckVolumeSetParameter(&instant.state, kDuckAttackTime, 0.0f);
    instant.Run(0.0f, 0.5f, 1);
    // The envelope holds power, not amplitude: 0.5 squared is 0.25, reached in one sample.
    EXPECT_FLOAT_EQ(instant.Duck().envelope, 0.25f);

    DuckHarness slow;
    slow.Run(0.0f, 0.5f, 1);
    EXPECT_GT(slow.Duck().envelope, 0.0f);
    EXPECT_LT(slow.Duck().envelope, 0.001f);
    // 99% of the way after the attack time (0.1 s of mono samples).
    slow.Run(0.0f, 0.5f, kRate / 10 - 1);
    EXPECT_NEAR(slow.Duck().envelope, 0.25f * 0.99f, 1e-4f);
}

struct FaderHarness : UnitHarness
{
    // The state points at the harness's own member, so a copied harness would still work on the
    // original's fader.
    FaderHarness() { state.effectData = &fader; }
    std::vector<float> Run(const std::vector<float>& in, int channels)
    {
        std::vector<float> out(in.size());
        // The frame count is the vector's size divided by the channels, so callers pass whole
        // frames: 8 samples in 2 channels are 4 frames.
        FaderMeterProcess(&state, const_cast<float*>(in.data()), out.data(), static_cast<unsigned>(in.size() / channels), channels, channels);
        return out;
    }
    FaderMeterState fader{};
};

TEST(FaderMeter, ATargetOfOnePassesTheSignalUnchangedWhateverTheCurrentGain)
{
    FaderHarness harness;
    harness.fader.flags = kFaderApplyGain;
    harness.fader.targetGain = 1.0f;
    // Differs from the target on purpose: a target of one skips the ramp altogether, so this value
    // must neither scale the signal nor move.
    harness.fader.currentGain = 0.25f;
    const std::vector<float> in = {0.5f, -0.5f, 0.25f, 1.0f};
    EXPECT_EQ(harness.Run(in, 2), in);
    EXPECT_FLOAT_EQ(harness.fader.currentGain, 0.25f);
}

TEST(FaderMeter, AnotherTargetRampsPerFrameFromTheCurrentGain)
{
    FaderHarness harness;
    harness.fader.flags = kFaderApplyGain;
    harness.fader.targetGain = 0.0f;
    harness.fader.currentGain = 1.0f;
    const std::vector<float> out = harness.Run(std::vector<float>(8, 1.0f), 2);
    // Four frames from 1 to 0 make a step of 0.25. The gain is applied before it is stepped, so
    // the first frame is untouched and zero is reached only after the last. Both channels of a
    // frame share one gain.
    const std::vector<float> expected = {1.0f, 1.0f, 0.75f, 0.75f, 0.5f, 0.5f, 0.25f, 0.25f};
    EXPECT_EQ(out, expected);
    EXPECT_FLOAT_EQ(harness.fader.currentGain, 0.0f);
    // Without the gain flag the record's gain is not applied.
    harness.fader.flags = 0;
    EXPECT_EQ(harness.Run(std::vector<float>(4, 1.0f), 2), std::vector<float>(4, 1.0f));
}

TEST(FaderMeter, ChannelsBeyondTheEighthCountOnlyForTheOverallLevel)
{
    FaderHarness harness;
    PrepareFaderMeter(harness.fader, kRate);
    harness.fader.flags = kFaderChannelMeters | kFaderOverallLevel;
    constexpr int kChannels = 10;
    std::vector<float> in(64 * kChannels, 0.0f);
    for (size_t frame = 0; frame < 64; ++frame)
        in[frame * kChannels + 9] = 0.8f;
    harness.Run(in, kChannels);
    for (int c = 0; c < kFaderMeteredChannels; ++c)
    {
        EXPECT_LT(harness.fader.channels[c].peak, 1e-12f) << c;
        EXPECT_LT(harness.fader.channels[c].meanSquare, 1e-12f) << c;
    }
    EXPECT_LT(harness.fader.maxPeak, 1e-12f);
    EXPECT_GT(harness.fader.overallLevel, 0.0f);

    // On a metered channel the peak jumps and is held, the mean square follows.
    for (size_t frame = 0; frame < 64; ++frame)
        in[frame * kChannels + 2] = 0.5f;
    harness.Run(in, kChannels);
    EXPECT_FLOAT_EQ(harness.fader.channels[2].peak, 0.5f);
    EXPECT_FLOAT_EQ(harness.fader.maxHeldPeak, 0.5f);
    // The first frame sets the hold to its full time. The 63 equal samples after it do not restart
    // it but count it down, so 96000 becomes 95937.
    EXPECT_EQ(harness.fader.channels[2].peakHold, harness.fader.holdTime - 63);
    EXPECT_GT(harness.fader.maxMeanSquare, 0.0f);
}

TEST(FaderMeter, TheCountdownDropsByTheBlockLengthAndStopsAtZero)
{
    FaderHarness harness;
    PrepareFaderMeter(harness.fader, kRate);
    harness.fader.flags = kFaderOverallLevel;
    harness.fader.countdown = 100;
    harness.Run(std::vector<float>(64, 0.0f), 1);
    EXPECT_EQ(harness.fader.countdown, 36);
    // 36 frames are left and the block has 64, so a plain subtraction would give -28.
    harness.Run(std::vector<float>(64, 0.0f), 1);
    EXPECT_EQ(harness.fader.countdown, 0);
}

TEST(FaderMeter, PreparationDerivesTheCoefficientsFromTheRate)
{
    FaderMeterState fader{};
    PrepareFaderMeter(fader, 48000.0f);
    // The 14400 samples are 0.3 s, after which 1% of the distance remains. The peak falls to a
    // tenth in 81600 samples (1.7 s), and the hold lasts 96000 samples (2 s).
    EXPECT_NEAR(fader.meanSquareCoefficient, 1.0 - std::pow(0.01, 1.0 / 14400.0), 1e-9);
    EXPECT_NEAR(fader.peakDecay, std::pow(0.1, 1.0 / 81600.0), 1e-7);
    EXPECT_NEAR(fader.holdDecay, std::pow(10.0, -0.5 / 48000.0), 1e-7);
    EXPECT_EQ(fader.holdTime, 96000);
}

TEST(SendAndReceive, TheSendAddsItsRampedInputIntoTheBufferAndTheReceiveAddsTheBuffer)
{
    std::vector<float> buffer(8, 0.0f);
    float mixGain = 1.0f;
    // The send reads its gain through a pointer, so mixGain must outlive the call. The last gain
    // of 0 makes the ramp start from silence.
    SendUnitData data{&mixGain, 0.0f};
    UnitHarness send;
    send.state.effectData = &data;
    send.state.sideChainBuffer = buffer.data();
    std::vector<float> in(8, 1.0f), out(8);
    SendProcess(&send.state, in.data(), out.data(), 4, 2, 2);
    EXPECT_EQ(out, in);
    // Here the gain is stepped before it is used, unlike in the fader: the first frame gets 0.25
    // and the last the full 1. The ramp touches only what goes into the buffer, while the output
    // is the plain input.
    EXPECT_EQ(buffer, (std::vector<float>{0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(data.lastGain, 1.0f);

    UnitHarness receive;
    // Reads the buffer that the send has just filled, so the first frame becomes 1 + 0.25.
    receive.state.sideChainBuffer = buffer.data();
    std::vector<float> received(8);
    ReceiveProcess(&receive.state, in.data(), received.data(), 4, 2, 2);
    EXPECT_EQ(received, (std::vector<float>{1.25f, 1.25f, 1.5f, 1.5f, 1.75f, 1.75f, 2.0f, 2.0f}));
}
} // namespace
