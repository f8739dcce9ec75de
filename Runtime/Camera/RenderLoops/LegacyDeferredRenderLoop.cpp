/*
 * Draws a camera's objects in two geometry passes with lighting in between: the base pass writes
 * normals and depth, the lights are gathered in a buffer of their own, and the final pass draws
 * the objects again with that buffer bound. The list is sorted once, and the passes then share a
 * context on the stack whose sub-shader table is indexed like the list, so the list must not
 * change order between them. The base pass has to run first: it fills that table, the remainder
 * list of objects without a legacy sub-shader, and the receiver box used to set up shadows.
 */
#include <algorithm>
#include <limits>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/CameraEvents.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Camera/RenderLoops/DeferredShared.h"
#include "Runtime/Camera/RenderLoops/LODFade.h"
#include "Runtime/Camera/RenderLoops/DepthPasses.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardSortKeys.h"
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/RenderLoops/ProbeShaderProperties.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopKeywords.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Camera/ShadowReceiverVolume.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Camera/Lighting/SharedLightmapSettingsData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
constexpr int32_t kPassTypeLegacyDeferred = 3;
constexpr uint32_t kLegacyOddNegativeScale = 1u << 2;
// The light buffer of an HDR camera, where the device renders half floats.
constexpr int32_t kHalfFloatColorFormat = 2;
constexpr int32_t kFakeLightBufferSize = 16;

InstanceID s_LegacyMaterial = kInstanceIDNone;

const QualitySetting* LegacyQualityLevel()
{
    // The stored level may be negative or past the end of the list, so it is checked against both
    // ends; null tells the caller that there is no level to read.
    const QualitySettings* settings = GetQualitySettingsPtr();
    if (settings == nullptr || settings->m_CurrentQuality < 0 || static_cast<size_t>(settings->m_CurrentQuality) >= settings->m_QualitySettings.size())
        return nullptr;
    return &settings->m_QualitySettings[settings->m_CurrentQuality];
}

bool LegacyPassDisabled(const SharedMaterialData& material, int32_t lightMode)
{
    // The material stores disabled passes as tag IDs, so the light mode is translated through the
    // tag table first. The mode must be a valid index into that table; callers compare the pass's
    // mode with a known one before asking.
    for (int32_t disabled : material.disabledPasses)
    {
        if (disabled == Plexform::gLightModeTagIDs[lightMode])
            return true;
    }
    return false;
}

// The loop's context, on the calling thread's stack.
struct LegacyContext
{
    explicit LegacyContext(RenderLoopContext& c) : context(c), subShaders(kMemTempAlloc) {}
    RenderLoopContext& context;
    // Filled by the base pass and read by the later ones at the same index as the object list.
    dynamic_array<int16_t> subShaders;  // per object, -1 without a legacy sub-shader
    LightingSnapshot lighting;
    LightLayerStencil layers;
    // The box starts empty, with its low corner at plus infinity and its high corner at minus
    // infinity, so the first bounds grown into it replace both. The high corner is initialised
    // from the low one and must stay declared after it.
    Vector3f receiverMin = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
    Vector3f receiverMax = -receiverMin;
    // Set when an object left to the remainder receives shadows within the shadow distance; the
    // light pass is told of it.
    bool forwardReceivesShadows = false;
    float shadowDistance = 0.0f;
    // The camera target's depth surface, or the back buffer's. The normals and the light buffer
    // are both bound with it, so lights are drawn against the depth of the base pass.
    RenderSurfaceHandle cameraDepth;
    RenderTexture* normals = nullptr;
    RenderTexture* lightBuffer = nullptr;
    CameraRenderingState* state = nullptr;
    bool hdr = false;
    SharedLightmapSettingsData* lightmaps = nullptr;
};

void GrowLegacyReceivers(LegacyContext& legacy, const AABB& bounds)
{
    const Vector3f low = bounds.GetCenter() - bounds.GetExtent();
    const Vector3f high = bounds.GetCenter() + bounds.GetExtent();
    legacy.receiverMin = Vector3f(std::min(legacy.receiverMin.x, low.x), std::min(legacy.receiverMin.y, low.y), std::min(legacy.receiverMin.z, low.z));
    legacy.receiverMax = Vector3f(std::max(legacy.receiverMax.x, high.x), std::max(legacy.receiverMax.y, high.y), std::max(legacy.receiverMax.z, high.z));
}

