#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/Lighting/LightingLimits.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Camera/Shadows/ShadowLimits.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/Plane.h"

namespace
{
Plane MakePlane(const Vector3f& normal, float distance)
{
    const float length = Magnitude(normal);
    return Plane(normal / length, distance / length);
}

const bool kNoSkip[6] = {false, false, false, false, false, false};

// A box view [-1, 1]^3 (orthographic, clip space = world space).
void BoxPlanes(Plane planes[6])
{
    const Vector3f normals[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(normals[i], 1.0f);
}

TEST(ShadowCasterCullingPlanes, MoreThanTenCandidatesKeepTheFirstTenInOrder)
{
    // Left and right face the light, bottom and top do not, and the near
    // plane does not while the far one does: 3 planes, 4 side edges, 2 near
    // edges and 2 far edges make 11 candidates.
    Plane planes[6] = {MakePlane(Vector3f(1, 0, -0.5f), 1), MakePlane(Vector3f(-1, 0, -0.5f), 1), MakePlane(Vector3f(0, 1, 0.5f), 1),
                       MakePlane(Vector3f(0, -1, 0.5f), 1), MakePlane(Vector3f(0, 0, 1), 1),         MakePlane(Vector3f(0, 0, -1), 1)};
    const Vector3f light = Normalize(Vector3f(0.1f, 0.2f, 1.0f));
    Plane out[kMaxShadowCasterCullingPlanes + 2];
    const int32_t count = CalculateShadowCasterCullingPlanes(true, planes, Matrix4x4f::identity, Vector3f(0, 0, 0), kLightDirectional, light, out,
                                                             kNoSkip, 1.0f, 1.0f);
    ASSERT_EQ(count, kMaxShadowCasterCullingPlanes);
    // The planes facing away from the light come first, in index order.
    for (int i = 0; i < 3; ++i)
    {
        const int source = i < 2 ? i : 5;
        EXPECT_NEAR(Dot(out[i].normal, planes[source].normal), 1.0f, 1e-6f) << i;
        EXPECT_NEAR(out[i].distance, planes[source].distance, 1e-6f) << i;
    }
    // Then the silhouette planes, every one parallel to the light.
    for (int i = 3; i < count; ++i)
        EXPECT_NEAR(Dot(out[i].normal, light), 0.0f, 1e-5f) << i;

    // Without plane 0 (one candidate and one side edge fewer) the dropped
    // eleventh plane comes into the list as its last.
    const bool skipLeft[6] = {true, false, false, false, false, false};
    Plane fewer[kMaxShadowCasterCullingPlanes];
    const int32_t fewerCount = CalculateShadowCasterCullingPlanes(true, planes, Matrix4x4f::identity, Vector3f(0, 0, 0), kLightDirectional, light,
                                                                  fewer, skipLeft, 1.0f, 1.0f);
    ASSERT_EQ(fewerCount, 9);
    const Plane& last = fewer[fewerCount - 1];
    for (int i = 0; i < count; ++i)
        EXPECT_FALSE(std::abs(Dot(out[i].normal, last.normal) - 1.0f) < 1e-5f && std::abs(out[i].distance - last.distance) < 1e-5f) << i;
}

TEST(ShadowCasterCullingPlanes, ADirectionalLightSweepsTheViewAwayFromItself)
{
    Plane planes[6];
    BoxPlanes(planes);
    const Vector3f light = Normalize(Vector3f(0.0f, -1.0f, 0.3f));
    Plane out[kMaxShadowCasterCullingPlanes];
    const int32_t count = CalculateShadowCasterCullingPlanes(true, planes, Matrix4x4f::identity, Vector3f(0, 0, 0), kLightDirectional, light, out,
                                                             kNoSkip, 1.0f, 1.0f);
    ASSERT_GT(count, 0);
    struct Case
    {
        Vector3f center;
        bool inside;
    };
    // Above the view (toward the light) a caster shadows it; below or beside it not.
    const Case cases[] = {{Vector3f(0, 0, 0), true}, {Vector3f(0, 5, -1.0f), true}, {Vector3f(0, -5, 0), false}, {Vector3f(5, 0, 0), false}};
    for (const Case& c : cases)
        EXPECT_EQ(IntersectAABBPlanes(AABB(c.center, Vector3f(0.2f, 0.2f, 0.2f)), out, count), c.inside) << c.center.x << " " << c.center.y;
}

TEST(ShadowCasterCullingPlanes, APointLightInsideTheViewKeepsTheView)
{
    Plane planes[6];
    BoxPlanes(planes);
    Plane out[kMaxShadowCasterCullingPlanes];
    const int32_t count =
        CalculateShadowCasterCullingPlanes(true, planes, Matrix4x4f::identity, Vector3f(0, 0, 0), kLightPoint, Vector3f(0.2f, 0.1f, 0.0f), out, kNoSkip,
                                           1.0f, 1.0f);
    ASSERT_EQ(count, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[i].distance, planes[i].distance) << i;

    // Just behind the right plane, the plane moves onto the light.
    const Vector3f near(1.005f, 0.0f, 0.0f);
    ASSERT_EQ(CalculateShadowCasterCullingPlanes(true, planes, Matrix4x4f::identity, Vector3f(0, 0, 0), kLightPoint, near, out, kNoSkip, 1.0f, 1.0f), 6);
    EXPECT_NEAR(out[1].GetDistanceToPoint(near), 0.0f, 1e-6f);
    // Far behind it, the plane goes: casters between the light and the view count.
    const int32_t outsideCount = CalculateShadowCasterCullingPlanes(true, planes, Matrix4x4f::identity, Vector3f(0, 0, 0), kLightPoint,
                                                                    Vector3f(3.0f, 0.0f, 0.0f), out, kNoSkip, 1.0f, 1.0f);
    ASSERT_EQ(outsideCount, 5);
    EXPECT_TRUE(IntersectAABBPlanes(AABB(Vector3f(2.0f, 0, 0), Vector3f(0.1f, 0.1f, 0.1f)), out, outsideCount)) << "between light and view";
    EXPECT_FALSE(IntersectAABBPlanes(AABB(Vector3f(2.0f, 5.0f, 0), Vector3f(0.1f, 0.1f, 0.1f)), out, outsideCount)) << "off to the side";
}
} // namespace
