/*
 * Checks the two modules that write a particle's current size: one scales the start size by a
 * curve over age, the other by a factor taken from speed. Apart from the last test, the cases fill
 * a store through PrepareSizes, call Update directly and read currentSize back. When both modules
 * run, the size module must go first, because the speed module then multiplies what it left
 * behind. The last test goes through a whole module set, where the size groups are switched on
 * from the module settings instead of by hand.
 */
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Buffers/ParticleGroups.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Tests/Runtime/ParticleSystem/Modules/AppearanceTestSupport.h"

namespace size_module_tests
{
using appearance_test::FillParticles;
using appearance_test::HandRandom;
using appearance_test::SeedNear;

// Passed to both SeedNear and HandRandom; it has to be the stream SizeModule draws from, or the
// chosen seed would not give the module the intended random value.
constexpr uint32_t kSizeStream = 0x8D2C8431u;

// A store holding current sizes, one particle per case.
void PrepareSizes(ParticleBuffer& buffer, size_t count, float startSize)
{
    FillParticles(buffer, count);
    buffer.EnableCurrentSize();
    // Only axis 0 gets the start size, since the tests using this helper read size[0] and
    // currentSize[0] alone.
    for (size_t i = 0; i < count; ++i)
        buffer.size[0][i] = startSize;
}

TEST(SizeModule, TheDefaultCurveGrowsTheStartSizeWithTheAge)
{
    // Age runs from 0 to 100 over the lifetime and the default curve is a ramp from 0 to 1, so age
    // 25 gives 2 * 0.25 = 0.5.
    const struct
    {
        float age;
        float size;
    } cases[] = {{0.0f, 0.0f}, {25.0f, 0.5f}, {50.0f, 1.0f}, {100.0f, 2.0f}};
    SizeModule module;
    ParticleBuffer buffer;
    PrepareSizes(buffer, 4, 2.0f);
    for (size_t i = 0; i < 4; ++i)
        buffer.age[i] = cases[i].age;
    module.Update(buffer, 0, 4);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(buffer.currentSize[0][i], cases[i].size, 1e-5f) << "age " << cases[i].age;
        EXPECT_EQ(buffer.size[0][i], 2.0f) << "the start size stays";
    }
}

TEST(SizeModule, ConstantsScaleAndNegativeFactorsGiveZero)
{
    // The constant multiplies the start size of 3. A factor of -1 would give -3, but the result
    // stops at 0, so a size never turns negative here.
    const struct
    {
        float constant;
        float size;
    } cases[] = {{2.0f, 6.0f}, {1.0f, 3.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SizeModule module;
        module.curve.Reset(kMinMaxCurveConstant, c.constant);
        ParticleBuffer buffer;
        PrepareSizes(buffer, 5, 3.0f);
        module.Update(buffer, 0, 5);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(buffer.currentSize[0][i], c.size) << "constant " << c.constant << " particle " << i;
    }
}

TEST(SizeModule, EveryParticleBeforeTheEndIsRecomputed)
{
    SizeModule module;
    module.curve.Reset(kMinMaxCurveConstant, 2.0f);
    ParticleBuffer buffer;
    PrepareSizes(buffer, 8, 1.0f);
    // The begin index of 4 does not limit the work: particles 0 to 5 all become 1 * 2 = 2. Only
    // the end index bounds the update, so 6 and 7 keep the 0 they had before.
    module.Update(buffer, 4, 6);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(buffer.currentSize[0][i], i < 6 ? 2.0f : 0.0f) << i;
}

TEST(SizeModule, TwoConstantsPickByTheParticlesRandomValue)
{
    SizeModule module;
    module.curve.Reset(kMinMaxCurveTwoConstants, 3.0f);
    module.curve.SetMinScalar(1.0f);
    ParticleBuffer buffer;
    PrepareSizes(buffer, 1, 1.0f);
    // With constants 1 and 3, a random value of 0.5 gives 1 + (3 - 1) * 0.5 = 2.
    buffer.randomSeed[0] = SeedNear(kSizeStream, 0.5f);
    module.Update(buffer, 0, 1);
    // The seed only comes near 0.5, and the span of 2 doubles its error, hence the wide tolerance.
    // The next check repeats the blend with the seed's real random value and is held to float
    // precision.
    EXPECT_NEAR(buffer.currentSize[0][0], 2.0f, 0.005f);
    EXPECT_FLOAT_EQ(buffer.currentSize[0][0], 1.0f + 2.0f * HandRandom(buffer.randomSeed[0], kSizeStream));
}

TEST(SizeModules, BothModulesMultiplyAndTheSpeedModuleAloneStartsFromTheStartSize)
{
    const struct
    {
        const char* name;
        bool size;
        bool bySpeed;
        float expected; // start size 4, age 50, speed 0.25 over the default ramps
    } cases[] = {{"size over lifetime", true, false, 2.0f}, {"by speed", false, true, 1.0f}, {"both", true, true, 0.5f}};
    // Age 50 gives a factor of 0.5 and speed 0.25 a factor of 0.25: 4 * 0.5 = 2, 4 * 0.25 = 1, and
    // both together 4 * 0.5 * 0.25 = 0.5.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SizeModule size;
        SizeBySpeedModule bySpeed;
        ParticleBuffer buffer;
        PrepareSizes(buffer, 3, 4.0f);
        // Speed comes from velocity and animated velocity summed, 0.125 + 0.125 = 0.25. Using just
        // one of them would halve the by-speed results.
        for (size_t i = 0; i < 3; ++i)
        {
            buffer.age[i] = 50.0f;
            buffer.velocity[1][i] = 0.125f;
            buffer.animatedVelocity[1][i] = 0.125f;
        }
        if (c.size)
            size.Update(buffer, 0, 3);
        // The last argument says whether currentSize already holds the size module's result. When
        // false, the module starts from the start size instead, as nothing has filled currentSize
        // in this update.
        if (c.bySpeed)
            bySpeed.Update(buffer, 0, 3, c.size);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(buffer.currentSize[0][i], c.expected, 1e-5f);
    }
}

