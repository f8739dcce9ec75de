/*
 * Draws deferred lights one at a time over the G-buffer, with the stencil deciding which pixels a
 * light may touch. BuildLightLayerStencil gives layers their stencil bits, and
 * DeferredObjectStencil combines them with lightmap and shadow bits into an object's value.
 * SetupDeferredShadowLights makes an entry per light and starts its shadow job.
 * RenderDeferredLight then finishes the shadow map, writes the light's shader values and draws a
 * volume mesh or a screen quad under a matching stencil test. ReleaseDeferredShadowLights ends the
 * cycle.
 */
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/DeferredShared.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Camera/ShadowReceiverVolume.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Lightmap indices below this refer to a lightmap; 0xFFFE and 0xFFFF mean none.
constexpr uint16_t kDeferredFirstNoLightmap = 0xFFFE;
// A point light's volume is the finer sphere once its rectangle covers a
// quarter of the screen's height.
constexpr float kFineSphereScreenHeight = 0.25f;
// The planes are pulled slightly inwards, so a volume that just touches one already counts as
// crossing it: near 0.3 becomes 0.3003, far 1000 becomes 999.
constexpr float kNearPlaneFactor = 1.001f;
constexpr float kFarPlaneFactor = 0.999f;

DeferredLightMeshes s_LightMeshes;
InstanceID s_StencilWriteMaterial = kInstanceIDNone;
const RegisterRuntimeInitializeAndCleanup s_DeferredLightingCleanup(nullptr, [](void*) { s_LightMeshes = DeferredLightMeshes(); });

// Meshes are kept by ID and looked up at each use, so one destroyed in the meantime comes back as
// null instead of a dangling pointer.
Mesh* LiveMesh(InstanceID id)
{
    Object* object = Object::IDToPointer(id);
    return CheckedObjectCast<Mesh>(object);
}

Mesh* FindBuiltinMesh(const char* name)
{
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    // The ID is looked up first, so a name the manager does not know gives null without a load
    // being tried.
    if (!resources.IsInitialised() || resources.GetResourceInstanceID(Mesh::GetTypeRecordStatic(), name) == kInstanceIDNone)
        return nullptr;
    return resources.GetResource<Mesh>(name);
}

void KeepMesh(InstanceID& kept, const char* name)
{
    if (LiveMesh(kept) != nullptr)
        return;
    // A failed search stores no ID, so the next call searches again.
    Mesh* mesh = FindBuiltinMesh(name);
    kept = mesh != nullptr ? mesh->GetInstanceID() : kInstanceIDNone;
}

Material* StencilWriteMaterial() { return KeptHiddenMaterial(s_StencilWriteMaterial, "Hidden/Internal-StencilWrite", GetErrorShader()); }

const QualitySetting* LightingQualityLevel()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    // The index is tested for being negative before the cast, which would turn -1 into a huge
    // size.
    if (settings == nullptr || settings->m_CurrentQuality < 0 || static_cast<size_t>(settings->m_CurrentQuality) >= settings->m_QualitySettings.size())
        return nullptr;
    return &settings->m_QualitySettings[settings->m_CurrentQuality];
}

GfxStencilState StencilDescription(uint8_t readMask, uint8_t writeMask, uint8_t func, uint8_t pass, uint8_t fail, uint8_t zFail)
{
    GfxStencilState state = {};
    state.stencilEnable = 1;
    state.readMask = readMask;
    state.writeMask = writeMask;
    // Front and back faces get the same function and operations. MarkStencilVolume depends on
    // this, because it draws both sides of a mesh in one go.
    state.stencilFuncFront = state.stencilFuncBack = func;
    state.stencilPassOpFront = state.stencilPassOpBack = pass;
    state.stencilFailOpFront = state.stencilFailOpBack = fail;
    state.stencilZFailOpFront = state.stencilZFailOpBack = zFail;
    return state;
}

void SetColorWrites(GfxDevice& device, uint8_t mask)
{
    GfxBlendState blend = {};
    for (GfxBlendTarget& target : blend.targets)
    {
        // One and zero as factors overwrite the target, so the mask alone decides what is written;
        // 0 turns colour output off for stencil-only draws.
        target.writeMask = mask;
        target.srcBlend = target.srcBlendAlpha = kBlendOne;
        target.dstBlend = target.dstBlendAlpha = kBlendZero;
    }
    device.SetBlendState(device.CreateBlendState(blend));
}

