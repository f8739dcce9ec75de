/*
 * Checks the camera component from its defaults through to drawing a sky. The cases set values on
 * cameras made by the shared fixture and read back what the camera derives from them: repaired
 * settings, pixel rectangles, rendering paths, matrices and converted points. Others follow a
 * camera's ties to the render manager, its target texture and its image effects. Many are tables
 * run against a single camera, so a row sets each value it depends on and inherits nothing from
 * the row before.
 */
#include <cmath>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// The float comparison allows a few units in the last place, so it suits values that are stored or
// computed in a step or two, not long matrix chains.
void ExpectRect(const Rectf& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

// Takes an absolute tolerance, because points sent through a matrix and its inverse gather more
// error than a float comparison allows.
void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, AResetCameraHasTheDefaultsAndOneBeforeResetIsNotValidToRender)
{
    Camera& camera = MakeCamera();
    EXPECT_EQ(camera.GetClearFlags(), 1u);
    ExpectRect(camera.GetNormalizedViewportRect(), 0, 0, 1, 1);
    EXPECT_FLOAT_EQ(camera.GetNearClipPlane(), 0.3f);
    EXPECT_FLOAT_EQ(camera.GetFarClipPlane(), 1000.0f);
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(camera.GetOrthographicSize(), 5.0f);
    EXPECT_EQ(camera.GetRenderingPath(), -1);
    EXPECT_EQ(camera.GetTargetEye(), 3);
    EXPECT_TRUE(camera.GetHDR());
    EXPECT_TRUE(camera.GetAllowMSAA());
    EXPECT_EQ(camera.GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera.GetDepthTextureMode(), 0);
    EXPECT_TRUE(camera.IsValidToRender());

    // Made without Reset, so its flags and viewport are still zero. Cameras from MakeCamera have
    // been reset already and cannot show this state.
    Camera* fresh = NewTestObject<Camera>();
    EXPECT_EQ(fresh->GetClearFlags(), 0u);
    ExpectRect(fresh->GetNormalizedViewportRect(), 0, 0, 0, 0);
    EXPECT_FALSE(fresh->IsValidToRender());
    // The fixture did not record this camera, so the test has to destroy it.
    Object::DestroyObjectImmediately(fresh);
}

TEST_F(CameraTest, ConsistencyClampsThePathAndThePlanes)
{
    struct Case
    {
        bool orthographic;
        float nearClip, farClip;
        int32_t path;
        float expectedNear, expectedFar;
        int32_t expectedPath;
    };
    // A perspective near plane of 0 is raised to 0.01, and the far plane is then kept 0.01 beyond
    // it, at 0.02. An orthographic camera may keep near at 0, so its far becomes 0.01. Paths are
    // held between -1 and 3: 7 becomes 3 and -5 becomes -1.
    const Case cases[] = {
        {false, 0.0f, 0.0f, 1, 0.01f, 0.02f, 1},
        {true, 0.0f, 0.0f, 1, 0.0f, 0.01f, 1},
        {false, 1.0f, 50.0f, 7, 1.0f, 50.0f, 3},
        {false, 1.0f, 50.0f, -5, 1.0f, 50.0f, -1},
    };
    Camera& camera = MakeCamera();
    for (const Case& c : cases)
    {
        camera.SetOrthographic(c.orthographic);
        camera.SetNear(c.nearClip);
        camera.SetFar(c.farClip);
        camera.SetRenderingPath(c.path);
        camera.CheckConsistency();
        EXPECT_FLOAT_EQ(camera.GetNearClipPlane(), c.expectedNear) << c.orthographic << " " << c.nearClip;
        EXPECT_NEAR(camera.GetFarClipPlane(), c.expectedFar, 1e-6f) << c.orthographic << " " << c.nearClip;
        EXPECT_EQ(camera.GetRenderingPath(), c.expectedPath);
    }
}

