#include "Runtime/Camera/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Camera/RenderLoops/DeferredShared.h"
void DoMotionVectorRenderLoop(RenderLoopContext&) {}
void DestroyMotionVectorMaterial() {}