void SetRasterAndDepth(GfxDevice& device, CullMode cull, uint8_t depthFunc)
{
    device.SetRasterState(device.CreateRasterState(GfxRasterState{cull, 0, 0.0f}));
    device.SetDepthState(device.CreateDepthState(GfxDepthState{0, depthFunc}));
}

float ViewDepth(const RenderLoopContext& context, const Vector3f& p)
{
    const Matrix4x4f& view = context.snapshot.worldToCamera;
    // View space looks down its negative z axis, so the sign is flipped: a point at view z -5 has
    // depth 5, and points behind the camera come out negative.
    return -(view.Get(2, 0) * p.x + view.Get(2, 1) * p.y + view.Get(2, 2) * p.z + view.Get(2, 3));
}

Matrix4x4f TRS(const Matrix4x4f& base, const Vector3f& scale)
{
    Matrix4x4f s;
    s.SetScale(scale);
    Matrix4x4f out = base;
    // The scale is multiplied on the right and so acts on the mesh's own axes, before the rotation
    // and translation in base.
    out.MultiplyInPlace(s);
    return out;
}

// The light's cookie matrix: the forward loop's, placed in texture space
// for spot and directional cookies.
Matrix4x4f DeferredWorldToLight(const LightDataFields& light)
{
    Matrix4x4f worldToLight = light.worldToLight;
    Matrix4x4f m;
    switch (light.type)
    {
    case kLightDirectional:
    {
        m.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        // A cookie size of 10 gives 0.1, so light-space x from -5 to 5 lands on 0 to 1 once the
        // 0.5 offset is added. Size 0 falls back to a scale of 1 to avoid the division.
        const float scale = light.cookieSize != 0.0f ? 1.0f / light.cookieSize : 1.0f;
        Matrix4x4f s;
        s.SetScale(Vector3f(scale, scale, 0.0f));
        m.MultiplyInPlace(s);
        m.MultiplyInPlace(worldToLight);
        return m;
    }
    case kLightSpot:
    {
        // The offset is multiplied by w and survives the perspective divide: a projected
        // coordinate q ends up as 0.5 - 0.5q, so the cone's edges at -1 and 1 land on 1 and 0.
        m.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        Matrix4x4f s;
        s.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        m.MultiplyInPlace(s);
        Matrix4x4f perspective;
        perspective.SetPerspectiveCotan(light.spotCotangent, 0.0f, light.range);
        m.MultiplyInPlace(perspective);
        m.MultiplyInPlace(worldToLight);
        return m;
    }
    default:
        return worldToLight;
    }
}
}

void BuildLightLayerStencil(const ActiveLights& lights, LightLayerStencil& out)
{
    // Starts with all layers and keeps those every light reaches. Lights with an empty mask are
    // left out, as one of them would clear the whole set. With no lights nothing is excluded and
    // the count stays 0.
    uint32_t shared = 0xFFFFFFFFu;
    for (const ActiveLight& light : lights.lights)
    {
        if (light.cullingMask != 0)
            shared &= light.cullingMask;
    }
    const uint32_t excluded = ~shared;
    out.count = 0;
    int32_t next = 3;
    for (int32_t layer = 0; layer < 32; ++layer)
    {
        out.bitIndex[layer] = -1;
        if ((excluded & (1u << layer)) == 0)
            continue;
        ++out.count;
        // Stencil bits are handed out from 3 down to 0 in layer order. If some light leaves out
        // layers 8 and 10, layer 8 gets bit 3 and layer 10 bit 2. The count goes on past four, so
        // it can exceed the number of bits given.
        if (next >= 0)
            out.bitIndex[layer] = static_cast<int8_t>(next--);
    }
}

uint8_t LayerStencilBit(const LightLayerStencil& table, int32_t layer)
{
    // A layer without a bit gives 0, so the result can be combined with other bits without a test.
    // The range check has to come first, as the layer indexes the table.
    if (layer < 0 || layer >= 32 || table.bitIndex[layer] < 0)
        return 0;
    return static_cast<uint8_t>(1u << table.bitIndex[layer]);
}