// A value that cannot be used is replaced by its reset default, not by the nearest legal one, and
// each replacement logs one error that names the camera.
TEST_F(CameraTest, ConsistencyRepairsAViewAThatIsNotFiniteOrOutOfRangeWithAnErrorEach)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case
    {
        const char* name;
        bool orthographic;
        Rectf viewport;
        float nearClip, farClip, fieldOfView;
        Rectf expectedViewport;
        float expectedNear, expectedFar, expectedFieldOfView;
        size_t errors;
    };
    // One bad element replaces the whole viewport, so the last row logs four errors and not seven.
    // In perspective the field of view has to lie between 0 and 180, both excluded: 179 stays and
    // 180 becomes 60. An orthographic camera keeps a field of view of 0 and a near plane of -1,
    // but NaN is still repaired.
    const Case cases[] = {
        {"sound", false, {0.25f, 0.0f, 0.5f, 1.0f}, 1.0f, 50.0f, 179.0f, {0.25f, 0.0f, 0.5f, 1.0f}, 1.0f, 50.0f, 179.0f, 0},
        {"NaN viewport x", false, {nan, 0.0f, 1.0f, 1.0f}, 1.0f, 50.0f, 40.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 50.0f, 40.0f, 1},
        {"infinite viewport height", false, {0.5f, 0.5f, 0.5f, -inf}, 1.0f, 50.0f, 40.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 50.0f, 40.0f, 1},
        {"NaN near", false, {0.0f, 0.0f, 1.0f, 1.0f}, nan, 50.0f, 40.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 0.3f, 50.0f, 40.0f, 1},
        {"infinite far", false, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, inf, 40.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 1000.0f, 40.0f, 1},
        {"NaN field of view", false, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 50.0f, nan, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 50.0f, 60.0f, 1},
        {"no field of view", false, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 50.0f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 50.0f, 60.0f, 1},
        {"negative field of view", false, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 50.0f, -30.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 50.0f, 60.0f, 1},
        {"half-turn field of view", false, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 50.0f, 180.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 50.0f, 60.0f, 1},
        {"orthographic without field of view", true, {0.0f, 0.0f, 1.0f, 1.0f}, -1.0f, 50.0f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}, -1.0f, 50.0f, 0.0f, 0},
        {"orthographic NaN field of view", true, {0.0f, 0.0f, 1.0f, 1.0f}, -1.0f, 50.0f, nan, {0.0f, 0.0f, 1.0f, 1.0f}, -1.0f, 50.0f, 60.0f, 1},
        {"all four", false, {nan, nan, nan, nan}, nan, nan, nan, {0.0f, 0.0f, 1.0f, 1.0f}, 0.3f, 1000.0f, 60.0f, 4},
    };
    // One camera serves the whole table, so the five setters run for each row and overwrite what
    // the last repair left.
    Camera& camera = MakeCamera();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        camera.SetOrthographic(c.orthographic);
        camera.SetNormalizedViewportRect(c.viewport);
        camera.SetNear(c.nearClip);
        camera.SetFar(c.farClip);
        camera.SetFieldOfView(c.fieldOfView);
        // Cleared after the setters, so the count covers only what the consistency check reports.
        log.Clear();
        camera.CheckConsistency();
        ExpectRect(camera.GetNormalizedViewportRect(), c.expectedViewport.x, c.expectedViewport.y, c.expectedViewport.width,
                   c.expectedViewport.height);
        EXPECT_FLOAT_EQ(camera.GetNearClipPlane(), c.expectedNear);
        EXPECT_FLOAT_EQ(camera.GetFarClipPlane(), c.expectedFar);
        EXPECT_FLOAT_EQ(camera.GetFieldOfView(), c.expectedFieldOfView);
        ASSERT_EQ(log.Entries().size(), c.errors);
        for (const CapturedLog::Entry& entry : log.Entries())
        {
            EXPECT_EQ(entry.type, kLogTypeError) << entry.message;
            // The instance ID lets a logged error be traced back to the camera that caused it.
            EXPECT_EQ(entry.instanceID, camera.GetInstanceID()) << entry.message;
            EXPECT_NE(entry.message.find("Camera"), std::string::npos) << entry.message;
        }
    }
    // The last row broke all four values, so this camera has just been through the full repair.
    EXPECT_TRUE(camera.IsValidToRender()) << "the repaired view renders";
}

