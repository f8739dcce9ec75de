#include <gtest/gtest.h>

#include <string>

#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/ParticleSystem/RecordingRaycast.h"

// Named: the batched build puts several suites in one translation unit.
namespace collision_world_tests
{
using particle_test::RecordingRaycast;

// A world-space system whose Collision module queries the physics world.
class WorldCollisionTest : public particle_test::ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        system = &MakeSystem("Rain");
        system->GetMainSettings().moveWithTransform = kParticleSpaceWorld;
        CollisionModule& collision = system->GetModules().collision;
        collision.enabled = true;
        collision.type = kParticleCollisionWorld;
    }

    ParticleSystem* system = nullptr;
};

class CollisionWorld : public WorldCollisionTest
{
protected:
    void SetUp() override
    {
        // Must run first: it makes the system that the particles are added to.
        WorldCollisionTest::SetUp();
        // Five particles falling at 2 per second, x = their index.
        AddParticles(*system, 5);
        ParticleBuffer& buffer = system->GetParticles();
        for (size_t i = 0; i < 5; ++i)
        {
            buffer.position[0][i] = static_cast<float>(i);
            buffer.velocity[1][i] = -2.0f;
            buffer.size[0][i] = 1.0f;
        }
    }

    // Runs the module's Update alone over the buffer from index 0, without the Prepare call that
    // the cached fixture needs. The queries go to whichever recorder the test has alive at that
    // moment.
    void Step()
    {
        ParticleUpdateData data(*system);
        system->GetModules().collision.Update(data, system->GetParticles(), 0, 0.5f);
    }
};

TEST_F(CollisionWorld, EveryParticleSweepsItsStepAndTheLastGroupRepeatsLaneZero)
{
    RecordingRaycast world;
    Step();
    ASSERT_EQ(world.sweeps, 1);
    // Sweeps go out in groups of four lanes, so five particles need two groups, handed over in a
    // single call.
    ASSERT_EQ(world.sweptGroups.size(), 2u);
    EXPECT_EQ(world.lastStep, 0.5f);
    const ParticleSegmentGroup& first = world.sweptGroups[0];
    EXPECT_EQ(first.particleIndex[3], 3);
    EXPECT_EQ(first.startY[3], 1.0f); // one unit up half a second ago
    EXPECT_EQ(first.endY[3], 0.0f);
    EXPECT_EQ(first.endX[3], 3.0f);
    // The radius is half the particle's size of 1.
    EXPECT_EQ(first.radius[3], 0.5f);
    const ParticleSegmentGroup& last = world.sweptGroups[1];
    EXPECT_EQ(last.particleIndex[0], 4);
    for (int lane = 1; lane < 4; ++lane)
    {
        // Unused lanes carry index 5, one past the last particle, while their geometry copies lane
        // 0. A reader of the group can tell padding by an index that is not below the particle
        // count.
        EXPECT_EQ(last.particleIndex[lane], 5) << lane;
        EXPECT_EQ(last.endX[lane], 4.0f) << lane;
    }
}

TEST_F(CollisionWorld, OnlyEveryStepQueriesSeeDynamicColliders)
{
    struct Case
    {
        int32_t quality;
        bool collidesWithDynamic;
        uint8_t dynamic;
    };
    // Dynamic colliders are included only at quality 0 with the flag set; at 1 and 2 the flag is
    // true and still has no effect.
    const Case cases[] = {{0, true, 1}, {0, false, 0}, {1, true, 0}, {2, true, 0}};
    RecordingRaycast world;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("quality " + std::to_string(c.quality));
        CollisionModule& collision = system->GetModules().collision;
        collision.quality = c.quality;
        collision.collidesWithDynamic = c.collidesWithDynamic;
        collision.collidesWith = 0x30u;
        collision.maxCollisionShapes = 17;
        Step();
        // The recorder keeps just the latest settings, so they are checked after each step, before
        // the next case overwrites them.
        EXPECT_EQ(world.lastSettings.includeDynamicColliders, c.dynamic);
        EXPECT_EQ(world.lastSettings.layerMask, 0x30u);
        EXPECT_EQ(world.lastSettings.candidateCapacity, 17);
    }
}

