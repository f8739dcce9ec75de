/*
 * Runs the camera's light culling on real light components and checks which lights stay in the
 * active list, in what order, and with what fade, screen rectangles, bounds and shadow visibility.
 * A fixed view supplies the camera record and its frustum planes; a test makes lights, calls Cull,
 * which schedules the work and waits for it, then reads the shared list and its counts. Some tests
 * pass a single plane instead of the frustum, to isolate one distance. Others cover the activity
 * test, record references, callbacks and worker threads.
 */
#include <vector>

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Tests/Runtime/Camera/Lighting/LightTestSupport.h"

namespace
{
// A camera at the origin looking down +z: 90 degrees, square, clip 0.5..100.
CameraShadowCullInfo MakeView()
{
    CameraShadowCullInfo info;
    info.position = Vector3f(0.0f, 0.0f, 0.0f);
    info.forward = Vector3f(0.0f, 0.0f, 1.0f);
    info.nearClip = info.projectionNear = 0.5f;
    info.farClip = 100.0f;
    info.shadowDistance = 50.0f;
    // The normal points back towards the camera, so points with z below 50 are on the inner side,
    // in line with the shadow distance.
    info.shadowFarPlane = Plane(Vector3f(0.0f, 0.0f, -1.0f), 50.0f);
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, info.nearClip, info.farClip);
    Matrix4x4f view;
    // The projection looks down -z as in OpenGL, while this camera looks down +z, so the view
    // matrix flips z.
    view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    info.worldToClip = projection;
    info.worldToClip.MultiplyInPlace(view);
    info.eyeWorldToClip[0] = info.eyeWorldToClip[1] = info.worldToClip;
    return info;
}

class LightCulling : public LightTest
{
protected:
    // The planes come from the matrix in m_Info, which is complete by the time the constructor
    // body runs.
    LightCulling() : m_Info(MakeView()) { ExtractProjectionPlanes(m_Info.worldToClip, m_Planes); }

    // Culls with the view's frustum, or with the planes given, and waits.
    void Cull(const Plane* planes = nullptr, int32_t count = kMaxCullingPlanes)
    {
        LightCullingInput input;
        input.cullingPlanes = planes != nullptr ? planes : m_Planes;
        input.cullingPlaneCount = count;
        input.cameraInfo = &m_Info;
        ScheduleCameraLightCulling(input, lights, fence, JobFence());
        SyncFence(fence);
    }
    // Looks a light up by its owner's ID and not by its record, because a changed light may no
    // longer share the record in the list. Gives null for a light that was culled; the pointer
    // leads into the list, so it is looked up again after each Cull.
    const ActiveLight* Find(const Light& light) const
    {
        for (const ActiveLight& active : lights.lights)
        {
            if (active.light->ownerInstanceID == light.GetInstanceID())
                return &active;
        }
        return nullptr;
    }
    std::vector<int32_t> Types() const
    {
        std::vector<int32_t> types;
        for (const ActiveLight& active : lights.lights)
            types.push_back(active.type);
        return types;
    }

    CameraShadowCullInfo m_Info;
    Plane m_Planes[kMaxCullingPlanes];
    ActiveLights lights;
    JobFence fence;
};

// The fence stays empty, which shows that no job was scheduled, so there is nothing to wait for.
TEST_F(LightCulling, NoLightsAndNoCallbacksScheduleNothing)
{
    ASSERT_FALSE(HasLightsToCull());
    LightCullingInput input;
    input.cullingPlanes = m_Planes;
    input.cullingPlaneCount = kMaxCullingPlanes;
    input.cameraInfo = &m_Info;
    ScheduleCameraLightCulling(input, lights, fence, JobFence());
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(lights.lights.empty());
    EXPECT_FALSE(lights.hasMainLight);
}

