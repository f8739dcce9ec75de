/*
 * Draws a light's casters into a pooled shadow map. RenderShadowMap waits for the header's job,
 * gets the texture, publishes the light's shader values and cuts the casters into scratches, laid
 * out group after group: a group is a cascade, a cube face or the whole spot map. The routine for
 * the light type then sets up each group and hands its scratches to the device, whose jobs lead to
 * DrawShadowCasters for filtering, sorting and batching. Jobs share the header, while each scratch
 * carries its own caster slice and pass context. The light's command buffers run around the draws.
 */
#include "Runtime/Camera/Shadows/ShadowMapDrawing.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Billboards.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/LightingLimits.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/CommandBufferExecute.h"
#include "Runtime/Camera/Scene/CullingTests.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
// Activation flags of a shadow pass: the caller's, and no resolve or
// restore of what the target held.
constexpr uint32_t kShadowActivationFlags = 4 | 8;
constexpr uint32_t kTempCubeFlag = 1;
constexpr int32_t kFilterPoint = 0;
constexpr int32_t kFilterBilinear = 1;

// One draw of one caster: caster indexes the scratch's slice, draw the header's shared draw list.
// Indices keep the item at 16 bytes, cheap to move while sorting.
struct SortItem
{
    uint64_t key;
    uint32_t caster;
    uint32_t draw;
};

// The light's command buffers of the event whose mask shares a bit with the
// pass mask, with the global pass context.
void RunLightEvent(const ShadowMapJobHeader& header, int32_t event, uint32_t mask)
{
    if (header.light != nullptr)
        ExecuteLightCommandBuffers(header.light->commandBuffers, event, mask, GetGlobalPassContext());
}

// Doubles the bias where the device asks for it, so 0.05 becomes 0.1. Spot and point lights use
// this; the directional path scales header.bias by the projection instead.
float DepthBias(const ShadowMapJobHeader& header)
{
    return GetGraphicsCaps().usesDoubleDepthBias ? header.bias * 2.0f : header.bias;
}

// Mirrored transforms reverse triangle winding; the sign tells DrawShadowCasters when to invert it
// and break the batch.
int32_t NodeSign(const RenderNode& node)
{
    return (node.transformType & kOddNegativeScaleTransform) != 0 ? -1 : 1;
}

// True when bits 2 to 5 of the flags hold exactly 1: 0x04 passes, 0x24 gives 9 and fails. Such
// nodes are drawn with the normal-offset part of the bias set to zero.
bool IsBiasVariant(const RenderNode& node)
{
    return ((node.flags >> 2) & 0xFu) == 1u;
}

// Empty because a scratch is freed through its own reference count in Release, not through the
// command's callback.
void ReleaseScratchCommand(GfxAsyncCommand*) {}

// The downcast holds because RunGroup queues nothing but scratches and passes the header along
// with them.
void RunScratchJob(GfxAsyncCommand& command, void* header)
{
    DrawShadowCastersJob(static_cast<ShadowMapJobHeaderScratch&>(command), *static_cast<const ShadowMapJobHeader*>(header));
}

// The header's casters split over groups of scratches: every group gets the
// whole caster list in equal consecutive slices, the last slice taking the
// remainder.
void MakeScratches(ShadowMapJobHeader& header, int32_t groups, dynamic_array<ShadowMapJobHeaderScratch*>& scratches)
{
    const int32_t casterCount = static_cast<int32_t>(header.casters.size());
    // Rounds up, so one caster beyond a full job adds another job. The device's render job count
    // then caps the number, and the lower bound of one keeps the slice division from dividing by
    // zero.
    const int32_t neededJobs = std::max(1, (casterCount + kShadowCastersPerRenderJob - 1) / kShadowCastersPerRenderJob);
    const int32_t perGroup = std::max(1, std::min(GetGfxDevice().GetRenderJobCount(), neededJobs));
    const BuildSettings* build = GetBuildSettingsPtr();
    const bool dynamicBatching = build == nullptr || build->enableDynamicBatching;
    const int32_t slice = casterCount / perGroup;
    for (int32_t group = 0; group < groups; ++group)
    {
        for (int32_t job = 0; job < perGroup; ++job)
        {
            ShadowMapJobHeaderScratch* scratch = KESTU_NEW(ShadowMapJobHeaderScratch, kMemTempJobAlloc)();
            scratch->cascadeIndex = group;
            scratch->allowDynamicBatching = dynamicBatching;
            // With 10 casters and 3 jobs the slice is 3 and the ranges are 0-3, 3-6 and 6-10, ends
            // excluded.
            const int32_t first = job * slice;
            const int32_t end = job == perGroup - 1 ? casterCount : first + slice;
            scratch->casters.assign(header.casters.begin() + first, header.casters.begin() + end);
            scratches.push_back(scratch);
        }
    }
}