// Packs the per-object state that must match within a batch: bits 0 to 14 hold the sub-shader, bit
// 15 the mirrored scale, bits 16 and 17 the LOD fade. Sub-shader 2 on a mirrored node fading out
// gives 2 + 0x8000 + 0x30000 = 0x38002.
uint32_t SubShaderWord(int32_t subShader, const RenderNode& node)
{
    return (static_cast<uint32_t>(subShader) & 0x7FFFu) | ((node.transformType & kLegacyOddNegativeScale) != 0 ? 1u << 15 : 0u) |
           (LODFadeBits(node.lodFade) << 16);
}

void SetObjectKeywordsAndWinding(ShaderPassContext& passContext, GfxDevice& device, uint32_t subShaderWord)
{
    // Undoes the packing of SubShaderWord: fade bits 3 become -1 (fading out), 1 stays 1 (fading
    // in) and 0 means no fade.
    const uint32_t fade = (subShaderWord >> 16) & 3u;
    SetLODFadeKeywords(passContext, fade == 3 ? -1 : (fade == 1 ? 1 : 0));
    SetFrontFaceSign(device, (subShaderWord & (1u << 15)) != 0);
}

// Goes through the sorted objects once, drawing those with a legacy sub-shader in batches and
// moving the rest to the remainder. On the way it records each object's sub-shader and grows the
// box of shadow receivers.
void RenderPrepassBase(LegacyContext& legacy, dynamic_array<RenderObjectData>& objects, dynamic_array<RenderObjectData>& remainder,
                       ShaderPassContext& passContext)
{
    RenderLoopContext& context = legacy.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    legacy.normals = GetBuiltinTempRenderTexture(*legacy.state, kBuiltinTempLegacyNormals, -1, -1, 0, 0, 0, 1, 1);
    if (legacy.normals != nullptr)
    {
        legacy.normals->SetFilterMode(0);
        legacy.normals->SetName("Deferred NormalsSpec");
        legacy.normals->Create();
        const RenderSurfaceHandle color = legacy.normals->GetColorSurfaceHandle();
        RenderTexture::SetActiveSurfaces(1, &color, legacy.cameraDepth, legacy.normals, 0, -1, 0, 0);
    }
    // Clear flags of 4 clear colour only, so depth already in the camera's target survives; other
    // values clear depth as well.
    GraphicsHelper::Clear(camera.GetClearFlags() == 4 ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0, passContext);
    device.SetViewMatrix(context.snapshot.worldToCamera);
    RunCameraEvent(camera, kCameraEventBeforeGBuffer, passContext, *context.renderNodeQueue);

    BatchRenderer batch(context.nodes, *context.renderNodeQueue, false, true, passContext.jobifiedRendering);
    LODFadeState lodFade;
    InitLODFadeState(lodFade, batch);
    ReflectionProbeState reflections;
    ReflectionProbeState::Init(reflections, batch, device.GetBuiltinParamValues());
    const DeviceStencilState* stencilState = GetGBufferStencilState(device);
    DeferredDrawState previous;
    bool hasPrevious = false;
    // One entry for each object, also for those that go to the remainder: these keep -1, by which
    // the later passes skip them.
    legacy.subShaders.resize_initialized(objects.size(), -1);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const RenderObjectData& object = objects[i];
        const RenderNode& node = context.nodes[object.nodeIndex];
        const bool inside = !DeferredBeyondShadowDistance(context, object, node, legacy.shadowDistance);
        const bool receives = (node.flags & kRendererReceiveShadowsBit) != 0;
        const Plexform::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
        int32_t subShader = object.subShaderIndex;
        // An index of -1 means that none was chosen beforehand, so the shader is asked for its
        // sub-shader of the legacy pass type.
        if (subShader == -1 && runtime != nullptr)
            subShader = runtime->GetSubShaderIndexForPassType(kPassTypeLegacyDeferred);
        // The material index is checked against the node's count, so an index past the end gives
        // null instead of reading beyond the array.
        SharedMaterialData* material = object.materialIndex < node.materialCount ? node.materials[object.materialIndex].material : nullptr;
        if (subShader < 0 || runtime == nullptr || subShader >= runtime->GetSubShaderCount())
        {
            // An object left to the remainder can still receive shadows, so it must grow the
            // receiver box too; otherwise the shadow set-up would not cover it.
            if (inside && receives)
            {
                GrowLegacyReceivers(legacy, node.worldAABB);
                legacy.forwardReceivesShadows = true;
            }
            remainder.push_back(object);
            continue;
        }
        legacy.subShaders[i] = static_cast<int16_t>(subShader);
        // The sub-shader is recorded by now, so the later passes make the same null test on the
        // material themselves.
        if (material == nullptr)
            continue;
        ApplyLODFade(lodFade, node.lodFade);
        const bool lightmapped = DeferredNodeLightmapped(node);
        const bool probeLit = DeferredNodeProbeLit(node, legacy.lighting);
        const uint8_t stencil = DeferredObjectStencil(legacy.layers, node, legacy.lighting, !inside);
        uint8_t batchingByte = static_cast<uint8_t>(node.batchingData[0] & 0xFFu);
        // Clears only the instancing bit for lightmapped and probe-lit nodes; the other batching
        // bits still count when the batch is asked.
        if (lightmapped || probeLit)
            batchingByte &= static_cast<uint8_t>(~kNodeBatchingInstanced);
        const Plexform::SubShader& sub = *runtime->GetSubShader(subShader);
        for (int32_t p = 0; p < sub.GetPassCount(); ++p)
        {
            Plexform::Pass& pass = *sub.GetPass(p);
            // The light mode is compared first, so the material's disabled list is searched only
            // for base passes.
            if (pass.m_LightModeIndex != Plexform::kLightModePrepassBase || LegacyPassDisabled(*material, pass.m_LightModeIndex))
                continue;
            // What two draws in a row must share to stay in one batch. The lightmap word holds the
            // static index in its low half and the dynamic one in its high half: 2 and 1 give
            // 0x00010002.
            DeferredDrawState state{material, object.shader, &pass, SubShaderWord(subShader, node),
                                  static_cast<uint32_t>(node.lightmapIndex) | (static_cast<uint32_t>(node.lightmapIndexDynamic) << 16), stencil};
            // The batch is asked only when the state matches; the first draw, or a change of
            // state, breaks it without asking.
            const BatchBreakReason reason = !hasPrevious || !(state == previous) ? kBatchBreakOtherState : batch.CanAddToBatch(node, batchingByte);
            if (reason != kBatchBreakNone)
            {
                // The queued entries belong to the old state, so they are flushed before keywords,
                // winding or pass change.
                batch.Flush(reason);
                previous = state;
                hasPrevious = true;
                SetObjectKeywordsAndWinding(passContext, device, state.subShaderWord);
                batch.ApplyPass(passContext, *material, *object.shader, pass, p, batchingByte, false, nullptr);
                // The stencil reference is set by the loop itself, together with bits the device
                // supplies. It is part of the compared state, so objects with different stencil
                // values do not end up in one batch.
                device.SetStencilState(stencilState, stencil | device.GetStencilRefBits());
            }
            if (inside && receives)
                GrowLegacyReceivers(legacy, node.worldAABB);
            batch.Add(RenderNodeBatchEntry{object.nodeIndex, object.subMeshIndex});
        }
    }
    // Draws what is still queued. The instancing keyword is switched off after it, so that neither
    // the camera event nor later draws inherit it.
    batch.End();
    passContext.keywords.Disable(kKeywordInstancingOn);
    RunCameraEvent(camera, kCameraEventAfterGBuffer, passContext, *context.renderNodeQueue);
}

