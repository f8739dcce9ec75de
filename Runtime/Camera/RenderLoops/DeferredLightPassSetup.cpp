/*
 * Provides the steps around the drawing of deferred lights. SetupDeferredShadowsOver prepares the
 * shadow entries, BeginDeferredLighting saves the device state that EndDeferredLighting puts back,
 * and RenderDeferredLights draws the entries between the two with the values
 * SetDeferredPassShadows stored in the pass. The shadow entries stay in use until
 * FinishDeferredLoop releases them, so it has to come last.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoopHooks.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Camera/RenderLoops/DepthPasses.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/CameraEvents.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/ShadowReceiverVolume.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/QualitySetting.h"

void SetDeferredPassShadows(DeferredLightPass& pass, const CullResults& cullResults, const QualitySetting* quality, const BuildSettings* build)
{
    // Without shadow cull info the pass keeps the fade distances and far clip it came with.
    if (cullResults.shadowCullInfo != nullptr)
    {
        const ShadowFadeParams fade = GetShadowFadeParams(*cullResults.shadowCullInfo);
        pass.shadowFade[0] = fade.shadowDistance;
        pass.shadowFade[1] = fade.fadeDistance;
        pass.farClip = cullResults.shadowCullInfo->farClip;
    }
    pass.shadowProjection = quality != nullptr ? quality->shadowProjection : 0;
    // Soft shadows need the quality level's highest shadow setting (2) and a
    // shadow distance; without build settings nothing is taken to be stripped.
    pass.softShadows = (build == nullptr || (build->hasShadows && build->hasSoftShadows)) && quality != nullptr && quality->shadows == 2 &&
                       quality->shadowDistance > 0.0f;
}

void RenderDeferredLights(const RenderLoopContext& context, const LightLayerStencil& layers, DeferredShadowLights& lights, const DeferredLightPass& pass,
                          ShaderPassContext& passContext)
{
    for (DeferredShadowLight& entry : lights.lights)
        RenderDeferredLight(context, layers, entry, pass, passContext);
    // The main light is kept apart from the list and drawn after it. Clearing the shadows
    // afterwards keeps the last light's shadow state from reaching later passes.
    RenderDeferredLight(context, layers, lights.main, pass, passContext);
    ForwardLoopClearShadows(passContext);
}

void BeginDeferredLighting(const RenderLoopContext& context, DeferredLightingState& state, ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    // Wireframe and matrices are saved before they are changed, and the event runs after that, so
    // its command buffers see solid fill and an identity world matrix. Pass the same state object
    // to EndDeferredLighting.
    state.wireframe = device.GetWireframe();
    device.SetWireframe(false);
    SetFrontFaceSign(device, false);
    GfxMatrixSnapshot::Capture(state.matrices, device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    RunCameraEvent(*context.camera, kCameraEventBeforeLighting, passContext, *context.renderNodeQueue);
}

void EndDeferredLighting(const RenderLoopContext& context, const DeferredLightingState& state, ShaderPassContext& passContext)
{
    // The event runs before the restore, so its command buffers still see the lighting set-up.
    RunCameraEvent(*context.camera, kCameraEventAfterLighting, passContext, *context.renderNodeQueue);
    GfxMatrixSnapshot::Restore(state.matrices);
    GetGfxDevice().SetWireframe(state.wireframe);
}

void SetupDeferredShadowsOver(const RenderLoopContext& context, CullResults& cullResults, Vector3f& receiverMin, Vector3f& receiverMax,
                              DeferredShadowLights& out)
{
    // Empty bounds have min.x above max.x and must stay that way. Grown by 0.01, a min of 0.005
    // and a max of -0.005 would swap to -0.005 and 0.005 and pass for real receivers. Valid bounds
    // are widened in the caller's own vectors, which also gives a flat box some thickness.
    if (receiverMin.x <= receiverMax.x)
    {
        receiverMin = receiverMin - Vector3f(0.01f, 0.01f, 0.01f);
        receiverMax = receiverMax + Vector3f(0.01f, 0.01f, 0.01f);
    }
    SetupDeferredShadowLights(context, cullResults, receiverMin, receiverMax, out);
}

bool RenderDeferredRemainderDepth(const RenderLoopContext& context, const CullResults& cullResults, const dynamic_array<RenderObjectData>& remainder,
                                  ShaderPassContext& passContext)
{
    const ActiveLight* mainLight = cullResults.activeLights.GetMainLight();
    const bool depthAsked = (context.camera->GetDepthTextureMode() & 1) != 0;
    const bool mainDirectionalShadows = mainLight != nullptr && mainLight->type == kLightDirectional && mainLight->light != nullptr &&
                                        mainLight->light->CastsShadows();
    if (!GetGraphicsCaps().hasNativeDepthTexture || !(depthAsked || mainDirectionalShadows) || remainder.empty())
        return false;
    dynamic_array<RenderObjectData> depthObjects(kMemTempAlloc);
    for (const RenderObjectData& object : remainder)
    {
        // When the camera asks for a depth texture, every remaining object is drawn. When just the
        // main light's shadows need depth, the shadow receivers are enough.
        if (depthAsked || (context.nodes[object.nodeIndex].flags & kRendererReceiveShadowsBit) != 0)
            depthObjects.push_back(object);
    }
    RenderDepthPass(depthObjects, *context.renderNodeQueue, ReplacementShaderTag(), 0, passContext);
    return true;
}

RenderTexture* CopyDeferredDepth(CameraRenderingState& state)
{
    GfxDevice& device = GetGfxDevice();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    // Other renderers get null, which callers must expect, as they must when no temporary texture
    // is to be had.
    if (renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return nullptr;
    RenderTexture* copy = GetBuiltinTempRenderTexture(state, kBuiltinTempDeferredDepth, -1, -1, 2, 1, 4, 1, 1);
    if (copy == nullptr)
        return nullptr;
    copy->SetFilterMode(0);
    copy->SetName("Deferred Depth");
    copy->Create();
    device.ResolveDepthIntoTexture(copy->GetColorSurfaceHandle(), copy->GetDepthSurfaceHandle());
    return copy;
}

void FinishDeferredLoop(const RenderLoopContext& context, CameraRenderingState* state, RenderTexture* cameraTarget, DeferredShadowLights& shadowLights,
                        DeferredRenderLoopResult& result, ShaderPassContext& passContext)
{
    if ((context.camera->GetDepthTextureMode() & 2) != 0)
        result.depthNormalsTexture = CombineDepthNormalsTexture(passContext, state);
    GfxDevice& device = GetGfxDevice();
    // Set after the depth-normals step, so the camera target is the active one on return whichever
    // way that step went.
    RenderTexture::SetActive(cameraTarget, 0, -1, 0, 0);
    device.SetViewMatrix(context.snapshot.worldToCamera);
    SetFrontFaceSign(device, false);
    ReleaseDeferredShadowLights(shadowLights);
}