uint8_t ExcludedLayerStencilBits(const LightLayerStencil& table, uint32_t cullingMask)
{
    uint8_t bits = 0;
    for (int32_t layer = 0; layer < 32; ++layer)
    {
        // Collects the bits of the layers the light does not reach: with layer 8 on bit 3, a light
        // that leaves it out gets 0x08.
        if ((cullingMask & (1u << layer)) == 0)
            bits |= LayerStencilBit(table, layer);
    }
    return bits;
}

bool DeferredNodeLightmapped(const RenderNode& node) { return node.lightmapIndex < kDeferredFirstNoLightmap; }

bool DeferredNodeProbeLit(const RenderNode& node, const LightingSnapshot& lighting)
{
    // A baked or a dynamic lightmap takes precedence over probes. Without either, the node's probe
    // flags count only if the lighting snapshot holds the matching probe data.
    if (node.lightmapIndex < kDeferredFirstNoLightmap || node.lightmapIndexDynamic < kDeferredFirstNoLightmap)
        return false;
    const bool usage = (node.flags & kRendererLightProbeUsageMask) != 0 && (lighting.flags & kLightingSnapshotHasSecondProbeSet) != 0;
    const bool custom = (node.flags & kRendererCustomSHBit) != 0 && (lighting.flags & kLightingSnapshotHasProbes) != 0;
    return usage || custom;
}

uint8_t DeferredObjectStencil(const LightLayerStencil& table, const RenderNode& node, const LightingSnapshot& lighting, bool beyondShadowDistance)
{
    uint8_t value = kDeferredStencilObject | LayerStencilBit(table, node.layer);
    // Probe-lit objects lack this bit too, not just lightmapped ones, so the stencil test of a
    // mixed light in RenderDeferredLight skips both.
    if (!DeferredNodeLightmapped(node) && !DeferredNodeProbeLit(node, lighting))
        value |= kDeferredStencilNotLightmapped;
    if (beyondShadowDistance)
        value |= kDeferredStencilBeyondShadows;
    return value;
}

bool DeferredBeyondShadowDistance(const RenderLoopContext& context, const RenderObjectData& object, const RenderNode& node, float shadowDistance)
{
    // The bounds' extents along the view axis.
    const Matrix4x4f& view = context.snapshot.worldToCamera;
    const Vector3f e = node.worldAABB.GetExtent();
    const float projected = std::fabs(view.Get(2, 0)) * e.x + std::fabs(view.Get(2, 1)) * e.y + std::fabs(view.Get(2, 2)) * e.z;
    // Compares the nearest depth of the bounds, so an object counts as beyond only when all of it
    // is. With a shadow distance of 50 and a view depth of 60, a projected extent of 5 gives 55
    // and is beyond, while 12 gives 48 and is not.
    return shadowDistance < object.viewDepth - projected;
}

const DeviceStencilState* GetGBufferStencilState(GfxDevice& device)
{
    // The reference value is written where the depth test passes, limited to the G-buffer write
    // mask; hidden fragments leave the stencil as it was.
    return device.CreateStencilState(StencilDescription(0xFF, kDeferredGBufferWriteMask, kFuncAlways, kStencilOpReplace, kStencilOpKeep, kStencilOpKeep));
}

const DeviceStencilState* GetDisabledStencilState(GfxDevice& device)
{
    GfxStencilState state = {};
    state.readMask = state.writeMask = 0xFF;
    state.stencilFuncFront = state.stencilFuncBack = kFuncAlways;
    return device.CreateStencilState(state);
}

DeferredLightMeshes& GetDeferredLightMeshes() { return s_LightMeshes; }

void DestroyDeferredLightingMaterials() { DestroyKeptMaterial(s_StencilWriteMaterial); }

// Has to run before lights are drawn: without its mesh, a light that needs a volume is skipped by
// DrawDeferredLightShape. Meshes that are still alive are not searched for again, so repeated
// calls are cheap.
void LoadDeferredLightMeshes()
{
    KeepMesh(s_LightMeshes.icosahedron, "icosahedron.fbx");
    KeepMesh(s_LightMeshes.icosphere, "icosphere.fbx");
    KeepMesh(s_LightMeshes.pyramid, "pyramid.fbx");
}

Mesh* FindBuiltinCubeMesh() { return FindBuiltinMesh("Cube.fbx"); }

float LinearChannelFromGamma(float c)
{
    // The sRGB curve, linear near black: 0.5 becomes (0.555 / 1.055)^2.4 = 0.214. Exactly 1 is
    // returned as it is, and brighter values follow a plain 2.2 power, so 2 becomes about 4.59.
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}

