/*
 * Checks how MinMaxGradient yields a colour from a time t, a random value r and its mode, and when
 * it allocates gradients. Colour modes read minColor and maxColor, while gradient modes evaluate
 * owned gradients that SetMode creates. Modes with two sources blend them through MixColors32 in
 * 8-bit arithmetic, so expected values carry its rounding. The optimized forms are built from the
 * gradients and left alone in a colour mode.
 */
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Tests/Runtime/ParticleSystem/ParticleCurveTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace minmax_gradient_tests
{
void ExpectColor(ColorRGBA32 c, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const char* what)
{
    EXPECT_EQ(c.r, r) << what;
    EXPECT_EQ(c.g, g) << what;
    EXPECT_EQ(c.b, b) << what;
    EXPECT_EQ(c.a, a) << what;
}

// Black at 0 to white at 1, opaque.
void MakeBlackToWhite(Gradient& g, int32_t mode = kGradientModeBlend)
{
    // Writes just the keys and the mode. The key count and times stay as the gradient was created,
    // with two colour keys.
    g.m_Keys[0] = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
    g.m_Keys[1] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    g.m_Mode = mode;
}

TEST(MinMaxGradient, GradientsAreAllocatedOnlyForTheModesThatUseThem)
{
    const uint64_t before = LiveParticleBlocks();
    {
        MinMaxGradient gradient;
        gradient.SetMode(kMinMaxGradientTwoColors);
        EXPECT_EQ(LiveParticleBlocks(), before);
        EXPECT_EQ(gradient.FindMaxGradient(), nullptr);
        gradient.SetMode(kMinMaxGradientTwoGradients);
        // One block for each of the two gradients.
        EXPECT_EQ(LiveParticleBlocks(), before + 2);
        ASSERT_NE(gradient.FindMinGradient(), nullptr);
        EXPECT_EQ(gradient.FindMinGradient()->m_NumColorKeys, 2);
        // Back to a colour keeps both.
        gradient.Reset(kMinMaxGradientColor);
        EXPECT_NE(gradient.FindMaxGradient(), nullptr);
        EXPECT_EQ(gradient.minColor.r, 1.0f);

        MinMaxGradient random;
        random.SetMode(kMinMaxGradientRandomColor);
        // The first object still holds its two gradients, so the random colour mode's single
        // gradient makes three.
        EXPECT_EQ(LiveParticleBlocks(), before + 3);
        EXPECT_EQ(random.FindMinGradient(), nullptr);
        random.SetMode(9);
        EXPECT_EQ(random.GetMode(), kMinMaxGradientColor) << "unknown modes are a colour";
    }
    EXPECT_EQ(LiveParticleBlocks(), before);
}

TEST(MinMaxGradient, MixingRoundsThroughEightBits)
{
    const ColorRGBA32 lo(0, 0, 0, 0), hi(255, 255, 255, 255);
    // At r = 1 the weight is 255, and (255 * 255 + 128) >> 8 = 254, so a full mix stops one short
    // of the upper colour.
    ExpectColor(MixColors32(lo, hi, 1.0f), 254, 254, 254, 254, "r = 1");
    ExpectColor(MixColors32(lo, hi, 0.0f), 0, 0, 0, 0, "r = 0");
    // A falling channel: 200 + ((-200 * 127 + 128) >> 8) = 200 - 99.
    ExpectColor(MixColors32(ColorRGBA32(200, 10, 0, 255), ColorRGBA32(0, 10, 0, 255), 0.5f), 101, 10, 0, 255, "falling");
}

TEST(MinMaxGradient, Evaluate4FollowsEachMode)
{
    // Apart from lane 2 the two arrays differ, so a mode that read t in place of r would give
    // other colours.
    const float t[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    const float r[4] = {1.0f, 0.0f, 0.5f, 0.25f};
    ColorRGBA32 out[4];

    MinMaxGradient colour;
    // Alpha 2.0 is clamped to 255, and 0.5 * 255 = 127.5 rounds up to 128.
    colour.maxColor = ColorRGBAf(1.0f, 0.5f, 0.0f, 2.0f);
    colour.Evaluate4(t, r, out);
    ExpectColor(out[2], 255, 128, 0, 255, "colour, clamped and rounded");

    MinMaxGradient overTime;
    overTime.SetMode(kMinMaxGradientGradient);
    MakeBlackToWhite(overTime.GetMaxGradient());
    overTime.Evaluate4(t, r, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], overTime.GetMaxGradient().Evaluate(t[i])) << i;

    MinMaxGradient atRandom;
    atRandom.SetMode(kMinMaxGradientRandomColor);
    MakeBlackToWhite(atRandom.GetMaxGradient(), kGradientModeFixed);
    atRandom.Evaluate4(t, r, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], atRandom.GetMaxGradient().Evaluate(r[i])) << "random colour reads the gradient at r, lane " << i;

    MinMaxGradient twoColours;
    twoColours.SetMode(kMinMaxGradientTwoColors);
    // The max colour keeps its default white, which the mix brings to 254 at r = 1.
    twoColours.minColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    twoColours.Evaluate4(t, r, out);
    ExpectColor(out[0], 254, 254, 254, 254, "two colours at r = 1");
    ExpectColor(out[1], 0, 0, 0, 0, "two colours at r = 0");

    MinMaxGradient twoGradients;
    twoGradients.SetMode(kMinMaxGradientTwoGradients);
    MakeBlackToWhite(twoGradients.GetMinGradient());
    // The untouched max gradient is opaque white at all four times. Both gradients are evaluated
    // at t, and r then mixes the resulting 8-bit colours.
    twoGradients.Evaluate4(t, r, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], MixColors32(twoGradients.GetMinGradient().Evaluate(t[i]), ColorRGBA32(255, 255, 255, 255), r[i])) << i;
}

TEST(MinMaxGradient, OptimizedFormsFollowTheMode)
{
    MinMaxGradient gradient;
    gradient.SetMode(kMinMaxGradientTwoGradients);
    MakeBlackToWhite(gradient.GetMinGradient());
    OptimizedGradient out[2];
    // A build sets a positive key count, so -1 marks a slot that was not written.
    out[0].keyCount = out[1].keyCount = -1;
    gradient.BuildOptimizedGradients(out);
    EXPECT_GT(out[0].keyCount, 0);
    EXPECT_GT(out[1].keyCount, 0);
    // Slot 1 comes from the min gradient, whose first key is black; the max gradient goes to slot
    // 0.
    EXPECT_EQ(out[1].colors[0], ColorRGBA32(0, 0, 0, 255));

    MinMaxGradient colours;
    colours.SetMode(kMinMaxGradientTwoColors);
    out[0].keyCount = out[1].keyCount = -1;
    colours.BuildOptimizedGradients(out);
    EXPECT_EQ(out[0].keyCount, -1);
    EXPECT_EQ(out[1].keyCount, -1);
}
} // namespace minmax_gradient_tests