// Runs the scratches of one group as device render jobs, each with a copy of
// the pass context as it is now.
void RunGroup(ShadowMapJobHeader& header, ShaderPassContext& passContext, ShadowMapJobHeaderScratch* const* scratches, int32_t count)
{
    if (count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // The command records sit behind the scratches' virtual table: each
    // pointer is converted, not the array.
    dynamic_array<GfxAsyncCommand*> commands(kMemTempJobAlloc);
    commands.reserve(count);
    for (int32_t i = 0; i < count; ++i)
    {
        scratches[i]->passContext.CopyFrom(passContext);
        // While device is null, DrawShadowCastersJob falls back to the global one.
        scratches[i]->device = nullptr;
        scratches[i]->release = &ReleaseScratchCommand;
        commands.push_back(scratches[i]);
    }
    device.ExecuteAsyncCommands(header.jobFence, commands.data(), static_cast<uint32_t>(count), &RunScratchJob, &header);
}

// Fills colour and depth alike with 1, so formats that store depth as colour start from the same
// value as those that use the depth buffer.
void ClearShadowMap(GfxDevice& device)
{
    device.Clear(kGfxClearAll, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
}

void SetShadowBias(GfxDevice& device, const Vector4f& bias)
{
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.Vector(kShaderVecLightShadowBias) = bias;
    builtins.dirty = true;
}

void SetPassMatrices(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f& view)
{
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    Camera::SetCameraClipPlanes(device);
}

// All cascades share one target as a grid of tiles, so it is activated and cleared once, before
// the loop. Cascades that are invalid or not computed are skipped, which leaves their tiles
// undrawn.
void RenderDirectional(ShadowMapJobHeader& header, RenderTexture& texture, ShaderPassContext& passContext, uint32_t flags,
                       const dynamic_array<ShadowMapJobHeaderScratch*>& scratches, int32_t perGroup)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(&texture, 0, -1, 0, flags);
    ClearShadowMap(device);
    RunLightEvent(header, 0, kShadowEventMaskAllCascades);
    BillboardCameraScope billboards(passContext.keywords, device.GetBuiltinParamValues());
    const float normalBias = DirectionalShadowNormalBias(header);
    for (int32_t row = 0; row < header.cascadeRows; ++row)
    {
        for (int32_t column = 0; column < header.cascadeColumns; ++column)
        {
            // Tiles are numbered row by row: with 2 columns, row 1 column 0 is cascade 2, whose
            // viewport starts at (0, tileHeight).
            const int32_t i = row * header.cascadeColumns + column;
            if (i >= header.cascadesComputed || i >= kMaxShadowCascades || header.cascades[i].valid == 0)
                continue;
            const ShadowCascade& cascade = header.cascades[i];
            SetPassMatrices(device, cascade.projection, cascade.view);
            billboards.Set(false, cascade.view, cascade.lightToWorld.GetPosition());
            // Has to follow SetPassMatrices, as the bias is scaled by the depth scale of the
            // projection the device now holds. A bias of 0.05 and an element of -0.02 give 0.001.
            const Matrix4x4f& p = device.GetDeviceProjectionMatrix();
            // The normal offset follows the coarser texel axis: a normal bias of 0.4 with texel
            // sizes 0.01 and 0.02 gives 0.008.
            SetShadowBias(device, Vector4f(-(header.bias * p.m_Data[10]), 1.0f, normalBias * std::max(cascade.texelSizeX, cascade.texelSizeY), 0.0f));
            device.SetViewport(RectInt{column * header.tileWidth, row * header.tileHeight, header.tileWidth, header.tileHeight});
            // A single cascade keeps a one-texel border clear, so clamped
            // samples beyond the map read the clear value.
            if (header.cascadeCount == 1)
                device.SetScissorRect(RectInt{column * header.tileWidth + 1, row * header.tileHeight + 1, header.tileWidth - 2, header.tileHeight - 2});
            // Cascade bits start above the six face bits (1 to 32), so cascades 0 to 3 use 64,
            // 128, 256 and 512.
            RunLightEvent(header, 4, 64u << i);
            // Group i owns the scratches from i * perGroup up to (i + 1) * perGroup; with perGroup
            // 2, cascade 1 runs scratches 2 and 3. Without casters perGroup is 0 and just the
            // light events run.
            if (perGroup > 0 && (i + 1) * perGroup <= static_cast<int32_t>(scratches.size()))
                RunGroup(header, passContext, scratches.data() + i * perGroup, perGroup);
            RunLightEvent(header, 5, 64u << i);
            // Lifted again so that the scissor does not clip what is drawn after this cascade.
            if (header.cascadeCount == 1)
                device.DisableScissor();
        }
    }
}

// Each cube face is a target of its own, so activation, clear and matrices repeat per face. The
// bias does not vary by face and was already written by SetLightValues.
void RenderPoint(ShadowMapJobHeader& header, RenderTexture& texture, ShaderPassContext& passContext, uint32_t flags,
                 const dynamic_array<ShadowMapJobHeaderScratch*>& scratches, int32_t perGroup)
{
    GfxDevice& device = GetGfxDevice();
    for (int32_t face = 0; face < kShadowCubeFaceCount; ++face)
    {
        RenderTexture::SetActive(&texture, 0, face, 0, flags);
        ClearShadowMap(device);
        // This event belongs to the whole map, so it runs once, after the first face is bound and
        // cleared.
        if (face == 0)
            RunLightEvent(header, 0, kShadowEventMaskAllFaces);
        BillboardCameraScope billboards(passContext.keywords, device.GetBuiltinParamValues());
        billboards.Set(true, header.pointFaces[face].view, header.lightPosition);
        SetPassMatrices(device, header.pointFaces[face].projection, header.pointFaces[face].view);
        RunLightEvent(header, 4, 1u << face);
        // More than five scratches means at least one for each of the six faces.
        if (perGroup > 0 && static_cast<int32_t>(scratches.size()) > 5)
            RunGroup(header, passContext, scratches.data() + face * perGroup, perGroup);
        RunLightEvent(header, 5, 1u << face);
    }
}

void RenderSpot(ShadowMapJobHeader& header, RenderTexture& texture, ShaderPassContext& passContext, uint32_t flags,
                const dynamic_array<ShadowMapJobHeaderScratch*>& scratches)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(&texture, 0, -1, 0, flags);
    ClearShadowMap(device);
    RunLightEvent(header, 0, kShadowEventMaskSpot);
    SetPassMatrices(device, header.spotProjection, header.spotView);
    BillboardCameraScope billboards(passContext.keywords, device.GetBuiltinParamValues());
    billboards.Set(false, header.spotView, header.lightPosition);
    // With reversed depth, farther means smaller, so the bias changes sign: 0.05, if doubled by
    // DepthBias, becomes -0.1.
    SetShadowBias(device, Vector4f(DepthBias(header) * (header.reversedDepth ? -1.0f : 1.0f), 0.0f, 0.0f, 0.0f));
    RunLightEvent(header, 4, kShadowEventMaskSpot);
    RunGroup(header, passContext, scratches.data(), static_cast<int32_t>(scratches.size()));
    RunLightEvent(header, 5, kShadowEventMaskSpot);
}

