#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"

#include <algorithm>
#include <new>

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

struct LightListJob
{
    RenderNodeQueue* queue;
    const ActiveLights* lights;
    int32_t nodeCount;
    uint8_t* needsLights;  // one byte per node
    uint32_t* offsets;     // node count entries, job-relative until the combine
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

bool PointLightReaches(const ActiveLight& light, const RenderNode& node)
{
    const Sphere sphere(light.position, light.range);
    if (!IntersectAABBSphere(node.worldAABB, sphere))
        return false;
    const TransformScaleKind kind = static_cast<TransformScaleKind>(node.transformType & ~static_cast<uint32_t>(kOddNegativeScaleTransform));
    return IntersectTransformedAABBSphere(node.localAABB, node.worldMatrix, kind, sphere);
}

// Main thread, at scheduling: the deferred paths leave only some nodes to
// the forward loop.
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
    dynamic_array<RenderNodeLightPair>& pairs = job.pairs[index];
    const ActiveLights& active = *job.lights;
    const ActiveLight* lights = active.lights.data();
    const uint32_t directionalEnd = static_cast<uint32_t>(active.directionalCount);
    const uint32_t spotEnd = directionalEnd + static_cast<uint32_t>(active.spotCount);
    const uint32_t pointEnd = spotEnd + static_cast<uint32_t>(active.pointCount);
    const uint32_t offscreenSpotEnd = pointEnd + static_cast<uint32_t>(active.offscreenSpotCount);
    const uint32_t offscreenPointEnd = offscreenSpotEnd + static_cast<uint32_t>(active.offscreenPointCount);
    const RenderNode* nodes = job.queue->GetNodes();
    const int32_t first = static_cast<int32_t>(job.ranges[index].start);
    const int32_t end = first + static_cast<int32_t>(job.ranges[index].count);
    pairs.reserve(static_cast<size_t>(end - first) * kInitialPairsPerNode);
    for (int32_t n = first; n < end; ++n)
    {
        const uint32_t start = static_cast<uint32_t>(pairs.size());
        if (job.needsLights[n] == 0)
        {
            job.offsets[n] = start;
            continue;
        }
        const RenderNode& node = nodes[n];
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
        for (uint32_t i = spotEnd; i < pointEnd; ++i)
        {
            if (PassesLightmapAndLayer(lights[i], layerBit, lightmapped) && PointLightReaches(lights[i], node))
                add(i);
        }
        const uint32_t beforeOffscreen = static_cast<uint32_t>(pairs.size());
        for (uint32_t i = pointEnd; i < offscreenSpotEnd; ++i)
        {
            if (!IsSpotLightCulled(lights[i], layerBit, lightmapped, node))
                add(i);
        }
        for (uint32_t i = offscreenSpotEnd; i < offscreenPointEnd; ++i)
        {
            if (PassesLightmapAndLayer(lights[i], layerBit, lightmapped) && PointLightReaches(lights[i], node))
                add(i);
        }
        const bool hasOffscreen = pairs.size() > beforeOffscreen;
        std::sort(pairs.begin() + start, pairs.end(), [](const RenderNodeLightPair& a, const RenderNodeLightPair& b) { return a.importance > b.importance; });
        job.offsets[n] = start | (hasOffscreen ? kLightListOffscreenBit : 0u);
    }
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
    FreeWithLabel(job->needsLights, kMemTempJobAlloc);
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
    job->needsLights = static_cast<uint8_t*>(KESTU_MALLOC(kMemTempJobAlloc, static_cast<size_t>(nodeCount)));
    job->offsets = static_cast<uint32_t*>(KESTU_MALLOC(kMemTempJobAlloc, sizeof(uint32_t) * static_cast<size_t>(nodeCount)));
    const RenderNode* nodes = queue.GetNodes();
    for (int32_t n = 0; n < nodeCount; ++n)
        job->needsLights[n] = NodeNeedsLights(renderingPath, nodes[n], lights) ? 1 : 0;
    const int64_t pairsEstimate = static_cast<int64_t>(nodeCount) * lightCount;
    const int64_t batches = (pairsEstimate + kNodeLightPairsPerJob - 1) / kNodeLightPairsPerJob;
    const int32_t minimumPerJob = std::max<int32_t>(1, static_cast<int32_t>(nodeCount / batches));
    job->rangeCount = std::min(SplitIntoJobRanges(job->ranges, nodeCount, minimumPerJob), kMaxLightListJobs);
    ScheduleSceneJobForEach(fence, &BuildRange, job, job->rangeCount, dependsOn, &CombineLists);
}
