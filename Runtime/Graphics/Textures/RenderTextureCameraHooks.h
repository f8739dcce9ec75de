#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderTexture;
struct RenderSurfaceBase;

// What render textures and the temporary pool ask of cameras. Cameras build
// on textures, so the camera code installs the entries at its start-up;
// while an entry is null no camera is being rendered, no camera caches a
// surface and no camera targets a texture. Main thread.
struct RenderTextureCameraHooks
{
    // The camera in the middle of rendering: its pixel rectangle rounded to
    // whole pixels and its normalized viewport rectangle. False when none.
    bool (*getCurrentCamera)(RectInt& pixelRect, float viewportRect[4]);
    // The registry's current camera, rendering or not (it stays current
    // after its render): its pixel rectangle rounded to whole pixels. False
    // when there is none.
    bool (*getCurrentCameraPixelRect)(RectInt& pixelRect);
    // Every camera forgets what it cached of a surface being destroyed.
    void (*forgetRenderSurface)(RenderSurfaceBase* surface);
    // Every camera whose target is the texture being destroyed drops it (an
    // enabled one logs "Releasing render texture that is set as
    // Camera.targetTexture!"), and so does the current camera.
    void (*dropTargetTexture)(RenderTexture& texture);
};

RenderTextureCameraHooks& GetRenderTextureCameraHooks();

// The hooks' answers, with the defaults of a null entry.
bool GetCurrentCameraRects(RectInt& pixelRect, float viewportRect[4]);
bool GetCurrentCameraPixelRect(RectInt& pixelRect);
void CamerasForgetRenderSurface(RenderSurfaceBase* surface);
void CamerasDropTargetTexture(RenderTexture& texture);