// The w of the light position separates a direction (0) from a point (1). Only the point branch
// writes the bias here; the directional and spot routines write theirs later.
void SetLightValues(const ShadowMapJobHeader& header)
{
    BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    const Vector3f& position = header.lightPosition;
    if (header.lightType == kLightDirectional)
    {
        builtins.Vector(kShaderVecWorldSpaceLightPos0) = Vector4f(header.lightDirection.x, header.lightDirection.y, header.lightDirection.z, 0.0f);
    }
    else if (header.lightType == kLightPoint)
    {
        // A range of 10 gives 0.1; a range of zero or less gives 0 instead of a division by zero.
        builtins.Vector(kShaderVecLightPositionRange) = Vector4f(position.x, position.y, position.z, header.range > 0.0f ? 1.0f / header.range : 0.0f);
        builtins.Vector(kShaderVecWorldSpaceLightPos0) = Vector4f(position.x, position.y, position.z, 1.0f);
        builtins.Vector(kShaderVecLightShadowBias) = Vector4f(DepthBias(header), 0.0f, 0.0f, 0.0f);
    }
    else
    {
        builtins.Vector(kShaderVecWorldSpaceLightPos0) = Vector4f(position.x, position.y, position.z, 1.0f);
    }
    builtins.dirty = true;
}
} // namespace