TEST(SizeBySpeedModule, SpeedsMapThroughTheRangeAndClampAtItsEnds)
{
    // The default range is 0 to 1, so speed 0.5 lands halfway and speed 7 is held at the upper
    // end's factor of 1. With a start size of 1 the current size equals the factor.
    const float speeds[] = {0.0f, 0.5f, 1.0f, 7.0f};
    const float factors[] = {0.0f, 0.5f, 1.0f, 1.0f};
    SizeBySpeedModule module;
    ParticleBuffer buffer;
    PrepareSizes(buffer, 4, 1.0f);
    for (size_t i = 0; i < 4; ++i)
        buffer.velocity[0][i] = speeds[i];
    module.Update(buffer, 0, 4, false);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(buffer.currentSize[0][i], factors[i], 1e-6f) << "speed " << speeds[i];
}

TEST(SizeBySpeedModule, ARangeWrittenWithCoincidingOrReversedEndsStaysFinite)
{
    // A plain (speed - x) / (y - x) would be 0 / 0 for speed 2 in the range 2 to 2. The checks ask
    // only for a finite factor between 0 and 1, not for a particular value.
    const Vector2f ranges[] = {{2.0f, 2.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}};
    for (const Vector2f& range : ranges)
    {
        SizeBySpeedModule module;
        module.range = range;
        ParticleBuffer buffer;
        PrepareSizes(buffer, 4, 1.0f);
        const float speeds[] = {0.0f, 2.0f, 2.5f, 100.0f};
        for (size_t i = 0; i < 4; ++i)
            buffer.velocity[2][i] = speeds[i];
        module.Update(buffer, 0, 4, false);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_TRUE(std::isfinite(buffer.currentSize[0][i])) << range.x << ", " << range.y << " at " << speeds[i];
            EXPECT_GE(buffer.currentSize[0][i], 0.0f);
            EXPECT_LE(buffer.currentSize[0][i], 1.0f);
        }
    }
}

TEST(SizeModules, SeparateAxesTurnOnThreeDimensionalSizesAndTheAxesTakeTheirCurves)
{
    ParticleModuleSet* modules = KESTU_NEW(ParticleModuleSet, kMemParticles)();
    modules->size.enabled = true;
    modules->size.separateAxes = true;
    modules->size.curve.Reset(kMinMaxCurveConstant, 1.0f);
    modules->size.y.Reset(kMinMaxCurveConstant, 2.0f);
    modules->size.z.Reset(kMinMaxCurveConstant, 3.0f);
    ParticleBuffer buffer;
    // PrepareSizes is not used here, because the current size group has to be switched on by
    // UpdateParticleGroups from the module set.
    FillParticles(buffer, 2);
    UpdateParticleGroups(*modules, ParticleRendererNeeds(), buffer);
    ASSERT_TRUE(buffer.size3D);
    ASSERT_TRUE(buffer.currentSizeOn);
    modules->size.Update(buffer, 0, 2);
    // The main curve serves x, and y and z have their own, so the constants 1, 2 and 3 come out as
    // axis number plus one over a start size of 1.
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(buffer.currentSize[a][1], static_cast<float>(a + 1)) << "axis " << a;
    // Without separate axes every axis takes "curve".
    modules->size.separateAxes = false;
    // The y and z curves still hold 2 and 3, so reading 5 on all three axes shows that they are
    // ignored. The groups are not updated again, so the store stays three-dimensional.
    modules->size.curve.Reset(kMinMaxCurveConstant, 5.0f);
    modules->size.Update(buffer, 0, 2);
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(buffer.currentSize[a][0], 5.0f) << "axis " << a;
    KESTU_DELETE(modules, kMemParticles);
}
} // namespace size_module_tests
