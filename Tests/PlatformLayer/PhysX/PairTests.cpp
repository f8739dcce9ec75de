/*
 * Steps small PhysX scenes and checks which touch reports come out and when. Each test places its
 * bodies through the kit's helpers, steps the scene and then reads the contact and trigger records
 * gathered in the fixture's events. Those records pile up over steps, so a test clears them
 * wherever it wants to count only what follows. Releasing a shape or actor brings no report by
 * itself: the lost touch arrives with the next step, and several tests depend on that delay.
 */
#include "PlatformLayer/PhysX/PxPairKinds.h"
#include "Tests/PlatformLayer/PhysX/KitTestWorld.h"

namespace
{
using namespace kittest;

using KitPairs = KitWorld;

// One line of the pair table: two actor kinds, the outcome when both shapes are solid, and the
// outcome when one of them is a trigger.
struct PairKindRow
{
    PxPairActorKind::Enum first, second;
    PxPairKind::Enum solid, withTrigger;
    const char* name;
};

// The rows come from the .inc list through a local PAIR_KIND, so a pair added there is tested here
// with no further edit. The name is built from the same tokens, for example "Static-" followed by
// the second kind.
constexpr PairKindRow kPairKindRows[] = {
#define PAIR_KIND(first, second, solid, withTrigger) \
    {PxPairActorKind::e##first, PxPairActorKind::e##second, PxPairKind::e##solid, PxPairKind::e##withTrigger, #first "-" #second},
#include "PlatformLayer/PhysX/PxPairKinds.inc"
#undef PAIR_KIND
};

// Checks each row twice over: the lookup function must return the table's value, and a real scene
// with such a pair must report just that outcome.
TEST_F(KitPairs, EveryRowOfThePairKindTableBehavesAsItSays)
{
    // Without gravity the dynamic boxes stay where they were put, so the overlap alone decides the
    // result.
    scene->setGravity(PxVec3(0.0f));
    for (const PairKindRow& row : kPairKindRows)
    {
        for (bool trigger : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (trigger ? " with a trigger" : " solid"));
            const PxPairKind::Enum expected = trigger ? row.withTrigger : row.solid;
            EXPECT_EQ(PxGetPairKind(row.first, row.second, trigger), expected);
            // The lookup must not depend on which actor is named first.
            EXPECT_EQ(PxGetPairKind(row.second, row.first, trigger), expected);
            // Two unit boxes overlapping by half; the first shape is the trigger.
            PxRigidActor* actors[2] = {};
            const PxPairActorKind::Enum kinds[2] = {row.first, row.second};
            for (int i = 0; i < 2; ++i)
            {
                // Centres at x = 0 and x = 0.5 with half extents of 0.5: the boxes span -0.5 to
                // 0.5 and 0 to 1, sharing half their width.
                const PxVec3 position(0.5f * static_cast<PxReal>(i), 0.0f, 0.0f);
                const bool isTrigger = trigger && i == 0;
                if (kinds[i] == PxPairActorKind::eStatic)
                    actors[i] = AddStaticBox(position, PxVec3(0.5f), isTrigger);
                else
                    actors[i] = AddBody(PxBoxGeometry(0.5f, 0.5f, 0.5f), position, kinds[i] == PxPairActorKind::eKinematic, isTrigger);
                // The target equals the present pose, so the kinematic body is driven during the
                // step without moving.
                if (kinds[i] == PxPairActorKind::eKinematic)
                    actors[i]->isRigidDynamic()->setKinematicTarget(PxTransform(position));
            }
            events.Clear();
            Step();
            // Contacts and triggers are both counted for each row, so a pair that should be
            // ignored fails if it reports either kind.
            EXPECT_EQ(events.CountContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), expected == PxPairKind::eContact ? 1u : 0u);
            EXPECT_EQ(events.CountTriggers(PxPairFlag::eNOTIFY_TOUCH_FOUND), expected == PxPairKind::eTrigger ? 1u : 0u);
            if (expected == PxPairKind::eTrigger)
            {
                EXPECT_EQ(events.triggers[0].trigger, FirstShape(*actors[0]));
                EXPECT_EQ(events.triggers[0].other, FirstShape(*actors[1]));
            }
            for (PxRigidActor* actor : actors)
                actor->release();
            // This step hands over the lost touches of the released pair. Left pending, they could
            // come first in the next round, where triggers[0] has to be the new pair's record.
            Step();
        }
    }
}