ShadowMapJobHeaderScratch::ShadowMapJobHeaderScratch() : casters(kMemTempJobAlloc)
{
    device = nullptr;
    release = &ReleaseScratchCommand;
}

ShadowMapJobHeaderScratch::~ShadowMapJobHeaderScratch() = default;

// fetch_sub returns the count before the decrement, so 1 marks the last holder. Acquire-release
// ordering makes the other holders' writes visible before the delete. A caller must not touch the
// object once it has given up its reference.
void ShadowMapJobHeaderScratch::Release()
{
    if (referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        KESTU_DELETE(this, kMemTempJobAlloc);
}

// The scaled bias needs every condition to hold: shadow type 2 plus support from the device, the
// tier and the quality level. If one fails, the plain normalBias is returned. The header's light
// values must be final by this call.
float DirectionalShadowNormalBias(const ShadowMapJobHeader& header)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool soft = header.shadowType == 2 && caps.hasSoftShadowSampling && header.tierCascades && header.hasShadows && header.hasSoftShadows &&
                      !caps.hasSoftShadowsUnsupported && header.qualityShadows > 1 && header.qualityShadowDistance > 0.0f;
    return soft ? header.normalBias * kSoftShadowNormalBiasScale : header.normalBias;
}

// The returned texture is still held from the pool. nullptr means that no map was drawn: there was
// no pool, the size was empty, or the buffer could not be had or created.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, ShaderPassContext& passContext, uint32_t extraActivationFlags)
{
    RenderTexturePool* pool = GetRenderTexturePool();
    if (pool == nullptr || header.width <= 0 || header.height <= 0)
        return nullptr;
    // The matrix job writes the light's values (its shadow type among them)
    // into the header on a worker: nothing of the header is read before it ends.
    SyncFenceNoClear(header.jobFence);
    GfxDevice& device = GetGfxDevice();
    // The OpenGL ES and Metal renderers take a 16-bit depth buffer.
    const int32_t depthFormat = kShadowMapDepth16;
    RenderTexture* texture = pool->GetTempBuffer(header.width, header.height, depthFormat, header.colorFormat, header.isCube ? kTempCubeFlag : 0, 1, 1, 0);
    if (texture == nullptr)
        return nullptr;
    // Bilinear filtering is kept to the native shadow-map format, where comparison results can be
    // blended. Averaging raw depths across an edge would give a depth that belongs to neither
    // surface.
    const bool filtered = header.colorFormat == kShadowMapColorFormatShadowMap &&
                          (GetGraphicsCaps().shadowMapsAlwaysFiltered || header.tierCascades || header.shadowType > 1);
    texture->SetName("Shadowmap");
    texture->SetFilterMode(filtered ? kFilterBilinear : kFilterPoint);
    texture->ApplySettings();
    // If the texture has to be created and that fails, it goes back to the pool so that it does
    // not stay taken.
    if (!texture->IsCreated() && !texture->Create())
    {
        pool->ReleaseTempBuffer(texture);
        return nullptr;
    }

    const uint32_t eventMask = header.lightType == kLightPoint ? kShadowEventMaskAllFaces
                               : header.lightType == kLightSpot ? kShadowEventMaskSpot
                                                                : kShadowEventMaskAllCascades;
    SetLightValues(header);

    // A directional light with no computed cascade gets zero groups: no scratch is made, yet the
    // map is still cleared and returned.
    const int32_t groups = header.lightType == kLightDirectional ? std::max(0, std::min(header.cascadesComputed, kMaxShadowCascades))
                           : header.lightType == kLightPoint     ? kShadowCubeFaceCount
                                                                 : 1;
    dynamic_array<ShadowMapJobHeaderScratch*> scratches(kMemTempJobAlloc);
    if (!header.casters.empty())
        MakeScratches(header, groups, scratches);
    // Divides evenly because MakeScratches adds the same number to each group: 4 cascades with 3
    // jobs each make 12 scratches, 3 per group.
    const int32_t perGroup = groups > 0 ? static_cast<int32_t>(scratches.size()) / groups : 0;

    const bool backface = device.GetRenderState().userBackfaceMode;
    device.SetUserBackfaceMode(header.isCube);
    const uint32_t flags = extraActivationFlags | kShadowActivationFlags;
    if (header.lightType == kLightPoint)
        RenderPoint(header, *texture, passContext, flags, scratches, perGroup);
    else if (header.lightType == kLightDirectional)
        RenderDirectional(header, *texture, passContext, flags, scratches, perGroup);
    else
        RenderSpot(header, *texture, passContext, flags, scratches);
    device.SetUserBackfaceMode(backface);
    RunLightEvent(header, 1, eventMask);
    // Covers the scratches of skipped cascades too, which were made but not run.
    for (ShadowMapJobHeaderScratch* scratch : scratches)
        scratch->Release();
    return texture;
}