// The GLES 2 path: a depth texture of the base passes' own, drawn one object at a time.
RenderTexture* RenderPrepassBaseDepth(LegacyContext& legacy, const dynamic_array<RenderObjectData>& objects, ShaderPassContext& passContext)
{
    RenderLoopContext& context = legacy.context;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* depth = GetBuiltinTempRenderTexture(*legacy.state, kBuiltinTempBasePassDepth, -1, -1, 2, 1, 0, 1, 1);
    // The caller then goes on with the camera's target as its depth texture.
    if (depth == nullptr)
        return nullptr;
    depth->SetFilterMode(0);
    depth->SetName("Deferred BasePassDepth");
    RenderTexture::SetActive(depth, 0, -1, 0, 0);
    GraphicsHelper::Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0, passContext);
    device.SetViewMatrix(context.snapshot.worldToCamera);
    BatchRenderer batch(context.nodes, *context.renderNodeQueue, false, false, passContext.jobifiedRendering);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const int32_t subShader = legacy.subShaders[i];
        const RenderObjectData& object = objects[i];
        const RenderNode& node = context.nodes[object.nodeIndex];
        SharedMaterialData* material = object.materialIndex < node.materialCount ? node.materials[object.materialIndex].material : nullptr;
        // Relies on the table from the base pass, so this must run after it and with the list in
        // the same order.
        if (subShader < 0 || material == nullptr)
            continue;
        // No null test on the shader is needed: an index of 0 or more was recorded only after a
        // runtime shader had been found.
        const Plexform::SubShader& sub = *object.shader->GetRuntimeShader()->GetSubShader(subShader);
        for (int32_t p = 0; p < sub.GetPassCount(); ++p)
        {
            Plexform::Pass& pass = *sub.GetPass(p);
            if (pass.m_LightModeIndex != Plexform::kLightModePrepassBase)
                continue;
            // RenderSingle draws one object per call, so keywords and winding are set for each
            // draw instead of at batch breaks.
            SetObjectKeywordsAndWinding(passContext, device, SubShaderWord(subShader, node));
            batch.RenderSingle(passContext, *material, *object.shader, pass, p, nullptr, object.nodeIndex, object.subMeshIndex, false);
        }
    }
    return depth;
}

