#include <gtest/gtest.h>

#include "Runtime/Camera/Probes/ProjectorMatrices.h"

namespace
{
Vector4f Apply(const Matrix4x4f& m, const Vector3f& p) { return m.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f)); }

ProjectorProjection Orthographic()
{
    ProjectorProjection projection;
    projection.orthographic = true;
    projection.orthographicSize = 2.0f;
    projection.aspect = 1.5f;
    projection.nearClip = 1.0f;
    projection.farClip = 11.0f;
    return projection;
}

TEST(ProjectorMatrices, AnOrthographicProjectorSpansSizeTimesAspect)
{
    Matrix4x4f expected;
    expected.SetOrtho(-3.0f, 3.0f, -2.0f, 2.0f, 1.0f, 11.0f);
    const Matrix4x4f p = ComputeProjectorProjection(Orthographic());
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(p.m_Data[i], expected.m_Data[i]) << i;
}

TEST(ProjectorMatrices, TheCornersOfTheProjectionMapToTheTexture)
{
    ProjectorMatrices m;
    Matrix4x4f identity;
    identity.SetIdentity();
    ComputeProjectorMatrices(Orthographic(), identity, m);
    // In front of the projector (local +z), at the frustum's corners.
    const Vector4f topRight = Apply(m.projector, Vector3f(3, 2, 6));
    EXPECT_NEAR(topRight.x / topRight.w, 1.0f, 1e-5f);
    EXPECT_NEAR(topRight.y / topRight.w, 1.0f, 1e-5f);
    const Vector4f bottomLeft = Apply(m.projector, Vector3f(-3, -2, 6));
    EXPECT_NEAR(bottomLeft.x / bottomLeft.w, 0.0f, 1e-5f);
    EXPECT_NEAR(bottomLeft.y / bottomLeft.w, 0.0f, 1e-5f);
    // Distance over far and the place between the clip planes, in x.
    EXPECT_NEAR(Apply(m.distance, Vector3f(1, 1, 5.5f)).x, 0.5f, 1e-6f);
    EXPECT_NEAR(Apply(m.clip, Vector3f(1, 1, 6)).x, 0.5f, 1e-6f);
    EXPECT_NEAR(Apply(m.clip, Vector3f(0, 0, 1)).x, 0.0f, 1e-6f);
    // The culling matrix is the projection of the flipped local space: the
    // near plane is at clip z -1 (the device's convention on this side).
    const Vector4f nearPoint = Apply(m.culling, Vector3f(0, 0, 1));
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-5f);
}

TEST(ProjectorMatrices, APerspectiveProjectorFollowsItsTransform)
{
    ProjectorProjection projection;
    projection.fieldOfView = 90.0f;
    projection.aspect = 1.0f;
    projection.nearClip = 0.5f;
    projection.farClip = 10.0f;
    Matrix4x4f worldToLocal;
    worldToLocal.SetTranslate(Vector3f(0, 0, -4));  // the projector stands at z = 4
    ProjectorMatrices m;
    ComputeProjectorMatrices(projection, worldToLocal, m);
    // At 2 in front of it a 90-degree frustum is 2 wide each way.
    const Vector4f edge = Apply(m.projector, Vector3f(2, 0, 6));
    EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-5f);
    EXPECT_NEAR(edge.y / edge.w, 0.5f, 1e-5f);
    EXPECT_NEAR(Apply(m.distance, Vector3f(0, 0, 9)).x, 0.5f, 1e-6f);
}
} // namespace