TEST_F(CameraTest, TheViewportIsCutToTheTarget)
{
    struct Case
    {
        Rectf viewport;
        Rectf expected;
    };
    // The edges are cut, not the size. The first row spans 512 to 1536 across and is cut at 1024,
    // leaving 512. The second spans -512 to 512 and loses its left half. The last starts at 1536,
    // beyond the target: its width becomes 0 while x stays where it was.
    const Case cases[] = {
        {{0.5f, 0.5f, 1.0f, 1.0f}, {512, 384, 512, 384}},
        {{-0.5f, 0.0f, 1.0f, 1.0f}, {0, 0, 512, 768}},
        {{0.0f, 0.0f, 1.0f, 1.0f}, {0, 0, 1024, 768}},
        {{1.5f, 0.0f, 1.0f, 1.0f}, {1536, 0, 0, 768}},
    };
    Camera& camera = MakeCamera();
    camera.SetTargetTexture(&MakeTexture(1024, 768));
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        const Rectf r = camera.GetPixelRect();
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
    // The last row left a rectangle of no width, so a full viewport is set before the aspect is
    // read: 1024 / 768 is about 1.33.
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1024.0f / 768.0f) << "the aspect follows the pixel rectangle";
}

// Both edges are rounded and the size is their difference, so neighbouring rectangles share an
// edge without gap or overlap. In the first row x runs from 10.4 to 30.6, which gives 10 to 31 and
// a width of 21; rounding the width of 20.2 by itself would give 20.
TEST_F(CameraTest, RectanglesRoundFromTheirEdges)
{
    struct Case
    {
        Rectf rect;
        RectInt expected;
    };
    // The far edge is not taken below 0: from -3 with size 1 it would be -2, becomes 0, and the
    // size is 3. That is also why a height of -INFINITY from 2 gives -2. In the last row -INFINITY
    // + INFINITY is NaN, so the far edge is 0, and 0 - INT32_MIN is limited to INT32_MAX.
    // 2147483520 is the largest float below 2 to the power 31.
    const Case cases[] = {
        {{10.4f, 10.6f, 20.2f, 20.2f}, {10, 11, 21, 20}},
        {{-0.7f, 0.0f, 1.0f, 1.0f}, {-1, 0, 1, 1}},
        {{0.0f, 0.0f, 1024.0f, 768.0f}, {0, 0, 1024, 768}},
        {{-3.0f, -3.0f, 1.0f, 1.0f}, {-3, -3, 3, 3}},
        // Values no int32 holds never reach a conversion: NaN is 0, the
        // rest the nearest whole value, and a size stays within int32.
        {{std::nanf(""), 0.0f, std::nanf(""), 1.0f}, {0, 0, 0, 1}},
        {{0.0f, 0.0f, INFINITY, INFINITY}, {0, 0, 2147483520, 2147483520}},
        {{1e30f, 2.0f, 1e30f, -INFINITY}, {2147483520, 2, 0, -2}},
        {{-INFINITY, -INFINITY, INFINITY, INFINITY}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundRectToPixelRect(c.rect), c.expected) << c.rect.x << " " << c.rect.y;
}

TEST_F(CameraTest, AnObliqueProjectionMakesADeferredCameraForwardAndKeepsTheNonObliqueOne)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathDeferredShading);
    EXPECT_EQ(camera.CalculateRenderingPath(), kRenderPathDeferredShading);
    // Taken before the projection is changed, as the reference for the check at the end of this
    // half.
    const Matrix4x4f plain = camera.GetNonObliqueProjectionMatrix(camera.GetNearClipPlane());
    Matrix4x4f oblique = camera.GetProjectionMatrix();
    // A nonzero x element in the z row tilts the near plane, which is what makes the projection
    // oblique.
    oblique.Get(2, 0) = 0.25f;
    camera.SetProjectionMatrix(oblique);
    EXPECT_EQ(camera.CalculateRenderingPath(), kRenderPathForward);
    // Although an explicit matrix is now set, the non-oblique one still equals the matrix from
    // before the tilt.
    EXPECT_TRUE(CompareApproximately(camera.GetNonObliqueProjectionMatrix(camera.GetNearClipPlane()), plain));

    // Without the device's deferred support, and orthographic, the path is forward too.
    Camera& other = MakeCamera("other");
    other.SetRenderingPath(kRenderPathLegacyDeferred);
    EXPECT_EQ(other.CalculateRenderingPath(), kRenderPathLegacyDeferred);
    GetGraphicsCaps().hasDeferredLighting = false;
    EXPECT_EQ(other.CalculateRenderingPath(), kRenderPathForward);
    // Support is switched back on so that the orthographic setting is the only reason left for the
    // forward path.
    GetGraphicsCaps().hasDeferredLighting = true;
    other.SetOrthographic(true);
    EXPECT_EQ(other.CalculateRenderingPath(), kRenderPathForward);
}

