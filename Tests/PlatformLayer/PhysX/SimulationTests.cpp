/*
 * Steps rigid bodies and compares where they end up, how fast they move and whether they sleep
 * with values worked out by hand. The scene tests cover resting contact, free fall, kinematic
 * targets, waking through touch and the force modes, and the last one repeats a whole pile to show
 * that stepping is deterministic. The mass tests need no stepping: they check the computed mass,
 * centre and inertia against closed formulas.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Tests/PlatformLayer/PhysX/KitTestWorld.h"

namespace
{
using namespace kittest;

using KitSimulation = KitWorld;

TEST_F(KitSimulation, ASphereDroppedOntoAStaticBoxComesToRestOnItAndFallsAsleep)
{
    // Box top at y = 0; a sphere of radius 0.5 resting on it has its centre at 0.5.
    AddStaticBox(PxVec3(0.0f, -1.0f, 0.0f), PxVec3(5.0f, 1.0f, 5.0f));
    PxRigidDynamic* sphere = AddBody(PxSphereGeometry(0.5f), PxVec3(0.0f, 10.0f, 0.0f));
    // That is 3 s: the fall of 9.5 m takes about 1.4 s, which leaves some 1.6 s to settle and fall
    // asleep.
    Step(0.02f, 150);
    EXPECT_NEAR(sphere->getGlobalPose().p.y, 0.5f, 0.01f);
    EXPECT_NEAR(sphere->getGlobalPose().p.x, 0.0f, 0.01f);
    EXPECT_NEAR(sphere->getGlobalPose().p.z, 0.0f, 0.01f);
    EXPECT_TRUE(sphere->isSleeping());
    // Exactly zero, not merely small: falling asleep must clear the remaining velocity.
    EXPECT_EQ(sphere->getLinearVelocity(), PxVec3(0.0f));

    // Asleep, it stays put and reports no more touches.
    const PxTransform rested = sphere->getGlobalPose();
    events.Clear();
    Step(0.02f, 10);
    // Compared exactly, since a sleeping body may not be moved at all, not even by rounding.
    EXPECT_EQ(sphere->getGlobalPose(), rested);
    EXPECT_TRUE(events.contacts.empty());
}

// Holds the integrator to the closed formula at each step, not only at the end. Adding the new
// velocity times the step would fall too far by 0.5 * 9.81 * 0.02 * t, about 0.098 m after one
// second, far outside the tolerance of 0.001. The position therefore has to include the
// half-acceleration term of each step.
TEST_F(KitSimulation, FreeFallFollowsHalfGTSquaredOverTheFirstSecond)
{
    PxRigidDynamic* box = AddBody(PxBoxGeometry(0.5f, 0.5f, 0.5f), PxVec3(0.0f, 100.0f, 0.0f));
    // The formula has no drag in it, so damping has to be off.
    box->setLinearDamping(0.0f);
    for (int step = 1; step <= 50; ++step)
    {
        Step(0.02f);
        const double t = step * 0.02;
        const double expected = 100.0 - 0.5 * 9.81 * t * t;
        ASSERT_NEAR(box->getGlobalPose().p.y, expected, 1e-3) << "step " << step;
        ASSERT_NEAR(box->getLinearVelocity().y, -9.81 * t, 1e-3) << "step " << step;
    }
    EXPECT_FALSE(box->isSleeping());
}

TEST_F(KitSimulation, AKinematicBodyReachesItsTargetWithTheVelocityThatTakesItThere)
{
    PxRigidDynamic* mover = AddBody(PxSphereGeometry(0.5f), PxVec3(0.0f), true);
    mover->setKinematicTarget(PxTransform(PxVec3(1.0f, 0.0f, 0.0f)));
    Step(0.5f);
    EXPECT_EQ(mover->getGlobalPose().p, PxVec3(1.0f, 0.0f, 0.0f));
    // One metre in a single step of 0.5 s gives 2 m/s.
    EXPECT_NEAR(mover->getLinearVelocity().x, 2.0f, 1e-5f);
    PxTransform target;
    EXPECT_FALSE(mover->getKinematicTarget(target)) << "a target is used once";
}

// The lower box carries the upper one, so they fall asleep together. Waking the lower must wake
// the upper in the next step, though nothing was done to the upper one itself.
TEST_F(KitSimulation, AStackRestsAsOneIslandAndAWakeUpWakesItWhole)
{
    AddStaticBox(PxVec3(0.0f, -1.0f, 0.0f), PxVec3(5.0f, 1.0f, 5.0f));
    PxRigidDynamic* lower = AddBody(PxBoxGeometry(0.5f, 0.5f, 0.5f), PxVec3(0.0f, 0.5f, 0.0f));
    PxRigidDynamic* upper = AddBody(PxBoxGeometry(0.5f, 0.5f, 0.5f), PxVec3(0.0f, 1.5f, 0.0f));
    Step(0.02f, 200);
    EXPECT_TRUE(lower->isSleeping());
    EXPECT_TRUE(upper->isSleeping());
    EXPECT_NEAR(upper->getGlobalPose().p.y, 1.5f, 0.02f);
    lower->wakeUp();
    Step(0.02f);
    EXPECT_FALSE(upper->isSleeping()) << "woken through the touch";
}

TEST_F(KitSimulation, ForcesByModeChangeTheVelocityAsTheyShould)
{
    scene->setGravity(PxVec3(0.0f));
    struct Case
    {
        PxForceMode::Enum mode;
        PxReal expected; // velocity after one step of 0.5 s, mass 4, force 2
    };
    // With force 2, mass 4 and a step of 0.5 s: a force gives 2 / 4 * 0.5 = 0.25, an impulse 2 / 4
    // = 0.5, a velocity change 2 whatever the mass, and an acceleration 2 * 0.5 = 1, again without
    // the mass.
    const Case cases[] = {{PxForceMode::eFORCE, 0.25f}, {PxForceMode::eIMPULSE, 0.5f}, {PxForceMode::eVELOCITY_CHANGE, 2.0f}, {PxForceMode::eACCELERATION, 1.0f}};
    for (const Case& c : cases)
    {
        PxRigidDynamic* body = AddBody(PxSphereGeometry(0.5f), PxVec3(10.0f * static_cast<PxReal>(c.mode), 0.0f, 0.0f), false, false, 4.0f);
        body->addForce(PxVec3(2.0f, 0.0f, 0.0f), c.mode);
        Step(0.5f);
        EXPECT_NEAR(body->getLinearVelocity().x, c.expected, 1e-5f) << c.mode;
        body->release();
    }
}

// Computes the same box once from its triangles and once from the box formula, so an error in
// either shows up as a difference. Both must give a mass of 48, which is the volume 2 * 4 * 6 at
// density 1.
TEST(KitMassProperties, ClosedFormsAgreeWithTetrahedraOfTheSameHull)
{
    // A 2 x 4 x 6 box as twelve outward triangles.
    const PxVec3 h(1.0f, 2.0f, 3.0f);
    PxVec3 corners[8];
    // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // therefore (1, -2, 3).
    for (int i = 0; i < 8; ++i)
        corners[i] = PxVec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    // The winding matters: each triangle must face outwards for its signed volume to add up. The
    // first, 0 2 1, has its normal along -z, out of the face at z = -3.
    const PxU32 faces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    const PxMassProperties hull = PxMassProperties::fromTriangles(corners, faces, 12);
    const PxMassProperties box{PxBoxGeometry(h)};
    EXPECT_NEAR(hull.mass, 48.0f, 1e-4f);
    EXPECT_NEAR(box.mass, 48.0f, 1e-4f);
    for (int axis = 0; axis < 3; ++axis)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(hull.inertiaTensor.at(row, axis), box.inertiaTensor.at(row, axis), 1e-3f) << row << "," << axis;
    // For half extents this is m / 3 * (hy^2 + hz^2) = 16 * 13 = 208.
    EXPECT_NEAR(box.inertiaTensor.at(0, 0), 48.0f / 3.0f * (4.0f + 9.0f), 1e-3f);

    const PxMassProperties sphere(PxSphereGeometry(2.0f));
    // A solid sphere has 2/5 m r^2 about any axis through its centre, here with r^2 = 4.
    EXPECT_NEAR(sphere.inertiaTensor.at(1, 1), 0.4f * sphere.mass * 4.0f, 1e-3f);
    // A capsule of no length is a sphere.
    const PxMassProperties ball(PxCapsuleGeometry(2.0f, 0.0f));
    EXPECT_NEAR(ball.mass, sphere.mass, 1e-3f);
    EXPECT_NEAR(ball.inertiaTensor.at(2, 2), sphere.inertiaTensor.at(2, 2), 1e-3f);
}

TEST_F(KitSimulation, MassOverShapesPutsTheCentreBetweenThemAndTheAxesOnTheirPrincipalFrame)
{
    PxRigidDynamic* body = physics->createRigidDynamic(PxTransform(PxIdentity));
    body->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *material)->setLocalPose(PxTransform(PxVec3(1.0f, 0.0f, 0.0f)));
    body->createShape(PxBoxGeometry(0.5f, 0.5f, 0.5f), *material)->setLocalPose(PxTransform(PxVec3(3.0f, 0.0f, 0.0f)));
    // The shapes need their local poses before this call, as the centre and the inertia are worked
    // out from them. Two equal cubes at x = 1 and x = 3 share the mass of 2 and balance at x = 2.
    ASSERT_TRUE(PxRigidBodyExt::setMassAndUpdateInertia(*body, 2.0f));
    EXPECT_NEAR(body->getCMassLocalPose().p.x, 2.0f, 1e-5f);
    // Each cube: m/6 about its own axes, plus 1 x 1 m^2 across the line.
    const PxVec3 inertia = body->getMassSpaceInertiaTensor();
    PxReal moments[3] = {inertia.x, inertia.y, inertia.z};
    // The principal frame may put its axes in any order, so the moments are compared by size: 2/6
    // about the line through the cubes and 2/6 + 2 across it.
    std::sort(moments, moments + 3);
    EXPECT_NEAR(moments[0], 2.0f / 6.0f, 1e-4f);
    EXPECT_NEAR(moments[2], 2.0f / 6.0f + 2.0f, 1e-4f);

    // All shapes triggers: nothing counts; unit inertia at the origin.
    PxRigidDynamic* ghost = physics->createRigidDynamic(PxTransform(PxIdentity));
    ghost->createShape(PxSphereGeometry(1.0f), *material, KitWorld::ShapeFlags(true))->setLocalPose(PxTransform(PxVec3(5.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(PxRigidBodyExt::setMassAndUpdateInertia(*ghost, 3.0f));
    EXPECT_EQ(ghost->getMassSpaceInertiaTensor(), PxVec3(1.0f));
    // The trigger sits at x = 5, so a centre at the origin shows that it was left out.
    EXPECT_EQ(ghost->getCMassLocalPose().p, PxVec3(0.0f));
    EXPECT_EQ(ghost->getMass(), 3.0f);
    body->release();
    ghost->release();
}
}

namespace
{
using namespace kittest;

// The same pile built and stepped twice ends in the same poses, bit for bit.
TEST_F(KitSimulation, TheSameSceneSteppedTwiceEndsInTheSamePoses)
{
    // Builds the pile, steps it, notes the poses and empties the scene again. Both runs use the
    // same scene, so anything left behind by the first could change the second.
    auto run = [&] {
        AddStaticBox(PxVec3(0.0f, -1.0f, 0.0f), PxVec3(5.0f, 1.0f, 5.0f));
        std::vector<PxRigidDynamic*> bodies;
        for (int i = 0; i < 12; ++i)
        {
            // The small sideways shifts make the pile lean and tumble, so that many contacts take
            // part. Body 5, for example, starts at (0.6, 6.1, 0.2).
            const PxVec3 position(0.3f * static_cast<PxReal>(i % 3), 0.6f + 1.1f * static_cast<PxReal>(i), 0.2f * static_cast<PxReal>(i % 2));
            bodies.push_back(i % 2 == 0 ? AddBody(PxBoxGeometry(0.5f, 0.5f, 0.5f), position) : AddBody(PxSphereGeometry(0.5f), position));
        }
        Step(0.02f, 120);
        std::vector<PxTransform> poses;
        // The poses are copied now because the bodies are released below.
        for (PxRigidDynamic* body : bodies)
            poses.push_back(body->getGlobalPose());
        // Asks the scene for its actors instead of going through bodies, so the static ground is
        // released as well.
        std::vector<PxRigidActor*> actors(scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_STATIC | PxActorTypeSelectionFlag::eRIGID_DYNAMIC));
        scene->getActors(PxActorTypeSelectionFlag::eRIGID_STATIC | PxActorTypeSelectionFlag::eRIGID_DYNAMIC, actors.data(),
                         static_cast<PxU32>(actors.size()));
        for (PxRigidActor* actor : actors)
            actor->release();
        // A step on the emptied scene clears pairs and reports still pending from the releases
        // before the next run starts.
        Step();
        return poses;
    };
    const std::vector<PxTransform> first = run();
    const std::vector<PxTransform> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compares bytes rather than values: unlike ==, this tells 0.0 from -0.0, so even a difference
    // in sign of zero fails.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(std::memcmp(&first[i], &second[i], sizeof(PxTransform)) == 0) << i;
}
}
