/*
 * Checks evaluating a gradient at four times at once, and building the OptimizedGradient table
 * from it. Colour and alpha keys are separate sets with their own counts and times, but they share
 * the m_Keys array: colour uses r, g and b of an entry, alpha uses a. Key times are 16-bit, with
 * 65535 standing for 1. Blend mode interpolates between neighbouring keys, while fixed mode takes
 * the first key at or after the time. The table tests check the merged times, their colours and
 * the padding to groups of four.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/Gradient.h"

namespace
{
constexpr float kInfinity = __builtin_inff();

// Builds a gradient from two key lists, given in ascending time. Nothing here checks the lengths,
// so each list must fit the key arrays.
Gradient MakeGradient(std::initializer_list<std::pair<uint16_t, ColorRGBAf>> colorKeys,
                      std::initializer_list<std::pair<uint16_t, float>> alphaKeys, int32_t mode = kGradientModeBlend)
{
    Gradient g;
    g.m_NumColorKeys = static_cast<uint8_t>(colorKeys.size());
    g.m_NumAlphaKeys = static_cast<uint8_t>(alphaKeys.size());
    int i = 0;
    for (const auto& key : colorKeys)
    {
        // The channels are written one by one because alpha in the same entry belongs to another
        // key, with its own time.
        g.m_ColorTimes[i] = key.first;
        g.m_Keys[i].r = key.second.r;
        g.m_Keys[i].g = key.second.g;
        g.m_Keys[i].b = key.second.b;
        ++i;
    }
    i = 0;
    for (const auto& key : alphaKeys)
    {
        g.m_AlphaTimes[i] = key.first;
        g.m_Keys[i].a = key.second;
        ++i;
    }
    g.m_Mode = mode;
    return g;
}

// The alpha of these colours is never used, as MakeGradient copies only r, g and b.
const ColorRGBAf kWhiteKey(1, 1, 1);
const ColorRGBAf kBlackKey(0, 0, 0);

TEST(GradientTest, DefaultIsTwoWhiteOpaqueKeysOfEachKind)
{
    const Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_Keys[0], ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(g.m_Keys[1], ColorRGBAf(1, 1, 1, 1));
    // Entries past the key counts start out as zero, including their alpha.
    EXPECT_EQ(g.m_Keys[2], ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_AlphaTimes[0], 0);
    EXPECT_EQ(g.m_Mode, 0);
    EXPECT_EQ(g.Evaluate(0.3f), ColorRGBA32(255, 255, 255, 255));
}

TEST(GradientTest, BlendInterpolatesAndFixedTakesTheNextKey)
{
    const Gradient g = MakeGradient({{0, kWhiteKey}, {65535, kBlackKey}}, {{0, 1.0f}, {65535, 0.0f}});
    const float times[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    const ColorRGBAf4 blend = g.EvaluateBlend4(times);
    const float expectedBlend[4] = {1.0f, 0.75f, 0.5f, 0.0f};
    const ColorRGBAf4 fixed = g.EvaluateFixed4(times);
    // At time 0 the first key matches exactly and gives 1. At 0.25 the next key is already the
    // last one, so the value drops straight to 0. Colour and alpha have the same keys, so one list
    // of expected values serves both.
    const float expectedFixed[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_NEAR(blend.r[lane], expectedBlend[lane], 1e-5f);
        EXPECT_NEAR(blend.a[lane], expectedBlend[lane], 1e-5f);
        EXPECT_EQ(fixed.g[lane], expectedFixed[lane]);
    }
}

TEST(GradientTest, ASetWithOneKeyLeavesItsChannelsWhite)
{
    // One colour key is not enough to evaluate, so its colour is ignored and the channels read 1.
    // The alpha set has two keys and still blends, reaching 0.25 halfway.
    const Gradient g = MakeGradient({{0, ColorRGBAf(0.2f, 0.3f, 0.4f)}}, {{0, 0.0f}, {65535, 0.5f}});
    const float times[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    const ColorRGBAf4 c = g.EvaluateBlend4(times);
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(c.r[lane], 1.0f);
        EXPECT_EQ(c.b[lane], 1.0f);
    }
    EXPECT_NEAR(c.a[1], 0.25f, 1e-5f);
    EXPECT_NEAR(c.a[2], 0.5f, 1e-5f);
}

TEST(GradientTest, TimesOutsideTheKeysTakeTheEndKeys)
{
    // The colour keys sit at about 0.15 and 0.76, so times 0 and 0.9 fall outside them although
    // they are within the valid range. Both modes must hold the end values.
    const Gradient g = MakeGradient({{10000, kBlackKey}, {50000, kWhiteKey}}, {{20000, 0.25f}, {30000, 0.75f}});
    const float times[4] = {-1.0f, 0.0f, 0.9f, 5.0f};
    for (const ColorRGBAf4& c : {g.EvaluateBlend4(times), g.EvaluateFixed4(times)})
    {
        EXPECT_EQ(c.r[0], 0.0f);
        EXPECT_EQ(c.r[1], 0.0f);
        EXPECT_EQ(c.r[2], 1.0f);
        EXPECT_EQ(c.r[3], 1.0f);
        EXPECT_EQ(c.a[0], 0.25f);
        EXPECT_EQ(c.a[3], 0.75f);
    }
    // A NaN time takes the first key, as the four-wide maximum does.
    const float nanTimes[4] = {std::nanf(""), 0, 0, 0};
    EXPECT_EQ(g.EvaluateBlend4(nanTimes).r[0], 0.0f);
}

TEST(GradientTest, TwoKeysAtOneTime)
{
    const ColorRGBAf a(0.0f, 0, 0), b(0.2f, 0, 0), c(0.6f, 0, 0), d(1.0f, 0, 0);
    // The second and third keys share a time, which makes a hard step from 0.2 to 0.6 in blend
    // mode.
    const Gradient blend = MakeGradient({{0, a}, {32768, b}, {32768, c}, {65535, d}}, {{0, 1}, {65535, 1}});
    Gradient fixed = blend;
    fixed.m_Mode = kGradientModeFixed;
    const float at = 32768.0f / 65535.0f;
    const float justAfter = 32769.0f / 65535.0f;
    const float times[4] = {at, justAfter, at, justAfter};

    const ColorRGBAf4 blended = blend.EvaluateBlend4(times);
    // Exactly on the shared time the first of the two keys wins. One step later blending starts
    // from the second: 0.6 + 0.4 / 32767, or about 0.60001.
    EXPECT_NEAR(blended.r[0], 0.2f, 1e-6f);
    EXPECT_GT(blended.r[1], 0.6f);
    EXPECT_LT(blended.r[1], 0.6001f);
    const ColorRGBAf4 stepped = fixed.EvaluateFixed4(times);
    // In fixed mode the time just after the pair already takes the last key, so the value 0.6 of
    // the third key appears at neither time.
    EXPECT_EQ(stepped.r[0], 0.2f);
    EXPECT_EQ(stepped.r[1], 1.0f);
}

TEST(GradientTest, EachLaneGetsItsOwnInterval)
{
    const Gradient g = MakeGradient({{0, ColorRGBAf(0, 0, 0)}, {16384, ColorRGBAf(0.25f, 0, 0)},
                                     {32768, ColorRGBAf(0.5f, 0, 0)}, {49152, ColorRGBAf(0.75f, 0, 0)},
                                     {65535, ColorRGBAf(1, 0, 0)}},
                                    {{0, 1}, {65535, 1}});
    // The times are out of order and fall in four different intervals, so a search result shared
    // between lanes would show. Red rises evenly with time, so the blended value should equal the
    // time itself.
    const float times[4] = {0.9f, 0.1f, 0.6f, 0.3f};
    const ColorRGBAf4 blend = g.EvaluateBlend4(times);
    const ColorRGBAf4 fixed = g.EvaluateFixed4(times);
    const float expectedFixed[4] = {1.0f, 0.25f, 0.75f, 0.5f};
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_NEAR(blend.r[lane], times[lane], 1e-4f);
        EXPECT_EQ(fixed.r[lane], expectedFixed[lane]);
    }
}

TEST(GradientTest, EnsureTwoKeysCompletesEachSetSeparately)
{
    Gradient g = MakeGradient({{20000, ColorRGBAf(0.1f, 0.2f, 0.3f)}}, {{0, 0.5f}, {40000, 1.0f}});
    // The nines must be overwritten by the copied colour. The alpha of 0.8 must survive, as it
    // belongs to the alpha set, which is already complete.
    g.m_Keys[1] = ColorRGBAf(9, 9, 9, 0.8f);
    g.EnsureTwoKeys();
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    // The single colour is copied to the second entry, and its time of 20000 is replaced by the
    // two ends 0 and 65535.
    EXPECT_EQ(g.m_Keys[1], ColorRGBAf(0.1f, 0.2f, 0.3f, 0.8f));
    EXPECT_EQ(g.m_AlphaTimes[1], 40000); // the alpha set had two keys already

    // With no keys at all, both sets are completed from whatever entry 0 holds, so its alpha of
    // 0.25 ends up in entry 1 too.
    Gradient none = MakeGradient({}, {});
    none.m_Keys[0] = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.25f);
    none.EnsureTwoKeys();
    EXPECT_EQ(none.m_NumAlphaKeys, 2);
    EXPECT_EQ(none.m_Keys[1].a, 0.25f);
}

TEST(GradientTest, KeyCountsPastTheArrayAreTreatedAsFull)
{
    Gradient g;
    g.m_NumColorKeys = 200;
    g.m_NumAlphaKeys = 200;
    // A step of 9000 fits 16 bits up to i = 7, which gives 63000.
    for (int i = 0; i < kGradientMaxNumKeys; ++i)
        g.m_ColorTimes[i] = g.m_AlphaTimes[i] = static_cast<uint16_t>(i * 9000);
    const float times[4] = {0.1f, 0.5f, 0.9f, 1.0f};
    // The result is not examined; the call is here to run with counts larger than the arrays.
    g.EvaluateBlend4(times);
    OptimizedGradient optimized;
    optimized.Build(g);
    EXPECT_LE(optimized.keyCount, kOptimizedGradientMaxEntries);
}

TEST(OptimizedGradientTest, MergesKeyTimesEndsAtOneAndPadsToFour)
{
    const Gradient g = MakeGradient({{0, kBlackKey}, {32768, kWhiteKey}, {65535, kBlackKey}}, {{0, 1}, {16384, 0.5f}, {65535, 1}});
    OptimizedGradient optimized;
    optimized.Build(g);
    // The two sets share the times 0 and 65535, which leaves four distinct times. A closing 1
    // makes five entries, and repeating it fills the table up to eight.
    ASSERT_EQ(optimized.keyCount, 8);
    const float expectedTimes[8] = {0, 16384 / 65535.0f, 32768 / 65535.0f, 1, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(optimized.times[i], expectedTimes[i]) << i;
    EXPECT_EQ(optimized.colors[2], ColorRGBA32(255, 255, 255, 170)); // alpha 0.5 + 16384/49151 * 0.5
    EXPECT_EQ(optimized.colors[0], ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(optimized.colors[7], ColorRGBA32(0, 0, 0, 255));
    // Entry i holds 1 / (times[i] - times[i - 1]). The first entry has no predecessor and holds
    // infinity instead.
    EXPECT_EQ(optimized.rcpTimeDeltas[0], kInfinity);
    EXPECT_FLOAT_EQ(optimized.rcpTimeDeltas[1], 65535.0f / 16384.0f);
    EXPECT_FLOAT_EQ(optimized.rcpTimeDeltas[3], 1.0f / (1.0f - 32768 / 65535.0f));
}

TEST(OptimizedGradientTest, FixedModeSamplesJustBeforeEachKey)
{
    const Gradient g = MakeGradient({{0, kBlackKey}, {32768, ColorRGBAf(1, 0, 0)}, {65535, ColorRGBAf(0, 0, 1)}},
                                    {{0, 1}, {65535, 1}}, kGradientModeFixed);
    OptimizedGradient optimized;
    optimized.Build(g);
    ASSERT_EQ(optimized.keyCount, 4);
    // In fixed mode each time moves one 16-bit step earlier, so the first becomes negative. A
    // sample there takes the key that follows, so each entry gets the colour of its own key. The
    // three moved times and the closing 1 fill one group exactly.
    EXPECT_FLOAT_EQ(optimized.times[0], -1.0f / 65535.0f);
    EXPECT_FLOAT_EQ(optimized.times[1], 32767.0f / 65535.0f);
    EXPECT_FLOAT_EQ(optimized.times[2], 65534.0f / 65535.0f);
    EXPECT_EQ(optimized.times[3], 1.0f);
    EXPECT_EQ(optimized.colors[0], ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(optimized.colors[1], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(optimized.colors[2], ColorRGBA32(0, 0, 255, 255));
}

TEST(OptimizedGradientTest, SixteenTimesEndOnOneAndNoKeysGiveOneGroup)
{
    Gradient g;
    g.m_NumColorKeys = g.m_NumAlphaKeys = 8;
    // The alpha times fall halfway between the colour times, so all sixteen differ and the table
    // has no room for an extra closing entry.
    for (int i = 0; i < 8; ++i)
    {
        g.m_ColorTimes[i] = static_cast<uint16_t>(1000 + i * 4000);
        g.m_AlphaTimes[i] = static_cast<uint16_t>(3000 + i * 4000);
    }
    OptimizedGradient optimized;
    optimized.Build(g);
    ASSERT_EQ(optimized.keyCount, 16);
    EXPECT_EQ(optimized.times[14], 29000 / 65535.0f); // 31000 gave way to 1
    EXPECT_EQ(optimized.times[15], 1.0f);

    const Gradient empty = MakeGradient({}, {});
    // The table still holds the sixteen entries from above, so this also shows that Build starts
    // afresh. With no keys the result is one group of opaque white, every time being 1.
    optimized.Build(empty);
    ASSERT_EQ(optimized.keyCount, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(optimized.times[i], 1.0f);
        EXPECT_EQ(optimized.colors[i], ColorRGBA32(255, 255, 255, 255));
    }
}
} // namespace