TEST_F(CameraTest, ThePathOfTheGraphicsSettingsTierStandsInForMinusOne)
{
    GraphicsSettings& settings = MakeGraphicsSettings();
    // Index 1 belongs to kGraphicsTier2, while the fixture starts on kGraphicsTier1, index 0. The
    // camera keeps its reset path of -1, so its result changes only when the active tier does.
    settings.GetTierSettings(1).renderingPath = kRenderPathDeferredShading;
    Camera& camera = MakeCamera();
    EXPECT_EQ(camera.CalculateRenderingPath(), 0) << "tier 1 is zero";
    GetGraphicsCaps().activeTier = kGraphicsTier2;
    EXPECT_EQ(camera.CalculateRenderingPath(), kRenderPathDeferredShading);
}

TEST_F(CameraTest, ScreenViewportAndWorldPointsRoundTrip)
{
    Camera& camera = MakeCamera();
    // The texture fixes the pixel size at 640 by 480, so the screen points below do not depend on
    // a window.
    camera.SetTargetTexture(&MakeTexture(640, 480));
    TransformOf(camera).SetPosition(Vector3f(1.0f, 2.0f, -5.0f));
    // Turned and moved off the origin, so that a mix-up of world and camera axes would show.
    TransformOf(camera).SetRotation(EulerToQuaternion(Vector3f(0.2f, 0.4f, 0.0f), 0));
    const Vector3f points[] = {{1.0f, 2.0f, 5.0f}, {3.0f, 1.0f, 2.0f}, {-1.0f, 4.0f, 10.0f}};
    for (bool orthographic : {false, true})
    {
        camera.SetOrthographic(orthographic);
        // The third component is the depth. It has to survive the round trip as well as the two
        // pixel coordinates.
        for (const Vector3f& screen : {Vector3f(320.0f, 240.0f, 7.0f), Vector3f(10.0f, 400.0f, 3.0f), Vector3f(600.5f, 20.25f, 50.0f)})
        {
            const Vector3f world = camera.ScreenToWorldPoint(screen);
            // Starts false, so the check proves that the conversion reported success.
            bool ok = false;
            ExpectNear(camera.WorldToScreenPoint(world, &ok), screen, 1e-2f);
            EXPECT_TRUE(ok);
            const Vector3f viewport = camera.ScreenToViewportPoint(screen);
            ExpectNear(camera.ViewportToWorldPoint(viewport), world, 1e-3f);
        }
        // The same trip from the other end: world points to the viewport and back.
        for (const Vector3f& world : points)
        {
            const Vector3f viewport = camera.WorldToViewportPoint(world);
            ExpectNear(camera.ViewportToWorldPoint(viewport), world, 1e-3f);
        }
        Vector3f origin;
        Vector3f direction;
        camera.ScreenPointToRay(100.0f, 200.0f, origin, direction);
        EXPECT_NEAR(Magnitude(direction), 1.0f, 1e-4f);
        // Any point on the ray has to land on the pixel it was cast through. Only x and y are
        // compared, since the depth after 20 units depends on the angle between the ray and the
        // view axis.
        const Vector3f along = origin + direction * 20.0f;
        const Vector3f back = camera.WorldToScreenPoint(along);
        EXPECT_NEAR(back.x, 100.0f, 1e-2f) << orthographic;
        EXPECT_NEAR(back.y, 200.0f, 1e-2f) << orthographic;
    }
}

TEST_F(CameraTest, FailedConversionsGiveTheZeroVectorOrTheForwardRay)
{
    Camera& camera = MakeCamera();
    camera.SetTargetTexture(&MakeTexture(640, 480));
    TransformOf(camera).SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    // A zero matrix has no inverse and gives each point a w of 0, so conversions fail in both
    // directions.
    Matrix4x4f flat;
    flat.SetZero();
    camera.SetProjectionMatrix(flat);
    EXPECT_EQ(camera.ScreenToWorldPoint(Vector3f(10, 10, 10)), Vector3f(0, 0, 0));
    // Starts true here, so that the failure has to write false.
    bool ok = true;
    EXPECT_EQ(camera.WorldToScreenPoint(Vector3f(1, 2, 3), &ok), Vector3f(0, 0, 0));
    EXPECT_FALSE(ok);
    Vector3f origin;
    Vector3f direction;
    // The fallback ray starts at the camera's position and runs along its forward axis, which is
    // +z because the camera is not rotated.
    camera.ScreenPointToRay(10.0f, 10.0f, origin, direction);
    EXPECT_EQ(origin, Vector3f(4, 5, 6));
    EXPECT_EQ(direction, Vector3f(0, 0, 1));
}

