#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
// Lightmap indices of a node: at or above this, not lightmapped; exactly
// kNoLightmap, no lightmap at all.
constexpr uint16_t kFirstNonLightmapIndex = 0xFFFE;
constexpr uint16_t kNoLightmap = 0xFFFF;
// Render queues above this draw in the forward loop whatever the path.
constexpr int32_t kLastOpaqueQueue = 2500;
// Pass types the deferred paths draw with.
constexpr int32_t kDeferredLightingPassType = 3;
constexpr int32_t kDeferredShadingPassType = 4;

// The point lights as the node loop tests them: their spheres four to a
// block, lane by lane (unused lanes have a negative squared range, which no
// distance is below), and what else decides and ranks a pair, so that a
// node's pass over the point lights reads two small arrays instead of every
// light's whole record.
struct PointLightBlock
{
    float x[4], y[4], z[4];
    float rangeSquared[4];
};

struct PointLightTest
{
    Vector3f position;
    float range;
    uint32_t cullingMask;
    uint32_t lightIndex;
    bool lightsLightmapped; // realtime: it lights lightmapped nodes too
    // LightImportance's terms: brightness x 1 / (falloff x d² + 1), plus the
    // render mode's boost when it has one.
    float brightness;
    float falloff;
    bool boosted;
    float boost;
};

// One group of point lights (the onscreen or the offscreen ones).
struct PointLightGroup
{
    const PointLightBlock* blocks;
    const PointLightTest* lights;
    uint32_t count;
};

struct LightListJob
{
    RenderNodeQueue* queue;
    const ActiveLights* lights;
    int32_t nodeCount;
    int32_t renderingPath;
    uint32_t* offsets;     // node count entries, job-relative until the combine
    void* pointMemory;     // the blocks, then the tests, of both groups
    PointLightGroup onscreenPoints;
    PointLightGroup offscreenPoints;
    JobRange ranges[kMaxLightListJobs];
    int32_t rangeCount;
    dynamic_array<RenderNodeLightPair> pairs[kMaxLightListJobs];

    LightListJob()
    {
        for (dynamic_array<RenderNodeLightPair>& list : pairs)
            list.set_memory_label(kMemTempJobAlloc);
    }
};

bool IsLightmapped(const RenderNode& node) { return node.lightmapIndex < kFirstNonLightmapIndex; }

// Whether a directional or point light may light the node at all.
bool PassesLightmapAndLayer(const ActiveLight& light, uint32_t layerBit, bool lightmapped)
{
    return (light.cullingMask & layerBit) != 0 && (!lightmapped || light.lightmappingMode == kLightmappingRealtime);
}

// Which lights of the group touch the box, a bit per light: the squared
// distance from each centre to the box, summed as SqrDistancePointAABB sums
// it, against the squared range.
uint32_t TouchingLightsOfBlock(const PointLightBlock& block, const AABB& box)
{
#if defined(__SSE2__)
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 dx = _mm_sub_ps(_mm_andnot_ps(sign, _mm_sub_ps(_mm_loadu_ps(block.x), _mm_set1_ps(box.m_Center.x))), _mm_set1_ps(box.m_Extent.x));
    const __m128 dy = _mm_sub_ps(_mm_andnot_ps(sign, _mm_sub_ps(_mm_loadu_ps(block.y), _mm_set1_ps(box.m_Center.y))), _mm_set1_ps(box.m_Extent.y));
    const __m128 dz = _mm_sub_ps(_mm_andnot_ps(sign, _mm_sub_ps(_mm_loadu_ps(block.z), _mm_set1_ps(box.m_Center.z))), _mm_set1_ps(box.m_Extent.z));
    // max(d, 0) is d > 0 ? d : 0, lane by lane.
    const __m128 ox = _mm_max_ps(dx, zero);
    const __m128 oy = _mm_max_ps(dy, zero);
    const __m128 oz = _mm_max_ps(dz, zero);
    const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)), _mm_mul_ps(oz, oz));
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_cmplt_ps(d2, _mm_loadu_ps(block.rangeSquared))));
#else
    uint32_t mask = 0;
    for (int lane = 0; lane < 4; ++lane)
    {
        const float dx = std::abs(block.x[lane] - box.m_Center.x) - box.m_Extent.x;
        const float dy = std::abs(block.y[lane] - box.m_Center.y) - box.m_Extent.y;
        const float dz = std::abs(block.z[lane] - box.m_Center.z) - box.m_Extent.z;
        const float ox = dx > 0.0f ? dx : 0.0f;
        const float oy = dy > 0.0f ? dy : 0.0f;
        const float oz = dz > 0.0f ? dz : 0.0f;
        if (ox * ox + oy * oy + oz * oz < block.rangeSquared[lane])
            mask |= 1u << lane;
    }
    return mask;
