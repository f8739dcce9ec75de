#pragma once
#include <cstdint>

// What a grab pass needs of the camera being rendered (shaders cannot see
// cameras): each camera sets it for the length of its render. Without one
// (nothing rendering) grab passes do nothing.
struct GrabCamera
{
    int32_t pixelX = 0, pixelY = 0, pixelWidth = 0, pixelHeight = 0;
    // The colour format of the camera's target for render textures.
    int32_t targetColorFormat = 0;
};

// Null when no camera is rendering. Main thread.
const GrabCamera* GetCurrentGrabCamera();
// Null clears it; the camera must outlive its use.
void SetCurrentGrabCamera(const GrabCamera* camera);
