/*
 * Compares the caster lists of shadowed lights with a plain test of every box, over two sources of
 * 6000 boxes each. The fixture builds the boxes, a sun and a spot; a test calls Fill, adds lights
 * and then schedules the culling. A record is filled by jobs, so SyncLightShadowCull must come
 * before its planes, lists or bounds are read. The tests run with the job system as found and
 * again with three workers, and the expected lists are the same for both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Camera/Shadows/ShadowInstall.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
// One instance serves all 12000 nodes, so nodes differ just by their own layer, casting mode and
// bounds.
class BoundsOnlyRenderer : public BaseRenderer
{
public:
    // Local bounds that hold every node: a light volume's exact test passes
    // whatever the node-level test passed.
    BoundsOnlyRenderer() : BaseRenderer(0)
    {
        m_TransformInfo.worldMatrix.SetIdentity();
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1e4f, 1e4f, 1e4f));
    }
    int32_t FillRenderNode(RenderNodeQueue&, const RenderNodeFillRequest&) override { return -1; }
    void RefreshSceneState() override {}
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialInstanceID(int32_t) const override { return kInstanceIDNone; }
};

// Dropping the low 8 bits leaves a 24-bit value, which a float holds exactly, and 16777216 is
// 2^24, so the fraction stays below 1. A shifted value of 8388608 gives 0.5, and Range(-120, 120)
// then returns 0.
float Range(Rand& random, float low, float high) { return low + (high - low) * static_cast<float>(random.Get() >> 8) / 16777216.0f; }

// Boxes around a camera at the origin looking down +z (shadows to 60), in
// two culling sources, with lights the test adds; culled with or without
// workers.
class ShadowCasterCulling : public ::testing::TestWithParam<int>
{
protected:
    ShadowCasterCulling() : sun(kMemTempJobAlloc), spot(kMemTempJobAlloc)
    {
        InstallShadowHooks();
        if (GetParam() > 0)
        {
            // Remembered before the job system is torn down, so that the destructor knows whether
            // to build a default one again. With parameter 0 the job system is not touched.
            m_HadJobSystem = GetJobQueue() != nullptr;
            DestroyJobSystem();
            CreateJobSystemWithWorkers(GetParam());
        }
        // The fixed seed gives the same boxes in each run, which the count limits in the tests
        // rely on.
        Rand random(5);
        for (int source = 0; source < 2; ++source)
        {
            // Fill hands out raw pointers into these vectors, so they must not grow after it.
            nodes[source].resize(6000);
            bounds[source].resize(6000);
            for (int i = 0; i < 6000; ++i)
            {
                SceneNode& node = nodes[source][i];
                node.renderer = &renderer;
                // Layers cycle through 0, 1, 2 and every seventh node casts nothing. Node 4 (layer
                // 1) can be a caster, node 5 (layer 2) falls to the culling mask, and node 7
                // (layer 1) falls to its casting mode.
                node.layer = static_cast<uint32_t>(i % 3);
                node.SetShadowCastingMode(i % 7 == 0 ? kShadowCastingOff : kShadowCastingOn);
                bounds[source][i] = AABB(Vector3f(Range(random, -120, 120), Range(random, -5, 30), Range(random, -120, 120)), Vector3f(1, 1, 1));
            }
        }
        sun.type = kLightDirectional;
        sun.shadowType = 1;
        sun.lightToWorld.SetTR(Vector3f(0, 40, 0), EulerToQuaternion(Vector3f(1.1f, 0.5f, 0.0f), kOrderZXY));
        // Both directions are stored separately, so the inverse has to be computed again whenever
        // lightToWorld changes.
        Matrix4x4f::InvertAffine(sun.lightToWorld, sun.worldToLight);
        spot.type = kLightSpot;
        spot.shadowType = 2;
        spot.range = 20.0f;
        spot.spotAngle = 50.0f;
        spot.lightToWorld.SetTR(Vector3f(0, 10, 20), EulerToQuaternion(Vector3f(1.5f, 0.0f, 0.0f), kOrderZXY));
        Matrix4x4f::InvertAffine(spot.lightToWorld, spot.worldToLight);
    }
    ~ShadowCasterCulling() override
    {
        // Back to the job system the suite had: workers left running at exit
        // race with the process's static destructors.
        if (GetParam() > 0)
        {
            DestroyJobSystem();
            if (m_HadJobSystem)
                CreateJobSystem();
        }
        RemoveShadowHooks();
    }

    bool m_HadJobSystem = false;

    CameraShadowCullInfo View()
    {
        CameraShadowCullInfo info;
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 200.0f);
        Matrix4x4f worldToClip = projection;
        // SetPerspective looks down -z. Negating the third column turns the view to +z: clip w
        // becomes +z instead of -z, so points in front of this camera get a positive w.
        for (int r = 0; r < 4; ++r)
            worldToClip.Get(r, 2) = -projection.Get(r, 2);
        // The camera sits at the origin without rotation, so the flipped projection is already the
        // whole world-to-clip matrix.
        info.worldToClip = info.cullWorldToClip = info.cachedWorldToClip = worldToClip;
        Matrix4x4f::InvertFull(worldToClip, info.cullClipToWorld);
        info.nearClip = info.projectionNear = 0.3f;
        info.farClip = info.projectionFar = 200.0f;
        info.shadowDistance = 60.0f;
        info.shadowDistanceFraction = 0.3f;
        ExtractProjectionPlanes(worldToClip, info.shadowPlanes);
        // The last two planes are replaced to cut the view at the shadow distance. A point at z =
        // 80 is within the far clip of 200 but has distance -80 + 60 = -20 to plane 5, so it is
        // outside; z = 10 gives 9.7 and 50 and is inside.
        info.shadowPlanes[4] = Plane(Vector3f(0, 0, 1), -0.3f);
        info.shadowPlanes[5] = Plane(Vector3f(0, 0, -1), 60.0f);
        info.shadowFarPlane = info.shadowPlanes[5];
        info.cullingMask = 0x3u;  // layers 0 and 1
        return info;
    }

    void Fill(CullResults& results)
    {
        for (int source = 0; source < 2; ++source)
            results.sceneCullParameters.renderers[source] = CullingSource{nodes[source].data(), bounds[source].data(), 6000};
        results.sceneCullParameters.renderPath = 1;
        auto* data = KESTU_NEW(ShadowCullData, kMemTempJobAlloc)();
        data->cameraInfo = View();
        // shadowCullInfo points into this same record and is valid only while the record lives.
        results.shadowCullData = data;
        results.shadowCullInfo = &data->cameraInfo;
    }
    ActiveLight& AddLight(CullResults& results, SharedLightData& data, bool shadowsVisible = true)
    {
        // Adding another light may move the list's storage, so the returned reference should not
        // be used after the next call.
        ActiveLight& light = results.activeLights.lights.emplace_back();
        // The active list holds its own reference, which is given up when the list is cleared.
        data.Retain();
        light.light = &data;
        light.type = data.type;
        light.position = data.GetPosition();
        light.range = data.range;
        light.shadowsVisible = shadowsVisible;
        light.cullingMask = 0xFFFFFFFFu;
        return light;
    }

    // The expected casters of a source, by testing every box.
    std::vector<int32_t> BruteForce(const LightShadowCullRecord& record, int source, const Plane* extra = nullptr, int extraCount = 0)
    {
        std::vector<int32_t> kept;
        for (int i = 0; i < 6000; ++i)
        {
            const SceneNode& node = nodes[source][i];
            const AABB& box = bounds[source][i];
            // The literal 0x3 has to match the cullingMask set in View. For layer 2, 0x3 >> 2 is 0
            // and the box is dropped.
            if (!IntersectAABBPlanes(box, record.casterPlanes, record.casterPlaneCount) || ((0x3u >> node.layer) & 1u) == 0 ||
                node.GetShadowCastingMode() == kShadowCastingOff)
                continue;
            // Extra planes can only remove boxes: a box must pass the record's planes and these as
            // well.
            if (extra != nullptr && !IntersectAABBPlanes(box, extra, extraCount))
                continue;
            // Indices are added in rising order. The tests compare whole vectors, so the culling
            // jobs must deliver that order too, however the work was split.
            kept.push_back(i);
        }
        return kept;
    }

    BoundsOnlyRenderer renderer;
    std::vector<SceneNode> nodes[2];
    std::vector<AABB> bounds[2];
    SharedLightData sun;
    SharedLightData spot;
};

std::vector<int32_t> ListOf(const IndexList& list) { return std::vector<int32_t>(list.indices, list.indices + list.size); }

TEST_P(ShadowCasterCulling, EveryShadowedLightGetsTheCastersOfItsVolumeInIndexOrder)
{
    CullResults results;
    Fill(results);
    SharedLightData unshadowed(kMemTempJobAlloc);
    unshadowed.type = kLightDirectional;
    AddLight(results, sun);
    AddLight(results, unshadowed);
    AddLight(results, spot);
    AddLight(results, spot, false);
    ScheduleShadowCasterCulling(static_cast<int32_t>(results.activeLights.lights.size()), results.sceneCullParameters, results);
    ShadowCullData& data = *results.shadowCullData;
    ASSERT_EQ(data.lights.size(), 2u) << "the sun and the visible spot";
    // shadowedLightIndex counts records, not active lights. The spot is active light 2 but record
    // 1, and the lights without a record get -1.
    EXPECT_EQ(results.activeLights.lights[0].shadowedLightIndex, 0);
    EXPECT_EQ(results.activeLights.lights[1].shadowedLightIndex, -1);
    EXPECT_EQ(results.activeLights.lights[2].shadowedLightIndex, 1);
    EXPECT_EQ(results.activeLights.lights[3].shadowedLightIndex, -1);
    for (LightShadowCullRecord& record : data.lights)
    {
        SyncLightShadowCull(record);
        ASSERT_GT(record.casterPlaneCount, 0);
        MinMaxAABB expectedBounds;
        size_t total = 0;
        for (int source = 0; source < 2; ++source)
        {
            const std::vector<int32_t> expected = BruteForce(record, source);
            EXPECT_EQ(ListOf(record.visible.visible[source]), expected) << "light " << record.lightIndex << " source " << source;
            for (int32_t i : expected)
            {
                expectedBounds.Encapsulate(bounds[source][i].GetMin());
                expectedBounds.Encapsulate(bounds[source][i].GetMax());
            }
            total += expected.size();
        }
        // Without a lower limit two empty lists would also agree. The upper limit, 2 * 6000, shows
        // that at least one box was culled.
        ASSERT_GT(total, 100u) << "the volume holds casters";
        EXPECT_LT(total, 12000u) << "and leaves some out";
        // Exact equality is fair here: both sides take minima and maxima of the same corner
        // values, and the order does not change the result.
        EXPECT_EQ(record.casterBounds.m_Min, expectedBounds.m_Min);
        EXPECT_EQ(record.casterBounds.m_Max, expectedBounds.m_Max);
        EXPECT_EQ(FindLightShadowCullRecord(data, results.activeLights.lights[record.lightIndex]), &record);
    }
    unshadowed.Retain();  // the active light's reference goes with Clear
    // unshadowed is a local declared after results and is destroyed before it, so the list has to
    // let go of it now.
    results.activeLights.Clear();
    // One reference from construction and one from the Retain above; the list's third is gone.
    EXPECT_EQ(unshadowed.GetRefCount(), 2);
    unshadowed.Release();
}

TEST_P(ShadowCasterCulling, LightsAddedLaterAlsoTestTheirOwnVolume)
{
    CullResults results;
    Fill(results);
    AddLight(results, sun);
    ScheduleShadowCasterCulling(1, results.sceneCullParameters, results);
    AddLight(results, spot);
    ScheduleAdditionalShadowCasterCulling(1, 2, false, results);
    ShadowCullData& data = *results.shadowCullData;
    ASSERT_EQ(data.lights.size(), 2u);
    LightShadowCullRecord& record = data.lights[1];
    SyncLightShadowCull(record);
    Matrix4x4f projection;
    projection.SetPerspective(spot.spotAngle, 1.0f, 0.0001f, spot.range);
    Matrix4x4f flip;
    // The projection looks down -z while the light shines along its +z, so z is flipped after the
    // point is brought into light space.
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f view, frustum;
    MultiplyMatrices3x4(flip, spot.worldToLight, view);
    MultiplyMatrices4x4(&projection, &view, &frustum);
    Plane spotPlanes[6];
    ExtractProjectionPlanes(frustum, spotPlanes);
    size_t total = 0;
    for (int source = 0; source < 2; ++source)
    {
        // The late spot must match both plane sets, its record's caster planes and the six planes
        // of its own cone.
        const std::vector<int32_t> expected = BruteForce(record, source, spotPlanes, 6);
        EXPECT_EQ(ListOf(record.visible.visible[source]), expected) << source;
        total += expected.size();
    }
    EXPECT_GT(total, 0u);
    EXPECT_LT(total, 400u) << "only what lies in the spot's cone";
    SyncLightShadowCull(data.lights[0]);
    // One source of the sun alone already holds more casters than both sources of the spot.
    EXPECT_GT(static_cast<size_t>(data.lights[0].visible.visible[0].size), total) << "the sun's casters are not limited so";
}

INSTANTIATE_TEST_SUITE_P(Workers, ShadowCasterCulling, ::testing::Values(0, 3));
} // namespace
