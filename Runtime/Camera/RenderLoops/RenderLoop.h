#pragma once
#include <cstdint>

#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class Camera;
class RenderTexture;
struct CameraRenderLoop;
struct CullResults;
struct RenderLoopContext;
struct ShaderPassContext;
class ShadowMapCache;

// One camera's render once it is culled and its render nodes stand in the
// context's queue: builds the opaque and transparent lists, draws the opaque
// objects by the rendering path's loop (the deferred paths draw forward
// until they exist), then the skybox, the opaque image effects and the
// transparent objects. Main thread; the loops' jobs may outlive it holding
// the context.
void DoRenderLoop(CameraRenderLoop& renderLoop, int32_t renderingPath, CullResults& cullResults, ShadowMapCache* shadowMapCache, bool renderCallFlag);

// Installs the camera's default render function and the stages camera
// rendering runs around it: the render nodes, the render-loop context and
// the depth textures before the render is set up, the context's release
// after. A culled camera rendered without a context gets them made around
// DoRenderLoop. Main thread.
void InstallDefaultRenderLoop();

// One image-effect list between its two events: opaque (12, 13) after the
// opaque objects, else after everything (18, 19).
void RenderImageEffectStage(CameraRenderLoop& renderLoop, bool opaque);

// The camera's projection (jittered, or not) and then its view on the device.
void SetCameraViewProjection(const Camera& camera, bool useCameraProjection);

// Forward-renders what a deferred loop handed back; nothing for an empty list.
void RenderForwardObjectsAfterDeferred(int32_t renderingPath, RenderLoopContext& context, CullResults& cullResults, int32_t depthFlag,
                                       RenderTexture* depthTexture, RenderTexture* depthNormalsTexture, dynamic_array<RenderObjectData>& objects);

// Draws the objects into the camera's depth textures (those its depth
// texture mode asks for): the depth pass into the depth texture (skipped on
// request, or without depth textures with stencil), the depth-normals
// replacement pass into the other; each against the scene's depth surface
// (the depth texture alone with depthFlag) and followed by the camera's
// set-up again. Nothing without a depth texture or objects.
void RenderDepthTextureAdditions(RenderLoopContext& context, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                 const dynamic_array<RenderObjectData>& objects, int32_t depthFlag, bool skipDepth, bool afterDeferred,
                                 ShaderPassContext& passContext);
