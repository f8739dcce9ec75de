#pragma once
#include <cstdint>

#include "Runtime/Camera/RenderLoops/DeferredRenderLoopHooks.h"

class RenderTexture;
struct ShaderPassContext;

// The deferred-shading path: objects with a deferred sub-shader into the
// G-buffer, then reflections, lights and (without HDR) the final pass; the
// others handed back for the forward loop. Nothing at all without the
// deferred shading material. Main thread.
void DoDeferredShadingRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects, dynamic_array<RenderObjectData>& remainder,
                                 CullResults& cullResults, DeferredRenderLoopResult& result);
// The light pre-pass path: base pass, lights into a light buffer, final
// pass; on the calling thread. Main thread.
void DoLegacyDeferredRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, dynamic_array<RenderObjectData>& remainder,
                                CullResults& cullResults, DeferredRenderLoopResult& result);
// The packed depth-and-normals texture of a deferred camera from its depth
// and normals, through the combine shader: the temporary built-in texture
// of type 4 (of the state, else the current camera stack's), or null without
// the shader. Main thread.
struct CameraRenderingState;
RenderTexture* CombineDepthNormalsTexture(ShaderPassContext& passContext, CameraRenderingState* state = nullptr);
// The camera's motion vectors after its opaque objects, when it asked for
// them and the device and settings allow. Main thread.
void DoMotionVectorRenderLoop(RenderLoopContext& context);

// The hidden materials the loops keep for the process, destroyed (at
// clean-up, and by tests between cases). Main thread.
void DestroyRenderLoopMaterials();

// Puts the deferred loops into the per-camera loop's hooks (and takes them out).
void InstallDeferredRenderLoops();
void RemoveDeferredRenderLoops();
