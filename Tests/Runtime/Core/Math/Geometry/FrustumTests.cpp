/*
 * Tests the eight corners of a view frustum and what is built from them: slices between the near
 * and far faces, and a small sphere around a slice. The corner order links the parts, since
 * slicing pairs corner i with corner i + 4 and the sphere checks pick corners by index. Sphere
 * tests take shapes that lead to different cases, then random slices, then flat input with no
 * unique sphere. Pyramid corners are checked separately against a turned basis.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Geometry/Frustum.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

namespace
{
// The view-space corners of a perspective camera's frustum.
void PerspectiveCorners(float fieldOfView, float aspect, float nearClip, float farClip, Vector3f corners[kFrustumCornerCount])
{
    Matrix4x4f projection, inverse;
    projection.SetPerspective(fieldOfView, aspect, nearClip, farClip);
    ASSERT_TRUE(Matrix4x4f::InvertFull(projection, inverse));
    GetFrustumCorners(inverse, corners);
}

TEST(FrustumCornersTest, IdentityGivesTheClipCubeNearFaceFirst)
{
    Vector3f corners[kFrustumCornerCount];
    GetFrustumCorners(Matrix4x4f::identity, corners);
    // Each face runs round its outline from the lower left, and corner i + 4 is the far end of the
    // edge that starts at corner i.
    const Vector3f expected[8] = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
                                  Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << i;
}

TEST(FrustumCornersTest, InverseProjectionGivesViewSpaceCornersAndZeroWGivesZero)
{
    Vector3f corners[kFrustumCornerCount];
    PerspectiveCorners(90.0f, 2.0f, 1.0f, 10.0f, corners);
    // With a 90 degree field of view the half-height equals the distance, and an aspect of 2
    // doubles the width. Near 1 gives (-2, -1, -1) and far 10 gives (20, 10, -10), as the view
    // looks along -z.
    EXPECT_TRUE(VectorNear(corners[0], Vector3f(-2, -1, -1), 1e-5f));
    EXPECT_TRUE(VectorNear(corners[2], Vector3f(2, 1, -1), 1e-5f));
    EXPECT_TRUE(VectorNear(corners[6], Vector3f(20, 10, -10), 1e-3f));

    // With a zero matrix each corner has w = 0, so dividing by it would give NaN; zero vectors are
    // expected instead.
    Matrix4x4f zero;
    zero.SetZero();
    GetFrustumCorners(zero, corners);
    for (const Vector3f& corner : corners)
        EXPECT_EQ(corner, Vector3f::zero);
}

TEST(FrustumCornersTest, LerpTakesASliceOfEachEdge)
{
    Vector3f corners[kFrustumCornerCount], slice[kFrustumCornerCount];
    GetFrustumCorners(Matrix4x4f::identity, corners);
    LerpFrustumCorners(corners, 0.25f, 0.5f, slice);
    // The edge from corner 1 to corner 5 runs from z -1 to 1, so a quarter along it is -1 + 0.25 *
    // 2 = -0.5 and halfway is 0.
    EXPECT_EQ(slice[1], Vector3f(1, -1, -0.5f));
    EXPECT_EQ(slice[5], Vector3f(1, -1, 0.0f));
    LerpFrustumCorners(corners, 0.0f, 1.0f, slice);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slice[i], corners[i]);
}

TEST(FrustumCornersTest, PyramidCornersSpreadAlongTheMatrixAxes)
{
    Matrix4x4f m;
    // The turned, shifted basis makes swapped axes or a lost translation show up in the results.
    // The base centre lies at (5, 0, 2), and its corners are 0.5 away along both X and Y.
    m.SetBasis(Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1), Vector3f(5, 0, 0));
    Vector3f out[5];
    CalculatePyramidCorners(m, 2.0f, 4.0f, out);
    EXPECT_EQ(out[0], Vector3f(5, 0, 0));
    EXPECT_EQ(out[1], Vector3f(5.5f, -0.5f, 2)); // -X - Y with X = (0, 1, 0), Y = (-1, 0, 0)
    EXPECT_EQ(out[2], Vector3f(5.5f, 0.5f, 2));
    EXPECT_EQ(out[3], Vector3f(4.5f, 0.5f, 2));
    EXPECT_EQ(out[4], Vector3f(4.5f, -0.5f, 2));
}

// Tests corners 0, 3, 5 and 7 only. The allowance has a part that grows with the radius and a
// fixed part for very small spheres.
bool HoldsCorners(const Vector3f corners[8], const Vector3f& center, float radius)
{
    for (int i : {0, 3, 5, 7})
        if (Magnitude(corners[i] - center) > radius * (1.0f + 1e-4f) + 1e-5f)
            return false;
    return true;
}

TEST(MinimumSphereTest, AWideFarFaceUsesTheFarDiagonal)
{
    Vector3f corners[kFrustumCornerCount];
    PerspectiveCorners(90.0f, 1.0f, 0.1f, 10.0f, corners);
    Vector3f center;
    float radius;
    MinimumSphereOfFrustumSlice(corners, center, radius);
    EXPECT_TRUE(VectorNear(center, (corners[5] + corners[7]) * 0.5f, 1e-5f));
    EXPECT_NEAR(radius, Magnitude(corners[5] - center), 1e-5f);
    EXPECT_TRUE(HoldsCorners(corners, center, radius));
}

TEST(MinimumSphereTest, AWideNearFaceUsesTheNearDiagonal)
{
    Vector3f corners[kFrustumCornerCount];
    const float nearHalf = 10.0f, farHalf = 0.5f;
    const float xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = Vector3f(xy[i][0] * nearHalf, xy[i][1] * nearHalf, 0);
        // The shift by -5 keeps far corners 5 and 7 inside the expected sphere. Unshifted, corner
        // 5 would have x = 0.5, more than 10 from the centre at x = -10.
        corners[i + 4] = Vector3f(xy[i][0] * farHalf - 5.0f, xy[i][1] * farHalf, -1);
    }
    Vector3f center;
    float radius;
    MinimumSphereOfFrustumSlice(corners, center, radius);
    // The centre is the midpoint of corners 0 and 3, (-10, -10, 0) and (-10, 10, 0), and the
    // radius is half the 20 between them.
    EXPECT_TRUE(VectorNear(center, Vector3f(-10, 0, 0), 1e-6f));
    EXPECT_FLOAT_EQ(radius, 10.0f);
}

TEST(MinimumSphereTest, OtherwiseTheSphereThroughTheFourCorners)
{
    Vector3f corners[kFrustumCornerCount];
    GetFrustumCorners(Matrix4x4f::identity, corners);
    // Moving the cube off the origin shows that the centre is computed from the corners. The half
    // diagonal stays at the square root of 3.
    for (Vector3f& corner : corners)
        corner += Vector3f(1, 2, 3);
    Vector3f center;
    float radius;
    MinimumSphereOfFrustumSlice(corners, center, radius);
    EXPECT_TRUE(VectorNear(center, Vector3f(1, 2, 3), 1e-5f));
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-5f);
}

TEST(MinimumSphereTest, HoldsTheUsedCornersOfRandomSlices)
{
    TestRandom random(17);
    for (int i = 0; i < 100; ++i)
    {
        Vector3f corners[kFrustumCornerCount], slice[kFrustumCornerCount];
        PerspectiveCorners(random.Range(10, 150), random.Range(0.3f, 3), random.Range(0.1f, 2), random.Range(5, 200), corners);
        // The start is at most 0.5 and the length at most 0.5, so a slice stays within the
        // frustum, and the least length of 0.05 keeps its two ends apart.
        const float a = random.Range(0, 0.5f);
        LerpFrustumCorners(corners, a, a + random.Range(0.05f, 0.5f), slice);
        Vector3f center;
        float radius;
        MinimumSphereOfFrustumSlice(slice, center, radius);
        EXPECT_TRUE(HoldsCorners(slice, center, radius)) << i;
    }
}

TEST(MinimumSphereTest, CoplanarCornersGetASphereAroundThemInsteadOfNaN)
{
    Vector3f corners[kFrustumCornerCount];
    // With x at 0 throughout, the corners lie in one plane. Four such points do not fix a single
    // sphere, so solving for one can divide by zero; the result must still be finite and hold the
    // corners.
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f(0, static_cast<float>(i % 4), static_cast<float>(i / 4) * 5.0f);
    Vector3f center;
    float radius;
    MinimumSphereOfFrustumSlice(corners, center, radius);
    EXPECT_TRUE(IsFinite(center));
    EXPECT_TRUE(IsFinite(radius));
    EXPECT_TRUE(HoldsCorners(corners, center, radius));
}
} // namespace
