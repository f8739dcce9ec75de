/*
 * Renders one camera in a fixed order: opaque objects, skybox, motion vectors, the opaque image
 * effect stage, then transparent objects. DoRenderLoop first copies the camera's matrices and
 * planes into the shared RenderLoopContext and builds the object lists there; the later stages
 * take their input from that context. Opaque objects go to a deferred loop when one is hooked up
 * for the path, and what that loop hands back is drawn forward and added to its depth textures.
 * Steps that bind another target or projection put the camera's own back afterwards for the next
 * step.
 */
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraSkybox.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/CameraEvents.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoopHooks.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Camera/RenderLoops/DeferredShared.h"
#include "Runtime/Camera/RenderLoops/DepthPasses.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopLists.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
// Bits of the camera's depth texture mode.
constexpr int32_t kDepthTextureModeDepth = 1;
constexpr int32_t kDepthTextureModeDepthNormals = 2;
// The camera's set-up after an addition sets its target up again (bit 4);
// outside the deferred paths bit 32 goes with it.
constexpr uint32_t kAdditionsSetupAfterDeferred = 4;
constexpr uint32_t kAdditionsSetupForward = 36;

// Restores the device's wireframe state however the render is left.
class WireframeScope
{
public:
    // The state to restore is read here, so the scope has to be created before anything in the
    // render changes wireframe.
    explicit WireframeScope(GfxDevice& device) : m_Device(device), m_Saved(device.GetWireframe()) {}
    ~WireframeScope() { m_Device.SetWireframe(m_Saved); }
    // A copy would write the saved state back a second time, at the end of its own life.
    WireframeScope(const WireframeScope&) = delete;
    WireframeScope& operator=(const WireframeScope&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Saved;
};

// Dereferences context.camera without a test, so the caller checks it first. The values are copies
// from the start of the render: a camera change made later in the loop does not show in them.
void TakeCameraSnapshot(RenderLoopContext& context)
{
    const Camera& camera = *context.camera;
    context.snapshot.worldToCamera = camera.GetWorldToCameraMatrix();
    context.snapshot.projection = camera.GetProjectionMatrix();
    context.snapshot.viewport = camera.GetRenderRectangle();
    context.snapshot.nearClip = camera.GetNearClipPlane();
    context.snapshot.farClip = camera.GetFarClipPlane();
    context.snapshot.orthographic = camera.GetOrthographic();
}

// Both events belong to the drawn skybox: with other clear flags, no render settings or no skybox
// material, the early returns skip the two events along with the draw.
void RenderCameraSkybox(RenderLoopContext& context)
{
    Camera& camera = *context.camera;
    if (camera.GetClearFlags() != kClearFlagSkybox)
        return;
    RenderSettings* settings = GetRenderSettingsPtr();
    Material* material = settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
    if (material == nullptr)
        return;
    ShaderPassContext& passContext = GetGlobalPassContext();
    RunCameraEvent(camera, kCameraEventBeforeSkybox, passContext, *context.renderNodeQueue);
    DrawSkybox(material, camera);
    RunCameraEvent(camera, kCameraEventAfterSkybox, passContext, *context.renderNodeQueue);
}

void RenderOpaqueObjects(CameraRenderLoop& renderLoop, int32_t renderingPath, CullResults& cullResults)
{
    RenderLoopContext& context = *renderLoop.context;
    const DeferredRenderLoopHooks& deferred = GetDeferredRenderLoopHooks();
    // Path 3 picks the deferred shading hook, path 2 the legacy one, and any other value null. A
    // hook that is not installed is null too, so path 3 without its loop ends up in the forward
    // branch below.
    DeferredRenderLoopFunction path = renderingPath == 3 ? deferred.deferredShading : (renderingPath == 2 ? deferred.legacyDeferred : nullptr);
    if (path == nullptr)
    {
        // Forward, vertex-lit, and the deferred paths while their loops are absent.
        DoForwardShaderRenderLoop(context, context.opaqueObjects, cullResults, true, false, true, 0);
        return;
    }
    // The deferred loop puts the objects it leaves to forward rendering in here. If it stays
    // empty, the call after the loop returns at once.
    dynamic_array<RenderObjectData> handedBack(renderingPath == 3 ? kMemTempJobAlloc : kMemTempAlloc);
    DeferredRenderLoopResult result;
    path(context, context.opaqueObjects, handedBack, cullResults, result);
    RenderForwardObjectsAfterDeferred(renderingPath, context, cullResults, result.depthFlag, result.depthTexture, result.depthNormalsTexture, handedBack);
}
}

