#pragma once
#include <cstdint>

#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferEventLists.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"

// Thin stand-ins for what a camera owns of the render loop, until that unit
// brings them. They hold only what the camera itself reads. Main thread.

// The render loop's two lists of image effects: after the opaque objects,
// and after everything.
struct ImageFilters
{
    dynamic_array<ImageFilter> opaque;
    dynamic_array<ImageFilter> afterEverything;

    bool HasAny() const { return !opaque.empty() || !afterEverything.empty(); }
};

class Camera;
struct RenderLoopContext;

// The camera's render loop: its image effects and, between the creation and
// the release of one render's context (Runtime/Camera/RenderLoops), that
// context.
struct CameraRenderLoop
{
    ImageFilters filters;
    Camera* camera = nullptr;
    RenderLoopContext* context = nullptr;
    void ReleaseFrameContext() {}
};
