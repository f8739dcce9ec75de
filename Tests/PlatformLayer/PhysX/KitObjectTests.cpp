/*
 * Checks how the physics objects behave around the solver: material slots, shape flags, body
 * counts, the task protocol of a step, injected reports, the foundation's lifetime and world
 * bounds. Most tests run in the KitWorld fixture, which gives each a fresh foundation, scene and
 * set of recorders. A refused call is recognised by its unchanged state or null result, often
 * together with the number of codes in errors, so a test must know what was recorded before it.
 * Events arrive in the recorder during fetchResults, which Step calls.
 */
#include "PlatformLayer/PhysX/PxTestReports.h"
#include "Tests/PlatformLayer/PhysX/KitTestWorld.h"

namespace
{
using namespace kittest;

using KitObjects = KitWorld;

// Relies on the fixture having created its material before the test body runs, which is why that
// one holds index 0.
TEST_F(KitObjects, TheFirstMaterialIsTheDefaultAndThe65536thIsRefused)
{
    PxMaterial* first = nullptr;
    ASSERT_EQ(physics->getMaterials(&first, 1, 0), 1u);
    EXPECT_EQ(first, material);
    EXPECT_EQ(material->getIndex(), 0u);
    // Starts from the present count, so the fixture's own material counts towards the limit and
    // the next creation is the first one too many.
    for (PxU32 i = physics->getNbMaterials(); i < kMaxMaterialCount; ++i)
        ASSERT_NE(physics->createMaterial(0.1f, 0.2f, 0.3f), nullptr) << i;
    // Emptied here so that the single code expected below can come from the refused creation
    // alone.
    errors.codes.clear();
    EXPECT_EQ(physics->createMaterial(0.1f, 0.2f, 0.3f), nullptr);
    ASSERT_EQ(errors.codes.size(), 1u);
    // Freeing one makes room at its index.
    PxMaterial* some = nullptr;
    physics->getMaterials(&some, 1, 7);
    // Read before the release, after which the pointer must not be used.
    const PxU16 index = some->getIndex();
    some->release();
    PxMaterial* again = physics->createMaterial(1.0f, 1.0f, 0.01f);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getIndex(), index);
}

