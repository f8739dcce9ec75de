/*
 * Checks how a particle system takes its velocity from a rigidbody above the emitter, and how
 * queued collision forces go back to bodies. The fixture parents the emitter to a body;
 * PrepareMainThread then decides whether that body is a source and stores its velocity in the
 * runtime state, from which Update sets the emitter velocity. The force test runs through the
 * manager's frame start, which applies the queued entries and empties the list.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/ParticleSystem/ParticleBodyPhysics.h"
#include "Tests/Runtime/ParticleSystem/RecordingRaycast.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_rigidbody_velocity_tests
{
using particle_test::BodyPhysics;
using particle_test::ParticleSystemTest;

class ParticleRigidbodyVelocity : public ParticleSystemTest
{
protected:
    // A system below a game object that carries a rigidbody.
    ParticleSystem& MakeSystemOnABody()
    {
        ParticleSystem& system = MakeSystem("emitter");
        GameObject& body = MakeGameObject("body", {"Transform", "Rigidbody"});
        // The emitter has no rigidbody of its own, so a velocity source can be found only by
        // looking up through its parent.
        system.GetGameObject().QueryComponent<Transform>()->SetParent(body.QueryComponent<Transform>());
        return system;
    }

    BodyPhysics physics;
};

TEST_F(ParticleRigidbodyVelocity, ABodyAboveTheEmitterGivesItsVelocity)
{
    ParticleSystem& system = MakeSystemOnABody();
    system.GetMainSettings().moveWithTransform = kParticleSpaceWorld;
    system.PrepareMainThread();
    ASSERT_TRUE(system.GetState().rigidbodySourceOn);
    // The test sets no velocity itself; the 3 along z comes from the fixture's physics.
    EXPECT_EQ(system.GetState().bodyVelocity, Vector3f(0.0f, 0.0f, 3.0f));
    ParticleUpdateData data(system);
    ParticleSystem::Update(data, 0, 0, 0.02f);
    EXPECT_EQ(system.GetState().emitterVelocity, Vector3f(0.0f, 0.0f, 3.0f)) << "body and emitter did not move apart";
}

TEST_F(ParticleRigidbodyVelocity, KinematicBodiesAndTheSettingLeaveTheSourceOff)
{
    // One system goes through three passes, so PrepareMainThread has to decide the source afresh
    // at every call. The last pass turns it on, which shows that the two refusals came from the
    // kinematic flag and the setting, not from a body that was not found.
    ParticleSystem& system = MakeSystemOnABody();
    physics.kinematic = true;
    system.PrepareMainThread();
    EXPECT_FALSE(system.GetState().rigidbodySourceOn);
    physics.kinematic = false;
    system.GetMainSettings().useRigidbodyForVelocity = false;
    system.PrepareMainThread();
    EXPECT_FALSE(system.GetState().rigidbodySourceOn);
    system.GetMainSettings().useRigidbodyForVelocity = true;
    system.PrepareMainThread();
    EXPECT_TRUE(system.GetState().rigidbodySourceOn);
}
TEST_F(ParticleRigidbodyVelocity, CollisionPushesReachTheBodiesStillAliveAndAreThenDropped)
{
    particle_test::RecordingRaycast world;
    ParticleSystem& system = MakeSystemOnABody();
    Rigidbody* body = system.GetGameObject().QueryComponent<Transform>()->GetParent()->GetGameObject().QueryComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    system.Play();
    // This refers to the system's own list, so the check for emptiness below sees what the manager
    // did to it.
    dynamic_array<ParticleColliderForce>& forces = system.GetState().colliderForces;
    forces.push_back(ParticleColliderForce{body->GetInstanceID(), Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, -4.0f, 0.0f)});
    // This entry names no body and has to be skipped: two queued forces give one applied force.
    forces.push_back(ParticleColliderForce{kInstanceIDNone, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(9.0f, 9.0f, 9.0f)});
    // The frame's start applies them once the updates that may add to them are done.
    GetParticleSystemManager().StartFrameUpdate();
    // The frame's updates end before the next frame starts, as in the player loop.
    GetParticleSystemManager().FinishFrameUpdate();
    ASSERT_EQ(world.applied.size(), 1u);
    EXPECT_EQ(world.applied[0].body, body);
    EXPECT_EQ(world.applied[0].point, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(world.applied[0].force, Vector3f(0.0f, -4.0f, 0.0f));
    EXPECT_TRUE(forces.empty());
    // A second frame finds the list empty. A count of 2 after it would mean that the same push was
    // applied twice.
    GetParticleSystemManager().StartFrameUpdate();
    GetParticleSystemManager().FinishFrameUpdate();
    EXPECT_EQ(world.applied.size(), 1u);
}
} // namespace particle_rigidbody_velocity_tests