TEST_F(CollisionWorld, AHitIsAnsweredAndWithoutThePhysicsServiceNothingHappens)
{
    {
        RecordingRaycast world;
        // Particle 2 meets a floor at y = 0.5 one radius above its centre.
        world.hits[2] = ParticleCollisionRecord{2, Vector3f(2.0f, 1.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f),
                                                Vector3f(2.0f, 0.5f, 0.0f), 77, 78};
        Step();
        // The downward 2 is mirrored in the upward normal; particle 1 has no planted hit and keeps
        // falling.
        EXPECT_EQ(system->GetParticles().velocity[1][2], 2.0f);
        EXPECT_EQ(system->GetParticles().velocity[1][1], -2.0f);
    }
    // The recorder's scope has ended, so this step must leave both the bounced and the falling
    // velocity as they were.
    Step(); // no raycast interface registered
    EXPECT_EQ(system->GetParticles().velocity[1][2], 2.0f);
    EXPECT_EQ(system->GetParticles().velocity[1][3], -2.0f);
}

TEST_F(CollisionWorld, ALocalSystemSweepsInTheWorldAndAnswersInItsOwnSpace)
{
    system->GetMainSettings().moveWithTransform = kParticleSpaceLocal;
    system->GetModules().collision.collisionMessages = true;
    Matrix4x4f toWorld = Matrix4x4f::identity;
    toWorld.SetTranslate(Vector3f(0.0f, 10.0f, 0.0f));
    Matrix4x4f toLocal = Matrix4x4f::identity;
    toLocal.SetTranslate(Vector3f(0.0f, -10.0f, 0.0f));
    // The two matrices are set by hand and must stay inverses of each other: one takes segments
    // out to the world, the other brings hits back.
    system->GetState().emitterMatrix = toWorld;
    system->GetState().inverseEmitterMatrix = toLocal;
    RecordingRaycast world;
    world.hits[0] = ParticleCollisionRecord{0, Vector3f(0.0f, 11.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f),
                                            Vector3f(0.0f, 10.25f, 0.0f), 77, 78};
    Step();
    // The local end height 0 plus the emitter's 10.
    EXPECT_EQ(world.sweptGroups[0].endY[0], 10.0f);
    // Contact at local 0.25: the particle at local 0 comes back out to 0.5.
    EXPECT_NEAR(system->GetParticles().position[1][0], 0.5f, 1e-5f);
    ASSERT_EQ(system->GetParticles().collisionEvents.size(), 1u);
    const ParticleCollisionEvent& event = system->GetParticles().collisionEvents[0];
    // The event keeps the world-space contact, although the particle itself was moved in local
    // space.
    EXPECT_NEAR(event.intersection.y, 10.25f, 1e-5f);
    EXPECT_EQ(event.colliderID, 77);
    EXPECT_EQ(event.hitID, 78);
}

class CachedCollisionWorld : public WorldCollisionTest
{
protected:
    void SetUp() override
    {
        WorldCollisionTest::SetUp();
        // Set before any step, because Prepare decides from the quality whether there is a cache.
        system->GetModules().collision.quality = 1;
        AddParticles(*system, 10);
        // Every particle meets the floor at the contact height 0.5.
        for (int32_t i = 0; i < 10; ++i)
            world.hits[i] = ParticleCollisionRecord{i, Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f),
                                                    Vector3f(0.0f, 0.5f, 0.0f), 77, 77};
    }

    // All ten in one cell at the origin, falling at 2 per second.
    void Fall()
    {
        ParticleBuffer& buffer = system->GetParticles();
        for (size_t i = 0; i < 10; ++i)
        {
            buffer.position[1][i] = 0.0f;
            buffer.velocity[1][i] = -2.0f;
            buffer.size[0][i] = 1.0f;
        }
    }

    void Step(int64_t budget)
    {
        // Update spends this budget, so it is written afresh for each step. Prepare then has to
        // come before Update, which relies on the cache being in place.
        system->GetState().raycastBudgetOfUpdate = budget;
        ParticleUpdateData data(*system);
        system->GetModules().collision.Prepare(data);
        system->GetModules().collision.Update(data, system->GetParticles(), 0, 0.5f);
    }

    // Counts upward velocities whatever their cause, so a particle that was already rising is
    // included.
    size_t Bounced() const
    {
        size_t bounced = 0;
        for (size_t i = 0; i < 10; ++i)
            bounced += system->GetParticles().velocity[1][i] > 0.0f ? 1 : 0;
        return bounced;
    }

    RecordingRaycast world;
};