void SetDeferredAmbientAndShadowFade(const CullResults& cullResults, bool setLightmapFade)
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    if (cullResults.shadowCullInfo != nullptr)
    {
        // Without shadow cull info the previous fade values stay in place. The lightmap fade uses
        // full strength here; RenderDeferredLight later overwrites it with the strength of the
        // light being drawn.
        const ShadowFadeParams fade = GetShadowFadeParams(*cullResults.shadowCullInfo);
        builtins.Vector(kShaderVecShadowFadeCenterAndType) = fade.centerAndType;
        if (setLightmapFade)
            builtins.Vector(kShaderVecLightmapFade) =
                ComputeShadowFadeScaleBias(cullResults.shadowCullInfo->farClip, 1.0f, fade.shadowDistance, fade.fadeDistance);
    }
    if (const RenderSettings* settings = GetRenderSettingsPtr())
    {
        ColorRGBAf ambient = settings->GetAmbientSkyColor();
        // Settings colours are converted when rendering is in linear space; alpha is not a colour
        // channel and passes through.
        if (GetActiveColorSpace() == kLinearColorSpace)
            ambient = ColorRGBAf(LinearChannelFromGamma(ambient.r), LinearChannelFromGamma(ambient.g), LinearChannelFromGamma(ambient.b), ambient.a);
        builtins.Vector(kShaderVecAmbient) = Vector4f(ambient.r, ambient.g, ambient.b, ambient.a);
    }
    builtins.dirty = true;
}

void SetupDeferredShadowLights(const RenderLoopContext& context, CullResults& cullResults, const Vector3f& receiverMin, const Vector3f& receiverMax,
                               DeferredShadowLights& out)
{
    // Entries are appended and point into the cull results' active lights. The output has to come
    // in empty, and the cull results must outlive it.
    const ActiveLights& lights = cullResults.activeLights;
    const ActiveLight* main = lights.GetMainLight();
    const QualitySetting* quality = LightingQualityLevel();
    const bool shadowsOn = quality != nullptr && quality->shadows != 0;
    const bool hasReceivers = receiverMin.x <= receiverMax.x;
    // For empty bounds this box has negative extents; hasReceivers keeps it from being passed on.
    const AABB receivers((receiverMin + receiverMax) * 0.5f, (receiverMax - receiverMin) * 0.5f);
    ForwardShadowHooks& hooks = GetForwardShadowHooks();
    const auto setup = [&](const ActiveLight& light, DeferredShadowLight& entry) {
        // Set before the early returns, because a light without shadows is still drawn and
        // RenderDeferredLight skips entries that have no light.
        entry.light = &light;
        if (light.light == nullptr || !light.light->CastsShadows())
            return;
        // A cached map is preferred, as it saves the shadow job. Otherwise a job starts only if
        // shadows are on, there are receivers and the light has a shadowed-light index.
        if (hooks.findCachedShadowMap != nullptr && hooks.findCachedShadowMap(context, light, entry.map))
        {
            entry.cached = true;
            return;
        }
        if (shadowsOn && hasReceivers && light.shadowedLightIndex >= 0 && hooks.renderShadowMaps != nullptr)
            entry.shadowMapJob = hooks.renderShadowMaps(cullResults, light, receivers);
    };
    for (const ActiveLight& light : lights.lights)
    {
        if (&light == main)
            continue;
        // The reference is used within this iteration only, since the next append may move the
        // array.
        DeferredShadowLight& entry = out.lights.emplace_back();
        setup(light, entry);
    }
    if (main != nullptr)
        setup(*main, out.main);
}

void ReleaseDeferredShadowLights(DeferredShadowLights& lights)
{
    ForwardShadowHooks& hooks = GetForwardShadowHooks();
    const auto release = [&](DeferredShadowLight& entry) {
        if (entry.shadowMapJob != nullptr && hooks.releaseShadowMapJob != nullptr)
            hooks.releaseShadowMapJob(entry.shadowMapJob);
        // The pointer is cleared whether or not a hook released the job, so an entry cannot
        // release it twice. Resetting the main entry and the list afterwards makes the object
        // ready for another set-up.
        entry.shadowMapJob = nullptr;
    };
    for (DeferredShadowLight& entry : lights.lights)
        release(entry);
    release(lights.main);
    lights.lights.clear();
    lights.main = DeferredShadowLight();
}

