/*
 * Checks that planes packed four at a time give the same answers as testing them one by one.
 * PrepareSIMDPlanes turns each group of four planes into four rows, and the box and sphere tests
 * take those rows with a count rounded up to a multiple of four. The fixture builds one frustum in
 * both forms and compares the four-wide and scalar versions with a reference answer. Boxes and
 * spheres placed exactly on a plane settle the cases that random input is unlikely to reach.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/SimdPlanes.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

namespace
{
Plane MakePlane(float x, float y, float z, float d) { return Plane(Vector3f(x, y, z), d); }

TEST(SimdPlanesTest, SixPlanesBecomeTwoGroupsWithTheLastPlaneRepeated)
{
    Plane planes[6];
    // Each component has its own range, so an expected row shows which plane and which component
    // every lane came from.
    for (int i = 0; i < 6; ++i)
        planes[i] = MakePlane(static_cast<float>(i), 10.0f + i, 20.0f + i, 30.0f + i);
    Vector4f rows[8];
    ASSERT_EQ(PrepareSIMDPlanes(planes, 6, rows), 8);
    // The rows of a group hold the normals' x, y and z and then the distances, one plane per lane.
    // In the second group lanes 2 and 3 repeat plane 5, so the padding cannot change an answer.
    EXPECT_EQ(rows[0], Vector4f(0, 1, 2, 3));
    EXPECT_EQ(rows[1], Vector4f(10, 11, 12, 13));
    EXPECT_EQ(rows[3], Vector4f(30, 31, 32, 33));
    EXPECT_EQ(rows[4], Vector4f(4, 5, 5, 5));
    EXPECT_EQ(rows[5], Vector4f(14, 15, 15, 15));
    EXPECT_EQ(rows[6], Vector4f(24, 25, 25, 25));
    EXPECT_EQ(rows[7], Vector4f(34, 35, 35, 35));
}

TEST(SimdPlanesTest, CountsRoundUpToFour)
{
    EXPECT_EQ(RoundUpSIMDPlaneCount(1), 4);
    EXPECT_EQ(RoundUpSIMDPlaneCount(4), 4);
    EXPECT_EQ(RoundUpSIMDPlaneCount(5), 8);
    Vector4f rows[4] = {};
    const Plane one = MakePlane(0, 1, 0, 2);
    ASSERT_EQ(PrepareSIMDPlanes(&one, 1, rows), 4);
    EXPECT_EQ(rows[1], Vector4f(1, 1, 1, 1));
    EXPECT_EQ(PrepareSIMDPlanes(&one, 0, rows), 0);
    // The box lies far behind the one plane held in the rows, so it passes only because a count of
    // zero tests nothing.
    EXPECT_TRUE(IntersectAABBSIMDPlanes(AABB(Vector3f(0, -100, 0), Vector3f(1, 1, 1)), rows, 0));
}

// The planes of a perspective frustum looking down -z, plus boxes and spheres
// around it. Every form of the test must give the same answer for every box.
class SimdPlanesAgreementTest : public ::testing::Test
{
protected:
    // The four side planes pass through the origin and open by 0.7 per unit of depth, and the last
    // two keep z between -60 and -0.5. A fatal failure here makes gtest skip the test body, so no
    // test runs on rows that were not prepared.
    void SetUp() override
    {
        const float n = 0.5f, f = 60.0f, s = 0.7f;
        m_Planes[0] = MakePlane(1, 0, -s, 0);
        m_Planes[1] = MakePlane(-1, 0, -s, 0);
        m_Planes[2] = MakePlane(0, 1, -s, 0);
        m_Planes[3] = MakePlane(0, -1, -s, 0);
        m_Planes[4] = MakePlane(0, 0, -1, -n);
        m_Planes[5] = MakePlane(0, 0, 1, f);
        for (Plane& plane : m_Planes)
        {
            // The distance is divided by the same length as the normal, which keeps the plane
            // where it is. The sphere test compares plane distances with a radius and needs unit
            // normals for that.
            const float length = Magnitude(plane.normal);
            plane.normal /= length;
            plane.distance /= length;
        }
        ASSERT_EQ(PrepareSIMDPlanes(m_Planes, 6, m_Rows), 8);
    }

    Plane m_Planes[6];
    Vector4f m_Rows[8];
};

TEST_F(SimdPlanesAgreementTest, BoxesGetTheSameAnswerFromEveryForm)
{
    TestRandom random(2024);
    int inside = 0, outside = 0;
    for (int i = 0; i < 5000; ++i)
    {
        const AABB box(random.Vector(-60, 60), random.Vector(0, 4));
        // The unpacked frustum test serves as the reference for both packed forms.
        const bool scalar = IntersectAABBFrustum(box, m_Planes);
        EXPECT_EQ(IntersectAABBSIMDPlanes(box, m_Rows, 8), scalar);
        EXPECT_EQ(IntersectAABBSIMDPlanesScalar(box, m_Rows, 8), scalar);
        (scalar ? inside : outside) += 1;
    }
    // Both answers must actually occur for the comparison to mean anything.
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
}

TEST_F(SimdPlanesAgreementTest, BoxesExactlyTouchingAPlaneCountAsInside)
{
    // The planes bound x to [-2, 5], y to [0, 1] and z to at most 3. Five planes put the last one
    // alone in the second group, so touchingLast tests that group and its repeated lanes.
    const Plane axisPlanes[5] = {MakePlane(1, 0, 0, 2), MakePlane(0, 1, 0, 0), MakePlane(0, 0, -1, 3),
                                 MakePlane(-1, 0, 0, 5), MakePlane(0, -1, 0, 1)};
    Vector4f rows[8];
    ASSERT_EQ(PrepareSIMDPlanes(axisPlanes, 5, rows), 8);
    const AABB touching(Vector3f(-3, 0.5f, 0), Vector3f(1, 0.5f, 0.5f));   // its max x is -2
    const AABB justOutside(Vector3f(-3.5f, 0.5f, 0), Vector3f(1, 0.5f, 0.5f));
    const AABB touchingLast(Vector3f(0, 2, 0), Vector3f(1, 1, 1));        // its min y is 1
    for (const AABB& box : {touching, justOutside, touchingLast})
    {
        const bool scalar = IntersectAABBPlanes(box, axisPlanes, 5);
        EXPECT_EQ(IntersectAABBSIMDPlanes(box, rows, 8), scalar);
        EXPECT_EQ(IntersectAABBSIMDPlanesScalar(box, rows, 8), scalar);
    }
    // Agreement alone would also hold if all forms were wrong in the same way, so the answers
    // themselves are fixed here.
    EXPECT_TRUE(IntersectAABBPlanes(touching, axisPlanes, 5));
    EXPECT_FALSE(IntersectAABBPlanes(justOutside, axisPlanes, 5));
    EXPECT_TRUE(IntersectAABBPlanes(touchingLast, axisPlanes, 5));
}

TEST_F(SimdPlanesAgreementTest, SpheresAreOutsideOnlyWhenWhollyBehindOnePlane)
{
    TestRandom random(99);
    for (int i = 0; i < 3000; ++i)
    {
        const Sphere sphere(random.Vector(-60, 60), random.Range(0, 5));
        // A sphere is rejected when its centre is further behind some plane than its radius. One
        // near a corner of the frustum can pass without touching it, and the packed forms must
        // give that same answer.
        bool expected = true;
        for (const Plane& plane : m_Planes)
            expected = expected && !(plane.GetDistanceToPoint(sphere.center) < -sphere.radius);
        EXPECT_EQ(IntersectSphereSIMDPlanes(sphere, m_Rows, 8), expected);
        EXPECT_EQ(IntersectSphereSIMDPlanesScalar(sphere, m_Rows, 8), expected);
    }
    // On the near plane's back side, radius exactly the distance: inside.
    EXPECT_TRUE(IntersectSphereSIMDPlanes(Sphere(Vector3f(0, 0, 0), 0.5f), m_Rows, 8));
    EXPECT_FALSE(IntersectSphereSIMDPlanes(Sphere(Vector3f(0, 0, 0), 0.49f), m_Rows, 8));
}
} // namespace
