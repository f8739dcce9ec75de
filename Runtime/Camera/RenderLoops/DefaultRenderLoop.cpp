#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"
#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/Camera/RenderLoops/CameraEvents.h"
#include "Runtime/Camera/RenderLoops/CommandBufferExecute.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoopHooks.h"
#include "Runtime/Camera/RenderLoops/DepthPasses.h"
#include "Runtime/Camera/RenderLoops/ImageEffects.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Shaders/ShaderPassContext.h"


namespace
{
DeferredRenderLoopHooks s_DeferredHooks;

// The render nodes of the cull, prepared once and kept by the results (every
// camera rendering the same results draws from them), a context over them in
// the camera's loop, the light lists scheduled with the nodes and the depth
// textures drawn.
void PrepareCameraRender(Camera& camera, CullResults& results, int32_t renderingPath, ShaderPassContext& passContext)
{
    CameraRenderLoop& renderLoop = camera.GetRenderLoop();
    if (renderLoop.context != nullptr)
        return;
    const bool prepared = results.renderNodeQueue != nullptr;
    RenderNodeQueue& queue = results.GetRenderNodeQueue();
    if (!prepared)
    {
        const SceneNode* listNodes[kCullingSourceCount];
        for (int32_t i = 0; i < kCullingSourceCount; ++i)
            listNodes[i] = results.sceneCullParameters.renderers[i].nodes;
        // A camera drawing with a replacement shader shows no projectors.
        const uint32_t flags = results.replacementShader == nullptr ? kRenderNodePrepareProjectors : 0u;
        PrepareRenderNodes(results.output, listNodes, results.lodDataSets.empty() ? nullptr : results.lodDataSets.data(), flags, queue);
    }
    RenderLoopContext* context = CreateRenderLoopContext(camera, queue, renderLoop);
    if (!prepared)
        ScheduleRenderNodeLightLists(renderingPath, queue, results.activeLights, context->lightListFence, results.lightCullingFence);
    camera.UpdateDepthTextures(results, queue, passContext);
}

void FinishCameraRender(Camera& camera)
{
    RenderLoopContext* context = camera.GetRenderLoop().context;
    if (context == nullptr)
        return;
    // The light-list jobs write into the results' queue, which outlives the
    // context: a loop that never read the lists has not waited for them.
    SyncFence(context->lightListFence);
    ReleaseRenderLoopContext(camera.GetRenderLoop());
}

// Camera rendering prepares the nodes and the context before it calls the
// render function; a caller that renders a culled camera directly gets
// them made here.
void RenderCulledCamera(CameraRenderLoop& renderLoop, int32_t renderingPath, CullResults& results, ShadowMapCache& shadowMapCache, bool renderCallFlag)
{
    if (renderLoop.context != nullptr)
    {
        DoRenderLoop(renderLoop, renderingPath, results, &shadowMapCache, renderCallFlag);
        return;
    }
    if (renderLoop.camera == nullptr)
        return;
    PrepareCameraRender(*renderLoop.camera, results, renderingPath, GetGlobalPassContext());
    DoRenderLoop(renderLoop, renderingPath, results, &shadowMapCache, renderCallFlag);
    FinishCameraRender(*renderLoop.camera);
}

const RegisterRuntimeInitializeAndCleanup s_Registration(
    [](void*) {
        InstallDefaultRenderLoop();
        InstallCommandBufferExecution();
    },
    [](void*) {
        SetDoRenderLoopFunction(nullptr);
        SetCameraRenderStageFunctions(CameraRenderStageFunctions());
        GetCameraRenderHooks().runImageEffects = nullptr;
        UninstallCommandBufferExecution();
    });
}

DeferredRenderLoopHooks& GetDeferredRenderLoopHooks() { return s_DeferredHooks; }

void InstallDefaultRenderLoop()
{
    SetDoRenderLoopFunction(&RenderCulledCamera);
    CameraRenderStageFunctions stages;
    stages.renderFinalImageEffects = [](CameraRenderLoop& loop) { RenderImageEffectStage(loop, false); };
    stages.runCameraEvent = [](Camera& camera, int32_t event) {
        RenderNodeQueue scratch(kMemTempAlloc);
        RunCameraEvent(camera, event, GetGlobalPassContext(), scratch);
        scratch.Cleanup();
    };
    stages.blitCopy = [](Texture* source, RenderTexture* destination, int32_t face) {
        if (Material* copy = GetBlitCopyMaterial(false))
            BlitWithMaterial(GetGlobalPassContext(), source, destination, 0, *copy, -1, kBlitSetRenderTarget, face, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    };
    stages.depthPass = [](RenderNodeQueue& queue, Shader* replacementShader, int32_t replacementTag, ShaderPassContext& passContext) {
        RenderDepthPassForNodes(queue, ReplacementShaderTag{replacementShader, replacementTag}, 0, passContext);
    };
    stages.replacementPass = [](RenderNodeQueue& queue, Shader& shader, const char* tagName, ShaderPassContext& passContext) {
        RenderReplacementPassForNodes(queue, shader, tagName, passContext);
    };
    stages.prepareRender = [](Camera& camera, CullResults& results, ShaderPassContext& passContext) {
        PrepareCameraRender(camera, results, results.sceneCullParameters.renderPath, passContext);
    };
    stages.finishRender = &FinishCameraRender;
    SetCameraRenderStageFunctions(stages);
    GetCameraRenderHooks().runImageEffects = [](Camera& camera, const ImageFilters& filters, bool opaque) {
        return opaque ? RenderOpaqueImageEffects(camera, filters) : RenderAllImageEffects(camera, filters);
    };
}