TEST_F(KitObjects, ShapesKeepWhatIsSetAndRefuseTriggerSimulationShapes)
{
    // The shape belongs to the actor that made it, so it is reached through FirstShape and becomes
    // invalid when the actor is released further down.
    PxRigidStatic* actor = AddStaticBox(PxVec3(0.0f), PxVec3(1.0f));
    PxShape* shape = FirstShape(*actor);
    EXPECT_EQ(shape->getFlags(), kDefaultShapeFlags);
    EXPECT_EQ(physics->getNbShapes(), 1u);
    shape->setSimulationFilterData(PxFilterData(1, 2, 3, 4));
    shape->setQueryFilterData(PxFilterData(5, 6, 7, 8));
    // The two filter words are separate stores; different values in each would show one
    // overwriting the other.
    EXPECT_EQ(shape->getSimulationFilterData(), PxFilterData(1, 2, 3, 4));
    EXPECT_EQ(shape->getQueryFilterData(), PxFilterData(5, 6, 7, 8));
    // setFlag adds to the flags already there. That would make a simulation shape a trigger as
    // well, a pair PhysX does not allow, so the set must stay as it was and one error be reported.
    shape->setFlag(PxShapeFlag::eTRIGGER_SHAPE, true);
    EXPECT_EQ(shape->getFlags(), kDefaultShapeFlags) << "refused";
    EXPECT_EQ(errors.codes.size(), 1u);
    // setFlags replaces the whole set, so simulation goes and trigger comes in one call and the
    // forbidden pair never exists.
    shape->setFlags(PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    EXPECT_EQ(shape->getFlags(), PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    shape->setLocalPose(PxTransform(PxVec3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(shape->getLocalPose().p, PxVec3(1.0f, 2.0f, 3.0f));
    PxBoxGeometry box;
    // The getter answers false for a shape of another type, hence the assert before the extents
    // are read.
    ASSERT_TRUE(shape->getBoxGeometry(box));
    EXPECT_EQ(box.halfExtents, PxVec3(1.0f));
    shape->setGeometry(PxSphereGeometry(1.0f));
    EXPECT_EQ(shape->getGeometryType(), PxGeometryType::eBOX) << "another type is refused";
    // No shape is released by hand: the count falling to 0 shows that the actor's release frees
    // it.
    actor->release();
    EXPECT_EQ(physics->getNbShapes(), 0u);
}

// A kinematic body counts as dynamic too, but not as active: two bodies with one kinematic give 2
// dynamic, 1 kinematic and 1 active. No step is run, so the numbers follow the scene's present
// state.
TEST_F(KitObjects, StatisticsCountBodiesByKind)
{
    AddStaticBox(PxVec3(0.0f, -10.0f, 0.0f), PxVec3(1.0f));
    PxRigidDynamic* body = AddBody(PxSphereGeometry(1.0f), PxVec3(0.0f));
    AddBody(PxSphereGeometry(1.0f), PxVec3(5.0f, 0.0f, 0.0f), true);
    PxSimulationStatistics statistics;
    scene->getSimulationStatistics(statistics);
    EXPECT_EQ(statistics.nbStaticBodies, 1u);
    EXPECT_EQ(statistics.nbDynamicBodies, 2u);
    EXPECT_EQ(statistics.nbKinematicBodies, 1u);
    EXPECT_EQ(statistics.nbActiveDynamicBodies, 1u);
    // Sleep takes the body out of the active count, 1 to 0, and leaves the dynamic count at 2.
    body->putToSleep();
    scene->getSimulationStatistics(statistics);
    EXPECT_EQ(statistics.nbActiveDynamicBodies, 0u);
    EXPECT_EQ(statistics.nbDynamicBodies, 2u);
}

// The completion protocol the engine uses: one reference held by the caller,
// one by the step until it ends; the last release submits the task.
class CompletionTask : public PxLightCpuTask
{
public:
    void run() override { done = true; }
    const char* getName() const override { return "Completion Task"; }
    bool done = false;
};

TEST_F(KitObjects, TheStepRunsAsOneTaskAndItsCompletionTaskRunsAfterItOnTheDispatcher)
{
    AddBody(PxSphereGeometry(1.0f), PxVec3(0.0f));
    // Lives on the stack, so it has to have run before the test returns. The inline dispatcher
    // runs it within removeReference.
    CompletionTask completion;
    // Gives the task its manager and the caller's first reference; the null means that nothing
    // follows it. This has to come before simulate, which adds a reference of its own.
    completion.setContinuation(*scene->getTaskManager(), nullptr);
    // The step runs inside this call and drops its reference at the end, so the count goes 1, 2, 1
    // and the completion task stays waiting.
    scene->simulate(0.02f, &completion);
    EXPECT_FALSE(completion.done) << "the caller's reference holds it";
    // The count goes from 1 to 0, which submits the task, and the dispatcher runs it before this
    // line returns.
    completion.removeReference();
    EXPECT_TRUE(completion.done);
    // One submission for the step and one for the completion task.
    EXPECT_EQ(dispatcher.submitted, 2);
    // The first fetch closes the step, so the second finds none to wait for and returns false even
    // though it is told to block.
    EXPECT_TRUE(scene->fetchResults(true));
    EXPECT_FALSE(scene->fetchResults(true)) << "no step runs";
}

TEST_F(KitObjects, InjectedReportsReachTheCallbackAtTheNextFetchAfterTheStepsOwn)
{
    PxRigidStatic* a = AddStaticBox(PxVec3(0.0f), PxVec3(1.0f), true);
    // Placed at x = 10, well clear of the box that ends at x = 1, so the pair makes no reports of
    // its own and the counts of 1 below belong to the injected ones.
    PxRigidDynamic* b = AddBody(PxSphereGeometry(0.5f), PxVec3(10.0f, 0.0f, 0.0f));
    PxTriggerPair trigger;
    trigger.triggerShape = FirstShape(*a);
    trigger.otherShape = FirstShape(*b);
    trigger.status = PxPairFlag::eNOTIFY_TOUCH_LOST;
    trigger.flags = PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
    physx::test::injectTriggerReport(*scene, trigger);
    // The pair below points at this local, which stays in scope until the steps are done.
    PxContactPairPoint point{PxVec3(1.0f, 2.0f, 3.0f), -0.1f, PxVec3(0.0f, 1.0f, 0.0f), 0, PxVec3(0.0f, 5.0f, 0.0f), 0};
    PxContactPair pair;
    pair.shapes[0] = FirstShape(*a);
    pair.shapes[1] = FirstShape(*b);
    pair.contactPoints = &point;
    pair.contactCount = 1;
    // Found and lost together, to check that the whole set of events comes through unchanged.
    pair.events = PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST;
    PxContactPairHeader header;
    header.actors[0] = a;
    header.actors[1] = b;
    physx::test::injectContactReport(*scene, header, pair);
    PxConstraint constraint;
    constraint.linearForce = PxVec3(3.0f, 4.0f, 0.0f);
    PxConstraintInfo info;
    info.constraint = &constraint;
    info.externalReference = &constraint;
    physx::test::injectConstraintBreak(*scene, info);
    // Injecting calls nothing back by itself; delivery waits for the fetch inside Step.
    EXPECT_TRUE(events.triggers.empty());
    Step();
    ASSERT_EQ(events.triggers.size(), 1u);
    EXPECT_EQ(events.triggers[0].flags, PxTriggerPairFlag::eREMOVED_SHAPE_OTHER);
    ASSERT_EQ(events.contacts.size(), 1u);
    ASSERT_EQ(events.contacts[0].points.size(), 1u);
    EXPECT_EQ(events.contacts[0].points[0].position, PxVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(events.contacts[0].events, pair.events);
    ASSERT_EQ(events.breaks.size(), 1u);
    EXPECT_EQ(events.breaks[0].constraint, &constraint);
    // The recorder keeps adding to its lists, so without clearing them the first delivery would
    // look like a second one.
    events.Clear();
    Step();
    EXPECT_TRUE(events.triggers.empty() && events.contacts.empty() && events.breaks.empty()) << "delivered once";
}

// A plain TEST, because the fixture would already hold the one foundation that may exist.
TEST(KitFoundation, OneFoundationAtATimeAndOnlyOfThisVersion)
{
    // Declared before the foundation is made, as it keeps using both objects until its release.
    HeapAllocator allocator;
    RecordingErrors errors;
    EXPECT_EQ(PxCreateFoundation(PX_PHYSICS_VERSION + 1, allocator, errors), nullptr);
    PxFoundation* foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
    ASSERT_NE(foundation, nullptr);
    EXPECT_EQ(PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors), nullptr);
    // One error for the wrong version and one for the second foundation. These two stay in the
    // list and count towards the 3 messages below.
    EXPECT_EQ(errors.codes.size(), 2u);
    // The error level filters what reaches the callback.
    foundation->setErrorLevel(static_cast<PxErrorCode::Enum>(PxErrorCode::eMASK_ALL & ~PxErrorCode::eDEBUG_WARNING));
    foundation->error(PxErrorCode::eDEBUG_WARNING, __FILE__, __LINE__, "hidden");
    // The arguments are formatted before the callback sees the text. With the warning filtered
    // out, the total is 2 + 1 = 3.
    foundation->error(PxErrorCode::eDEBUG_INFO, __FILE__, __LINE__, "shown %d", 7);
    ASSERT_EQ(errors.messages.size(), 3u);
    EXPECT_EQ(errors.messages.back(), "shown 7");
    foundation->release();
    // The slot must be empty again, or the next fixture's SetUp would be refused its foundation.
    EXPECT_EQ(PxGetFoundation(), nullptr);
}
}

namespace
{
// Inflation is a factor on the extents about the centre, not a margin added to them: a sphere of
// radius 0.5 with factor 2 gives extents of 1, and its centre stays at y = 4.
TEST(KitGeometryQuery, WorldBoundsHoldTheTurnedGeometryTimesTheInflation)
{
    using namespace physx;
    struct Case
    {
        const char* label;
        PxGeometryHolder geometry;
        PxTransform pose;
        PxReal inflation;
        PxVec3 centre;
        PxVec3 extents;
    };
    const PxQuat quarterAboutZ(1.5707964f, PxVec3(0.0f, 0.0f, 1.0f));
    // The box's half extents (1, 2, 3) become (2, 1, 3) after the turn. A capsule reaches 2 + 0.5
    // = 2.5 along its axis and 0.5 across it, and standing it up swaps those two.
    const Case cases[] = {
        {"a box turned a quarter about Z swaps X and Y", PxGeometryHolder(PxBoxGeometry(1.0f, 2.0f, 3.0f)), PxTransform(PxVec3(1.0f, 0.0f, 0.0f), quarterAboutZ),
         1.0f, {1.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 3.0f}},
        {"a sphere ignores rotation", PxGeometryHolder(PxSphereGeometry(0.5f)), PxTransform(PxVec3(0.0f, 4.0f, 0.0f), quarterAboutZ), 2.0f,
         {0.0f, 4.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
        {"a capsule along its X axis", PxGeometryHolder(PxCapsuleGeometry(0.5f, 2.0f)), PxTransform(PxIdentity), 1.0f, {0.0f, 0.0f, 0.0f},
         {2.5f, 0.5f, 0.5f}},
        {"a capsule stood up", PxGeometryHolder(PxCapsuleGeometry(0.5f, 2.0f)), PxTransform(quarterAboutZ), 1.0f, {0.0f, 0.0f, 0.0f}, {0.5f, 2.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        // Adds the label to each failure in this pass, so the checks themselves need only name the
        // axis.
        SCOPED_TRACE(c.label);
        const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(c.geometry.any(), c.pose, c.inflation);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(bounds.getCenter()[axis], c.centre[axis], 1e-5f) << axis;
            EXPECT_NEAR(bounds.getExtents()[axis], c.extents[axis], 1e-5f) << axis;
        }
    }
}
}
