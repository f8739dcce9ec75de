#include <gtest/gtest.h>

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Named: the batched build puts several suites in one translation unit.
namespace collision_physics_world_tests
{
// The physics manager over the module's one physics scene, as the player
// has it, with boxes made in code; particle frames run through the particle
// system manager.
class ParticlesInThePhysicsWorld : public particle_test::ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        ASSERT_TRUE(IsPhysicsKitLoaded());
        ASSERT_NE(GetIRaycast(), nullptr);
        physics = NewTestObject<PhysicsManager>();
        physics->Reset();
        physics->AwakeAfterLoad(0);
        SetGameManager(kManagerSlotPhysicsManager, physics);
    }

    void TearDown() override
    {
        ParticleSystemTest::TearDown();
        SetGameManager(kManagerSlotPhysicsManager, nullptr);
        Object::DestroyObjectImmediately(physics);
    }

    // A box of the size whose top face is at y = 0, centred on x.
    BoxCollider& AddBox(const char* name, float x, bool dynamic)
    {
        GameObject& gameObject = dynamic ? MakeGameObject(name, {"Transform", "Rigidbody", "BoxCollider"})
                                         : MakeGameObject(name, {"Transform", "BoxCollider"});
        gameObject.QueryComponent<Transform>()->SetPosition(Vector3f(x, -0.5f, 0.0f));
        BoxCollider& box = *gameObject.QueryComponent<BoxCollider>();
        box.SetSize(Vector3f(2.0f, 1.0f, 2.0f));
        if (dynamic)
            gameObject.QueryComponent<Rigidbody>()->SetUseGravity(false);
        return box;
    }

    PhysicsManager* physics = nullptr;
};

TEST_F(ParticlesInThePhysicsWorld, ParticlesBounceOffBoxesAndPushTheDynamicOne)
{
    BoxCollider& floor = AddBox("Floor", -2.0f, false);
    BoxCollider& crate = AddBox("Crate", 2.0f, true);
    Rigidbody& crateBody = *crate.GetGameObject().QueryComponent<Rigidbody>();
    ParticleSystem& system = MakePlayingSystem(0, "Sparks");
    system.GetMainSettings().moveWithTransform = kParticleSpaceWorld;
    ParticleModuleSet& modules = system.GetModules();
    modules.emission.enabled = false;
    CollisionModule& collision = modules.collision;
    collision.enabled = true;
    collision.type = kParticleCollisionWorld;
    collision.colliderForce = 10.0f;
    collision.collisionMessages = true;
    // Four particles over each box, placed evenly about its centre so that
    // their pushes do not turn it, and one over nothing; all fall at 5 per
    // second, 0.1 in the frame's step of 0.02 s, ending half a radius deep.
    const float xs[] = {-2.6f, -2.2f, -1.8f, -1.4f, 1.4f, 1.8f, 2.2f, 2.6f, 10.0f};
    const size_t count = sizeof(xs) / sizeof(xs[0]);
    AddParticles(system, count);
    ParticleBuffer& buffer = system.GetParticles();
    for (size_t i = 0; i < count; ++i)
    {
        buffer.position[0][i] = xs[i];
        buffer.position[1][i] = 0.15f;
        buffer.velocity[1][i] = -5.0f;
        buffer.size[0][i] = 0.2f;
    }
    ParticleSystemManager& manager = GetParticleSystemManager();
    manager.StartFrameUpdate();
    manager.FinishFrameUpdate();

    ASSERT_EQ(buffer.Count(), count);
    for (size_t i = 0; i < count; ++i)
    {
        SCOPED_TRACE(xs[i]);
        if (xs[i] > 5.0f)
        {
            EXPECT_EQ(buffer.velocity[1][i], -5.0f) << "nothing below it";
            continue;
        }
        // Bounce 1 and dampen 0 mirror the motion in the top face: out of the
        // box again, as far above the contact as it would have gone below.
        EXPECT_NEAR(buffer.velocity[1][i], 5.0f, 1e-4f);
        EXPECT_NEAR(buffer.velocity[0][i], 0.0f, 1e-4f);
        EXPECT_NEAR(buffer.position[1][i], 0.15f, 1e-3f);
        EXPECT_NEAR(buffer.position[0][i], xs[i], 1e-4f);
    }
    ASSERT_EQ(buffer.collisionEvents.size(), 8u);
    size_t onFloor = 0;
    size_t onCrate = 0;
    for (const ParticleCollisionEvent& event : buffer.collisionEvents)
    {
        EXPECT_NEAR(event.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(event.velocity.y, -5.0f, 1e-4f);
        if (event.colliderID == floor.GetInstanceID())
        {
            ++onFloor;
            EXPECT_EQ(event.hitID, floor.GetInstanceID()) << "a collider without a body reports itself";
        }
        else if (event.colliderID == crate.GetInstanceID())
        {
            ++onCrate;
            EXPECT_EQ(event.hitID, crateBody.GetInstanceID()) << "the crate's body is reported";
        }
    }
    EXPECT_EQ(onFloor, 4u);
    EXPECT_EQ(onCrate, 4u);

    // The frame start handed the four head-on pushes of 10 to the crate's
    // body; one physics step of 0.02 s moves the crate of mass 1 down at
    // 4 x 10 x 0.02, without turning it.
    EXPECT_EQ(crateBody.GetVelocity(), Vector3f(0.0f, 0.0f, 0.0f));
    physics->Simulate(0.02f);
    EXPECT_NEAR(crateBody.GetVelocity().y, -0.8f, 0.01f);
    EXPECT_NEAR(crateBody.GetVelocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(crateBody.GetAngularVelocity().z, 0.0f, 1e-3f);
    EXPECT_EQ(floor.GetGameObject().QueryComponent<Transform>()->GetPosition(), Vector3f(-2.0f, -0.5f, 0.0f));
}

TEST_F(ParticlesInThePhysicsWorld, MediumQualitySweepsTheWindowAndTheCacheAnswersTheRest)
{
    BoxCollider& floor = AddBox("Floor", 0.0f, false);
    ParticleSystem& system = MakePlayingSystem(0, "Rain");
    system.GetMainSettings().moveWithTransform = kParticleSpaceWorld;
    system.GetModules().emission.enabled = false;
    CollisionModule& collision = system.GetModules().collision;
    collision.enabled = true;
    collision.type = kParticleCollisionWorld;
    collision.quality = 1;
    collision.collisionMessages = true;
    // Eight particles in one cell of the cache, falling straight down.
    AddParticles(system, 8);
    ParticleBuffer& buffer = system.GetParticles();
    for (size_t i = 0; i < 8; ++i)
    {
        buffer.position[0][i] = 0.01f * static_cast<float>(i);
        buffer.position[1][i] = 0.15f;
        buffer.velocity[1][i] = -5.0f;
        buffer.size[0][i] = 0.2f;
    }
    // A budget of four queries in the update: the window's four are swept
    // against the world, the other four take the plane cached from them.
    ParticleUpdateData data(system);
    collision.Prepare(data);
    ASSERT_NE(collision.cache, nullptr);
    ParticleSystem::Update(data, 0, 4, 0.02f);
    EXPECT_EQ(system.GetState().collisionWindowStart, 4);
    ASSERT_EQ(buffer.collisionEvents.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(buffer.velocity[1][i], 5.0f, 1e-4f) << i;
    for (const ParticleCollisionEvent& event : buffer.collisionEvents)
        EXPECT_EQ(event.colliderID, floor.GetInstanceID());
}
} // namespace collision_physics_world_tests
