/*
 * Sets per-object lighting values on a batch renderer while nodes are being drawn: probe lighting
 * and occlusion, LOD fade, lightmap scale-offset and the probe volume. Small state structs
 * remember what was last asked for, so a node with the same value does not break the batch. When a
 * vector or volume changes, the draws already added are flushed first, and then the new value goes
 * to both the builtin values and the per-draw sheet. The Init functions store the batch renderer
 * and a matching start value, so they must run before the functions that use their state.
 */
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/BuiltinPropertyWrites.h"
#include "Runtime/Camera/RenderLoops/ProbeShaderProperties.h"
#include "Runtime/Camera/RenderLoops/RenderLoopKeywords.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/GI/LightProbeData.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Lightmap indices from this one on mean none.
constexpr uint16_t kFirstNoLightmapIndex = 0xFFFE;
constexpr float kNegativeFadeTolerance = 1e-6f;
// Compared with a squared distance, so it stands for a difference of about 0.00001 in length.
constexpr float kOcclusionTolerance = 1e-10f;
constexpr float kFlatVolumeTolerance = 1e-10f;

// For such nodes tetrahedronIndex picks a probe entry directly and the interpolation weights are
// not used.
bool UsesCustomProbe(const RenderNode& node) { return (node.flags & kRendererCustomSHBit) != 0; }

int32_t SignClass(float value) { return value < 0.0f ? -1 : (value > 0.0f ? 1 : 0); }

// 0xFFFE and 0xFFFF both mean no lightmap; 0xFFFD is the last index that counts.
bool HasLightmap(const RenderNode& node) { return node.lightmapIndex < kFirstNoLightmapIndex; }

// A vector whose draws may already be pending: those are drawn first, under
// the value they were added with.
void ChangeBuiltinVector(BatchRenderer& batch, BuiltinShaderVectorParam param, const Vector4f& value, BatchBreakReason reason)
{
    // The flush has to come before the write, or pending draws would pick up the new value. An
    // equal value is written again without breaking the batch.
    if (batch.GetBuiltins().Vector(param) != value)
        batch.Flush(reason);
    WriteBuiltinVector(batch.GetBuiltins(), batch.GetPerDrawProperties(), param, value);
}

// Does not flush; a caller with draws pending must do that first. The three vectors are handed
// back so that the same numbers can go into the per-draw sheet.
void WriteProbeVolume(BuiltinShaderParamValues& builtins, const LightProbeProxyVolumeData& data, bool enabled, Vector4f vectors[3])
{
    const Vector3f& c = data.center;
    const Vector3f& e = data.extents;
    // Extents that are practically zero would blow up the division below, so such a volume gets an
    // inverse size of 1.
    const bool flat = e.x * e.x + e.y * e.y + e.z * e.z <= kFlatVolumeTolerance;
    vectors[0] = Vector4f(c.x - e.x, c.y - e.y, c.z - e.z, 0.0f);
    // Extents are half sizes, so 0.5 / e is one over the full size. With center x 10 and extent x
    // 2 the minimum is 8 and the inverse size 0.25, which puts x = 10 at (10 - 8) * 0.25 = 0.5,
    // the middle of the volume.
    vectors[1] = enabled && !flat ? Vector4f(0.5f / e.x, 0.5f / e.y, 0.5f / e.z, 0.0f) : Vector4f(1.0f, 1.0f, 1.0f, 0.0f);
    vectors[2] = Vector4f(enabled ? 1.0f : 0.0f, data.globalSpace ? 1.0f : 0.0f, data.texelSize, 0.0f);
    builtins.Vector(kShaderVecProbeVolumeMin) = vectors[0];
    builtins.Vector(kShaderVecProbeVolumeSizeInv) = vectors[1];
    builtins.Vector(kShaderVecProbeVolumeParams) = vectors[2];
    builtins.Matrix(kShaderMatProbeVolumeWorldToObject) = data.worldToObject;
    AssignTextureProperty(builtins.texEnvs[kShaderTexEnvProbeVolumeSH], data.shTexture, kTexDim3D, 0, BuiltinTexEnvName(kShaderTexEnvProbeVolumeSH));
    builtins.dirty = true;
}
}  // namespace

// ---- probe SH and occlusion

void SetSHForNode(SHProbeState& state, const LightingSnapshot& probes, const RenderNode& node, bool probeLit)
{
    float sh[kSphericalHarmonicsL2Floats];
    const LightProbeData* data = GetLightProbeData(probes);
    // A scene without probe data lights probe-lit objects with the ambient probe.
    if (probeLit && data != nullptr)
    {
        if (UsesCustomProbe(node))
            GetProbeSH(*data, node.probeCell.tetrahedronIndex, sh);
        else
            InterpolateProbeSH(*data, node.probeCell.tetrahedronIndex, node.probeCell.weights, sh);
    }
    else
        std::memcpy(sh, probes.ambientSH, sizeof(sh));

    bool same = true;
    // Stops at the first coefficient that differs. The comparison is exact, so even a tiny change
    // is applied.
    for (int i = 0; i < kSphericalHarmonicsL2Floats && same; ++i)
        same = sh[i] == state.coefficients[i];
    if (same)
        return;
    std::memcpy(state.coefficients, sh, sizeof(sh));
    ApplySH(*state.batchRenderer, sh);
}

