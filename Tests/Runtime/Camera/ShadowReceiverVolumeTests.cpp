/*
 * Checks which bounds count as shadow receivers and how the fade values are derived, both for a
 * cull sphere and for shadow planes. Record sends a test camera through the culling set-up, and
 * the resulting CameraShadowCullInfo feeds the volume test and the fade parameters. The final
 * scale and bias are checked separately with plain numbers.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Camera/CameraShadowCullSetup.h"
#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Camera/ShadowReceiverVolume.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

// The receiver volume and the fade of a camera's values: a camera at the
// origin looking down +z (field of view 60, far 1000) with a shadow distance
// of 100. Its cull sphere sits h = 0.4 (1 - 60 / 180) of the distance ahead
// with radius (1 - h) 100: centre z 26.67, radius 73.33.
namespace
{
class ShadowReceiverVolume : public CameraTest
{
protected:
    // Projection 1 gives a record with a cull sphere and projection 0 one with shadow planes. The
    // culling parameters are calculated first because the set-up takes them as input.
    CameraShadowCullInfo Record(int32_t projection)
    {
        Camera& camera = MakeCamera();
        camera.SetFieldOfView(60.0f);
        camera.SetFar(1000.0f);
        SceneCullingParameters parameters;
        camera.CalculateCullingParameters(parameters);
        CameraShadowCullInfo info;
        SetupCameraShadowCullInfo(camera, nullptr, 0, parameters, projection, info, 100.0f);
        return info;
    }
};

TEST_F(ShadowReceiverVolume, BoundsAreTestedAgainstTheCullSphereOrTheShadowPlanes)
{
    struct Case
    {
        int32_t projection;
        Vector3f center;
        float extent;
        bool inside;
        const char* what;
    };
    // On the z axis the sphere runs from 26.67 - 73.33 = -46.67 to 26.67 + 73.33 = 100. A box at
    // 101 with half size 2 starts at 99 and reaches in, while one at 110 with half size 1 starts
    // at 109 and misses.
    const Case cases[] = {
        {1, Vector3f(0, 0, 90), 1.0f, true, "sphere: centre inside"},
        {1, Vector3f(0, 0, 101), 2.0f, true, "sphere: centre outside, box reaches in"},
        {1, Vector3f(0, 0, 110), 1.0f, false, "sphere: beyond it"},
        {1, Vector3f(0, 0, -40), 1.0f, true, "sphere: behind the camera, still inside"},
        {1, Vector3f(0, 0, -60), 1.0f, false, "sphere: behind it"},
        {1, Vector3f(200, 0, 50), 1.0f, false, "sphere: far to the side"},
        {0, Vector3f(0, 0, 50), 1.0f, true, "planes: in view before the shadow distance"},
        {0, Vector3f(0, 0, 100.5f), 1.0f, true, "planes: across the far plane"},
        {0, Vector3f(0, 0, 110), 1.0f, false, "planes: beyond the shadow distance"},
        {0, Vector3f(0, 0, -5), 1.0f, false, "planes: behind the camera"},
        {0, Vector3f(200, 0, 50), 1.0f, false, "planes: outside a side plane"},
    };
    // Ordered by projection, so a case's projection value is also the index of its record.
    const CameraShadowCullInfo records[2] = {Record(0), Record(1)};
    ASSERT_FALSE(records[0].useCullSphere);
    ASSERT_TRUE(records[1].useCullSphere);
    ASSERT_NEAR(records[1].cullSphereCenter.z, 0.4f * (2.0f / 3.0f) * 100.0f, 1e-3f);
    for (const Case& c : cases)
    {
        const AABB bounds(c.center, Vector3f(c.extent, c.extent, c.extent));
        EXPECT_EQ(IsInShadowReceiverVolume(records[c.projection], bounds), c.inside) << c.what;
    }
}

TEST_F(ShadowReceiverVolume, TheCentreTestUsesTheRecordsSquaredRadius)
{
    // A record whose squared radius says more than its radius: a centre
    // inside by the squared radius counts even where the box misses the
    // sphere of the radius.
    CameraShadowCullInfo info = Record(1);
    const AABB bounds(info.cullSphereCenter + Vector3f(0, 0, 80), Vector3f(1, 1, 1));
    EXPECT_FALSE(IsInShadowReceiverVolume(info, bounds));
    // The box centre is 80 away, so its squared distance is 6400. That is below 81 * 81 = 6561,
    // and the centre test now passes although the box starts at 79, beyond the radius of 73.33.
    info.cullSphereRadiusSq = 81.0f * 81.0f;
    EXPECT_TRUE(IsInShadowReceiverVolume(info, bounds));
}

TEST_F(ShadowReceiverVolume, FadeValuesComeFromTheSphereOrTheShadowDistance)
{
    const CameraShadowCullInfo sphere = Record(1);
    const ShadowFadeParams fromSphere = GetShadowFadeParams(sphere);
    // The fourth component tells the two kinds apart: 1 with the sphere's centre, 0 with a zero
    // centre for the planes.
    EXPECT_EQ(fromSphere.centerAndType, Vector4f(sphere.cullSphereCenter.x, sphere.cullSphereCenter.y, sphere.cullSphereCenter.z, 1.0f));
    EXPECT_FLOAT_EQ(fromSphere.shadowDistance, 100.0f);
    EXPECT_FLOAT_EQ(fromSphere.fadeDistance, sphere.cullSphereRadius);

    const ShadowFadeParams fromPlanes = GetShadowFadeParams(Record(0));
    EXPECT_EQ(fromPlanes.centerAndType, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(fromPlanes.shadowDistance, 100.0f);
    EXPECT_FLOAT_EQ(fromPlanes.fadeDistance, 100.0f);

    struct Case
    {
        float strength, a, b;
        Vector4f expected;
    };
    // Used when b, or both distances, are zero. For a = 150 and b = 0 the plain formula would give
    // 6.67 and 0.033, but the expected result is an infinite second value, 0 and a bias of 1.
    const float inf = std::numeric_limits<float>::infinity();
    // Far clip 1000: (1 - s, 1000 / a, 5 / a, 1 - 5 b / a).
    const Case cases[] = {
        {0.25f, 100.0f, 100.0f, Vector4f(0.75f, 10.0f, 0.05f, -4.0f)},
        {1.0f, 100.0f, 73.33333f, Vector4f(0.0f, 10.0f, 0.05f, 1.0f - 3.6666665f)},
        {0.5f, 150.0f, 0.0f, Vector4f(0.5f, inf, 0.0f, 1.0f)},
        {0.5f, 0.0f, 0.0f, Vector4f(0.5f, inf, 0.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        const Vector4f f = ComputeShadowFadeScaleBias(1000.0f, c.strength, c.a, c.b);
        EXPECT_FLOAT_EQ(f.x, c.expected.x) << c.a << " " << c.b;
        // This value can be infinite. EXPECT_FLOAT_EQ accepts two equal infinities, whereas the
        // difference taken by EXPECT_NEAR would not be a number.
        EXPECT_FLOAT_EQ(f.y, c.expected.y) << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(f.z, c.expected.z) << c.a << " " << c.b;
        EXPECT_NEAR(f.w, c.expected.w, 1e-5f) << c.a << " " << c.b;
    }
}
} // namespace
