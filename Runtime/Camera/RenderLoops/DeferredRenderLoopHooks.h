#pragma once
#include <cstdint>

#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class RenderTexture;
struct CullResults;
struct RenderLoopContext;

// What a deferred loop gives back for the depth additions after it.
struct DeferredRenderLoopResult
{
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    int32_t depthFlag = 0;
};

// A deferred path's loop: draws the opaque objects it can, appends the
// others to handedBack for the forward pass that follows. The legacy loop
// sorts the objects in place.
using DeferredRenderLoopFunction = void (*)(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                                            dynamic_array<RenderObjectData>& handedBack, CullResults& cullResults, DeferredRenderLoopResult& result);

// The deferred loops install themselves here; while an entry is null its
// rendering path draws forward. Main thread.
struct DeferredRenderLoopHooks
{
    DeferredRenderLoopFunction deferredShading = nullptr;  // rendering path 3
    DeferredRenderLoopFunction legacyDeferred = nullptr;   // rendering path 2
};
DeferredRenderLoopHooks& GetDeferredRenderLoopHooks();
