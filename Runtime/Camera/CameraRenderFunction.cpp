/*
 * Links a camera's default render function to the render loop through a pointer set at run time.
 */
#include "Runtime/Camera/Camera.h"

namespace
{
DoRenderLoopFunction s_DoRenderLoop = nullptr;
}

void SetDoRenderLoopFunction(DoRenderLoopFunction function)
{
    s_DoRenderLoop = function;
}

void Camera::DefaultPerformRenderFunction::operator()(Camera* camera, int32_t renderingPath, CullResults* results)
{
    // Until a loop is installed, a camera using the default function draws nothing.
    if (camera == nullptr || results == nullptr || s_DoRenderLoop == nullptr)
        return;
    s_DoRenderLoop(camera->GetRenderLoop(), renderingPath, *results, camera->GetShadowMapCache(), false);
}

Camera::PerformRenderFunction& Camera::GetDefaultPerformRenderFunction()
{
    static DefaultPerformRenderFunction s_Function;
    return s_Function;
}
