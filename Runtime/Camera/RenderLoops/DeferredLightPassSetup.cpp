#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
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
    RenderDeferredLight(context, layers, lights.main, pass, passContext);
    ForwardLoopClearShadows(passContext);
}

void BeginDeferredLighting(const RenderLoopContext& context, DeferredLightingState& state, ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    state.wireframe = device.GetWireframe();
    device.SetWireframe(false);
    SetFrontFaceSign(device, false);
    GfxMatrixSnapshot::Capture(state.matrices, device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    RunCameraEvent(*context.camera, kCameraEventBeforeLighting, passContext, *context.renderNodeQueue);
}

void EndDeferredLighting(const RenderLoopContext& context, const DeferredLightingState& state, ShaderPassContext& passContext)
{
    RunCameraEvent(*context.camera, kCameraEventAfterLighting, passContext, *context.renderNodeQueue);
    GfxMatrixSnapshot::Restore(state.matrices);
    GetGfxDevice().SetWireframe(state.wireframe);
}
