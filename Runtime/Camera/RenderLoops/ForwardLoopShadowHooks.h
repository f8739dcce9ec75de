#pragma once
// The forward loop's side of shadow maps. The shadow-map code (shadow-caster
// culling, map rendering, screen-space collection) comes with a later unit
// and installs itself through ForwardShadowHooks; while the hooks are
// empty no light gets a shadow job or map, so every light draws unshadowed.
#include <cstdint>

struct AABB;
struct ActiveLight;
struct BuiltinShaderParamValues;
struct CullResults;
struct ForwardShaderRenderLoop;
struct ForwardShadowMap;
struct ForwardShadowRecord;
struct RenderLoopContext;
struct RenderNode;
class GfxDevice;

struct ForwardShadowHooks
{
    // Sets up the light's shadow-map job for the receiver bounds; null when
    // the light has nothing to draw.
    void* (*renderShadowMaps)(CullResults& cullResults, const ActiveLight& light, const AABB& receiverBounds) = nullptr;
    // Renders the job's shadow map; false when it gives no texture.
    bool (*renderShadowMap)(void* job, GfxDevice& device, ForwardShadowMap& out) = nullptr;
    void (*releaseShadowMapJob)(void* job) = nullptr;
    // Turns a directional light's freshly rendered map into the camera's
    // screen-space mask in place: map then names the mask, or no texture when
    // none was collected (the map has then gone back to the pool).
    void (*collectScreenSpaceShadows)(const RenderLoopContext& context, const ActiveLight& light, int32_t shadowProjection, ForwardShadowMap& map) =
        nullptr;
    // The camera's cached map of the light, when it has one.
    bool (*findCachedShadowMap)(const RenderLoopContext& context, const ActiveLight& light, ForwardShadowMap& out) = nullptr;
    void (*storeCachedShadowMap)(const RenderLoopContext& context, const ActiveLight& light, const ForwardShadowMap& map) = nullptr;
};
ForwardShadowHooks& GetForwardShadowHooks();

// Copies the cull's camera values and fade values into the loop.
void ForwardLoopSetShadowCullInfo(ForwardShaderRenderLoop& loop, const CullResults& cullResults);
// Whether the bounds lie in the cull's shadow receiver volume (always, for a
// cull without camera values). Any thread.
bool ForwardLoopIsShadowReceiver(const ForwardShaderRenderLoop& loop, const AABB& bounds);
void GrowShadowReceivers(ForwardShadowRecord& record, const AABB& bounds);
// Grows the light's additional record, or appends one unless a local light
// lies wholly beyond the shadow distance.
void ForwardLoopGatherShadowLights(ForwardShaderRenderLoop& loop, const ActiveLight& light, const AABB& bounds, float shadowDistance);
float GetForwardShadowDistance(const CullResults& cullResults);
// The share of real-time shadow the object keeps, 1 inside the receiver
// volume falling to 0 at its edge (shadow mask mode 1 only, else 0).
float ForwardObjectShadowFade(const ForwardShaderRenderLoop& loop, const RenderNode& node);
// The shadow keywords of a light's receivers: soft, split spheres, and the
// screen-space mask, cube or depth map they sample.
struct ShaderPassContext;
void SetShadowCasterKeywordState(ShaderPassContext& passContext, const ActiveLight& light, int32_t projection, bool screenSpace, bool softAllowed);
// Whether a light's freshly rendered map is collected into the camera's
// screen-space mask.
bool CollectsScreenSpaceShadows(const ActiveLight& light);
// Writes how a receiver samples the map itself: its world-to-shadow matrix
// and the four soft-filter taps half a texel apart. Leaves dirty unset.
void WriteShadowMapSampling(const ForwardShadowMap& map, BuiltinShaderParamValues& builtins);