#endif
}

// A light whose sphere touches the node's world bounds: its masks, then the
// node's own box through its matrix.
bool PointLightReaches(const PointLightTest& light, const RenderNode& node, uint32_t layerBit, bool lightmapped)
{
    if ((light.cullingMask & layerBit) == 0 || (lightmapped && !light.lightsLightmapped))
        return false;
    const TransformScaleKind kind = static_cast<TransformScaleKind>(node.transformType & ~static_cast<uint32_t>(kOddNegativeScaleTransform));
    return IntersectTransformedAABBSphere(node.localAABB, node.worldMatrix, kind, Sphere(light.position, light.range));
}

// LightImportance of a point light, from the terms taken once per light.
float PointLightImportance(const PointLightTest& light, const Vector3f& center)
{
    const float attenuation = 1.0f / (light.falloff * SqrMagnitude(center - light.position) + 1.0f);
    float importance = light.brightness * attenuation;
    if (light.boosted)
        importance += light.boost;
    return importance;
}

// The group's lights that reach the node, in light order.
void AddPointLights(const PointLightGroup& group, const RenderNode& node, uint32_t layerBit, bool lightmapped, const Vector3f& center,
                    dynamic_array<RenderNodeLightPair>& pairs)
{
    for (uint32_t first = 0; first < group.count; first += 4)
    {
        for (uint32_t mask = TouchingLightsOfBlock(group.blocks[first / 4], node.worldAABB); mask != 0; mask &= mask - 1)
        {
            const PointLightTest& light = group.lights[first + static_cast<uint32_t>(__builtin_ctz(mask))];
            if (PointLightReaches(light, node, layerBit, lightmapped))
                pairs.push_back(RenderNodeLightPair{light.lightIndex, PointLightImportance(light, center)});
        }
    }
}

// Blocks and tests of the point lights [begin, begin + count), written from
// blocks and tests on (both move past what was written).
PointLightGroup MakePointLightGroup(const ActiveLights& lights, uint32_t begin, uint32_t count, PointLightBlock*& blocks, PointLightTest*& tests)
{
    const PointLightGroup group{blocks, tests, count};
    for (uint32_t k = 0; k < count; k += 4)
    {
        PointLightBlock& block = *blocks++;
        for (uint32_t lane = 0; lane < 4; ++lane)
        {
            const bool used = k + lane < count;
            const ActiveLight* light = used ? &lights.lights[begin + k + lane] : nullptr;
            block.x[lane] = used ? light->position.x : 0.0f;
            block.y[lane] = used ? light->position.y : 0.0f;
            block.z[lane] = used ? light->position.z : 0.0f;
            block.rangeSquared[lane] = used ? light->range * light->range : -1.0f;
        }
    }
    for (uint32_t i = begin; i < begin + count; ++i)
    {
        const ActiveLight& light = lights.lights[i];
        // As LightImportance ranks a local light (an area light by its own range).
        const float range = light.type == kLightArea ? light.light->areaRange : light.range;
        PointLightTest& test = *tests++;
        test.position = light.position;
        test.range = light.range;
        test.cullingMask = light.cullingMask;
        test.lightIndex = i;
        test.lightsLightmapped = light.lightmappingMode == kLightmappingRealtime;
        test.brightness = light.brightness;
        test.falloff = kLightFalloffFactor / (range * range);
        test.boosted = light.renderMode == kLightRenderModeImportant || light.renderMode == kLightRenderModeNotImportant;
        test.boost = light.renderMode == kLightRenderModeImportant ? kImportantLightBoost : -kImportantLightBoost;
    }
    return group;
}

