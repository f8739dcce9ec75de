/*
 * Calls the one installed function on a size change; installing null switches it off.
 */
#include "Runtime/Settings/StandIns/CameraAspects.h"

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
