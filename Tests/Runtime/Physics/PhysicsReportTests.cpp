/*
 * Drives the physics manager's report delivery through the PhysicsWorld fixture and checks which
 * game objects hear which message, and in what order. Some tests move real colliders through each
 * other; others inject contact, trigger or constraint reports, so that flags and events can be
 * combined at will. Either way the messages land in the static call list shared by the watcher
 * components, which a test reads after stepping. Several tests also look at the manager's two pair
 * tables, one for pairs with a stay handler and one for those without.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/PhysX/PxTestReports.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Collision.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestWorld.h"
#include "Tests/Support/CapturedLog.h"

using namespace physx;

// Destroys its own game object immediately when a trigger is entered: the
// engine must refuse it while reports are delivered.
class ImmediateDestroyer : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(ImmediateDestroyer, Kestu::Component)

public:
    explicit ImmediateDestroyer(MemoryLabel label) : Component(label) {}
    static bool& Destroyed()
    {
        static bool destroyed = false;
        return destroyed;
    }
};

namespace
{
// Keeps the answer of the destroy call in the static flag, because the test can't see a return
// value from inside message delivery. The cast relies on this callback being registered for
// ImmediateDestroyer alone.
void DestroyOnEnter(Object* receiver, int, MessageData&)
{
    ImmediateDestroyer::Destroyed() = DestroyObjectChecked(&static_cast<ImmediateDestroyer*>(receiver)->GetGameObject());
}

void RegisterImmediateDestroyer()
{
    GetMessageHandler().RegisterMessageCallback(&ImmediateDestroyer::s_TypeRecord, BuiltinMessages::kOnTriggerEnter, &DestroyOnEnter,
                                                &NativeType::Collider);
}
}

KESTU_REGISTER_TEST_CLASS(ImmediateDestroyer, kFirstTestClassID + 1703, false, &RegisterImmediateDestroyer);

namespace
{
using Calls = std::vector<std::string>;

// Adds trigger builders and a fixed step to the shared world. Both watcher classes write to the
// one list that Seen reads, so enter, stay and exit calls can be compared by position.
class PhysicsReports : public PhysicsWorld
{
protected:
    // A kinematic body with a trigger sphere, moved by its transform.
    GameObject* MakeMover(const char* name, const Vector3f& position)
    {
        GameObject* gameObject = MakeBody(name, position);
        BodyOf(*gameObject).SetIsKinematic(true);
        SphereCollider& sphere = Add<SphereCollider>(*gameObject, "SphereCollider");
        sphere.SetIsTrigger(true);
        return gameObject;
    }
    GameObject* MakeStaticTrigger(const char* name)
    {
        // Made without a rigid body, so the collider stays static. The box of size 2 reaches from
        // -1 to 1 on each axis around the game object.
        GameObject* gameObject = MakeEmpty(name);
        BoxCollider& box = Add<BoxCollider>(*gameObject, "BoxCollider");
        box.SetSize(Vector3f(2.0f, 2.0f, 2.0f));
        box.SetIsTrigger(true);
        return gameObject;
    }
    void Step() { manager->Simulate(0.02f); }
    static const Calls& Seen() { return ReportWatcher::Calls(); }
    // Empties the call list only; the last collision record is left as it was.
    static void Forget() { ReportWatcher::Calls().clear(); }
};

TEST_F(PhysicsReports, AKinematicTriggerCrossingAStaticTriggerEntersStaysAndExitsInOrder)
{
    GameObject* mover = MakeMover("Mover", Vector3f(-5.0f, 0.0f, 0.0f));
    GameObject* gate = MakeStaticTrigger("Gate");
    // Only the mover handles stay, while both sides handle enter and exit. That is why two enters
    // and two exits are expected below, but just a minimum number of stays.
    AddComponentsByName(*mover, {"ReportWatcher", "StayWatcher"});
    AddComponentsByName(*gate, {"ReportWatcher"});
    Step();
    // At x = -5 the sphere is clear of the gate, so a call here would mean a pair was reported
    // without an overlap.
    EXPECT_TRUE(Seen().empty());
    MoveTo(*mover, Vector3f(0.0f, 0.0f, 0.0f));
    Step();
    Step();
    MoveTo(*mover, Vector3f(5.0f, 0.0f, 0.0f));
    Step();
    Step();
    // The gate's box is the trigger of the pair or the mover's sphere: both
    // are triggers, and each side hears of the other once per event.
    int enters = 0, exits = 0, stays = 0;
    // The "first" indices start at the list's size, past every real index, so that std::min takes
    // the first match. The "last" indices simply follow the loop. For calls enter, enter, stay,
    // exit the result is lastEnter 1, firstStay 2, lastStay 2 and firstExit 3, which satisfies
    // both order checks.
    size_t lastEnter = 0, firstStay = Seen().size(), lastStay = 0, firstExit = Seen().size();
    for (size_t i = 0; i < Seen().size(); ++i)
    {
        const std::string& call = Seen()[i];
        if (call.find("OnTriggerEnter") != std::string::npos)
            ++enters, lastEnter = i;
        if (call.find("OnTriggerStay") != std::string::npos)
            ++stays, firstStay = std::min(firstStay, i), lastStay = i;
        if (call.find("OnTriggerExit") != std::string::npos)
            ++exits, firstExit = std::min(firstExit, i);
    }
    EXPECT_EQ(enters, 2) << "the mover and the gate";
    EXPECT_EQ(exits, 2);
    EXPECT_GE(stays, 1);
    EXPECT_LT(lastEnter, firstStay);
    EXPECT_LT(lastStay, firstExit);
    EXPECT_TRUE(manager->GetStayPairs().pairs.empty()) << "purged after the exit";
}

TEST_F(PhysicsReports, FoundAndLostInOneStepGiveEnterThenExitToBothSides)
{
    GameObject* left = MakeBody("Left", Vector3f(-10.0f, 0.0f, 0.0f));
    GameObject* right = MakeEmpty("Right");
    // The two boxes are 20 units apart, so the simulation finds no contact of its own and the
    // calls seen come from the injected reports.
    MoveTo(*right, Vector3f(10.0f, 0.0f, 0.0f));
    BoxCollider& a = Add<BoxCollider>(*left, "BoxCollider");
    BoxCollider& b = Add<BoxCollider>(*right, "BoxCollider");
    AddComponentsByName(*left, {"ReportWatcher"});
    AddComponentsByName(*right, {"ReportWatcher"});
    PxContactPairPoint point{};
    point.position = PxVec3(0.0f, 1.0f, 0.0f);
    point.normal = PxVec3(1.0f, 0.0f, 0.0f);
    point.impulse = PxVec3(0.0f, 2.0f, 0.0f);
    PxContactPairHeader header;
    header.actors[0] = a.GetShape()->getActor();
    header.actors[1] = b.GetShape()->getActor();
    PxContactPair pair;
    pair.shapes[0] = a.GetShape();
    pair.shapes[1] = b.GetShape();
    pair.contactPoints = &point;
    pair.contactCount = 1;
    pair.flags = PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
    // Both events sit in one pair, as when a touch begins and ends within a single step. The enter
    // must reach both sides before either side gets its exit.
    pair.events = PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST;
    test::injectContactReport(*GetPhysicsScene(), header, pair);
    Step();
    // Left is side A because its shape and actor fill slot 0 of the pair and header; swapping the
    // slots would swap the ":A" and ":B" endings.
    const Calls expected = {"Left:OnCollisionEnter:Right:A", "Right:OnCollisionEnter:Left:B", "Left:OnCollisionExit:Right:A",
                            "Right:OnCollisionExit:Left:B"};
    EXPECT_EQ(Seen(), expected);

    // A removed shape or actor never reports a collision.
    Forget();
    // The pair still carries the found and lost events, so without this flag it would produce the
    // same four calls again.
    pair.flags = PxContactPairFlag::eREMOVED_SHAPE_1;
    test::injectContactReport(*GetPhysicsScene(), header, pair);
    // Clearing the pair flags leaves the header's removed actor as the sole reason to drop the
    // second report.
    pair.flags = 0;
    header.flags = PxContactPairHeaderFlag::eREMOVED_ACTOR_0;
    test::injectContactReport(*GetPhysicsScene(), header, pair);
    Step();
    EXPECT_TRUE(Seen().empty());
}

TEST_F(PhysicsReports, TheRecordCarriesBothSidesImpulseAndRelativeVelocity)
{
    GameObject* falling = MakeBody("Falling", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& a = Add<BoxCollider>(*falling, "BoxCollider");
    GameObject* floor = MakeEmpty("Floor");
    MoveTo(*floor, Vector3f(0.0f, -20.0f, 0.0f));
    BoxCollider& b = Add<BoxCollider>(*floor, "BoxCollider");
    // Without gravity the velocity stays at the -3 that the record is checked against. One step
    // moves the body only 0.06 units, far from the floor 20 units below.
    BodyOf(*falling).SetUseGravity(false);
    BodyOf(*falling).SetVelocity(Vector3f(0.0f, -3.0f, 0.0f));
    // Falling gets no watcher that handles stay, so the single call expected below comes from the
    // floor's side.
    AddComponentsByName(*floor, {"StayWatcher"});
    PxContactPairPoint points[2] = {};
    points[0].impulse = PxVec3(0.0f, 1.0f, 0.0f);
    points[1].impulse = PxVec3(0.0f, 2.0f, 0.0f);
    points[1].normal = PxVec3(0.0f, 1.0f, 0.0f);
    points[1].separation = -0.25f;
    PxContactPairHeader header;
    header.actors[0] = a.GetShape()->getActor();
    header.actors[1] = b.GetShape()->getActor();
    PxContactPair pair;
    pair.shapes[0] = a.GetShape();
    pair.shapes[1] = b.GetShape();
    pair.contactPoints = points;
    pair.contactCount = 2;
    pair.flags = PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
    pair.events = PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
    test::injectContactReport(*GetPhysicsScene(), header, pair);
    Step();
    const Calls expected = {"Floor:OnCollisionStay:Falling:B"};
    EXPECT_EQ(Seen(), expected) << "a static collider without a body receives side B";
    const Collision& record = ReportWatcher::LastCollision();
    EXPECT_EQ(record.events, static_cast<int32_t>(PxPairFlag::eNOTIFY_TOUCH_PERSISTS));
    EXPECT_EQ(record.bodyA, &BodyOf(*falling));
    EXPECT_EQ(record.bodyB, nullptr);
    // The record holds the sum over the contact points: 1 from the first and 2 from the second
    // give 3 along y.
    EXPECT_EQ(record.impulse, Vector3f(0.0f, 3.0f, 0.0f));
    // The floor has no body and adds no velocity, so the difference is the falling body's own -3.
    EXPECT_NEAR(record.relativeVelocity.y, -3.0f, 1e-5f);
    // An assertion that ends the test here, since the checks below index the second contact.
    ASSERT_EQ(record.contacts.size(), 2u);
    EXPECT_EQ(record.contacts[1].normal, Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(record.contacts[1].separation, -0.25f);
    // The contacts keep the order of the pair even though the receiver is side B: "this" is the
    // collider in slot 0, not the receiver's own. A receiver has to look at the flipped field to
    // tell which side it is on.
    EXPECT_EQ(record.contacts[1].thisCollider, &a);
    EXPECT_EQ(record.contacts[1].otherCollider, &b);
}

// The child owns the trigger shape while the parent owns the body, so one overlap has two
// receivers. The collider's own game object is expected first, then the body's. The target has no
// watcher and adds no calls.
TEST_F(PhysicsReports, ATriggerWhoseBodySitsOnTheParentReachesBothGameObjects)
{
    GameObject* parent = MakeBody("Parent", Vector3f(-5.0f, 0.0f, 0.0f));
    BodyOf(*parent).SetIsKinematic(true);
    GameObject* child = MakeEmpty("Child", parent);
    MoveTo(*child, Vector3f(-5.0f, 0.0f, 0.0f));
    SphereCollider& sensor = Add<SphereCollider>(*child, "SphereCollider");
    sensor.SetIsTrigger(true);
    AddComponentsByName(*parent, {"ReportWatcher"});
    AddComponentsByName(*child, {"ReportWatcher"});
    GameObject* target = MakeEmpty("Target");
    Add<BoxCollider>(*target, "BoxCollider");
    Step();
    // Only the parent is moved; the child's sensor follows through the transform hierarchy and
    // reaches the target at the origin.
    MoveTo(*parent, Vector3f(0.0f, 0.0f, 0.0f));
    Step();
    const Calls expected = {"Child:OnTriggerEnter:Target", "Parent:OnTriggerEnter:Target"};
    EXPECT_EQ(Seen(), expected);
}

TEST_F(PhysicsReports, AColliderDisabledInsideATriggerGetsNoExitAndItsPairsGoAfterTheNextStep)
{
    GameObject* mover = MakeMover("Mover", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* gate = MakeStaticTrigger("Gate");
    AddComponentsByName(*mover, {"ReportWatcher"});
    Step();
    ASSERT_EQ(Seen().size(), 1u);
    // Neither side handles stay, so the pair is tracked in the table without stay handlers.
    EXPECT_EQ(manager->GetNoStayPairs().pairs.size(), 1u);
    Forget();
    gate->QueryComponent<BoxCollider>()->SetEnabled(false);
    // Disabling only marks the pair; the entry remains in the table until a later step purges it.
    EXPECT_TRUE(manager->GetNoStayPairs().pairs.begin()->second.removed);
    Step();
    Step();
    EXPECT_TRUE(Seen().empty()) << "no exit";
    EXPECT_TRUE(manager->GetNoStayPairs().pairs.empty());
    EXPECT_TRUE(manager->GetStayPairs().pairs.empty());
}

TEST_F(PhysicsReports, StayStartsOnlyOnceAHandlerIsAddedAndItsPairsAreMovedOver)
{
    MakeMover("Mover", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* gate = MakeStaticTrigger("Gate");
    Step();
    Step();
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(manager->GetNoStayPairs().pairs.size(), 1u);
    // Adding the handler changes the gate's handled messages, which moves its pairs over.
    AddComponentsByName(*gate, {"StayWatcher"});
    // Checked before the next step: the move happens while the component is added, not during
    // simulation.
    EXPECT_EQ(manager->GetStayPairs().pairs.size(), 1u);
    Step();
    ASSERT_EQ(Seen().size(), 1u);
    // A find result of 0 means the call starts with this text, so the receiver and message are
    // fixed while the other's name is left open.
    EXPECT_EQ(Seen()[0].find("Gate:OnTriggerStay:"), 0u) << Seen()[0];
}

TEST_F(PhysicsReports, InjectedTriggerReportsOfRemovedShapesEndOnlyKnownPairs)
{
    GameObject* mover = MakeMover("Mover", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject* gate = MakeStaticTrigger("Gate");
    AddComponentsByName(*gate, {"ReportWatcher"});
    Collider& trigger = *gate->QueryComponent<BoxCollider>();
    Collider& other = *mover->QueryComponent<SphereCollider>();
    PxTriggerPair pair;
    pair.triggerShape = trigger.GetShape();
    pair.otherShape = other.GetShape();
    pair.status = PxPairFlag::eNOTIFY_TOUCH_FOUND;
    // Calls the manager's callback directly instead of going through the scene, so the pair is
    // known to it before the exits are tried.
    manager->onTrigger(&pair, 1);
    Step();
    Forget();
    // Unknown pair with a removed shape: dropped. Known one: its exit.
    PxTriggerPair unknown = pair;
    // This address belongs to no shape. The manager may only compare it with the pairs it knows;
    // reading through it would treat a trigger pair as a shape.
    unknown.otherShape = reinterpret_cast<PxShape*>(&unknown);
    unknown.flags = PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
    unknown.status = PxPairFlag::eNOTIFY_TOUCH_LOST;
    PxTriggerPair known = pair;
    known.flags = PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
    known.status = PxPairFlag::eNOTIFY_TOUCH_LOST;
    manager->onTrigger(&unknown, 1);
    manager->onTrigger(&known, 1);
    Step();
    ASSERT_GE(Seen().size(), 1u);
    // The unknown pair was reported first, so an exit for it would show up ahead of this one. Only
    // the first call is compared, because the two shapes still overlap in the scene.
    EXPECT_EQ(Seen()[0], "Gate:OnTriggerExit:Mover");
}

TEST_F(PhysicsReports, DestroyImmediateInsideOnTriggerEnterIsRefused)
{
    GameObject* mover = MakeMover("Mover", Vector3f(0.0f, 0.0f, 0.0f));
    MakeStaticTrigger("Gate");
    AddComponentsByName(*mover, {"ImmediateDestroyer"});
    // Starts as true so that false afterwards proves both that the callback ran and that the
    // destruction was refused.
    ImmediateDestroyer::Destroyed() = true;
    CapturedLog log;
    Step();
    EXPECT_FALSE(ImmediateDestroyer::Destroyed());
    EXPECT_EQ(log.CountContaining("Destroying GameObjects immediately is not permitted during physics trigger/contact"), 1u);
    EXPECT_NE(Object::IDToPointer(mover->GetInstanceID()), nullptr);
}

TEST_F(PhysicsReports, ABrokenConstraintSendsItsForceThenDestroysItsOwner)
{
    GameObject* jointObject = MakeBody("Jointed", Vector3f(0.0f, 0.0f, 0.0f));
    AddComponentsByName(*jointObject, {"ReportWatcher"});
    Rigidbody& owner = BodyOf(*jointObject);
    PxConstraint constraint;
    constraint.linearForce = PxVec3(3.0f, 4.0f, 0.0f);
    // The rigid body plays the part of the constraint's owner here; the external reference is what
    // leads from the broken constraint back to an engine object.
    constraint.externalReference = &owner;
    PxConstraintInfo info;
    info.constraint = &constraint;
    info.externalReference = &owner;
    // Taken before the step, because the reference to the owner must not be used once the object
    // is destroyed. Looking up the ID then yields null.
    const InstanceID id = owner.GetInstanceID();
    test::injectConstraintBreak(*GetPhysicsScene(), info);
    Step();
    EXPECT_EQ(Object::IDToPointer(id), nullptr) << "destroyed after the message";
}
}