// The deferred paths leave only some nodes to the forward loop. Reads
// only: any thread.
bool NodeNeedsLights(int32_t renderingPath, const RenderNode& node, const ActiveLights& lights)
{
    if (renderingPath != 2 && renderingPath != 3)
        return true;
    if (GetGraphicsCaps().maxMRTs <= 4 && node.lightmapIndex != kNoLightmap)
        return true;
    const ActiveLight* main = lights.GetMainLight();
    if (main != nullptr && main->lightmappingMode == kLightmappingMixed && IsLightmapped(node))
        return true;
    if ((node.flags & kRendererLightProbeUsageMask) != 0)
        return true;
    const int32_t passType = renderingPath == 2 ? kDeferredLightingPassType : kDeferredShadingPassType;
    for (int32_t m = 0; m < node.materialCount && node.materials != nullptr; ++m)
    {
        const SharedMaterialData* material = node.materials[m].material;
        const Shader* shader = material != nullptr ? material->shader : nullptr;
        const Plexform::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        const int32_t queue = node.materials[m].customRenderQueue != -1 ? node.materials[m].customRenderQueue : runtime->GetRenderQueue();
        if (queue > kLastOpaqueQueue || runtime->GetSubShaderIndexForPassType(passType) == -1)
            return true;
    }
    return false;
}

// Worker thread: the lists of one range of nodes, into the range's own pairs.
void BuildRange(void* userData, unsigned index)
{
    LightListJob& job = *static_cast<LightListJob*>(userData);
    if (static_cast<int32_t>(index) >= job.rangeCount)
        return;
    // Grown here and handed over at the end: the ranges' arrays sit side by
    // side in the job, and growing them in place had every worker writing
    // the cache lines of its neighbours' sizes.
    dynamic_array<RenderNodeLightPair> pairs(kMemTempJobAlloc);
    const ActiveLights& active = *job.lights;
    const ActiveLight* lights = active.lights.data();
    const uint32_t directionalEnd = static_cast<uint32_t>(active.directionalCount);
    const uint32_t spotEnd = directionalEnd + static_cast<uint32_t>(active.spotCount);
    const uint32_t pointEnd = spotEnd + static_cast<uint32_t>(active.pointCount);
    const uint32_t offscreenSpotEnd = pointEnd + static_cast<uint32_t>(active.offscreenSpotCount);
    const bool everyNode = job.renderingPath != 2 && job.renderingPath != 3;
    const RenderNode* nodes = job.queue->GetNodes();
    const int32_t first = static_cast<int32_t>(job.ranges[index].start);
    const int32_t end = first + static_cast<int32_t>(job.ranges[index].count);
    pairs.reserve(static_cast<size_t>(end - first) * kInitialPairsPerNode);
    for (int32_t n = first; n < end; ++n)
    {
        const uint32_t start = static_cast<uint32_t>(pairs.size());
        const RenderNode& node = nodes[n];
        if (!everyNode && !NodeNeedsLights(job.renderingPath, node, active))
        {
            job.offsets[n] = start;
            continue;
        }
        const Vector3f c = node.worldAABB.GetCenter();
        const uint32_t layerBit = 1u << (static_cast<uint32_t>(node.layer) & 31u);
        const bool lightmapped = IsLightmapped(node);
        auto add = [&](uint32_t i) { pairs.push_back(RenderNodeLightPair{i, LightImportance(lights[i], c.x, c.y, c.z)}); };
        for (uint32_t i = 0; i < directionalEnd; ++i)
        {
            if (PassesLightmapAndLayer(lights[i], layerBit, lightmapped))
                add(i);
        }
        for (uint32_t i = directionalEnd; i < spotEnd; ++i)
        {
            if (!IsSpotLightCulled(lights[i], layerBit, lightmapped, node))
                add(i);
        }
        AddPointLights(job.onscreenPoints, node, layerBit, lightmapped, c, pairs);
        const uint32_t beforeOffscreen = static_cast<uint32_t>(pairs.size());
        for (uint32_t i = pointEnd; i < offscreenSpotEnd; ++i)
        {
            if (!IsSpotLightCulled(lights[i], layerBit, lightmapped, node))
                add(i);
        }
        AddPointLights(job.offscreenPoints, node, layerBit, lightmapped, c, pairs);
        const bool hasOffscreen = pairs.size() > beforeOffscreen;
        if (pairs.size() - start > 1)
            std::sort(pairs.begin() + start, pairs.end(), [](const RenderNodeLightPair& a, const RenderNodeLightPair& b) { return a.importance > b.importance; });
        job.offsets[n] = start | (hasOffscreen ? kLightListOffscreenBit : 0u);
    }
    job.pairs[index].swap(pairs);
}

