/*
 * Tests the frame values the UV module computes for particles, the limits CheckConsistency puts on
 * its settings and the random streams used for flips. A frame value is a fraction of the whole
 * sheet, and FrameIndex turns it into a tile number the way the renderer does. Most tests set
 * tiles and ages, evaluate a small buffer through Frames and compare tile numbers. Some leave
 * CheckConsistency out on purpose, because values written by bindings do not pass through it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Rendering/ParticleVertexStreams.h"
#include "Tests/Runtime/ParticleSystem/Modules/AppearanceTestSupport.h"

namespace uv_module_tests
{
using appearance_test::FillParticles;
using appearance_test::HandRandom;

// The frame index the renderer takes from a frame value.
int64_t FrameIndex(float value, int64_t frames) { return static_cast<int64_t>(std::floor(value * static_cast<float>(frames))); }

std::vector<float> Frames(const UVModule& module, const ParticleBuffer& buffer)
{
    // EvaluateFrames writes whole groups of four, so the output is rounded up: 5 particles need 8
    // slots. The -1 filler makes a slot that was not written recognisable.
    std::vector<float> out((buffer.Count() + 3) & ~size_t{3}, -1.0f);
    module.EvaluateFrames(buffer, out.data());
    return out;
}

TEST(UVModule, AWholeFourByFourSheetShowsFrameSevenAtHalfLife)
{
    UVModule module;
    module.tilesX = module.tilesY = 4;
    module.CheckConsistency();
    ParticleBuffer buffer;
    FillParticles(buffer, 5);
    const float ages[] = {0.0f, 50.0f, 99.0f, 10.0f, 75.0f};
    // The curve's scalar is capped at 0.9999, so half life gives 0.5 * 0.9999 * 16 = 7.9992 and
    // frame 7, where a scalar of 1 would give 8. In the same way 75 % gives 11.9988 and frame 11.
    const int64_t frames[] = {0, 7, 15, 1, 11};
    for (size_t i = 0; i < 5; ++i)
        buffer.age[i] = ages[i];
    const std::vector<float> values = Frames(module, buffer);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(FrameIndex(values[i], 16), frames[i]) << "age " << ages[i];
    EXPECT_GE(values[7], 0.0f) << "whole groups of four are written";
}

TEST(UVModule, ASingleRowRunsAlongTheChosenRow)
{
    UVModule module;
    module.tilesX = 4;
    module.tilesY = 2;
    module.animationType = UVModule::kAnimationSingleRow;
    module.rowIndex = 1;
    // Otherwise the row would come from each particle's seed and rowIndex would not decide it.
    module.randomRow = false;
    module.CheckConsistency();
    ParticleBuffer buffer;
    FillParticles(buffer, 4);
    const float ages[] = {0.0f, 30.0f, 60.0f, 99.9f};
    // Row 1 of a 4 x 2 sheet holds frames 4 to 7. At 30 % the particle is 0.3 * 4 = 1.2 tiles
    // along, which is frame 5.
    const int64_t frames[] = {4, 5, 6, 7};
    for (size_t i = 0; i < 4; ++i)
        buffer.age[i] = ages[i];
    const std::vector<float> values = Frames(module, buffer);
    for (size_t i = 0; i < 4; ++i)
    {
        // The second of two rows covers the upper half of the sheet, so each value has to lie from
        // 0.5 up to, but not including, 1.
        EXPECT_GE(values[i], 0.5f);
        EXPECT_LT(values[i], 1.0f);
        EXPECT_EQ(FrameIndex(values[i], 8), frames[i]) << "age " << ages[i];
    }
}

TEST(UVModule, ReadSettingsAreMadeValid)
{
    struct Case
    {
        const char* name;
        void (*set)(UVModule&);
        bool (*check)(const UVModule&);
    };
    // Cycles lose their fraction and are at least 1; the other settings move to the nearest limit.
    const Case cases[] = {
        {"cycles 0.5 reads 1", [](UVModule& m) { m.cycles = 0.5f; }, [](const UVModule& m) { return m.cycles == 1.0f; }},
        {"cycles 2.7 reads 2", [](UVModule& m) { m.cycles = 2.7f; }, [](const UVModule& m) { return m.cycles == 2.0f; }},
        {"cycles -3 reads 1", [](UVModule& m) { m.cycles = -3.0f; }, [](const UVModule& m) { return m.cycles == 1.0f; }},
        {"row 9 of 3 reads 2",
         [](UVModule& m) {
             // The limit for the row depends on tilesY, so the case sets both: with 3 rows the
             // last valid index is 2.
             m.rowIndex = 9;
             m.tilesY = 3;
         },
         [](const UVModule& m) { return m.rowIndex == 2; }},
        {"row -1 reads 0", [](UVModule& m) { m.rowIndex = -1; }, [](const UVModule& m) { return m.rowIndex == 0; }},
        {"animation type 5 reads 1", [](UVModule& m) { m.animationType = 5; }, [](const UVModule& m) { return m.animationType == 1; }},
        {"animation type -3 reads 0", [](UVModule& m) { m.animationType = -3; }, [](const UVModule& m) { return m.animationType == 0; }},
        {"tiles 0 read 1",
         [](UVModule& m) { m.tilesX = m.tilesY = 0; },
         [](const UVModule& m) { return m.tilesX == 1 && m.tilesY == 1; }},
        {"tiles 5000 read 4095",
         [](UVModule& m) { m.tilesX = m.tilesY = 5000; },
         [](const UVModule& m) { return m.tilesX == 4095 && m.tilesY == 4095 && m.GridFrameCount() == 4095LL * 4095LL; }},
        {"frame over time 2 reads 0.9999",
         [](UVModule& m) { m.frameOverTime.Reset(kMinMaxCurveCurve, 2.0f); },
         [](const UVModule& m) { return m.frameOverTime.GetScalar() == 0.9999f && m.frameOverTime.IsReady(); }},
        {"a negative start frame reads 0",
         [](UVModule& m) { m.startFrame.Reset(kMinMaxCurveConstant, -1.0f); },
         [](const UVModule& m) { return m.startFrame.GetScalar() == 0.0f; }},
        {"flips inside 0 .. 1",
         [](UVModule& m) {
             m.flipU = 2.0f;
             m.flipV = -1.0f;
         },
         [](const UVModule& m) { return m.flipU == 1.0f && m.flipV == 0.0f; }},
    };
    for (const Case& c : cases)
    {
        // A new module per case, so one row's settings cannot affect the next.
        UVModule module;
        c.set(module);
        module.CheckConsistency();
        EXPECT_TRUE(c.check(module)) << c.name;
    }
}

TEST(UVModule, FrameValuesStayBelowTheFrameCount)
{
    const struct
    {
        int32_t tiles;
        float frameValue;
    } cases[] = {{4095, 0.99999f}, {4095, 0.9999999f}, {2, 0.99999994f}, {5000, 1.0f}};
    // CheckConsistency is not called, so it corrects neither the 5000 tiles nor the scalar of 1
    // before EvaluateFrames sees them.
    for (const auto& c : cases)
    {
        UVModule module;
        // A binding may write any scalar; the constant fast path takes it as it is.
        module.frameOverTime.Reset(kMinMaxCurveConstant, c.frameValue);
        module.tilesX = module.tilesY = c.tiles;
        ParticleBuffer buffer;
        FillParticles(buffer, 1);
        const std::vector<float> values = Frames(module, buffer);
        // A value below 1 is not enough by itself: multiplying by a large frame count rounds in
        // float and could reach the count. Hence both checks.
        EXPECT_LT(FrameIndex(values[0], module.GridFrameCount()), module.GridFrameCount()) << c.tiles << " tiles at " << c.frameValue;
        EXPECT_LT(values[0], 1.0f);
    }
}

TEST(UVModule, AScalarWrittenAboveOneWrapsIntoTheSheet)
{
    UVModule module;
    module.tilesX = module.tilesY = 4;
    module.frameOverTime.SetScalar(2.0f);
    // The scalar was changed after the curve was set up, so its ready form is rebuilt before
    // evaluating. This does not cap the 2.
    module.frameOverTime.RebuildReady();
    ParticleBuffer buffer;
    FillParticles(buffer, 3);
    const float ages[] = {25.0f, 50.0f, 80.0f};
    for (size_t i = 0; i < 3; ++i)
        buffer.age[i] = ages[i];
    const std::vector<float> values = Frames(module, buffer);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_GE(values[i], 0.0f);
        EXPECT_LT(values[i], 1.0f);
    }
    // 25 % of life times 2 is 0.5, and 80 % times 2 is 1.6, which wraps to 0.6. At 50 % the
    // product is about 1, where rounding decides the side it lands on, so only its range is
    // checked.
    EXPECT_NEAR(values[0], 0.5f, 1e-5f);
    EXPECT_NEAR(values[2], 0.6f, 1e-5f);
}

TEST(UVModule, TheSameSeedKeepsItsStartFrameAndRowEveryFrame)
{
    UVModule module;
    module.tilesX = 4;
    module.tilesY = 8;
    module.animationType = UVModule::kAnimationSingleRow;
    module.startFrame.Reset(kMinMaxCurveTwoConstants, 0.9999f);
    // Two constants give each particle a start frame between 0 and 0.9999, so both the start and
    // the row depend on the seed.
    module.startFrame.SetMinScalar(0.0f);
    ParticleBuffer buffer;
    FillParticles(buffer, 32);
    const std::vector<float> first = Frames(module, buffer);
    const std::vector<float> again = Frames(module, buffer);
    // Exact equality: evaluating must not advance any random state, or the frames would flicker
    // from draw to draw.
    EXPECT_EQ(first, again);
    int rowsSeen = 0;
    std::vector<bool> seen(8, false);
    for (size_t i = 0; i < 32; ++i)
    {
        // The sheet has 4 * 8 = 32 frames in rows of four, so frame 19 lies in row 19 / 4 = 4.
        const int64_t row = FrameIndex(first[i], 32) / 4;
        ASSERT_GE(row, 0);
        ASSERT_LT(row, 8);
        // Counts a row only the first time it is seen.
        rowsSeen += seen[static_cast<size_t>(row)] ? 0 : 1;
        seen[static_cast<size_t>(row)] = true;
    }
    EXPECT_GT(rowsSeen, 3) << "seeds pick different rows";
}
TEST(UVModule, FlipsFollowEachSeedsOwnRandomValues)
{
    // The renderer mirrors a particle where the module's probability exceeds
    // the particle's value of the flip stream: the same value at every draw.
    const struct
    {
        const char* axis;
        uint32_t stream;
    } streams[] = {{"u", 693089735u}, {"v", 13945730u}};
    for (const auto& s : streams)
    {
        int flipped = 0;
        for (uint32_t seed = 1; seed <= 200; ++seed)
        {
            // The stream number is added to the seed, so one particle gets separate values for u
            // and v. The result has to match the test's own calculation exactly.
            const float value = ParticleStreamRandom(seed + s.stream);
            EXPECT_EQ(value, HandRandom(seed, s.stream)) << s.axis << " seed " << seed;
            // A probability of 0.5 flips the seeds whose value is below it, about 100 of 200. The
            // seeds are fixed, so the wide limits below give the same outcome in each run.
            flipped += 0.5f > value ? 1 : 0;
        }
        EXPECT_GT(flipped, 60) << s.axis;
        EXPECT_LT(flipped, 140) << s.axis;
    }
}
} // namespace uv_module_tests
