/*
 * Tests the modules that spin particles, over lifetime and by speed. Each Update adds to the
 * buffer's angular velocity, with a sign drawn from the particle's seed and compared with the flip
 * probability. HandRandom recomputes those random numbers outside the modules, so the tests can
 * predict the result for each particle. The angular velocity arrays must be switched on before an
 * update, otherwise the rotation module has nothing to write to. A separate procedural pass adds
 * an angle directly to the rotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Tests/Runtime/ParticleSystem/Modules/AppearanceTestSupport.h"

namespace rotation_module_tests
{
using appearance_test::FillParticles;
using appearance_test::HandRandom;
using appearance_test::SeedNear;

// Passed to HandRandom together with a particle's seed. The two values must match the streams used
// by the modules, or the predicted signs and curve picks no longer agree.
constexpr uint32_t kDirectionStream = 0xFF2BB1A4u;
constexpr uint32_t kRotationStream = 0x6AED452Eu;
constexpr float kQuarterPi = 0.7853982f;
constexpr size_t kCount = 64;

void PrepareSpin(ParticleBuffer& buffer, size_t count)
{
    FillParticles(buffer, count);
    buffer.EnableAngularVelocity();
}

TEST(RotationModule, TheDefaultSpinsAQuarterPiPerSecondAboutZWithTheParticlesSign)
{
    RotationModule module;
    ParticleBuffer buffer;
    PrepareSpin(buffer, kCount);
    module.Update(buffer, 0.0f, 0, kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        // With a flip probability of 0 the sign is negative only if the random number is exactly
        // 0.
        const float sign = HandRandom(buffer.randomSeed[i], kDirectionStream) > 0.0f ? 1.0f : -1.0f;
        EXPECT_EQ(buffer.angularVelocity[2][i], sign * kQuarterPi) << i;
    }
}

// The signs the rotation module and the rotation by speed module give at
// one flip probability.
std::vector<float> Signs(bool bySpeed, float flipProbability)
{
    // A new buffer for each call, since the spins add up and an earlier run would blur the signs.
    ParticleBuffer buffer;
    PrepareSpin(buffer, kCount);
    if (bySpeed)
        RotationBySpeedModule().Update(buffer, flipProbability, 0, kCount);
    else
        RotationModule().Update(buffer, flipProbability, 0, kCount);
    std::vector<float> signs;
    // Reads the sign from the result, which works because the default spin is not zero.
    for (size_t i = 0; i < kCount; ++i)
        signs.push_back(buffer.angularVelocity[2][i] > 0.0f ? 1.0f : -1.0f);
    return signs;
}

TEST(RotationModules, TheFlipProbabilityReversesTheSameParticlesInBothModules)
{
    const struct
    {
        float flip;
        int fewestReversed;
        int mostReversed;
    } cases[] = {{0.0f, 0, 0}, {1.0f, static_cast<int>(kCount), static_cast<int>(kCount)}, {0.5f, 16, 48}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flip);
        const std::vector<float> overLifetime = Signs(false, c.flip);
        EXPECT_EQ(overLifetime, Signs(true, c.flip));
        int reversed = 0;
        for (size_t i = 0; i < kCount; ++i)
        {
            reversed += overLifetime[i] < 0.0f ? 1 : 0;
            // A particle is reversed when its random number is at or below the probability, so 1
            // reverses them all. The buffer is gone by now, so its seeds are rebuilt as i + 1.
            EXPECT_EQ(overLifetime[i] < 0.0f, !(HandRandom(static_cast<uint32_t>(i + 1), kDirectionStream) > c.flip)) << i;
        }
        EXPECT_GE(reversed, c.fewestReversed);
        EXPECT_LE(reversed, c.mostReversed);
    }
}

TEST(RotationModules, BothModulesAddToTheAngularVelocity)
{
    ParticleBuffer buffer;
    PrepareSpin(buffer, 4);
    // Neither update clears the angular velocity first, so a quarter pi from each makes half a pi
    // per second.
    RotationModule().Update(buffer, 0.0f, 0, 4);
    RotationBySpeedModule().Update(buffer, 0.0f, 0, 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(buffer.angularVelocity[2][i], 2.0f * kQuarterPi);
}

TEST(RotationModule, TwoConstantsPickByTheCurveRandomValueOnEveryAxis)
{
    RotationModule module;
    module.separateAxes = true;
    // The member named curve serves the z axis, beside x and y.
    for (MinMaxCurve* axis : {&module.x, &module.y, &module.curve})
    {
        axis->Reset(kMinMaxCurveTwoConstants, 2.0f);
        axis->SetMinScalar(0.0f);
    }
    ParticleBuffer buffer;
    FillParticles(buffer, 1);
    // Rotation must be 3D for the x and y spins to be written.
    buffer.EnableRotation3D();
    buffer.EnableAngularVelocity();
    // Looks for a seed whose random number is close to 0.25. Between the constants 0 and 2 that
    // picks about 0.5.
    const uint32_t seed = SeedNear(kRotationStream, 0.25f);
    buffer.randomSeed[0] = seed;
    const float sign = HandRandom(seed, kDirectionStream) > 0.0f ? 1.0f : -1.0f;
    module.Update(buffer, 0.0f, 0, 1);
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_NEAR(buffer.angularVelocity[a][0], sign * 0.5f, 0.005f) << "axis " << a;
        // The exact value, from the same random number on all three axes; the check before it only
        // shows that the seed landed near 0.25.
        EXPECT_FLOAT_EQ(buffer.angularVelocity[a][0], sign * 2.0f * HandRandom(seed, kRotationStream)) << "axis " << a;
    }
}

TEST(RotationModule, WithoutSeparateAxesOnlyZTurnsEvenWithThreeDimensionalRotation)
{
    RotationModule module;
    module.x.Reset(kMinMaxCurveConstant, 1.0f);
    module.y.Reset(kMinMaxCurveConstant, 1.0f);
    ParticleBuffer buffer;
    FillParticles(buffer, 2);
    buffer.EnableRotation3D();
    buffer.EnableAngularVelocity();
    // A flip probability of 1 makes the sign certain, so the expected z spin is exactly minus a
    // quarter pi.
    module.Update(buffer, 1.0f, 0, 2);
    EXPECT_EQ(buffer.angularVelocity[0][1], 0.0f);
    EXPECT_EQ(buffer.angularVelocity[1][1], 0.0f);
    EXPECT_EQ(buffer.angularVelocity[2][1], -kQuarterPi);
}

TEST(RotationModule, WithoutAngularVelocitiesThePassDoesNothing)
{
    ParticleBuffer buffer;
    FillParticles(buffer, 3);
    RotationModule().Update(buffer, 0.0f, 0, 3);
    EXPECT_FALSE(buffer.angularVelocityOn);
    // The pass must not switch the arrays on by itself, so they stay empty.
    EXPECT_EQ(buffer.angularVelocity[2].size(), 0u);
}

TEST(RotationModule, TheProceduralPassAddsTheAngleTurnedSinceEmission)
{
    const struct
    {
        const char* name;
        uint16_t state;
        float expected; // a 2 s life at half its age
    } cases[] = {{"constant quarter pi", kMinMaxCurveConstant, kQuarterPi}, {"the ramp from 0 to quarter pi", kMinMaxCurveCurve, kQuarterPi * 0.25f}};
    // One second has passed. A constant spin turns pi/4 x 1 s. The ramp reaches only half its
    // height by then, so its area is 1/2 x 1 s x pi/8, a quarter of that angle.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RotationModule module;
        module.curve.Reset(c.state, kQuarterPi);
        ParticleBuffer buffer;
        FillParticles(buffer, 3);
        for (size_t i = 0; i < 3; ++i)
        {
            buffer.inverseLifetime[i] = 0.5f;
            buffer.age[i] = 50.0f;
            // A starting angle other than 0 shows that the pass adds to the rotation instead of
            // replacing it.
            buffer.rotation[2][i] = 1.0f;
        }
        module.UpdateProcedural(buffer, 0.0f);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(buffer.rotation[2][i], 1.0f + c.expected, 1e-5f) << i;
    }
}

TEST(RotationBySpeedModule, ARangeWrittenWithCoincidingEndsGivesFiniteSpins)
{
    RotationBySpeedModule module;
    module.curve.Reset(kMinMaxCurveCurve, 1.0f);
    // The range has no width, so mapping a speed onto it by plain division would divide by zero.
    module.range = Vector2f(2.0f, 2.0f);
    ParticleBuffer buffer;
    PrepareSpin(buffer, 3);
    // One speed below the range, one on it and one above.
    const float speeds[] = {1.0f, 2.0f, 3.0f};
    for (size_t i = 0; i < 3; ++i)
        buffer.velocity[0][i] = speeds[i];
    module.Update(buffer, 0.0f, 0, 3);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(std::isfinite(buffer.angularVelocity[2][i])) << speeds[i];
        // Compares the size of the spin only, as its sign depends on the particle's seed.
        EXPECT_LE(std::fabs(buffer.angularVelocity[2][i]), 1.0f);
    }
    EXPECT_NEAR(std::fabs(buffer.angularVelocity[2][2]), 1.0f, 1e-6f) << "above the range: the curve's end";
}
} // namespace rotation_module_tests
