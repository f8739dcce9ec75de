/*
 * Calls the controller hit report and the pair filter directly, with minimal controllers whose
 * user data is a rigidbody component, and reads back the stored records and the yes or no answers.
 * The report is a shared object, so its records are emptied before the hit test uses them and
 * again after each test. The last test covers the controller manager, which has to belong to the
 * current physics scene after that scene is recreated.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterControllerCallbacks.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Physics/PhysicsTestWorld.h"

// The controller callbacks with controllers of the test's own (the kit
// makes none): hits recorded only for game objects that handle the message,
// pairs decided by the layer matrix and the ignore lists.

// Handles "OnControllerColliderHit" and nothing else.
class ControllerHitWatcher : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(ControllerHitWatcher, Kestu::Component)

public:
    explicit ControllerHitWatcher(MemoryLabel label) : Component(label) {}
};

namespace
{
// Does nothing, because the report only asks whether a handler exists. Registering it is what
// makes a game object count as listening.
void IgnoreHit(Object*, int, MessageData&) {}
void RegisterControllerHitWatcher()
{
    GetMessageHandler().RegisterMessageCallback(&ControllerHitWatcher::s_TypeRecord, kOnControllerColliderHit, &IgnoreHit, nullptr);
}
}

// The last argument hands over the function that registers the handler for this class.
KESTU_REGISTER_TEST_CLASS(ControllerHitWatcher, kFirstTestClassID + 1710, false, &RegisterControllerHitWatcher);

namespace
{
// Answers the two questions the callbacks put to a controller: its user data and its actor. Both
// pointers are borrowed, so the game object must outlive the controller. The user data leaves as a
// Component pointer turned into void, so a cast straight back to Rigidbody relies on both types
// sharing one address.
class TestController : public physx::PxController
{
public:
    TestController(Kestu::Component* component, physx::PxRigidDynamic* actor) : m_Component(component), m_Actor(actor) {}
    void* getUserData() const override { return m_Component; }
    physx::PxRigidDynamic* getActor() const override { return m_Actor; }

private:
    Kestu::Component* m_Component;
    physx::PxRigidDynamic* m_Actor;
};

class CharacterControllers : public PhysicsWorld
{
protected:
    void TearDown() override
    {
        // Records hold raw pointers to colliders and bodies of this test's world, so they are
        // dropped before the base class tears down.
        GetControllerHitReport().GetRecords().clear();
        PhysicsWorld::TearDown();
    }
    // A kinematic body with a box on the layer, as a controller has.
    TestController MakeController(const char* name, uint32_t layer, bool handles)
    {
        GameObject* gameObject = MakeBody(name, Vector3f(0.0f, 0.0f, 0.0f));
        gameObject->SetLayer(layer);
        Rigidbody& body = BodyOf(*gameObject);
        body.SetIsKinematic(true);
        Add<BoxCollider>(*gameObject, "BoxCollider");
        if (handles)
            Add<ControllerHitWatcher>(*gameObject, "ControllerHitWatcher");
        return TestController(&body, body.GetActor());
    }
};

TEST_F(CharacterControllers, HitsAreRecordedOnlyForGameObjectsThatHandleTheMessage)
{
    TestController deaf = MakeController("Deaf", 0, false);
    TestController listening = MakeController("Listening", 0, true);
    GameObject* wall = MakeEmpty("Wall");
    BoxCollider& box = Add<BoxCollider>(*wall, "BoxCollider");
    physx::PxControllerShapeHit hit;
    hit.shape = box.GetShape();
    // The kit gives this position in doubles. The three values are exact in single precision too,
    // so the record can be compared for equality.
    hit.worldPos = physx::PxExtendedVec3{1.5, 2.25, -3.0};
    hit.worldNormal = physx::PxVec3(0, 1, 0);
    hit.dir = physx::PxVec3(1, 0, 0);
    hit.length = 0.5f;
    ControllerHitReport& report = GetControllerHitReport();
    report.GetRecords().clear();
    // Only the controller differs between the two calls, so the same contact is dropped for one
    // and stored for the other.
    hit.controller = &deaf;
    report.onShapeHit(hit);
    EXPECT_TRUE(report.GetRecords().empty());
    hit.controller = &listening;
    report.onShapeHit(hit);
    ASSERT_EQ(report.GetRecords().size(), 1u);
    // The next report call may grow the list and move its entries, so this reference is read only
    // before it.
    const ControllerHitRecord& record = report.GetRecords()[0];
    EXPECT_EQ(record.other, &box);
    EXPECT_EQ(record.point, Vector3f(1.5f, 2.25f, -3.0f));
    EXPECT_EQ(record.normal, Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(record.length, 0.5f);
    physx::PxControllersHit other;
    // The moving controller decides whether a record is made: it listens, so the hit is stored
    // although the one it ran into does not. The record then names the other controller's user
    // data, here its body.
    other.controller = &listening;
    other.other = &deaf;
    report.onControllerHit(other);
    ASSERT_EQ(report.GetRecords().size(), 2u);
    EXPECT_EQ(report.GetRecords()[1].other, deaf.getUserData());
    report.onObstacleHit(physx::PxControllerObstacleHit());
    EXPECT_EQ(report.GetRecords().size(), 2u);
}

TEST_F(CharacterControllers, TheLayerMatrixAndIgnoreListsDecidePairs)
{
    TestController a = MakeController("A", 3, false);
    TestController b = MakeController("B", 5, false);
    ControllerFilterCallback& filter = GetControllerFilterCallback();
    EXPECT_TRUE(filter.filter(a, b));
    // Clears bit 5 in row 3 and leaves bit 3 in row 5 alone, so one cleared direction is enough to
    // refuse the pair.
    manager->m_LayerCollisionMatrix[3] &= ~(1u << 5);
    EXPECT_FALSE(filter.filter(a, b));
    // The layers may meet again from here on, so the refusal at the end can come only from the
    // ignore lists.
    manager->m_LayerCollisionMatrix[3] |= 1u << 5;
    Collider& first = *static_cast<Rigidbody*>(a.getUserData())->GetGameObject().QueryComponent<BoxCollider>();
    Collider& second = *static_cast<Rigidbody*>(b.getUserData())->GetGameObject().QueryComponent<BoxCollider>();
    // Ignoring goes both ways, as Physics.IgnoreCollision sets it.
    first.IgnoreCollision(second, true);
    second.IgnoreCollision(first, true);
    EXPECT_FALSE(filter.filter(a, b));
}

TEST_F(CharacterControllers, RecreatingTheSceneLeavesOneManagerOnTheNewScene)
{
    ASSERT_NE(GetControllerManager(), nullptr);
    EXPECT_EQ(&GetControllerManager()->getScene(), GetPhysicsScene());
    const physx::PxScene* before = GetPhysicsScene();
    manager->RecreateSceneIfEmpty();
    ASSERT_NE(GetPhysicsScene(), nullptr);
    ASSERT_NE(GetControllerManager(), nullptr);
    // Both sides are fetched again after the call, because pointers taken earlier may belong to a
    // scene that is gone.
    EXPECT_EQ(&GetControllerManager()->getScene(), GetPhysicsScene());
    (void)before;
}
}