// Goes through the limits one at a time. A range of 0.0005 is enough for a point light but not for
// a spot light, and 1e-9 is too small for a point light too. A directional light passes with range
// and angle 0, as neither limits it.
TEST_F(LightCulling, TheActiveLightTest)
{
    struct Case
    {
        int32_t type;
        float range;
        float angle;
        float intensity;
        int32_t flags;
        uint32_t mask;
        bool active;
    };
    const Case cases[] = {
        {kLightPoint, 0.0005f, 30.0f, 1.0f, 1, ~0u, true},  // a point light needs only some range
        {kLightSpot, 0.0005f, 30.0f, 1.0f, 1, ~0u, false},
        {kLightSpot, 1.0f, 0.0005f, 1.0f, 1, ~0u, false},
        {kLightPoint, 1e-9f, 30.0f, 1.0f, 1, ~0u, false},
        {kLightPoint, 1.0f, 30.0f, 0.0009f, 1, ~0u, false},
        {kLightPoint, 1.0f, 30.0f, 1.0f, kLightmappingFlagBaked, ~0u, false},
        {kLightPoint, 1.0f, 30.0f, 1.0f, kLightmappingFlagMixed, ~0u, true},
        {kLightPoint, 1.0f, 30.0f, 1.0f, 1, 0u, false},
        {kLightArea, 1.0f, 30.0f, 1.0f, 1, ~0u, false},  // always baked
        {kLightDirectional, 0.0f, 0.0f, 1.0f, 1, ~0u, true},
    };
    for (const Case& c : cases)
    {
        LightDataFields data;
        data.type = c.type;
        data.range = c.range;
        data.spotAngle = c.angle;
        data.intensity = c.intensity;
        data.lightmappingFlags = c.flags;
        data.cullingMask = c.mask;
        EXPECT_EQ(IsLightActive(data, 0xFFFFFFFFu), c.active) << c.type << " " << c.range << " " << c.angle << " " << c.intensity;
    }
}

// With equal intensity the light made first leads the list, and raising the second to 2 puts that
// one first.
TEST_F(LightCulling, TheBrightestDirectionalLightComesFirstAndTheEarlierOfEquals)
{
    Light& first = MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), "First");
    Light& second = MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), "Second");
    Cull();
    ASSERT_EQ(lights.lights.size(), 2u);
    EXPECT_TRUE(lights.hasMainLight);
    EXPECT_EQ(lights.directionalCount, 2u);
    EXPECT_EQ(Find(first), &lights.lights[0]);
    const ActiveLight& main = lights.lights[0];
    EXPECT_TRUE(main.onscreen);
    EXPECT_TRUE(main.shadowsVisible);
    EXPECT_EQ(main.screenRects[0], Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(main.bounds.m_Extent.x, kFloatInfinity);

    second.SetIntensity(2.0f);
    Cull();
    EXPECT_EQ(Find(second), &lights.lights[0]);
    second.SetRenderMode(kLightRenderModeNotImportant);
    first.SetRenderMode(kLightRenderModeNotImportant);
    Cull();
    // When both are unimportant there is no main light, but both stay listed. The count is still 2
    // after the third cull, so a cull replaces the list and does not add to it.
    EXPECT_FALSE(lights.hasMainLight);
    EXPECT_EQ(lights.directionalCount, 2u);
}

// The only plane keeps z above 0. The near light is 1.5 outside it with radius 1, so its fade is 2
// - 1.5 = 0.5. The far light is 2 outside, where the fade would reach 0.
TEST_F(LightCulling, LightsOutsideAPlaneFadeUntilTwoRadii)
{
    const Plane front(Vector3f(0.0f, 0.0f, 1.0f), 0.0f);
    Light& near = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, -1.5f), Vector3f(0.0f, 0.0f, 1.0f), "Near");
    near.SetRange(1.0f);
    Light& far = MakeLight(kLightPoint, Vector3f(3.0f, 0.0f, -2.0f), Vector3f(0.0f, 0.0f, 1.0f), "Far");
    far.SetRange(1.0f);
    Cull(&front, 1);
    const ActiveLight* faded = Find(near);
    ASSERT_NE(faded, nullptr);
    EXPECT_FALSE(faded->onscreen);
    EXPECT_TRUE(faded->offscreen);
    EXPECT_FLOAT_EQ(faded->fade, 0.5f);
    EXPECT_EQ(faded->screenRects[0], Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Find(far), nullptr) << "at two radii the light is dropped";
    EXPECT_EQ(lights.offscreenPointCount, 1u);
    EXPECT_EQ(lights.pointCount, 0u);
}

// The light is 10 inside the only plane, so it does not fade. Having no screen rectangle is enough
// to count it as offscreen.
TEST_F(LightCulling, AVisibleLightWithoutARectangleIsOffscreenAtFullStrength)
{
    // Everything behind the camera passes the plane, but nothing there reaches the screen.
    const Plane behind(Vector3f(0.0f, 0.0f, -1.0f), 0.0f);
    Light& light = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, -10.0f));
    light.SetRange(1.0f);
    Cull(&behind, 1);
    const ActiveLight* active = Find(light);
    ASSERT_NE(active, nullptr);
    EXPECT_FALSE(active->onscreen);
    EXPECT_FLOAT_EQ(active->fade, 1.0f);
    EXPECT_EQ(lights.offscreenPointCount, 1u);
}