TEST_F(CameraTest, ReleasingATargetClearsItsSurfacesSilentlyAndDestroyingItGoesBackToTheBackBuffer)
{
    Camera& enabled = MakeCamera("enabled");
    Camera& disabled = MakeCamera("disabled");
    RenderTexture& texture = MakeTexture(256, 128);
    enabled.SetTargetTexture(&texture);
    disabled.SetTargetTexture(&texture);
    // The disabled camera shares the texture to show that it is updated in the same way and only
    // the error message is left out.
    disabled.SetEnabled(false);
    ASSERT_TRUE(enabled.GetTargetColorSurface(0).IsValid());
    EXPECT_EQ(enabled.GetTargetTexture(), &texture);

    // Releasing frees the surfaces but not the texture object, so the cameras drop their surfaces
    // and keep the texture as target.
    texture.Release();
    EXPECT_FALSE(enabled.GetTargetColorSurface(0).IsValid());
    EXPECT_FALSE(enabled.GetTargetDepthSurface().IsValid());
    EXPECT_EQ(enabled.GetTargetTexture(), &texture) << "a release keeps the target";
    EXPECT_TRUE(log.Entries().empty());

    // Once the texture object itself is gone no target is left to keep, so both cameras take over
    // the device's back buffer surfaces.
    DestroyNow(texture);
    EXPECT_EQ(log.CountContaining("Releasing render texture that is set as Camera.targetTexture!"), 1u) << "only the enabled camera reports";
    for (Camera* camera : {&enabled, &disabled})
    {
        EXPECT_EQ(camera->GetTargetTexture(), nullptr);
        EXPECT_EQ(camera->GetTargetColorSurface(0), device.GetBackBufferColorSurface());
        EXPECT_EQ(camera->GetTargetDepthSurface(), device.GetBackBufferDepthSurface());
    }
}

TEST_F(CameraTest, ATargetTextureMovesTheCameraToTheOffscreenList)
{
    Camera& camera = MakeCamera();
    RenderManager& manager = GetRenderManager();
    // The lists hold instance IDs, not pointers, so the camera is searched for by its ID.
    auto contains = [](const RenderManager::CameraList& list, const Camera& c) {
        return std::find(list.begin(), list.end(), c.GetInstanceID()) != list.end();
    };
    EXPECT_TRUE(contains(manager.GetOnscreenCameras(), camera));
    camera.SetTargetTexture(&MakeTexture(64, 64));
    EXPECT_TRUE(contains(manager.GetOffscreenCameras(), camera));
    EXPECT_FALSE(contains(manager.GetOnscreenCameras(), camera));
    camera.SetTargetTexture(nullptr);
    EXPECT_TRUE(contains(manager.GetOnscreenCameras(), camera));
}

TEST_F(CameraTest, AllCamerasRefusesAnArrayOneShort)
{
    MakeCamera("a");
    // Only this camera draws into a texture, which puts it in the off-screen list and therefore
    // last in the result: a, c, b.
    MakeCamera("b").SetTargetTexture(&MakeTexture(32, 32));
    MakeCamera("c");
    const int32_t count = Camera::GetAllCamerasCount();
    // The count includes the off-screen camera. It is asserted because the array's size and the
    // indices below depend on it.
    ASSERT_EQ(count, 3);
    std::vector<Camera*> cameras(static_cast<size_t>(count), nullptr);
    // An array that is too short gives -1 and an error, not a partial result.
    EXPECT_EQ(Camera::GetAllCameras(cameras.data(), count - 1), -1);
    EXPECT_EQ(log.CountContaining("Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to "
                                  "get the needed size."),
              1u);
    ASSERT_EQ(Camera::GetAllCameras(cameras.data(), count), 3);
    EXPECT_STREQ(cameras[0]->GetName(), "a") << "on-screen cameras first";
    EXPECT_STREQ(cameras[1]->GetName(), "c");
    EXPECT_STREQ(cameras[2]->GetName(), "b");
}

