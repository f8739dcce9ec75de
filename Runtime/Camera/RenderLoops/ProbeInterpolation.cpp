// Blending the scene's light probes for one render node: SH and occlusion of
// a probe cell or of a renderer's own probe, and a light's occlusion there.
#include <cstring>

#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/RenderLoops/ProbeLookups.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/GI/LightProbeData.h"
#include "Runtime/GI/LightProbes.h"

namespace
{
// The probe's occlusion for the light; 1 when it has no entry for it.
float OcclusionOfLight(const LightProbeOcclusion& record, InstanceID lightID)
{
    // The first entry whose ID matches wins, so a second entry for the same light is not read.
    for (int j = 0; j < 4; ++j)
    {
        if (record.lightInstanceIDs[j] == lightID)
            return record.occlusion[j];
    }
    return 1.0f;
}
}  // namespace

void GetProbeSH(const LightProbeData& probes, int32_t probeIndex, float out[kSphericalHarmonicsL2Floats]) { GetLightProbeSH(probes, probeIndex, out); }

void InterpolateProbeSH(const LightProbeData& probes, int32_t tetrahedronIndex, const float weights[4], float out[kSphericalHarmonicsL2Floats])
{
    BlendLightProbeSH(probes, tetrahedronIndex, weights, out);
}

Vector4f InterpolateProbeOcclusion(const LightProbeData* probes, int32_t tetrahedronIndex, const float weights[4])
{
    return BlendLightProbeOcclusion(probes, tetrahedronIndex, weights);
}

Vector4f GetCustomProbeOcclusion(const LightProbeData* probes, int32_t probeIndex)
{
    // Without occlusion data, or without the probe, nothing is occluded.
    if (probes == nullptr || probes->occlusion == nullptr || !IsLightProbeIndex(*probes, probeIndex))
        return Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Channels start at 0 and entries add to them: one entry with channel 2 and occlusion 0.25
    // gives (0, 0, 0.25, 0).
    float result[4] = {};
    const LightProbeOcclusion& record = probes->occlusion[probeIndex];
    for (int j = 0; j < 4; ++j)
    {
        const int32_t channel = record.channels[j];
        // The range test keeps the index inside result. Two entries naming the same channel add up
        // without a clamp, so 0.25 and 0.5 give 0.75.
        if (channel >= 0 && channel <= 3)
            result[channel] += record.occlusion[j];
    }
    return Vector4f(result[0], result[1], result[2], result[3]);
}

// Expects a cell index with its weights. A node set up by SetCustomProbeIndex holds a probe index
// and zero weights instead, which would sum to 0, so it needs GetSingleProbeOcclusionForLight.
float GetProbeOcclusionForLight(const LightProbeData* probes, const RenderNodeProbeCell& cell, InstanceID lightID)
{
    const LightProbeTetrahedron* tetrahedron = probes != nullptr && probes->occlusion != nullptr ? GetLightProbeCell(*probes, cell.tetrahedronIndex) : nullptr;
    if (tetrahedron == nullptr)
        return 1.0f;
    float occlusion = 0.0f;
    // An outer cell has three probes, so its fourth index and weight are not read.
    for (int32_t i = 0; i < GetLightProbeCellProbeCount(*tetrahedron); ++i)
    {
        const int32_t probe = tetrahedron->indices[i];
        // An invalid probe adds its full weight, as if unoccluded. With weights 0.5, 0.25, 0.25, 0
        // and only the first probe blocking the light completely, the sum is 0 + 0.25 + 0.25 =
        // 0.5.
        occlusion += cell.weights[i] * (IsLightProbeIndex(*probes, probe) ? OcclusionOfLight(probes->occlusion[probe], lightID) : 1.0f);
    }
    return occlusion;
}

float GetSingleProbeOcclusionForLight(const LightProbeData* probes, int32_t probeIndex, InstanceID lightID)
{
    // The null tests come first because the index check dereferences probes.
    if (probes == nullptr || probes->occlusion == nullptr || !IsLightProbeIndex(*probes, probeIndex))
        return 1.0f;
    return OcclusionOfLight(probes->occlusion[probeIndex], lightID);
}
