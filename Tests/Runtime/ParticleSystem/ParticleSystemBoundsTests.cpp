/*
 * Checks the box that ComputeBounds writes into the runtime state, and the curve ranges. A
 * simulated system gets its box from particle positions and trail points, while a procedural one
 * gets it from the shape and the farthest travel, speed times lifetime. Both are then grown by a
 * margin for the particle size. The tests set the procedural flag and the emitter matrices by
 * hand, since the systems here are not played, and then compare against worked numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/ParticleSystem/CurveRanges.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_bounds_tests
{
using particle_test::ParticleSystemTest;

class ParticleSystemBounds : public ParticleSystemTest
{
protected:
    // The box is six floats, the minimum corner in 0 to 2 and the maximum corner in 3 to 5. The
    // tolerance takes up rounding in sums such as 3 - 0.71.
    static void ExpectBounds(const ParticleSystem& system, const Vector3f& minimum, const Vector3f& maximum)
    {
        const float* b = system.GetState().localBounds;
        EXPECT_NEAR(b[0], minimum.x, 1e-5f);
        EXPECT_NEAR(b[1], minimum.y, 1e-5f);
        EXPECT_NEAR(b[2], minimum.z, 1e-5f);
        EXPECT_NEAR(b[3], maximum.x, 1e-5f);
        EXPECT_NEAR(b[4], maximum.y, 1e-5f);
        EXPECT_NEAR(b[5], maximum.z, 1e-5f);
    }
    // Bounds from the particles themselves.
    ParticleSystem& MakeSimulatedSystem()
    {
        ParticleSystem& system = MakeSystem();
        // The flag chooses the path in ComputeBounds. A default system qualifies as procedural, so
        // it is cleared here to have the particles read.
        system.GetState().procedural = false;
        return system;
    }
};

TEST_F(ParticleSystemBounds, AnEmptyLocalSystemIsTheOriginGrownByTheSizeMargin)
{
    ParticleSystem& system = MakeSimulatedSystem();
    system.ComputeBounds();
    // The margin is 0.71 per unit of size, a little over half the diagonal of a unit square
    // (0.7071), so a square particle stays inside however it is turned.
    ExpectBounds(system, Vector3f(-0.71f, -0.71f, -0.71f), Vector3f(0.71f, 0.71f, 0.71f));
    system.GetModules().initial.startSize.Reset(kMinMaxCurveConstant, 2.0f);
    // The margin follows the start size: 2 x 0.71 = 1.42.
    EXPECT_FLOAT_EQ(system.ComputeSizeMargin(), 1.42f);
}

TEST_F(ParticleSystemBounds, AnEmptyWorldSystemIsTheEmitterScaledByTheParticleScale)
{
    ParticleSystem& system = MakeSimulatedSystem();
    system.GetMainSettings().moveWithTransform = kParticleSpaceWorld;
    system.GetState().emitterMatrix.SetTR(Vector3f(4.0f, 0.0f, 0.0f), Quaternionf::identity);
    // The largest axis of the scale counts for all three directions: 3 x 0.71 = 2.13. The
    // emitter's x of 4 moves the box but does not change its size.
    system.GetState().particleScale = Vector3f(1.0f, 3.0f, 2.0f);
    system.ComputeBounds();
    ExpectBounds(system, Vector3f(4.0f - 2.13f, -2.13f, -2.13f), Vector3f(4.0f + 2.13f, 2.13f, 2.13f));
}

TEST_F(ParticleSystemBounds, ParticlesAreContainedWithTheirSize)
{
    ParticleSystem& system = MakeSimulatedSystem();
    AddParticles(system, 2);
    ParticleBuffer& buffer = system.GetParticles();
    const float positions[2][3] = {{1.0f, 2.0f, 3.0f}, {-1.0f, 0.0f, 5.0f}};
    for (size_t i = 0; i < 2; ++i)
        for (int a = 0; a < 3; ++a)
            buffer.position[a][i] = positions[i][a];
    system.ComputeBounds();
    // The positions span -1 to 1, 0 to 2 and 3 to 5, and each side moves out by 0.71; along z that
    // gives 2.29 to 5.71.
    ExpectBounds(system, Vector3f(-1.71f, -0.71f, 2.29f), Vector3f(1.71f, 2.71f, 5.71f));
}

TEST_F(ParticleSystemBounds, TrailsReachBackToTheirOldestPoints)
{
    ParticleSystem& system = MakeSimulatedSystem();
    AddParticles(system, 2);
    ParticleBuffer& buffer = system.GetParticles();
    // AddParticles leaves the positions unset, so they are put at the origin here. Whatever the
    // box covers beyond the margin then comes from the trails.
    for (size_t i = 0; i < 2; ++i)
        for (int a = 0; a < 3; ++a)
            buffer.position[a][i] = 0.0f;
    system.GetModules().trail.enabled = true;
    buffer.EnableTrails();
    // Points go in from the oldest to the newest. The box has to reach x = -4 and not just the
    // newer point at -2, which gives -4.71.
    buffer.trails.Push(0, Vector4f(-4.0f, 0.0f, 0.0f, 0.0f)); // oldest of particle 0
    buffer.trails.Push(0, Vector4f(-2.0f, 0.0f, 0.0f, 0.1f));
    buffer.trails.Push(1, Vector4f(0.0f, 6.0f, 0.0f, 0.0f));
    system.ComputeBounds();
    ExpectBounds(system, Vector3f(-4.71f, -0.71f, -0.71f), Vector3f(0.71f, 6.71f, 0.71f));
    // Points recorded in world space for a local system come back through the emitter.
    system.GetModules().trail.worldSpace = true;
    // The shift by -1 along y applies to the trail points: their y values 0 and 6 become -1 and 5,
    // so the box runs from -1.71 to 5.71. The particles are already in local space.
    system.GetState().inverseEmitterMatrix.SetTranslate(Vector3f(0.0f, -1.0f, 0.0f));
    system.ComputeBounds();
    ExpectBounds(system, Vector3f(-4.71f, -1.71f, -0.71f), Vector3f(0.71f, 5.71f, 0.71f));
}

TEST_F(ParticleSystemBounds, AProceduralSystemReachesAsFarAsItsFastestLongestLivingParticle)
{
    ParticleSystem& system = MakeSystem();
    // Speed 5 over a life of 2 gives a travel of 10. Without a shape it goes along +z, so just the
    // upper z side grows, to 10.71.
    system.GetModules().initial.startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
    system.GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
    system.GetModules().shape.enabled = false;
    system.GetState().procedural = true;
    system.GetState().cullingBlocked = false;
    AddParticles(system, 1); // not looked at
    system.ComputeBounds();
    ExpectBounds(system, Vector3f(-0.71f, -0.71f, -0.71f), Vector3f(0.71f, 0.71f, 10.71f));
}

// The Shape module replaces the box by its own and grows it along the
// directions it gives over the travel (here 10 along each).
TEST_F(ParticleSystemBounds, AProceduralShapeWidensTheBoxAlongItsDirections)
{
    // The cone opens by 25 degrees, so a travel of 10 reaches 10 x sin 25 = 4.23 sideways beyond
    // the base radius of 1, and the full 10 along z.
    const float s25 = std::sin(25.0f / 180.0f * 3.14159265f);
    struct Case
    {
        const char* name;
        int32_t type;
        float randomDirection;
        Vector3f minimum, maximum;
    };
    // The corners are given without the size margin, which the loop adds. In the last case a
    // random amount of 0.5 already widens the box by the full travel in all directions, not by
    // half of it.
    const Case cases[] = {
        {"cone", kShapeCone, 0.0f, Vector3f(-1.0f - 10.0f * s25, -1.0f - 10.0f * s25, 0.0f), Vector3f(1.0f + 10.0f * s25, 1.0f + 10.0f * s25, 10.0f)},
        {"sphere", kShapeSphere, 0.0f, Vector3f(-11.0f, -11.0f, -11.0f), Vector3f(11.0f, 11.0f, 11.0f)},
        {"box", kShapeBox, 0.0f, Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, 0.5f, 10.5f)},
        {"box, random directions", kShapeBox, 0.5f, Vector3f(-10.5f, -10.5f, -10.5f), Vector3f(10.5f, 10.5f, 10.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new system for each case keeps the changes to the shape from adding up.
        ParticleSystem& system = MakeSystem();
        system.GetModules().initial.startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
        system.GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
        system.GetModules().shape.type = c.type;
        system.GetModules().shape.randomDirectionAmount = c.randomDirection;
        system.GetState().procedural = true;
        system.GetState().cullingBlocked = false;
        system.ComputeBounds();
        const Vector3f margin(0.71f, 0.71f, 0.71f);
        ExpectBounds(system, c.minimum - margin, c.maximum + margin);
    }
}

TEST_F(ParticleSystemBounds, ValueRangesOfCurvesFollowTheirStates)
{
    MinMaxCurve constant;
    // The range is -3 to 0 and not the single value -3.
    constant.Reset(kMinMaxCurveConstant, -3.0f);
    EXPECT_EQ(GetValueRange(constant).min, -3.0f);
    EXPECT_EQ(GetValueRange(constant).max, 0.0f) << "a constant's range includes 0";
    MinMaxCurve two;
    two.Reset(kMinMaxCurveTwoConstants, 4.0f);
    two.SetMinScalar(2.0f);
    EXPECT_EQ(GetValueRange(two).min, 2.0f);
    EXPECT_EQ(GetValueRange(two).max, 4.0f);
    MinMaxCurve ramp;
    ramp.Reset(kMinMaxCurveCurve, -2.0f); // the default ramp 0 to 1, times -2
    EXPECT_EQ(GetValueRange(ramp).min, 0.0f);
    // Here min is 0 and max is -2, so code that uses a range cannot rely on min being the smaller.
    EXPECT_EQ(GetValueRange(ramp).max, -2.0f) << "a negative scalar is not reordered";
}
} // namespace particle_bounds_tests