// The scratch's cascadeIndex picks a mask bit for directional lights and a cube face for point
// lights; spot casters are tested against mask bit 0.
void DrawShadowCastersJob(ShadowMapJobHeaderScratch& scratch, const ShadowMapJobHeader& header)
{
    GfxDevice& device = scratch.device != nullptr ? *scratch.device : GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    // Wireframe would leave just outlines in the map, so it is off during the draws and restored
    // afterwards.
    device.SetWireframe(false);
    if (header.lightType == kLightDirectional)
    {
        DrawShadowCasters(scratch.cascadeIndex, scratch, header, nullptr);
    }
    else if (header.lightType == kLightPoint)
    {
        const ShadowCubeFace& face = header.pointFaces[std::clamp(scratch.cascadeIndex, 0, kShadowCubeFaceCount - 1)];
        Matrix4x4f clip;
        MultiplyMatrices4x4(&face.projection, &face.view, &clip);
        Plane planes[kMaxCullingPlanes];
        ExtractProjectionPlanes(clip, planes);
        // Takes the place of the cascade mask for point lights, where one caster can touch several
        // faces. Entry i belongs to scratch.casters[i], not to the header's list, and a caster
        // without bounds is left out.
        dynamic_array<uint8_t> visible(kMemTempJobAlloc);
        visible.resize_uninitialized(scratch.casters.size());
        for (size_t i = 0; i < scratch.casters.size(); ++i)
        {
            const AABB* bounds = scratch.casters[i].bounds;
            visible[i] = bounds != nullptr && IntersectAABBPlanes(*bounds, planes, 4) ? 1 : 0;
        }
        DrawShadowCasters(0, scratch, header, visible.data());
    }
    else
    {
        DrawShadowCasters(0, scratch, header, nullptr);
    }
    device.SetWireframe(wireframe);
}

