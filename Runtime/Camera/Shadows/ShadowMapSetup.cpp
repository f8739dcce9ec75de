/*
 * Turns one light's culling results into a scheduled shadow map job. RenderShadowMapsForLight
 * waits for the light's caster culling, then RenderShadowMaps creates the header, fills in splits,
 * size and formats, gathers the casters' render nodes and schedules the matrix job.
 * ConfigureShadowMapLight has to run before ConfigureShadowMapFormats, which reads the cascade
 * count and resolution shift it sets. A null result means that the light gets no map; otherwise
 * the caller gives its reference back through ReleaseShadowMapJob.
 */
#include "Runtime/Camera/Shadows/ShadowMapSetup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/LightingLimits.h"
#include "Runtime/Camera/ScenePreparation.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Camera/Shadows/ShadowCasterCulling.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMatrices.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/QualitySettings.h"

namespace
{
// Smallest power of two at or above n (1 for n <= 1); sizes stay far below 2^30.
int32_t NextShadowMapPowerOfTwo(int32_t n)
{
    // Doubling from 1, 1000 ends at 1024 and 1024 stays as it is. Stopping at 2^30 keeps the next
    // shift from overflowing.
    int32_t p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// A shift outside 0..31 would be undefined; the resolution setting is 0..3.
int32_t ShiftShadowMapSize(int32_t size, int32_t shift) { return shift <= 0 ? size : (shift >= 31 ? 0 : size >> shift); }

// One untouched corner is enough: a minimum at +inf or a maximum at -inf, but on all three axes
// together.
bool IsEmptyCasterBounds(const MinMaxAABB& box)
{
    const float inf = kFloatInfinity;
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) || (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}

// Both of the header's references at once: nothing else holds it yet.
void DiscardShadowMapHeader(ShadowMapJobHeader* header)
{
    header->Release();
    // The count starts at 2, so this second call deletes the header. That is right only before the
    // matrix job is scheduled, as the job would still use it.
    header->Release();
}

// The point light's map format, -1 when the device has none.
int32_t PointLightColorFormat(const GraphicsCaps& caps)
{
    if (!caps.hasRenderToTexture)
        return -1;
    if (caps.usesLimitedGLES)
        return caps.supportsRenderTextureFormat[kShadowMapColorFormatARGB32] ? kShadowMapColorFormatARGB32 : -1;
    // The order is the preference: the first supported format wins.
    for (int32_t format : {kShadowMapColorFormatRFloat, kShadowMapColorFormatRGFloat, kShadowMapColorFormatRHalf})
    {
        if (caps.supportsRenderTextureFormat[format])
            return format;
    }
    return -1;
}

// Each axis takes the larger eye on its own: 0.3 x 0.5 and 0.4 x 0.2 give 0.4 x 0.5.
Vector2f LightScreenSize(const ActiveLight& light, bool stereo)
{
    Vector2f size(light.screenRects[0].width, light.screenRects[0].height);
    if (stereo)
        size = Vector2f(std::max(size.x, light.screenRects[1].width), std::max(size.y, light.screenRects[1].height));
    return size;
}
} // namespace

// An explicit resolution replaces the estimate from the screen and is not shifted, but it is still
// rounded up to a power of two and held to the limits.
int32_t CalculateShadowMapSize(const CameraShadowCullInfo& info, int32_t lightType, const Vector2f& screenSize, int32_t shift, int32_t explicitResolution)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool largeMemory = caps.videoMemoryMB >= 480.0f;
    if (lightType == kLightDirectional)
    {
        int32_t size;
        if (explicitResolution > 0)
            size = NextShadowMapPowerOfTwo(explicitResolution);
        else
        {
            const int32_t viewport = static_cast<int32_t>(std::max(info.viewportWidth, info.viewportHeight));
            // A 1920 pixel viewport gives 7296, rounded up to 8192; shift 1 makes that 4096, which
            // the limit below cuts to 2048 with large memory.
            size = ShiftShadowMapSize(NextShadowMapPowerOfTwo(static_cast<int32_t>(static_cast<float>(viewport) * 3.8f)), shift);
        }
        int32_t limit = largeMemory ? (shift == 0 ? 4096 : 2048) : (shift == 0 ? 2048 : 1024);
        limit = std::min(limit, caps.maxRenderTextureSize);
        return size < 32 ? 32 : std::min(size, limit);
    }
    if (lightType == kLightSpot || lightType == kLightPoint)
    {
        // The screen size is a fraction of the viewport: 0.25 of 1920 is 480 pixels. A spot light
        // doubles that to 960 and gets 1024, a point light gets 512, both before the shift.
        const float pixels = std::max(screenSize.x * info.viewportWidth, screenSize.y * info.viewportHeight);
        int32_t size;
        if (explicitResolution > 0)
            size = NextShadowMapPowerOfTwo(explicitResolution);
        else
            size = ShiftShadowMapSize(NextShadowMapPowerOfTwo(static_cast<int32_t>(lightType == kLightSpot ? 2.0f * pixels : pixels)), shift);
        // A point light's size is per cube face, so it has half the spot limit and the device's
        // cube map maximum.
        const int32_t limit = lightType == kLightSpot ? std::min(largeMemory ? 2048 : 1024, caps.maxRenderTextureSize)
                                                      : std::min(largeMemory ? 1024 : 512, caps.maxCubeMapSize);
        return size < 16 ? 16 : std::min(size, limit);
    }
    return 128;
}