GfxStencilState DeferredStencilState(uint8_t readMask, uint8_t writeMask, uint8_t func, uint8_t pass, uint8_t fail, uint8_t zFail)
{
    return StencilDescription(readMask, writeMask, func, pass, fail, zFail);
}
void SetDeferredRasterAndDepth(GfxDevice& device, CullMode cull, uint8_t depthFunc) { SetRasterAndDepth(device, cull, depthFunc); }
void SetDeferredColorWrites(GfxDevice& device, uint8_t mask) { SetColorWrites(device, mask); }
float DeferredViewDepth(const RenderLoopContext& context, const Vector3f& point) { return ViewDepth(context, point); }

bool MarkStencilVolume(GfxDevice& device, ShaderPassContext& passContext, uint8_t excludedBits, uint8_t reference)
{
    Material* material = StencilWriteMaterial();
    // On failure the device's colour, raster, depth and stencil settings are untouched, and the
    // caller must not draw the volume.
    if (material == nullptr || material->SetPass(0, passContext, 0) == 0xFFFFFFFFu)
        return false;
    // These states follow SetPass so that the pass's own do not replace them.
    SetColorWrites(device, 0);
    SetRasterAndDepth(device, kCullOff, kFuncLEqual);
    // The volume bit flips wherever a face fails the depth test. For a closed mesh, a scene point
    // inside it hides the back face alone, so one flip leaves the bit set. A point in front hides
    // both faces and two flips cancel out; a point behind hides neither. This needs both faces
    // present, so a volume cut by the near or far plane cannot be marked this way.
    const GfxStencilState state = StencilDescription(0xFF, kDeferredStencilVolumeBit, excludedBits != 0 ? kFuncNotEqual : kFuncAlways, kStencilOpKeep,
                                                     kStencilOpKeep, kStencilOpInvert);
    device.SetStencilState(device.CreateStencilState(state), (excludedBits | reference) | device.GetStencilRefBits());
    return true;
}

void DrawScreenRectQuad(GfxDevice& device, const Camera& camera, uint32_t channels, float depth)
{
    const Rectf rect(0.0f, 0.0f, 1.0f, 1.0f);
    const float corners[4][2] = {{rect.x, rect.y}, {rect.x, rect.y + rect.height}, {rect.x + rect.width, rect.y + rect.height}, {rect.x + rect.width, rect.y}};
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (const auto& corner : corners)
    {
        // The normal carries the camera-space point behind the corner. Interpolated over the quad,
        // it gives each pixel its view ray at this depth. The caller must have set the unit
        // projection, in which the corners 0 and 1 span the screen.
        const Vector3f cameraPoint = camera.ViewportToCameraPoint(Vector3f(corner[0], corner[1], depth));
        device.ImmediateNormal(cameraPoint.x, cameraPoint.y, cameraPoint.z);
        device.ImmediateVertex(corner[0], corner[1], -depth);
    }
    device.ImmediateEnd();
}