// Packs the draw order into 64 bits: two-sided in bit 63, material hash in 40 to 62, batching data
// from 24 to 39, and for nodes outside static batches the submesh in 16 to 23 and depth in 0 to
// 13. DrawShadowCasters reads the bits from 40 up to find batch breaks, so a change of layout has
// to be made in both.
uint64_t ShadowCasterSortKey(const RenderNode& node, const ShadowCasterDraw& draw, const AABB& bounds, const Matrix4x4f& cullWorldToClip)
{
    uint64_t low;
    // Static batches sort by first submesh in place of depth, which puts neighbouring ranges next
    // to each other.
    if (node.staticBatchInfo.subMeshCount != 0)
    {
        low = node.staticBatchInfo.firstSubMesh;
    }
    else
    {
        const Vector3f c = bounds.GetCenter();
        const float z = cullWorldToClip.Get(2, 0) * c.x + cullWorldToClip.Get(2, 1) * c.y + cullWorldToClip.Get(2, 2) * c.z + cullWorldToClip.Get(2, 3);
        const float w = cullWorldToClip.Get(3, 0) * c.x + cullWorldToClip.Get(3, 1) * c.y + cullWorldToClip.Get(3, 2) * c.z + cullWorldToClip.Get(3, 3);
        float depth = w != 0.0f ? z / w : 0.0f;
        // The negated test also turns NaN into 0; converting NaN to an integer is undefined.
        if (!(depth > 0.0f))
            depth = 0.0f;
        // The result fits 14 bits. A depth of 0.5 gives 8191, and with submesh 2 the low part is
        // 131072 + 8191 = 139263.
        const uint64_t bucket = static_cast<uint64_t>(std::min(depth, 1.0f) * 16383.0f);
        low = bucket | (static_cast<uint64_t>(draw.subMeshIndex & 0xFF) << 16);
    }
    const uint64_t batching = static_cast<uint64_t>(node.batchingData[0] & 0xFFFFu) << 24;
    const uint64_t material = draw.material != nullptr ? static_cast<uint64_t>(draw.material->programParameterHash & 0x7FFFFFu) << 40 : 0;
    const bool twoSided = ((node.flags & kRendererCastShadowsMask) >> kRendererCastShadowsShift) == static_cast<uint32_t>(kShadowCastingTwoSided);
    return low | batching | material | (twoSided ? (uint64_t(1) << 63) : 0);
}

