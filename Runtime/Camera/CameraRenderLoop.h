#pragma once
#include <cstdint>

#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferEventLists.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"

// What a camera owns of its render loop: the image effects it runs and the
// context of the render in progress. Main thread.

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
    // The render loops, which sit above the camera, set this with the context.
    void (*releaseContext)(CameraRenderLoop& renderLoop) = nullptr;

    // A render that ended before releasing its context (a render function
    // that raised) has it released here, after rendering.
    void ReleaseFrameContext()
    {
        if (context != nullptr && releaseContext != nullptr)
            releaseContext(*this);
    }
};
