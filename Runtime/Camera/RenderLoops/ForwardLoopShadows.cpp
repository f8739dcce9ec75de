/*
 * Carries the forward loop's shadow records from gathering to drawing. Gathering collects receiver
 * bounds per light, setup turns each record into a cached map or a job, rendering fills the maps,
 * applying binds a light's map for its receivers, and release hands the jobs back. The steps must
 * run in that order, after ForwardLoopSetShadowCullInfo has copied the cull's values, since each
 * reads what the one before left in the loop. The maps themselves are made through the function
 * pointers in s_ShadowHooks. Shadow keywords live in the shared pass context, so they are cleared
 * around the rendering of maps.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/RenderLoops/CameraEvents.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopTypes.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/ShadowReceiverVolume.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// One set shared by all loops. Each pointer stays null until it is assigned through
// GetForwardShadowHooks, so it has to be tested before a call.
ForwardShadowHooks s_ShadowHooks;

// Built-in keyword indices.
constexpr int32_t kKeywordShadowsDepth = 5;
constexpr int32_t kKeywordShadowsScreen = 6;
constexpr int32_t kKeywordShadowsCube = 7;
constexpr int32_t kKeywordShadowsSoft = 8;
constexpr int32_t kKeywordShadowsSplitSpheres = 9;
// Never enabled in this code, only switched off along with the others.
constexpr int32_t kKeywordShadowsSingleCascade = 10;

void PadBounds(ForwardShadowRecord& record, float pad)
{
    record.receiverMin = record.receiverMin - Vector3f(pad, pad, pad);
    record.receiverMax = record.receiverMax + Vector3f(pad, pad, pad);
}

// Turns corners into centre and half size: min (0, 0, 0) and max (4, 2, 6) give centre and extent
// (2, 1, 3).
AABB ReceiverBounds(const ForwardShadowRecord& record)
{
    const Vector3f center = (record.receiverMin + record.receiverMax) * 0.5f;
    return AABB(center, (record.receiverMax - record.receiverMin) * 0.5f);
}

// A cached map, else a job for the padded receivers; false when neither.
bool SetupRecord(ForwardShaderRenderLoop& loop, CullResults& cullResults, ForwardShadowRecord& record)
{
    // A cached map needs no job, so the record keeps its unpadded bounds and RenderRecord leaves
    // it alone.
    if (s_ShadowHooks.findCachedShadowMap != nullptr && s_ShadowHooks.findCachedShadowMap(*loop.context, *record.light, record.map))
    {
        record.cached = true;
        return true;
    }
    // Gives flat receivers some depth: a ground plane of zero height becomes 0.02 thick.
    PadBounds(record, 0.01f);
    if (s_ShadowHooks.renderShadowMaps != nullptr)
        record.shadowMapJob = s_ShadowHooks.renderShadowMaps(cullResults, *record.light, ReceiverBounds(record));
    // Also false when no hook is installed, which makes the caller drop the record.
    return record.shadowMapJob != nullptr;
}

void SetShadowCasterKeywords(ShaderPassContext& passContext, const ActiveLight& light, int32_t projection, bool screenSpace, bool softAllowed)
{
    SetShadowCasterKeywordState(passContext, light, projection, screenSpace, softAllowed);
}

// The values a receiver reads beside the map: its world-to-shadow matrix,
// the soft-filter tap offsets of a w x h map and a point light's position
// and range.
void SetShadowMapParams(const ForwardShadowRecord& record, const ActiveLight& light, BuiltinShaderParamValues& builtins)
{
    // This call leaves dirty unset, so the flag is raised at the end, once the point light's
    // vector is written too.
    WriteShadowMapSampling(record.map, builtins);
    // The last component is the inverse range, 0.1 for a range of 10; a range of zero or less
    // gives 0 instead of a division by zero.
    if (light.type == kLightPoint)
        builtins.Vector(kShaderVecLightPositionRange) =
            Vector4f(light.position.x, light.position.y, light.position.z, light.range > 0.0f ? 1.0f / light.range : 0.0f);
    builtins.dirty = true;
}

// Renders the record's map unless it came from the cache, collects a
// directional light's map into the screen-space mask, and caches what the
// receivers bind. A map the collection released is not cached: the cache
// returns what it holds to the pool, and a map goes back exactly once.
void RenderRecord(ForwardShaderRenderLoop& loop, ForwardShadowRecord& record)
{
    if (record.cached || s_ShadowHooks.renderShadowMap == nullptr || record.shadowMapJob == nullptr)
        return;
    ShaderPassContext& passContext = GetGlobalPassContext();
    const ActiveLight& light = *record.light;
    // screenSpace is false because at this stage the light's own map is in play. The screen-space
    // keyword is for receivers and is chosen in ForwardLoopApplyShadows.
    SetShadowCasterKeywords(passContext, light, loop.shadowProjection, false, (loop.flags & kForwardLoopSoftShadows) != 0);
    if (!s_ShadowHooks.renderShadowMap(record.shadowMapJob, GetGfxDevice(), record.map))
    {
        // Whatever a failed hook left in the map is dropped, and the keywords are cleared because
        // this exit skips the clearing below.
        record.map = ForwardShadowMap();
        ForwardLoopClearShadows(passContext);
        return;
    }
    if (CollectsScreenSpaceShadows(light))
    {
        // Set again because the render hook may have changed the keywords, and collection reads
        // the map according to the light's type.
        SetShadowCasterKeywords(passContext, light, loop.shadowProjection, false, (loop.flags & kForwardLoopSoftShadows) != 0);
        s_ShadowHooks.collectScreenSpaceShadows(*loop.context, light, loop.shadowProjection, record.map);
    }
    ForwardLoopClearShadows(passContext);
    if (record.map.texture != 0 && s_ShadowHooks.storeCachedShadowMap != nullptr)
        s_ShadowHooks.storeCachedShadowMap(*loop.context, light, record.map);
}
}

ForwardShadowHooks& GetForwardShadowHooks() { return s_ShadowHooks; }

// Clears all the shadow keywords first, so exactly one of screen, cube and depth is on afterwards.
// A soft directional light with projection 1, softAllowed and screenSpace set ends up with soft,
// split spheres and screen.
void SetShadowCasterKeywordState(ShaderPassContext& passContext, const ActiveLight& light, int32_t projection, bool screenSpace, bool softAllowed)
{
    ForwardLoopClearShadows(passContext);
    // A missing light counts as type 0, which turns off both soft shadows and split spheres.
    const int32_t shadowType = light.light != nullptr ? light.light->shadowType : 0;
    passContext.keywords.Set(kKeywordShadowsSoft, shadowType == 2 && softAllowed);
    passContext.keywords.Set(kKeywordShadowsSplitSpheres, light.type == kLightDirectional && shadowType != 0 && projection == 1);
    if (screenSpace)
        passContext.keywords.Enable(kKeywordShadowsScreen);
    else if (light.type == kLightPoint)
        passContext.keywords.Enable(kKeywordShadowsCube);
    else
        passContext.keywords.Enable(kKeywordShadowsDepth);
}

// Only a directional light's map, and only on a tier with cascaded shadow
// maps; else the receivers sample the map itself.
bool CollectsScreenSpaceShadows(const ActiveLight& light)
{
    // The hook test here is what lets RenderRecord call collectScreenSpaceShadows without checking
    // it again.
    return GetActiveTierGraphicsSettings().useCascadedShadowMaps && light.type == kLightDirectional &&
           s_ShadowHooks.collectScreenSpaceShadows != nullptr;
}

void ForwardLoopSetShadowCullInfo(ForwardShaderRenderLoop& loop, const CullResults& cullResults)
{
    loop.hasShadowCullInfo = cullResults.shadowCullInfo != nullptr;
    // Without cull values the fade fields keep what they held before.
    if (!loop.hasShadowCullInfo)
        return;
    // Copied by value, so later steps read the loop and not the cull results.
    loop.shadowCullInfo = *cullResults.shadowCullInfo;
    const ShadowFadeParams fade = GetShadowFadeParams(loop.shadowCullInfo);
    loop.shadowFadeCenterAndType = fade.centerAndType;
    loop.shadowFade[0] = fade.shadowDistance;
    loop.shadowFade[1] = fade.fadeDistance;
}

bool ForwardLoopIsShadowReceiver(const ForwardShaderRenderLoop& loop, const AABB& bounds)
{
    return !loop.hasShadowCullInfo || IsInShadowReceiverVolume(loop.shadowCullInfo, bounds);
}

// False until ForwardLoopRenderShadows has set the loop's flag, so the answer is only useful after
// that call.
bool ForwardRecordReceivesShadows(const ForwardShaderRenderLoop& loop, const RenderNode& node)
{
    return (loop.flags & kForwardLoopRenderShadows) != 0 && (node.flags & kRendererReceiveShadowsBit) != 0 &&
           ForwardLoopIsShadowReceiver(loop, node.worldAABB);
}

// Takes the union per axis, so the box can only widen: 0 to 2 joined with 1 to 5 gives 0 to 5.
void GrowShadowReceivers(ForwardShadowRecord& record, const AABB& bounds)
{
    const Vector3f low = bounds.GetCenter() - bounds.GetExtent();
    const Vector3f high = bounds.GetCenter() + bounds.GetExtent();
    record.receiverMin = Vector3f(std::min(record.receiverMin.x, low.x), std::min(record.receiverMin.y, low.y), std::min(record.receiverMin.z, low.z));
    record.receiverMax = Vector3f(std::max(record.receiverMax.x, high.x), std::max(record.receiverMax.y, high.y), std::max(record.receiverMax.z, high.z));
}

void ForwardLoopGatherShadowLights(ForwardShaderRenderLoop& loop, const ActiveLight& light, const AABB& bounds, float shadowDistance)
{
    for (ForwardShadowRecord& record : loop.additionalShadows)
    {
        if (record.light == &light)
        {
            GrowShadowReceivers(record, bounds);
            return;
        }
    }
    // Directional lights skip the distance test, since they have no position or range to measure.
    if (light.type != kLightDirectional && light.light != nullptr)
    {
        const Matrix4x4f& view = loop.context->snapshot.worldToCamera;
        const Vector3f p = light.position;
        // Uses the third row of the view matrix, negated because view space looks down negative z,
        // so depth is positive in front of the camera.
        const float depth = -(view.Get(2, 0) * p.x + view.Get(2, 1) * p.y + view.Get(2, 2) * p.z + view.Get(2, 3));
        const float range = light.type == kLightArea ? light.light->areaRange : light.range;
        // Compares the light's nearest reach with the shadow distance. At distance 40 and range
        // 10, a light at depth 60 is dropped (40 < 50), while one at depth 45 is kept (40 is not
        // below 35).
        if (shadowDistance < depth - range)
            return;
    }
    ForwardShadowRecord record;
    // The record keeps the light's address and is later found by it, so the ActiveLight must stay
    // in place until the shadows have been applied.
    record.light = &light;
    record.receiverMin = bounds.GetCenter() - bounds.GetExtent();
    record.receiverMax = bounds.GetCenter() + bounds.GetExtent();
    loop.additionalShadows.push_back(record);
}

// Without cull values this is 0, and ForwardLoopGatherShadowLights then adds a local light only if
// its range reaches back to the camera's plane.
float GetForwardShadowDistance(const CullResults& cullResults)
{
    return cullResults.shadowCullInfo != nullptr ? cullResults.shadowCullInfo->shadowDistance : 0.0f;
}

float ForwardObjectShadowFade(const ForwardShaderRenderLoop& loop, const RenderNode& node)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (!loop.useShadowmask || quality == nullptr || quality->m_CurrentQuality < 0 ||
        static_cast<size_t>(quality->m_CurrentQuality) >= quality->m_QualitySettings.size() ||
        quality->m_QualitySettings[quality->m_CurrentQuality].shadowmaskMode != 1)
        return 0.0f;
    // A strength of 1 keeps the fade independent of any one light; ForwardLoopApplyShadows passes
    // the light's own strength.
    const Vector4f scaleBias = ComputeShadowFadeScaleBias(loop.shadowCullInfo.farClip, 1.0f, loop.shadowFade[0], loop.shadowFade[1]);
    // Into a receiver sphere the distance runs from its centre, as the fade
    // distance (its radius) does; else from the camera.
    const Vector4f& centerAndType = loop.shadowFadeCenterAndType;
    const Vector3f origin = centerAndType.w != 0.0f ? Vector3f(centerAndType.x, centerAndType.y, centerAndType.z) : loop.context->cameraPosition;
    const float d = Magnitude(node.worldAABB.GetCenter() - origin);
    // The scaled distance is clamped and inverted. With a scale of 0.1 and a bias of -4, distance
    // 40 gives 1, 45 gives 0.5, and 50 or more gives 0.
    return 1.0f - std::clamp(d * scaleBias.z + scaleBias.w, 0.0f, 1.0f);
}

// Runs between gathering and rendering. Afterwards each record still held has either a cached map
// or a job.
void ForwardLoopSetupShadowRecords(ForwardShaderRenderLoop& loop, CullResults& cullResults)
{
    if (loop.mainShadowLight != nullptr)
    {
        loop.mainShadow.light = loop.mainShadowLight;
        if (!SetupRecord(loop, cullResults, loop.mainShadow))
        {
            // Clearing the light as well as the record makes the later steps treat the loop as
            // having no main shadow light.
            loop.mainShadowLight = nullptr;
            loop.mainShadow = ForwardShadowRecord();
        }
    }
    // Compacts in place; kept never runs ahead of the record being read, so nothing unread is
    // overwritten. If the second of three records fails, the third moves to slot 1 and the size
    // becomes 2. Dropped records hold no job, so there is nothing to release.
    size_t kept = 0;
    for (ForwardShadowRecord& record : loop.additionalShadows)
    {
        if (record.light != loop.mainShadowLight && SetupRecord(loop, cullResults, record))
            loop.additionalShadows[kept++] = record;
    }
    loop.additionalShadows.resize(kept);
}

void ForwardLoopRenderShadows(ForwardShaderRenderLoop& loop, uint32_t cameraSetupFlags)
{
    ShaderPassContext& passContext = GetGlobalPassContext();
    ForwardLoopClearShadows(passContext);
    // Set even when all the maps come from the cache, because ForwardRecordReceivesShadows depends
    // on it.
    if (loop.mainShadowLight != nullptr || !loop.additionalShadows.empty())
        loop.flags |= kForwardLoopRenderShadows;
    BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    // Written before the early return, so the fade centre is current even in a loop without
    // shadows.
    builtins.Vector(kShaderVecShadowFadeCenterAndType) = loop.shadowFadeCenterAndType;
    builtins.dirty = true;
    if ((loop.flags & kForwardLoopRenderShadows) == 0)
        return;
    if (loop.mainShadowLight != nullptr)
        RenderRecord(loop, loop.mainShadow);
    for (ForwardShadowRecord& record : loop.additionalShadows)
        RenderRecord(loop, record);
    // Rendering maps can leave the device set up for a light's view, so the camera is set up again
    // before its own drawing goes on.
    SetupCameraRender(*loop.context->camera, cameraSetupFlags | 4);
    ForwardLoopClearShadows(passContext);
}

// Cached records have a null job and are passed over. The pointers stay in the records, so this is
// to be called once per loop, after the last use of the jobs.
void ForwardLoopReleaseShadows(ForwardShaderRenderLoop& loop)
{
    if (s_ShadowHooks.releaseShadowMapJob == nullptr)
        return;
    if (loop.mainShadow.shadowMapJob != nullptr)
        s_ShadowHooks.releaseShadowMapJob(loop.mainShadow.shadowMapJob);
    for (ForwardShadowRecord& record : loop.additionalShadows)
    {
        if (record.shadowMapJob != nullptr)
            s_ShadowHooks.releaseShadowMapJob(record.shadowMapJob);
    }
}

void ForwardLoopClearShadows(ShaderPassContext& passContext)
{
    for (int32_t keyword : {kKeywordShadowsDepth, kKeywordShadowsScreen, kKeywordShadowsCube, kKeywordShadowsSoft, kKeywordShadowsSplitSpheres,
                            kKeywordShadowsSingleCascade})
        passContext.keywords.Disable(keyword);
}

// Returns true only once the light's map parameters and keywords are in place for the next draw.
// The first exit leaves the keywords untouched, while the exit for a missing map clears them.
bool ForwardLoopApplyShadows(const ForwardShaderRenderLoop& loop, const ActiveLight* light, bool receivesShadows, ShaderPassContext& passContext,
                             GfxDevice& device)
{
    if (!receivesShadows || light == nullptr || light->light == nullptr || !light->light->CastsShadows())
        return false;
    const ForwardShadowRecord* record = nullptr;
    if (light == loop.mainShadowLight)
        record = &loop.mainShadow;
    // Runs only when the light is not the main one, as the condition stops once a record is set.
    // Records whose map failed to render are passed over.
    for (size_t i = 0; record == nullptr && i < loop.additionalShadows.size(); ++i)
    {
        if (loop.additionalShadows[i].light == light && loop.additionalShadows[i].map.texture != 0)
            record = &loop.additionalShadows[i];
    }
    // Still needed for the main record, which is picked above without a look at its texture.
    if (record == nullptr || record->map.texture == 0)
    {
        ForwardLoopClearShadows(passContext);
        return false;
    }
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    SetShadowMapParams(*record, *light, builtins);
    if (passContext.properties != nullptr)
    {
        // A point light's map is a cube: bound as a 2D texture, its sampler would get the default cube instead.
        const int32_t dimension = light->type == kLightPoint ? kTexDimCube : kTexDim2D;
        passContext.properties->SetTextureFromID(RenderLoopShaderProperties::kForwardShadowMapTexture, record->map.texture, dimension, 0);
    }
    // The light's strength and the receivers' fade toward the volume's edge.
    const Vector4f fade =
        ComputeShadowFadeScaleBias(loop.shadowCullInfo.farClip, light->light->shadowStrength, loop.shadowFade[0], loop.shadowFade[1]);
    builtins.Vector(kShaderVecLightmapFade) = fade;
    builtins.Vector(kShaderVecLightShadowData) = fade;
    builtins.dirty = true;
    // A record holds a mask only where the loop collected one: a map left
    // as it is (no cascaded shadow maps on the tier) is sampled as a depth map.
    SetShadowCasterKeywords(passContext, *light, loop.shadowProjection, CollectsScreenSpaceShadows(*light), (loop.flags & kForwardLoopSoftShadows) != 0);
    return true;
}

void WriteShadowMapSampling(const ForwardShadowMap& map, BuiltinShaderParamValues& builtins)
{
    builtins.Matrix(kShaderMatWorldToShadow0) = map.worldToShadow;
    // Half a texel in texture coordinates: a width of 1024 gives about 0.000488. An empty map
    // gives 0, which puts all the taps on one point.
    const float x = map.width > 0 ? 0.5f / static_cast<float>(map.width) : 0.0f;
    const float y = map.height > 0 ? 0.5f / static_cast<float>(map.height) : 0.0f;
    // The four offsets are the corners of a one-texel square centred on the sample point.
    builtins.Vector(kShaderVecShadowOffsets0) = Vector4f(-x, -y, 0.0f, 0.0f);
    builtins.Vector(kShaderVecShadowOffsets1) = Vector4f(x, -y, 0.0f, 0.0f);
    builtins.Vector(kShaderVecShadowOffsets2) = Vector4f(-x, y, 0.0f, 0.0f);
    builtins.Vector(kShaderVecShadowOffsets3) = Vector4f(x, y, 0.0f, 0.0f);
}
