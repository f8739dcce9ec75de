/*
 * Checks the yes/no answers and output values of the box, sphere, plane, ray and triangle queries
 * against cases worked out by hand. Boxes are built from a centre and half-sizes, or from two
 * corners in the MinMaxAABB form, and a plane's front side is where dot(normal, p) + distance is
 * positive. Parameterized suites run one body over a table of named cases, while the plain tests
 * hold their few cases inline. Many cases come in pairs just either side of a limit, so a change
 * from strict to inclusive comparison shows up at once.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

namespace
{
// One pair of boxes with two expected answers, because boxes that merely touch miss the strict
// test but pass the inclusive one.
struct BoxPairCase
{
    const char* name;
    AABB a;
    AABB b;
    bool strict;
    bool inclusive;
};

class BoxPairTest : public ::testing::TestWithParam<BoxPairCase>
{
};

// The strict test runs in both argument orders, since overlap must be symmetric. The corner-based
// form shares the inclusive expectation, so a pair that only touches must count as a hit there.
TEST_P(BoxPairTest, StrictAndInclusiveOverlap)
{
    const BoxPairCase& c = GetParam();
    EXPECT_EQ(IntersectAABBAABB(c.a, c.b), c.strict);
    EXPECT_EQ(IntersectAABBAABB(c.b, c.a), c.strict);
    EXPECT_EQ(IntersectAABBAABBInclusive(c.a, c.b), c.inclusive);
    EXPECT_EQ(IntersectMinMaxAABB(MinMaxAABB(c.a), MinMaxAABB(c.b)), c.inclusive);
}

// In "Touching" the centres are 2 apart on x and the half-sizes add up to 1 + 1 = 2, which is the
// exact limit. "ApartOnZ" has a gap on z alone (2.5 against 2), so one separated axis must be
// enough to reject. The lambda turns each case's name into the test name, so names must be unique
// within the table and use only characters that gtest accepts.
INSTANTIATE_TEST_SUITE_P(
    Pairs, BoxPairTest,
    ::testing::Values(BoxPairCase{"Overlapping", AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(1.5f, 0.5f, 0), Vector3f(1, 1, 1)), true, true},
                      BoxPairCase{"Touching", AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), false, true},
                      BoxPairCase{"TouchingCorner", AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(2, 2, 2), Vector3f(1, 1, 1)), false, true},
                      BoxPairCase{"ApartOnZ", AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 2.5f), Vector3f(1, 1, 1)), false, false},
                      BoxPairCase{"Nested", AABB(Vector3f(0, 0, 0), Vector3f(5, 5, 5)), AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1)), true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntersectionTest, MinMaxIntersectionWritesTheOverlap)
{
    MinMaxAABB overlap(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    // The overlap is the larger of the minimums and the smaller of the maximums on each axis: x
    // [1, 2], y [0, 1], z [2, 2]. It has no thickness on z and still counts as a hit.
    ASSERT_TRUE(IntersectMinMaxAABB(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2)), MinMaxAABB(Vector3f(1, -1, 2), Vector3f(3, 1, 4)), overlap));
    EXPECT_EQ(overlap.m_Min, Vector3f(1, 0, 2));
    EXPECT_EQ(overlap.m_Max, Vector3f(2, 1, 2));
    // Here x has a gap between 1 and 2. A miss must leave the output as the previous call wrote
    // it, which the next check reads back.
    EXPECT_FALSE(IntersectMinMaxAABB(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), MinMaxAABB(Vector3f(2, 0, 0), Vector3f(3, 1, 1)), overlap));
    EXPECT_EQ(overlap.m_Min, Vector3f(1, 0, 2));
}

TEST(IntersectionTest, BoxSphereIsStrict)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(0.5f, 0, 0), 0.1f)));
    // The centre is 1 away from the face x = 1, so radius 1.01 reaches into the box while radius
    // 1.0 only touches it and is a miss.
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere(Vector3f(2, 0, 0), 1.01f)));
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(2, 0, 0), 1.0f)));
    // The radius exceeds the gap of 1 on x and on y taken separately, yet 1.4 is less than 1.414.
    // A test that compared each axis by itself would wrongly report a hit.
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere(Vector3f(2, 2, 0), 1.4f))); // corner at sqrt(2)
}

// The scale shapes the box, while the centre and radius of the sphere are already in world space
// and are not transformed.
struct TransformedSphereCase
{
    const char* name;
    Vector3f scale;
    Vector3f center;
    float radius;
    bool expected;
};

class TransformedBoxSphereTest : public ::testing::TestWithParam<TransformedSphereCase>
{
};

// A unit box turned a quarter about z, scaled and moved; the sphere is given in
// world space. The world box is exact here, so the answer is known.
TEST_P(TransformedBoxSphereTest, AgreesWithTheWorldBox)
{
    const TransformedSphereCase& c = GetParam();
    // The centre is off the origin so that the turn shows: local x becomes world y, which puts the
    // world centre at (10, 0.5, 0) for scale 1. Scaling local y by 3 therefore widens the box
    // along world x.
    const AABB box(Vector3f(0.5f, 0, 0), Vector3f(1, 1, 1));
    Matrix4x4f m;
    m.SetTRS(Vector3f(10, 0, 0), EulerToQuaternion(Vector3f(0, 0, kPI * 0.5f), kOrderXYZ), c.scale);
    // The kind must come from the same matrix that is passed to the intersection call, as the two
    // are handed over together.
    const TransformScaleKind kind = ClassifyScale(m, 1e-4f);
    // In the two corner cases the sphere centre (14, 2.5, 0) is 1 away from the corner (13, 1.5)
    // on both x and y, a distance of 1.414, so radius 1.5 hits and 1.4 misses.
    const Sphere sphere(c.center, c.radius);
    EXPECT_EQ(IntersectTransformedAABBSphere(box, m, kind, sphere), c.expected) << "kind " << kind;
    AABB world;
    // The second route transforms the box first and then uses the plain box test, so both routes
    // are held to the same expected answer.
    TransformAABB(box, m, world);
    EXPECT_EQ(IntersectAABBSphere(world, sphere), c.expected);
}

// World boxes: scale 1 -> x [9, 11], y [-0.5, 1.5]; scale 2 -> x [8, 12], y [-1, 3];
// scale (1, 3, 1) -> x [7, 13], y [-0.5, 1.5].
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformedBoxSphereTest,
    ::testing::Values(TransformedSphereCase{"NoScaleHit", Vector3f(1, 1, 1), Vector3f(10, 2, 0), 0.6f, true},
                      TransformedSphereCase{"NoScaleMiss", Vector3f(1, 1, 1), Vector3f(10, 2, 0), 0.4f, false},
                      TransformedSphereCase{"UniformHit", Vector3f(2, 2, 2), Vector3f(13, 0, 0), 1.1f, true},
                      TransformedSphereCase{"UniformMiss", Vector3f(2, 2, 2), Vector3f(13, 0, 0), 0.9f, false},
                      TransformedSphereCase{"NonUniformHit", Vector3f(1, 3, 1), Vector3f(13.5f, 0, 0), 0.6f, true},
                      TransformedSphereCase{"NonUniformMiss", Vector3f(1, 3, 1), Vector3f(13.5f, 0, 0), 0.4f, false},
                      TransformedSphereCase{"NonUniformCorner", Vector3f(1, 3, 1), Vector3f(14, 2.5f, 0), 1.5f, true},
                      TransformedSphereCase{"NonUniformCornerMiss", Vector3f(1, 3, 1), Vector3f(14, 2.5f, 0), 1.4f, false},
                      TransformedSphereCase{"NonUniformInside", Vector3f(1, 3, 1), Vector3f(10, 0.5f, 0), 0.01f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Shear: column y is (1, 1, 0), so the box is a parallelogram whose faces are
// y = +-1 and x - y = +-1. The sphere at (3, 0, 0) is sqrt(2) from its corner.
TEST(IntersectionTest, SkewedTransformSeparatesAlongFaceNormals)
{
    Matrix4x4f shear;
    shear.SetBasis(Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 1));
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const TransformScaleKind kind = ClassifyScale(shear, 1e-4f);
    // The checks below pass this kind on, so the test stops here if the shear is classified
    // otherwise.
    ASSERT_EQ(kind, kNonUniformScaleTransform);
    // The nearest corner is (2, 1), at distance 1.414 in the z = 0 plane, which lies between the
    // radii 1.5 and 1.3.
    EXPECT_TRUE(IntersectTransformedAABBSphere(box, shear, kind, Sphere(Vector3f(3, 0, 0), 1.5f)));
    EXPECT_FALSE(IntersectTransformedAABBSphere(box, shear, kind, Sphere(Vector3f(3, 0, 0), 1.3f)));
    // The top face y = 1 runs from x = 0 to x = 2, so the nearest point is (0, 1) at distance 1.5,
    // between the radii 1.4 and 1.6.
    EXPECT_FALSE(IntersectTransformedAABBSphere(box, shear, kind, Sphere(Vector3f(0, 2.5f, 0), 1.4f)));
    EXPECT_TRUE(IntersectTransformedAABBSphere(box, shear, kind, Sphere(Vector3f(0, 2.5f, 0), 1.6f)));
}

// Both normals point into the slab. At x = 5 the second plane gives -5 + 4 = -1, which is behind
// it.
const Plane kSlab[2] = {Plane(Vector3f(1, 0, 0), 0), Plane(Vector3f(-1, 0, 0), 4)}; // 0 <= x <= 4

TEST(IntersectionTest, BoxAgainstPlanes)
{
    const AABB straddling(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // This box spans x [-3, -1], wholly behind the first plane but in front of the second. The
    // touching box below spans x [-2, 0] and has its far side exactly on the first plane, which
    // still counts as intersecting.
    const AABB behindFirst(Vector3f(-2, 0, 0), Vector3f(1, 1, 1));
    const AABB touching(Vector3f(-1, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBPlanes(straddling, kSlab, 2));
    EXPECT_FALSE(IntersectAABBPlanes(behindFirst, kSlab, 2));
    EXPECT_TRUE(IntersectAABBPlanes(touching, kSlab, 2));
    // With a count of zero or less there is no plane to reject the box, so the answer is true even
    // for a box that the full slab rejects.
    EXPECT_TRUE(IntersectAABBPlanes(behindFirst, kSlab, 0));
    EXPECT_TRUE(IntersectAABBPlanes(behindFirst, kSlab, -3));

    // Bit i of the mask enables plane i. Bit 0 selects x >= 0, which rejects this box; bit 1
    // selects x <= 4, which accepts it; an empty mask rejects nothing.
    EXPECT_FALSE(IntersectAABBPlanesMasked(behindFirst, kSlab, 0b01));
    EXPECT_TRUE(IntersectAABBPlanesMasked(behindFirst, kSlab, 0b10));
    EXPECT_TRUE(IntersectAABBPlanesMasked(behindFirst, kSlab, 0));
    // This box spans x [5, 7], so it is the second plane that rejects it.
    EXPECT_FALSE(IntersectAABBPlanesMasked(AABB(Vector3f(6, 0, 0), Vector3f(1, 1, 1)), kSlab, 0b11));
}

TEST(IntersectionTest, RaycastPlanesFindsTheNearestFrontFacingHit)
{
    // The first two planes face the ray at x = 5 and x = 3, and the third is parallel to it. The
    // nearer hit comes second in the array, so returning the first one found would fail.
    const Plane planes[3] = {Plane(Vector3f(-1, 0, 0), 5), Plane(Vector3f(-1, 0, 0), 3), Plane(Vector3f(0, 1, 0), 0)};
    int index = 99;
    EXPECT_FLOAT_EQ(RaycastPlanes(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), planes, 3, index), 3.0f);
    EXPECT_EQ(index, 1);

    // Every plane faces along the ray: no hit.
    const Plane away[2] = {Plane(Vector3f(1, 0, 0), -5), Plane(Vector3f(0.6f, 0.8f, 0), 1)};
    // The first plane lies ahead at x = 5 and is still ignored because its normal points along the
    // ray. A miss returns -1 and also resets the index, which still held 1.
    EXPECT_EQ(RaycastPlanes(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), away, 2, index), -1.0f);
    EXPECT_EQ(index, -1);

    // Parallel planes and planes behind the origin are skipped.
    const Plane skipped[2] = {Plane(Vector3f(0, -1, 0), 2), Plane(Vector3f(-1, 0, 0), -1)};
    // The second plane would be met at exactly -1, the same value that reports a miss, so the
    // index check is what tells the two apart.
    EXPECT_EQ(RaycastPlanes(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), skipped, 2, index), -1.0f);
    EXPECT_EQ(index, -1);
}

TEST(IntersectionTest, DistanceOutsidePlanesTakesThePlaneItIsLeastBehind)
{
    const Plane planes[3] = {Plane(Vector3f(1, 0, 0), 0), Plane(Vector3f(0, 1, 0), 0), Plane(Vector3f(0, 0, 1), 0)};
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f(1, 2, 3), planes, 3), 0.0f);
    // The signed distances are -2, -5 and 1. The plane with the point in front is left out, and of
    // the depths 2 and 5 the smaller is returned. In the next check z also falls behind, by 1, and
    // takes over.
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f(-2, -5, 1), planes, 3), 2.0f);
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f(-2, -5, -1), planes, 3), 1.0f);
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f(-2, -5, -1), planes, 0), 0.0f);
}

// The distance is counted in lengths of the ray direction: "FromBelow" starts 2 below the triangle
// with a direction of length 2 and expects 1. It is not compared for a case that misses.
struct RayTriangleCase
{
    const char* name;
    Ray ray;
    bool hits;
    float distance;
};

class RayTriangleTest : public ::testing::TestWithParam<RayTriangleCase>
{
};

TEST_P(RayTriangleTest, HitsFromEitherSideAndMissesWhenParallel)
{
    // The triangle lies in z = 0 with its hypotenuse on x + y = 2. The point (1, 1) is exactly on
    // that edge and counts as a hit, while (1.1, 1) is outside.
    const Vector3f a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    // A marker that no case expects as a distance, so a miss that wrote to the output would be
    // noticed.
    float distance = -42.0f;
    EXPECT_EQ(IntersectRayTriangle(GetParam().ray, a, b, c, distance), GetParam().hits);
    if (GetParam().hits)
        EXPECT_FLOAT_EQ(distance, GetParam().distance);
    else
        EXPECT_EQ(distance, -42.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Rays, RayTriangleTest,
    ::testing::Values(RayTriangleCase{"FromAbove", Ray(Vector3f(0.5f, 0.5f, 3), Vector3f(0, 0, -1)), true, 3.0f},
                      RayTriangleCase{"FromBelow", Ray(Vector3f(0.5f, 0.5f, -2), Vector3f(0, 0, 2)), true, 1.0f},
                      RayTriangleCase{"OnTheEdge", Ray(Vector3f(1, 1, 1), Vector3f(0, 0, -1)), true, 1.0f},
                      RayTriangleCase{"OutsideTheHypotenuse", Ray(Vector3f(1.1f, 1, 1), Vector3f(0, 0, -1)), false, 0},
                      RayTriangleCase{"OutsideX", Ray(Vector3f(-0.1f, 0.5f, 1), Vector3f(0, 0, -1)), false, 0},
                      RayTriangleCase{"Behind", Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, 1)), false, 0},
                      RayTriangleCase{"Parallel", Ray(Vector3f(0.5f, 0.5f, 0), Vector3f(1, 0, 0)), false, 0},
                      RayTriangleCase{"NearlyParallel", Ray(Vector3f(-1, 0.5f, 1e-7f), Vector3f(1, 0, -1e-7f)), false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntersectionTest, TriangleAreaAndSegmentPlane)
{
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)), 3.0f);
    // Three points on one line must give exactly zero.
    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)), 0.0f);

    const Plane plane(Vector3f(0, 0, 1), -1); // z = 1
    Vector3f point(9, 9, 9);
    // The segment climbs from z = 0 to z = 4 and meets z = 1 a quarter of the way along, at (0.5,
    // 1, 1).
    ASSERT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(2, 4, 4), plane, point));
    EXPECT_TRUE(VectorNear(point, Vector3f(0.5f, 1, 1), 1e-6f));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 2), Vector3f(0, 0, 3), plane, point)); // beyond the end
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(5, 0, 0), plane, point)); // parallel
}
} // namespace
