/*
 * Routes the texture code's questions and notices about cameras through one process-wide table of
 * function pointers; each wrapper tests its entry first, so a null one answers false or does
 * nothing and leaves the caller's rectangles as they were.
 */
#include "Runtime/Graphics/Textures/RenderTextureCameraHooks.h"

namespace
{
RenderTextureCameraHooks s_Hooks = {};
}

RenderTextureCameraHooks& GetRenderTextureCameraHooks() { return s_Hooks; }

bool GetCurrentCameraRects(RectInt& pixelRect, float viewportRect[4])
{
    return s_Hooks.getCurrentCamera != nullptr && s_Hooks.getCurrentCamera(pixelRect, viewportRect);
}

bool GetCurrentCameraPixelRect(RectInt& pixelRect)
{
    return s_Hooks.getCurrentCameraPixelRect != nullptr && s_Hooks.getCurrentCameraPixelRect(pixelRect);
}

void CamerasForgetRenderSurface(RenderSurfaceBase* surface)
{
    if (s_Hooks.forgetRenderSurface != nullptr)
        s_Hooks.forgetRenderSurface(surface);
}

void CamerasDropTargetTexture(RenderTexture& texture)
{
    if (s_Hooks.dropTargetTexture != nullptr)
        s_Hooks.dropTargetTexture(texture);
}