void InitProbesOcclusionState(ProbesOcclusionState& state, BatchRenderer& batchRenderer)
{
    // Starts at zero while a node without probe occlusion asks for all ones, so the first such
    // node differs and writes its value.
    state.last = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    state.batchRenderer = &batchRenderer;
    BuiltinShaderParamValues& builtins = batchRenderer.GetBuiltins();
    builtins.Vector(kShaderVecProbesOcclusion) = state.last;
    builtins.dirty = true;
}

void SetProbesOcclusionForNode(ProbesOcclusionState& state, const LightingSnapshot& probes, const RenderNode& node, bool enabled)
{
    Vector4f occlusion(1.0f, 1.0f, 1.0f, 1.0f);
    if (enabled)
    {
        const LightProbeData* data = GetLightProbeData(probes);
        occlusion = UsesCustomProbe(node) ? GetCustomProbeOcclusion(data, node.probeCell.tetrahedronIndex)
                                          : InterpolateProbeOcclusion(data, node.probeCell.tetrahedronIndex, node.probeCell.weights);
    }
    const Vector4f& last = state.last;
    const float dx = occlusion.x - last.x, dy = occlusion.y - last.y, dz = occlusion.z - last.z, dw = occlusion.w - last.w;
    // The state is left alone here and keeps the value last written. Slow drift over many nodes
    // therefore adds up until it passes the tolerance, instead of being ignored step by step.
    if (dx * dx + dy * dy + dz * dz + dw * dw <= kOcclusionTolerance)
        return;
    BatchRenderer& batch = *state.batchRenderer;
    batch.Flush(kBatchBreakProbesOcclusion);
    state.last = occlusion;
    WriteBuiltinVector(batch.GetBuiltins(), batch.GetPerDrawProperties(), kShaderVecProbesOcclusion, occlusion);
}

// ---- LOD fade

void InitLODFadeState(LODFadeState& state, BatchRenderer& batchRenderer)
{
    state.last = 0.0f;
    state.batchRenderer = &batchRenderer;
    BuiltinShaderParamValues& builtins = batchRenderer.GetBuiltins();
    builtins.Vector(kShaderVecLODFade) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    builtins.dirty = true;
}

void ApplyLODFade(LODFadeState& state, float value)
{
    const float last = state.last;
    state.last = value;
    BatchRenderer& batch = *state.batchRenderer;
    // Instanced draws carry every node's own fade in their per-instance array.
    if (batch.IsInstancingActive())
        return;
    // A change between negative, zero and positive goes straight to the flush, however small it
    // is.
    if (SignClass(value) == SignClass(last))
    {
        if (value == 0.0f)
            return;
        if (value < 0.0f && std::fabs(value - last) <= kNegativeFadeTolerance)
            return;
        // Positive fades matter in steps of a sixteenth. Going from 0.30 to 0.31 stays in step 4
        // and writes nothing, while 0.32 gives 16 * 0.32 = 5.12, step 5, and breaks the batch.
        if (value > 0.0f && std::floor(16.0f * value) == std::floor(16.0f * last))
            return;
    }
    batch.Flush(kBatchBreakLODFade);
    WriteBuiltinVector(batch.GetBuiltins(), batch.GetPerDrawProperties(), kShaderVecLODFade, MakeLODFadeVector(value));
}

// At most one of the two keywords is on; a sign of 0 turns both off.
void SetLODFadeKeywords(ShaderPassContext& passContext, int32_t sign)
{
    passContext.keywords.Set(kKeywordLODFadePercentage, sign == -1);
    passContext.keywords.Set(kKeywordLODFadeCrossfade, sign == 1);
}

// ---- lightmap scale-offset

void InitLightmapSTState(LightmapSTState& state, BatchRenderer& batchRenderer)
{
    state.batchRenderer = &batchRenderer;
    // True while both vectors hold the identity, which lets a run of nodes without lightmaps
    // return early.
    state.identitySet = true;
    BuiltinShaderParamValues& builtins = batchRenderer.GetBuiltins();
    builtins.Vector(kShaderVecLightmapST) = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    builtins.Vector(kShaderVecDynamicLightmapST) = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    builtins.dirty = true;
}