// Takes casters by the visibility list when there is one, else by bit index of their cascade mask.
// Their draws are sorted so that equal state is adjacent, then fed to a BatchRenderer, with state
// changed between batches.
void DrawShadowCasters(int32_t index, ShadowMapJobHeaderScratch& scratch, const ShadowMapJobHeader& header, const uint8_t* visibility)
{
    GfxDevice& device = scratch.device != nullptr ? *scratch.device : GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const RenderNode* nodes = header.renderNodes.GetNodes();
    const int32_t nodeCount = header.renderNodes.GetNodeCount();
    const int32_t drawCount = static_cast<int32_t>(header.casterDraws.size());

    dynamic_array<SortItem> items(kMemTempJobAlloc);
    for (size_t j = 0; j < scratch.casters.size(); ++j)
    {
        const ShadowCaster& caster = scratch.casters[j];
        const bool wanted = visibility != nullptr ? (visibility[j] & 1u) != 0 : (caster.cascadeMask & (1u << index)) != 0;
        if (!wanted || caster.nodeIndex < 0 || caster.nodeIndex >= nodeCount || caster.bounds == nullptr)
            continue;
        const RenderNode& node = nodes[caster.nodeIndex];
        // Clamped to the draw list at both ends, so an empty or reversed range adds nothing.
        for (int64_t d = std::max<int64_t>(0, caster.firstDraw); d < std::min<int64_t>(caster.endDraw, drawCount); ++d)
        {
            const uint64_t key = ShadowCasterSortKey(node, header.casterDraws[d], *caster.bounds, header.cameraInfo.cullWorldToClip);
            items.push_back(SortItem{key, static_cast<uint32_t>(j), static_cast<uint32_t>(d)});
        }
    }
    device.GetFrameStats().GetCameraStats().shadowCasters += static_cast<int32_t>(items.size());
    // Returns before any device state is changed, so nothing needs restoring.
    if (items.empty())
        return;
    std::sort(items.begin(), items.end(), [](const SortItem& a, const SortItem& b) { return a.key < b.key; });

    device.SetGlobalDepthBias(1.0f, 1.0f);
    RenderNodeQueue& queue = const_cast<RenderNodeQueue&>(header.renderNodes);
    BatchRenderer batch(nodes, queue, scratch.allowDynamicBatching, false, scratch.passContext.jobifiedRendering);
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    // Kept for the restore at the end. The variant drops z, the normal offset, and leaves the
    // depth bias as it is.
    const Vector4f bias = builtins.Vector(kShaderVecLightShadowBias);
    const Vector4f biasWithoutNormal(bias.x, bias.y, 0.0f, bias.w);

    bool started = false;
    uint64_t batchBits = 0;
    int32_t previousSign = 0;
    bool previousVariant = false;
    // Take upper bits 5, 5, 7 with the second item mirrored: the first starts a batch and applies
    // its pass, the second breaks for winding but keeps the pass, the third breaks with reason 11
    // and applies a new one.
    for (const SortItem& item : items)
    {
        const ShadowCaster& caster = scratch.casters[item.caster];
        const RenderNode& node = nodes[caster.nodeIndex];
        const ShadowCasterDraw& draw = header.casterDraws[item.draw];
        const int32_t sign = NodeSign(node);
        const bool variant = IsBiasVariant(node);
        const uint64_t upper = item.key >> 40;
        const uint8_t batchingByte = static_cast<uint8_t>(node.batchingData[0] & 0xFFu);
        BatchBreakReason reason = kBatchBreakNone;
        // Tested first because the previous values mean nothing yet; upper bits of 0 would
        // otherwise match the initial batchBits.
        if (!started)
            reason = kBatchBreakOtherState;
        else if ((upper >> 23) != (batchBits >> 23))
            reason = static_cast<BatchBreakReason>(10);
        else if (upper != batchBits)
            reason = static_cast<BatchBreakReason>(11);
        else if (sign != previousSign || variant != previousVariant)
            reason = kBatchBreakOtherState;
        else
            reason = batch.CanAddToBatch(node, batchingByte);
        if (reason != kBatchBreakNone)
        {
            // Has to come before the state changes below, since the queued draws were gathered
            // under the old state.
            batch.Flush(reason);
            // A new winding sign or a refusal by the batch needs no new pass; changed upper bits
            // or a changed bias do.
            const bool refetch = !started || upper != batchBits || variant != previousVariant;
            if (!started || variant != previousVariant)
            {
                builtins.Vector(kShaderVecLightShadowBias) = variant ? biasWithoutNormal : bias;
                batch.MarkBuiltinsChanged();
            }
            device.SetInvertWindingFromTransform(sign < 0);
            const bool twoSided = (item.key >> 63) != 0;
            device.SetForceCullMode(twoSided ? kCullOff : kCullUnknown);
            if (refetch && draw.shader != nullptr && draw.material != nullptr)
            {
                int32_t passIndex = 0;
                Plexform::Pass* pass = draw.shader->GetShadowCasterPass(draw.subShaderIndex, passIndex);
                if (pass != nullptr)
                    batch.ApplyPass(scratch.passContext, const_cast<SharedMaterialData&>(*draw.material), *draw.shader, *pass, passIndex, batchingByte,
                                    false, nullptr);
            }
            started = true;
            batchBits = upper;
        }
        previousSign = sign;
        previousVariant = variant;
        batch.Add(RenderNodeBatchEntry{caster.nodeIndex, draw.subMeshIndex});
    }
    // Ends the last batch while its state is still set, so the restores have to stay after it.
    batch.End();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    device.SetForceCullMode(kCullUnknown);
    // The last batch may have left the variant without the normal offset, which would carry over
    // into later draws.
    builtins.Vector(kShaderVecLightShadowBias) = bias;
}
