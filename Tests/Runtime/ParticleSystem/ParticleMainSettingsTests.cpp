/*
 * Checks the main settings and the cycle clock that reads them. The settings tests fill a fresh
 * object with out-of-range or conflicting values, call CheckConsistency once and compare what is
 * left. The clock test sets cycleTime by hand before each AdvanceCycle, so its three results do
 * not build on one another.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_main_settings_tests
{
TEST(ParticleMainSettings, NewSettings)
{
    const ParticleMainSettings settings;
    EXPECT_EQ(settings.startDelay.GetState(), kMinMaxCurveConstant);
    EXPECT_EQ(settings.startDelay.GetScalar(), 0.0f);
    EXPECT_EQ(settings.lengthInSec, 5.0f);
    EXPECT_EQ(settings.simulationSpeed, 1.0f);
    EXPECT_EQ(settings.randomSeed, 0u);
    EXPECT_TRUE(settings.autoRandomSeed && settings.looping && settings.playOnAwake && settings.useRigidbodyForVelocity);
    EXPECT_FALSE(settings.prewarm || settings.useUnscaledTime);
    EXPECT_EQ(settings.moveWithTransform, 0);
    EXPECT_EQ(settings.scalingMode, 1);
    EXPECT_EQ(settings.moveWithCustomTransform.GetInstanceID(), kInstanceIDNone);
}

// The limits are 0.1 to 100000 s for the length, 0 and up for the delay, and 0 to 100 for the
// speed. A length of 0.01 becomes 0.1 and a speed of 500 becomes 100. NaN must end at the lower
// limit; since comparisons with it are false, a clamp that tests for "too small" would let it
// pass.
TEST(ParticleMainSettings, ConsistencyClampsReadValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float length, delay, speed;
        float wantLength, wantDelay, wantSpeed;
    };
    const Case cases[] = {
        {5, 2, 1, 5, 2, 1},
        {0.01f, -3, -1, 0.1f, 0, 0},
        {1e9f, 0, 500, 100000, 0, 100},
        {0.05f, 0, -2, 0.1f, 0, 0},
        {250000, 0, 1, 100000, 0, 1},
        {nan, nan, nan, 0.1f, 0, 0},
    };
    for (const Case& c : cases)
    {
        ParticleMainSettings settings;
        settings.lengthInSec = c.length;
        settings.startDelay.SetScalar(c.delay);
        settings.simulationSpeed = c.speed;
        settings.CheckConsistency();
        EXPECT_EQ(settings.lengthInSec, c.wantLength);
        EXPECT_EQ(settings.startDelay.GetScalar(), c.wantDelay);
        EXPECT_EQ(settings.simulationSpeed, c.wantSpeed);
    }
}

TEST(ParticleMainSettings, PrewarmNeedsLoopingAndDropsTheStartDelay)
{
    ParticleMainSettings once;
    once.looping = false;
    once.prewarm = true;
    // The two-constants mode makes both outcomes visible: kept here, replaced by a constant 0 in
    // the looping case below.
    once.startDelay.Reset(kMinMaxCurveTwoConstants, 2.0f);
    once.CheckConsistency();
    EXPECT_FALSE(once.prewarm);
    EXPECT_EQ(once.startDelay.GetState(), kMinMaxCurveTwoConstants);
    EXPECT_EQ(once.startDelay.GetScalar(), 2.0f);

    ParticleMainSettings looping;
    looping.prewarm = true;
    looping.startDelay.Reset(kMinMaxCurveTwoConstants, 2.0f);
    looping.CheckConsistency();
    EXPECT_TRUE(looping.prewarm);
    EXPECT_EQ(looping.startDelay.GetState(), kMinMaxCurveConstant);
    EXPECT_EQ(looping.startDelay.GetScalar(), 0.0f);
}

TEST(ParticleRuntimeState, TheCycleWrapsOnceWhenLoopingAndStopsAtItsEndOtherwise)
{
    ParticleMainSettings settings;
    ParticleRuntimeState state;
    // 4.9 + 12 = 16.9, less one length of 5 is 11.9, still past the cycle's end; a full modulo
    // would give 1.9.
    state.cycleTime = 4.9f;
    state.AdvanceCycle(settings, 12.0f);
    EXPECT_FLOAT_EQ(state.cycleTime, 11.9f) << "one cycle length off, once";
    state.cycleTime = 4.9f;
    state.AdvanceCycle(settings, 0.2f);
    EXPECT_NEAR(state.cycleTime, 0.1f, 1e-6f);
    settings.looping = false;
    state.cycleTime = 4.9f;
    state.AdvanceCycle(settings, 12.0f);
    // Without looping the time is held at the length itself, so the comparison can be exact.
    EXPECT_EQ(state.cycleTime, 5.0f);
}
}