// Passed to the callback as its user data. It lives on the stack of RenderPrepassLights, so the
// callback may use it only during that call.
struct LegacyLightTarget
{
    LegacyContext* legacy;
};

// The first light drawn makes the light buffer.
void ActivateLegacyLightBuffer(void* userData)
{
    LegacyContext& legacy = *static_cast<LegacyLightTarget*>(userData)->legacy;
    if (legacy.lightBuffer == nullptr)
    {
        // Half floats need both an HDR camera and device support; otherwise the buffer takes
        // format 0. The HDR flag still decides the clear value and the light pass.
        const int32_t format = legacy.hdr && GetGraphicsCaps().supportsRenderTextureFormat[kHalfFloatColorFormat] ? kHalfFloatColorFormat : 0;
        legacy.lightBuffer = GetBuiltinTempRenderTexture(*legacy.state, kBuiltinTempLegacyLightBuffer, -1, -1, 0, format, 0, 1, 1);
        if (legacy.lightBuffer == nullptr)
            return;
        legacy.lightBuffer->SetFilterMode(0);
        legacy.lightBuffer->SetName("Light Buffer");
        legacy.lightBuffer->Create();
        const RenderSurfaceHandle color = legacy.lightBuffer->GetColorSurfaceHandle();
        RenderTexture::SetActiveSurfaces(1, &color, legacy.cameraDepth, legacy.lightBuffer, 0, -1, 0, 0);
        // The value for no light: 0 for an HDR camera, 1 otherwise. It has to agree with the pass
        // index chosen for the lights and with the texture the final pass uses when there is no
        // buffer.
        const float clear = legacy.hdr ? 0.0f : 1.0f;
        GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(clear, clear, clear, clear), 1.0f, 0, GetGlobalPassContext());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const RenderSurfaceHandle color = legacy.lightBuffer->GetColorSurfaceHandle();
    // Later lights come here with the buffer already made. It is bound again only if the colour or
    // depth surface has changed since, and it is not cleared, which would lose the lights drawn so
    // far.
    if (device.GetActiveRenderTargetCount() == 1 && device.GetActiveRenderColorSurface(0) == color && device.GetActiveRenderDepthSurface() == legacy.cameraDepth)
        return;
    RenderTexture::SetActiveSurfaces(1, &color, legacy.cameraDepth, legacy.lightBuffer, 0, -1, 0, 0);
}

