#include "Runtime/Camera/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Camera/RenderLoops/DeferredShared.h"
void DoLegacyDeferredRenderLoop(RenderLoopContext&, dynamic_array<RenderObjectData>&, dynamic_array<RenderObjectData>&, CullResults&, DeferredRenderLoopResult&) {}
void DestroyLegacyDeferredMaterial() {}
