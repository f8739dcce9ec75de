/*
 * Runs the work attached to the numbered camera events and passes clear and set-up requests to the
 * camera. Steps supplied by other units go through one shared hook table, whose entries are tested
 * for null before each call.
 */
#include "Runtime/Camera/RenderLoops/CameraEvents.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
CameraRenderHooks s_CameraHooks;
}

CameraRenderHooks& GetCameraRenderHooks() { return s_CameraHooks; }

void RunCameraEvent(Camera& camera, int32_t event, ShaderPassContext& passContext, RenderNodeQueue& queue)
{
    // Id 0 is a real callback, so -1 marks an event without one.
    int32_t callbackId = -1;
    if (event == kCameraEventBeforeForwardOpaque)
        callbackId = 1;
    else if (event == kCameraEventBeforeForwardAlpha)
        callbackId = 0;
    else if (event == kCameraEventAfterForwardAlpha)
        callbackId = 2;
    if (callbackId >= 0)
        camera.InvokeEventCallbacks(callbackId);
    if (s_CameraHooks.runCommandBuffers != nullptr)
        s_CameraHooks.runCommandBuffers(camera, event, passContext, queue);
}

void ClearCamera(const Camera& camera)
{
    camera.Clear(false);
}

void SetupCameraRender(Camera& camera, uint32_t flags)
{
    if (s_CameraHooks.setupRender != nullptr)
    {
        s_CameraHooks.setupRender(camera, flags);
        return;
    }
    camera.SetupRender(GetGlobalPassContext(), camera.GetCameraRenderState(), static_cast<int32_t>(flags));
}
