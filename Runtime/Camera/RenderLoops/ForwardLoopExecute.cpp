/*
 * Draws the sorted pass records of a forward loop, split into chunks that the device runs as
 * render jobs. ForwardLoopExecute fills one scratch per chunk; its job walks the records, compares
 * each draw state with the previous one and either extends the batch or flushes it and sets up the
 * pass, lights and lightmaps again. Callback nodes are run between records by queue, so with
 * several chunks PlanCallbacks first replays the records to find where each chunk's callbacks
 * begin. The records may be read only after sortFence, and the scratches hold references because a
 * job can outlive the call.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"
#include "Runtime/Camera/Lighting/SharedLightmapSettingsData.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardLoopTypes.h"
#include "Runtime/Camera/RenderLoops/LODFade.h"
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/RenderLoops/ProbeShaderProperties.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopKeywords.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
constexpr int32_t kKeywordShadowmask = 15;

constexpr int32_t kCallbackNodeKind = 1;
constexpr uint32_t kTransformOddNegativeScale = 1u << 2;

// Sub-shader word of a draw state.
constexpr uint32_t kWordSubShaderMask = 0x7FFFu;
// The sub-shader index fills bits 0 to 14, so the flags start at bit 15. LOD fade takes bits 16
// and 17, and shadow receiving bit 18; a new field has to start at bit 19.
constexpr uint32_t kWordOddNegativeScale = 1u << 15;
constexpr int kWordLODFadeShift = 16;
constexpr uint32_t kWordLODFadeMask = 3u << kWordLODFadeShift;
constexpr uint32_t kWordReceiveShadows = 1u << 18;
// How many records ahead the draw loop fetches what a record reads: its
// object first, then (from the fetched object) its node and light block,
// then (from the fetched node) its material slot.
constexpr int32_t kObjectFetchAhead = 16;
constexpr int32_t kNodeFetchAhead = 8;
constexpr int32_t kMaterialFetchAhead = 4;

// What two neighbouring records must share to be drawn in one batch. The light block is held by
// pointer into the loop's block storage, so it is valid while the loop is.
struct DrawState
{
    const SharedMaterialData* material = nullptr;
    const Plexform::Pass* pass = nullptr;
    uint32_t subShaderWord = 0;
    uint32_t lightmapWord = 0;
    const ForwardLightsBlock* lights = nullptr;
};

// Blocks at different addresses still match when their contents do, so objects lit alike can share
// a batch. A null on either side counts as different, even if both are null.
bool SameLightBlocks(const ForwardLightsBlock* a, const ForwardLightsBlock* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    if (a == b)
        return true;
    if (a->mainLight != b->mainLight || a->mainLightOcclusion != b->mainLightOcclusion || a->additionalLightCount != b->additionalLightCount ||
        a->vertexLightCount != b->vertexLightCount || a->lastAdditionalLightBlend != b->lastAdditionalLightBlend ||
        a->lastVertexLightBlend != b->lastVertexLightBlend || std::memcmp(a->sh.sh, b->sh.sh, sizeof(a->sh.sh)) != 0)
        return false;
    // Safe to use for both blocks, since the counts were found equal above. The lights are
    // compared as pointers and the occlusion values bit by bit, so 0.0 and -0.0 differ, which
    // costs a batch break but no wrong draw.
    const int32_t count = a->GetLightCount();
    return std::memcmp(a->GetLights(), b->GetLights(), sizeof(void*) * count) == 0 &&
           std::memcmp(a->GetLightOcclusion(), b->GetLightOcclusion(), sizeof(float) * count) == 0;
}

// The first difference decides the batch break reason; none when equal.
BatchBreakReason CompareForwardDrawState(const DrawState& a, const DrawState& b)
{
    if (a.material != b.material)
        return kBatchBreakMaterial;
    if (a.pass != b.pass)
        return kBatchBreakPass;
    if ((a.subShaderWord ^ b.subShaderWord) & kWordOddNegativeScale)
        return kBatchBreakOddNegativeScale;
    if ((a.subShaderWord ^ b.subShaderWord) & kWordReceiveShadows)
        return kBatchBreakReceiveShadows;
    // The mirrored and shadow bits are known to match by now, so a difference here lies in the
    // sub-shader index or the LOD fade bits.
    if (a.subShaderWord != b.subShaderWord)
        return kBatchBreakOtherState;
    if (a.lightmapWord != b.lightmapWord)
        return kBatchBreakLightmap;
    if (!SameLightBlocks(a.lights, b.lights))
        return kBatchBreakLights;
    return kBatchBreakNone;
}

// State of one chunk while it is drawn. It has its own pass context, copied from the scratch, so
// keywords changed here do not reach another job. It dereferences the scratch's device on
// construction, so that pointer must be set by then.
struct RenderJob
{
    const ForwardShaderRenderLoop& loop;
    ForwardShaderRenderLoopScratch& scratch;
    GfxDevice& device;
    RenderNodeQueue& queue;
    const RenderNode* nodes;
    ShaderPassContext passContext;
    BatchRenderer batch;
    SHProbeState sh;
    ReflectionProbeState reflections;
    ProbeVolumeState probeVolume;
    LightmapSTState lightmapST;
    LODFadeState lodFade;
    const ProbeVolumeList& probeVolumes;
    DrawState previous;
    // False means the next record has to set everything up, whatever its state. That holds for the
    // first record and again after a callback.
    bool hasPrevious = false;
    bool previousWasAdd = false;
    // Whether shadow state is currently applied, so that it is cleared just when a draw without
    // shadows follows one with them, and at the end of the job.
    bool shadowsOn = false;
    int32_t callbackNode;
    int32_t currentQueue;

    RenderJob(const ForwardShaderRenderLoop& l, ForwardShaderRenderLoopScratch& s)
        : loop(l), scratch(s), device(*s.device), queue(*l.context->renderNodeQueue), nodes(l.context->nodes),
          batch(l.context->nodes, *l.context->renderNodeQueue, (l.flags & kForwardLoopDynamicBatching) != 0, (l.flags & kForwardLoopInstancing) != 0,
                s.passContext.jobifiedRendering),
          probeVolumes(FrameVolumesOf(*l.context)), callbackNode(s.firstCallbackNode), currentQueue(s.currentQueue)
    {
        passContext.CopyFrom(s.passContext);
        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        SHProbeState::Init(sh, batch, builtins);
        ReflectionProbeState::Init(reflections, batch, builtins);
        InitProbeVolumeState(probeVolume, batch);
        InitLightmapSTState(lightmapST, batch);
        InitLODFadeState(lodFade, batch);
    }

    int32_t CallbackQueue(int32_t index) const
    {
        // Node preparation jobs may have written the queue value.
        return __atomic_load_n(&nodes[index].layer, __ATOMIC_ACQUIRE);
    }

    // Callback nodes up to and including the queue, in node order.
    void RunCallbacksThrough(int32_t upToQueue, bool inclusive)
    {
        const int32_t nodeCount = loop.context->nodeCount;
        for (; callbackNode < nodeCount; ++callbackNode)
        {
            const int32_t nodeQueue = CallbackQueue(callbackNode);
            if (inclusive ? nodeQueue > upToQueue : nodeQueue >= upToQueue)
                break;
            const RenderNode& node = nodes[callbackNode];
            if (node.nodeKind != kCallbackNodeKind || node.singleDraw == nullptr)
                continue;
            passContext.keywords.Disable(kKeywordInstancingOn);
            // A callback can draw with state of its own, so the state recorded for the previous
            // record no longer describes the device.
            hasPrevious = false;
            node.singleDraw(queue, callbackNode, 0, 0);
        }
    }

    void SetSH(const float coefficients[kSphericalHarmonicsL2Floats])
    {
        // Unchanged coefficients are not sent to the batch again; neighbouring objects often share
        // the ambient ones.
        if (std::memcmp(sh.coefficients, coefficients, sizeof(sh.coefficients)) == 0)
            return;
        std::memcpy(sh.coefficients, coefficients, sizeof(sh.coefficients));
        ApplySH(batch, coefficients);
    }

    void SetShadowmask(const ForwardLightsBlock& block, const RenderNode& node)
    {
        if (block.mainLight != nullptr && block.mainLight->light != nullptr && loop.lightmaps != nullptr)
            SetupLightAndShadowMask(scratch.shadowmaskMixing, *block.mainLight->light, *loop.lightmaps, node.lightmapIndex, passContext);
        else
            passContext.keywords.Disable(kKeywordShadowmask);
    }

    // Sets the light state for passes drawn through the batch. Additive passes are not handled
    // here, since they need it per light, and other modes leave the lights as they are.
    void SetupLights(int32_t lightMode, const ForwardLightsBlock& block, const RenderNode& node, bool receivesShadows)
    {
        if (lightMode == Plexform::kLightModeVertex || lightMode == Plexform::kLightModeVertexLM || lightMode == Plexform::kLightModeVertexLMRGBM)
        {
            device.SetWorldMatrix(Matrix4x4f::identity);
            SetupVertexLitLights(block, passContext);
        }
        else if (lightMode == Plexform::kLightModeForwardBase)
        {
            SetupBaseLightParameters(block, passContext, &loop.defaultSpotCookie, &loop.attenuationTexture);
            const bool applied = ForwardLoopApplyShadows(loop, block.mainLight, receivesShadows, passContext, device);
            SetShadowmask(block, node);
            // The clear is needed only if an earlier draw left shadows on. shadowsOn is updated
            // after the test because the test needs the old value.
            if (!applied && shadowsOn)
                ForwardLoopClearShadows(passContext);
            shadowsOn = applied;
        }
        else if (lightMode == Plexform::kLightModeAlways)
        {
            // A block without any lights, its factors at a neutral 1, so the lights of an earlier
            // draw do not carry over into this pass.
            ForwardLightsBlock none = {};
            none.mainLightOcclusion = 1.0f;
            none.lastAdditionalLightBlend = 1.0f;
            none.lastVertexLightBlend = 1.0f;
            SetupVertexLitLights(none, passContext);
        }
    }

    void SetLightmaps(const RenderNode& node)
    {
        if (loop.lightmaps != nullptr)
            SetupObjectLightmaps(*loop.lightmaps, node.lightmapIndex, node.lightmapIndexDynamic, passContext);
    }

    // An add pass draws its node once per additive light, alone.
    void RenderAdditiveLights(const ForwardPassRecord& record, const RenderObjectData& object, const RenderNode& node, SharedMaterialData& material,
                              const ForwardLightsBlock& block, bool receivesShadows)
    {
        const RenderLoopContext& context = *loop.context;
        const uint32_t scissorFlags = context.targetKind == kRenderLoopTargetBackBuffer ? 0u : 1u;
        const int32_t passIndex = static_cast<int32_t>(record.flags & kForwardPassIndexMask);
        for (int32_t k = 0; k < block.additionalLightCount; ++k)
        {
            const ActiveLight& light = *block.GetAdditionalLight(k);
            if (light.light == nullptr)
                continue;
            float fade = block.GetLightOcclusion()[k];
            // Fades the last light in the list so that it does not pop when it drops out. With an
            // occlusion of 0.8 and a blend of 0.5 it is drawn at 0.4; the lights before it keep
            // their plain occlusion value.
            if (k == block.additionalLightCount - 1)
                fade *= block.lastAdditionalLightBlend;
            SetupAdditionalLightParameters(*light.light, passContext, light.cookieInfo, &loop.defaultSpotCookie, &loop.attenuationTexture, fade);
            if (loop.lightmaps != nullptr)
                SetupLightAndShadowMask(scratch.shadowmaskMixing, *light.light, *loop.lightmaps, node.lightmapIndex, passContext);
            // A directional light reaches the whole target, so it gets no scissor. For the others
            // the rectangle is lifted right after the draw, or it would clip the next light or
            // object.
            const bool local = light.type != kLightDirectional;
            if (local)
                SetLightScissorRect(light.screenRects, light.stereo, context.targetRect, scissorFlags, device);
            const bool applied = ForwardLoopApplyShadows(loop, &light, receivesShadows, passContext, device);
            if (!applied && shadowsOn)
                ForwardLoopClearShadows(passContext);
            shadowsOn = applied;
            batch.RenderSingle(passContext, material, *object.shader, *record.pass, passIndex, &loop.grabs, object.nodeIndex, object.subMeshIndex, false);
            if (local)
                ApplyLightScissor(false, RectInt(), device);
        }
    }

    // Handles one record: runs the callbacks due before its queue, decides whether it can join the
    // batch, then updates the per-object values and either draws its additive lights or adds it to
    // the batch.
    void Render(const ForwardPassRecord& record)
    {
        const RenderObjectData& object = loop.objects[record.objectIndex];
        const RenderNode& node = nodes[object.nodeIndex];
        // Comes before the material test so that a skipped record still moves the queue on.
        // PlanCallbacks advances on queues alone, and the two must agree or callbacks would run
        // twice or not at all at a chunk border. The flush draws the pending batch ahead of the
        // callbacks.
        if (object.queue > currentQueue)
        {
            batch.Flush(kBatchBreakOtherState);
            if (!loop.context->renderCallFlag)
                RunCallbacksThrough(object.queue, true);
            currentQueue = object.queue;
        }
        SharedMaterialData* material = object.materialIndex < node.materialCount ? node.materials[object.materialIndex].material : nullptr;
        if (material == nullptr || object.shader == nullptr)
            return;
        const int32_t lightMode = ForwardPassLightMode(record.flags);
        const ForwardLightsBlock& block = GetForwardLightsBlock(loop.lightBlocks, loop.lightBlockOffsets[record.objectIndex]);
        const bool receivesShadows = ForwardRecordReceivesShadows(loop, node);

        DrawState state;
        state.material = material;
        state.pass = record.pass;
        // Sub-shader 2 on a mirrored object that receives shadows, with fade bits of 0, gives 0x2
        // + 0x8000 + 0x40000 = 0x48002.
        state.subShaderWord = (static_cast<uint32_t>(object.subShaderIndex) & kWordSubShaderMask) |
                              ((node.transformType & kTransformOddNegativeScale) != 0 ? kWordOddNegativeScale : 0u) |
                              (LODFadeBits(node.lodFade) << kWordLODFadeShift) | (receivesShadows ? kWordReceiveShadows : 0u);
        // The static index goes into the low half and the dynamic one into the high half: 2 and 5
        // give 0x00050002.
        state.lightmapWord = static_cast<uint32_t>(node.lightmapIndex) | (static_cast<uint32_t>(node.lightmapIndexDynamic) << 16);
        state.lights = &block;
        uint8_t batchingByte = static_cast<uint8_t>(node.batchingData[0] & 0xFFu);
        // Clears the instancing bit for this record alone; the node's own data is not changed.
        if ((record.flags & kForwardPassLightmappedOrProbes) != 0)
            batchingByte &= static_cast<uint8_t>(~kNodeBatchingInstanced);

        const bool additive = lightMode == Plexform::kLightModeForwardAdd;
        BatchBreakReason reason = hasPrevious ? CompareForwardDrawState(state, previous) : kBatchBreakOtherState;
        // An additive record never goes through ApplyPass or Add, so it cannot join a batch, and
        // the record after it finds no open batch to join even when its state is the same.
        if (reason == kBatchBreakNone && (additive || previousWasAdd))
            reason = kBatchBreakPass;
        // Asked last, once the states are known to match; the batch can still refuse the node for
        // a reason of its own.
        if (reason == kBatchBreakNone)
            reason = batch.CanAddToBatch(node, batchingByte);
        const bool setup = reason != kBatchBreakNone;
        if (setup)
        {
            // The pending batch has to be drawn before the keywords and the front face below
            // change, as they would otherwise apply to its objects too.
            batch.Flush(reason);
            previous = state;
            hasPrevious = true;
            const uint32_t fadeState = (state.subShaderWord & kWordLODFadeMask) >> kWordLODFadeShift;
            // Fade bits of 3 become -1, 1 stays 1, and the other values switch the fade keywords
            // off.
            SetLODFadeKeywords(passContext, fadeState == 3 ? -1 : (fadeState == 1 ? 1 : 0));
            SetFrontFaceSign(device, (state.subShaderWord & kWordOddNegativeScale) != 0);
        }
        previousWasAdd = additive;

        // Per-object built-ins, every record.
        SetLightmapST(lightmapST, node);
        if (lightMode == Plexform::kLightModeVertexLM || lightMode == Plexform::kLightModeVertexLMRGBM)
            SetVertexLightmapMatrix(node, device);
        ApplyLODFade(lodFade, node.lodFade);
        // Only the base pass uses the object's own coefficients; the other passes get the scene's
        // ambient ones.
        SetSH(lightMode == Plexform::kLightModeForwardBase ? block.sh.sh : loop.lighting.ambientSH);
        if ((loop.lighting.flags & kLightingSnapshotHasProbes) != 0)
            SetProbeVolumeForNode(probeVolume, probeVolumes, node);

        if (additive)
        {
            RenderAdditiveLights(record, object, node, *material, block, receivesShadows);
            return;
        }
        // Lights and lightmaps are set before ApplyPass, so the pass is applied with their
        // keywords and values in place. A record that joins the batch skips all this, having been
        // found equal to the one that did it.
        if (setup)
        {
            SetupLights(lightMode, block, node, receivesShadows);
            SetLightmaps(node);
            batch.ApplyPass(passContext, *material, *object.shader, *record.pass, static_cast<int32_t>(record.flags & kForwardPassIndexMask), batchingByte,
                            (record.flags & kForwardPassObjectMultiPass) != 0, &loop.grabs);
        }
        batch.Add(RenderNodeBatchEntry{object.nodeIndex, object.subMeshIndex});
    }

    // A hint the compiler keeps: it dropped __builtin_prefetch from this loop.
    static void FetchLine(const char* line)
    {
#if defined(__x86_64__)
        asm volatile("prefetcht0 %0" : : "m"(*line));
#else
        __builtin_prefetch(line);
#endif
    }
    static void FetchLines(const void* start, size_t bytes)
    {
        const char* first = static_cast<const char*>(start);
        for (size_t offset = 0; offset < bytes; offset += 64)
            FetchLine(first + offset);
        // The start need not lie on a line boundary, so steps of 64 can miss the last line. For
        // 100 bytes starting 60 into a line, the steps touch bytes 60 and 124, and this one
        // touches 159 in the third line. It needs at least one byte.
        FetchLine(first + bytes - 1);
    }

    // Records come in draw order, their objects, nodes and light blocks in
    // no order at all: once these outgrow the caches, every record waited
    // on memory for each of them in turn. They are fetched some records
    // ahead instead, each from what was fetched before it.
    void FetchAhead(int32_t i, int32_t end) const
    {
        // At record 100 this fetches the material slot of record 104, whose node was fetched at
        // record 96 and whose object at 88. The reads of object and node here are real ones, so
        // the distances must keep this order, and the limit keeps them inside the chunk.
        if (i + kMaterialFetchAhead < end)
        {
            const RenderObjectData& object = loop.objects[loop.records[i + kMaterialFetchAhead].objectIndex];
            const RenderNode& node = nodes[object.nodeIndex];
            if (object.materialIndex < node.materialCount)
                FetchLine(reinterpret_cast<const char*>(&node.materials[object.materialIndex]));
        }
        if (i + kObjectFetchAhead < end)
            FetchLine(reinterpret_cast<const char*>(&loop.objects[loop.records[i + kObjectFetchAhead].objectIndex]));
        if (i + kNodeFetchAhead < end)
        {
            const int32_t objectIndex = loop.records[i + kNodeFetchAhead].objectIndex;
            FetchLines(&nodes[loop.objects[objectIndex].nodeIndex], sizeof(RenderNode));
            FetchLines(&GetForwardLightsBlock(loop.lightBlocks, loop.lightBlockOffsets[objectIndex]), sizeof(ForwardLightsBlock));
        }
    }

    // Skips callbacks that are not this job's, draws its records, then resets what they may have
    // left on. With renderCallFlag set, no callbacks run at all.
    void Run()
    {
        if (!loop.context->renderCallFlag)
        {
            // Callback nodes below the job's first queue were run by earlier jobs.
            while (callbackNode < loop.context->nodeCount && CallbackQueue(callbackNode) < currentQueue)
                ++callbackNode;
        }
        for (int32_t i = scratch.firstRecord; i < scratch.endRecord; ++i)
        {
            FetchAhead(i, scratch.endRecord);
            Render(loop.records[i]);
        }
        // The batch is finished first, while the keyword and shadow state its objects were set up
        // with are still in place.
        batch.End();
        passContext.keywords.Disable(kKeywordInstancingOn);
        if (shadowsOn)
            ForwardLoopClearShadows(passContext);
        ApplyLightScissor(false, RectInt(), device);
        // Callbacks behind the last record have no record to trigger them, so the last job runs
        // them. The limit is exclusive: a callback exactly at the opaque loop's upper queue is
        // left to the transparent loop, which starts at that queue.
        if (scratch.lastJob && !loop.context->renderCallFlag)
            RunCallbacksThrough(scratch.upperQueue, false);
    }
};

void RenderForwardJob(GfxAsyncCommand& command, void* userData)
{
    ForwardShaderRenderLoopScratch& scratch = static_cast<ForwardShaderRenderLoopScratch&>(command);
    RenderJob job(*static_cast<const ForwardShaderRenderLoop*>(userData), scratch);
    job.Run();
}

// After its job: the scratch's references to the context and the loop go,
// then the scratch itself; a threaded device may run it after the loop's call returned.
void ReleaseScratch(GfxAsyncCommand* command)
{
    ForwardShaderRenderLoopScratch* scratch = static_cast<ForwardShaderRenderLoopScratch*>(command);
    // Pairs with the two AddRef calls made when the scratch was filled. The scratch is deleted
    // last because the loop pointer is read from it.
    ReleaseRenderLoopContextReference(scratch->context);
    scratch->loop->Release();
    KESTU_DELETE(scratch, kMemTempJobAlloc);
}

// Gives each chunk after the first the callback node and queue it starts at,
// by replaying how the records before it advance them.
struct PlanData
{
    ForwardShaderRenderLoop* loop;
    ForwardShaderRenderLoopScratch** scratches;
    int32_t count;
};

// Runs no callbacks and only moves the indices on. If chunk 0 has records at queues 2000 and 2450
// and the callbacks sit at 1000, 2450 and 2600, chunk 1 starts at queue 2450 with the callback at
// 2600. The rule for advancing must stay the same as in RenderJob::Render.
void PlanCallbacks(void* userData)
{
    PlanData& plan = *static_cast<PlanData*>(userData);
    const ForwardShaderRenderLoop& loop = *plan.loop;
    const RenderNode* nodes = loop.context->nodes;
    int32_t callbackNode = plan.scratches[0]->firstCallbackNode;
    int32_t currentQueue = plan.scratches[0]->currentQueue;
    for (int32_t chunk = 0; chunk < plan.count; ++chunk)
    {
        ForwardShaderRenderLoopScratch& scratch = *plan.scratches[chunk];
        scratch.firstCallbackNode = callbackNode;
        scratch.currentQueue = currentQueue;
        for (int32_t i = scratch.firstRecord; i < scratch.endRecord; ++i)
        {
            const int32_t queue = loop.objects[loop.records[i].objectIndex].queue;
            if (queue <= currentQueue)
                continue;
            while (callbackNode < loop.context->nodeCount && __atomic_load_n(&nodes[callbackNode].layer, __ATOMIC_ACQUIRE) <= queue)
                ++callbackNode;
            currentQueue = queue;
        }
    }
}
}

// Splits the records into chunks, hands them to the device and waits for the sorting and planning,
// but not for the render jobs themselves.
void ForwardLoopExecute(ForwardShaderRenderLoop& loop, bool shadowmaskMixing)
{
    GfxDevice& device = GetGfxDevice();
    RenderLoopContext& context = *loop.context;
    const int32_t lowerQueue = loop.opaque ? 0 : kRenderQueueTransparentFirst;
    const int32_t upperQueue = loop.opaque ? kRenderQueueTransparentFirst : kRenderQueueTransparentEnd;
    const int32_t recordCount = static_cast<int32_t>(loop.records.size());

    // A loop with a grab pass stays in one job, as does one without jobified rendering.
    int32_t jobCount = 1;
    if ((loop.flags & kForwardLoopHasGrabPass) == 0 && GetGlobalPassContext().jobifiedRendering)
        jobCount = std::max(1, device.GetRenderJobCount());
    // The extra 1 keeps the chunk count from exceeding the job count: 1000 records for 4 jobs give
    // 251 per chunk and 4 chunks, the last with 247, if the device's minimum is no larger. No
    // records still give one empty chunk, whose job runs the callbacks.
    const int32_t perJob = std::max(device.GetMinRenderJobBatchSize(), recordCount / jobCount + 1);
    const int32_t chunkCount = std::max(1, (recordCount + perJob - 1) / perJob);
    // The callback nodes sit at the end of the node array, so the walk can start there.
    const int32_t firstCallbackNode = context.nodeCount - context.renderNodeQueue->GetProjectorNodeCount();

    dynamic_array<ForwardShaderRenderLoopScratch*> scratches(kMemTempJobAlloc);
    scratches.reserve(chunkCount);
    for (int32_t chunk = 0; chunk < chunkCount; ++chunk)
    {
        ForwardShaderRenderLoopScratch* scratch = KESTU_NEW(ForwardShaderRenderLoopScratch, kMemTempJobAlloc)();
        scratch->device = nullptr;
        scratch->release = &ReleaseScratch;
        loop.AddRef();
        scratch->loop = &loop;
        scratch->passContext.CopyFrom(GetGlobalPassContext());
        context.AddRef();
        scratch->context = &context;
        scratch->firstRecord = std::min(recordCount, chunk * perJob);
        scratch->endRecord = std::min(recordCount, (chunk + 1) * perJob);
        scratch->firstCallbackNode = firstCallbackNode;
        scratch->currentQueue = lowerQueue;
        scratch->lowerQueue = lowerQueue;
        scratch->upperQueue = upperQueue;
        scratch->targetWidth = device.GetActiveRenderTargetWidth();
        scratch->targetHeight = device.GetActiveRenderTargetHeight();
        scratch->lastJob = chunk == chunkCount - 1;
        scratch->shadowmaskMixing = shadowmaskMixing;
        scratches.push_back(scratch);
    }

    JobFence planFence;
    PlanData plan{&loop, scratches.data(), chunkCount};
    // Planning pays off only with a second chunk to prepare, and with records and callbacks to
    // replay. Otherwise the start values set above are used.
    const bool planCallbacks = chunkCount >= 2 && recordCount > 0 && firstCallbackNode < context.nodeCount;
    if (planCallbacks)
        ScheduleJobDepends(planFence, &PlanCallbacks, &plan, loop.sortFence);
    const JobFence& before = planCallbacks ? planFence : loop.sortFence;
    // The cast converts the array without adjusting its pointers, so GfxAsyncCommand has to stay
    // at the very start of the scratch type.
    device.ExecuteAsyncCommands(before, reinterpret_cast<GfxAsyncCommand* const*>(scratches.data()), static_cast<uint32_t>(chunkCount), &RenderForwardJob,
                                &loop);
    // The planning job reads plan and the scratches array from this stack frame, so it must be
    // finished before the function returns.
    SyncFence(planFence);
    SyncFence(loop.sortFence);
}
