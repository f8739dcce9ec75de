#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class BatchRenderer;
class GfxDevice;
struct LightingSnapshot;
struct LightProbeData;
struct RenderLoopContext;
struct RenderNode;
struct SHProbeState;
struct ShaderPassContext;

// The lighting inputs each render node gets between the draws of one render
// job: probe SH, probe occlusion, LOD fade, lightmap scale-offset and the
// light-probe proxy volume. Each value is compared with the last one the job
// set; only a change draws the pending batch and writes the new value into
// the device's built-ins and onto the job's per-draw sheet, so consecutive
// nodes with equal values keep their batch. One set of holders per job, used
// on that job's thread.

// ---- probe SH and occlusion

// The probe's 27 coefficients plus its additive ones times their weight
// (zero for an index out of range).
void GetProbeSH(const LightProbeData& probes, int32_t probeIndex, float out[27]);
// The cell's weighted sum of its probes' SH (three for an outer cell); zero
// for an invalid cell.
void InterpolateProbeSH(const LightProbeData& probes, int32_t tetrahedronIndex, const float weights[4], float out[27]);

// The probe SH of a probe-lit node (its own probe when it brings custom
// probe data, else its cell), otherwise the snapshot's ambient SH; applied
// when it differs from the state's.
void SetSHForNode(SHProbeState& state, const LightingSnapshot& probes, const RenderNode& node, bool probeLit);

struct ProbesOcclusionState
{
    Vector4f last;
    BatchRenderer* batchRenderer;
};
// (0, 0, 0, 0) in the state and the device's kestu_ProbesOcclusion.
void InitProbesOcclusionState(ProbesOcclusionState& state, BatchRenderer& batchRenderer);
// The cell's occlusion: 1 in every channel no probe entry reaches.
Vector4f InterpolateProbeOcclusion(const LightProbeData* probes, int32_t tetrahedronIndex, const float weights[4]);
// A custom probe's occlusion: 0 in every channel it has no entry for (all 1
// without occlusion data).
Vector4f GetCustomProbeOcclusion(const LightProbeData* probes, int32_t probeIndex);
// (1, 1, 1, 1) unless enabled; else the node's custom or interpolated occlusion.
void SetProbesOcclusionForNode(ProbesOcclusionState& state, const LightingSnapshot& probes, const RenderNode& node, bool enabled);

// ---- LOD fade

struct LODFadeState
{
    float last;
    BatchRenderer* batchRenderer;
};
// kestu_LODFade (0, 0, 0, 0) on the device, last value 0.
void InitLODFadeState(LODFadeState& state, BatchRenderer& batchRenderer);
// (|x|, sixteenth of |x| below 1, 0, 0): per instance while instancing,
// else on the device and sheet unless x stays in the same class (both 0,
// both negative within 1e-6, both positive in the same sixteenth).
void ApplyLODFade(LODFadeState& state, float value);
// -1 "LOD_FADE_PERCENTAGE", +1 "LOD_FADE_CROSSFADE" (each with the other
// off); any other value both off.
void SetLODFadeKeywords(ShaderPassContext& passContext, int32_t sign);

// ---- lightmap scale-offset

struct LightmapSTState
{
    bool identitySet;
    BatchRenderer* batchRenderer;
};
// Both scale-offsets (1, 1, 0, 0) on the device, remembered as set.
void InitLightmapSTState(LightmapSTState& state, BatchRenderer& batchRenderer);
// The node's kestu_LightmapST and kestu_DynamicLightmapST; (1, 1, 0, 0)
// without lightmaps or for a statically batched node (its combined mesh
// carries the transform already).
void SetLightmapST(LightmapSTState& state, const RenderNode& node);
// kestu_LightmapMatrix of vertex-lit lightmapping: scale and offset of the
// node's lightmap, identity without one or when statically batched.
void SetVertexLightmapMatrix(const RenderNode& node, GfxDevice& device);

// ---- light-probe proxy volume

// One volume of the frame's list, copied at render-node preparation.
struct LightProbeProxyVolumeData
{
    TextureID shTexture;
    float texelSize;
    Vector3f center;   // in the volume's space
    Vector3f extents;
    Matrix4x4f worldToObject;
    bool globalSpace;
};
// The default: the default 3D texture, texel size 1, centre 0, extents
// +infinity, identity, global space.
LightProbeProxyVolumeData GetDefaultProbeVolumeData();

// The frame's copy of the volumes and whether volumes are in use.
struct ProbeVolumeList
{
    explicit ProbeVolumeList(MemoryLabel label) : volumes(label) {}
    dynamic_array<LightProbeProxyVolumeData> volumes;
    bool enabled = false;
};

// A context's copy of the frame's volumes; an empty list without one.
const ProbeVolumeList& FrameVolumesOf(const RenderLoopContext& context);

struct ProbeVolumeState
{
    int32_t index;
    BatchRenderer* batchRenderer;
};
// Index -1 and the default data on the device.
void InitProbeVolumeState(ProbeVolumeState& state, BatchRenderer& batchRenderer);
// The list entry, or the default data for -1 or an index out of range.
void GetProbeVolumeData(const ProbeVolumeList& list, int32_t index, LightProbeProxyVolumeData& out);
// Draws what is pending, then the volume's built-ins.
void ApplyProbeVolume(BatchRenderer& batchRenderer, const LightProbeProxyVolumeData& data, bool enabled);
// ApplyProbeVolume for the node's volume when it differs from the state's.
void SetProbeVolumeForNode(ProbeVolumeState& state, const ProbeVolumeList& list, const RenderNode& node);
