#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_motion_system_tests
{
constexpr uint32_t kFixedStep = 1u << 0;
constexpr float kStep = 0.02f;
constexpr float kLifetime = 50.0f;

class InheritVelocityEmission : public particle_test::ParticleSystemTest
{
protected:
    // Particles at rest at the emitter, one per step, living long; the
    // emitter inherits in initial mode with the given factor.
    ParticleSystem& MakeEmitter(int32_t space, MinMaxCurveState curveMode)
    {
        ParticleSystem& system = MakeSystem();
        ParticleMainSettings& settings = system.GetMainSettings();
        settings.moveWithTransform = space;
        settings.lengthInSec = 100.0f;
        settings.looping = true;
        ParticleModuleSet& m = system.GetModules();
        m.shape.enabled = false;
        m.initial.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        m.initial.startLifetime.Reset(kMinMaxCurveConstant, kLifetime);
        m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 1.0f / kStep);
        m.inheritVelocity.enabled = true;
        m.inheritVelocity.m_Mode = 0;
        m.inheritVelocity.m_Curve.Reset(curveMode, 1.0f);
        system.Play();
        return system;
    }

    // One update of one step with the emitter at x.
    static void StepAt(ParticleSystem& system, float x)
    {
        system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(x, 0.0f, 0.0f));
        system.Simulate(kFixedStep, kStep);
    }

    // Steps with the emitter moving at speed along x from where it is; answers where it ends.
    static float MoveFor(ParticleSystem& system, float speed, int steps)
    {
        float x = system.GetGameObject().QueryComponent<Transform>()->GetPosition().x;
        for (int s = 0; s < steps; ++s)
            StepAt(system, x += speed * kStep);
        return x;
    }

    // How many particles have each x velocity: 0 and the inherited 3.
    static void CountVelocities(const ParticleSystem& system, size_t& still, size_t& moving)
    {
        still = moving = 0;
        const ParticleBuffer& buffer = system.GetParticles();
        for (size_t i = 0; i < buffer.Count(); ++i)
        {
            const float vx = buffer.velocity[0][i];
            EXPECT_TRUE(vx == 0.0f || std::fabs(vx - 3.0f) < 1e-3f) << "particle " << i << ": " << vx;
            (vx == 0.0f ? still : moving) += 1;
        }
    }
};

TEST_F(InheritVelocityEmission, AConstantIsAddedOnceAtEmissionAndKept)
{
    ParticleSystem& system = MakeEmitter(kParticleSpaceWorld, kMinMaxCurveConstant);
    StepAt(system, 0.0f);
    // Moving at 3 per second: every particle born now gets (3, 0, 0).
    MoveFor(system, 3.0f, 5);
    size_t still = 0, moving = 0;
    CountVelocities(system, still, moving);
    ASSERT_GE(moving, 3u);
    // Stopped: the particles keep what they got, and the new ones get nothing.
    MoveFor(system, 0.0f, 10);
    size_t stillAfter = 0, movingAfter = 0;
    CountVelocities(system, stillAfter, movingAfter);
    EXPECT_EQ(movingAfter, moving) << "kept, and added only once";
    EXPECT_GT(stillAfter, still);
    const ParticleBuffer& buffer = system.GetParticles();
    for (size_t i = 0; i < buffer.Count(); ++i)
        EXPECT_EQ(buffer.velocity[1][i], 0.0f);
}

TEST_F(InheritVelocityEmission, CurvesRecordTheEmittersVelocityAtEmission)
{
    ParticleSystem& system = MakeEmitter(kParticleSpaceWorld, kMinMaxCurveCurve);
    // A factor falling from 1 at birth to 0 at death.
    MinMaxCurve& factor = system.GetModules().inheritVelocity.m_Curve;
    const Keyframe keys[2] = {Keyframe(0.0f, 1.0f, -1.0f, -1.0f), Keyframe(1.0f, 0.0f, -1.0f, -1.0f)};
    factor.GetMaxCurve().Assign(keys, keys + 2);
    factor.RebuildReady();
    StepAt(system, 0.0f);
    MoveFor(system, 2.0f, 5);
    MoveFor(system, 0.0f, 3);
    const ParticleBuffer& buffer = system.GetParticles();
    ASSERT_TRUE(buffer.emitterVelocityOn);
    size_t recorded = 0;
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        EXPECT_EQ(buffer.velocity[0][i], 0.0f) << "the module adds it over the lifetime instead";
        const float ex = buffer.emitterVelocity[0][i];
        EXPECT_TRUE(ex == 0.0f || std::fabs(ex - 2.0f) < 1e-3f) << ex;
        recorded += ex != 0.0f ? 1 : 0;
        // The update adds the recorded velocity times the factor at the age
        // before it, though the emitter stands still.
        const float before = (buffer.age[i] - kStep * 100.0f / kLifetime) * 0.01f;
        EXPECT_NEAR(buffer.animatedVelocity[0][i], ex * (1.0f - before), 1e-4f) << i;
    }
    EXPECT_GE(recorded, 3u);
}

TEST_F(InheritVelocityEmission, ALocalSimulationInheritsNothing)
{
    ParticleSystem& system = MakeEmitter(kParticleSpaceLocal, kMinMaxCurveConstant);
    StepAt(system, 0.0f);
    MoveFor(system, 3.0f, 5);
    const ParticleBuffer& buffer = system.GetParticles();
    ASSERT_GT(buffer.Count(), 0u);
    for (size_t i = 0; i < buffer.Count(); ++i)
        EXPECT_EQ(buffer.velocity[0][i] + buffer.animatedVelocity[0][i], 0.0f) << i;
}

// A force drawing new values every update repeats its sequence when the
// system restarts with the same seed, and draws another with another seed.
class ForcePerUpdateDraws : public particle_test::ParticleSystemTest
{
protected:
    std::vector<float> VelocitiesAfterRestart(uint32_t seed)
    {
        ParticleSystem& system = MakeSystem();
        ParticleMainSettings& settings = system.GetMainSettings();
        settings.looping = false;
        settings.autoRandomSeed = false;
        settings.randomSeed = seed;
        ParticleModuleSet& m = system.GetModules();
        m.shape.enabled = false;
        m.initial.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 40.0f);
        m.force.enabled = true;
        m.force.randomizePerFrame = true;
        m.force.x.Reset(kMinMaxCurveTwoConstants, 10.0f);
        m.force.x.SetMinScalar(0.0f);
        system.Simulate(kFixedStep | kRestart, 0.5f);
        const ParticleBuffer& buffer = system.GetParticles();
        EXPECT_GT(buffer.Count(), 10u);
        return std::vector<float>(buffer.velocity[0].begin(), buffer.velocity[0].end());
    }

    static constexpr uint32_t kRestart = 1u << 1;
};

TEST_F(ForcePerUpdateDraws, ARestartWithTheSameSeedRepeatsTheSequence)
{
    const std::vector<float> first = VelocitiesAfterRestart(21);
    EXPECT_EQ(VelocitiesAfterRestart(21), first);
    EXPECT_NE(VelocitiesAfterRestart(22), first);
}
} // namespace particle_motion_system_tests