void SetLightmapST(LightmapSTState& state, const RenderNode& node)
{
    BatchRenderer& batch = *state.batchRenderer;
    const bool none = !HasLightmap(node) && node.lightmapIndexDynamic >= kFirstNoLightmapIndex;
    // Statically batched nodes take the identity even when they have a lightmap. A node with just
    // one of the two lightmaps is not "none" and writes both vectors.
    if (none || node.staticBatchInfo.subMeshCount != 0)
    {
        if (state.identitySet)
            return;
        const Vector4f identity(1.0f, 1.0f, 0.0f, 0.0f);
        ChangeBuiltinVector(batch, kShaderVecLightmapST, identity, kBatchBreakLightmapST);
        ChangeBuiltinVector(batch, kShaderVecDynamicLightmapST, identity, kBatchBreakLightmapST);
        state.identitySet = true;
        return;
    }
    ChangeBuiltinVector(batch, kShaderVecLightmapST, node.lightmapTilingOffset, kBatchBreakLightmapST);
    ChangeBuiltinVector(batch, kShaderVecDynamicLightmapST, node.lightmapTilingOffsetDynamic, kBatchBreakLightmapST);
    // Cleared even if the node's own values equal the identity. The next identity request then
    // writes again, but ChangeBuiltinVector sees equal values and does not flush.
    state.identitySet = false;
}

// Writes straight to the device's builtin values and flushes nothing, unlike the functions that
// work through a batch renderer.
void SetVertexLightmapMatrix(const RenderNode& node, GfxDevice& device)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    if (HasLightmap(node) && node.staticBatchInfo.subMeshCount == 0)
    {
        const Vector4f& st = node.lightmapTilingOffset;
        // Scale goes on the diagonal and offset into the fourth column: with scale 0.5 and offset
        // 0.25, a coordinate of 1 becomes 0.75. Other nodes keep the identity.
        matrix.Get(0, 0) = st.x;
        matrix.Get(1, 1) = st.y;
        matrix.Get(0, 3) = st.z;
        matrix.Get(1, 3) = st.w;
    }
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    builtins.Matrix(kShaderMatLightmapMatrix) = matrix;
    builtins.dirty = true;
}

// ---- light-probe proxy volume

LightProbeProxyVolumeData GetDefaultProbeVolumeData()
{
    LightProbeProxyVolumeData data;
    data.shTexture = GetDefaultTextureIDForDimension(kTexDim3D);
    data.texelSize = 1.0f;
    data.center = Vector3f(0.0f, 0.0f, 0.0f);
    const float infinity = std::numeric_limits<float>::infinity();
    // Endless extents make the minimum corner minus infinity, and 0.5 / e would be 0, so the data
    // describes a volume without bounds.
    data.extents = Vector3f(infinity, infinity, infinity);
    data.worldToObject.SetIdentity();
    data.globalSpace = true;
    return data;
}

void InitProbeVolumeState(ProbeVolumeState& state, BatchRenderer& batchRenderer)
{
    // Matches the disabled default volume written below, so a node whose index is -1 needs no
    // change after this.
    state.index = -1;
    state.batchRenderer = &batchRenderer;
    Vector4f vectors[3];
    WriteProbeVolume(batchRenderer.GetBuiltins(), GetDefaultProbeVolumeData(), false, vectors);
}

void GetProbeVolumeData(const ProbeVolumeList& list, int32_t index, LightProbeProxyVolumeData& out)
{
    // A negative index or one past the end yields the default data, so out is filled in either
    // case.
    out = index >= 0 && static_cast<size_t>(index) < list.volumes.size() ? list.volumes[static_cast<size_t>(index)] : GetDefaultProbeVolumeData();
}

void ApplyProbeVolume(BatchRenderer& batchRenderer, const LightProbeProxyVolumeData& data, bool enabled)
{
    // Must precede WriteProbeVolume, which overwrites the builtin values the pending draws were
    // added with.
    batchRenderer.Flush(kBatchBreakProbeVolume);
    Vector4f vectors[3];
    WriteProbeVolume(batchRenderer.GetBuiltins(), data, enabled, vectors);
    DynamicPropertySheet& sheet = batchRenderer.GetPerDrawProperties();
    sheet.AddPendingVector(BuiltinVectorName(kShaderVecProbeVolumeMin), vectors[0]);
    sheet.AddPendingVector(BuiltinVectorName(kShaderVecProbeVolumeSizeInv), vectors[1]);
    sheet.AddPendingVector(BuiltinVectorName(kShaderVecProbeVolumeParams), vectors[2]);
    sheet.SetMatrix(BuiltinMatrixName(kShaderMatProbeVolumeWorldToObject), data.worldToObject);
    sheet.SetTextureFromID(BuiltinTexEnvName(kShaderTexEnvProbeVolumeSH), data.shTexture, kTexDim3D, 0);
}

void SetProbeVolumeForNode(ProbeVolumeState& state, const ProbeVolumeList& list, const RenderNode& node)
{
    // Only the index is compared, so the list's entries must stay the same for as long as the
    // state is in use.
    if (node.proxyVolumeIndex == state.index)
        return;
    state.index = node.proxyVolumeIndex;
    LightProbeProxyVolumeData data;
    GetProbeVolumeData(list, state.index, data);
    // An index the list does not hold draws as no volume, not as an endless one.
    const bool listed = state.index >= 0 && static_cast<size_t>(state.index) < list.volumes.size();
    // With 3 volumes in the list, index 5 gets the default data with enabled false, which sets the
    // first parameter to 0 and the inverse size to 1.
    ApplyProbeVolume(*state.batchRenderer, data, listed);
}
