/*
 * Writes curves and gradients to the serialized format and reads them back through the readers
 * that ForEveryReader supplies. Current values are written through Holder, while StoredCurve and
 * StoredGradient lay out older versions or states that the real types would not produce, wrapped
 * in StoredHolder so that the field name matches. Reading has to turn such data into a valid
 * value: unknown states are mapped, version 1 fields converted and non-finite numbers removed.
 * Block counts confirm that reading constants or plain colours leaves no curves or gradients
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/ParticleSystem/MinMaxCurveTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Runtime/ParticleSystem/ParticleCurveTestSupport.h"
#include "Tests/Runtime/ParticleSystem/ParticleTransferTestSupport.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tools/SerializedFileWriter/TypeTrees/TypeTreeWriter.h"

// Named: the batched build puts several suites in one translation unit.
namespace minmax_transfer_tests
{
using particle_transfer_test::ForEveryReader;
// The value as an owner's field.
template <class T>
struct Holder
{
    T value;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
    }
};
using CurveHolder = Holder<MinMaxCurve>;
using GradientHolder = Holder<MinMaxGradient>;

// Stored data of any version and state, laid out field by field as a writer
// of that version did.
struct StoredCurve
{
    // Reports the name of the type being read, so the stored data presents itself as a
    // MinMaxCurve.
    static const char* GetTypeString() { return "MinMaxCurve"; }
    // The version member and the field that depends on it make the memory layout differ from the
    // stored one, so the fields have to go through Transfer one by one.
    static constexpr bool AllowTransferOptimization() { return false; }
    // Passed to SetVersion and used to choose fields; it is not itself transferred as a field.
    int version = 2;
    uint16_t state = 0;
    float scalar = 1.0f;
    float minScalar = 1.0f;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(state, "minMaxState");
        // The state takes two bytes, so two bytes of padding follow before the first float.
        transfer.Align();
        transfer.Transfer(scalar, "scalar");
        // Version 1 has no min scalar; its two constants are worked out from the curves instead.
        if (version >= 2)
            transfer.Transfer(minScalar, "minScalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
    }
};

struct StoredGradient
{
    static const char* GetTypeString() { return "MinMaxGradient"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    int version = 2;
    uint16_t state = 0;
    // Kept as 8-bit colours for both versions and widened to floats when version 2 is written.
    ColorRGBA32 minColor = ColorRGBA32(0, 0, 0, 0);
    ColorRGBA32 maxColor = ColorRGBA32(0, 0, 0, 0);
    Gradient maxGradient;
    Gradient minGradient;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(state, "minMaxState");
        transfer.Align();
        if (version >= 2)
        {
            // The floats are local copies, so this branch serves writing: values read into them
            // would not reach minColor or maxColor.
            ColorRGBAf minF = minColor.ToColorRGBAf(), maxF = maxColor.ToColorRGBAf();
            transfer.Transfer(minF, "minColor");
            transfer.Transfer(maxF, "maxColor");
        }
        else
        {
            // Version 1 stores four bytes for a colour, where version 2 stores four floats.
            transfer.Transfer(minColor, "minColor");
            transfer.Transfer(maxColor, "maxColor");
        }
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
    }
};

// Has the same shape and field name as Holder, so what is written from a stored type can be read
// as the real one.
template <class T>
struct StoredHolder
{
    T value;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
    }
};

// Appends the low byte first, so 2 becomes 02 00 00 00 whatever the byte order of the machine
// running the test.
void AppendU32(std::vector<uint8_t>& bytes, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void AppendFloat(std::vector<uint8_t>& bytes, float f)
{
    uint32_t u;
    // Copies the bit pattern; a cast would convert the number to an integer instead.
    std::memcpy(&u, &f, sizeof(u));
    AppendU32(bytes, u);
}

TEST(MinMaxCurveTransfer, ConstantWritesTwoEmptyCurvesAndReadsBackNothing)
{
    CurveHolder written;
    written.value.Reset(kMinMaxCurveConstant, 2.5f);
    written.value.SetMinScalar(-1.0f);

    // minMaxState and its padding, scalar, minScalar, then per curve: no
    // keys, clamp (2) before and after, rotation order 4.
    std::vector<uint8_t> expected = {0, 0, 0, 0};
    AppendFloat(expected, 2.5f);
    AppendFloat(expected, -1.0f);
    // Both curves are written although a constant owns none, which keeps the layout the same for
    // all states. The total is 4 + 4 + 4 + 2 * 16 = 44 bytes.
    for (int curve = 0; curve < 2; ++curve)
    {
        AppendU32(expected, 0);
        AppendU32(expected, 2);
        AppendU32(expected, 2);
        AppendU32(expected, 4);
    }
    EXPECT_EQ(Write(written), expected);

    // Taken before reading, so a curve that a reader created for the empty stored data would raise
    // the count.
    const uint64_t before = LiveParticleBlocks();
    ForEveryReader<CurveHolder>(written, [&](CurveHolder& read, const char* how) {
        EXPECT_EQ(read.value.GetState(), kMinMaxCurveConstant) << how;
        EXPECT_EQ(read.value.GetScalar(), 2.5f) << how;
        EXPECT_EQ(read.value.GetMinScalar(), -1.0f) << how;
        EXPECT_EQ(read.value.FindMaxCurve(), nullptr) << how;
        EXPECT_EQ(read.value.FindMinCurve(), nullptr) << how;
        EXPECT_EQ(LiveParticleBlocks(), before) << how;
    });
}

TEST(MinMaxCurveTransfer, CurvesRoundTripAndRebuildTheReadyBit)
{
    CurveHolder written;
    written.value.Reset(kMinMaxCurveTwoCurves, 3.0f);
    // Three keys with outer times 0 and 1 are eligible for the split form, so the ready bit is
    // expected after reading.
    SetKeys(written.value.GetMaxCurve(), {Keyframe(0.0f, 1.0f), Keyframe(0.4f, 2.0f, 1.0f, -1.0f), Keyframe(1.0f, 0.5f)});
    written.value.RebuildReady();
    ForEveryReader<CurveHolder>(written, [&](CurveHolder& read, const char* how) {
        EXPECT_TRUE(read.value.IsReady()) << how;
        ASSERT_NE(read.value.FindMinCurve(), nullptr) << how;
        EXPECT_EQ(read.value.FindMaxCurve()->GetKeyCount(), 3u) << how;
        // Compared exactly, since equal keys and an equal scalar have to rebuild equal
        // coefficients. The time 0.4 falls on the split.
        for (float t : {0.1f, 0.4f, 0.7f})
            EXPECT_EQ(read.value.Evaluate(t, 0.5f), written.value.Evaluate(t, 0.5f)) << how << " at " << t;
    });
}

TEST(MinMaxCurveTransfer, VersionOneTwoConstantsComeFromTheCurvesFirstKeys)
{
    StoredHolder<StoredCurve> stored;
    stored.value.version = 1;
    stored.value.state = kMinMaxCurveTwoConstants;
    stored.value.scalar = 3.0f;
    // The first key is multiplied by the shared scalar: min is 0.5 * 3 = 1.5 and max is 2 * 3 = 6.
    // Using the second key would give 27 for both.
    SetKeys(stored.value.minCurve, {Keyframe(0.0f, 0.5f), Keyframe(1.0f, 9.0f)});
    SetKeys(stored.value.maxCurve, {Keyframe(0.0f, 2.0f), Keyframe(1.0f, 9.0f)});
    const uint64_t before = LiveParticleBlocks();
    ForEveryReader<CurveHolder>(
        stored,
        [&](CurveHolder& read, const char* how) {
            EXPECT_EQ(read.value.GetMinScalar(), 1.5f) << how;
            EXPECT_EQ(read.value.GetScalar(), 6.0f) << how;
            EXPECT_EQ(read.value.FindMaxCurve(), nullptr) << how << ": state 3 keeps no curves";
            EXPECT_EQ(LiveParticleBlocks(), before) << how;
        },
        false);

    // Keyless curves give zeros.
    stored.value.minCurve = AnimationCurve();
    stored.value.maxCurve = AnimationCurve();
    ForEveryReader<CurveHolder>(
        stored,
        [&](CurveHolder& read, const char* how) {
            EXPECT_EQ(read.value.GetMinScalar(), 0.0f) << how;
            EXPECT_EQ(read.value.GetScalar(), 0.0f) << how;
        },
        false);
}

TEST(MinMaxCurveTransfer, UnknownStateReadsAsACurveWithItsMaxCurve)
{
    StoredHolder<StoredCurve> stored;
    // The state 7 names no known state. It falls back to a single curve, so the stored max curve
    // is kept and t = 1 gives 3 * 2 = 6.
    stored.value.state = 7;
    stored.value.scalar = 2.0f;
    SetKeys(stored.value.maxCurve, {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 3.0f)});
    ForEveryReader<CurveHolder>(stored, [&](CurveHolder& read, const char* how) {
        EXPECT_EQ(read.value.GetState(), kMinMaxCurveCurve) << how;
        ASSERT_NE(read.value.FindMaxCurve(), nullptr) << how;
        EXPECT_TRUE(read.value.IsReady()) << how;
        EXPECT_FLOAT_EQ(read.value.Evaluate(1.0f, 0.0f), 6.0f) << how;
    });
}

TEST(MinMaxCurveTransfer, NonFiniteConstantsReadAsZeroAndNonFiniteKeysAreDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        uint16_t state;
        float scalar;
        float minScalar;
        Keyframe bad;      // added to both stored curves beside two good keys
        float scalarRead;
        float minScalarRead;
    };
    // Large finite values pass unchanged: between -1e38 and 1e38 the difference is 2e38, which
    // still fits in a float, so mixing them stays finite. The two scalars are checked separately,
    // and this also applies in the curve states.
    const Case cases[] = {
        {"NaN constant", kMinMaxCurveConstant, nan, 1.0f, Keyframe(0.5f, 1.0f), 0.0f, 1.0f},
        {"infinite constants", kMinMaxCurveTwoConstants, inf, -inf, Keyframe(0.5f, 1.0f), 0.0f, 0.0f},
        {"huge constants stay", kMinMaxCurveTwoConstants, 1e38f, -1e38f, Keyframe(0.5f, 1.0f), 1e38f, -1e38f},
        {"a key of NaN value", kMinMaxCurveTwoCurves, 2.0f, 1.0f, Keyframe(0.5f, nan), 2.0f, 1.0f},
        {"a key of infinite value", kMinMaxCurveCurve, 2.0f, 1.0f, Keyframe(0.5f, -inf), 2.0f, 1.0f},
        {"a key of NaN time", kMinMaxCurveTwoCurves, nan, nan, Keyframe(nan, 1.0f), 0.0f, 0.0f},
        {"a key of infinite time", kMinMaxCurveCurve, 2.0f, 1.0f, Keyframe(inf, 5.0f), 2.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        StoredHolder<StoredCurve> stored;
        stored.value.state = c.state;
        stored.value.scalar = c.scalar;
        stored.value.minScalar = c.minScalar;
        for (AnimationCurve* curve : {&stored.value.maxCurve, &stored.value.minCurve})
        {
            SetKeys(*curve, {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 2.0f)});
            // The extra key is added to both curves, so whichever one the state keeps is put to
            // the test.
            curve->AddKey(c.bad);
        }
        ForEveryReader<CurveHolder>(stored, [&](CurveHolder& read, const char* how) {
            EXPECT_EQ(read.value.GetScalar(), c.scalarRead) << c.name << ", " << how;
            EXPECT_EQ(read.value.GetMinScalar(), c.minScalarRead) << c.name << ", " << how;
            for (const AnimationCurve* curve : {read.value.FindMaxCurve(), read.value.FindMinCurve()})
            {
                // Constant states keep no curves after reading, so there may be nothing to count.
                if (curve == nullptr)
                    continue;
                // A key counts as good when both its time and its value are finite. A bad one is
                // dropped as a whole, which leaves the two keys at 0 and 1.
                const size_t goodKeys = IsFinite(c.bad.time) && IsFinite(c.bad.value) ? 3u : 2u;
                EXPECT_EQ(curve->GetKeyCount(), goodKeys) << c.name << ", " << how;
            }
            // A single NaN left in a key or scalar would spread through the arithmetic, so
            // evaluation is tried at both ends and in between, for several values of r.
            for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
                for (float r : {0.0f, 0.5f, 1.0f})
                    EXPECT_TRUE(std::isfinite(read.value.Evaluate(t, r))) << c.name << ", " << how << " at " << t << ", " << r;
        });
    }
}

TEST(MinMaxGradientTransfer, RoundTripsThroughEveryBackEnd)
{
    GradientHolder written;
    written.value.SetMode(kMinMaxGradientTwoGradients);
    // The colours are stored even in a gradient mode, so this one has to survive although the mode
    // does not use it. The fractions used here are exact in binary, which allows exact comparison.
    written.value.minColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    written.value.GetMinGradient().m_Keys[0] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.5f);
    written.value.GetMaxGradient().m_Mode = kGradientModeFixed;
    ForEveryReader<GradientHolder>(written, [&](GradientHolder& read, const char* how) {
        EXPECT_EQ(read.value.GetMode(), kMinMaxGradientTwoGradients) << how;
        EXPECT_EQ(read.value.minColor.b, 0.75f) << how;
        ASSERT_NE(read.value.FindMinGradient(), nullptr) << how;
        EXPECT_EQ(read.value.FindMinGradient()->m_Keys[0].a, 0.5f) << how;
        EXPECT_EQ(read.value.FindMaxGradient()->m_Mode, kGradientModeFixed) << how;
    });

    GradientHolder colours;
    colours.value.SetMode(kMinMaxGradientTwoColors);
    // The written object is in a colour mode and the count is taken after it is set up, so a
    // gradient created while reading would show as a difference.
    const uint64_t before = LiveParticleBlocks();
    ForEveryReader<GradientHolder>(colours, [&](GradientHolder& read, const char* how) {
        EXPECT_EQ(read.value.FindMaxGradient(), nullptr) << how;
        EXPECT_EQ(LiveParticleBlocks(), before) << how;
    });
}

TEST(MinMaxGradientTransfer, VersionOneColoursArePackedBytes)
{
    StoredHolder<StoredGradient> stored;
    stored.value.version = 1;
    stored.value.state = kMinMaxGradientTwoColors;
    // Bytes 00 00 FF 80 in memory order: r, g, b, a.
    const uint8_t packed[4] = {0x00, 0x00, 0xFF, 0x80};
    // Copying the bytes fixes their order in memory independently of how the colour type packs its
    // channels. Blue 0xFF reads as 1, and alpha 0x80 as 128 / 255.
    std::memcpy(&stored.value.minColor, packed, 4);
    stored.value.maxColor = ColorRGBA32(255, 0, 0, 255);
    ForEveryReader<GradientHolder>(
        stored,
        [&](GradientHolder& read, const char* how) {
            EXPECT_EQ(read.value.minColor.r, 0.0f) << how;
            EXPECT_EQ(read.value.minColor.g, 0.0f) << how;
            EXPECT_EQ(read.value.minColor.b, 1.0f) << how;
            EXPECT_EQ(read.value.minColor.a, 128.0f / 255.0f) << how;
            EXPECT_EQ(read.value.maxColor.r, 1.0f) << how;
        },
        false);
}

TEST(MinMaxGradientTransfer, UnknownModeReadsAsAColour)
{
    StoredHolder<StoredGradient> stored;
    // The mode 9 is unknown and falls back to a plain colour, so the result is the max colour
    // whatever t and r are.
    stored.value.state = 9;
    stored.value.maxColor = ColorRGBA32(10, 20, 30, 40);
    ForEveryReader<GradientHolder>(stored, [&](GradientHolder& read, const char* how) {
        EXPECT_EQ(read.value.GetMode(), kMinMaxGradientColor) << how;
        const float t[4] = {0.0f, 0.5f, 1.0f, 0.2f}, r[4] = {0.0f, 1.0f, 0.5f, 0.2f};
        ColorRGBA32 out[4];
        read.value.Evaluate4(t, r, out);
        // The colour went from 8 bits to floats when stored and back when evaluated, and it has to
        // come back without being off by one.
        EXPECT_EQ(out[1], ColorRGBA32(10, 20, 30, 40)) << how;
    });
}
} // namespace minmax_transfer_tests
