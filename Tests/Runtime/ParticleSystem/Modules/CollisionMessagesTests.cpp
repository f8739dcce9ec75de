/*
 * Drives particles into planes and checks which collision messages reach the game objects on both
 * sides. A listener component on the system's object and on each plane's object writes what it
 * receives into one static list. A step prepares the planes, updates the collision module so that
 * it fills the buffer's event list, and then the test hands that list to
 * SendParticleCollisionMessages. The static list outlives a test, so SetUp empties it before the
 * scene is built.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/CollisionMessages.h"
#include "Runtime/ParticleSystem/Modules/CollisionPlanes.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Records every "OnParticleCollision" its game object receives as
// "receiver <- argument".
class ParticleCollisionListener : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(ParticleCollisionListener, Kestu::Component)

public:
    explicit ParticleCollisionListener(MemoryLabel label) : Component(label) {}
    // Static because the message callback is a free function and several listeners write here: the
    // order of entries across receivers is part of what the tests compare.
    static std::vector<std::string>& Received()
    {
        static std::vector<std::string> received;
        return received;
    }
};

namespace
{
void RecordParticleCollision(Object* receiver, int, MessageData& data)
{
    // The message carries an untyped pointer. The cast to GameObject relies on the argument type
    // given when the callback is registered, so the two must change together.
    const auto* argument = static_cast<const GameObject*>(data.Get<const void*>());
    ParticleCollisionListener::Received().push_back(std::string(static_cast<ParticleCollisionListener*>(receiver)->GetGameObject().GetName()) + " <- " +
                                                    argument->GetName());
}

// Handed to the class registration below, which ties the callback to the listener's own type
// record; without it the listeners would record nothing.
void RegisterParticleCollisionListener()
{
    GetMessageHandler().RegisterMessageCallback(&ParticleCollisionListener::s_TypeRecord, BuiltinMessages::kOnParticleCollision,
                                                &RecordParticleCollision, &NativeType::GameObject);
}
} // namespace

KESTU_REGISTER_TEST_CLASS(ParticleCollisionListener, kFirstTestClassID + 12601, false, &RegisterParticleCollisionListener);

// Named: the batched build puts several suites in one translation unit.
namespace collision_messages_tests
{
class CollisionMessages : public particle_test::ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        ParticleCollisionListener::Received().clear();
        // The listener sits beside the particle system, so the system's side of a collision is
        // recorded as well as the plane's.
        GameObject& object = MakeGameObject("Sparks", {"Transform", "ParticleSystem", "ParticleCollisionListener"});
        system = object.QueryComponent<ParticleSystem>();
        CollisionModule& collision = system->GetModules().collision;
        collision.enabled = true;
        collision.collisionMessages = true;
    }

    // Puts a horizontal plane at the given height into a slot of the module. Its object has the
    // given name, which is what the recorded strings show, and carries a listener of its own.
    Transform& AddPlane(int slot, const char* name, float height)
    {
        Transform& transform = *MakeGameObject(name, {"Transform", "ParticleCollisionListener"}).QueryComponent<Transform>();
        transform.SetPosition(Vector3f(0.0f, height, 0.0f));
        system->GetModules().collision.planes[slot] = PPtr<Transform>(&transform);
        return transform;
    }

    // Particles of size 1 falling at the given heights; one collision step.
    void Collide(std::initializer_list<float> heights)
    {
        ParticleBuffer& buffer = system->GetParticles();
        // Dropping the old particles first makes index 0 the first new one, so heights and
        // particles match up by position.
        buffer.Resize(0);
        AddParticles(*system, heights.size());
        size_t i = 0;
        for (float height : heights)
        {
            buffer.position[1][i] = height;
            buffer.velocity[1][i] = -1.0f;
            buffer.size[0][i] = 1.0f;
            ++i;
        }
        ParticleUpdateData data(*system);
        // Prepare gathers the planes into data and Update reads them from there, so the order is
        // fixed and both need the same data object.
        system->GetModules().collision.Prepare(data);
        system->GetModules().collision.Update(data, buffer, 0, 0.02f);
    }

    // Belongs to the game object made in SetUp; the fixture only points at it.
    ParticleSystem* system = nullptr;
};

TEST_F(CollisionMessages, OneMessageEachWayPerColliderHoweverManyParticlesHitIt)
{
    AddPlane(0, "Floor", 0.0f);
    Collide({0.1f, 0.2f, 0.3f});
    // All three centres are less than the radius of 0.5 above the floor, so there are three
    // events, yet just two messages follow: one to the system, then one to the floor.
    ASSERT_EQ(system->GetParticles().collisionEvents.size(), 3u);
    SendParticleCollisionMessages(system->GetParticles().collisionEvents, *system);
    EXPECT_EQ(ParticleCollisionListener::Received(), (std::vector<std::string>{"Sparks <- Floor", "Floor <- Sparks"}));
}

TEST_F(CollisionMessages, CollidersAreVisitedByInstanceID)
{
    // The floor, listed first, takes the low particles (a plane reaches
    // everything behind it); the upper plane the one above the floor's reach.
    Transform& upper = AddPlane(1, "Upper", 10.0f);
    // Particles 0 and 2 hit this plane and particle 1 the upper one. In particle order the
    // colliders would alternate; sorting by ID puts the events of one collider side by side.
    Transform& lower = AddPlane(0, "Lower", 0.0f);
    Collide({0.1f, 10.1f, 0.2f});
    const dynamic_array<ParticleCollisionEvent>& events = system->GetParticles().collisionEvents;
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_LE(events[i - 1].colliderID, events[i].colliderID);
    SendParticleCollisionMessages(events, *system);
    // Which object got the smaller ID is not assumed; the expected order is worked out from the
    // IDs at run time.
    const bool upperFirst = upper.GetInstanceID() < lower.GetInstanceID();
    const std::vector<std::string> upperPair = {"Sparks <- Upper", "Upper <- Sparks"};
    const std::vector<std::string> lowerPair = {"Sparks <- Lower", "Lower <- Sparks"};
    // A copy, since the other pair is appended to it; the second pair can stay a reference.
    std::vector<std::string> expected = upperFirst ? upperPair : lowerPair;
    const std::vector<std::string>& second = upperFirst ? lowerPair : upperPair;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(ParticleCollisionListener::Received(), expected);
}

TEST_F(CollisionMessages, EventsOfADestroyedColliderSendNothing)
{
    Transform& floor = AddPlane(0, "Floor", 0.0f);
    Collide({0.1f, 0.2f});
    ASSERT_EQ(system->GetParticles().collisionEvents.size(), 2u);
    // The events were recorded while the floor lived and still hold its ID. With the collider
    // gone, the system's own listener must hear nothing either.
    DestroyObjectChecked(&floor.GetGameObject());
    SendParticleCollisionMessages(system->GetParticles().collisionEvents, *system);
    EXPECT_TRUE(ParticleCollisionListener::Received().empty());
}

TEST_F(CollisionMessages, ALocalSystemReportsWorldSpaceEventsAndOffEmptiesTheList)
{
    system->GetMainSettings().moveWithTransform = kParticleSpaceLocal;
    // The emitter stands 10 up: its local plane at y = -10 is the world floor.
    Matrix4x4f toWorld = Matrix4x4f::identity;
    toWorld.SetTranslate(Vector3f(0.0f, 10.0f, 0.0f));
    Matrix4x4f toLocal = Matrix4x4f::identity;
    toLocal.SetTranslate(Vector3f(0.0f, -10.0f, 0.0f));
    // The two matrices are set by hand and must be inverses: planes go into local space with one,
    // and events are expected back in world space.
    system->GetState().emitterMatrix = toWorld;
    system->GetState().inverseEmitterMatrix = toLocal;
    AddPlane(0, "Floor", 0.0f);
    ParticleBuffer& buffer = system->GetParticles();
    AddParticles(*system, 1);
    buffer.position[1][0] = -9.9f;
    buffer.velocity[1][0] = -1.0f;
    buffer.size[0][0] = 1.0f;
    ParticleUpdateData data(*system);
    system->GetModules().collision.Prepare(data);
    // Has to stand between Prepare and Update, because Prepare leaves the planes in world space
    // while the particles are local.
    TransformCollisionPlanes(data, toLocal);
    system->GetModules().collision.Update(data, buffer, 0, 0.02f);
    ASSERT_EQ(buffer.collisionEvents.size(), 1u);
    // In contact one radius above the world floor.
    EXPECT_NEAR(buffer.collisionEvents[0].intersection.y, 0.5f, 1e-4f);
    // The event keeps the velocity from before the bounce; a pure translation leaves its direction
    // as it is.
    EXPECT_EQ(buffer.collisionEvents[0].velocity, Vector3f(0.0f, -1.0f, 0.0f));

    system->GetModules().collision.collisionMessages = false;
    // The first step bounced the particle, so it is put back on a colliding course. The list still
    // holds that step's event, which the update with messages off has to remove.
    buffer.position[1][0] = -9.9f;
    buffer.velocity[1][0] = -1.0f;
    system->GetModules().collision.Update(data, buffer, 0, 0.02f);
    EXPECT_TRUE(buffer.collisionEvents.empty());
}
} // namespace collision_messages_tests
