#include "Runtime/Camera/RenderLoops/CameraEvents.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"

namespace
{
CameraRenderHooks s_Hooks;

// Camera clear flags.
constexpr uint32_t kClearSkybox = 1;
constexpr uint32_t kClearSolidColor = 2;
constexpr uint32_t kClearDepth = 3;
}

CameraRenderHooks& GetCameraRenderHooks() { return s_Hooks; }

void RunCameraEvent(Camera& camera, int32_t event, ShaderPassContext& passContext, RenderNodeQueue& queue)
{
    int32_t callbackId = -1;
    if (event == kCameraEventBeforeForwardOpaque)
        callbackId = 1;
    else if (event == kCameraEventBeforeForwardAlpha)
        callbackId = 0;
    else if (event == kCameraEventAfterForwardAlpha)
        callbackId = 2;
    if (callbackId >= 0)
        camera.InvokeEventCallbacks(callbackId);
    if (s_Hooks.runCommandBuffers != nullptr)
        s_Hooks.runCommandBuffers(camera, event, passContext, queue);
}

void ClearCamera(const Camera& camera)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const uint32_t flags = camera.GetClearFlags();
    if (flags == kClearSkybox || flags == kClearSolidColor)
        device->Clear(kGfxClearAll, camera.GetBackgroundColor(), 1.0f, 0);
    else if (flags == kClearDepth)
        device->Clear(kGfxClearDepth | kGfxClearStencil, camera.GetBackgroundColor(), 1.0f, 0);
}

void SetupCameraRender(Camera& camera, uint32_t flags)
{
    if (s_Hooks.setupRender != nullptr)
        s_Hooks.setupRender(camera, flags);
}