namespace
{
// The light's shadow map, rendered from its job (and kept) unless cached,
// then bound for sampling; a light without one has its shadow keywords
// cleared.
void SetupDeferredLightShadows(const RenderLoopContext& context, DeferredShadowLight& entry, const DeferredLightPass& pass, ShaderPassContext& passContext)
{
    const ActiveLight& active = *entry.light;
    const LightDataFields& light = *active.light;
    GfxDevice& device = GetGfxDevice();
    const BuildSettings* build = GetBuildSettingsPtr();
    const QualitySetting* quality = LightingQualityLevel();
    ForwardShadowHooks& hooks = GetForwardShadowHooks();
    SetLightTypeKeywords(light, passContext);
    if (pass.shadowmaskKeywords)
        SetupLightShadowMaskChannel(quality != nullptr && quality->shadowmaskMode == 0, light, passContext);
    // Drops the shadow state of the light drawn before, ahead of the choice whether this one has
    // any.
    ForwardLoopClearShadows(passContext);
    int32_t shadowType = light.shadowType;
    // A build without local light shadows leaves them to directional lights.
    if (active.type != kLightDirectional && build != nullptr && !build->hasLocalLightShadows)
        shadowType = 0;
    bool shadowed = false;
    if (shadowType != 0 && (entry.shadowMapJob != nullptr || entry.cached))
    {
        // An uncached map is rendered from its job on first use; once cached is set, drawing the
        // light again reuses it.
        if (!entry.cached && hooks.renderShadowMap != nullptr)
        {
            // The keywords are set twice: here for rendering the map, with the screen-space
            // argument off, and again below for sampling it, where that argument depends on the
            // light.
            SetShadowCasterKeywordState(passContext, active, pass.shadowProjection, false, pass.softShadows);
            if (!hooks.renderShadowMap(entry.shadowMapJob, device, entry.map))
                entry.map = ForwardShadowMap();
            else if (CollectsScreenSpaceShadows(active))
                hooks.collectScreenSpaceShadows(context, active, pass.shadowProjection, entry.map);
            // Stored after the screen-space collection, so the cache receives the final map. A
            // failed render has reset the map, leaving a texture of 0 that is neither stored nor
            // bound.
            if (entry.map.texture != 0 && hooks.storeCachedShadowMap != nullptr)
                hooks.storeCachedShadowMap(context, active, entry.map);
            entry.cached = entry.map.texture != 0;
        }
        if (entry.map.texture != 0)
        {
            shadowed = true;
            SetShadowCasterKeywordState(passContext, active, pass.shadowProjection, CollectsScreenSpaceShadows(active), pass.softShadows);
            BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
            WriteShadowMapSampling(entry.map, builtins);
            // The last component is the inverse range, 0.1 for a range of 10, or 0 when the range
            // is not positive.
            if (active.type == kLightPoint)
                builtins.Vector(kShaderVecLightPositionRange) =
                    Vector4f(active.position.x, active.position.y, active.position.z, active.range > 0.0f ? 1.0f / active.range : 0.0f);
            builtins.dirty = true;
            // Point lights sample a cube map, the other types a 2D texture, and the property has
            // to be bound with the matching dimension.
            const int32_t dimension = active.type == kLightPoint ? kTexDimCube : kTexDim2D;
            if (passContext.properties != nullptr)
                passContext.properties->SetTextureFromID(RenderLoopShaderProperties::kDeferredShadowMapTexture, entry.map.texture, dimension, 0);
        }
    }
    // Also reached after a failed render, which had already switched caster keywords on.
    if (!shadowed)
        ForwardLoopClearShadows(passContext);
}

// The light's position, direction, colour, attenuation and cookie for its
// pass, and the world-to-light matrix.
void SetDeferredLightBuiltins(const LightDataFields& light, const DeferredLightPass& pass, ShaderPassContext& passContext)
{
    const Vector3f position = light.GetPosition();
    const Vector3f direction = light.GetForward();
    // A range that is not positive counts as 1, which keeps the division below finite. With range
    // 10, w is 0.01, and a squared distance times w reaches 1 exactly at the range.
    const float range = light.range > 0.0f ? light.range : 1.0f;
    if (ShaderPropertySheet* sheet = passContext.properties)
    {
        sheet->SetVector(RenderLoopShaderProperties::kDeferredLightPos, Vector4f(position.x, position.y, position.z, 1.0f / (range * range)), 0);
        sheet->SetVector(RenderLoopShaderProperties::kDeferredLightDir, Vector4f(direction.x, direction.y, direction.z, 0.0f), 0);
        const ColorRGBAf& color = light.giLight.color;
        sheet->SetVector(RenderLoopShaderProperties::kDeferredLightColor, Vector4f(color.r, color.g, color.b, color.a), 0);
        sheet->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kDeferredLightTextureB0), GetAttenuationTexture());
    }
    // A spot light without a cookie of its own takes the scene's spot cookie.
    Texture* cookie = nullptr;
    if (light.hasCookie)
        cookie = CheckedObjectCast<Texture>(Object::IDToPointer(light.cookie));
    else if (light.type == kLightSpot)
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        cookie = settings != nullptr ? settings->GetSpotCookie() : nullptr;
    }
    if (cookie != nullptr)
        pass.material->SetTexture(RenderLoopShaderProperties::kDeferredLightTexture0, cookie);
    GetGfxDevice().GetBuiltinParamValues().Matrix(kShaderMatWorldToLight) = DeferredWorldToLight(light);
}

// Where a light's volume lies against the near and far planes, and the
// mesh that draws it. A directional light, or a local one whose volume
// crosses both planes, is drawn as a screen quad instead.
struct DeferredLightVolume
{
    bool local = false;
    bool crossesNear = false;
    bool crossesFar = false;
    // True by default, as the quad needs no mesh.
    bool asQuad = true;
    float nearPlane = 0.0f;
    Mesh* shape = nullptr;
    Matrix4x4f shapeMatrix;
};

