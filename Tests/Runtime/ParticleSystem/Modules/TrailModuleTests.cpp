/*
 * Tests how trail points are recorded, spaced, expired and moved with their particles, first by
 * calling RecordPoints on a hand-filled buffer and then through the system's own update. Each
 * Record call advances the module's trail clock by its time step, and a new point is stamped with
 * that clock, so the expected stamps follow from the number of calls made. Point index 0 is the
 * newest. The system tests add what the module alone cannot show: how an expired particle is held
 * for its trail and what happens when the module is disabled.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleModuleHolders.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/ParticleSystem/ParticleTransferTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_trail_module_tests
{
// Particles at x = 10 i, lifetime 4 s, age 10 %, seeds spread over the range.
void FillParticles(ParticleBuffer& buffer, size_t count)
{
    // Rounds the capacity up to a multiple of 32: 1 particle reserves 32 and 1000 reserve 1024.
    buffer.Reserve((count + 31) & ~size_t(31));
    buffer.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        buffer.position[0][i] = 10.0f * static_cast<float>(i);
        buffer.position[1][i] = buffer.position[2][i] = 0.0f;
        buffer.size[0][i] = 1.0f;
        buffer.age[i] = 10.0f;
        buffer.inverseLifetime[i] = 0.25f;
        // Unsigned arithmetic wraps, so the seeds are well defined for each index and the same in
        // each run, which keeps the ratio test repeatable.
        buffer.randomSeed[i] = 12345u + 2654435761u * static_cast<uint32_t>(i);
    }
    buffer.EnableTrails();
}

// A trail module switched on with its defaults.
struct EnabledTrail : TrailModule
{
    EnabledTrail() { enabled = true; }
};

void Record(TrailModule& trail, ParticleBuffer& buffer, float dt = 0.1f) { trail.RecordPoints(Matrix4x4f::identity, false, buffer, 0, dt); }

TEST(TrailModule, ARatioOfAHalfGivesAboutHalfTheParticlesAlwaysTheSameOnes)
{
    ParticleBuffer buffer;
    FillParticles(buffer, 1000);
    EnabledTrail trail;
    trail.ratio = 0.5f;
    Record(trail, buffer);
    std::set<size_t> first;
    for (size_t p = 0; p < 1000; ++p)
        if (buffer.trails.Count(p) > 0)
            first.insert(p);
    EXPECT_GT(first.size(), 450u);
    EXPECT_LT(first.size(), 550u);
    // A move of 1 is beyond the default vertex distance, so each particle that has a trail must
    // add a second point.
    for (size_t p = 0; p < 1000; ++p)
        buffer.position[1][p] = 1.0f;
    Record(trail, buffer);
    // Exactly 2 or 0: a particle chosen at the first call is chosen again, and one left out stays
    // out. A fresh draw per call would leave some particles with one point.
    for (size_t p = 0; p < 1000; ++p)
        EXPECT_EQ(buffer.trails.Count(p), first.count(p) ? 2u : 0u) << "particle " << p;

    trail.ratio = 0.0f;
    buffer.trails.Clear();
    Record(trail, buffer);
    EXPECT_EQ(buffer.trails.VertexCount(1000), 0u) << "ratio 0 records nothing";
}

TEST(TrailModule, AParticleAtRestRecordsOnePointUntilItMovesFartherThanTheDistance)
{
    ParticleBuffer buffer;
    FillParticles(buffer, 1);
    EnabledTrail trail;
    for (int step = 0; step < 3; ++step)
        Record(trail, buffer);
    EXPECT_EQ(buffer.trails.Count(0), 1u);
    buffer.position[0][0] += 0.2f;
    Record(trail, buffer);
    EXPECT_EQ(buffer.trails.Count(0), 1u) << "0.2 is not farther than 0.2";
    // Distance is measured from the last recorded point, not from the last position. The two moves
    // add up to 0.3, which passes 0.2 although neither move does so alone.
    buffer.position[0][0] += 0.1f;
    Record(trail, buffer);
    EXPECT_EQ(buffer.trails.Count(0), 2u);
    EXPECT_FLOAT_EQ(buffer.trails.Point(0, 0).x, 0.3f);
    // This is the fifth call of 0.1 s, so the clock stands at 0.5.
    EXPECT_FLOAT_EQ(buffer.trails.Point(0, 0).w, 0.5f) << "stamped with the trail clock";
    // Two points give 2 * 2 + 4 = 8 vertices.
    EXPECT_EQ(buffer.trails.VertexCount(1), 2u * 2u + 4u);
}

TEST(TrailModule, PointsExpireAtTheirShareOfTheStartLifetime)
{
    ParticleBuffer buffer;
    FillParticles(buffer, 1);
    EnabledTrail trail;
    trail.lifetime.Reset(kMinMaxCurveConstant, 0.5f);
    // 2 s of a 4 s life: the point of clock 0.5 lives to clock 2.5.
    Record(trail, buffer, 0.5f);
    ASSERT_EQ(buffer.trails.Count(0), 1u);
    for (int step = 0; step < 4; ++step)
        Record(trail, buffer, 0.5f);
    // The point is now exactly 2.5 - 0.5 = 2 s old and must still be there. Steps of 0.5 are exact
    // in float, so the limit itself can be tested.
    EXPECT_FLOAT_EQ(trail.trailClock, 2.5f);
    EXPECT_FLOAT_EQ(buffer.trails.Oldest(0).w, 0.5f) << "not more than 2 s past it";
    Record(trail, buffer, 0.5f);
    // With its only point expired the particle has nothing to measure a distance from, so it takes
    // a new point without having moved.
    ASSERT_EQ(buffer.trails.Count(0), 1u);
    EXPECT_FLOAT_EQ(buffer.trails.Oldest(0).w, 3.0f) << "dropped, and a new point taken at rest";
}

TEST(TrailModule, AFifthPointDoublesEveryRingAndKeepsThePointsInOrder)
{
    ParticleBuffer buffer;
    FillParticles(buffer, 2);
    EnabledTrail trail;
    for (int step = 0; step < 4; ++step)
    {
        Record(trail, buffer);
        // The two particles move along different axes, so points copied into the wrong ring while
        // growing would show up.
        buffer.position[1][0] += 1.0f;
        buffer.position[2][1] -= 1.0f;
    }
    EXPECT_EQ(buffer.trails.RingSize(), 4u);
    // Four points fill a ring of four; the fifth makes the ring size 8 for both particles.
    Record(trail, buffer);
    EXPECT_EQ(buffer.trails.RingSize(), 8u);
    for (size_t p = 0; p < 2; ++p)
    {
        ASSERT_EQ(buffer.trails.Count(p), 5u);
        for (uint64_t k = 0; k < 5; ++k)
        {
            const Vector4f& point = buffer.trails.Point(p, k);
            // Recording comes before each move, so the points were taken at 0, 1, 2, 3 and 4.
            // Newest first, point 0 reads 4 and point 4 reads 0.
            EXPECT_FLOAT_EQ(p == 0 ? point.y : -point.z, static_cast<float>(4 - k)) << "particle " << p << " point " << k;
        }
    }
}

TEST(TrailModule, AMovedParticleTakesItsTrailAndABornOneStartsEmpty)
{
    ParticleBuffer buffer;
    FillParticles(buffer, 3);
    EnabledTrail trail;
    Record(trail, buffer);
    // Only particle 2 moves, so it alone gets a second point and can be recognised by its count
    // after the swap.
    buffer.position[0][2] = 99.0f;
    Record(trail, buffer);
    buffer.RemoveParticleSwappingLast(0);
    ASSERT_EQ(buffer.Count(), 2u);
    EXPECT_EQ(buffer.trails.Count(0), 2u);
    EXPECT_FLOAT_EQ(buffer.trails.Point(0, 0).x, 99.0f);
    // Slot 2 held the trail that moved to slot 0. The particle born there must not inherit those
    // points.
    buffer.Resize(3);
    EXPECT_EQ(buffer.trails.Count(2), 0u);
}

TEST(TrailModule, SwitchingWorldSpaceInDataEmptiesTheTrailsOnce)
{
    particle_transfer_test::ModulesHolder stored;
    // Differs from the default, so reading it raises resetTrails; the unchanged holder further
    // down must leave the flag off.
    stored.modules.trail.worldSpace = true;
    particle_transfer_test::ForEveryReader<particle_transfer_test::ModulesHolder>(stored, [](const particle_transfer_test::ModulesHolder& read,
                                                                                              const char* how) {
        EXPECT_TRUE(read.modules.trail.resetTrails) << how;
        EnabledTrail trail;
        trail.resetTrails = true;
        ParticleBuffer buffer;
        FillParticles(buffer, 1);
        Record(trail, buffer);
        EXPECT_FALSE(trail.resetTrails) << how;
        buffer.position[0][0] = 5.0f;
        // Keeps the second record independent of the expectation above. The move from 0 to 5 then
        // adds a point to the one already there, giving 2.
        trail.resetTrails = false;
        Record(trail, buffer);
        EXPECT_EQ(buffer.trails.Count(0), 2u) << how << ": emptied once only";
    });
    particle_transfer_test::ModulesHolder unchanged;
    particle_transfer_test::ForEveryReader<particle_transfer_test::ModulesHolder>(unchanged, [](const particle_transfer_test::ModulesHolder& read,
                                                                                                 const char* how) {
        EXPECT_FALSE(read.modules.trail.resetTrails) << how;
    });
}

// Through the system's update: disabling and dieWithParticles.
class TrailModuleSystemTest : public particle_test::ParticleSystemTest
{
};

TEST_F(TrailModuleSystemTest, AnExpiredParticleWithoutDieWithParticlesStaysFrozenUntilItsLastPointExpires)
{
    ParticleSystem& system = MakePlayingSystem(1);
    ParticleBuffer& buffer = system.GetParticles();
    buffer.velocity[0][0] = 1.0f;
    buffer.inverseLifetime[0] = 2.0f; // half a second
    ParticleModuleSet& modules = system.GetModules();
    modules.emission.enabled = false;
    modules.trail.enabled = true;
    modules.trail.dieWithParticles = false;
    modules.trail.minVertexDistance = 0.0f;
    // A share of 1 of the half-second life, so each point lasts 0.5 s.
    modules.trail.lifetime.Reset(kMinMaxCurveConstant, 1.0f);
    // 0.3 s is 60 % of the life; the next step brings it to 0.7 s, or 140 %, past its end.
    system.Simulate(0u, 0.3f);
    ASSERT_EQ(buffer.Count(), 1u);
    system.Simulate(0u, 0.4f);
    ASSERT_EQ(buffer.Count(), 1u) << "expired but its trail has points";
    EXPECT_GT(buffer.age[0], 100.0f);
    const float frozen = buffer.position[0][0];
    // The velocity is cleared as well, which keeps the held particle in place in later steps.
    EXPECT_EQ(buffer.velocity[0][0], 0.0f);
    system.Simulate(0u, 0.1f);
    EXPECT_EQ(buffer.position[0][0], frozen) << "it no longer moves";
    system.Simulate(0u, 1.0f);
    EXPECT_EQ(buffer.Count(), 0u) << "gone with its last point";

    // With dieWithParticles the particle goes at once.
    AddParticles(system, 1);
    buffer.inverseLifetime[0] = 2.0f;
    modules.trail.dieWithParticles = true;
    // 0.6 s is 120 % of the life, so one step is enough to remove it.
    system.Simulate(0u, 0.6f);
    EXPECT_EQ(buffer.Count(), 0u);
}

TEST_F(TrailModuleSystemTest, DisablingTheModuleEmptiesTheTrailsAtTheNextUpdate)
{
    ParticleSystem& system = MakePlayingSystem(4);
    ParticleModuleSet& modules = system.GetModules();
    modules.emission.enabled = false;
    modules.trail.enabled = true;
    system.Simulate(0u, 0.1f);
    ParticleBuffer& buffer = system.GetParticles();
    EXPECT_GT(buffer.trails.VertexCount(buffer.Count()), 0u);
    modules.trail.enabled = false;
    system.Simulate(0u, 0.1f);
    EXPECT_EQ(buffer.trails.VertexCount(buffer.Count()), 0u);
    EXPECT_TRUE(buffer.trails.HasStore()) << "the store is kept";
}
} // namespace particle_trail_module_tests
