/*
 * Checks what the module writes into newly spawned particles, how it clamps its settings, and how
 * it applies gravity. Spawned makes a buffer, sizes it and lets the module fill it, so a test sets
 * the module up first and then reads the arrays. Gravity comes from the global physics interface;
 * the tests that take it away put it back at the end, because other suites in the binary share it.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Support/CapturedLog.h"

// Named: the batched build puts several suites in one translation unit.
namespace initial_module_tests
{
// A store of `count` particles spawned by the module from the emitter matrix.
struct Spawned
{
    explicit Spawned(InitialModule& module, size_t count, const Matrix4x4f& emitter = Matrix4x4f::identity, float time = 0.0f)
    {
        buffer = ParticleBuffer::Create(kMemParticles);
        // Room for 32 covers the counts used in these tests, 8 at most.
        buffer->Reserve(32);
        buffer->Resize(count);
        module.Spawn(settings, *buffer, emitter, 0, time);
    }
    // The buffer came from Create and goes back through Release; each Spawned owns its own.
    ~Spawned() { ParticleBuffer::Release(buffer); }

    ParticleMainSettings settings;
    ParticleBuffer* buffer = nullptr;
};

TEST(InitialModule, ConsistencyClampsStartValuesAndTheBudget)
{
    InitialModule module;
    // Each value starts outside its range, so every clamp has to act: -2,000,000 becomes -100,000
    // and a budget of -5 becomes 0.
    module.startLifetime.SetScalar(0.01f);
    module.startSpeed.SetScalar(-2e6f);
    module.startSize.SetScalar(-1.0f);
    module.gravityModifier.SetScalar(3e5f);
    module.maxNumParticles = -5;
    module.randomizeRotationDirection = 2.0f;
    module.CheckConsistency();
    EXPECT_EQ(module.startLifetime.GetScalar(), 0.05f);
    EXPECT_EQ(module.startSpeed.GetScalar(), -100000.0f);
    EXPECT_EQ(module.startSize.GetScalar(), 0.0f);
    EXPECT_EQ(module.gravityModifier.GetScalar(), 100000.0f);
    EXPECT_EQ(module.maxNumParticles, 0);
    EXPECT_EQ(module.randomizeRotationDirection, 1.0f);
    // The lifetime is bounded at both ends, so the upper one needs a second pass.
    module.startLifetime.SetScalar(250000.0f);
    module.CheckConsistency();
    EXPECT_EQ(module.startLifetime.GetScalar(), 100000.0f);
}

TEST(InitialModule, NewParticlesStartAtTheEmitterAlongItsForwardAxis)
{
    InitialModule module;
    module.AwakeFromSeed(42);
    {
        Spawned local(module, 5);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(local.buffer->position[0][i], 0.0f);
            EXPECT_EQ(local.buffer->velocity[2][i], 1.0f) << "the direction, before the start speed";
            // 0.2 is 1 / 5, a lifetime of five seconds.
            EXPECT_FLOAT_EQ(local.buffer->inverseLifetime[i], 0.2f);
            EXPECT_EQ(local.buffer->age[i], 0.0f);
            EXPECT_EQ(local.buffer->size[0][i], 1.0f);
            EXPECT_EQ(local.buffer->color[i].r, 255);
        }
        // Particles of one spawn need different seeds, or their random curves would run alike.
        EXPECT_NE(local.buffer->randomSeed[0], local.buffer->randomSeed[1]);
    }
    Matrix4x4f emitter;
    emitter.SetTR(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf::identity);
    // The third column is the forward axis. Its length of 2 must not reach the velocity, which is
    // expected to be 1 along x.
    emitter.Get(0, 2) = 2.0f; // a scaled forward axis (2, 0, 0)
    emitter.Get(2, 2) = 0.0f;
    Spawned world(module, 2, emitter);
    EXPECT_EQ(world.buffer->position[1][1], 2.0f);
    EXPECT_EQ(world.buffer->velocity[0][1], 1.0f);
    EXPECT_EQ(world.buffer->velocity[2][1], 0.0f);
}

TEST(InitialModule, AZeroLifetimeSampleStillLivesATenThousandthOfAMillisecond)
{
    InitialModule module;
    // CheckConsistency is not called, so the zero reaches the spawn instead of being raised to
    // 0.05. The floor of 0.00001 there keeps the inverse finite, at 100,000.
    module.startLifetime.Reset(kMinMaxCurveConstant, 0.0f);
    Spawned spawned(module, 1);
    EXPECT_FLOAT_EQ(spawned.buffer->inverseLifetime[0], 1.0f / 0.00001f);
}

TEST(InitialModule, TheTintScalesEachChannelToTheNearestInteger)
{
    InitialModule module;
    module.overrideTint = ColorRGBA32(255, 128, 0, 255);
    Spawned spawned(module, 1);
    const ColorRGBA32 c = spawned.buffer->color[0];
    EXPECT_EQ(c.r, 255);
    // 255 x 128 / 255 is 128; cutting off instead of rounding could lose one to float error.
    EXPECT_EQ(c.g, 128);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 255);
}

TEST(InitialModule, RandomizedRotationDirectionNegatesEveryRotationAtOne)
{
    InitialModule module;
    module.startRotation.Reset(kMinMaxCurveConstant, 0.5f);
    // At 1 all eight particles flip and at 0 none do, so neither half depends on the random draws.
    module.randomizeRotationDirection = 1.0f;
    Spawned all(module, 8);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(all.buffer->rotation[2][i], -0.5f);
    module.randomizeRotationDirection = 0.0f;
    Spawned none(module, 8);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(none.buffer->rotation[2][i], 0.5f);
}

TEST(InitialModule, WithoutPhysicsGravityFallsBackAndWarnsOnce)
{
    // The physics module of the test binary steps aside.
    IPhysics* const installed = GetIPhysics();
    // Set to null so that GetGravity has no physics to ask; the old pointer is restored below.
    SetIPhysics(nullptr);
    InitialModule module;
    CapturedLog log;
    // With a modifier of zero there is no gravity to look up, so nothing is logged even though
    // physics is gone.
    EXPECT_EQ(module.GetGravity(), Vector3f(0.0f, 0.0f, 0.0f)) << "a zero modifier asks nothing";
    EXPECT_TRUE(log.Entries().empty());
    module.gravityModifier.SetScalar(1.0f);
    EXPECT_EQ(module.GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_EQ(module.GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    // Two calls fell back, yet one message was logged.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value  of 9.81m/sec/sec for gravity. "
              "Disable stripping in Player Settings to fix this.");
    SetIPhysics(installed);
}

TEST(InitialModule, TheGravityPassAddsTheModifiedGravityAndClearsAnimatedVelocity)
{
    IPhysics* const installed = GetIPhysics();
    SetIPhysics(nullptr);
    InitialModule module;
    module.gravityModifier.Reset(kMinMaxCurveConstant, 2.0f);
    // Takes in whatever the gravity fallback logs during this test.
    CapturedLog quiet;
    Spawned spawned(module, 4);
    ParticleBuffer& buffer = *spawned.buffer;
    // What a module of the last step added.
    buffer.animatedVelocity[0][3] = 7.0f;
    buffer.animatedVelocityInUse = true;
    spawned.settings.moveWithTransform = kParticleSpaceWorld;
    module.Update(spawned.settings, Matrix4x4f::identity, 0.0f, buffer, 0, 4, 0.5f, nullptr, false);
    // -9.81 x 0.5 x 2 = -9.81. The spawned velocity points along z, so y started at zero.
    EXPECT_FLOAT_EQ(buffer.velocity[1][0], -9.81f * 0.5f * 2.0f);
    EXPECT_EQ(buffer.velocity[0][0], 0.0f) << "gravity along y leaves x";
    // Particle 3 is the last of the range 0 to 4, so the clearing must run to its end.
    EXPECT_EQ(buffer.animatedVelocity[0][3], 0.0f);
    SetIPhysics(installed);
}
} // namespace initial_module_tests
