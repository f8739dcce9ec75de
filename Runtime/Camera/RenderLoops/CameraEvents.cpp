#include "Runtime/Camera/RenderLoops/CameraEvents.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
CameraRenderHooks s_Hooks;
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
    camera.Clear(false);
}

void SetupCameraRender(Camera& camera, uint32_t flags)
{
    if (s_Hooks.setupRender != nullptr)
    {
        s_Hooks.setupRender(camera, flags);
        return;
    }
    camera.SetupRender(GetGlobalPassContext(), camera.GetCameraRenderState(), static_cast<int32_t>(flags));
}