// Worker thread, after every range: the job arrays appended to the queue's
// in range order, the offsets moved by the pairs before them.
void CombineLists(void* userData)
{
    LightListJob* job = static_cast<LightListJob*>(userData);
    RenderNodeQueue& queue = *job->queue;
    dynamic_array<RenderNodeLightPair>& pairs = queue.GetLightPairs();
    dynamic_array<uint32_t>& offsets = queue.GetLightOffsets();
    size_t total = 0;
    for (int32_t r = 0; r < job->rangeCount; ++r)
        total += job->pairs[r].size();
    pairs.clear();
    pairs.reserve(total);
    offsets.resize_uninitialized(static_cast<size_t>(job->nodeCount) + 1);
    for (int32_t r = 0; r < job->rangeCount; ++r)
    {
        const uint32_t base = static_cast<uint32_t>(pairs.size());
        const int32_t first = static_cast<int32_t>(job->ranges[r].start);
        const int32_t end = first + static_cast<int32_t>(job->ranges[r].count);
        for (int32_t n = first; n < end; ++n)
        {
            const uint32_t offset = job->offsets[n];
            offsets[static_cast<size_t>(n)] = ((offset & ~kLightListOffscreenBit) + base) | (offset & kLightListOffscreenBit);
        }
        for (const RenderNodeLightPair& pair : job->pairs[r])
            pairs.push_back(pair);
    }
    offsets[static_cast<size_t>(job->nodeCount)] = static_cast<uint32_t>(pairs.size());
    FreeWithLabel(job->pointMemory, kMemTempJobAlloc);
    FreeWithLabel(job->offsets, kMemTempJobAlloc);
    job->~LightListJob();
    FreeWithLabel(job, kMemTempJobAlloc);
}
} // namespace

float LightImportance(const ActiveLight& light, float centerX, float centerY, float centerZ)
{
    const SharedLightData& data = *light.light;
    float importance;
    if (light.type == kLightDirectional)
    {
        importance = light.brightness * (data.CastsShadows() ? kShadowedLightBrightnessFactor : 1.0f);
    }
    else
    {
        const Vector3f d = Vector3f(centerX, centerY, centerZ) - light.position;
        const float range = light.type == kLightArea ? data.areaRange : light.range;
        const float distances[4] = {SqrMagnitude(d), 0.0f, 0.0f, 0.0f};
        const float ranges[4] = {range * range, 1.0f, 1.0f, 1.0f};
        float attenuation[4];
        LightAttenuationVector(distances, ranges, attenuation);
        importance = light.brightness * attenuation[0];
    }
    if (light.renderMode == kLightRenderModeImportant)
        importance += kImportantLightBoost;
    else if (light.renderMode == kLightRenderModeNotImportant)
        importance -= kImportantLightBoost;
    return importance;
}

