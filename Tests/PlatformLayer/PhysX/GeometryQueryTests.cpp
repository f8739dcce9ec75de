/*
 * Checks single geometry queries (raycast, sphere sweep, point distance, overlap) by comparing the
 * results with values worked out by hand. The tests call static PxGeometryQuery functions
 * directly, so no scene, actor or foundation is created here. Most tests walk a table whose rows
 * hold a shape, its pose, the query and the expected answer, and pass the row's name to each check
 * so that a failure can be traced. A new case is normally one more row, with its numbers derived
 * from the surfaces and not copied from the result.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Tests/PlatformLayer/PhysX/KitTestWorld.h"

// Single-geometry tests against their closed forms.
namespace
{
using namespace physx;

// Absolute, not relative, and applied to each component on its own. The expected values stay below
// about 60, where float rounding is still well under this.
constexpr PxReal kTolerance = 1e-4f;

// Uses EXPECT, so all three components are reported and the caller's loop goes on to its next row.
void ExpectNear(const PxVec3& actual, const PxVec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// PxQuat takes the angle in radians and then a unit axis. This one carries local x to world y and
// local y to world -x, which is how the tables stand a long box or a capsule upright.
const PxQuat kQuarterZ(1.5707963f, PxVec3(0.0f, 0.0f, 1.0f));

// One row of the raycast table. Distance is measured from the ray's origin to the surface, and
// both it and the normal are ignored when hits is false, so the missing rows fill them with zeros.
struct RayCase
{
    const char* name;
    // Holds the concrete geometry by value, which lets one array mix spheres, boxes and capsules.
    // The queries receive it as the base type through any().
    PxGeometryHolder geometry;
    PxTransform pose;
    // The direction must have unit length, since the expected position is computed as origin +
    // direction * distance.
    PxVec3 origin, direction;
    bool hits;
    PxReal distance;
    PxVec3 normal;
};

TEST(GeometryQuery, RaycastsMatchClosedForms)
{
    const PxVec3 down(0.0f, -1.0f, 0.0f);
    // For the cap rim row: the cap is a unit sphere centred at x = 2. A ray 0.7071 beyond that
    // centre meets it at height sqrt(1 - 0.5) = 0.7071, so it travels 10 - 0.7071 = 9.2929.
    const PxReal diagonal = std::sqrt(0.5f);
    // Distances are the start height less the surface height. For "box top" the centre is at 1 and
    // the half height is 2, so the top is at 3 and 10 - 3 = 7. "standing capsule" reaches 1 + 0.5
    // = 1.5, giving 8.5. Of the two misses, one passes 2.5 from the centre of a sphere of radius
    // 2; the other would need 59 units to reach y = -49, beyond the reach of 20.
    const RayCase cases[] = {
        {"sphere from above", PxGeometryHolder(PxSphereGeometry(2.0f)), PxTransform(PxVec3(1, 0, 0)), PxVec3(1, 10, 0), down, true, 8.0f, PxVec3(0, 1, 0)},
        // Off the axis by 1 on a sphere of 2: enters at height sqrt(3).
        {"sphere off axis", PxGeometryHolder(PxSphereGeometry(2.0f)), PxTransform(PxIdentity), PxVec3(1, 10, 0), down, true, 10.0f - std::sqrt(3.0f),
         PxVec3(0.5f, std::sqrt(3.0f) / 2.0f, 0)},
        {"sphere missed", PxGeometryHolder(PxSphereGeometry(2.0f)), PxTransform(PxIdentity), PxVec3(2.5f, 10, 0), down, false, 0, PxVec3(0.0f)},
        {"sphere beyond reach", PxGeometryHolder(PxSphereGeometry(1.0f)), PxTransform(PxVec3(0, -50, 0)), PxVec3(0, 10, 0), down, false, 0, PxVec3(0.0f)},
        {"box top", PxGeometryHolder(PxBoxGeometry(1, 2, 3)), PxTransform(PxVec3(0, 1, 0)), PxVec3(0.5f, 10, 0.5f), down, true, 7.0f, PxVec3(0, 1, 0)},
        // Turned a quarter about z: the x extent now stands along y.
        {"turned box", PxGeometryHolder(PxBoxGeometry(3, 1, 1)), PxTransform(PxVec3(0.0f), kQuarterZ), PxVec3(0, 10, 0), down, true, 7.0f, PxVec3(0, 1, 0)},
        {"box side", PxGeometryHolder(PxBoxGeometry(1, 1, 1)), PxTransform(PxIdentity), PxVec3(-5, 0.2f, 0.3f), PxVec3(1, 0, 0), true, 4.0f, PxVec3(-1, 0, 0)},
        // A capsule along x (radius 1, cylinder half length 2) hit on its side and on its cap.
        {"capsule side", PxGeometryHolder(PxCapsuleGeometry(1, 2)), PxTransform(PxIdentity), PxVec3(1.5f, 10, 0), down, true, 9.0f, PxVec3(0, 1, 0)},
        {"capsule cap", PxGeometryHolder(PxCapsuleGeometry(1, 2)), PxTransform(PxIdentity), PxVec3(10, 0, 0), PxVec3(-1, 0, 0), true, 7.0f, PxVec3(1, 0, 0)},
        {"capsule cap rim", PxGeometryHolder(PxCapsuleGeometry(1, 2)), PxTransform(PxIdentity), PxVec3(2 + diagonal, 10, 0), down, true, 10.0f - diagonal,
         PxVec3(diagonal, diagonal, 0)},
        {"standing capsule", PxGeometryHolder(PxCapsuleGeometry(0.5f, 1)), PxTransform(PxVec3(0.0f), kQuarterZ), PxVec3(0, 10, 0), down, true, 8.5f,
         PxVec3(0, 1, 0)},
    };
    for (const RayCase& c : cases)
    {
        PxRaycastHit hit;
        // The reach of 20 is what turns "sphere beyond reach" into a miss. There is room for one
        // hit, so the count is 0 or 1.
        const PxU32 count = PxGeometryQuery::raycast(c.origin, c.direction, c.geometry.any(), c.pose, 20.0f, PxHitFlag::eDEFAULT, 1, &hit);
        // A wrong count ends the whole test, because the hit read below would hold no result.
        ASSERT_EQ(count, c.hits ? 1u : 0u) << c.name;
        if (!c.hits)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, kTolerance) << c.name;
        ExpectNear(hit.normal, c.normal, c.name);
        // Compares with the point at the expected distance, not at the returned one, so an error
        // in either field shows on its own.
        ExpectNear(hit.position, c.origin + c.direction * c.distance, c.name);
        EXPECT_EQ(hit.faceIndex, kPxNoFace) << c.name;
    }
}

// The start (0.1, 0.2, 0) lies within all three unit solids. A solid counts as hit at once, with
// the normal turned against the ray, here (0, 0, 1) to (0, 0, -1), since there is no surface point
// to take one from.
TEST(GeometryQuery, RayStartingInsideHitsAtItsOrigin)
{
    const PxGeometryHolder solids[] = {PxGeometryHolder(PxSphereGeometry(1)), PxGeometryHolder(PxBoxGeometry(1, 1, 1)),
                                       PxGeometryHolder(PxCapsuleGeometry(1, 1))};
    for (const PxGeometryHolder& solid : solids)
    {
        PxRaycastHit hit;
        ASSERT_EQ(PxGeometryQuery::raycast(PxVec3(0.1f, 0.2f, 0), PxVec3(0, 0, 1), solid.any(), PxTransform(PxIdentity), 10, PxHitFlag::eDEFAULT, 1, &hit), 1u);
        // Compared exactly: a start inside must give zero itself, not a small rounding remainder.
        EXPECT_EQ(hit.distance, 0.0f);
        ExpectNear(hit.normal, PxVec3(0, 0, -1), "inside");
        ExpectNear(hit.position, PxVec3(0.1f, 0.2f, 0), "inside");
    }
}

// One row of the sweep table; each row is expected to hit. Distance is how far the ball's centre
// travels, while position is the touching point on the target's surface, not the centre of the
// ball.
struct SweepCase
{
    const char* name;
    PxGeometryHolder target;
    PxTransform pose;
    PxVec3 start, direction;
    PxReal distance;
    PxVec3 normal, position;
};

TEST(GeometryQuery, SphereSweepsMatchClosedForms)
{
    const PxVec3 down(0.0f, -1.0f, 0.0f);
    const PxReal r = 0.5f;
    const PxReal rim = std::sqrt(0.5f);
    // The ball stops when its centre is r from the surface. Over the sphere that is 1 + 0.5 = 1.5
    // above the origin, so 5 - 1.5 = 3.5. At the corner the centre is off by 0.2 in x and z, and
    // 0.2² + 0.2² = 0.08 leaves a height of sqrt(0.25 - 0.08) = 0.4123. The travel is then 4 -
    // 0.4123 = 3.5877, and the offset divided by r is the normal (0.4, 0.8246, 0.4).
    const SweepCase cases[] = {
        {"sphere", PxGeometryHolder(PxSphereGeometry(1)), PxTransform(PxIdentity), PxVec3(0, 5, 0), down, 3.5f, PxVec3(0, 1, 0), PxVec3(0, 1, 0)},
        {"box face", PxGeometryHolder(PxBoxGeometry(1, 1, 1)), PxTransform(PxIdentity), PxVec3(0.3f, 5, 0), down, 3.5f, PxVec3(0, 1, 0),
         PxVec3(0.3f, 1, 0)},
        // Past the edge at x = 1 by r / sqrt(2): meets the edge at 45 degrees.
        {"box edge", PxGeometryHolder(PxBoxGeometry(1, 1, 1)), PxTransform(PxIdentity), PxVec3(1 + r * rim, 5, 0), down, 4 - r * rim,
         PxVec3(rim, rim, 0), PxVec3(1, 1, 0)},
        {"box corner", PxGeometryHolder(PxBoxGeometry(1, 1, 1)), PxTransform(PxIdentity), PxVec3(1.2f, 5, 1.2f), down,
         4 - std::sqrt(r * r - 0.08f), (PxVec3(0.2f, std::sqrt(r * r - 0.08f), 0.2f) * (1.0f / r)), PxVec3(1, 1, 1)},
        {"capsule", PxGeometryHolder(PxCapsuleGeometry(1, 2)), PxTransform(PxIdentity), PxVec3(-1.5f, 5, 0), down, 3.5f, PxVec3(0, 1, 0),
         PxVec3(-1.5f, 1, 0)},
    };
    const PxSphereGeometry ball(r);
    for (const SweepCase& c : cases)
    {
        PxSweepHit hit;
        // The moving shape and its start pose come first, the resting target second. Swapping them
        // would reverse the normal's meaning.
        ASSERT_TRUE(PxGeometryQuery::sweep(c.direction, 20, ball, PxTransform(c.start), c.target.any(), c.pose, hit)) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, kTolerance) << c.name;
        ExpectNear(hit.normal, c.normal, c.name);
        ExpectNear(hit.position, c.position, c.name);
    }
}

// With eMTD an initial overlap is reported as a negative distance, the depth, along the shortest
// way out. The sweep direction x has no part in the first two results.
TEST(GeometryQuery, SweepStartingInOverlapGivesDepthWithMtd)
{
    const PxSphereGeometry ball(0.5f);
    const PxBoxGeometry box(1, 1, 1);
    // Reused by the three sweeps, so each one is asserted to hit before its fields are read.
    PxSweepHit hit;
    // The ball's centre 0.2 above the top face: 0.3 deep, pushed out upwards.
    ASSERT_TRUE(PxGeometryQuery::sweep(PxVec3(1, 0, 0), 5, ball, PxTransform(PxVec3(0, 1.2f, 0)), box, PxTransform(PxIdentity), hit,
                                       PxHitFlag::eDEFAULT | PxHitFlag::eMTD));
    EXPECT_NEAR(hit.distance, -0.3f, kTolerance);
    ExpectNear(hit.normal, PxVec3(0, 1, 0), "mtd");
    ExpectNear(hit.position, PxVec3(0, 1, 0), "mtd");
    // The centre inside the box: out through the nearest face.
    ASSERT_TRUE(PxGeometryQuery::sweep(PxVec3(1, 0, 0), 5, ball, PxTransform(PxVec3(0, 0, 0.8f)), box, PxTransform(PxIdentity), hit,
                                       PxHitFlag::eDEFAULT | PxHitFlag::eMTD));
    // The centre is 0.2 below the face z = 1 and the ball must clear it by its radius: 0.2 + 0.5 =
    // 0.7. The x and y faces are a full 1 away, so z wins.
    EXPECT_NEAR(hit.distance, -0.7f, kTolerance);
    ExpectNear(hit.normal, PxVec3(0, 0, 1), "mtd inside");
    // Without the flag: distance 0 against the motion.
    ASSERT_TRUE(PxGeometryQuery::sweep(PxVec3(1, 0, 0), 5, ball, PxTransform(PxVec3(0, 1.2f, 0)), box, PxTransform(PxIdentity), hit));
    EXPECT_EQ(hit.distance, 0.0f);
    ExpectNear(hit.normal, PxVec3(-1, 0, 0), "no mtd");
}

TEST(GeometryQuery, PointDistanceMatchesClosedForms)
{
    struct Case
    {
        const char* name;
        PxGeometryHolder geometry;
        PxTransform pose;
        PxVec3 point, closest;
    };
    // The closest point belongs to the solid, so a point inside is its own closest point at
    // distance 0. "box corner" clamps (4, 5, 6) to (1, 2, 3), and "capsule end" reaches 2 + 1 = 3
    // along x.
    const Case cases[] = {
        {"sphere", PxGeometryHolder(PxSphereGeometry(2)), PxTransform(PxVec3(1, 0, 0)), PxVec3(1, 5, 0), PxVec3(1, 2, 0)},
        {"sphere inside", PxGeometryHolder(PxSphereGeometry(2)), PxTransform(PxIdentity), PxVec3(0.5f, 0.5f, 0), PxVec3(0.5f, 0.5f, 0)},
        {"box corner", PxGeometryHolder(PxBoxGeometry(1, 2, 3)), PxTransform(PxIdentity), PxVec3(4, 5, 6), PxVec3(1, 2, 3)},
        {"turned box", PxGeometryHolder(PxBoxGeometry(3, 1, 1)), PxTransform(PxVec3(0.0f), kQuarterZ), PxVec3(0, 5, 0), PxVec3(0, 3, 0)},
        {"capsule side", PxGeometryHolder(PxCapsuleGeometry(1, 2)), PxTransform(PxIdentity), PxVec3(1, 4, 0), PxVec3(1, 1, 0)},
        {"capsule end", PxGeometryHolder(PxCapsuleGeometry(1, 2)), PxTransform(PxIdentity), PxVec3(6, 0, 0), PxVec3(3, 0, 0)},
    };
    for (const Case& c : cases)
    {
        PxVec3 closest;
        // Returns the square of the distance: for "turned box", from y = 5 to y = 3, it is 4 and
        // not 2.
        const PxReal distance2 = PxGeometryQuery::pointDistance(c.point, c.geometry.any(), c.pose, &closest);
        ExpectNear(closest, c.closest, c.name);
        EXPECT_NEAR(distance2, (c.closest - c.point).magnitudeSquared(), kTolerance) << c.name;
    }
}

TEST(GeometryQuery, OverlapsOfABox)
{
    const PxBoxGeometry probe(1, 1, 1);
    struct Case
    {
        const char* name;
        PxGeometryHolder other;
        PxVec3 position;
        bool overlaps;
    };
    // Pairs just inside and just outside touching. The sphere at (1.8, 1.8) is 0.8 past the edge
    // on both axes, sqrt(1.28) = 1.13 away and more than its radius 1, though the bounding boxes
    // do overlap. The capsule touches at 1 + 0.5 = 1.5, between 1.4 and 1.6.
    const Case cases[] = {
        {"sphere near", PxGeometryHolder(PxSphereGeometry(1)), PxVec3(1.9f, 0, 0), true},
        {"sphere off the corner", PxGeometryHolder(PxSphereGeometry(1)), PxVec3(1.8f, 1.8f, 0), false},
        {"box", PxGeometryHolder(PxBoxGeometry(1, 1, 1)), PxVec3(1.95f, 1.95f, 0), true},
        {"box apart", PxGeometryHolder(PxBoxGeometry(1, 1, 1)), PxVec3(2.1f, 0, 0), false},
        {"capsule", PxGeometryHolder(PxCapsuleGeometry(0.5f, 3)), PxVec3(0, 1.4f, 0), true},
        {"capsule apart", PxGeometryHolder(PxCapsuleGeometry(0.5f, 3)), PxVec3(0, 1.6f, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PxGeometryQuery::overlap(probe, PxTransform(PxIdentity), c.other.any(), PxTransform(c.position)), c.overlaps) << c.name;
}
}
