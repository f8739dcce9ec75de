/*
 * Holds one replaceable function pointer that lets a screen size change reach the cameras without
 * a link dependency; installing null turns the update off.
 */
#include "Runtime/Settings/CameraAspectUpdate.h"

namespace
{
CameraAspectUpdate s_Update = nullptr;
}

void SetCameraAspectUpdate(CameraAspectUpdate update) { s_Update = update; }

void UpdateCameraAspectsForScreenSize()
{
    if (s_Update != nullptr)
        s_Update();
}