// Boundaries are spaced linearly between the near plane and the shadow distance. With near 1,
// distance 101 and splits 0.1, 0.2 and 0.5 they are 1, 11, 21, 51 and 101.
void CalculateShadowCascadeSplits(int32_t cascadeCount, float nearClip, float shadowDistance, float cascade2Split, const float cascade4Split[3],
                                  float splitDistances[5], float splitFractions[5])
{
    for (int k = 0; k <= kMaxShadowCascades; ++k)
        splitDistances[k] = splitFractions[k] = 0.0f;
    // The clamp keeps cascadeCount a valid index into the five-entry arrays.
    cascadeCount = std::clamp(cascadeCount, 1, kMaxShadowCascades);
    splitDistances[0] = nearClip;
    splitDistances[cascadeCount] = shadowDistance;
    splitFractions[cascadeCount] = 1.0f;
    if (cascadeCount == 4)
    {
        for (int k = 0; k < 3; ++k)
            splitFractions[k + 1] = cascade4Split[k];
    }
    else if (cascadeCount == 2)
    {
        splitFractions[1] = cascade2Split;
    }
    for (int k = 1; k < cascadeCount; ++k)
        splitDistances[k] = nearClip + (shadowDistance - nearClip) * splitFractions[k];
    // Unused boundaries each grow by 1% instead of staying 0, so the list keeps rising past the
    // last cascade: one cascade to 100 is followed by 101 and 102.01.
    for (int k = cascadeCount + 1; k <= kMaxShadowCascades; ++k)
    {
        splitDistances[k] = splitDistances[k - 1] * 1.01f;
        splitFractions[k] = splitFractions[k - 1] * 1.01f;
    }
}

// Needs light.light to be non-null, which RenderShadowMaps checks first. Without a quality level
// it falls back to full resolution and one cascade.
void ConfigureShadowMapLight(ShadowMapJobHeader& header, const ActiveLight& light, const ShadowCullData& data)
{
    const CameraShadowCullInfo& info = header.cameraInfo;
    const SharedLightData& lightData = *light.light;
    const QualitySetting* quality = GetCurrentQualityLevel();
    const int32_t qualityResolution = quality != nullptr ? quality->shadowResolution : 3;
    header.explicitResolution = lightData.shadowCustomResolution;
    // A light setting of -1 defers to the quality level. Setting 3 gives shift 0, the full size;
    // setting 1 gives shift 2, a quarter of it.
    header.resolutionShift = 3 - (lightData.shadowResolution == -1 ? qualityResolution : lightData.shadowResolution);

    const TierGraphicsSettings& tier = GetActiveTierGraphicsSettings();
    int32_t cascadeCount = 1;
    // Everything but a directional light under a perspective camera keeps a single cascade,
    // whatever the quality level says.
    if (light.type == kLightDirectional && !info.orthographic && tier.useCascadedShadowMaps && quality != nullptr)
        cascadeCount = std::clamp(quality->shadowCascades, 1, kMaxShadowCascades);
    header.cascadeCount = cascadeCount;
    const float split4[3] = {data.cascade4Split.x, data.cascade4Split.y, data.cascade4Split.z};
    CalculateShadowCascadeSplits(cascadeCount, info.nearClip, info.shadowDistance, data.cascade2Split, split4, header.splitDistances,
                                 header.splitFractions);

    header.shadowProjection = quality != nullptr ? quality->shadowProjection : 0;
    if (header.shadowProjection == 1)
    {
        header.fitProjection = info.standardProjection;
        header.fitCameraToWorld = info.cameraToWorld;
    }
    const BuildSettings* build = GetBuildSettingsPtr();
    header.tierCascades = tier.useCascadedShadowMaps;
    // Without build settings both shadow features count as present.
    header.hasShadows = build == nullptr || build->hasShadows;
    header.hasSoftShadows = build == nullptr || build->hasSoftShadows;
    header.qualityShadows = quality != nullptr ? quality->shadows : 0;
    header.qualityShadowDistance = quality != nullptr ? quality->shadowDistance : 0.0f;
    header.nearPlaneOffset = quality != nullptr ? quality->shadowNearPlaneOffset : 0.0f;
}

// Fails only for a point light without a usable format. The header then holds colour format -1 and
// must be discarded, as RenderShadowMaps does.
bool ConfigureShadowMapFormats(ShadowMapJobHeader& header, const ActiveLight& light)
{
    const CameraShadowCullInfo& info = header.cameraInfo;
    const int32_t cascadeCount = header.cascadeCount;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The tier settings keep no 24-bit shadow-depth choice, and the map
    // drawing uses a 16-bit buffer on every renderer here anyway.
    header.depthFormat = kShadowMapDepth16;
    const int32_t size = CalculateShadowMapSize(info, light.type, LightScreenSize(light, info.stereo), header.resolutionShift, header.explicitResolution);
    header.width = header.height = size;
    bool supported = true;
    if (light.type == kLightPoint)
    {
        const int32_t format = PointLightColorFormat(caps);
        supported = format >= 0;
        header.colorFormat = format;
        header.isCube = true;
    }
    else
    {
        // Two cascades need half the area: 2048 x 1024 has the shape of two square tiles side by
        // side.
        if (cascadeCount == 2)
            header.height = header.width / 2;
        header.colorFormat = caps.hasNativeShadowMap ? kShadowMapColorFormatShadowMap : kShadowMapColorFormatDepth;
        header.isCube = false;
    }
    return supported;
}

