#pragma once
#include <cstdint>

class Camera;
class RenderNodeQueue;
class RenderTexture;
struct ImageFilters;
struct ShaderPassContext;

// The numbered points of a camera render at which its command buffers run.
enum CameraEvent : int32_t
{
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
};

// What the render loops call of the camera-rendering units that come later
// (command-buffer execution, the image-effect chain, the camera's render
// set-up and clear). Each entry may be null: the step then does nothing.
// Installed on the main thread at start-up.
struct CameraRenderHooks
{
    // The camera's command buffers of the event.
    void (*runCommandBuffers)(Camera& camera, int32_t event, ShaderPassContext& passContext, RenderNodeQueue& queue) = nullptr;
    // Runs a list of image effects; answers the texture the camera renders
    // into afterwards (null: unchanged).
    RenderTexture* (*runImageEffects)(Camera& camera, const ImageFilters& filters, bool opaque) = nullptr;
    // The camera's render set-up (targets, viewport, matrices) with flags.
    void (*setupRender)(Camera& camera, uint32_t flags) = nullptr;
};
CameraRenderHooks& GetCameraRenderHooks();

// The event's camera callbacks (10: id 1, 16: id 0, 17: id 2; the others
// have none), then its command buffers. Main thread.
void RunCameraEvent(Camera& camera, int32_t event, ShaderPassContext& passContext, RenderNodeQueue& queue);

// Clears the camera's target by its clear flags (Camera::Clear). Main thread.
void ClearCamera(const Camera& camera);
// The camera's render set-up hook, when installed; else the camera's own
// set-up with the global pass context.
void SetupCameraRender(Camera& camera, uint32_t flags);
