/*
 * Writes motion vectors for a camera whose depth texture mode asks for both depth and motion
 * vectors. A full-screen quad first writes the camera's own motion, then the opaque objects that
 * moved or need a draw of their own are drawn over it. Those objects become records in a
 * reference-counted loop object; one job sorts them, and chunk jobs that wait for the sort draw
 * them. Each chunk holds references on the loop and the render loop context until its release
 * callback runs. Finally this frame's view-projection is stored as the previous one, which the
 * next run reads.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Camera/RenderLoops/DeferredShared.h"
#include "Runtime/Camera/RenderLoops/ProbeLookups.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
// Bits of the camera's depth texture mode. Both must be set for the loop to run: mode 5 passes,
// while 4 alone returns early.
constexpr int32_t kDepthTextureModeDepth = 1;
constexpr int32_t kDepthTextureModeMotionVectors = 4;
constexpr int32_t kMotionVectorColorFormat = 13;
constexpr int32_t kMotionVectorDepthFormat = 2;
constexpr uint32_t kMotionOddNegativeScale = 1u << 2;
// Motion modes as they come out of the node flags after masking and shifting. Mode 0 leaves the
// object to the full-screen camera pass, and mode 2 gives it a record even when it stands still.
constexpr int32_t kMotionModeCameraOnly = 0;
constexpr int32_t kMotionModeForceNoMotion = 2;
// Absolute limit per matrix element, not scaled by the element's size: a shift of 0.00002 along
// one axis counts as motion.
constexpr float kUnmovedTolerance = 1e-5f;
constexpr float kMotionVectorDepthBias = -0.001f;

InstanceID s_MotionMaterial = kInstanceIDNone;

// What one object draw needs. The pointers are borrowed; the built-in material stays alive through
// the reference the loop holds. Material, shader, pass and passIndex belong together and must be
// replaced together, since a pass index has a meaning only within its own shader.
struct MotionVectorRecord
{
    SharedMaterialData* material;
    Shader* shader;
    Plexform::Pass* pass;
    uint32_t passIndex;
    uint32_t objectIndex;
    Matrix4x4f previousVP;
    Matrix4x4f previousM;
    Matrix4x4f nonJitteredVP;
};

// Data shared by the sort job and the chunk jobs of one run. The count starts at 1 for the
// creator, and each chunk adds one, so the loop lasts until both the creator and the last chunk
// have let go.
struct MotionVectorRenderLoop
{
    MotionVectorRenderLoop() : objects(kMemTempJobAlloc), records(kMemTempJobAlloc) {}
    ~MotionVectorRenderLoop()
    {
        if (cameraMaterial != nullptr)
            cameraMaterial->Release();
    }
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        // fetch_sub returns the count before the subtraction, so 1 means the last reference is
        // gone. The acquire-release order makes the other holders' writes visible before the
        // delete.
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            KESTU_DELETE(this, kMemTempJobAlloc);
    }

    std::atomic<int32_t> refCount{1};
    // Not counted by the loop itself; the chunks hold the references that keep the context valid
    // for their jobs.
    RenderLoopContext* context = nullptr;
    dynamic_array<RenderObjectData> objects;
    // Filled before the sort is scheduled and then reordered in place. Nothing may be appended
    // after that, because the chunks carry index ranges into this array.
    dynamic_array<MotionVectorRecord> records;
    SharedMaterialData* cameraMaterial = nullptr;  // one reference
    JobFence sortFence;
};

// One chunk of the draw: the sorted records from first up to, but not including, end.
struct MotionVectorRenderLoopScratch : GfxAsyncCommand
{
    ShaderPassContext passContext;
    MotionVectorRenderLoop* loop = nullptr;
    RenderLoopContext* context = nullptr;
    int32_t first = 0;
    int32_t end = 0;
};

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int32_t i = 0; i < 16; ++i)
    {
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > kUnmovedTolerance)
            return false;
    }
    return true;
}

// The first motion-vector pass of the shader's active sub-shader, -1 for none.
int32_t FindMotionVectorPass(const Shader* shader)
{
    // A null shader, a shader without runtime data and an active index out of range all end in -1,
    // so an object's shader can be passed in unchecked.
    const Plexform::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return -1;
    const int32_t active = runtime->GetActiveSubShaderIndex();
    if (active < 0 || active >= runtime->GetSubShaderCount())
        return -1;
    const Plexform::SubShader& sub = *runtime->GetSubShader(active);
    for (int32_t p = 0; p < sub.GetPassCount(); ++p)
    {
        if (sub.GetPass(p)->m_LightModeIndex == Plexform::kLightModeMotionVectors)
            return p;
    }
    return -1;
}

// Does no checks of its own. The index must come from FindMotionVectorPass for the same shader,
// with the active sub-shader unchanged since.
Plexform::Pass* ActivePass(const Shader* shader, int32_t passIndex)
{
    const Plexform::RuntimeShader* runtime = shader->GetRuntimeShader();
    return runtime->GetSubShader(runtime->GetActiveSubShaderIndex())->GetPass(passIndex);
}

// Draw order of the records. Sort key, queue and the coarse distance rise, while mesh subset key,
// full distance key and tie-break fall. With the mesh subset key placed between coarse and full
// distance, equal subsets stay together inside one distance band.
bool CompareMotionVectorRecords(const MotionVectorRecord& a, const MotionVectorRecord& b, const RenderObjectData* objects, const RenderNode* nodes)
{
    const RenderObjectData& oa = objects[a.objectIndex];
    const RenderObjectData& ob = objects[b.objectIndex];
    if (oa.rendererSortKey != ob.rendererSortKey)
        return oa.rendererSortKey < ob.rendererSortKey;
    if (oa.queue != ob.queue)
        return oa.queue < ob.queue;
    uint32_t bitsA;
    uint32_t bitsB;
    // The raw bits are compared by their top byte only: 0x41200000 and 0x41F00000 both give 0x41
    // and share a band, so the mesh subset key decides between them.
    std::memcpy(&bitsA, &oa.distanceKey, sizeof(bitsA));
    std::memcpy(&bitsB, &ob.distanceKey, sizeof(bitsB));
    if ((bitsA >> 24) != (bitsB >> 24))
        return (bitsA >> 24) < (bitsB >> 24);
    if (oa.meshSubsetKey != ob.meshSubsetKey)
        return oa.meshSubsetKey > ob.meshSubsetKey;
    if (oa.distanceKey != ob.distanceKey)
        return oa.distanceKey > ob.distanceKey;
    const uint16_t tieA = nodes[oa.nodeIndex].sortTieBreak;
    const uint16_t tieB = nodes[ob.nodeIndex].sortTieBreak;
    if (tieA != tieB)
        return tieA > tieB;
    // An object adds at most one record, so two records never tie here, and std::sort, which is
    // not stable, still gives a repeatable order.
    return a.objectIndex < b.objectIndex;
}

void MotionSortJob(void* userData)
{
    MotionVectorRenderLoop& loop = *static_cast<MotionVectorRenderLoop*>(userData);
    const RenderObjectData* objects = loop.objects.data();
    const RenderNode* nodes = loop.context->nodes;
    std::sort(loop.records.begin(), loop.records.end(),
              [&](const MotionVectorRecord& a, const MotionVectorRecord& b) { return CompareMotionVectorRecords(a, b, objects, nodes); });
}

void MotionVectorJob(GfxAsyncCommand& command, void* userData)
{
    MotionVectorRenderLoopScratch& scratch = static_cast<MotionVectorRenderLoopScratch&>(command);
    const MotionVectorRenderLoop& loop = *static_cast<const MotionVectorRenderLoop*>(userData);
    GfxDevice& device = *scratch.device;
    const RenderNode* nodes = loop.context->nodes;
    ShaderPassContext passContext;
    passContext.CopyFrom(scratch.passContext);
    BatchRenderer batch(nodes, *loop.context->renderNodeQueue, false, false, passContext.jobifiedRendering);
    for (int32_t i = scratch.first; i < scratch.end; ++i)
    {
        const MotionVectorRecord& record = loop.records[i];
        const RenderObjectData& object = loop.objects[record.objectIndex];
        const RenderNode& node = nodes[object.nodeIndex];
        // Draws still pending go out before the fade, front face and sheet values below change,
        // since those hold for a single object.
        batch.Flush(kBatchBreakDrawAlone);
        // A fading object writes its motion at full coverage.
        SetLODFadeOnDevice(device, passContext, node.lodFade > 0.0f ? 1.0f : (node.lodFade < 0.0f ? -1.0f : 0.0f));
        SetFrontFaceSign(device, (node.transformType & kMotionOddNegativeScale) != 0);
        const bool hasLast = (node.flags & kRendererHasLastPositionBit) != 0;
        const int32_t mode = static_cast<int32_t>((node.flags & kRendererMotionVectorsMask) >> kRendererMotionVectorsShift);
        DynamicPropertySheet& sheet = batch.GetPerDrawProperties();
        // The shader value and the last argument of RenderSingle both come from hasLast, so they
        // agree on whether last positions are in use.
        sheet.SetFloat(RenderLoopShaderProperties::kHasLastPositionData, 0, hasLast ? 1.0f : 0.0f);
        sheet.SetFloat(RenderLoopShaderProperties::kForceNoMotion, 0, mode == kMotionModeForceNoMotion ? 1.0f : 0.0f);
        sheet.SetFloat(RenderLoopShaderProperties::kMotionVectorDepthBias, 0, kMotionVectorDepthBias);
        sheet.SetMatrix(RenderLoopShaderProperties::kNonJitteredVP, record.nonJitteredVP);
        sheet.SetMatrix(RenderLoopShaderProperties::kPreviousVP, record.previousVP);
        sheet.SetMatrix(RenderLoopShaderProperties::kPreviousM, record.previousM);
        batch.RenderSingle(passContext, *record.material, *record.shader, *record.pass, static_cast<int32_t>(record.passIndex), nullptr, object.nodeIndex,
                           object.subMeshIndex, hasLast);
    }
    batch.End();
}

// Gives back what the chunk setup took. Releasing the loop may delete it, but its destructor does
// not touch the context, so the context reference can go first.
void ReleaseMotionScratch(GfxAsyncCommand* command)
{
    MotionVectorRenderLoopScratch* scratch = static_cast<MotionVectorRenderLoopScratch*>(command);
    ReleaseRenderLoopContextReference(scratch->context);
    scratch->loop->Release();
    KESTU_DELETE(scratch, kMemTempJobAlloc);
}

// The view-projection the device draws with for the projection and view.
Matrix4x4f DeviceViewProjection(const GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    // A copy, because the device conversion rewrites the matrix in place.
    Matrix4x4f deviceProjection = projection;
    device.CalculateDeviceProjectionMatrix(deviceProjection, GetGraphicsCaps().usesClipDepthMinusOneToOne, false);
    return deviceProjection.MultiplyInPlace(view);
}
}

void DestroyMotionVectorMaterial() { DestroyKeptMaterial(s_MotionMaterial); }

void DoMotionVectorRenderLoop(RenderLoopContext& context)
{
    GfxDevice* devicePtr = GetGfxDevicePtr();
    if (devicePtr == nullptr || context.camera == nullptr)
        return;
    CameraRenderingState* state = &DeferredRenderingState(*context.camera);
    Camera& camera = *context.camera;
    const int32_t mode = camera.GetDepthTextureMode();
    if ((mode & kDepthTextureModeDepth) == 0 || (mode & kDepthTextureModeMotionVectors) == 0 || !MotionVectorsSupported())
        return;
    Material* material = KeptBuiltinMaterial(s_MotionMaterial, kBuiltinShaderMotionVectors, 3, true);
    if (material == nullptr)
        return;
    Shader* cameraShader = material->GetShader();
    // Objects without a usable pass of their own fall back to this one, so the whole loop is given
    // up when it is missing.
    const int32_t cameraPass = FindMotionVectorPass(cameraShader);
    if (cameraPass < 0)
        return;
    GfxDevice& device = *devicePtr;
    ShaderPassContext& passContext = GetGlobalPassContext();

    // 1: the target, with a depth buffer of its own unless the camera's target can lend one.
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    // A camera target with antialiasing 1 lends its depth surface, and the motion texture then
    // gets depth format 0. Without a target texture, or with antialiasing of 2 or more, the motion
    // texture brings its own depth.
    const bool ownDepth = cameraTarget == nullptr || cameraTarget->GetAntiAliasing() >= 2;
    RenderTexture* target = GetBuiltinTempRenderTexture(*state, kBuiltinTempMotionVectors, -1, -1, ownDepth ? kMotionVectorDepthFormat : 0,
                                                        kMotionVectorColorFormat, 0, 1, 1);
    if (target == nullptr)
        return;
    target->Create();
    if (ownDepth)
        RenderTexture::SetActive(target, 0, -1, 0, 0);
    else
    {
        const RenderSurfaceHandle color = target->GetColorSurfaceHandle();
        RenderTexture::SetActiveSurfaces(1, &color, cameraTarget->GetDepthSurfaceHandle(), target, 0, -1, 0, 0);
    }

    // 2: the camera's own motion over the whole screen.
    const Matrix4x4f previousVP = camera.GetPreviousNonJitteredWorldToClip();
    // Built from the projection without jitter, like the stored previous matrix, so that a
    // sub-pixel camera offset does not show up as motion.
    const Matrix4x4f nonJitteredVP = DeviceViewProjection(device, camera.GetNonJitteredProjectionMatrix(), context.snapshot.worldToCamera);
    material->SetMatrix(RenderLoopShaderProperties::kPreviousVP, previousVP);
    material->SetMatrix(RenderLoopShaderProperties::kNonJitteredVP, nonJitteredVP);
    {
        // The quad replaces the device's view and projection; the snapshot puts them back before
        // the objects are drawn.
        GfxViewProjectionSnapshot matrices;
        GfxViewProjectionSnapshot::Capture(matrices, device);
        SetUnitOrthoProjection(device, 0.0f, context.snapshot.farClip);
        // Pass 2 goes with an own depth buffer, pass 1 with the borrowed one. A result with all
        // bits set skips the quad, but the object draws still follow.
        const uint32_t channels = material->SetPass(ownDepth ? 2 : 1, passContext, 0);
        if (channels != 0xFFFFFFFFu)
            DrawScreenRectQuad(device, camera, channels, context.snapshot.nearClip);
        GfxViewProjectionSnapshot::Restore(matrices);
    }

    // 3: the objects that moved or write their own motion.
    MotionVectorRenderLoop* loop = KESTU_NEW(MotionVectorRenderLoop, kMemTempJobAlloc)();
    loop->context = &context;
    // The loop keeps its own list, and objectIndex in the records refers to this one.
    loop->objects = context.opaqueObjects;
    loop->cameraMaterial = material->AcquireSharedMaterialData();
    Plexform::Pass* cameraMotionPass = ActivePass(cameraShader, cameraPass);
    for (size_t i = 0; i < loop->objects.size(); ++i)
    {
        const RenderObjectData& object = loop->objects[i];
        const RenderNode& node = context.nodes[object.nodeIndex];
        const int32_t motion = static_cast<int32_t>((node.flags & kRendererMotionVectorsMask) >> kRendererMotionVectorsShift);
        if (motion == kMotionModeCameraOnly)
            continue;
        const int32_t ownPass = FindMotionVectorPass(object.shader);
        SharedMaterialData* objectMaterial = object.materialIndex < node.materialCount ? node.materials[object.materialIndex].material : nullptr;
        // An object is left out only if all of these hold. One that stands still is therefore
        // recorded if it has the last-position flag or its own motion pass, and a forced one is
        // drawn so that kForceNoMotion reaches its pixels in place of the camera's motion.
        if ((node.flags & kRendererHasLastPositionBit) == 0 && ownPass < 0 && motion != kMotionModeForceNoMotion &&
            SameMatrix(node.worldMatrix, node.previousWorldMatrix))
            continue;
        MotionVectorRecord record{loop->cameraMaterial, cameraShader, cameraMotionPass, static_cast<uint32_t>(cameraPass), static_cast<uint32_t>(i),
                                  previousVP, node.previousWorldMatrix, nonJitteredVP};
        // An own pass without a material keeps the built-in one filled in above.
        if (ownPass >= 0 && objectMaterial != nullptr)
        {
            record.material = objectMaterial;
            record.shader = object.shader;
            record.pass = ActivePass(object.shader, ownPass);
            record.passIndex = static_cast<uint32_t>(ownPass);
        }
        loop->records.push_back(record);
    }

    // 4-6: sort and draw in jobs.
    ScheduleJob(loop->sortFence, &MotionSortJob, loop);
    const int32_t recordCount = static_cast<int32_t>(loop->records.size());
    const int32_t jobCount = std::max(1, GetJobWorkerCount());
    // At least 128 records per chunk, so small scenes do not spread over many jobs. With 1000
    // records and 4 workers perJob is 251 and chunkCount 1250 / 251 = 4, the last chunk covering
    // 753 to 1000. With no records there is still one chunk, running from 0 to 0.
    const int32_t perJob = std::max(128, recordCount / jobCount + 1);
    const int32_t chunkCount = std::max(1, (recordCount + perJob - 1) / perJob);
    dynamic_array<MotionVectorRenderLoopScratch*> scratches(kMemTempJobAlloc);
    for (int32_t chunk = 0; chunk < chunkCount; ++chunk)
    {
        MotionVectorRenderLoopScratch* scratch = KESTU_NEW(MotionVectorRenderLoopScratch, kMemTempJobAlloc)();
        scratch->device = nullptr;
        scratch->release = &ReleaseMotionScratch;
        scratch->passContext.CopyFrom(passContext);
        // Taken before the commands are handed over, since ReleaseMotionScratch drops one loop and
        // one context reference per chunk.
        loop->AddRef();
        scratch->loop = loop;
        context.AddRef();
        scratch->context = &context;
        scratch->first = std::min(recordCount, chunk * perJob);
        scratch->end = std::min(recordCount, (chunk + 1) * perJob);
        scratches.push_back(scratch);
    }
    // The cast treats an array of scratch pointers as base pointers, which needs GfxAsyncCommand
    // to stay the first base at offset zero. The sort fence goes along because the ranges mean
    // sorted positions.
    device.ExecuteAsyncCommands(loop->sortFence, reinterpret_cast<GfxAsyncCommand* const*>(scratches.data()), static_cast<uint32_t>(chunkCount),
                                &MotionVectorJob, loop);
    // The sort job holds no reference on the loop, so it must be finished before the creator's
    // reference is dropped.
    SyncFence(loop->sortFence);

    // 7: finish.
    loop->Release();
    RenderTexture::SetActive(cameraTarget, 0, -1, 0, 0);
    if (passContext.properties != nullptr)
        passContext.properties->SetTexture(TexturePropertyKey(RenderLoopShaderProperties::kCameraMotionVectorsTexture), target);
    if (camera.IsStereoEnabled())
        camera.SetCurrentStereoNonJitteredWorldToClip(state->eye, nonJitteredVP);
    else
        camera.SetCurrentNonJitteredWorldToClip(nonJitteredVP);
    // Has to come after the current matrix is set above and after previousVP was read, or this
    // frame would be compared with itself.
    camera.CopyCurrentToPreviousWorldToClip();
}
