#include <gtest/gtest.h>

#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_motion_bounds_tests
{
using particle_test::ParticleSystemTest;

// A procedural system at rest for 3 s: start speed 0, no shape, so the box
// is what the velocity and force modules add, grown by the size margin 0.71.
class ParticleMotionBounds : public ParticleSystemTest
{
protected:
    ParticleSystem& MakeResting()
    {
        ParticleSystem& system = MakeSystem();
        ParticleModuleSet& m = system.GetModules();
        m.initial.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        m.initial.startLifetime.Reset(kMinMaxCurveConstant, 3.0f);
        m.shape.enabled = false;
        system.GetState().procedural = true;
        system.GetState().cullingBlocked = false;
        return system;
    }

    static void ExpectBounds(const ParticleSystem& system, const Vector3f& minimum, const Vector3f& maximum)
    {
        const float* b = system.GetState().localBounds;
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(b[a], minimum[a] - 0.71f, 1e-4f) << "minimum " << a;
            EXPECT_NEAR(b[3 + a], maximum[a] + 0.71f, 1e-4f) << "maximum " << a;
        }
    }
};

TEST_F(ParticleMotionBounds, VelocityAndForceWidenTheBoxByTheirDisplacementOverTheLongestLife)
{
    ParticleSystem& system = MakeResting();
    ParticleModuleSet& m = system.GetModules();
    system.ComputeBounds();
    ExpectBounds(system, Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    // Force 4 over 3 s: 4 x 9 / 2 = 18.
    m.force.enabled = true;
    m.force.x.Reset(kMinMaxCurveConstant, 4.0f);
    system.ComputeBounds();
    ExpectBounds(system, Vector3f(0, 0, 0), Vector3f(18, 0, 0));

    // Velocity between -1 and 2 over 3 s adds -3 .. 6, on top of the force.
    m.velocity.enabled = true;
    m.velocity.x.Reset(kMinMaxCurveTwoConstants, 2.0f);
    m.velocity.x.SetMinScalar(-1.0f);
    m.velocity.y.Reset(kMinMaxCurveTwoConstants, -2.0f);
    m.velocity.y.SetMinScalar(-2.0f);
    m.velocity.z.Reset(kMinMaxCurveTwoConstants, 0.0f);
    system.ComputeBounds();
    ExpectBounds(system, Vector3f(-3, -6, 0), Vector3f(24, 0, 0));

    // Disabled modules add nothing.
    m.force.enabled = false;
    m.velocity.enabled = false;
    system.ComputeBounds();
    ExpectBounds(system, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// Closed-form particles stay inside the closed-form bounds.
TEST_F(ParticleMotionBounds, ProceduralParticlesLieInsideTheBounds)
{
    ParticleSystem& system = MakeResting();
    ParticleModuleSet& m = system.GetModules();
    system.GetMainSettings().lengthInSec = 3.0f;
    system.GetMainSettings().looping = true;
    system.GetMainSettings().prewarm = true;
    m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 40.0f);
    m.velocity.enabled = true;
    m.velocity.x.Reset(kMinMaxCurveTwoConstants, 2.0f);
    m.velocity.x.SetMinScalar(-1.0f);
    m.force.enabled = true;
    // A ramp down along y; the axes share the curve mode, as the closed form needs.
    m.force.x.Reset(kMinMaxCurveCurve, 0.0f);
    m.force.y.Reset(kMinMaxCurveCurve, -3.0f);
    m.force.z.Reset(kMinMaxCurveCurve, 0.0f);
    ASSERT_TRUE(system.IsProcedural());
    system.Simulate(1u << 0 | 1u << 1, 0.0f);
    const ParticleBuffer& buffer = system.GetParticles();
    ASSERT_GT(buffer.Count(), 50u);
    ASSERT_TRUE(system.GetState().procedural && !system.GetState().cullingBlocked) << "the bounds come from the settings";
    const float* b = system.GetState().localBounds;
    for (size_t i = 0; i < buffer.Count(); ++i)
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_GE(buffer.position[a][i], b[a]) << i << " axis " << a;
            EXPECT_LE(buffer.position[a][i], b[3 + a]) << i << " axis " << a;
        }
}
} // namespace particle_motion_bounds_tests
