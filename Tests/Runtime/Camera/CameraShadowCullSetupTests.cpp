/*
 * Checks how a camera's culling values become the matrix, planes and sphere that shadow culling
 * works with. Each case takes a camera from the shared fixture, sends it through one helper that
 * computes the culling parameters and then the shadow setup, and compares the filled record with
 * numbers worked out from the camera. The last case hands the record on to the caster test, so its
 * plane distances are judged by which boxes they keep and reject.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/CameraShadowCullSetup.h"
#include "Runtime/Camera/Scene/CullingParameters.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/ShadowReceiverVolume.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

// The camera values camera culling fills for light and shadow work.
namespace
{
class CameraShadowCullSetup : public CameraTest
{
protected:
    // The order matters: the setup takes the culling parameters, so the camera has to compute them
    // first. In the cases below projection 0 leaves the cull sphere off and projection 1 turns it
    // on.
    CameraShadowCullInfo Record(Camera& camera, int32_t projection, float distance)
    {
        SceneCullingParameters parameters;
        camera.CalculateCullingParameters(parameters);
        CameraShadowCullInfo info;
        SetupCameraShadowCullInfo(camera, nullptr, 0, parameters, projection, info, distance);
        return info;
    }
};

void ExpectCullMatrixNear(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " element " << i;
}

TEST_F(CameraShadowCullSetup, APlainCameraCullsShadowsWithItsOwnMatrix)
{
    Camera& camera = MakeCamera();
    TransformOf(camera).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    const CameraShadowCullInfo info = Record(camera, 0, 80.0f);
    ExpectCullMatrixNear(info.cullWorldToClip, camera.GetWorldToClipMatrix(), 1e-6f, "cull matrix");
    EXPECT_NEAR(info.forward.z, 1.0f, 1e-6f);
    // Far planes at the shadow distance and at the far clip, near at the near clip.
    const float base = Dot(info.forward, info.position);
    // The camera stands at z 3 and looks along +z, so base is 3. The far distances are 3 + 80 = 83
    // and 3 + 1000 = 1003. The near plane faces the other way, so its base is negated: -3 - 0.3 =
    // -3.3.
    EXPECT_NEAR(info.shadowPlanes[5].distance, base + 80.0f, 1e-4f);
    EXPECT_NEAR(info.cameraPlanes[5].distance, base + camera.GetFarClipPlane(), 1e-3f);
    EXPECT_NEAR(info.shadowPlanes[4].distance, -base - camera.GetNearClipPlane(), 1e-5f);
    EXPECT_FLOAT_EQ(info.shadowDistanceFraction, 80.0f / info.projectionFar);
    EXPECT_FALSE(info.useCullSphere);
    // With the sphere unused its radius is huge, not zero.
    EXPECT_FLOAT_EQ(info.cullSphereRadius, 1e15f);
}

TEST_F(CameraShadowCullSetup, AnObliqueCameraCullsShadowsWithItsFieldOfViewAndAspect)
{
    Camera& camera = MakeCamera();
    TransformOf(camera).SetPosition(Vector3f(0.0f, 1.0f, -5.0f));
    camera.SetFieldOfView(50.0f);
    camera.SetAspect(1.5f);
    // Only two elements of the z row change below, so the scales for field of view and aspect in
    // the x and y rows survive, and a plain perspective matrix can be rebuilt from the camera's
    // settings.
    Matrix4x4f oblique = camera.GetProjectionMatrix();
    // A tilted near plane (a clip plane folded into the projection's z row).
    oblique.Get(2, 0) = 0.4f;
    oblique.Get(2, 1) = -0.3f;
    camera.SetProjectionMatrix(oblique);
    const CameraShadowCullInfo info = Record(camera, 0, 60.0f);

    Matrix4x4f expected;
    MultiplyMatrices4x4(&info.standardProjection, &camera.GetWorldToCameraMatrix(), &expected);
    ExpectCullMatrixNear(info.cullWorldToClip, expected, 1e-5f, "rebuilt matrix");
    Matrix4x4f standard;
    standard.SetPerspective(50.0f, 1.5f, info.projectionNear, info.projectionFar);
    ExpectCullMatrixNear(info.standardProjection, standard, 1e-6f, "standard projection");
    // The element differences are summed to prove that the oblique matrix really departs from the
    // rebuilt one. Without this the comparison above could also pass on the camera's own matrix.
    float difference = 0.0f;
    for (int i = 0; i < 16; ++i)
        difference += std::abs(info.cullWorldToClip[i] - info.worldToClip[i]);
    EXPECT_GT(difference, 0.1f) << "the camera's own matrix is not used";
}

TEST_F(CameraShadowCullSetup, TheCullSphereSitsAlongTheViewWithItsShareOfTheDistance)
{
    struct Case
    {
        bool orthographic;
        float fieldOfView;
        float h;
    };
    // The share h moves the sphere forward and shrinks it by the same amount, so its far point
    // stays at the shadow distance. At 60 degrees h is 0.4 * (1 - 1/3) = 0.267, giving centre 26.7
    // and radius 73.3. At 200 degrees the formula would go negative and h stops at 0. An
    // orthographic camera takes the full 0.4 whatever its field of view: centre 40, radius 60.
    for (const Case& c : {Case{false, 60.0f, 0.4f * (1.0f - 60.0f / 180.0f)}, Case{false, 200.0f, 0.0f}, Case{true, 60.0f, 0.4f}})
    {
        Camera& camera = MakeCamera();
        camera.SetOrthographic(c.orthographic);
        camera.SetFieldOfView(c.fieldOfView);
        const CameraShadowCullInfo info = Record(camera, 1, 100.0f);
        EXPECT_TRUE(info.useCullSphere);
        EXPECT_NEAR(info.cullSphereCenter.z, info.position.z + c.h * 100.0f, 1e-3f) << c.fieldOfView;
        EXPECT_NEAR(info.cullSphereRadius, (1.0f - c.h) * 100.0f, 1e-3f) << c.fieldOfView;
        EXPECT_NEAR(info.cullSphereRadiusSq, info.cullSphereRadius * info.cullSphereRadius, 1e-1f);
        const ShadowFadeParams fade = GetShadowFadeParams(info);
        EXPECT_EQ(fade.centerAndType.w, 1.0f);
        EXPECT_EQ(fade.shadowDistance, 100.0f);
        EXPECT_EQ(fade.fadeDistance, info.cullSphereRadius);
    }
}

// At z -500 the far plane distance is -500 + 1000 = 500, so a box at 400 stays and one at 600
// goes. Adding the base twice would give 0 and lose the first box; at z 700 it would give 2400 and
// wrongly keep the box at 1800.
TEST_F(CameraShadowCullSetup, LayerDistancesCountTheFarPlanesBaseOnce)
{
    // Far from the origin the base is large: casters up to the far clip stay.
    for (float z : {-500.0f, 0.0f, 700.0f})
    {
        Camera& camera = MakeCamera();
        camera.SetFar(1000.0f);
        TransformOf(camera).SetPosition(Vector3f(0.0f, 0.0f, z));
        const CameraShadowCullInfo info = Record(camera, 0, 150.0f);
        ShadowCullParameters shadow;
        // The parameters hold only a pointer, so the record has to outlive both caster checks.
        shadow.cameraInfo = &info;
        SceneNode node;
        node.SetShadowCastingMode(kShadowCastingOn);
        EXPECT_TRUE(IsShadowCaster(shadow, node, AABB(Vector3f(0.0f, 0.0f, z + 900.0f), Vector3f(1, 1, 1)))) << z;
        EXPECT_FALSE(IsShadowCaster(shadow, node, AABB(Vector3f(0.0f, 0.0f, z + 1100.0f), Vector3f(1, 1, 1)))) << z;
    }
}
} // namespace
