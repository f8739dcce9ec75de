// Blending the scene's light probes for one render node: SH and occlusion of
// a probe cell or of a renderer's own probe, and a light's occlusion there.
#include <cstring>

#include "Runtime/Camera/RenderLoops/LightProbeData.h"
#include "Runtime/Camera/RenderLoops/PerObjectLighting.h"
#include "Runtime/Camera/RenderLoops/ProbeLookups.h"
#include "Runtime/Camera/Scene/RenderNode.h"

namespace
{
bool IsProbe(const LightProbeData& probes, int32_t index) { return index >= 0 && index < probes.probeCount; }

// The cell's tetrahedron, null for an invalid index.
const LightProbeTetrahedron* CellOf(const LightProbeData& probes, int32_t tetrahedronIndex)
{
    return tetrahedronIndex >= 0 && tetrahedronIndex < probes.tetrahedronCount && probes.tetrahedra != nullptr ? &probes.tetrahedra[tetrahedronIndex]
                                                                                                               : nullptr;
}

// An outer cell blends three probes.
int32_t ProbesOfCell(const LightProbeTetrahedron& cell) { return cell.indices[3] < 0 ? 3 : 4; }

// The probe's occlusion for the light; 1 when it has no entry for it.
float OcclusionOfLight(const LightProbeOcclusion& record, InstanceID lightID)
{
    for (int j = 0; j < 4; ++j)
    {
        if (record.lightInstanceIDs[j] == lightID)
            return record.occlusion[j];
    }
    return 1.0f;
}
}  // namespace

void GetProbeSH(const LightProbeData& probes, int32_t probeIndex, float out[kSphericalHarmonicsL2Floats])
{
    std::memset(out, 0, sizeof(float) * kSphericalHarmonicsL2Floats);
    if (!IsProbe(probes, probeIndex) || probes.coefficients == nullptr)
        return;
    const size_t first = static_cast<size_t>(probeIndex) * kSphericalHarmonicsL2Floats;
    std::memcpy(out, probes.coefficients + first, sizeof(float) * kSphericalHarmonicsL2Floats);
    if (probes.additiveCoefficients == nullptr)
        return;
    for (int i = 0; i < kSphericalHarmonicsL2Floats; ++i)
        out[i] += probes.additiveCoefficients[first + i] * probes.additiveWeight;
}

void InterpolateProbeSH(const LightProbeData& probes, int32_t tetrahedronIndex, const float weights[4], float out[kSphericalHarmonicsL2Floats])
{
    std::memset(out, 0, sizeof(float) * kSphericalHarmonicsL2Floats);
    const LightProbeTetrahedron* cell = CellOf(probes, tetrahedronIndex);
    if (cell == nullptr)
        return;
    for (int32_t i = 0; i < ProbesOfCell(*cell); ++i)
    {
        float probe[kSphericalHarmonicsL2Floats];
        GetProbeSH(probes, cell->indices[i], probe);
        for (int k = 0; k < kSphericalHarmonicsL2Floats; ++k)
            out[k] += weights[i] * probe[k];
    }
}

Vector4f InterpolateProbeOcclusion(const LightProbeData* probes, int32_t tetrahedronIndex, const float weights[4])
{
    float result[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const LightProbeTetrahedron* cell = probes != nullptr && probes->occlusion != nullptr ? CellOf(*probes, tetrahedronIndex) : nullptr;
    if (cell != nullptr)
    {
        float sum[4] = {};
        bool reached[4] = {};
        for (int32_t i = 0; i < ProbesOfCell(*cell); ++i)
        {
            if (!IsProbe(*probes, cell->indices[i]))
                continue;
            const LightProbeOcclusion& record = probes->occlusion[cell->indices[i]];
            for (int j = 0; j < 4; ++j)
            {
                const int32_t channel = record.channels[j];
                if (channel < 0 || channel > 3)
                    continue;
                sum[channel] += weights[i] * record.occlusion[j];
                reached[channel] = true;
            }
        }
        for (int c = 0; c < 4; ++c)
        {
            if (reached[c])
                result[c] = sum[c];
        }
    }
    return Vector4f(result[0], result[1], result[2], result[3]);
}

Vector4f GetCustomProbeOcclusion(const LightProbeData* probes, int32_t probeIndex)
{
    // Without occlusion data, or without the probe, nothing is occluded.
    if (probes == nullptr || probes->occlusion == nullptr || !IsProbe(*probes, probeIndex))
        return Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    float result[4] = {};
    const LightProbeOcclusion& record = probes->occlusion[probeIndex];
    for (int j = 0; j < 4; ++j)
    {
        const int32_t channel = record.channels[j];
        if (channel >= 0 && channel <= 3)
            result[channel] += record.occlusion[j];
    }
    return Vector4f(result[0], result[1], result[2], result[3]);
}

float GetProbeOcclusionForLight(const LightProbeData* probes, const RenderNodeProbeCell& cell, InstanceID lightID)
{
    const LightProbeTetrahedron* tetrahedron = probes != nullptr && probes->occlusion != nullptr ? CellOf(*probes, cell.tetrahedronIndex) : nullptr;
    if (tetrahedron == nullptr)
        return 1.0f;
    float occlusion = 0.0f;
    for (int32_t i = 0; i < ProbesOfCell(*tetrahedron); ++i)
    {
        const int32_t probe = tetrahedron->indices[i];
        occlusion += cell.weights[i] * (IsProbe(*probes, probe) ? OcclusionOfLight(probes->occlusion[probe], lightID) : 1.0f);
    }
    return occlusion;
}

float GetSingleProbeOcclusionForLight(const LightProbeData* probes, int32_t probeIndex, InstanceID lightID)
{
    if (probes == nullptr || probes->occlusion == nullptr || !IsProbe(*probes, probeIndex))
        return 1.0f;
    return OcclusionOfLight(probes->occlusion[probeIndex], lightID);
}