// Binds the depth and normals for the light shaders and draws the lights through a callback that
// makes the buffer on demand. Afterwards it sets the lightmap fade and makes sure that a buffer
// exists even when no light was drawn.
void RenderPrepassLights(LegacyContext& legacy, Material& material, CullResults& cullResults, DeferredShadowLights& shadowLights, RenderTexture* depthTexture,
                         ShaderPassContext& passContext)
{
    RenderLoopContext& context = legacy.context;
    GfxDevice& device = GetGfxDevice();
    const BuildSettings* build = GetBuildSettingsPtr();
    const QualitySetting* quality = LegacyQualityLevel();
    LoadDeferredLightMeshes();
    if (passContext.properties != nullptr)
    {
        // The depth texture is bound here only where the device can read native depth.
        if (GetGraphicsCaps().hasNativeDepthTexture && depthTexture != nullptr)
        {
            passContext.properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kCameraDepthTexture), depthTexture);
            passContext.properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kLastCameraDepthTexture), depthTexture);
        }
        if (legacy.normals != nullptr)
        {
            passContext.properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kCameraNormalsTexture), legacy.normals);
            passContext.properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kLastCameraNormalsTexture), legacy.normals);
        }
    }
    // Must be matched by EndDeferredLighting at the bottom, so no return may be added in between.
    DeferredLightingState lightingState;
    BeginDeferredLighting(context, lightingState, passContext);

    LegacyLightTarget target{&legacy};
    DeferredLightPass pass;
    pass.material = &material;
    // Pass 1 goes with the HDR buffer cleared to 0, pass 0 with the one cleared to 1.
    pass.passIndex = legacy.hdr ? 1 : 0;
    pass.setBlend = false;
    pass.shadowmaskKeywords = false;
    pass.hdr = legacy.hdr;
    pass.remainderReceivesShadows = legacy.forwardReceivesShadows;
    SetDeferredPassShadows(pass, cullResults, quality, build);
    pass.activateTarget = &ActivateLegacyLightBuffer;
    pass.userData = &target;
    RenderDeferredLights(context, legacy.layers, shadowLights, pass, passContext);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    // Read after the lights are drawn. Only the scale and bias are taken from the result; the last
    // two components are fixed at 1.
    const Vector4f fade = ComputeShadowFadeScaleBias(pass.farClip, 1.0f, pass.shadowFade[0], pass.shadowFade[1]);
    builtins.Vector(kShaderVecLightmapFade) = Vector4f(fade.x, fade.y, 1.0f, 1.0f);
    // The vector is written straight into the built-in values, so they are marked as changed by
    // hand.
    builtins.dirty = true;
    // Ends the stencil test of the light passes, so that it does not mask the draws that follow.
    device.SetStencilState(GetDisabledStencilState(device), 0);

    // No light was drawn, so the callback never made a buffer. A 16 by 16 one cleared to the
    // no-light value gives the final pass the same result as a full-size one would.
    if (legacy.lightBuffer == nullptr)
    {
        legacy.lightBuffer =
            GetBuiltinTempRenderTexture(*legacy.state, kBuiltinTempLegacyLightBuffer, kFakeLightBufferSize, kFakeLightBufferSize, 0, 0, 0, 1, 1);
        if (legacy.lightBuffer != nullptr)
        {
            legacy.lightBuffer->SetFilterMode(0);
            legacy.lightBuffer->SetName("Fake Light Buffer");
            RenderTexture::SetActive(legacy.lightBuffer, 0, -1, 0, 0);
            const float clear = legacy.hdr ? 0.0f : 1.0f;
            GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(clear, clear, clear, clear), 1.0f, 0, passContext);
            const RenderSurfaceHandle color = legacy.lightBuffer->GetColorSurfaceHandle();
            RenderTexture::SetActiveSurfaces(1, &color, legacy.cameraDepth, legacy.lightBuffer, 0, -1, 0, 0);
        }
    }
    EndDeferredLighting(context, lightingState, passContext);
}

