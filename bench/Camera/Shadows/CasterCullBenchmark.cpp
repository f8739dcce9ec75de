/*
 * Measures picking the shadow casters of one directional light among 10000 boxes, with the shadow
 * culling jobs and with a single-threaded loop. Both draw on one shared scene that holds the
 * nodes, bounds, camera data and light. The job version fills a new CullResults in each iteration,
 * schedules the culling, waits on the light's record and reads its count. The loop version builds
 * the planes of the cascades before timing starts, then tests the boxes against them.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Camera/Shadows/ShadowInstall.h"
#include "Runtime/Camera/Shadows/ShadowLimits.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMapSetup.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "bench/Camera/Scene/CullBenchSupport.h"

namespace
{
constexpr int kRendererCount = 10000;
constexpr int kWorkers = 4;

// 10000 boxes scattered over a 400 x 400 field in front of and around a
// camera at the origin looking down +z, shadows to 150, a sun from above.
struct CasterScene
{
    BenchRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    CameraShadowCullInfo info;
    SharedLightData light{kMemTempJobAlloc};

    CasterScene()
    {
        Rand random(11);
        nodes.resize(kRendererCount);
        bounds.resize(kRendererCount);
        for (int i = 0; i < kRendererCount; ++i)
        {
            nodes[i].renderer = &renderer;
            nodes[i].layer = 0;
            nodes[i].SetShadowCastingMode(kShadowCastingOn);
            bounds[i] = AABB(Vector3f(RandomRange(random, -200, 200), RandomRange(random, 0, 10), RandomRange(random, -200, 200)),
                             Vector3f(1.0f, RandomRange(random, 0.5f, 5.0f), 1.0f));
        }
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
        Matrix4x4f worldToClip = projection;
        // Negating the z column makes a point at +z project as the same point at -z would under
        // the plain projection, which turns the view round without a separate camera matrix.
        for (int r = 0; r < 4; ++r)
            worldToClip.Get(r, 2) = -projection.Get(r, 2);  // the camera looks down +z
        info.worldToClip = info.cullWorldToClip = info.cachedWorldToClip = worldToClip;
        Matrix4x4f::InvertFull(worldToClip, info.cullClipToWorld);
        info.nearClip = info.projectionNear = 0.3f;
        info.farClip = info.projectionFar = 1000.0f;
        info.fieldOfView = 60.0f;
        info.aspect = 16.0f / 9.0f;
        info.shadowDistance = 150.0f;
        // This is shadowDistance over farClip, 150 / 1000, so the three values have to change
        // together.
        info.shadowDistanceFraction = 0.15f;
        ExtractProjectionPlanes(worldToClip, info.shadowPlanes);
        // Planes 4 and 5 are the near and far ends, with normals pointing inward. A point at z =
        // 10 is 10 - 0.3 = 9.7 inside the near plane and 150 - 10 = 140 inside the far one. The
        // far plane is replaced because the projection reaches 1000 while shadows end at 150.
        info.shadowPlanes[4] = Plane(Vector3f(0, 0, 1), -0.3f);
        info.shadowPlanes[5] = Plane(Vector3f(0, 0, -1), 150.0f);
        info.shadowFarPlane = info.shadowPlanes[5];
        for (int i = 0; i < 6; ++i)
            info.cameraPlanes[i] = info.shadowPlanes[i];
        light.type = kLightDirectional;
        light.shadowType = 1;
        light.lightToWorld.SetTR(Vector3f(0, 50, 0), EulerToQuaternion(Vector3f(1.0f, 0.4f, 0.0f), kOrderZXY));
        // The inverse is derived from lightToWorld, so it must be recomputed whenever that
        // transform changes.
        Matrix4x4f::InvertAffine(light.lightToWorld, light.worldToLight);
    }

    // Prepares an empty CullResults with this scene as renderer slot 0 and a single visible light.
    // The nodes and bounds are passed by pointer, so the scene has to outlive the results.
    void Fill(CullResults& results)
    {
        results.sceneCullParameters.renderers[0] = CullingSource{nodes.data(), bounds.data(), kRendererCount};
        results.sceneCullParameters.renderPath = 1;
        auto* data = KESTU_NEW(ShadowCullData, kMemTempJobAlloc)();
        data->cameraInfo = info;
        results.shadowCullData = data;
        // Points into the allocation just stored in shadowCullData, at its own copy of the camera
        // data, and is valid only as long as that allocation.
        results.shadowCullInfo = &data->cameraInfo;
        ActiveLight& active = results.activeLights.lights.emplace_back();
        // The scene holds the light as a plain member, so the pointer stored in the results is
        // paired with a reference of its own.
        light.Retain();
        active.light = &light;
        active.type = kLightDirectional;
        active.shadowsVisible = true;
        active.cullingMask = 0xFFFFFFFFu;
    }
};

CasterScene& Scene()
{
    // Held by pointer and never deleted, so no destructor runs at exit and the light and arrays
    // stay valid for the whole process.
    static CasterScene* s_Scene = new CasterScene();
    return *s_Scene;
}

// The light's caster volume culled by the range jobs on four workers.
void BM_CasterCullJobs(benchmark::State& state)
{
    WorkerCountScope workers(kWorkers);
    InstallShadowHooks();
    CasterScene& scene = Scene();
    int64_t kept = 0;
    for (auto _ : state)
    {
        // A new CullResults is built, filled and destroyed inside the loop, so that cost is part
        // of the measured time.
        CullResults results;
        scene.Fill(results);
        ScheduleShadowCasterCulling(1, results.sceneCullParameters, results);
        LightShadowCullRecord& record = results.shadowCullData->lights[0];
        // The visible list and caster bounds may be read only after this wait. They are read
        // before results goes out of scope, because the record lives in its data.
        SyncLightShadowCull(record);
        kept = record.visible.visible[0].size;
        benchmark::DoNotOptimize(record.casterBounds);
    }
    state.counters["casters"] = static_cast<double>(kept);
    state.SetItemsProcessed(state.iterations() * kRendererCount);
    RemoveShadowHooks();
}
BENCHMARK(BM_CasterCullJobs)->Name("Shadows/CasterCull10k/jobs")->UseRealTime();

// The peer: on the calling thread, every renderer against each of the four
// cascades' own volumes (the view slice swept away from the light), kept
// when any cascade takes it.
void BM_CasterCullBruteForce(benchmark::State& state)
{
    CasterScene& scene = Scene();
    // Five edges bound four slices, so this array needs one entry more than kMaxShadowCascades.
    const float fractions[5] = {0.0f, 0.067f, 0.2f, 0.467f, 1.0f};
    Plane planes[kMaxShadowCascades][kMaxShadowCasterCullingPlanes];
    int32_t counts[kMaxShadowCascades];
    const CameraShadowCullInfo& info = scene.info;
    for (int c = 0; c < kMaxShadowCascades; ++c)
    {
        Plane slice[6];
        for (int p = 0; p < 6; ++p)
            slice[p] = info.shadowPlanes[p];
        // The fractions run over the span from the near clip to the shadow distance. Cascade 0
        // ends at 0.3 + 149.7 * 0.067, about 10.33, which is where cascade 1 begins.
        const float nearDistance = info.nearClip + (info.shadowDistance - info.nearClip) * fractions[c];
        const float farDistance = info.nearClip + (info.shadowDistance - info.nearClip) * fractions[c + 1];
        // Moves the near plane forward and the far plane back from the full range to this slice.
        // For cascade 1 the near distance goes from -0.3 to about -10.33, and the far one from 150
        // to about 30.24.
        slice[4].distance -= nearDistance - info.nearClip;
        slice[5].distance += farDistance - info.shadowDistance;
        const bool skip[6] = {false, false, false, false, false, false};
        counts[c] = CalculateShadowCasterCullingPlanes(false, slice, info.cullClipToWorld, info.position, kLightDirectional, scene.light.GetForward(),
                                                       planes[c], skip, nearDistance / info.projectionNear, farDistance / info.projectionFar);
    }
    ShadowCullParameters shadow;
    shadow.cameraInfo = &info;
    std::vector<int32_t> kept(kRendererCount);
    int64_t keptCount = 0;
    for (auto _ : state)
    {
        int32_t count = 0;
        for (int i = 0; i < kRendererCount; ++i)
        {
            // Renderers that cast no shadow are dropped before any cascade's planes are tried.
            if (!IsShadowCaster(shadow, scene.nodes[i], scene.bounds[i]))
                continue;
            for (int c = 0; c < kMaxShadowCascades; ++c)
            {
                if (IntersectAABBPlanes(scene.bounds[i], planes[c], counts[c]))
                {
                    kept[count++] = i;
                    // Stopping at the first hit counts a box that lies in several cascade volumes
                    // once, and so keeps count within the size of kept.
                    break;
                }
            }
        }
        keptCount = count;
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["casters"] = static_cast<double>(keptCount);
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_CasterCullBruteForce)->Name("Shadows/CasterCull10k/brute-force")->UseRealTime();
} // namespace