// The spot starts 5 beyond the far plane at 100 and points away from the camera. Its sphere has
// radius 10 / cos(15 degrees), about 10.35, and still reaches across the plane, so the light stays
// listed although its cone lies wholly beyond.
TEST_F(LightCulling, ASpotLightBeyondTheFarPlaneKeepsItsPlaceWithoutRectangles)
{
    Light& spot = MakeLight(kLightSpot, Vector3f(0.0f, 0.0f, 105.0f), Vector3f(0.0f, 0.0f, 1.0f));
    spot.SetRange(10.0f);
    spot.SetSpotAngle(30.0f);
    Cull();
    const ActiveLight* active = Find(spot);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(lights.spotCount, 1u) << "listed with the onscreen spot lights";
    EXPECT_EQ(lights.offscreenSpotCount, 0u);
    EXPECT_FALSE(active->onscreen);
    EXPECT_EQ(active->screenRects[0], Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(active->shadowsVisible);
}

TEST_F(LightCulling, OnscreenLightsGetRectanglesDepthFlagsAndShadows)
{
    Light& point = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
    point.SetRange(2.0f);
    point.SetShadowType(1);
    Light& spot = MakeLight(kLightSpot, Vector3f(0.0f, 0.0f, 0.2f), Vector3f(0.0f, 0.0f, 1.0f));
    spot.SetRange(5.0f);
    Cull();
    // The point light was made first, yet the spot light leads: the list is ordered by type before
    // creation order.
    ASSERT_EQ(Types(), (std::vector<int32_t>{kLightSpot, kLightPoint}));
    const ActiveLight& p = *Find(point);
    EXPECT_TRUE(p.onscreen);
    // The cube of half size 2 at depth 8 spans x, y in [-2/8, 2/8] of clip space.
    EXPECT_NEAR(p.screenRects[0].x, 0.375f, 1e-4f);
    // The span of -0.25 to 0.25 in clip space becomes 0.375 to 0.625 on a screen that runs from 0
    // to 1, hence a width of 0.25.
    EXPECT_NEAR(p.screenRects[0].width, 0.25f, 1e-4f);
    EXPECT_FALSE(p.crossesNearPlane);
    EXPECT_FALSE(p.crossesFarPlane);
    EXPECT_EQ(p.bounds, AABB(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(2.0f, 2.0f, 2.0f)));
    EXPECT_TRUE(p.shadowsVisible);
    const ActiveLight& s = *Find(spot);
    EXPECT_TRUE(s.onscreen);
    // The apex at z = 0.2 is in front of the near plane at 0.5 and the cone reaches 5.2, far short
    // of the far plane at 100.
    EXPECT_TRUE(s.crossesNearPlane) << "the apex lies before the near plane";
    EXPECT_FALSE(s.crossesFarPlane);
    EXPECT_FLOAT_EQ(s.boundingSphere.w, 5.0f * spot.GetLightData().spotInverseCosine);
}

TEST_F(LightCulling, TheListHoldsTheRecordsAsCulled)
{
    Light& light = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f));
    Cull();
    ASSERT_EQ(lights.lights.size(), 1u);
    const SharedLightData* held = lights.lights[0].light;
    // One reference belongs to the light and one to the list.
    EXPECT_EQ(held->GetRefCount(), 2);
    light.SetIntensity(4.0f);
    // The setter must not write to a record that the list shares, so the culled entry keeps
    // intensity 1 while the light moves on to 4.
    EXPECT_FLOAT_EQ(lights.lights[0].light->intensity, 1.0f);
    lights.Clear();
}