DeferredLightVolume PlaceDeferredLightVolume(const RenderLoopContext& context, const ActiveLight& active, const LightDataFields& light)
{
    DeferredLightVolume volume;
    const Vector3f position = light.GetPosition();
    const float range = light.range > 0.0f ? light.range : 1.0f;
    volume.local = active.type == kLightSpot || active.type == kLightPoint;
    volume.nearPlane = kNearPlaneFactor * context.snapshot.nearClip;
    const float farPlane = kFarPlaneFactor * context.snapshot.farClip;
    // The bounding sphere is used when it has a radius. Otherwise the light's position and range
    // stand in for it, which encloses a point light exactly.
    const float centerDepth = ViewDepth(context, active.boundingSphere.w > 0.0f
                                                     ? Vector3f(active.boundingSphere.x, active.boundingSphere.y, active.boundingSphere.z)
                                                     : position);
    const float radius = active.boundingSphere.w > 0.0f ? active.boundingSphere.w : range;
    // With near at 0.3, a centre depth of 5 and a radius of 10 reach back to -5 and cross it; the
    // far side at 15 stays well short of a far plane at 1000, so the mesh is still used.
    // Directional lights are not local and cross neither plane.
    volume.crossesNear = volume.local && centerDepth - radius <= volume.nearPlane;
    volume.crossesFar = volume.local && centerDepth + radius >= farPlane;
    volume.asQuad = !volume.local || (volume.crossesNear && volume.crossesFar);
    if (active.type == kLightSpot)
    {
        volume.shape = LiveMesh(s_LightMeshes.pyramid);
        // Half the width of the cone's base at full range: a 90 degree spot with range 10 gives
        // tan(45) * 10 = 10. The pyramid is stretched by this sideways and by the range along its
        // axis.
        const float half = std::tan(light.spotAngle * 0.5f * 3.14159265f / 180.0f) * range;
        volume.shapeMatrix = TRS(light.lightToWorld, Vector3f(half, half, range));
    }
    else if (active.type == kLightPoint)
    {
        // Large on screen, the coarse sphere's flat faces would show.
        const bool fine = active.screenRects[0].height > kFineSphereScreenHeight;
        volume.shape = LiveMesh(fine ? s_LightMeshes.icosphere : s_LightMeshes.icosahedron);
        volume.shapeMatrix.SetTranslate(position);
        volume.shapeMatrix = TRS(volume.shapeMatrix, Vector3f(range, range, range));
    }
    return volume;
}

// Blend, pass, raster and stencil, then the volume or the quad.
void DrawDeferredLightShape(const RenderLoopContext& context, const DeferredLightPass& pass, const DeferredLightVolume& volume, uint8_t readMask,
                            uint8_t writeMask, uint8_t op, uint8_t reference, ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    if (pass.setBlend)
    {
        // HDR targets add the light to what is there. Otherwise the target is multiplied by it, so
        // 0.5 over 0.5 leaves 0.25. The factors are set before SetPass, which picks up the
        // material's values.
        pass.material->SetFloat(RenderLoopShaderProperties::kSrcBlend, pass.hdr ? kBlendOne : kBlendDstColor);
        pass.material->SetFloat(RenderLoopShaderProperties::kDstBlend, pass.hdr ? kBlendOne : kBlendZero);
    }
    pass.material->SetFloat(RenderLoopShaderProperties::kDeferredLightAsQuad, volume.asQuad ? 1.0f : 0.0f);
    // A volume whose mesh is not loaded is skipped, not replaced by a quad.
    if (!volume.asQuad && volume.shape == nullptr)
        return;
    const uint32_t channels = pass.material->SetPass(pass.passIndex, passContext, 0);
    if (channels == 0xFFFFFFFFu)
        return;
    // A volume across the near plane loses its front faces to clipping: its
    // back faces are drawn instead, where they lie behind the scene.
    if (!volume.asQuad && volume.crossesNear)
        SetRasterAndDepth(device, kCullFront, kFuncGreater);
    else
        SetRasterAndDepth(device, kCullBack, kFuncLEqual);
    // The same operation is used for pass, stencil fail and depth fail. When the volume was marked
    // it is zero, so the mark goes from all pixels the mesh covers, lit or not, and the next light
    // starts without it.
    device.SetStencilState(device.CreateStencilState(StencilDescription(readMask, writeMask, kFuncEqual, op, op, op)), reference | device.GetStencilRefBits());
    if (volume.asQuad)
    {
        GfxViewProjectionSnapshot matrices;
        // The unit projection of the quad replaces the camera's, which the volume of the next
        // light needs again.
        GfxViewProjectionSnapshot::Capture(matrices, device);
        SetUnitOrthoProjection(device, 0.0f, context.snapshot.farClip);
        DrawScreenRectQuad(device, *context.camera, channels, volume.nearPlane);
        GfxViewProjectionSnapshot::Restore(matrices);
    }
    else
        DrawMeshNow(channels, *volume.shape, -1, volume.shapeMatrix, 0);
}
} // namespace