// Draws the objects a second time, now into the camera's target, with the light buffer bound and
// with each node's probes and lightmaps set. It uses the table the base pass filled and batches in
// the same way.
void RenderPrepassFinal(LegacyContext& legacy, const dynamic_array<RenderObjectData>& objects, ShaderPassContext& passContext)
{
    RenderLoopContext& context = legacy.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    // The last object of an earlier pass may have been mirrored, so the winding goes back to
    // normal before the clear and the camera event.
    SetFrontFaceSign(device, false);
    RenderTexture::SetActive(camera.GetCurrentTargetTexture(), 0, -1, 0, 0);
    ClearCamera(camera);
    if (passContext.properties != nullptr)
    {
        Texture* lightBuffer = legacy.lightBuffer;
        // Without a buffer, for instance when there was no lighting material, a plain texture
        // gives the same no-light value: black is 0 for HDR, white is 1 otherwise.
        if (lightBuffer == nullptr)
            lightBuffer = legacy.hdr ? GetBlackTexture() : GetWhiteTexture();
        passContext.properties->SetTextureWithScaleOffset(TexturePropertyKey(RenderLoopShaderProperties::kLegacyLightBuffer), lightBuffer,
                                                          Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    }
    // Runs after the light buffer is bound, so commands attached to this event can already read
    // it.
    RunCameraEvent(camera, kCameraEventBeforeFinalPass, passContext, *context.renderNodeQueue);
    if (LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists())
    {
        if (passContext.properties != nullptr)
            SetLightmapDecodeValues(lightmapSettings->GetLightmapDecodeValues(), lightmapSettings->GetRealtimeLightmapDecodeValues(), *passContext.properties);
    }
    BatchRenderer batch(context.nodes, *context.renderNodeQueue, false, true, passContext.jobifiedRendering);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    SHProbeState sh;
    SHProbeState::Init(sh, batch, builtins);
    ProbeVolumeState probeVolume;
    InitProbeVolumeState(probeVolume, batch);
    const ProbeVolumeList& probeVolumes = FrameVolumesOf(context);
    LightmapSTState lightmapST;
    InitLightmapSTState(lightmapST, batch);
    LODFadeState lodFade;
    InitLODFadeState(lodFade, batch);
    DeferredDrawState previous;
    bool hasPrevious = false;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const int32_t subShader = legacy.subShaders[i];
        const RenderObjectData& object = objects[i];
        const RenderNode& node = context.nodes[object.nodeIndex];
        SharedMaterialData* material = object.materialIndex < node.materialCount ? node.materials[object.materialIndex].material : nullptr;
        // Skips the objects that went to the remainder, and those without a material, just as the
        // base pass did not draw them.
        if (subShader < 0 || material == nullptr)
            continue;
        const bool probeLit = DeferredNodeProbeLit(node, legacy.lighting);
        SetSHForNode(sh, legacy.lighting, node, probeLit);
        // Probe volumes are looked up only when the lighting snapshot has probes at all.
        if ((legacy.lighting.flags & kLightingSnapshotHasProbes) != 0)
            SetProbeVolumeForNode(probeVolume, probeVolumes, node);
        SetLightmapST(lightmapST, node);
        ApplyLODFade(lodFade, node.lodFade);
        uint8_t batchingByte = static_cast<uint8_t>(node.batchingData[0] & 0xFFu);
        // In this pass only probe lighting takes a node out of instancing.
        if (probeLit)
            batchingByte &= static_cast<uint8_t>(~kNodeBatchingInstanced);
        const Plexform::SubShader& sub = *object.shader->GetRuntimeShader()->GetSubShader(subShader);
        for (int32_t p = 0; p < sub.GetPassCount(); ++p)
        {
            Plexform::Pass& pass = *sub.GetPass(p);
            if (pass.m_LightModeIndex != Plexform::kLightModePrepassFinal || LegacyPassDisabled(*material, pass.m_LightModeIndex))
                continue;
            // The stencil field stays 0 because this pass sets no reference of its own, so stencil
            // differences do not split its batches.
            DeferredDrawState state{material, object.shader, &pass, SubShaderWord(subShader, node),
                                  static_cast<uint32_t>(node.lightmapIndex) | (static_cast<uint32_t>(node.lightmapIndexDynamic) << 16), 0};
            const BatchBreakReason reason = !hasPrevious || !(state == previous) ? kBatchBreakOtherState : batch.CanAddToBatch(node, batchingByte);
            if (reason != kBatchBreakNone)
            {
                batch.Flush(reason);
                previous = state;
                hasPrevious = true;
                SetObjectKeywordsAndWinding(passContext, device, state.subShaderWord);
                // Lightmaps are bound only when a batch starts. That is enough because both
                // indices are part of the compared state, so a batch has one pair of them.
                if (legacy.lightmaps != nullptr)
                    SetupObjectLightmaps(*legacy.lightmaps, node.lightmapIndex, node.lightmapIndexDynamic, passContext);
                batch.ApplyPass(passContext, *material, *object.shader, pass, p, batchingByte, false, nullptr);
            }
            batch.Add(RenderNodeBatchEntry{object.nodeIndex, object.subMeshIndex});
        }
    }
    batch.End();
    passContext.keywords.Disable(kKeywordInstancingOn);
    RunCameraEvent(camera, kCameraEventAfterFinalPass, passContext, *context.renderNodeQueue);
}
}

void DestroyLegacyDeferredMaterial() { DestroyKeptMaterial(s_LegacyMaterial); }