TEST_F(CameraTest, MatricesFollowTheTransformAndTheSettings)
{
    Camera& camera = MakeCamera();
    // A target of 200 by 100 gives the aspect of 2 used in the expected matrices.
    camera.SetTargetTexture(&MakeTexture(200, 100));
    TransformOf(camera).SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    // Camera space looks down -z: a point in front of the camera has negative z.
    EXPECT_NEAR(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0, 0, 0)).z, -10.0f, 1e-5f);
    // The move after the first read shows that the view matrix is worked out again and not kept
    // from before. The field of view is changed below for the same reason.
    TransformOf(camera).SetPosition(Vector3f(0.0f, 0.0f, -4.0f));
    EXPECT_NEAR(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0, 0, 0)).z, -4.0f, 1e-5f);
    Matrix4x4f expected;
    expected.SetPerspective(60.0f, 2.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(camera.GetProjectionMatrix(), expected));
    camera.SetFieldOfView(30.0f);
    expected.SetPerspective(30.0f, 2.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(camera.GetProjectionMatrix(), expected));
    Matrix4x4f clip = expected;
    // The product is projection times view, in that order, as points are multiplied from the
    // right.
    clip.MultiplyInPlace(camera.GetWorldToCameraMatrix());
    EXPECT_TRUE(CompareApproximately(camera.GetWorldToClipMatrix(), clip));
    // With no culling matrix set explicitly, culling uses the same matrix as rendering.
    EXPECT_TRUE(CompareApproximately(camera.GetCullingMatrix(), clip));

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(2.0f);
    // The orthographic size is half the height: 2 gives -2 to 2 upwards and, with the aspect of 2,
    // -4 to 4 across.
    expected.SetOrtho(-4.0f, 4.0f, -2.0f, 2.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(camera.GetProjectionMatrix(), expected));
    // Re-ranged to a nearer plane, the orthographic depth elements change alone.
    const Matrix4x4f ranged = camera.GetNonObliqueProjectionMatrix(1.0f);
    // With near 1 and far 1000 the depth range is 999, so the scale is -2 / 999 and the offset
    // -(1000 + 1) / 999.
    EXPECT_FLOAT_EQ(ranged.Get(2, 2), -2.0f / 999.0f);
    EXPECT_FLOAT_EQ(ranged.Get(2, 3), -1001.0f / 999.0f);
    EXPECT_FLOAT_EQ(ranged.Get(0, 0), expected.Get(0, 0));
}

TEST_F(CameraTest, ProjectionNearAndFarAreReadBackFromAnExplicitMatrix)
{
    Camera& camera = MakeCamera();
    Matrix4x4f projection;
    projection.SetPerspective(50.0f, 1.5f, 2.0f, 300.0f);
    camera.SetProjectionMatrix(projection);
    EXPECT_NEAR(camera.GetProjectionNear(), 2.0f, 1e-3f);
    // The tolerance is far wider than for the near plane, because the far distance comes from a
    // small difference of two nearly equal numbers and magnifies rounding.
    EXPECT_NEAR(camera.GetProjectionFar(), 300.0f, 0.5f);
    // After the reset the near plane comes from the camera's own setting again, 0.3.
    camera.ResetProjectionMatrix();
    EXPECT_FLOAT_EQ(camera.GetProjectionNear(), 0.3f);
}

TEST_F(CameraTest, SavedMatricesComeBackWithTheirImplicitFlags)
{
    Camera& camera = MakeCamera();
    Camera::MatrixSnapshot snapshot;
    // Saved while the view matrix still follows the transform; the snapshot has to keep that fact
    // along with the values.
    camera.SaveMatrices(snapshot);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    camera.SetWorldToCameraMatrix(view);
    EXPECT_TRUE(CompareApproximately(camera.GetWorldToCameraMatrix(), view));
    camera.RestoreMatrices(snapshot);
    // The camera moves only after the restore. Had just the old matrix been put back, z would be 0
    // and not 5.
    TransformOf(camera).SetPosition(Vector3f(0, 0, 5));
    EXPECT_NEAR(camera.GetWorldToCameraMatrix().GetPosition().z, 5.0f, 1e-5f) << "implicit again: it follows the transform";
}