// Returns without drawing when the context, its camera or the device is absent. The order of the
// calls matters: the camera is set up and the lists are built before the opaque pass reads them,
// and transparent objects come last so that they blend over the skybox and the result of the
// opaque effects.
void DoRenderLoop(CameraRenderLoop& renderLoop, int32_t renderingPath, CullResults& cullResults, ShadowMapCache* shadowMapCache, bool renderCallFlag)
{
    RenderLoopContext* context = renderLoop.context;
    GfxDevice* device = GetGfxDevicePtr();
    if (context == nullptr || context->camera == nullptr || device == nullptr)
        return;
    Camera& camera = *context->camera;
    TakeCameraSnapshot(*context);
    context->shadowMapCache = shadowMapCache;
    context->renderingPath = renderingPath;
    // Lives until the function returns, so it also covers changes made by the camera set-up and
    // the events below.
    WireframeScope wireframe(*device);

    SetupRenderLoopCamera(renderLoop, renderCallFlag, cullResults.replacementShader != nullptr);
    BuildRenderObjectLists(*context, cullResults.replacementShader, cullResults.replacementTag);
    device->SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace);

    RenderOpaqueObjects(renderLoop, renderingPath, cullResults);
    RenderCameraSkybox(*context);
    DoMotionVectorRenderLoop(*context);

    RenderTexturePool* pool = GetRenderTexturePool();
    // The pool is in stereo mode just for the image effect stage; it goes back to 0 before the
    // transparent pass.
    if (pool != nullptr)
        pool->SetStereoMode(!camera.IsStereoEnabled() ? 0 : 1);
    RenderImageEffectStage(renderLoop, true);
    if (pool != nullptr)
        pool->SetStereoMode(0);

    // Transparent objects may be drawn without the projection jitter. If the camera does not ask
    // for the jittered one, the device gets the non-jittered matrix here, and the camera's regular
    // projection is put back after the pass.
    SetCameraViewProjection(camera, camera.GetUseJitteredTransparentProjection());
    DoForwardShaderRenderLoop(*context, context->transparentObjects, cullResults, false, false, false, 0);
    RenderDepthTextureAdditions(*context, nullptr, nullptr, context->transparentObjects, 0, false, false, GetGlobalPassContext());
    SetCameraViewProjection(camera, true);
    ReleaseOwnRenderingState();
}

// Runs the image effect hook between its before and after events; the opaque flag picks which pair
// of events and is passed on to the hook. Without a hook the target stays as it is, but the events
// still run and the camera is still set up again.
void RenderImageEffectStage(CameraRenderLoop& renderLoop, bool opaque)
{
    Camera* camera = renderLoop.camera;
    if (camera == nullptr)
        return;
    // Command buffers that draw renderers get a queue of their own.
    RenderNodeQueue scratch(kMemTempAlloc);
    ShaderPassContext& passContext = GetGlobalPassContext();
    RunCameraEvent(*camera, opaque ? kCameraEventBeforeImageEffectsOpaque : kCameraEventBeforeImageEffects, passContext, scratch);
    // The chain's result becomes the camera's target, the back buffer (null)
    // included: after a stack's intermediate texture the last camera's
    // effects end on the screen.
    if (GetCameraRenderHooks().runImageEffects != nullptr)
        camera->SetCurrentTargetTexture(GetCameraRenderHooks().runImageEffects(*camera, renderLoop.filters, opaque));
    // The target may just have changed, so it is bound again before the after event draws into it.
    SetupCameraRender(*camera, 4);
    RunCameraEvent(*camera, opaque ? kCameraEventAfterImageEffectsOpaque : kCameraEventAfterImageEffects, passContext, scratch);
    scratch.Cleanup();
}

// Changes the device's matrices and leaves the camera itself untouched, so a caller that switches
// to the non-jittered projection has to switch back.
void SetCameraViewProjection(const Camera& camera, bool useCameraProjection)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    device->SetProjectionMatrix(useCameraProjection ? camera.GetProjectionMatrix() : camera.GetNonJitteredProjectionMatrix());
    device->SetViewMatrix(camera.GetWorldToCameraMatrix());
}

