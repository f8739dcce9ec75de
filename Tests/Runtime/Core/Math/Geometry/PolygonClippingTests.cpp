/*
 * Checks clipping polygons by a plane, collecting them in a list, bounding their projection, and
 * clipping a frustum to a box with extrusion. Clipping keeps the part in front of the plane and
 * reports the points it creates in a second array. The bounds tests feed a PolygonList through a
 * plane and a matrix and check the resulting box. The frustum tests build a cube's eight corners
 * through a scale matrix and then examine the output as pairs, a point followed by its extrusion.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Geometry/Frustum.h"
#include "Runtime/Core/Math/Geometry/PolygonClipping.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

namespace
{
const Plane kXAtLeastOne(Vector3f(1, 0, 0), -1); // x >= 1 is in front

TEST(ClipPolygonTest, ATriangleWhollyBehindLeavesNothing)
{
    // The largest x is 0.9, just short of the plane at x = 1. A polygon that is clipped away
    // returns false and adds to neither array.
    const Vector3f triangle[3] = {Vector3f(0, 0, 0), Vector3f(0.5f, 1, 0), Vector3f(0.9f, 0, 0)};
    dynamic_array<Vector3f> output, newPoints;
    EXPECT_FALSE(ClipPolygonByPlane(triangle, 3, kXAtLeastOne, output, newPoints));
    EXPECT_TRUE(output.empty());
    EXPECT_TRUE(newPoints.empty());
}

TEST(ClipPolygonTest, AQuadCutThroughTwoEdgesStaysAQuadWithTwoNewPoints)
{
    const Vector3f quad[4] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0), Vector3f(0, 2, 0)};
    dynamic_array<Vector3f> output, newPoints;
    newPoints.push_back(Vector3f(7, 7, 7)); // new points are appended, not replaced
    // Edge 0-1 enters the front side at (1, 0, 0) and edge 2-3 leaves it at (1, 2, 0). The output
    // keeps the winding of the input, with the entry point in place of the dropped first corner.
    ASSERT_TRUE(ClipPolygonByPlane(quad, 4, kXAtLeastOne, output, newPoints));
    ASSERT_EQ(output.size(), 4u);
    EXPECT_EQ(output[0], Vector3f(1, 0, 0));
    EXPECT_EQ(output[1], Vector3f(2, 0, 0));
    EXPECT_EQ(output[2], Vector3f(2, 2, 0));
    EXPECT_EQ(output[3], Vector3f(1, 2, 0));
    // The count includes the point placed there beforehand, so the two cut points sit at indices 1
    // and 2.
    ASSERT_EQ(newPoints.size(), 3u);
    EXPECT_EQ(newPoints[1], Vector3f(1, 0, 0));
    EXPECT_EQ(newPoints[2], Vector3f(1, 2, 0));
}

TEST(ClipPolygonTest, APolygonInFrontIsKeptWholeAndDegenerateInputIsRefused)
{
    // The first vertex lies exactly on the plane. It is kept as part of the polygon and must not
    // be reported as a new point.
    const Vector3f triangle[3] = {Vector3f(1, 0, 0), Vector3f(3, 0, 0), Vector3f(2, 1, 0)};
    dynamic_array<Vector3f> output, newPoints;
    ASSERT_TRUE(ClipPolygonByPlane(triangle, 3, kXAtLeastOne, output, newPoints));
    ASSERT_EQ(output.size(), 3u);
    // The vertices come out rotated by one place, with the first input vertex last, so callers can
    // rely on the cyclic order but not on the starting index.
    EXPECT_EQ(output[2], triangle[0]);
    EXPECT_TRUE(newPoints.empty());

    // Emptied so that the check below speaks only for the refused call, whose two vertices do not
    // form a polygon.
    output.clear();
    EXPECT_FALSE(ClipPolygonByPlane(triangle, 2, kXAtLeastOne, output, newPoints));
    EXPECT_TRUE(output.empty());
}

TEST(PolygonListTest, RefusesPolygonsPastTheByteCount)
{
    PolygonList list;
    dynamic_array<Vector3f> many(300, Vector3f::zero);
    // A refused polygon must leave no trace: after the next call the list holds one count of 255
    // and exactly 255 vertices.
    EXPECT_FALSE(list.Add(many.data(), 300));
    EXPECT_TRUE(list.Add(many.data(), 255));
    EXPECT_EQ(list.counts[0], 255);
    EXPECT_EQ(list.vertices.size(), 255u);
}

TEST(ProjectClippedPolygonsBoundsTest, LimitsXAndYToTheClipSquare)
{
    PolygonList list;
    // This quad reaches past the clip square on x and y, while the triangle below reaches far on
    // z. Together they show that x and y are cut to [-1, 1] and z is left as it is, from -4 to 7.
    const Vector3f wide[4] = {Vector3f(-3, -5, 0.5f), Vector3f(3, -5, 0.5f), Vector3f(3, 5, 0.5f), Vector3f(-3, 5, 0.5f)};
    const Vector3f deep[3] = {Vector3f(0, 0, -4), Vector3f(0.5f, 0, 7), Vector3f(0, 0.5f, 7)};
    list.Add(wide, 4);
    list.Add(deep, 3);
    // Every vertex has z + 100 > 0, so this plane removes nothing.
    const Plane keepAll(Vector3f(0, 0, 1), 100);
    MinMaxAABB bounds;
    ProjectClippedPolygonsBounds(list, keepAll, Matrix4x4f::identity, bounds);
    EXPECT_EQ(bounds.m_Min, Vector3f(-1, -1, -4));
    EXPECT_EQ(bounds.m_Max, Vector3f(1, 1, 7));

    // Clipping away z < 0 drops the deep triangle's first vertex.
    MinMaxAABB clipped;
    // The cut adds points at z = 0 on the triangle's edges, and these become the new lower bound.
    ProjectClippedPolygonsBounds(list, Plane(Vector3f(0, 0, 1), 0), Matrix4x4f::identity, clipped);
    EXPECT_NEAR(clipped.m_Min.z, 0.0f, 1e-5f);
}

TEST(ProjectClippedPolygonsBoundsTest, DividesByW)
{
    Matrix4x4f projection;
    // With a 90 degree field of view and aspect 1 the view reaches 2 to each side at depth 2, so x
    // = 0.5 projects to 0.25 and y = 1 to 0.5.
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    PolygonList list;
    const Vector3f triangle[3] = {Vector3f(-0.5f, 0, -2), Vector3f(0.5f, 0, -2), Vector3f(0, 1, -2)};
    list.Add(triangle, 3);
    MinMaxAABB bounds;
    ProjectClippedPolygonsBounds(list, Plane(Vector3f(0, 0, -1), 0), projection, bounds);
    EXPECT_NEAR(bounds.m_Min.x, -0.25f, 1e-6f);
    EXPECT_NEAR(bounds.m_Max.x, 0.25f, 1e-6f);
    EXPECT_NEAR(bounds.m_Max.y, 0.5f, 1e-6f);
}

// A frustum of the clip cube scaled by 2 (corners at +-2).
void CubeCorners(float half, Vector3f corners[8])
{
    Matrix4x4f scale;
    scale.SetScale(Vector3f(half, half, half));
    GetFrustumCorners(scale, corners);
}

// The limits are inclusive and widened by epsilon on both sides, to allow for rounding in clipped
// points.
bool Inside(const MinMaxAABB& box, const Vector3f& p, float epsilon)
{
    for (int i = 0; i < 3; ++i)
        if (p[i] < box.m_Min[i] - epsilon || p[i] > box.m_Max[i] + epsilon)
            return false;
    return true;
}

TEST(ClipFrustumByBoundsTest, AFrustumInsideTheBoundsIsExtrudedToTheirFaces)
{
    Vector3f corners[8];
    CubeCorners(1.0f, corners);
    const MinMaxAABB bounds(Vector3f(-5, -5, -5), Vector3f(5, 5, 5));
    dynamic_array<Vector3f> output;
    // The cube lies wholly inside the bounds, so its six faces stay uncut: 6 faces x 4 vertices x
    // 2 points = 48.
    ClipFrustumByBoundsAndExtrude(corners, Vector3f(0, -1, 0), bounds, output);
    ASSERT_EQ(output.size(), 48u); // six quads, a vertex and its extrusion each
    for (size_t i = 0; i < output.size(); i += 2)
    {
        EXPECT_TRUE(Inside(MinMaxAABB(Vector3f(-1, -1, -1), Vector3f(1, 1, 1)), output[i], 1e-6f));
        // Along -direction, that is up, to the top of the bounds.
        EXPECT_TRUE(VectorNear(output[i + 1], Vector3f(output[i].x, 5, output[i].z), 1e-5f));
    }
}

TEST(ClipFrustumByBoundsTest, APartlyOutsideFrustumStaysWithinTheBounds)
{
    Vector3f corners[8];
    CubeCorners(2.0f, corners);
    // On each axis one limit comes from the cube and the other from these bounds, so both kinds of
    // face take part in the result.
    const MinMaxAABB bounds(Vector3f(-1, -3, 0), Vector3f(3, 1, 1));
    dynamic_array<Vector3f> output;
    // The direction slants on all three axes, so an extrusion that stopped at the wrong face would
    // leave the bounds and fail the check in the loop.
    ClipFrustumByBoundsAndExtrude(corners, Normalize(Vector3f(1, 2, 3)), bounds, output);
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.size() % 2, 0u);
    bool reachesCorner = false;
    for (const Vector3f& p : output)
    {
        EXPECT_TRUE(Inside(bounds, p, 1e-5f)) << p.x << " " << p.y << " " << p.z;
        reachesCorner = reachesCorner || CompareApproximately(p, Vector3f(2, 1, 1), 1e-5f);
    }
    // The overlap box [-1, 2] x [-2, 1] x [0, 1] has its corner (2, 1, 1) on a cap.
    EXPECT_TRUE(reachesCorner);
}

TEST(ClipFrustumByBoundsTest, AFrustumOutsideTheBoundsLeavesNothing)
{
    Vector3f corners[8];
    CubeCorners(1.0f, corners);
    dynamic_array<Vector3f> output;
    // The cube ends at 1 and the bounds start at 5, so nothing is left to extrude and the output
    // stays empty.
    ClipFrustumByBoundsAndExtrude(corners, Vector3f(0, 0, 1), MinMaxAABB(Vector3f(5, 5, 5), Vector3f(6, 6, 6)), output);
    EXPECT_TRUE(output.empty());
}
} // namespace
