/*
 * Holds one borrowed pointer, null until the first set and not owned here.
 */
#include "Runtime/Shaders/GrabCamera.h"

namespace
{
const GrabCamera* s_CurrentGrabCamera = nullptr;
}

const GrabCamera* GetCurrentGrabCamera()
{
    return s_CurrentGrabCamera;
}

void SetCurrentGrabCamera(const GrabCamera* camera)
{
    s_CurrentGrabCamera = camera;
}