void RenderForwardObjectsAfterDeferred(int32_t renderingPath, RenderLoopContext& context, CullResults& cullResults, int32_t depthFlag,
                                       RenderTexture* depthTexture, RenderTexture* depthNormalsTexture, dynamic_array<RenderObjectData>& objects)
{
    if (objects.empty())
        return;
    // Settings are fetched for path 3 alone and stay null otherwise, which turns the fog steps
    // below into no-ops. With path 3 and fog on, fog is saved as true, switched off for both
    // calls, then set to true again; restoring it earlier would let fog into the second call.
    RenderSettings* settings = renderingPath == 3 ? GetRenderSettingsPtr() : nullptr;
    const bool fog = settings != nullptr && settings->GetUseFog();
    if (settings != nullptr)
        settings->SetUseFog(false);
    DoForwardShaderRenderLoop(context, objects, cullResults, true, true, false, kForwardSetupAfterDeferred);
    RenderDepthTextureAdditions(context, depthTexture, depthNormalsTexture, objects, depthFlag, true, true, GetGlobalPassContext());
    if (settings != nullptr)
        settings->SetUseFog(fog);
}

// Draws objects that came after the depth textures were made into those textures as well. The
// depth part and the depth-normals part are decided separately, but a null depth texture ends
// both.
void RenderDepthTextureAdditions(RenderLoopContext& context, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                 const dynamic_array<RenderObjectData>& objects, int32_t depthFlag, bool skipDepth, bool afterDeferred,
                                 ShaderPassContext& passContext)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (depthTexture == nullptr || objects.empty() || context.camera == nullptr || context.renderNodeQueue == nullptr || device == nullptr)
        return;
    Camera& camera = *context.camera;
    // The camera's own depth stays bound: the additions test against what the scene drew.
    const RenderTexture* current = camera.GetCurrentTargetTexture();
    // A null target stands for the back buffer, so its depth surface is taken from the device.
    const RenderSurfaceHandle sceneDepth = current != nullptr ? current->GetDepthSurfaceHandle() : device->GetBackBufferDepthSurface();
    const uint32_t setupFlags = afterDeferred ? kAdditionsSetupAfterDeferred : kAdditionsSetupForward;
    const int32_t mode = camera.GetDepthTextureMode();
    const GraphicsCaps& caps = GetGraphicsCaps();

    // The mode is a bit mask: 3 asks for both textures, while 2 skips this block and goes on to
    // the depth-normals part. Create() is tested last, so no texture is created when another
    // condition already rules the pass out.
    if (!skipDepth && caps.hasNativeDepthTexture && caps.hasDepthStencilTexture && (mode & kDepthTextureModeDepth) != 0 && depthTexture->Create())
    {
        if (depthFlag != 0)
        {
            RenderTexture::SetActive(depthTexture, 0, -1, 0, 0);
        }
        else
        {
            // With a zero depthFlag the depth texture's color surface is written while the scene's
            // own depth surface is bound for testing. The branch above binds the texture with its
            // own surfaces instead.
            const RenderSurfaceHandle color = depthTexture->GetColorSurfaceHandle();
            RenderTexture::SetActiveSurfaces(1, &color, sceneDepth, depthTexture, 0, -1, 0, 0);
        }
        const ReplacementShaderTag replacement{context.depthReplacementShader, context.depthReplacementTag};
        RenderDepthPass(objects, *context.renderNodeQueue, replacement, 0, passContext);
        // The pass left the depth texture bound; this returns to the camera's target. The
        // depth-normals part does the same at its end.
        SetupCameraRender(camera, setupFlags);
    }

    if (depthNormalsTexture == nullptr || (mode & kDepthTextureModeDepthNormals) == 0)
        return;
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    if (settings == nullptr)
        return;
    const BuiltinShaderSettings& depthNormals = settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals);
    // Mode 0 switches the built-in shader off, which is treated like a missing shader: nothing is
    // bound and nothing drawn.
    Shader* shader = depthNormals.m_Mode != 0 ? depthNormals.m_Shader.Get() : nullptr;
    if (shader == nullptr)
        return;
    if (!depthNormalsTexture->Create())
        return;
    const RenderSurfaceHandle color = depthNormalsTexture->GetColorSurfaceHandle();
    RenderTexture::SetActiveSurfaces(1, &color, sceneDepth, depthNormalsTexture, 0, -1, 0, 0);
    const ReplacementShaderTag replacement{shader, Plexform::GetShaderTagID("RenderType")};
    RenderReplacementPass(objects, *context.renderNodeQueue, replacement, passContext);
    SetupCameraRender(camera, setupFlags);
}