void RenderDeferredLight(const RenderLoopContext& context, const LightLayerStencil& layers, DeferredShadowLight& entry,
                         const DeferredLightPass& pass, ShaderPassContext& passContext)
{
    if (entry.light == nullptr || entry.light->light == nullptr || pass.material == nullptr || context.camera == nullptr)
        return;
    const ActiveLight& active = *entry.light;
    const LightDataFields& light = *active.light;
    GfxDevice& device = GetGfxDevice();
    // Comes first because it may render a shadow map, which changes the render target and
    // keywords. The pass's own target is made active after it, just before the light is drawn.
    SetupDeferredLightShadows(context, entry, pass, passContext);
    SetDeferredLightBuiltins(light, pass, passContext);
    if (pass.activateTarget != nullptr)
        pass.activateTarget(pass.userData);

    // The stencil passes the objects the light reaches: not in a layer it
    // leaves out, and for a mixed light not lightmapped.
    const uint8_t excluded = ExcludedLayerStencilBits(layers, light.cullingMask);
    const bool mixed = active.lightmappingMode == kLightmappingMixed;
    // Excluded layer bits are read but missing from the reference, so a pixel carrying one fails
    // the equality test. A mixed light also reads the not-lightmapped bit and demands it; for
    // other lights that bit is ignored.
    uint8_t readMask = excluded | kDeferredStencilObject | (mixed ? kDeferredStencilNotLightmapped : 0);
    uint8_t reference = mixed ? (kDeferredStencilObject | kDeferredStencilNotLightmapped) : kDeferredStencilObject;
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    const Vector4f fade = ComputeShadowFadeScaleBias(pass.farClip, light.shadowStrength, pass.shadowFade[0], pass.shadowFade[1]);
    builtins.Vector(kShaderVecLightmapFade) = Vector4f(fade.x, fade.y, 0.0f, 0.0f);
    // The first component is the light that remains in full shadow: strength 0.8 leaves 0.2.
    builtins.Vector(kShaderVecLightShadowData) = Vector4f(1.0f - light.shadowStrength, fade.y, fade.z, fade.w);
    builtins.dirty = true;

    const DeferredLightVolume volume = PlaceDeferredLightVolume(context, active, light);
    // A local light wholly between the planes first marks its volume in the
    // stencil, so only pixels inside it are lit; the lit pass clears the mark.
    uint8_t writeMask = 0;
    uint8_t op = kStencilOpKeep;
    // Mixed lights go unmarked and depend on the depth test alone, as do volumes cut by a plane,
    // for which the flip count in MarkStencilVolume does not hold.
    if (volume.local && !mixed && !volume.crossesNear && !volume.crossesFar && volume.shape != nullptr)
    {
        // If the marking pass cannot be set, the light is still drawn, without the test for being
        // inside the volume.
        if (MarkStencilVolume(device, passContext, excluded, kDeferredStencilObject | kDeferredStencilNotLightmapped))
        {
            DrawMeshNow(kShaderChannelMaskVertex, *volume.shape, -1, volume.shapeMatrix, 0);
            readMask |= kDeferredStencilVolumeBit;
            reference |= kDeferredStencilVolumeBit;
            // Restricting writes to the volume bit lets the zero operation clear the mark while
            // the object and layer bits survive for the lights that follow.
            writeMask = kDeferredStencilVolumeBit;
            op = kStencilOpZero;
        }
    }
    DrawDeferredLightShape(context, pass, volume, readMask, writeMask, op, reference, passContext);
}