TEST_F(CameraTest, ImageEffectsKeepComponentOrderAndReplaceEqualEntries)
{
    Camera& camera = MakeCamera();
    ImageFilterCallback first = [](Object*, Object*, Object*) {};
    ImageFilterCallback second = [](Object*, Object*, Object*) {};
    // The fourth value sends an effect to the opaque list, the third marks it as going to LDR. The
    // third call repeats the component and callback of the first, so it replaces that entry, and
    // the list keeps one effect, now with the LDR mark.
    camera.AddImageEffect(ImageFilter{nullptr, first, false, false});
    camera.AddImageEffect(ImageFilter{nullptr, second, false, true});
    camera.AddImageEffect(ImageFilter{nullptr, first, true, false});
    EXPECT_EQ(camera.GetImageFilters().afterEverything.size(), 1u);
    EXPECT_TRUE(camera.GetImageFilters().afterEverything[0].transformsToLDR);
    EXPECT_EQ(camera.GetImageFilters().opaque.size(), 1u);
    EXPECT_TRUE(camera.HasImageEffects());
    // Removal matches the component and callback only. The first effect is stored with its LDR
    // mark but removed without it, and the second is found in the opaque list although the
    // argument does not ask for that list.
    camera.RemoveImageEffect(ImageFilter{nullptr, first, false, false});
    camera.RemoveImageEffect(ImageFilter{nullptr, second, false, false});
    EXPECT_FALSE(camera.HasImageEffects());
}

TEST_F(CameraTest, MotionVectorBitsMakeTheRegistryKeepPreviousMatrices)
{
    Camera& camera = MakeCamera();
    RenderManager& manager = GetRenderManager();
    // Checked before the mode is set, so the later true can only come from this camera's motion
    // vector bit.
    EXPECT_FALSE(manager.AnyCameraNeedsPreviousMatrices());
    camera.SetDepthTextureMode(kDepthTexMotionVectorsBit | kDepthTexDepthBit);
    EXPECT_EQ(camera.GetDepthTextureMode(), 5);
    EXPECT_TRUE(manager.AnyCameraNeedsPreviousMatrices());
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(7, 0, 0));
    // The camera holds only the current matrix at this point. The manager's update copies it into
    // the previous one, as it would between two frames.
    camera.SetCurrentNonJitteredWorldToClip(moved);
    manager.UpdatePreviousFrameMatrices();
    EXPECT_TRUE(CompareApproximately(camera.GetPreviousNonJitteredWorldToClip(), moved));
}
} // namespace

#include "Runtime/Camera/CameraSkybox.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The camera's skybox step puts the sky around the camera where it stands,
// ten times beyond its far plane.
TEST_F(CameraTest, TheSkyboxIsCentredOnTheCameraBeyondItsFarPlane)
{
    // A position off the origin tells a sky centred on the camera from one centred on the world.
    Camera& camera = MakeCamera();
    TransformOf(camera).SetPosition(Vector3f(1, 2, 3));
    // Ten times the far plane of 500 gives the scale of 5000 expected below.
    camera.SetFar(500.0f);
    Material* material = NewTestObject<Material>();
    std::vector<Matrix4x4f> worlds;
    // The world matrix can only be read while drawing goes on, so it is sampled each time the
    // device logs this call. The rfind from position 0 tests whether the line starts with the
    // text.
    device.SetLogSink([&](const std::string& line) {
        // The sky's lighting goes after its matrices.
        if (line.rfind("SetShaderPropertiesCopied(", 0) == 0)
            worlds.push_back(device.GetWorldMatrix());
    });
    DrawSkybox(material, camera);
    // The sink refers to the local list, and the device lives longer than that list, so it has to
    // be detached before the function ends.
    device.SetLogSink(nullptr);
    // Stops the test if nothing was drawn, since the first matrix is read next.
    ASSERT_FALSE(worlds.empty());
    EXPECT_FLOAT_EQ(worlds[0].Get(0, 0), 5000.0f);
    EXPECT_EQ(worlds[0].GetPosition(), Vector3f(1, 2, 3));
    // The sky's buffers are released while the recording device is still installed.
    ReleaseSkyboxBuffers();
    // The material was not recorded by the fixture, so it is destroyed here.
    Object::DestroyObjectImmediately(material);
}
} // namespace
