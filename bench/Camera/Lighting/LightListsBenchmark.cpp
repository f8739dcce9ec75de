/*
 * Times the building of per-node light lists: for each of 1000 boxes, the lights that reach it,
 * ordered by importance. One benchmark schedules the engine's jobs and waits on their fence, the
 * other does the same matching in a single loop. Both read one scene that is built on first use,
 * with its lights and nodes placed from a fixed seed. Each reports its number of node and light
 * pairs, so a difference in the outcome shows up next to the times.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "bench/Camera/Scene/CullBenchSupport.h"

namespace
{
constexpr int kNodeCount = 1000;
constexpr int kLocalLightCount = 16;

// One directional light and 16 point lights of range 20 spread over a
// 200 x 40 x 200 volume; 1000 unit boxes in the same volume.
struct LightScene
{
    RenderNodeQueue queue{kMemTempJobAlloc};
    ActiveLights lights;

    LightScene()
    {
        Rand random(4242);
        AddLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f);
        // AddLight appends an entry but leaves the per-type counts alone, so they are set by hand
        // here and after the point lights. Adding a light without its count would leave the two
        // out of step.
        ++lights.directionalCount;
        for (int i = 0; i < kLocalLightCount; ++i)
            AddLight(kLightPoint, Vector3f(RandomRange(random, -100, 100), RandomRange(random, -20, 20), RandomRange(random, -100, 100)), 40.0f);
        lights.pointCount = kLocalLightCount;
        for (int i = 0; i < kNodeCount; ++i)
        {
            const Vector3f center(RandomRange(random, -100, 100), RandomRange(random, -20, 20), RandomRange(random, -100, 100));
            // The node reference is taken after its append and dropped before the next one, so
            // growth of the queue cannot leave it dangling.
            const int32_t index = queue.AppendNodes(1);
            RenderNode& node = queue.GetNode(index);
            node.worldMatrix.SetTranslate(center);
            node.previousWorldMatrix = node.worldMatrix;
            // The local box sits at the origin and the matrix is a pure translation, so the world
            // box is the same box moved to the centre. A change to the matrix must be carried into
            // the world box too.
            node.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
            node.worldAABB = AABB(center, Vector3f(1.0f, 1.0f, 1.0f));
            node.lightmapIndex = 0xFFFF;
            node.lightmapIndexDynamic = 0xFFFF;
        }
    }
    ~LightScene() { lights.Clear(); }

    // Fills the shared light data first and then copies what the culling needs from it into a new
    // active entry. The range also serves as the radius of a point light's bounding sphere.
    void AddLight(int32_t type, const Vector3f& position, float range)
    {
        SharedLightData* data = KESTU_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
        data->type = type;
        data->range = range;
        Quaternionf rotation = Quaternionf::identity;
        // The direction points 45 degrees downwards and is about unit length, as 0.7071 squared
        // twice gives 1. It is not parallel to the up vector, which would leave the rotation
        // undefined.
        LookRotationToQuaternion(Vector3f(0.0f, -0.7071f, 0.7071f), Vector3f(0.0f, 1.0f, 0.0f), rotation);
        data->lightToWorld.SetTR(position, rotation);
        Matrix4x4f::InvertAffine(data->lightToWorld, data->worldToLight);
        // Called once type, range and both matrices are in place, since it works from the whole
        // light data.
        ComputeDerivedLightValues(*data, LightGraphicsFlags(), false);
        ActiveLight& active = lights.lights.emplace_back();
        active.light = data;
        active.type = type;
        active.renderMode = data->renderMode;
        active.cullingMask = data->cullingMask;
        active.lightmappingFlags = GetEffectiveLightmappingFlags(type, data->lightmappingFlags);
        active.lightmappingMode = GetLightmappingMode(*data);
        active.position = position;
        active.range = range;
        active.brightness = LightBrightness(*data);
        active.onscreen = true;
        active.fade = 1.0f;
        // Infinite bounds keep a directional light from being rejected by position. Its bounding
        // sphere is not set here, so code that tests spheres must check the type first.
        if (type == kLightDirectional)
            active.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(kFloatInfinity, kFloatInfinity, kFloatInfinity));
        else
        {
            // The radius travels in w, where the naive loop reads it back for its sphere test.
            active.boundingSphere = Vector4f(position, range);
            active.bounds = AABB(position, Vector3f(range, range, range));
        }
    }
};

LightScene& GetLightScene()
{
    static LightScene scene;
    return scene;
}

void NodeListsThroughJobs(benchmark::State& state)
{
    WorkerCountScope workers(static_cast<int>(state.range(0)));
    LightScene& scene = GetLightScene();
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleRenderNodeLightLists(0, scene.queue, scene.lights, fence);
        // The jobs write the pairs, so the list may be read only after this wait.
        SyncFence(fence);
        benchmark::DoNotOptimize(scene.queue.GetLightPairs().data());
    }
    state.counters["pairs"] = static_cast<double>(scene.queue.GetLightPairs().size());
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}

// The peer: one loop on one thread, every node against every light, each
// list sorted with std::sort into one growing vector.
void NodeListsNaive(benchmark::State& state)
{
    LightScene& scene = GetLightScene();
    std::vector<RenderNodeLightPair> pairs;
    std::vector<uint32_t> offsets;
    for (auto _ : state)
    {
        // Clearing keeps the capacity, so later iterations reuse the memory that the first one
        // grew.
        pairs.clear();
        offsets.clear();
        for (int n = 0; n < kNodeCount; ++n)
        {
            const RenderNode& node = scene.queue.GetNode(n);
            const Vector3f center = node.worldAABB.GetCenter();
            // Marks where this node's list starts in the shared vector, so that the sort below
            // leaves the lists of earlier nodes alone.
            const size_t begin = pairs.size();
            offsets.push_back(static_cast<uint32_t>(begin));
            for (size_t l = 0; l < scene.lights.lights.size(); ++l)
            {
                const ActiveLight& light = scene.lights.lights[l];
                // A directional light skips the sphere test and joins each list, so no list is
                // empty. For a point light of range 40, a box centred 50 away along x has its
                // nearest face at 49 and is dropped; at 30 away the face is at 29 and the light is
                // kept.
                if (light.type != kLightDirectional &&
                    !IntersectAABBSphere(node.worldAABB, Sphere(light.position, light.boundingSphere.w)))
                    continue;
                pairs.push_back(RenderNodeLightPair{static_cast<uint32_t>(l), LightImportance(light, center.x, center.y, center.z)});
            }
            std::sort(pairs.begin() + static_cast<std::ptrdiff_t>(begin), pairs.end(),
                      [](const RenderNodeLightPair& a, const RenderNodeLightPair& b) { return a.importance > b.importance; });
        }
        // The closing offset gives the last node an end as well: node n owns the pairs from
        // offsets[n] up to offsets[n + 1]. Lists of 3 and 2 pairs would give 0, 3, 5.
        offsets.push_back(static_cast<uint32_t>(pairs.size()));
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
}

// Measured in real time so that work on the worker threads counts, with 1 and 4 workers to show
// how the jobs scale.
BENCHMARK(NodeListsThroughJobs)->Name("Lights/NodeLists/Jobs")->ArgName("workers")->Arg(1)->Arg(4)->UseRealTime();
BENCHMARK(NodeListsNaive)->Name("Lights/NodeLists/NaiveSort")->UseRealTime();