// The expected order is the spot light, the onscreen point light, the point light added by the
// callback, then the offscreen point light.
TEST_F(LightCulling, CallbackLightsFollowTheirTypesOnscreenLights)
{
    // Static, so that the lambda can use it without a capture; only a lambda without captures
    // converts to a function pointer.
    static SharedLightData* s_Extra = nullptr;
    Light& extra = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 10.0f), Vector3f(0.0f, 0.0f, 1.0f), "Extra");
    // Disabled, so culling does not find this light itself and it can enter the list only through
    // the callback.
    extra.SetEnabled(false);
    s_Extra = extra.AcquireLightData();
    auto callback = [](const LightCullingParameters& parameters, CullResults*, dynamic_array<ActiveLight>& added, uint64_t* count, int32_t type) {
        EXPECT_FLOAT_EQ(parameters.farClip, 100.0f);
        if (type != kLightPoint)
            return;
        ActiveLight light;
        light.light = s_Extra;
        // The entry brings a reference of its own, on top of the one the test holds from
        // AcquireLightData.
        s_Extra->Retain();
        light.type = kLightPoint;
        light.onscreen = true;
        added.push_back(light);
        ++*count;
    };
    // The plus sign turns the lambda into a plain function pointer, so the same pointer can be
    // given to Unregister.
    GetLightCullingCallbacks().Register(+callback);
    Light& point = MakeLight(kLightPoint, Vector3f(1.0f, 0.0f, 10.0f));
    Light& spot = MakeLight(kLightSpot, Vector3f(0.0f, 0.0f, 10.0f));
    Light& offscreen = MakeLight(kLightPoint, Vector3f(-200.0f, 0.0f, 10.0f));
    // At x = -200 the light is about 190 / 1.414 = 134 outside the left plane. That lies between
    // one and two radii, so it is kept as an offscreen light.
    offscreen.SetRange(100.0f);
    Cull();
    // Done before the checks, since a failing ASSERT leaves the test early and would keep the
    // callback registered.
    GetLightCullingCallbacks().Unregister(+callback);
    ASSERT_EQ(lights.lights.size(), 4u);
    EXPECT_EQ(lights.lights[0].light->ownerInstanceID, spot.GetInstanceID());
    EXPECT_EQ(lights.lights[1].light->ownerInstanceID, point.GetInstanceID());
    EXPECT_EQ(lights.lights[2].light, s_Extra);
    EXPECT_EQ(lights.lights[3].light->ownerInstanceID, offscreen.GetInstanceID());
    // Counts the light's own point light and the callback's, but not the offscreen one.
    EXPECT_EQ(lights.pointCount, 2u);
    EXPECT_EQ(s_Extra->GetRefCount(), 3) << "the light, the test and the list; the callback's own went with the cull";
    lights.Clear();
    EXPECT_EQ(s_Extra->GetRefCount(), 2);
    s_Extra->Release();
}

// Each third light, from the first on, is 50 behind the camera with radius 1 and is dropped, which
// leaves 46 of 70. The rest have one type and are onscreen, so they must come out in the order
// they were made, however the workers share the job.
TEST_F(LightCulling, ManyLightsOverWorkersKeepTheirOrder)
{
    DestroyJobSystem();
    CreateJobSystemWithWorkers(3);
    std::vector<Light*> made;
    for (int i = 0; i < 70; ++i)
    {
        const bool inside = i % 3 != 0;
        Light& light = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, inside ? 5.0f + static_cast<float>(i) : -50.0f));
        light.SetRange(1.0f);
        made.push_back(&light);
    }
    Cull();
    // Cull has already waited for its fence, so no culling job is running when the workers go.
    DestroyJobSystem();
    std::vector<InstanceID> seen;
    for (const ActiveLight& active : lights.lights)
        seen.push_back(active.light->ownerInstanceID);
    std::vector<InstanceID> expected;
    for (int i = 0; i < 70; ++i)
    {
        if (i % 3 != 0)
            expected.push_back(made[static_cast<size_t>(i)]->GetInstanceID());
    }
    EXPECT_EQ(seen, expected);
}

// Without a sphere the shadow far plane at z = 50 decides: the box at 10 passes and the one at 80
// fails. With the sphere at z = 80 both results swap, so the sphere takes the place of the plane
// and is not an extra limit.
TEST_F(LightCulling, ShadowTestsOfTheCameraRecord)
{
    const AABB nearBox(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const AABB farBox(Vector3f(0.0f, 0.0f, 80.0f), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(LightShadowCullTest(m_Info, nearBox));
    EXPECT_FALSE(LightShadowCullTest(m_Info, farBox));
    m_Info.useCullSphere = true;
    m_Info.cullSphereCenter = Vector3f(0.0f, 0.0f, 80.0f);
    m_Info.cullSphereRadius = 2.0f;
    // The radius and its square are separate fields and have to agree: 2 * 2 = 4.
    m_Info.cullSphereRadiusSq = 4.0f;
    EXPECT_FALSE(LightShadowCullTest(m_Info, nearBox));
    EXPECT_TRUE(LightShadowCullTest(m_Info, farBox));
}
} // namespace
