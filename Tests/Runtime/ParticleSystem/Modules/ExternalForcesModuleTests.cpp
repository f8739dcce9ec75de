/*
 * Checks the push that wind zones give to particles, and the global list that the zones hang in.
 * Most tests make zones through the fixture and then call PushAt, which puts one resting particle
 * into a system, captures the zones into the update data and runs the module once, so the velocity
 * that comes back is the push times dt. Zones have to exist before the capture, as the module
 * works from what was captured. The remaining tests call the pulse, sampling and list functions
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/WindZoneTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_wind_tests
{
class ExternalForces : public particle_test::WindZoneTest
{
protected:
    // One particle at `position` at rest, then one capture and pass of dt.
    Vector3f PushAt(ParticleSystem& system, const Vector3f& position, float dt = 0.1f)
    {
        ParticleBuffer& buffer = system.GetParticles();
        buffer.Reserve(32);
        buffer.Resize(1);
        for (int a = 0; a < 3; ++a)
        {
            buffer.position[a][0] = position[a];
            buffer.velocity[a][0] = 0.0f;
        }
        ParticleRuntimeState& state = system.GetState();
        for (int a = 0; a < 3; ++a)
        {
            // Entries 0 to 2 hold the lower corner and 3 to 5 the upper one. The box has to follow
            // the particle, because a zone that does not reach it is left out.
            state.localBounds[a] = position[a] - 1.0f;
            state.localBounds[a + 3] = position[a] + 1.0f;
        }
        ParticleUpdateData data(system);
        ExternalForcesModule::CaptureWindZones(data);
        system.GetModules().externalForces.Update(data, buffer, 0, 1, dt, nullptr);
        return {buffer.velocity[0][0], buffer.velocity[1][0], buffer.velocity[2][0]};
    }
    ParticleSystem& WorldSystem()
    {
        ParticleSystem& system = MakeSystem();
        // In world space the push lands in the velocity unturned, so expected values can be
        // written along world axes.
        system.GetMainSettings().moveWithTransform = kParticleSpaceWorld;
        system.GetModules().externalForces.enabled = true;
        return system;
    }
};

void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what)
{
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(actual[a], expected[a], 1e-5f) << what << " axis " << a;
}

TEST_F(ExternalForces, WithoutZonesNothingMoves)
{
    ParticleSystem& system = WorldSystem();
    EXPECT_EQ(PushAt(system, Vector3f(1, 2, 3)), Vector3f(0, 0, 0));
}

TEST_F(ExternalForces, DirectionalZonesPushAlongTheirScaledAxisTimesTheMultiplier)
{
    ParticleSystem& system = WorldSystem();
    // The zone's z axis turned onto world +x.
    MakeZone(0, 2.0f, Vector3f(5, 5, 5), Vector3f(0, kQuarterTurn, 0));
    // 2 x 0.1 = 0.2. The zone stands at (5, 5, 5), which plays no part for a directional zone.
    ExpectNear(Vector3f(0.2f, 0, 0), PushAt(system, Vector3f(1, 2, 3)), "2 x dt along +x");
    system.GetModules().externalForces.multiplier = 0.0f;
    ExpectNear(Vector3f(0, 0, 0), PushAt(system, Vector3f(1, 2, 3)), "multiplier 0");
    // PushAt sets the velocity back to zero, so results on the same system do not add up.
    system.GetModules().externalForces.multiplier = -1.0f;
    ExpectNear(Vector3f(-0.2f, 0, 0), PushAt(system, Vector3f(1, 2, 3)), "multiplier -1 pulls");
}

TEST_F(ExternalForces, AScaledZonePushesHarderAndAnUnknownModeNotAtAll)
{
    ParticleSystem& system = WorldSystem();
    MakeZone(0, 1.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 3));
    // Were this mode to push, 50 x 0.1 = 5 would swamp the expected 0.3.
    MakeZone(2, 50.0f, Vector3f(0, 0, 0));
    ExpectNear(Vector3f(0, 0, 0.3f), PushAt(system, Vector3f(1, 2, 3)), "three times along z, mode 2 nothing");
    ParticleUpdateData data(system);
    ExternalForcesModule::CaptureWindZones(data);
    // The capture takes zones of any mode seen here; the unknown one drops out later, when forces
    // are applied.
    EXPECT_EQ(data.forceFieldCount, 2) << "both captured";
}

TEST_F(ExternalForces, PulsesScaleTheStrength)
{
    WindZone zone;
    zone.windMain = 2.0f;
    zone.windPulseMagnitude = 1.0f;
    zone.windPulseFrequency = 0.0f;
    // At frequency 0 the factor is 1.999 whatever the time, giving 3.998.
    for (float time : {0.0f, 3.0f, 100.0f})
        EXPECT_FLOAT_EQ(PulsedWindStrength(zone, time), 2.0f * 1.999f) << time;
    zone.windPulseFrequency = 1.0f;
    EXPECT_NE(PulsedWindStrength(zone, 1.0f), 2.0f * 1.999f);
}

TEST_F(ExternalForces, SphericalZonesPullTowardsTheirCentreWithinTheirRadius)
{
    ParticleSystem& system = WorldSystem();
    WindZone& zone = MakeZone(1, 1.0f, Vector3f(0, 0, 0));
    zone.radius = 10.0f;
    // At distance 5: q (1 x 0.1) x 0.75 towards the centre.
    ExpectNear(Vector3f(-0.075f, 0, 0), PushAt(system, Vector3f(5, 0, 0)), "half the radius");
    ExpectNear(Vector3f(0, 0, 0), PushAt(system, Vector3f(0, 10, 0)), "at the radius");
    ExpectNear(Vector3f(0, 0, 0), PushAt(system, Vector3f(0, 0, 30)), "bounds out of reach");
    zone.radius = 0.0f;
    // The particle's box covers the zone's centre here, so the radius alone must rule the push
    // out.
    ExpectNear(Vector3f(0, 0, 0), PushAt(system, Vector3f(0.5f, 0, 0)), "radius 0 never reaches");
}

TEST_F(ExternalForces, ALocalSystemTakesThePushInItsOwnSpace)
{
    ParticleSystem& system = MakeSystem();
    system.GetModules().externalForces.enabled = true;
    // The emitter turned a quarter about z: world +y is its local +x.
    ParticleRuntimeState& state = system.GetState();
    state.emitterMatrix.SetTRS(Vector3f(0, 0, 0), EulerToQuaternion(Vector3f(0, 0, kQuarterTurn), 0), Vector3f(1, 1, 1));
    // The two matrices are set by hand and have to agree: the inverse takes the world push into
    // local space.
    Matrix4x4f::InvertFull(state.emitterMatrix, state.inverseEmitterMatrix);
    // A zone whose z axis points along world +y.
    MakeZone(0, 1.0f, Vector3f(0, 0, 0), Vector3f(-kQuarterTurn, 0, 0));
    ExpectNear(Vector3f(0.1f, 0, 0), PushAt(system, Vector3f(0, 0, 0)), "along local +x");
}

TEST_F(ExternalForces, SamplingAddsTheZonesOfOneModeThatReachTheBox)
{
    MakeZone(0, 1.0f, Vector3f(0, 0, 0), Vector3f(0, kQuarterTurn, 0));
    MakeZone(0, 2.0f, Vector3f(0, 0, 0), Vector3f(0, -kQuarterTurn, 0));
    WindZone& sphere = MakeZone(1, 4.0f, Vector3f(0, -10, 0));
    sphere.radius = 5.0f;
    // 1 - 2 = -1, without any dt: sampling returns a strength, not a change of velocity. The
    // sphere is of mode 1 and does not count.
    ExpectNear(Vector3f(-1, 0, 0), SampleWindZones(AABB::zero, 0), "1 along +x and 2 along -x");
    // The sphere reaches up to y = -10 + 5 = -5, which is below this box.
    EXPECT_EQ(SampleWindZones(AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 1)), 1), Vector3f(0, 0, 0)) << "out of reach";
    // Within reach it points at half-way up the box with its main strength.
    ExpectNear(Vector3f(0, 4, 0), SampleWindZones(AABB(Vector3f(0, -7, 0), Vector3f(1, 2, 1)), 1), "up towards the box");
}

TEST_F(ExternalForces, CleanUpUnlinksEveryZoneAndEndsTheList)
{
    ASSERT_NE(GetWindZoneList(), nullptr);
    WindZone& a = MakeZone(0, 1.0f, Vector3f(0, 0, 0));
    WindZone& b = MakeZone(1, 1.0f, Vector3f(0, 0, 0));
    // The list keeps the order in which the zones were made.
    EXPECT_EQ(FirstWindZone(), &a);
    EXPECT_EQ(NextWindZone(a), &b);
    EXPECT_EQ(NextWindZone(b), nullptr);
    CleanupWindZoneList();
    EXPECT_EQ(GetWindZoneList(), nullptr);
    // The zones outlive the list, so their links must be cleared or they would still point at one
    // another.
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(b.previous, nullptr);
    EXPECT_EQ(FirstWindZone(), nullptr);
    // Without a list nothing is captured or added.
    WindZone late;
    AddWindZone(late);
    // This zone lives on the stack; a link left in it would outlast it.
    EXPECT_EQ(late.next, nullptr);
    ParticleSystem& system = WorldSystem();
    EXPECT_EQ(PushAt(system, Vector3f(1, 2, 3)), Vector3f(0, 0, 0));
}
} // namespace particle_wind_tests