// Order matters throughout: sort and light layers, base pass, shadow set-up, depth, lights, final
// pass, clean-up. Each stage reads what an earlier one left in the context, in the remainder or on
// the device.
void DoLegacyDeferredRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, dynamic_array<RenderObjectData>& remainder,
                                CullResults& cullResults, DeferredRenderLoopResult& result)
{
    GfxDevice* devicePtr = GetGfxDevicePtr();
    // Nothing has been acquired at this point, so the early return has nothing to release; the
    // result is left untouched.
    if (devicePtr == nullptr || context.camera == nullptr)
        return;
    CameraRenderingState* state = &DeferredRenderingState(*context.camera);
    GfxDevice& device = *devicePtr;
    Camera& camera = *context.camera;
    ShaderPassContext& passContext = GetGlobalPassContext();

    // Set-up, the in-place sort, built-ins.
    LegacyContext legacy(context);
    legacy.state = state;
    legacy.hdr = state->hdr;
    FillLightingSnapshot(legacy.lighting);
    legacy.shadowDistance = GetForwardShadowDistance(cullResults);
    // The lightmap data is acquired here and released at the very end. A return added in between
    // would leave the reference held.
    if (LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists())
        legacy.lightmaps = lightmapSettings->AcquireSharedData();
    // Waits for the jobs behind the light lists before anything below reads them.
    SyncFence(context.lightListFence);
    // With false for the device, opaque sort mode 0 sorts front to back just as mode 1 does; only
    // mode 2 turns it off.
    const bool frontToBack = ForwardFrontToBack(camera.GetOpaqueSortMode(), false);
    const RenderNode* nodes = context.nodes;
    // Must come before the base pass, which records sub-shaders by position in this list.
    std::sort(objects.begin(), objects.end(),
              [&](const RenderObjectData& a, const RenderObjectData& b) { return CompareDeferredObjects(a, b, nodes, frontToBack, true); });
    SetDeferredAmbientAndShadowFade(cullResults, true);
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    // Created before its depth surface is fetched below, since the base pass and the light buffer
    // are bound with that surface.
    if (cameraTarget != nullptr)
        cameraTarget->Create();
    legacy.cameraDepth = cameraTarget != nullptr ? cameraTarget->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    // The base pass works out each object's stencil value from these layers, so they are built
    // first.
    BuildLightLayerStencil(cullResults.activeLights, legacy.layers);
    // While this is off, the loop chooses the stencil state itself; it is switched on again before
    // the final pass.
    passContext.passesSetStencil = false;

    // Base pass.
    RenderPrepassBase(legacy, objects, remainder, passContext);

    // Receivers and shadow lights.
    DeferredShadowLights shadowLights;
    // Uses the receiver box grown by the base pass. If nothing received shadows, the box is still
    // the empty, infinite one.
    SetupDeferredShadowsOver(context, cullResults, legacy.receiverMin, legacy.receiverMax, shadowLights);

    // Depth.
    RenderTexture* depthTexture = cameraTarget;
    if (device.GetRenderer() == kGfxRendererOpenGLES20)
    {
        // When the temporary is refused, the camera's target stays the depth source and the result
        // is not changed.
        if (RenderTexture* baseDepth = RenderPrepassBaseDepth(legacy, objects, passContext))
        {
            depthTexture = baseDepth;
            result.depthTexture = baseDepth;
            result.depthFlag = 1;
        }
    }
    // The remainder's depth is drawn before the copy below is taken, so that it comes ahead of the
    // lights.
    RenderDeferredRemainderDepth(context, cullResults, remainder, passContext);
    if (RenderTexture* copy = CopyDeferredDepth(*state))
    {
        // A copy takes precedence over the base passes' own depth texture, for the lights as well
        // as in the result.
        depthTexture = copy;
        result.depthTexture = copy;
        result.depthFlag = 1;
    }

    // Lights, with the legacy lighting material only.
    if (Material* lighting = KeptBuiltinMaterial(s_LegacyMaterial, kBuiltinShaderLegacyDeferred, 2, false))
        RenderPrepassLights(legacy, *lighting, cullResults, shadowLights, depthTexture, passContext);

    // Final pass.
    passContext.passesSetStencil = true;
    // Runs even without a lighting material; the final pass then binds a plain texture in place of
    // the light buffer.
    RenderPrepassFinal(legacy, objects, passContext);

    // Comes after the final pass, the last stage to use the context's temporary textures, and gets
    // the camera target fetched at the start of the loop.
    FinishDeferredLoop(context, state, cameraTarget, shadowLights, result, passContext);
    if (legacy.lightmaps != nullptr)
        legacy.lightmaps->Release();
}
