/*
 * These tests fill a ShadowMapJobHeader by hand for one light, run CalculateLightMatrices on it
 * and compare the matrices, cascade data and caster masks it writes back. MakeView supplies the
 * camera side, and the fixture supplies the light, the caster bounds and the header. A test sets
 * the light's range, angle and near plane and the bounds first, then calls MakeHeader, which reads
 * them, then changes cascade settings on the header, and computes last. The final two tests need
 * no header and call the extrusion and capsule helpers directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMatrices.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
// A camera at the origin looking down +z: 60 degrees, aspect 1, near 0.3,
// far 100, shadows to 50.
CameraShadowCullInfo MakeView()
{
    CameraShadowCullInfo info;
    info.position = Vector3f(0.0f, 0.0f, 0.0f);
    info.forward = Vector3f(0.0f, 0.0f, 1.0f);
    info.nearClip = info.projectionNear = 0.3f;
    info.farClip = info.projectionFar = 100.0f;
    info.fieldOfView = 60.0f;
    info.aspect = 1.0f;
    info.shadowDistance = 50.0f;
    info.shadowDistanceFraction = 0.5f;
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    Matrix4x4f worldToCamera;
    // The world's forward is +z while the projection looks along -z, so the camera matrix flips z:
    // a point at world z 5 becomes -5 in view space.
    worldToCamera.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    info.standardProjection = projection;
    Matrix4x4f::InvertFull(worldToCamera, info.cameraToWorld);
    Matrix4x4f worldToClip;
    MultiplyMatrices3x4(projection, worldToCamera, worldToClip);
    for (int i = 0; i < 16; ++i)
        worldToClip[i] = 0.0f;
    // projection x worldToCamera, written out (worldToCamera only flips z).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            worldToClip.Get(r, c) = projection.Get(r, c) * (c == 2 ? -1.0f : 1.0f);
    // The cull, cached and plain matrices are the same here, so a result does not depend on which
    // of them the calculation reads.
    info.worldToClip = info.cullWorldToClip = info.cachedWorldToClip = worldToClip;
    Matrix4x4f::InvertFull(worldToClip, info.cullClipToWorld);
    ExtractProjectionPlanes(worldToClip, info.shadowPlanes);
    // A plane keeps the points where normal · p + distance is at least zero. With the camera at
    // the origin, this one keeps z >= 0.3 and the next, with its normal turned back, keeps z <=
    // 50. They replace the near and far planes taken from the projection, whose far plane is at
    // 100, not at the shadow distance.
    info.shadowPlanes[4] = Plane(info.forward, -info.nearClip);
    info.shadowPlanes[5] = Plane(-info.forward, info.shadowDistance);
    for (int i = 0; i < 6; ++i)
        info.cameraPlanes[i] = info.shadowPlanes[i];
    // The camera planes differ from the shadow planes in the far one alone: the camera sees to
    // 100, shadows end at 50. The distance can be set directly because the camera sits at the
    // origin.
    info.cameraPlanes[5].distance = info.farClip;
    return info;
}

// Holds all that the header under test refers to. The header keeps a pointer to casterBox through
// its caster, so the box is a member and not a local of MakeHeader. MakeHeader overwrites the
// header pointer without releasing an earlier one, so a test calls it at most once.
class ShadowMatrices : public ::testing::Test
{
protected:
    ShadowMatrices() : light(kMemTempJobAlloc), bounds(Vector3f(-30, -2, 0), Vector3f(30, 2, 60)) {}
    ~ShadowMatrices() override
    {
        // Tests that work without a header leave the pointer null, and then nothing is released.
        if (header != nullptr)
        {
            header->Release();
            header->Release();
        }
    }
    // A header of one caster (as the job would have gathered it) for a
    // light of the type at the position, looking along its rotation.
    ShadowMapJobHeader& MakeHeader(int32_t type, const Vector3f& position, const Quaternionf& rotation)
    {
        // The type and both transforms must be in place before the header is built from the light.
        // GetForward and the range are read further down, so a change made to the light after this
        // call does not reach the header's own fields.
        light.type = type;
        light.lightToWorld.SetTR(position, rotation);
        Matrix4x4f::InvertAffine(light.lightToWorld, light.worldToLight);
        header = KESTU_NEW(ShadowMapJobHeader, kMemTempJobAlloc)(kMemTempJobAlloc, MakeView(), light, &bounds);
        header->width = header->height = 1024;
        // A single cascade covers the whole shadow distance: its end is at fraction 1. Tests with
        // more cascades overwrite the fractions.
        header->splitFractions[1] = 1.0f;
        header->lightType = type;
        header->lightPosition = position;
        header->lightDirection = light.GetForward();
        header->range = light.range;
        // Turns the minimum and maximum into a centre and half size: the default bounds become
        // centre (0, 0, 30) with extents (30, 2, 30).
        casterBox = AABB(bounds);
        ShadowCaster& caster = header->casters.emplace_back();
        caster.bounds = &casterBox;
        header->usedCasterBounds = bounds;
        return *header;
    }

    SharedLightData light;
    MinMaxAABB bounds;
    AABB casterBox;
    ShadowMapJobHeader* header = nullptr;
};

// Compares the 16 elements with an absolute tolerance and names the matrix and index on failure,
// so one wrong row shows up as its four indexes.
void ExpectMatrixNear(const Matrix4x4f& a, const Matrix4x4f& b, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << what << " [" << i << "]";
}

// Straight down onto the ground.
Quaternionf LookingDown() { return FromToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, -1.0f, 0.0f)); }

// A point light renders six square views of 90 degrees, which together cover every direction. They
// share one projection, so each face is compared with the same matrix.
TEST_F(ShadowMatrices, APointLightsFacesReachFromItsNearPlaneJustPastItsRange)
{
    light.range = 5.0f;
    light.shadowNearPlane = 0.2f;
    ShadowMapJobHeader& h = MakeHeader(kLightPoint, Vector3f(1.0f, 2.0f, 3.0f), Quaternionf::identity);
    CalculateLightMatrices(h);
    Matrix4x4f expected;
    // The far plane lies one percent past the range: 5 * 1.01 = 5.05.
    expected.SetPerspective(90.0f, 1.0f, 0.2f, 5.05f);
    for (int face = 0; face < kShadowCubeFaceCount; ++face)
        ExpectMatrixNear(h.pointFaces[face].projection, expected, "face projection");
    // +X face: the light's +x direction goes to the view's -z.
    const Vector3f ahead = h.pointFaces[0].view.MultiplyPoint3(Vector3f(2.0f, 2.0f, 3.0f));
    // The light is at (1, 2, 3), so the point (2, 2, 3) is one unit along +x and must come out at
    // view depth -1.
    EXPECT_NEAR(ahead.z, -1.0f, 1e-6f);
    EXPECT_NEAR(h.pointFaces[0].direction.x, 1.0f, 1e-6f);
    EXPECT_NEAR(h.pointFaces[5].direction.z, -1.0f, 1e-6f);
}

// Checks the spot projection against one built from the light's angle and range, then sends a
// world point through the complete world-to-shadow matrix.
TEST_F(ShadowMatrices, ASpotLightsViewReachesItsRange)
{
    light.range = 50.0f;
    // The light asks for a near plane of 0.05, but the projection expected below starts at 0.1, so
    // a value this small is raised.
    light.shadowNearPlane = 0.05f;
    light.spotAngle = 40.0f;
    ShadowMapJobHeader& h = MakeHeader(kLightSpot, Vector3f(0.0f, 10.0f, 10.0f), LookingDown());
    CalculateLightMatrices(h);
    Matrix4x4f expected;
    expected.SetPerspective(40.0f, 1.0f, 0.1f, 50.0f);
    ExpectMatrixNear(h.spotProjection, expected, "spot projection");
    // The point straight below at 10 is in the middle of the map.
    const Vector4f p = h.worldToShadow[0].MultiplyVector4(Vector4f(0.0f, 0.0f, 10.0f, 1.0f));
    // The results are divided by w because the map is a perspective one. Centre means 0.5 and not
    // 0, since shadow coordinates run from 0 to 1.
    EXPECT_NEAR(p.x / p.w, 0.5f, 1e-5f);
    EXPECT_NEAR(p.y / p.w, 0.5f, 1e-5f);
    // Perspective depth is not linear: a point 10 units away out of 50 already lies well past the
    // middle of the depth range.
    EXPECT_GT(p.z / p.w, 0.5f);
}

TEST_F(ShadowMatrices, ReversedDepthNegatesTheSpotBiasAndPutsUnusedCascadesAtDepthOne)
{
    // The last argument flips the sign and the middle one doubles the size: 0.05 becomes -0.05,
    // -0.1 with both, and 0.1 with the middle one alone.
    EXPECT_FLOAT_EQ(SpotShadowBias(0.05f, false, true), -0.05f);
    EXPECT_FLOAT_EQ(SpotShadowBias(0.05f, true, true), -0.1f);
    EXPECT_FLOAT_EQ(SpotShadowBias(0.05f, true, false), 0.1f);

    ShadowMapJobHeader& h = MakeHeader(kLightDirectional, Vector3f(0.0f, 20.0f, 10.0f), LookingDown());
    h.reversedDepth = true;
    h.cascadeCount = 1;
    CalculateLightMatrices(h);
    ASSERT_EQ(h.cascades[0].valid, 1u);
    for (int cascade = 1; cascade < kMaxShadowCascades; ++cascade)
    {
        // The points lie far apart on purpose. Depth can be exactly 1 for all of them only if the
        // matrix ignores the position in its depth row, which is why the comparison needs no
        // tolerance.
        for (const Vector3f& p : {Vector3f(0, 0, 0), Vector3f(100, -3, 7), Vector3f(-1e4f, 1e3f, 2)})
        {
            const Vector4f s = h.worldToShadow[cascade].MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
            EXPECT_EQ(s.z, 1.0f) << cascade;
        }
    }
    // The cascade's own projection has its depth row negated.
    const Matrix4x4f device = ApplyReversedDepth(true, h.cascades[0].projection);
    // Elements 10 and 14 are the z scale and z offset of the column-major matrix. Element 0, the x
    // scale, must come through unchanged.
    EXPECT_FLOAT_EQ(device[10], -h.cascades[0].projection[10]);
    EXPECT_FLOAT_EQ(device[14], -h.cascades[0].projection[14]);
    EXPECT_FLOAT_EQ(device[0], h.cascades[0].projection[0]);
}

TEST_F(ShadowMatrices, OneCascadeWithoutSpheresDrawsEveryCaster)
{
    ShadowMapJobHeader& h = MakeHeader(kLightDirectional, Vector3f(0.0f, 20.0f, 10.0f), LookingDown());
    h.cascadeCount = 1;
    h.shadowProjection = 0;
    // A caster far outside the view keeps its mask: no plane or sphere test.
    AABB away(Vector3f(500.0f, 0.0f, -300.0f), Vector3f(1, 1, 1));
    ShadowCaster& outside = h.casters.emplace_back();
    outside.bounds = &away;
    // Must run while the local box is alive, because the second caster points to it. Mask 1 is the
    // bit of cascade 0, the one cascade there is.
    CalculateLightMatrices(h);
    for (const ShadowCaster& caster : h.casters)
        EXPECT_EQ(caster.cascadeMask, 1u);
}

TEST_F(ShadowMatrices, CastersOutsideTheViewStillGetAFittedMap)
{
    // Every caster behind the camera: the job's bounds are then those of all
    // casters, and the cascade is fitted around the receivers in view.
    bounds = MinMaxAABB(Vector3f(-2, -1, -30), Vector3f(2, 1, -20));
    // MakeHeader copies the bounds into the caster box and the used caster bounds, so they had to
    // be changed before this call.
    ShadowMapJobHeader& h = MakeHeader(kLightDirectional, Vector3f(0.0f, 20.0f, -25.0f), LookingDown());
    h.fitBounds = MinMaxAABB(Vector3f(-10, -1, 0), Vector3f(10, 1, 40));
    h.cascadeCount = 1;
    CalculateLightMatrices(h);
    const ShadowCascade& cascade = h.cascades[0];
    ASSERT_EQ(cascade.valid, 1u);
    EXPECT_GT(cascade.texelSizeX, 0.0f);
    EXPECT_GT(cascade.farPlane, cascade.nearPlane);
    // The view's receivers near the camera land inside the map.
    const Vector4f s = h.worldToShadow[0].MultiplyVector4(Vector4f(0.0f, 0.0f, 5.0f, 1.0f));
    EXPECT_GT(s.x / s.w, 0.0f);
    EXPECT_LT(s.x / s.w, 1.0f);
    EXPECT_EQ(h.cascadesComputed, 1);
    EXPECT_FLOAT_EQ(h.splitSpheres[0].w, 1e18f) << "a close fit has no sphere";
}

TEST_F(ShadowMatrices, FourCascadesTileTheMapInTwoRows)
{
    ShadowMapJobHeader& h = MakeHeader(kLightDirectional, Vector3f(0.0f, 20.0f, 10.0f), LookingDown());
    h.cascadeCount = 4;
    // Replaces the 1024 square and the single split set by MakeHeader. Four cascades in two
    // columns and two rows then get tiles of 2048 / 2 = 1024.
    h.width = h.height = 2048;
    // Five edges bound four cascades: cascade i runs from entry i to entry i + 1, so the values
    // must rise from 0 to 1.
    const float fractions[5] = {0.0f, 0.067f, 0.2f, 0.467f, 1.0f};
    for (int k = 0; k < 5; ++k)
        h.splitFractions[k] = fractions[k];
    CalculateLightMatrices(h);
    EXPECT_EQ(h.cascadeColumns, 2);
    EXPECT_EQ(h.cascadeRows, 2);
    EXPECT_EQ(h.tileWidth, 1024);
    EXPECT_EQ(h.tileHeight, 1024);
    EXPECT_EQ(h.cascadesComputed, 4);
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(h.cascades[i].valid, 1u) << i;
        // The cascade's own centre lands in its own quarter of the atlas.
        const Vector3f centre = h.cascades[i].lightToWorld.MultiplyPoint3(Vector3f(0.0f, 0.0f, 1.2f * 0.5f * (h.cascades[i].farPlane / 2.3f) * 2.0f));
        const Vector4f s = h.worldToShadow[i].MultiplyVector4(Vector4f(centre.x, centre.y, centre.z, 1.0f));
        // Tiles fill a row before the next one starts. Cascade 1 is column 1, row 0 with its
        // centre at (0.75, 0.25), and cascade 3 is at (0.75, 0.75). The tolerance of 0.05 stays
        // well inside a tile, which reaches 0.25 to each side.
        const float column = static_cast<float>(i % 2), row = static_cast<float>(i / 2);
        EXPECT_NEAR(s.x / s.w, column * 0.5f + 0.25f, 0.05f) << i;
        EXPECT_NEAR(s.y / s.w, row * 0.5f + 0.25f, 0.05f) << i;
    }
}

TEST_F(ShadowMatrices, ExtrusionStaysFiniteWhenTheAngleTermReachesOne)
{
    // Only the last plane can be reached, so it alone decides the exit distance. A ray along x
    // runs parallel to it and never leaves, which gives the zero checked at the end.
    Plane planes[6];
    for (int i = 0; i < 5; ++i)
        planes[i] = Plane(Vector3f(0.0f, 0.0f, 1.0f), 1e9f);  // never left through
    planes[5] = Plane(Vector3f(0.0f, 0.0f, -1.0f), 10.0f);       // z <= 10
    const AABB box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    struct Case
    {
        const char* name;
        Vector3f direction;
        float expected;  // < 0: only finite
    };
    const Case cases[] = {
        // Leaving at an angle: the radius adds along the ray.
        {"oblique", Normalize(Vector3f(1.0f, 0.0f, 1.0f)), -1.0f},
        // A ray as long as it is far (c rounds to the plane's distance over the
        // exit distance, at or above 1): the exit distance alone.
        {"long direction", Vector3f(0.0f, 0.0f, 2.0f), 5.0f},
        {"straight", Vector3f(0.0f, 0.0f, 1.0f), -1.0f},
    };
    for (const Case& c : cases)
    {
        const float e = CalculateCasterExtrusion(c.direction, box, planes, 1.7f);
        EXPECT_TRUE(std::isfinite(e)) << c.name;
        // An exact value is compared where the exit distance stands alone: 10 / 2 = 5 for the
        // direction of length 2. The other rows have unit directions, so at least 10 is required,
        // less a small margin for rounding.
        if (c.expected >= 0.0f)
            EXPECT_FLOAT_EQ(e, c.expected) << c.name;
        else
            EXPECT_GE(e, 10.0f / Magnitude(c.direction) * 0.999f) << c.name;
    }
    // No exit plane: nothing to add.
    EXPECT_EQ(CalculateCasterExtrusion(Vector3f(1.0f, 0.0f, 0.0f), box, planes, 1.0f), 0.0f);
}

TEST_F(ShadowMatrices, ACapsuleIsInsideASphereOnlyWithBothEndsAndItsRadius)
{
    struct Case
    {
        Vector3f start, end;
        float radius;
        bool inside;
    };
    // The sphere has radius 5 around the origin, and each end's distance plus the capsule radius
    // must fit in it. The rows give 3 + 1 = 4, 9 + 1 = 10 and 3 + 4.9 = 7.9. In the last one the
    // start gives 4 + 1 = 5, so touching the sphere still counts as inside.
    const Case cases[] = {{Vector3f(0, 0, 0), Vector3f(0, 0, 3), 1.0f, true},
                          {Vector3f(0, 0, 0), Vector3f(0, 0, 9), 1.0f, false},
                          {Vector3f(0, 0, 0), Vector3f(0, 0, 3), 4.9f, false},
                          {Vector3f(-4, 0, 0), Vector3f(0, 0, 3), 1.0f, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsCapsuleInsideSphere(c.start, c.end, c.radius, Vector3f(0, 0, 0), 5.0f), c.inside) << c.end.z << " " << c.radius;
}
} // namespace