// The box reaches to x = -1 and x = 1 and the sphere has radius 0.25, so they overlap while the
// centre is within 1.25 of the origin. Moving 0.1 a step from -3, the sphere enters at step 18 (x
// = -1.2) and is out at step 43 (x = 1.3). The steps between must add no record, hence two in all.
TEST_F(KitPairs, AKinematicSphereMovedThroughAStaticTriggerBoxIsFoundOnceAndLostOnce)
{
    PxRigidStatic* box = AddStaticBox(PxVec3(0.0f), PxVec3(1.0f), true);
    PxRigidDynamic* sphere = AddBody(PxSphereGeometry(0.25f), PxVec3(-3.0f, 0.0f, 0.0f), true);
    for (int step = 1; step <= 60; ++step)
    {
        sphere->setKinematicTarget(PxTransform(PxVec3(-3.0f + 0.1f * static_cast<PxReal>(step), 0.0f, 0.0f)));
        Step();
    }
    ASSERT_EQ(events.triggers.size(), 2u);
    EXPECT_EQ(events.triggers[0].status, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EXPECT_EQ(events.triggers[1].status, PxPairFlag::eNOTIFY_TOUCH_LOST);
    for (const TriggerRecord& record : events.triggers)
    {
        EXPECT_EQ(record.trigger, FirstShape(*box));
        EXPECT_EQ(record.other, FirstShape(*sphere));
        EXPECT_EQ(record.flags, 0u);
    }
    EXPECT_TRUE(events.contacts.empty());
}

// The ground's top is at y = 0 and the box starts with its underside at -0.05, so the shapes
// overlap from the start and only the filter data keeps them from touching.
TEST_F(KitPairs, ASuppressedPairMakesNoContactUntilNewFilterDataRefiltersIt)
{
    PxRigidStatic* ground = AddStaticBox(PxVec3(0.0f, -1.0f, 0.0f), PxVec3(5.0f, 1.0f, 5.0f));
    PxShape* groundShape = FirstShape(*ground);
    groundShape->setSimulationFilterData(PxFilterData(0, 0, 0x10, 0));
    PxRigidDynamic* box = AddBody(PxBoxGeometry(0.5f, 0.5f, 0.5f), PxVec3(0.0f, 0.45f, 0.0f));
    Step(0.02f, 10);
    EXPECT_TRUE(events.contacts.empty());
    // Ten steps of 0.02 s are 0.2 s of free fall, about 0.2 m, which takes the centre from 0.45 to
    // roughly 0.25.
    EXPECT_LT(box->getGlobalPose().p.y, 0.4f) << "falls into the ground";

    // The shapes overlapped all along, so no new overlap can bring the pair back: the change of
    // filter data itself must have it judged again.
    groundShape->setSimulationFilterData(PxFilterData(0, 0, 0, 0));
    Step();
    EXPECT_EQ(events.CountContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 1u);
    const PxReal sunk = box->getGlobalPose().p.y;
    Step(0.02f, 30);
    EXPECT_GT(box->getGlobalPose().p.y, sunk) << "pushed back out";

    // Suppressing a touching pair again ends its touch.
    events.Clear();
    groundShape->setSimulationFilterData(PxFilterData(0, 0, 0x10, 0));
    Step();
    EXPECT_EQ(events.CountContacts(PxPairFlag::eNOTIFY_TOUCH_LOST), 1u);
}

// The body has two shapes, each touching both the ground and the trigger zone, which makes two
// contact pairs and two trigger pairs. Releasing one shape must end one of each and leave the
// other two alone.
TEST_F(KitPairs, AShapeReleasedWhileTouchingIsReportedLostWithItsRemovedFlagAtTheNextFetch)
{
    AddStaticBox(PxVec3(0.0f, -1.0f, 0.0f), PxVec3(5.0f, 1.0f, 5.0f));
    PxRigidDynamic* body = AddBody(PxBoxGeometry(0.5f, 0.5f, 0.5f), PxVec3(0.0f, 0.5f, 0.0f));
    PxShape* extra = body->createShape(PxSphereGeometry(0.5f), *material);
    PxRigidStatic* zone = AddStaticBox(PxVec3(0.0f, 0.5f, 0.0f), PxVec3(2.0f), true);
    Step(0.02f, 3);
    ASSERT_EQ(events.CountContacts(PxPairFlag::eNOTIFY_TOUCH_FOUND), 2u);
    ASSERT_EQ(events.CountTriggers(PxPairFlag::eNOTIFY_TOUCH_FOUND), 2u);
    events.Clear();

    extra->release();
    EXPECT_TRUE(extra->isRemoved()) << "still readable";
    // The release itself calls nobody back; the reports wait for the step below.
    EXPECT_TRUE(events.contacts.empty());
    Step();
    ASSERT_EQ(events.CountContacts(PxPairFlag::eNOTIFY_TOUCH_LOST), 1u);
    const ContactRecord* lost = nullptr;
    for (const ContactRecord& record : events.contacts)
        if ((record.events & PxPairFlag::eNOTIFY_TOUCH_LOST) != 0)
            lost = &record;
    ASSERT_NE(lost, nullptr);
    // The order of the shapes in a contact record is not assumed, so the flag to expect is chosen
    // by the side the released shape is on.
    const int side = lost->shapes[0] == extra ? 0 : 1;
    EXPECT_EQ(lost->shapes[side], extra);
    EXPECT_NE(lost->pairFlags & (side == 0 ? PxContactPairFlag::eREMOVED_SHAPE_0 : PxContactPairFlag::eREMOVED_SHAPE_1), 0u);
    ASSERT_EQ(events.CountTriggers(PxPairFlag::eNOTIFY_TOUCH_LOST), 1u);
    for (const TriggerRecord& record : events.triggers)
    {
        if (record.status != PxPairFlag::eNOTIFY_TOUCH_LOST)
            continue;
        EXPECT_EQ(record.other, extra);
        EXPECT_EQ(record.flags, PxTriggerPairFlag::eREMOVED_SHAPE_OTHER);
    }

    // A whole actor released: its pairs too, flagged removed.
    events.Clear();
    // The box is now the only shape left in the zone, so one lost touch is due.
    zone->release();
    Step();
    ASSERT_EQ(events.CountTriggers(PxPairFlag::eNOTIFY_TOUCH_LOST), 1u);
    EXPECT_EQ(events.triggers[0].flags, PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER);
}

TEST_F(KitPairs, ContactPointsCarryNormalsFromTheSecondShapeTowardsTheFirst)
{
    PxRigidStatic* ground = AddStaticBox(PxVec3(0.0f, -1.0f, 0.0f), PxVec3(5.0f, 1.0f, 5.0f));
    PxRigidDynamic* ball = AddBody(PxSphereGeometry(0.5f), PxVec3(0.0f, 0.5f, 0.0f));
    Step(0.02f, 2);
    ASSERT_FALSE(events.contacts.empty());
    const ContactRecord& record = events.contacts.back();
    ASSERT_FALSE(record.points.empty());
    // The expected normal turns with the record's order: up when the ball is the first shape, down
    // when the ground is. The impulse is checked along the same direction.
    const PxVec3 up = record.shapes[0] == FirstShape(*ball) ? PxVec3(0.0f, 1.0f, 0.0f) : PxVec3(0.0f, -1.0f, 0.0f);
    EXPECT_NEAR(record.points[0].normal.dot(up), 1.0f, 1e-4f);
    EXPECT_NEAR(record.points[0].position.y, 0.0f, 0.02f);
    EXPECT_GT(record.points[0].impulse.dot(up), 0.0f);
    (void)ground;
}
}
