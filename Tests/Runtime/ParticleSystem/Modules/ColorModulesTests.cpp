/*
 * Checks how particle colours are tinted over lifetime and by speed, both for a whole buffer and
 * for one record. The tests write gradient keys, fill a buffer through the shared helper, tint a
 * copy of its start colours and compare the result with hand-worked values or with a lone gradient
 * evaluation. The two paths round differently: halfway from black to white is 127 through the
 * buffer's lookup table but 128 for a single record, so an expected value must come from the
 * matching path. The last test runs the complete colour pass, where both tints are multiplied in
 * turn and sheet frames are filled as well.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleColorTint.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleHooks.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Modules/ParticleRecord.h"
#include "Tests/Runtime/ParticleSystem/Modules/AppearanceTestSupport.h"

namespace color_module_tests
{
using appearance_test::FillParticles;
using appearance_test::HandRandom;

// Must equal the value ColorModule combines with each particle's seed. If the two differ, the
// states that use a random value are compared against other draws and fail.
constexpr uint32_t kColorStream = 0x591BC05Cu;

// Two keys of each kind, from `from` at time 0 to `to` at time 1.
void SetTwoKeys(Gradient& gradient, const ColorRGBAf& from, const ColorRGBAf& to)
{
    // Resetting first drops key times and the mode left by earlier use, so only the two colours
    // below differ from a new gradient.
    gradient = Gradient();
    gradient.m_Keys[0] = from;
    gradient.m_Keys[1] = to;
}

const ColorRGBAf kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// The modules tint a separate array, so the tests pass a copy and can still compare against the
// start colours in the buffer.
std::vector<ColorRGBA32> CopyColors(const ParticleBuffer& buffer) { return std::vector<ColorRGBA32>(buffer.color.begin(), buffer.color.end()); }

TEST(ColorModules, NewModulesLeaveColoursUnchangedInBothPaths)
{
    // Seven particles make one full group of four and a remainder of three, so both are covered.
    ParticleBuffer buffer;
    FillParticles(buffer, 7);
    for (size_t i = 0; i < 7; ++i)
    {
        // Every particle gets its own colour, so a result written to the wrong particle shows up.
        // The largest red is 30 × 6 = 180, which still fits in eight bits.
        buffer.color[i] = ColorRGBA32(static_cast<uint8_t>(30 * i), 200, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i));
        // Age is a percentage of lifetime, here 0 to 84, so the untouched gradient is sampled
        // along most of its length.
        buffer.age[i] = 14.0f * static_cast<float>(i);
        buffer.velocity[0][i] = static_cast<float>(i);
    }
    std::vector<ColorRGBA32> colors = CopyColors(buffer);
    ColorModule color;
    ColorBySpeedModule bySpeed;
    color.Update(buffer, colors.data());
    bySpeed.Update(buffer, colors.data());
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(colors[i], buffer.color[i]) << "four-wide, particle " << i;
        ParticleRecord record;
        // 0.5 s left of 2 s puts the record at 75 percent of its life.
        record.startLifetime = 2.0f;
        record.remainingLifetime = 0.5f;
        record.velocity = Vector3f(static_cast<float>(i), 0.0f, 0.0f);
        ColorRGBA32 single = buffer.color[i];
        color.UpdateSingle(record, single);
        bySpeed.UpdateSingle(record, single);
        EXPECT_EQ(single, buffer.color[i]) << "single, particle " << i;
    }
}

TEST(ColorBySpeedModule, SpeedsSampleTheGradientThroughTheRange)
{
    // The range is left as the module starts with it: speed 0.5 falls halfway and gives 127, and
    // speed 2 lies past the end and is held at the last key.
    const struct
    {
        float speed;
        uint8_t grey;
    } cases[] = {{0.0f, 0}, {0.5f, 127}, {2.0f, 255}};
    ColorBySpeedModule module;
    SetTwoKeys(module.gradient.GetMaxGradient(), kBlack, kWhite);
    ParticleBuffer buffer;
    FillParticles(buffer, 3);
    // With velocity on one axis only, the speed equals the number written.
    for (size_t i = 0; i < 3; ++i)
        buffer.velocity[1][i] = cases[i].speed;
    std::vector<ColorRGBA32> colors = CopyColors(buffer);
    module.Update(buffer, colors.data());
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(colors[i].r, cases[i].grey) << "speed " << cases[i].speed;
        EXPECT_EQ(colors[i].a, 255);
    }
}

TEST(ColorLookup, ABlackToWhiteBlendAtOneHalfGives127)
{
    Gradient gradient;
    SetTwoKeys(gradient, kBlack, kWhite);
    OptimizedGradient table;
    table.Build(gradient);
    const float t[4] = {0.5f, 0.0f, 1.0f, 0.25f};
    ColorRGBA32 out[4];
    BlendLookup4(table, t, out);
    // w = trunc(0.5 × 255) = 127: 0 + (127 × 255 + 128) / 256.
    EXPECT_EQ(out[0], ColorRGBA32(127, 127, 127, 255));
    // Both ends must return their key exactly. The blend above with w = 255 would give (255 × 255
    // + 128) / 256 = 254 at time 1.
    EXPECT_EQ(out[1], ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(out[2], ColorRGBA32(255, 255, 255, 255));
    // w = trunc(0.25 × 255) = 63, and (63 × 255 + 128) / 256 truncates to 63.
    EXPECT_EQ(out[3].r, 63);
}

TEST(ColorLookup, AFixedGradientHoldsEachKeyUpToItsTime)
{
    Gradient gradient;
    SetTwoKeys(gradient, kBlack, kWhite);
    gradient.m_ColorTimes[0] = 32768; // black up to about one half
    gradient.m_Mode = kGradientModeFixed;
    OptimizedGradient table;
    table.Build(gradient);
    // 0.49 and 0.51 lie just either side of the moved key, so a blend or a shifted boundary would
    // change one of them.
    const float t[4] = {0.1f, 0.49f, 0.51f, 1.0f};
    ColorRGBA32 out[4];
    FixedLookup4(table, t, out);
    EXPECT_EQ(out[0].r, 0);
    EXPECT_EQ(out[1].r, 0);
    EXPECT_EQ(out[2].r, 255);
    EXPECT_EQ(out[3].r, 255);
}

TEST(ColorLookup, ATwoGradientMixAtRandomOneFallsOneUnitShort)
{
    // Even the largest weight stops short: 255 × 255 / 256 truncates to 254. Exact expectations
    // for two-gradient states have to allow for this.
    EXPECT_EQ(MixColors32(ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255), 1.0f), ColorRGBA32(254, 254, 254, 254));
    EXPECT_EQ(MixColors32ByWeight(ColorRGBA32(0, 10, 0, 0), ColorRGBA32(255, 10, 0, 0), 255).r, 254);
}

TEST(ColorMultiply, FourWideAndSingleMultipliesRound)
{
    const struct
    {
        // 3 × 128 / 255 is about 1.5, which the four-wide multiply takes up to 2 and the single
        // one down to 1. This row is why other tests call the multiply of the path they check.
        uint8_t a, b, fourWide, single;
    } cases[] = {{255, 255, 255, 255}, {128, 128, 64, 64}, {1, 255, 1, 1}, {3, 128, 2, 1}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(MultiplyColorChannel4(c.a, c.b), c.fourWide) << int(c.a) << " x " << int(c.b);
        EXPECT_EQ(MultiplyColorChannelSingle(c.a, c.b), c.single) << int(c.a) << " x " << int(c.b);
    }
    // A white tint must be an identity for all 256 values, or an untouched module would darken
    // single particles. The counter is an int because an eight-bit one would wrap before reaching
    // 256.
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(MultiplyColorChannelSingle(static_cast<uint8_t>(a), 255), a);
}

TEST(ColorModule, StatesWithoutTablesSampleLikeTheParticleGradient)
{
    const uint16_t states[] = {kMinMaxGradientColor, kMinMaxGradientTwoColors, kMinMaxGradientRandomColor};
    for (uint16_t state : states)
    {
        SCOPED_TRACE(state);
        ColorModule module;
        module.gradient.Reset(state);
        // Both colours and the gradient are filled in for each state, with different values per
        // channel, so swapped channels or a wrong random value change the result.
        module.gradient.minColor = ColorRGBAf(0.2f, 0.9f, 0.0f, 1.0f);
        module.gradient.maxColor = ColorRGBAf(0.8f, 0.1f, 1.0f, 0.5f);
        SetTwoKeys(module.gradient.GetMaxGradient(), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), ColorRGBAf(0.0f, 0.0f, 1.0f, 0.0f));
        ParticleBuffer buffer;
        // Six particles leave two after the first group of four.
        FillParticles(buffer, 6);
        for (size_t i = 0; i < 6; ++i)
            buffer.age[i] = 17.0f * static_cast<float>(i);
        std::vector<ColorRGBA32> colors = CopyColors(buffer);
        module.Update(buffer, colors.data());
        for (size_t i = 0; i < 6; ++i)
        {
            // Each particle is evaluated alone in lane 0 with the other lanes at zero, so the
            // comparison fails if the module mixes up lanes or groups. Age is a percentage, hence
            // the 0.01.
            const float t[4] = {buffer.age[i] * 0.01f, 0.0f, 0.0f, 0.0f};
            const float r[4] = {HandRandom(buffer.randomSeed[i], kColorStream), 0.0f, 0.0f, 0.0f};
            ColorRGBA32 sampled[4];
            module.gradient.Evaluate4(t, r, sampled);
            // The start colours are white, so the tinted colour is the gradient sample itself.
            EXPECT_EQ(colors[i], sampled[0]) << "particle " << i;
        }
    }
}

TEST(ColorModule, OneGradientTintsByTheLookupTable)
{
    ColorModule module;
    SetTwoKeys(module.gradient.GetMaxGradient(), kBlack, kWhite);
    ParticleBuffer buffer;
    FillParticles(buffer, 5);
    const float ages[] = {0.0f, 25.0f, 50.0f, 75.0f, 100.0f};
    for (size_t i = 0; i < 5; ++i)
    {
        buffer.age[i] = ages[i];
        // Full red shows the table's grey directly, 128 in green shows the multiply, and zero in
        // blue must stay zero.
        buffer.color[i] = ColorRGBA32(255, 128, 0, 255);
    }
    std::vector<ColorRGBA32> colors = CopyColors(buffer);
    module.Update(buffer, colors.data());
    // Age 75 gives w = trunc(0.75 × 255) = 191, then (191 × 255 + 128) / 256 = 190 after
    // truncation.
    const uint8_t greys[] = {0, 63, 127, 190, 255};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(colors[i].r, greys[i]) << "age " << ages[i];
        EXPECT_EQ(colors[i].g, MultiplyColorChannel4(128, greys[i])) << "age " << ages[i];
        EXPECT_EQ(colors[i].b, 0);
        EXPECT_EQ(colors[i].a, 255);
    }
}

TEST(ColorModule, UpdateSingleSamplesTheAgeOfTheRecord)
{
    // The time sampled is the share of life used up: 2 s with 1 s left is 0.5, which gives 128 on
    // this path. A start lifetime of 0 must read as time 0 instead of dividing zero by zero.
    const struct
    {
        float startLifetime;
        float remaining;
        uint8_t grey;
    } cases[] = {{0.0f, 0.0f, 0}, {2.0f, 1.0f, 128}, {2.0f, 0.0f, 255}, {4.0f, 4.0f, 0}};
    ColorModule module;
    SetTwoKeys(module.gradient.GetMaxGradient(), kBlack, kWhite);
    for (const auto& c : cases)
    {
        ParticleRecord record;
        record.startLifetime = c.startLifetime;
        record.remainingLifetime = c.remaining;
        ColorRGBA32 color(255, 255, 255, 255);
        module.UpdateSingle(record, color);
        EXPECT_EQ(color.r, c.grey) << c.startLifetime << " s, " << c.remaining << " s left";
    }
}

TEST(ColorBySpeedModule, ARangeWrittenWithCoincidingEndsGivesFiniteTimes)
{
    ColorBySpeedModule module;
    SetTwoKeys(module.gradient.GetMaxGradient(), kBlack, kWhite);
    // With both ends at 2 the range has no length, so a plain division by it would give infinity
    // or NaN. Speeds below 2 must sample the start of the gradient and speeds above it the end.
    module.range = Vector2f(2.0f, 2.0f);
    ParticleBuffer buffer;
    FillParticles(buffer, 3);
    const float speeds[] = {1.0f, 2.5f, 0.0f};
    for (size_t i = 0; i < 3; ++i)
        buffer.velocity[0][i] = speeds[i];
    std::vector<ColorRGBA32> colors = CopyColors(buffer);
    module.Update(buffer, colors.data());
    EXPECT_EQ(colors[0].r, 0);
    EXPECT_EQ(colors[1].r, 255);
    EXPECT_EQ(colors[2].r, 0);
    // The single path needs the same protection, so it is checked with a speed above the range.
    ParticleRecord record;
    record.velocity = Vector3f(3.0f, 0.0f, 0.0f);
    ColorRGBA32 single(255, 255, 255, 255);
    module.UpdateSingle(record, single);
    EXPECT_EQ(single.r, 255);
}

TEST(GradientEvaluate4, FollowsTheGradientsMode)
{
    Gradient gradient;
    SetTwoKeys(gradient, kBlack, kWhite);
    const float t[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    const ColorRGBAf4 blended = gradient.Evaluate4(t);
    // This evaluation stays in floats, so a quarter is exact and not the table's 63 / 255.
    EXPECT_FLOAT_EQ(blended.r[1], 0.25f);
    gradient.m_Mode = 7; // any non-zero mode holds
    const ColorRGBAf4 held = gradient.Evaluate4(t);
    // Black is held only up to its key at time 0, so 0.25 already takes white, while time 0 itself
    // still reads black.
    EXPECT_EQ(held.r[1], 1.0f);
    EXPECT_EQ(held.r[0], 0.0f);
}
} // namespace color_module_tests

namespace color_pass_tests
{
using appearance_test::FillParticles;

TEST(ParticleColorPass, CopiesTheStartColoursThenTintsOverLifetimeThenBySpeedAndFillsFrames)
{
    ParticleModuleSet* m = KESTU_NEW(ParticleModuleSet, kMemParticles)();
    ParticleBuffer buffer;
    FillParticles(buffer, 5);
    for (size_t i = 0; i < 5; ++i)
        buffer.age[i] = 50.0f;
    std::vector<ColorRGBA32> colors(5);
    // The value -1 marks slots that were not written. Eight slots for five particles leave room
    // for whole groups of four.
    std::vector<float> frames(8, -1.0f);
    RunParticleColorPass(*m, buffer, colors.data(), frames.data());
    EXPECT_EQ(colors[4], ColorRGBA32(255, 255, 255, 255)) << "modules off: the start colours";
    EXPECT_EQ(frames[0], -1.0f) << "the sheet module is off";

    m->color.enabled = true;
    Gradient& gradient = m->color.gradient.GetMaxGradient();
    // Only the first key changes; the second keeps its initial white, so this is again a black to
    // white blend.
    gradient.m_Keys[0] = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
    m->colorBySpeed.enabled = true;
    // A constant colour makes the second tint independent of the particles' speed.
    m->colorBySpeed.gradient.Reset(kMinMaxGradientColor);
    m->colorBySpeed.gradient.maxColor = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    m->uv.enabled = true;
    m->uv.tilesX = m->uv.tilesY = 4;
    ASSERT_TRUE(m->uv.WantsFrameValues());
    // The output still holds the first run's colours. The pass must start again from the buffer's
    // colours and not tint what it finds there.
    RunParticleColorPass(*m, buffer, colors.data(), frames.data());
    for (size_t i = 0; i < 5; ++i)
    {
        // At age 50 the lifetime tint gives 127 in each colour channel. The by-speed colour (255,
        // 128, 0) then keeps red, halves green and clears blue.
        EXPECT_EQ(colors[i], ColorRGBA32(127, MultiplyColorChannel4(127, 128), 0, 255)) << i;
        EXPECT_EQ(buffer.color[i], ColorRGBA32(255, 255, 255, 255)) << "the store keeps its colours";
        // The frame value is a fraction of the 4 × 4 = 16 tiles. At half life it must stay just
        // below 0.5, so it falls in tile 7 and not yet in tile 8.
        EXPECT_EQ(static_cast<int>(frames[i] * 16.0f), 7) << i;
    }

    ParticleRecord record;
    record.startLifetime = 2.0f;
    record.remainingLifetime = 1.0f;
    ColorRGBA32 single(255, 255, 255, 255);
    TintParticleRecordColor(*m, record, single);
    // The record is also at half life, but this path starts from 128 and uses the single multiply.
    EXPECT_EQ(single, ColorRGBA32(128, MultiplyColorChannelSingle(128, 128), 0, 255));
    KESTU_DELETE(m, kMemParticles);
}
} // namespace color_pass_tests