bool IsSpotLightCulled(const ActiveLight& light, uint32_t layerBit, bool lightmapped, const RenderNode& node)
{
    if (lightmapped && light.lightmappingMode != kLightmappingRealtime)
        return true;
    if ((light.cullingMask & layerBit) == 0)
        return true;
    if (!IntersectAABBAABB(node.worldAABB, light.bounds))
        return true;
    const SharedLightData& data = *light.light;
    const float nearClip = std::max(data.range * 0.00001f, 0.0001f);
    const float farClip = std::max(nearClip + 0.0001f, data.range);
    Matrix4x4f frustum;
    frustum.SetPerspectiveCotan(data.spotCotangent, nearClip, farClip);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    frustum.MultiplyInPlace(flip);
    frustum.MultiplyInPlace(data.worldToLight);
    frustum.MultiplyInPlace(node.worldMatrix);
    Plane planes[kMaxCullingPlanes];
    ExtractProjectionPlanes(frustum, planes);
    return !IntersectAABBPlanes(node.localAABB, planes, kMaxCullingPlanes);
}

void ScheduleRenderNodeLightLists(int32_t renderingPath, RenderNodeQueue& queue, const ActiveLights& lights, JobFence& fence, const JobFence& dependsOn)
{
    SyncFence(fence);
    const int32_t nodeCount = queue.GetNodeCount();
    const int32_t lightCount = static_cast<int32_t>(lights.lights.size());
    queue.GetLightPairs().clear();
    queue.GetLightOffsets().clear();
    if (nodeCount == 0 || lightCount == 0)
        return;
    void* memory = AllocateWithLabel(sizeof(LightListJob), alignof(LightListJob), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    LightListJob* job = new (memory) LightListJob();
    job->queue = &queue;
    job->lights = &lights;
    job->nodeCount = nodeCount;
    job->renderingPath = renderingPath;
    job->offsets = static_cast<uint32_t*>(KESTU_MALLOC(kMemTempJobAlloc, sizeof(uint32_t) * static_cast<size_t>(nodeCount)));
    const uint32_t pointBegin = static_cast<uint32_t>(lights.directionalCount + lights.spotCount);
    const uint32_t offscreenPointBegin = static_cast<uint32_t>(pointBegin + lights.pointCount + lights.offscreenSpotCount);
    const uint32_t onscreenPoints = static_cast<uint32_t>(lights.pointCount);
    const uint32_t offscreenPoints = static_cast<uint32_t>(lights.offscreenPointCount);
    const size_t blockCount = (onscreenPoints + 3) / 4 + (offscreenPoints + 3) / 4;
    job->pointMemory = KESTU_MALLOC(kMemTempJobAlloc, std::max<size_t>(sizeof(PointLightBlock) * blockCount + sizeof(PointLightTest) * (onscreenPoints + offscreenPoints), 1));
    PointLightBlock* blocks = static_cast<PointLightBlock*>(job->pointMemory);
    PointLightTest* tests = reinterpret_cast<PointLightTest*>(blocks + blockCount);
    job->onscreenPoints = MakePointLightGroup(lights, pointBegin, onscreenPoints, blocks, tests);
    job->offscreenPoints = MakePointLightGroup(lights, offscreenPointBegin, offscreenPoints, blocks, tests);
    const int64_t pairsEstimate = static_cast<int64_t>(nodeCount) * lightCount;
    const int64_t batches = (pairsEstimate + kNodeLightPairsPerJob - 1) / kNodeLightPairsPerJob;
    const int32_t minimumPerJob = std::max<int32_t>(1, static_cast<int32_t>(nodeCount / batches));
    job->rangeCount = std::min(SplitIntoJobRanges(job->ranges, nodeCount, minimumPerJob), kMaxLightListJobs);
    ScheduleSceneJobForEach(fence, &BuildRange, job, job->rangeCount, dependsOn, &CombineLists);
}
