/*
 * Renders a camera's opaque objects through a G-buffer and lights them in screen space, leaving
 * the rest to the forward pass. A reference-counted loop object carries objects and settings from
 * the main thread to a sort job, then a split job, then the G-buffer commands, which draw ranges
 * of the sorted list. The main thread may read the remainder and the receiver box only after the
 * split fence. Reflections, lights and the final pass follow, with target 3 collecting the light;
 * under HDR that target is the camera's own. The hooks at the end connect the loop to the
 * renderer.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/Camera/RenderLoops/CameraEvents.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/DeferredReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Camera/RenderLoops/DeferredShared.h"
#include "Runtime/Camera/RenderLoops/LODFade.h"
#include "Runtime/Camera/RenderLoops/DepthPasses.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopShadowHooks.h"
#include "Runtime/Camera/RenderLoops/ForwardSortKeys.h"
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/RenderLoops/ProbeShaderProperties.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopKeywords.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Camera/ShadowReceiverVolume.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Camera/Lighting/SharedLightmapSettingsData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
constexpr int32_t kPassTypeDeferredShading = 4;
// Bits of the per-object split byte, written by DeferredSplitJob and read by GBufferJob. An object
// within the shadow distance that has a deferred sub-shader but is drawn forward has both set, 1 +
// 2 = 3.
constexpr uint8_t kSplitInsideShadowDistance = 1u << 0;
constexpr uint8_t kSplitDrawnForward = 1u << 1;
// Bits of the loop's flags. Neither the sort nor the split job reads them, which lets the main
// thread set the reflections bit while those jobs run.
constexpr uint8_t kLoopReflections = 1u << 0;
constexpr uint8_t kLoopDynamicBatching = 1u << 1;
constexpr uint16_t kDeferredNoLightmap = 0xFFFF;
constexpr uint32_t kDeferredOddNegativeScale = 1u << 2;

// The two materials, kept for the process (by instance ID: a material the
// scene unload destroyed is made again).
InstanceID s_DeferredMaterial = kInstanceIDNone;
InstanceID s_ReflectionsMaterial = kInstanceIDNone;

// What the sort, split and G-buffer jobs share; lives for one call and goes
// with its last reference.
struct DeferredRenderLoop
{
    DeferredRenderLoop() : objects(kMemTempJobAlloc), split(kMemTempJobAlloc), indices(kMemTempJobAlloc) {}
    // Gives back the lightmap reference taken in StartDeferredLoop. No G-buffer command can still
    // need it by then, as each one keeps the loop alive.
    ~DeferredRenderLoop()
    {
        if (lightmaps != nullptr)
            lightmaps->Release();
    }
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        // The last release must see what other threads wrote before theirs, hence the
        // acquire-release order; adding a reference needs none. The object deletes itself, so it
        // has to come from the job allocator and must not be used after the caller's own release.
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            KESTU_DELETE(this, kMemTempJobAlloc);
    }

    // Starts at one for the caller of StartDeferredLoop. With three G-buffer chunks it rises to
    // four, and whichever side releases last frees the loop.
    std::atomic<int32_t> refCount{1};
    RenderLoopContext* context = nullptr;
    SharedLightmapSettingsData* lightmaps = nullptr;
    dynamic_array<RenderObjectData> objects;
    // Runs parallel to the sorted objects: entry i describes objects[i], so the list must not be
    // reordered once the split has run.
    dynamic_array<uint8_t> split;
    // An inverted, empty box that the first receiver replaces whole; if nothing receives shadows
    // it stays inverted. receiverMax is initialised from receiverMin and so has to stay declared
    // after it.
    Vector3f receiverMin = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
    Vector3f receiverMax = -receiverMin;
    std::atomic<uint32_t> remainderReceivers{0};
    // Belongs to the caller and is appended to by the split job, so it must stay alive and
    // untouched until the split fence is done.
    dynamic_array<RenderObjectData>* remainder = nullptr;
    dynamic_array<int32_t> indices;
    // Filled on the main thread after the jobs have started, which works because the sort and
    // split do not read it.
    LightLayerStencil layers;
    Vector4f lightmapDecode[2];
    LightingSnapshot lighting;
    uint8_t flags = 0;

    float shadowDistance = 0.0f;
    bool frontToBack = true;
    int32_t shadowmaskMode = 0;
    bool mainLightMixed = false;
    JobFence sortFence;
    JobFence splitFence;
};

// One chunk's command for the device: its own pass context and the half-open range of indices from
// first to end. It holds one reference to the loop and one to the context, both given back in
// ReleaseDeferredScratch.
struct DeferredRenderLoopScratch : GfxAsyncCommand
{
    ShaderPassContext passContext;
    DeferredRenderLoop* loop = nullptr;
    RenderLoopContext* context = nullptr;
    int32_t shadowmaskMode = 0;
    bool mainLightMixed = false;
    int32_t first = 0;
    int32_t end = 0;
};

// Orders the loop's own copy in place. The nodes are reached through the context, which has to
// live until the job is done.
void DeferredSortJob(void* userData)
{
    DeferredRenderLoop& loop = *static_cast<DeferredRenderLoop*>(userData);
    const RenderNode* nodes = loop.context->nodes;
    const bool frontToBack = loop.frontToBack;
    std::sort(loop.objects.begin(), loop.objects.end(),
              [&](const RenderObjectData& a, const RenderObjectData& b) { return CompareDeferredObjects(a, b, nodes, frontToBack, false); });
}

// An index already chosen is kept; otherwise the shader is asked for a sub-shader with a deferred
// pass. A negative result, as with no shader or no runtime form, makes the split send the object
// to the forward pass.
int32_t DeferredSubShader(const RenderObjectData& object)
{
    if (object.subShaderIndex != -1)
        return object.subShaderIndex;
    const Plexform::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetSubShaderIndexForPassType(kPassTypeDeferredShading) : -1;
}

// Needs no lock: the split runs as a single job, and the main thread reads the box only after its
// fence.
void GrowReceivers(DeferredRenderLoop& loop, const AABB& bounds)
{
    const Vector3f low = bounds.GetCenter() - bounds.GetExtent();
    const Vector3f high = bounds.GetCenter() + bounds.GetExtent();
    loop.receiverMin = Vector3f(std::min(loop.receiverMin.x, low.x), std::min(loop.receiverMin.y, low.y), std::min(loop.receiverMin.z, low.z));
    loop.receiverMax = Vector3f(std::max(loop.receiverMax.x, high.x), std::max(loop.receiverMax.y, high.y), std::max(loop.receiverMax.z, high.z));
}

// Decides for each object whether it goes into the G-buffer or to the forward remainder. One job
// walks the sorted list from front to end, so the remainder is appended in that same order.
void DeferredSplitJob(void* userData)
{
    DeferredRenderLoop& loop = *static_cast<DeferredRenderLoop*>(userData);
    const RenderNode* nodes = loop.context->nodes;
    for (size_t i = 0; i < loop.objects.size(); ++i)
    {
        RenderObjectData& object = loop.objects[i];
        const RenderNode& node = nodes[object.nodeIndex];
        // Stored back in the loop's list so that GBufferJob can use the index without asking the
        // shader again.
        object.subShaderIndex = static_cast<int16_t>(DeferredSubShader(object));
        const bool inside = !DeferredBeyondShadowDistance(*loop.context, object, node, loop.shadowDistance);
        const bool receives = (node.flags & kRendererReceiveShadowsBit) != 0;
        uint8_t bits = inside ? kSplitInsideShadowDistance : 0;
        // Grown before the choice of path, so that forward receivers count as well: the shadows
        // set up over this box fall on both kinds.
        if (inside && receives)
            GrowReceivers(loop, node.worldAABB);
        if (object.subShaderIndex < 0)
        {
            loop.remainder->push_back(object);
            if (inside && receives)
                loop.remainderReceivers.store(1, std::memory_order_relaxed);
        }
        else
        {
            const bool lightmapped = DeferredNodeLightmapped(node);
            // Two cases go forward despite a deferred sub-shader: a lightmapped or probe-lit node
            // under a mixed main light, and a node with a lightmap when there are shadowmask
            // lights but no fifth target. A node with lightmapIndex 0 goes forward in mode 2, but
            // stays in the G-buffer in mode 1 if the main light is not mixed.
            const bool forward = ((lightmapped || DeferredNodeProbeLit(node, loop.lighting)) && loop.mainLightMixed) ||
                                 (node.lightmapIndex != kDeferredNoLightmap && loop.shadowmaskMode == 2);
            if (forward)
            {
                loop.remainder->push_back(object);
                // The object stays in the sorted list and is only flagged, so positions remain
                // valid; GBufferJob skips it, or it would be drawn twice.
                bits |= kSplitDrawnForward;
                if (inside && receives)
                    loop.remainderReceivers.store(1, std::memory_order_relaxed);
            }
        }
        loop.split[i] = bits;
    }
}

// Disabled passes are stored as tag IDs, so the light mode is turned into its tag for the
// comparison. lightMode must be a valid index into that table.
bool PassDisabled(const SharedMaterialData& material, int32_t lightMode)
{
    for (int32_t disabled : material.disabledPasses)
    {
        if (disabled == Plexform::gLightModeTagIDs[lightMode])
            return true;
    }
    return false;
}

// Draws one range of the sorted objects, gathering neighbours with equal state into batches.
// Several chunks share one loop, so the loop is read as const and what changes is kept in locals
// of the job.
void GBufferJob(GfxAsyncCommand& command, void* userData)
{
    DeferredRenderLoopScratch& scratch = static_cast<DeferredRenderLoopScratch&>(command);
    const DeferredRenderLoop& loop = *static_cast<const DeferredRenderLoop*>(userData);
    // Null when the command is built, so the executing side has to fill it in before the job runs.
    GfxDevice& device = *scratch.device;
    RenderNodeQueue& queue = *loop.context->renderNodeQueue;
    const RenderNode* nodes = loop.context->nodes;
    ShaderPassContext passContext;
    passContext.CopyFrom(scratch.passContext);

    if (ShaderPropertySheet* sheet = passContext.properties)
        SetLightmapDecodeValues(loop.lightmapDecode[0], loop.lightmapDecode[1], *sheet);
    BatchRenderer batch(nodes, queue, (loop.flags & kLoopDynamicBatching) != 0, true, passContext.jobifiedRendering);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    // Each of these states is tied to the batch here and updated for every node below, before that
    // node is added.
    SHProbeState sh;
    SHProbeState::Init(sh, batch, builtins);
    ReflectionProbeState reflections;
    ReflectionProbeState::Init(reflections, batch, builtins);
    ProbeVolumeState probeVolume;
    InitProbeVolumeState(probeVolume, batch);
    const ProbeVolumeList& probeVolumes = FrameVolumesOf(*loop.context);
    LightmapSTState lightmapST;
    InitLightmapSTState(lightmapST, batch);
    LODFadeState lodFade;
    InitLODFadeState(lodFade, batch);
    ProbesOcclusionState occlusion;
    InitProbesOcclusionState(occlusion, batch);
    if ((loop.flags & kLoopReflections) != 0)
    {
        // Probes are applied in screen space afterwards.
        for (ReflectionProbeSample& probe : reflections.probes)
        {
            // Black cubes keep the object shaders from adding reflections that the screen-space
            // pass would add a second time.
            probe.texture = GetBlackCubeTextureID();
            probe.hdrDecode = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        }
        ApplyReflectionProbes(batch, reflections);
    }

    // Made by the executing device: behind a threaded client that is the real one.
    const DeviceStencilState* gbufferStencil = GetGBufferStencilState(device);
    DeferredDrawState previous;
    bool hasPrevious = false;
    for (int32_t i = scratch.first; i < scratch.end; ++i)
    {
        const int32_t index = loop.indices[i];
        const RenderObjectData& object = loop.objects[index];
        // Objects handed to the forward pass are passed over here, whether they lacked a deferred
        // sub-shader or were flagged by the split.
        if (object.subShaderIndex < 0 || (loop.split[index] & kSplitDrawnForward) != 0)
            continue;
        const RenderNode& node = nodes[object.nodeIndex];
        // materialIndex can lie past the node's materials; the object is then skipped.
        SharedMaterialData* material = object.materialIndex < node.materialCount ? node.materials[object.materialIndex].material : nullptr;
        const Plexform::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
        if (material == nullptr || runtime == nullptr || object.subShaderIndex >= runtime->GetSubShaderCount())
            continue;
        const Plexform::SubShader& subShader = *runtime->GetSubShader(object.subShaderIndex);
        const bool lightmapped = DeferredNodeLightmapped(node);
        const bool probeLit = DeferredNodeProbeLit(node, loop.lighting);

        SetLightmapST(lightmapST, node);
        ApplyLODFade(lodFade, node.lodFade);
        SetSHForNode(sh, loop.lighting, node, probeLit);
        if ((loop.lighting.flags & kLightingSnapshotHasProbes) != 0)
            SetProbeVolumeForNode(probeVolume, probeVolumes, node);
        // Probe occlusion applies only to probe-lit nodes without a lightmap, and only when the
        // fifth target is there to take a shadowmask.
        SetProbesOcclusionForNode(occlusion, loop.lighting, node, node.lightmapIndex == kDeferredNoLightmap && probeLit && scratch.shadowmaskMode == 1);

        // Only the low byte is used here. Lightmapped and probe-lit nodes lose the instancing bit
        // before they are offered to the batch.
        uint8_t batchingByte = static_cast<uint8_t>(node.batchingData[0] & 0xFFu);
        if (lightmapped || probeLit)
            batchingByte &= static_cast<uint8_t>(~kNodeBatchingInstanced);
        // The last argument is true for an object beyond the shadow distance, which the split
        // recorded as a bit left unset.
        const uint8_t stencil = DeferredObjectStencil(loop.layers, node, loop.lighting, (loop.split[index] & kSplitInsideShadowDistance) == 0);

        for (int32_t p = 0; p < subShader.GetPassCount(); ++p)
        {
            Plexform::Pass& pass = *subShader.GetPass(p);
            if (pass.m_LightModeIndex != Plexform::kLightModeDeferred || PassDisabled(*material, pass.m_LightModeIndex))
                continue;
            DeferredDrawState state;
            state.material = material;
            state.shader = object.shader;
            state.pass = &pass;
            // Small values that must match within a batch share one word: the sub-shader in bits 0
            // to 14, a mirrored transform in bit 15 and the fade bits from 16 up. Sub-shader 2,
            // mirrored, with fade bits 1 gives 0x18002.
            state.subShaderWord = (static_cast<uint32_t>(object.subShaderIndex) & 0x7FFFu) |
                                  ((node.transformType & kDeferredOddNegativeScale) != 0 ? 1u << 15 : 0u) | (LODFadeBits(node.lodFade) << 16);
            // Baked index in the low half, realtime index in the high half: 3 and 0xFFFF give
            // 0xFFFF0003.
            state.lightmapWord = static_cast<uint32_t>(node.lightmapIndex) | (static_cast<uint32_t>(node.lightmapIndexDynamic) << 16);
            state.stencil = stencil;
            // The first draw and a change of state start a new batch; with equal state the batch
            // itself decides whether the node fits. A sub-shader with two deferred passes changes
            // state at every draw, so its objects do not batch together.
            BatchBreakReason reason = !hasPrevious || !(state == previous) ? kBatchBreakOtherState : batch.CanAddToBatch(node, batchingByte);
            if (reason != kBatchBreakNone)
            {
                // Queued draws still rely on the old pass and stencil, so they go out before
                // either is changed.
                batch.Flush(reason);
                previous = state;
                hasPrevious = true;
                // Turns the two fade bits into a sign: 1 becomes 1, 3 becomes -1, and 0 and 2
                // become 0.
                const uint32_t fade = (state.subShaderWord >> 16) & 3u;
                SetLODFadeKeywords(passContext, fade == 3 ? -1 : (fade == 1 ? 1 : 0));
                // A mirrored transform reverses the winding, so the front face is switched with
                // it; otherwise the wrong faces would be culled.
                SetFrontFaceSign(device, (state.subShaderWord & (1u << 15)) != 0);
                if (loop.lightmaps != nullptr)
                {
                    SetupObjectLightmaps(*loop.lightmaps, node.lightmapIndex, node.lightmapIndexDynamic, passContext);
                    SetupObjectShadowMask(scratch.shadowmaskMode == 1, *loop.lightmaps, node.lightmapIndex, passContext);
                }
                batch.ApplyPass(passContext, *material, *object.shader, pass, p, batchingByte, false, nullptr);
                // The object's stencil value is part of the batch state, so setting it once here
                // holds for every node added until the next flush.
                device.SetStencilState(gbufferStencil, stencil | device.GetStencilRefBits());
            }
            batch.Add(RenderNodeBatchEntry{object.nodeIndex, object.subMeshIndex});
        }
    }
    // Sends out the last batch, which no change of state has flushed.
    batch.End();
    passContext.keywords.Disable(kKeywordInstancingOn);
}

// Gives back the two references a chunk holds, then frees the chunk. If this was the last
// reference the loop ends here, which can be after DoDeferredShadingRenderLoop has returned.
void ReleaseDeferredScratch(GfxAsyncCommand* command)
{
    DeferredRenderLoopScratch* scratch = static_cast<DeferredRenderLoopScratch*>(command);
    ReleaseRenderLoopContextReference(scratch->context);
    scratch->loop->Release();
    KESTU_DELETE(scratch, kMemTempJobAlloc);
}

// The G-buffer targets of the render, with the camera's depth.
struct GBuffer
{
    // An entry can be null while its colour surface is set: an HDR camera without a target texture
    // draws to the back buffer.
    RenderTexture* targets[5] = {};
    RenderSurfaceHandle colors[5];
    RenderSurfaceHandle depth;
    // Either 4 or 5; the fifth target is used only in shadowmask mode 1.
    int32_t count = 4;
};

// Binds and clears the targets, then hands the object draws to the device in chunks. The split may
// still be running at that point, so the commands depend on its fence and the main thread need not
// wait here.
void RenderDeferredGBuffer(DeferredRenderLoop& loop, CameraRenderingState& state, GBuffer& gbuffer, bool hdr, ShaderPassContext& passContext)
{
    RenderLoopContext& context = *loop.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t linearFormat = caps.supportsRenderTextureFormat[8] ? 8 : 0;
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    // The G-buffer shares the camera's depth surface, so the depth and stencil written here remain
    // for the lights, the final pass and the forward objects.
    gbuffer.depth = cameraTarget != nullptr ? cameraTarget->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    const int32_t types[5] = {kBuiltinTempGBuffer0, kBuiltinTempGBuffer0 + 1, kBuiltinTempGBuffer0 + 2, kBuiltinTempGBuffer3, kBuiltinTempGBuffer4};
    const int32_t formats[5] = {0, 0, linearFormat, linearFormat, 0};
    const int32_t readWrite[5] = {0, 0, 1, 1, 1};
    gbuffer.count = loop.shadowmaskMode == 1 ? 5 : 4;
    for (int32_t i = 0; i < gbuffer.count; ++i)
    {
        // With HDR no texture is made for slot 3; the camera's own colour surface takes its place,
        // which is why the final pass has nothing to copy.
        if (i == 3 && hdr)
        {
            gbuffer.targets[3] = cameraTarget;
            gbuffer.colors[3] = cameraTarget != nullptr ? cameraTarget->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
            continue;
        }
        RenderTexture* texture = GetBuiltinTempRenderTexture(state, types[i], -1, -1, 0, formats[i], 0, readWrite[i], 1);
        gbuffer.targets[i] = texture;
        if (texture == nullptr)
            continue;
        texture->SetFilterMode(0);
        texture->SetName("Deferred GBuffer");
        texture->Create();
        gbuffer.colors[i] = texture->GetColorSurfaceHandle();
    }
    // A camera with clear flags of 4 keeps the depth it already has, so only colour is cleared.
    const uint32_t clearFlags = camera.GetClearFlags() == 4 ? kGfxClearColor : kGfxClearAll;
    if (hdr)
    {
        RenderTexture::SetActiveSurfaces(1, &gbuffer.colors[3], gbuffer.depth, cameraTarget, 0, -1, 0, 0);
        ClearCamera(camera);
    }
    // One clear call has one colour, so the target that starts white is bound and cleared alone;
    // all five are bound together further down.
    if (gbuffer.count == 5 && gbuffer.targets[4] != nullptr)
    {
        RenderTexture::SetActiveSurfaces(1, &gbuffer.colors[4], gbuffer.depth, gbuffer.targets[4], 0, -1, 0, 0);
        GraphicsHelper::Clear(clearFlags, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0, passContext);
    }
    RenderTexture::SetActiveSurfaces(4, gbuffer.colors, gbuffer.depth, gbuffer.targets[0], 0, -1, 0, 0);
    GraphicsHelper::Clear(clearFlags, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0, passContext);
    if (gbuffer.count == 5)
        RenderTexture::SetActiveSurfaces(5, gbuffer.colors, gbuffer.depth, gbuffer.targets[0], 0, -1, 0, 0);

    device.SetViewMatrix(context.snapshot.worldToCamera);
    RunCameraEvent(camera, kCameraEventBeforeGBuffer, passContext, *context.renderNodeQueue);
    // Has to be filled in before the commands are handed over, as every GBufferJob copies both
    // values into its property sheet.
    if (LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists())
    {
        loop.lightmapDecode[0] = lightmapSettings->GetLightmapDecodeValues();
        loop.lightmapDecode[1] = lightmapSettings->GetRealtimeLightmapDecodeValues();
    }

    // The jobs, as the forward loop splits its records.
    const int32_t objectCount = static_cast<int32_t>(loop.objects.size());
    int32_t jobCount = passContext.jobifiedRendering ? std::max(1, device.GetRenderJobCount()) : 1;
    // For 1000 objects, 4 jobs and a minimum of 100, perJob is 251 and chunkCount 1250 / 251 = 4,
    // with ranges starting at 0, 251, 502 and 753. With no objects one empty chunk still runs.
    const int32_t perJob = std::max(device.GetMinRenderJobBatchSize(), objectCount / jobCount + 1);
    const int32_t chunkCount = std::max(1, (objectCount + perJob - 1) / perJob);
    dynamic_array<DeferredRenderLoopScratch*> scratches(kMemTempJobAlloc);
    for (int32_t chunk = 0; chunk < chunkCount; ++chunk)
    {
        DeferredRenderLoopScratch* scratch = KESTU_NEW(DeferredRenderLoopScratch, kMemTempJobAlloc)();
        scratch->device = nullptr;
        scratch->release = &ReleaseDeferredScratch;
        scratch->passContext.CopyFrom(passContext);
        // GBufferJob sets the object stencil itself for each batch, so the material passes must
        // leave it alone.
        scratch->passContext.passesSetStencil = false;
        // Each chunk takes its own references, since the device may finish with it after the main
        // thread has released the loop.
        loop.AddRef();
        scratch->loop = &loop;
        context.AddRef();
        scratch->context = &context;
        scratch->shadowmaskMode = loop.shadowmaskMode;
        scratch->mainLightMixed = loop.mainLightMixed;
        // Clamped to the object count, so the last range ends at 1000 in the example above and not
        // at 1004.
        scratch->first = std::min(objectCount, chunk * perJob);
        scratch->end = std::min(objectCount, (chunk + 1) * perJob);
        scratches.push_back(scratch);
    }
    device.ExecuteAsyncCommands(loop.splitFence, reinterpret_cast<GfxAsyncCommand* const*>(scratches.data()), static_cast<uint32_t>(chunkCount), &GBufferJob,
                                &loop);
    RunCameraEvent(camera, kCameraEventAfterGBuffer, passContext, *context.renderNodeQueue);
}

// The pass is set first, so one that cannot be used returns before the matrices are touched.
// Otherwise the view and projection are saved around the quad and put back for later draws.
void DrawFullScreenPass(GfxDevice& device, const RenderLoopContext& context, Material& material, int32_t passIndex, ShaderPassContext& passContext)
{
    const uint32_t channels = material.SetPass(passIndex, passContext, 0);
    if (channels == 0xFFFFFFFFu)
        return;
    GfxViewProjectionSnapshot matrices;
    GfxViewProjectionSnapshot::Capture(matrices, device);
    SetUnitOrthoProjection(device, 0.0f, context.snapshot.farClip);
    DrawScreenRectQuad(device, *context.camera, channels, 1.001f * context.snapshot.nearClip);
    GfxViewProjectionSnapshot::Restore(matrices);
}

// Collects the reflections in a texture of their own and then, if the material has a second pass,
// combines that texture with the light buffer. Without the temporary texture it returns early and
// the light buffer stays as it was.
void RenderDeferredReflections(DeferredRenderLoop& loop, CameraRenderingState& state, const GBuffer& gbuffer, Material& material, bool hdr,
                               ShaderPassContext& passContext)
{
    RenderLoopContext& context = *loop.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* target = GetBuiltinTempRenderTexture(state, kBuiltinTempReflections, -1, -1, 0, ChooseIntermediateFormat(hdr, true, false), 0, 1, 1);
    if (target == nullptr)
        return;
    target->SetFilterMode(0);
    target->SetName("Deferred Reflections");
    target->Create();
    const RenderSurfaceHandle color = target->GetColorSurfaceHandle();
    // The G-buffer's depth surface is bound along with the new colour because the probe draws test
    // its stencil. For the same reason the clear below touches colour only.
    RenderTexture::SetActiveSurfaces(1, &color, gbuffer.depth, target, 0, -1, 0, 0);
    GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0, passContext);
    // The last G-buffer batch may have been a mirrored one that left the winding switched.
    SetFrontFaceSign(device, false);
    RunCameraEvent(camera, kCameraEventBeforeReflections, passContext, *context.renderNodeQueue);

    WriteSHBuiltins(device.GetBuiltinParamValues(), loop.lighting.ambientSH);
    DrawDeferredReflectionVolumes(context, material, passContext);
    // The probe draws leave their stencil test on, and it would restrict whatever the event's
    // commands draw.
    device.SetStencilState(GetDisabledStencilState(device), 0);
    RunCameraEvent(camera, kCameraEventAfterReflections, passContext, *context.renderNodeQueue);

    if (material.GetPassCount() > 1)
    {
        // Both factors are set again because DrawDeferredReflectionVolumes left its own on this
        // same material.
        material.SetFloat(RenderLoopShaderProperties::kSrcBlend, hdr ? 1.0f : 2.0f);
        material.SetFloat(RenderLoopShaderProperties::kDstBlend, hdr ? 1.0f : 0.0f);
        material.SetTexture(RenderLoopShaderProperties::kCameraReflectionsTexture, target);
        material.SetFloat(RenderLoopShaderProperties::kDeferredLightAsQuad, 1.0f);
        // The light buffer is bound before the draw, so the reflections texture is no longer a
        // target when the pass samples it.
        RenderTexture::SetActiveSurfaces(1, &gbuffer.colors[3], gbuffer.depth, gbuffer.targets[3], 0, -1, 0, 0);
        DrawFullScreenPass(device, context, material, 1, passContext);
    }
}

struct LightTargetData
{
    const GBuffer* gbuffer;
};

// Binds target 3 with the camera's depth, unless exactly that pair is already bound, which spares
// a needless target change. The light pass gets it as a callback to restore its target.
void ActivateLightBuffer(void* userData)
{
    const GBuffer& gbuffer = *static_cast<LightTargetData*>(userData)->gbuffer;
    GfxDevice& device = GetGfxDevice();
    if (device.GetActiveRenderTargetCount() == 1 && device.GetActiveRenderColorSurface(0) == gbuffer.colors[3] &&
        device.GetActiveRenderDepthSurface() == gbuffer.depth)
        return;
    RenderTexture::SetActiveSurfaces(1, &gbuffer.colors[3], gbuffer.depth, gbuffer.targets[3], 0, -1, 0, 0);
}

// Null without settings or with the current quality outside the list. The result points into the
// settings' own array, so it must not be kept once that array can change.
const QualitySetting* DeferredQualityLevel()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    if (settings == nullptr || settings->m_CurrentQuality < 0 || static_cast<size_t>(settings->m_CurrentQuality) >= settings->m_QualitySettings.size())
        return nullptr;
    return &settings->m_QualitySettings[settings->m_CurrentQuality];
}

// The loop object and its jobs: the objects sorted, then split between the
// G-buffer and the forward remainder, while the main thread goes on.
DeferredRenderLoop* StartDeferredLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects, dynamic_array<RenderObjectData>& remainder,
                                      CullResults& cullResults, const BuildSettings* build, const ShaderPassContext& passContext)
{
    DeferredRenderLoop* loop = KESTU_NEW(DeferredRenderLoop, kMemTempJobAlloc)();
    loop->context = &context;
    if (LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists())
        loop->lightmaps = lightmapSettings->AcquireSharedData();
    // Jobified rendering batches in its own jobs.
    if ((build == nullptr || build->enableDynamicBatching) && !passContext.jobifiedRendering)
        loop->flags |= kLoopDynamicBatching;
    // The jobs reorder the objects and fill in sub-shader indices, so they work on a copy and the
    // caller's list stays as it was.
    loop->objects = objects;
    loop->split.resize_initialized(objects.size(), 0);
    loop->indices.resize_uninitialized(objects.size());
    // The sort moves the objects and not these indices, so index i means the i-th object in sorted
    // order.
    for (size_t i = 0; i < objects.size(); ++i)
        loop->indices[i] = static_cast<int32_t>(i);
    loop->remainder = &remainder;
    loop->frontToBack = ForwardFrontToBack(context.camera->GetOpaqueSortMode(), false);
    loop->shadowDistance = GetForwardShadowDistance(cullResults);
    // The split job reads this snapshot, the shadow distance, the shadowmask mode and the
    // mixed-light flag, so all of them are set before a job is scheduled.
    FillLightingSnapshot(loop->lighting);
    const ActiveLight* mainLight = cullResults.activeLights.GetMainLight();
    const bool shadowmaskLights = cullResults.activeLights.directionalShadowmask || cullResults.activeLights.localShadowmask;
    // With shadowmask lights, a fifth G-buffer target holds the shadowmask
    // where the device draws to five at once (1); elsewhere it goes without (2).
    loop->shadowmaskMode = shadowmaskLights ? (GetGraphicsCaps().maxMRTs >= 5 ? 1 : 2) : 0;
    loop->mainLightMixed = mainLight != nullptr && mainLight->lightmappingMode == kLightmappingMixed;
    // The light lists are not read here, but the nodes' queue values are.
    SyncFence(context.lightListFence);
    ScheduleJob(loop->sortFence, &DeferredSortJob, loop);
    // The split waits for the sort because its bits are stored by position in the sorted list.
    ScheduleJobDepends(loop->splitFence, &DeferredSplitJob, loop, loop->sortFence);
    return loop;
}

// Once the split is done: the receivers' box, grown a little so receivers
// on its faces stay inside, and each light's shadows over it.
void SetupDeferredShadows(RenderLoopContext& context, DeferredRenderLoop& loop, CullResults& cullResults, DeferredShadowLights& shadowLights)
{
    // From here on the receiver box, the remainder and its receiver flag are final, and the depth
    // and lighting steps count on that.
    SyncFence(loop.splitFence);
    SetupDeferredShadowsOver(context, cullResults, loop.receiverMin, loop.receiverMax, shadowLights);
}

// The forward remainder's depth (for a depth texture, or for the main
// directional light's shadows on it), the depth texture and the G-buffer
// textures as shader properties.
void PublishDeferredDepth(RenderLoopContext& context, const dynamic_array<RenderObjectData>& remainder, const CullResults& cullResults,
                          CameraRenderingState& state, GBuffer& gbuffer, bool hdr, DeferredRenderLoopResult& result, ShaderPassContext& passContext)
{
    Camera& camera = *context.camera;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (RenderDeferredRemainderDepth(context, cullResults, remainder, passContext) && hdr)
        ActivateLightBuffer(&gbuffer);
    // The camera's target serves as the depth texture unless CopyDeferredDepth provides one. Only
    // such a copy is reported in the result.
    RenderTexture* depthTexture = camera.GetCurrentTargetTexture();
    if (RenderTexture* copy = CopyDeferredDepth(state))
    {
        depthTexture = copy;
        result.depthTexture = copy;
        result.depthFlag = 1;
    }
    if (caps.hasNativeDepthTexture && passContext.properties != nullptr && depthTexture != nullptr)
    {
        passContext.properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kCameraDepthTexture), depthTexture);
        passContext.properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kLastCameraDepthTexture), depthTexture);
    }
    const FastPropertyName gbufferNames[5] = {RenderLoopShaderProperties::kCameraGBufferTexture0, RenderLoopShaderProperties::kCameraGBufferTexture1,
                                              RenderLoopShaderProperties::kCameraGBufferTexture2, RenderLoopShaderProperties::kCameraGBufferTexture3,
                                              RenderLoopShaderProperties::kCameraGBufferTexture4};
    for (int32_t i = 0; i < gbuffer.count && passContext.properties != nullptr; ++i)
    {
        // A null target, such as slot 3 of an HDR camera on the back buffer, leaves its property
        // as it was.
        if (gbuffer.targets[i] != nullptr)
            passContext.properties->SetTexture(TexturePropertyKey(gbufferNames[i]), gbuffer.targets[i]);
    }
}

// Every light into the light buffer, between the lighting camera events,
// with wireframe off and the world matrix the identity.
void RenderDeferredLighting(RenderLoopContext& context, DeferredRenderLoop& loop, CullResults& cullResults, DeferredShadowLights& shadowLights,
                            GBuffer& gbuffer, Material& deferred, bool hdr, const QualitySetting* quality, const BuildSettings* build,
                            ShaderPassContext& passContext)
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    // The fade is worked out from the shadow culling data; without that data the built-in keeps
    // its earlier value.
    if (cullResults.shadowCullInfo != nullptr)
    {
        const ShadowFadeParams fade = GetShadowFadeParams(*cullResults.shadowCullInfo);
        builtins.Vector(kShaderVecLightmapFade) = ComputeShadowFadeScaleBias(cullResults.shadowCullInfo->farClip, 1.0f, fade.shadowDistance, fade.fadeDistance);
        builtins.dirty = true;
    }
    if (passContext.properties != nullptr && gbuffer.targets[2] != nullptr)
    {
        // Target 2 doubles as the camera's normals texture, under both the current and the last
        // name.
        passContext.properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kCameraNormalsTexture), gbuffer.targets[2]);
        passContext.properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kLastCameraNormalsTexture), gbuffer.targets[2]);
    }
    DeferredLightingState lightingState;
    // lightingState goes from BeginDeferredLighting to EndDeferredLighting, so an early return
    // must not be added between the two.
    BeginDeferredLighting(context, lightingState, passContext);
    LoadDeferredLightMeshes();
    LightTargetData targetData{&gbuffer};
    DeferredLightPass pass;
    pass.material = &deferred;
    pass.hdr = hdr;
    pass.remainderReceivesShadows = loop.remainderReceivers.load() != 0;
    SetDeferredPassShadows(pass, cullResults, quality, build);
    pass.activateTarget = &ActivateLightBuffer;
    pass.userData = &targetData;
    RenderDeferredLights(context, loop.layers, shadowLights, pass, passContext);
    // Switched off so that the last light's stencil test does not carry over to what is drawn
    // next.
    device.SetStencilState(GetDisabledStencilState(device), 0);
    EndDeferredLighting(context, lightingState, passContext);
}

// An HDR camera already renders into the light buffer; otherwise the light
// buffer is drawn into the camera's target.
void RenderDeferredFinalPass(RenderLoopContext& context, RenderTexture* cameraTarget, GBuffer& gbuffer, Material& deferred, bool hdr,
                             ShaderPassContext& passContext)
{
    Camera& camera = *context.camera;
    // Undoes the false that DoDeferredShadingRenderLoop set for the G-buffer, in both the HDR and
    // the other case.
    passContext.passesSetStencil = true;
    if (hdr)
    {
        // Both events run although nothing is drawn between them, so commands attached to either
        // still take effect with HDR.
        RunCameraEvent(camera, kCameraEventBeforeFinalPass, passContext, *context.renderNodeQueue);
        RunCameraEvent(camera, kCameraEventAfterFinalPass, passContext, *context.renderNodeQueue);
        return;
    }
    RenderTexture::SetActive(cameraTarget, 0, -1, 0, 0);
    if (passContext.properties != nullptr)
        passContext.properties->SetFloat(RenderLoopShaderProperties::kDeferredStencilNonBackground, 0, 128.0f);
    // Colour only: the scene's depth and the object stencil stay for the
    // final pass's test, the forward remainder and the skybox.
    camera.Clear(true);
    // The material is kept between calls, so black is set when the light texture is absent;
    // otherwise the pass would still refer to the one from an earlier call.
    if (gbuffer.targets[3] != nullptr)
        deferred.SetTexture(RenderLoopShaderProperties::kDeferredLightBuffer, gbuffer.targets[3]);
    else
        deferred.SetTexture(RenderLoopShaderProperties::kDeferredLightBuffer, GetBlackTexture());
    RunCameraEvent(camera, kCameraEventBeforeFinalPass, passContext, *context.renderNodeQueue);
    // No source texture is passed, because the light buffer reaches the material through the
    // property set above.
    BlitWithMaterial(passContext, nullptr, cameraTarget, 0, deferred, 1, kBlitSetRenderTarget, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    RunCameraEvent(camera, kCameraEventAfterFinalPass, passContext, *context.renderNodeQueue);
}
}

// In order: the loop's sort and split start as jobs; the frame's built-ins,
// target and stencil table; the G-buffer; shadows once the split is known;
// the remainder's depth and the G-buffer textures; reflections; lights; the
// final pass; depth-normals when asked.
void DoDeferredShadingRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects, dynamic_array<RenderObjectData>& remainder,
                                 CullResults& cullResults, DeferredRenderLoopResult& result)
{
    if (GetGfxDevicePtr() == nullptr || context.camera == nullptr)
        return;
    CameraRenderingState* state = &DeferredRenderingState(*context.camera);
    // Fetched before a job starts or the pass context changes, so returning here leaves nothing to
    // undo and the remainder untouched.
    Material* deferred = KeptBuiltinMaterial(s_DeferredMaterial, kBuiltinShaderDeferred, 2, false);
    if (deferred == nullptr)
        return;
    Camera& camera = *context.camera;
    ShaderPassContext& passContext = GetGlobalPassContext();
    // The pass context is global and shared with later rendering, so its keywords are copied here
    // and put back at the end.
    const ShaderKeywordSet savedKeywords = passContext.keywords;
    const bool hdr = state->hdr;
    const BuildSettings* build = GetBuildSettingsPtr();
    const QualitySetting* quality = DeferredQualityLevel();
    DeferredRenderLoop* loop = StartDeferredLoop(context, objects, remainder, cullResults, build, passContext);

    SetDeferredAmbientAndShadowFade(cullResults, false);
    // The target is created first because its surface handles are read when the G-buffer is bound.
    if (RenderTexture* target = camera.GetCurrentTargetTexture())
        target->Create();
    BuildLightLayerStencil(cullResults.activeLights, loop->layers);
    Material* reflections = KeptBuiltinMaterial(s_ReflectionsMaterial, kBuiltinShaderDeferredReflections, 1, true);
    // Set before the G-buffer commands are handed over, since GBufferJob blacks out the objects'
    // own probes by it. Without the material the bit stays off and the objects keep their own
    // reflections.
    if (reflections != nullptr)
        loop->flags |= kLoopReflections;
    passContext.passesSetStencil = false;

    GBuffer gbuffer;
    RenderDeferredGBuffer(*loop, *state, gbuffer, hdr, passContext);
    DeferredShadowLights shadowLights;
    // Waits for the split, so it has to come before the next step reads the remainder.
    SetupDeferredShadows(context, *loop, cullResults, shadowLights);
    PublishDeferredDepth(context, remainder, cullResults, *state, gbuffer, hdr, result, passContext);
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    if (reflections != nullptr)
        RenderDeferredReflections(*loop, *state, gbuffer, *reflections, hdr, passContext);
    RenderDeferredLighting(context, *loop, cullResults, shadowLights, gbuffer, *deferred, hdr, quality, build, passContext);
    RenderDeferredFinalPass(context, cameraTarget, gbuffer, *deferred, hdr, passContext);
    FinishDeferredLoop(context, state, cameraTarget, shadowLights, result, passContext);
    // Gives up only the main thread's reference; G-buffer commands still under way keep the loop
    // alive through theirs.
    loop->Release();
    passContext.keywords = savedKeywords;
}

namespace
{
bool s_OwnsMaterialHooks = false;
}

void InstallDeferredRenderLoops()
{
    DeferredRenderLoopHooks& hooks = GetDeferredRenderLoopHooks();
    // DoDeferredShadingRenderLoop takes the objects as const, so its type differs from the hook's
    // and a lambda adapts it. The legacy loop matches and is assigned directly.
    hooks.deferredShading = [](RenderLoopContext& context, dynamic_array<RenderObjectData>& objects, dynamic_array<RenderObjectData>& remainder,
                               CullResults& cullResults, DeferredRenderLoopResult& result) {
        DoDeferredShadingRenderLoop(context, objects, remainder, cullResults, result);
    };
    hooks.legacyDeferred = &DoLegacyDeferredRenderLoop;
    // The built-in steps' materials: hidden, kept for the process.
    GraphicsSettingsShaderHooks& shaderHooks = GetGraphicsSettingsShaderHooks();
    s_OwnsMaterialHooks = shaderHooks.createMaterial == nullptr && shaderHooks.activePassCount == nullptr;
    if (shaderHooks.createMaterial == nullptr)
        shaderHooks.createMaterial = [](Shader& shader) { return Material::CreateMaterial(&shader, kCameraHiddenObjectFlags); };
    // The loaded shader keeps its runtime form only: its active sub-shader's passes.
    if (shaderHooks.activePassCount == nullptr)
        shaderHooks.activePassCount = [](Shader& shader) {
            const Plexform::RuntimeShader* runtime = shader.GetRuntimeShader();
            const int32_t active = runtime != nullptr ? runtime->GetActiveSubShaderIndex() : -1;
            // The result is -1 for a shader without a runtime form or without a valid active
            // sub-shader; the range check keeps GetSubShader within the list.
            return active >= 0 && active < runtime->GetSubShaderCount() ? runtime->GetSubShader(active)->GetPassCount() : -1;
        };
}

void RemoveDeferredRenderLoops()
{
    // A default-built set has both entries null, which sends both rendering paths back to forward
    // drawing.
    GetDeferredRenderLoopHooks() = DeferredRenderLoopHooks();
    if (s_OwnsMaterialHooks)
    {
        GetGraphicsSettingsShaderHooks().createMaterial = nullptr;
        GetGraphicsSettingsShaderHooks().activePassCount = nullptr;
        s_OwnsMaterialHooks = false;
    }
}

namespace
{
// Constructing this object registers the two callbacks. At clean-up the hooks go first, so the
// renderer cannot enter a loop through them while its state and materials are being destroyed.
const RegisterRuntimeInitializeAndCleanup s_DeferredInstall([](void*) { InstallDeferredRenderLoops(); },
                                                             [](void*) {
                                                                 RemoveDeferredRenderLoops();
                                                                 ReleaseOwnRenderingState();
                                                                 DestroyRenderLoopMaterials();
                                                             });
}

void DestroyDeferredShadingMaterials()
{
    DestroyKeptMaterial(s_DeferredMaterial);
    DestroyKeptMaterial(s_ReflectionsMaterial);
}

// Each call covers the materials kept by one loop or step, so a new kept material needs its own
// call here. Rendering can go on afterwards, as KeptBuiltinMaterial makes a destroyed material
// again.
void DestroyRenderLoopMaterials()
{
    DestroyDeferredShadingMaterials();
    DestroyDeferredLightingMaterials();
    DestroyDepthNormalsMaterial();
    DestroyLegacyDeferredMaterial();
    DestroyMotionVectorMaterial();
}

namespace
{
}
