// Puts the map drawing, the screen-space collection and the camera's cache
// into the forward loop at start-up, and takes them out at clean-up.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/RenderLoops/CameraEvents.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopTypes.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/Shadows/ScreenSpaceShadows.h"
#include "Runtime/Camera/Shadows/ShadowMapDrawing.h"
#include "Runtime/Camera/Shadows/ShadowReceiverValues.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"

namespace
{
// Activation flag of the mask: keep the camera's depth as it is.
constexpr uint32_t kMaskActivationFlags = 32;

// Finding and storing both take their cache key from here, so the two agree; a light without
// shared data gets key 0.
int32_t LightInstanceID(const ActiveLight& light)
{
    return light.light != nullptr ? light.light->ownerInstanceID : 0;
}

// Draws the map with no extra activation flags and copies the header's results into the loop's own
// struct, so later steps can work without the header. On failure out is left untouched. The
// header's reference stays with the caller in both cases.
bool RenderShadowMapHook(void* job, GfxDevice&, ForwardShadowMap& out)
{
    // The loop hands the job over untyped; the cast holds because RenderShadowMapsForLight made
    // the pointer from a ShadowMapJobHeader*.
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(job);
    RenderTexture* texture = RenderShadowMap(header, GetGlobalPassContext(), 0);
    if (texture == nullptr)
        return false;
    out.texture = texture->GetTextureID();
    out.textureObject = texture->GetInstanceID();
    out.width = header.width;
    out.height = header.height;
    out.worldToShadow = header.worldToShadow[0];
    // Slots past cascadeCount are copied too, so out keeps no values from an earlier light.
    for (int32_t i = 0; i < kMaxShadowCascades; ++i)
    {
        out.cascadeWorldToShadow[i] = header.worldToShadow[i];
        out.splitSpheres[i] = header.splitSpheres[i];
    }
    // There is one more boundary than there are cascades: cascade i lies between distances i and i
    // + 1, hence the <=.
    for (int32_t i = 0; i <= kMaxShadowCascades; ++i)
        out.splitDistances[i] = header.splitDistances[i];
    out.cascadeCount = header.cascadeCount;
    return true;
}

// Strength is stored inverted, as the light that remains in full shadow: 0.75 gives x = 0.25. A
// light without shared data counts as strength 1 and gives 0.
void SetShadowMapBuiltins(const ForwardShadowMap& map, const ActiveLight& light)
{
    BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    WriteShadowMapSampling(map, builtins);
    const float strength = light.light != nullptr ? light.light->shadowStrength : 1.0f;
    builtins.Vector(kShaderVecLightShadowData).x = 1.0f - strength;
    builtins.dirty = true;
}

// Turns the cascaded map into a screen-space mask and puts the mask in the map's place. Only the
// texture and its ID change; size, matrices and splits still describe the cascades. The early
// return leaves the map as it was.
void CollectScreenSpaceShadowsHook(const RenderLoopContext& context, const ActiveLight& light, int32_t shadowProjection, ForwardShadowMap& map)
{
    Object* object = Object::IDToPointer(map.textureObject);
    RenderTexture* shadowMap = CheckedObjectCast<RenderTexture>(object);
    if (context.camera == nullptr || shadowMap == nullptr)
        return;
    ShaderPassContext& passContext = GetGlobalPassContext();
    // The camera's own matrices and built-ins again, after the light's passes.
    SetupCameraRender(*context.camera, 0);
    // These values have to follow SetupCameraRender, which writes the camera's built-ins again.
    SetShadowMapBuiltins(map, light);
    SetCascadedShadowReceiverValues(GetGfxDevice(), map.cascadeWorldToShadow, map.cascadeCount, map.splitDistances, map.splitSpheres, passContext);

    ScreenSpaceShadowsInput input;
    input.camera = context.camera;
    input.light = light.light;
    input.shadowMap = shadowMap;
    input.shadowType = light.light != nullptr ? light.light->shadowType : 0;
    input.shadowProjection = shadowProjection;
    input.activationFlags = kMaskActivationFlags;
    const ScreenSpaceShadowsResult result = RenderScreenSpaceShadows(input, passContext);
    // Without a mask the map went back to the pool: nothing is left to bind or cache.
    map.texture = result.mask != nullptr ? result.mask->GetTextureID() : 0;
    // Texture and ID change together, so a StoreCachedShadowMapHook call after this records the
    // mask, not the map it was made from.
    map.textureObject = result.mask != nullptr ? result.mask->GetInstanceID() : kInstanceIDNone;
}

// The cache keeps an instance ID instead of a pointer, so a texture that no longer resolves is a
// miss, just like a light that was never stored. On a miss out is not written.
bool FindCachedShadowMapHook(const RenderLoopContext& context, const ActiveLight& light, ForwardShadowMap& out)
{
    const CachedShadowMap* cached = context.shadowMapCache != nullptr ? context.shadowMapCache->Find(LightInstanceID(light)) : nullptr;
    Object* object = cached != nullptr ? Object::IDToPointer(cached->shadowMap) : nullptr;
    // The type test has to come before the static_cast below, since the ID alone does not prove
    // that the object is a render texture.
    if (object == nullptr || !object->IsDerivedFrom(&NativeType::RenderTexture))
        return false;
    out.texture = static_cast<RenderTexture*>(object)->GetTextureID();
    out.textureObject = cached->shadowMap;
    out.width = cached->width;
    out.height = cached->height;
    // Slot 0 serves both as the single matrix and as cascade 0, matching how
    // StoreCachedShadowMapHook fills it.
    out.worldToShadow = cached->worldToShadow[0];
    for (int32_t i = 0; i < kMaxShadowCascades; ++i)
    {
        out.cascadeWorldToShadow[i] = cached->worldToShadow[i];
        out.splitSpheres[i] = cached->splitSpheres[i];
    }
    for (int32_t i = 0; i <= kMaxShadowCascades; ++i)
        out.splitDistances[i] = cached->splitDistances[i];
    out.cascadeCount = cached->cascadeCount;
    return true;
}

// Mirrors FindCachedShadowMapHook field by field; a value added to one has to be added to the
// other, or a cached map comes back incomplete. Without a cache nothing is stored.
void StoreCachedShadowMapHook(const RenderLoopContext& context, const ActiveLight& light, const ForwardShadowMap& map)
{
    if (context.shadowMapCache == nullptr)
        return;
    CachedShadowMap value;
    value.shadowMap = map.textureObject;
    for (int32_t i = 0; i < kMaxShadowCascades; ++i)
    {
        value.worldToShadow[i] = map.cascadeWorldToShadow[i];
        value.splitSpheres[i] = map.splitSpheres[i];
    }
    // Must stay after the loop, which also writes slot 0: the cache has no separate field for the
    // single matrix, so it takes cascade 0's place.
    value.worldToShadow[0] = map.worldToShadow;
    for (int32_t i = 0; i <= kMaxShadowCascades; ++i)
        value.splitDistances[i] = map.splitDistances[i];
    value.cascadeCount = map.cascadeCount;
    value.width = map.width;
    value.height = map.height;
    context.shadowMapCache->Add(LightInstanceID(light), value);
}

void InstallShadowMapDrawing(void*)
{
    ForwardShadowHooks& hooks = GetForwardShadowHooks();
    hooks.renderShadowMap = &RenderShadowMapHook;
    hooks.collectScreenSpaceShadows = &CollectScreenSpaceShadowsHook;
    hooks.findCachedShadowMap = &FindCachedShadowMapHook;
    hooks.storeCachedShadowMap = &StoreCachedShadowMapHook;
}

// Clears the same four hooks that InstallShadowMapDrawing sets, so a hook added there needs its
// reset here.
void RemoveShadowMapDrawing(void*)
{
    ForwardShadowHooks& hooks = GetForwardShadowHooks();
    hooks.renderShadowMap = nullptr;
    hooks.collectScreenSpaceShadows = nullptr;
    hooks.findCachedShadowMap = nullptr;
    hooks.storeCachedShadowMap = nullptr;
}

// Constructing this object hands over the two functions; the hooks themselves are set when the
// start-up callbacks run.
const RegisterRuntimeInitializeAndCleanup s_ShadowMapDrawingInstall(&InstallShadowMapDrawing, &RemoveShadowMapDrawing);
} // namespace