TEST_F(CachedCollisionWorld, TheWindowAndBudgetMoveOnAndTheOthersUseTheCache)
{
    struct Case
    {
        size_t firstSwept;
        size_t sweptCount;
        int64_t nextStart;
        int64_t budgetLeft;
    };
    // The cases run in order on one system, each starting where the last left the window. Three
    // groups cover ten particles: 0 to 3, 4 to 7, then 8 and 9. The short group still moves the
    // start by four, to 12, and leaves the budget at 4; as 12 is past the end, the next step
    // begins again at 0.
    const Case cases[] = {{0, 4, 4, 0}, {4, 4, 8, 0}, {8, 2, 12, 4}, {0, 4, 4, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("window from " + std::to_string(c.firstSwept));
        world.sweptGroups.clear();
        Fall();
        Step(4);
        ASSERT_EQ(world.sweptGroups.size(), 1u);
        const ParticleSegmentGroup& group = world.sweptGroups[0];
        for (size_t lane = 0; lane < 4; ++lane)
            EXPECT_EQ(group.particleIndex[lane], static_cast<int32_t>(lane < c.sweptCount ? c.firstSwept + lane : c.firstSwept + c.sweptCount));
        // A probe four cells long from where the particle was.
        EXPECT_EQ(group.startY[0], 1.0f);
        // The probe goes one unit beyond the particle's own end at 0, unlike the uncached sweep,
        // which stops there.
        EXPECT_EQ(group.endY[0], -1.0f);
        EXPECT_EQ(system->GetState().collisionWindowStart, c.nextStart);
        EXPECT_EQ(system->GetState().raycastBudgetOfUpdate, c.budgetLeft);
        // The particles outside the window took the cached floor.
        EXPECT_EQ(Bounced(), 10u);
    }
}

TEST_F(CachedCollisionWorld, CachedHitsAreRetestedAgainstEachParticlesMotion)
{
    // The first step sweeps particles 0 to 3 and fills the cache. The second sweeps 4 to 7, which
    // leaves 8 and 9 to be answered from the cache.
    Fall();
    Step(4);
    Fall();
    ParticleBuffer& buffer = system->GetParticles();
    // Rising, and falling but still far above the cached floor: neither crosses it.
    buffer.velocity[1][8] = 2.0f;
    buffer.position[1][9] = 0.3f;
    // At this speed the particle covers just 0.05 in the step, from 0.35 to 0.3, so its path does
    // not cross the contact height of 0.5.
    buffer.velocity[1][9] = -0.1f;
    Step(4);
    // Eight bounced; the rising one goes on as it was, the slow one still falls.
    EXPECT_EQ(Bounced(), 9u);
    EXPECT_EQ(buffer.velocity[1][8], 2.0f);
    EXPECT_EQ(buffer.velocity[1][9], -0.1f);
}

TEST_F(CachedCollisionWorld, HighQualityMakesNoCache)
{
    system->GetModules().collision.quality = 0;
    Fall();
    // The budget of 4 does not limit this quality: all ten particles are swept, in groups of four,
    // four and two.
    Step(4);
    EXPECT_EQ(system->GetModules().collision.cache, nullptr);
    ASSERT_EQ(world.sweptGroups.size(), 3u) << "every particle swept";
    EXPECT_EQ(world.sweptGroups[0].endY[0], 0.0f) << "to where the particle is";
}
} // namespace collision_world_tests