// The header keeps a pointer to casterBounds, so the box has to outlive it; receiverBounds is
// copied and may be null.
ShadowMapJobHeader* RenderShadowMaps(CullResults& cullResults, const ActiveLight& light, const MinMaxAABB& casterBounds, const MinMaxAABB* receiverBounds)
{
    if (IsEmptyCasterBounds(casterBounds) || light.light == nullptr || cullResults.shadowCullData == nullptr)
        return nullptr;
    ShadowCullData& data = *cullResults.shadowCullData;
    LightShadowCullRecord* record = FindLightShadowCullRecord(data, light);
    if (record == nullptr)
        return nullptr;
    const CameraShadowCullInfo& info = data.cameraInfo;

    // Culling must be finished before its visible lists go to the callbacks and, further down, to
    // the node preparation.
    SyncLightShadowCull(*record);
    GetCullingOutputReadyCallbacks().Invoke(record->visible);
    RendererScene* scene = GetRendererScenePtr();
    // Runs between the callbacks and the node preparation, so that renderer changes made by a
    // callback can still reach the nodes.
    if (scene != nullptr && GetScenePreparationSteps().rendererUpdateAll != nullptr)
        GetScenePreparationSteps().rendererUpdateAll(*scene);
    PrepareShadowCasterRenderNodes(*record, info, light);

    ShadowMapJobHeader* header = KESTU_NEW(ShadowMapJobHeader, kMemTempJobAlloc)(kMemTempJobAlloc, info, *light.light, &casterBounds);
    ConfigureShadowMapLight(*header, light, data);
    // Without a valid receiver box the header keeps the caster box that its constructor put here.
    if (receiverBounds != nullptr && receiverBounds->IsValid())
        header->fitBounds = *receiverBounds;

    RenderNodeSourceList lists[kCullingSourceCount];
    const SceneNode* listNodes[kCullingSourceCount];
    for (int i = 0; i < kCullingSourceCount; ++i)
    {
        // The indices of source i refer to the nodes of source i, so both arrays must be filled in
        // the same source order.
        lists[i].indices = record->visible.visible[i].indices;
        lists[i].count = record->visible.visible[i].size;
        listNodes[i] = cullResults.sceneCullParameters.renderers[i].nodes;
    }
    const RenderNodeLODData* lodData = cullResults.lodDataSets.empty() ? nullptr : cullResults.lodDataSets.data();
    RenderNodePrepareJob* prepare = RenderNodePrepareJob::Schedule(header->renderNodes, lists, listNodes, lodData, 0);
    if (prepare == nullptr)
    {
        DiscardShadowMapHeader(header);
        return nullptr;
    }

    // While the preparation runs: depth buffer, size and formats.
    const bool supported = ConfigureShadowMapFormats(*header, light);
    // Needed even when the format is unsupported: the job fills the header's render nodes, so the
    // header cannot be discarded, nor its nodes counted, before the job ends.
    RenderNodePrepareJob::Finish(prepare);
    if (!supported || header->renderNodes.GetNodeCount() == 0)
    {
        DiscardShadowMapHeader(header);
        return nullptr;
    }
    // Has to be set before scheduling, since the matrix job may start at once and works on this
    // header.
    header->reversedDepth = GetGraphicsCaps().usesReverseZ;
    ScheduleSceneJobForEach(
        header->jobFence, [](void* job, unsigned) { CalculateShadowMatricesJob(job); }, header, 1, JobFence(), nullptr);
    return header;
}

// The untyped result comes from a ShadowMapJobHeader*, the type that RenderShadowMapHook and
// ReleaseShadowMapJob cast it back to.
void* RenderShadowMapsForLight(CullResults& cullResults, const ActiveLight& light, const MinMaxAABB* receiverBounds)
{
    if (cullResults.shadowCullData == nullptr)
        return nullptr;
    LightShadowCullRecord* record = FindLightShadowCullRecord(*cullResults.shadowCullData, light);
    if (record == nullptr)
        return nullptr;
    // The bounds are final once the light's caster culling is done.
    SyncLightShadowCull(*record);
    // Passes the record's own box, not a copy, because the header will point to it.
    return RenderShadowMaps(cullResults, light, record->casterBounds, receiverBounds);
}

// Drops the caller's reference only; the header lives on while the matrix job holds its own. Null
// is accepted, so the result of a failed setup can be passed as it is.
void ReleaseShadowMapJob(void* job)
{
    if (job != nullptr)
        static_cast<ShadowMapJobHeader*>(job)->Release();
}
