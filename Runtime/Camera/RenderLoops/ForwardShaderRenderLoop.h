#pragma once
#include <cstdint>

#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Core/Containers/dynamic_array.h"

struct CullResults;
struct RenderLoopContext;

// Camera set-up flag of the forward pass after a deferred loop.
constexpr uint32_t kForwardSetupAfterDeferred = 128;

// Draws one list of render objects with forward shading: resolves each
// object's sub-shader and lights, records its passes, sorts the records,
// sets up the shadows, and replays the records through batch renderers in
// render jobs between the list's camera events (10/11 opaque, 16/17
// transparent). Returns when every record is drawn. Main thread.
void DoForwardShaderRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects, CullResults& cullResults, bool opaque,
                               bool deferredRemainder, bool clearFirst, uint32_t cameraSetupFlags);
