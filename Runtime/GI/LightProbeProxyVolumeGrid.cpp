/*
 * Turns light probes into the texels of a proxy volume's 3D texture. SampleProxyVolumeGrid splits
 * the grid into jobs; each job turns cell numbers into positions, blends the probes found there
 * and packs the result into four texels per cell. The box and resolution are taken from the
 * request as they stand, so the resolution and extent rules must be applied before it is filled
 * in.
 */
#include "Runtime/GI/LightProbeProxyVolumeGrid.h"

#include <algorithm>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GI/LightProbeData.h"
#include "Runtime/GI/LightProbes.h"

uint32_t ComputeProxyVolumeAutomaticResolution(float worldSize, float density)
{
    const float clamped = std::clamp(density, 0.01f, 1.0f);
    const float scaled = worldSize * clamped + 0.5f;
    // A negative or NaN size gives 0, and the upper bound is the largest float that still fits in
    // 32 bits, so the cast stays defined.
    const uint32_t v = scaled > 0.0f ? static_cast<uint32_t>(std::min(scaled, 4294967040.0f)) : 0u;
    uint32_t p = 1;
    while (p < v && p < (1u << 31))
        p <<= 1;
    // p is the first power of two not below v. For v = 5 the distances are 1 to 4 and 3 to 8,
    // giving 4; for v = 6 both are 2, giving 8.
    uint32_t cells = v - p / 2 < p - v ? p / 2 : p;
    if (cells < 2)
        cells = 1;
    return std::min(cells, kProxyVolumeMaxResolution);
}

uint32_t ComputeProxyVolumeCustomResolution(int32_t value)
{
    if (value < 2)
        return 1;
    return std::min(static_cast<uint32_t>(value), kProxyVolumeMaxResolution);
}

float ComputeProxyVolumeSamplingExtent(float extent, uint32_t cells, ProxyVolumeProbePositionMode mode)
{
    if (mode != kProxyVolumeCellCorner || cells <= 1)
        return extent;
    // With extent 3 and 4 cells the box grows to 4, its cells are 2 wide and the outer centres
    // fall at -3 and 3. One cell would divide by zero, hence the early return.
    return extent * static_cast<float>(cells) / static_cast<float>(cells - 1);
}

float ComputeProxyVolumeCellCenter(float boxCenter, float boxExtent, uint32_t index, uint32_t cells)
{
    return (boxCenter - boxExtent) + (static_cast<float>(index) + 0.5f) / static_cast<float>(cells) * 2.0f * boxExtent;
}

// Each colour keeps its first four coefficients, with s[6] folded into the constant term; s[4],
// s[5], s[7] and s[8] are dropped. Both component orders hold the same values, rotated by one
// place.
void ComputeProxyVolumeTexels(const float sh[27], const float occlusion[4], bool swizzled, Vector4f out[4])
{
    for (int c = 0; c < 3; ++c)
    {
        const float* s = sh + c * 9;
        out[c] = swizzled ? Vector4f(s[3], s[1], s[2], s[0] - s[6]) : Vector4f(s[0] - s[6], s[3], s[1], s[2]);
    }
    const float* o = occlusion;
    out[3] = swizzled ? Vector4f(o[0], o[1], o[2], o[3]) : Vector4f(o[3], o[0], o[1], o[2]);
}

namespace
{
struct GridJobs
{
    const ProxyVolumeGridRequest* request;
    Vector4f* texels;
    uint32_t cellCount;
};

void SampleCells(void* userData, unsigned jobIndex)
{
    const GridJobs& jobs = *static_cast<const GridJobs*>(userData);
    const ProxyVolumeGridRequest& request = *jobs.request;
    const uint32_t rx = request.resolution[0], ry = request.resolution[1];
    const uint32_t first = jobIndex * kProxyVolumeCellsPerJob;
    const uint32_t end = std::min(first + kProxyVolumeCellsPerJob, jobs.cellCount);
    // Each job walks from its own copy of the hint, so jobs share no changing state and the result
    // does not depend on their order.
    int32_t hint = request.hint;
    for (uint32_t cell = first; cell < end; ++cell)
    {
        const uint32_t x = cell % rx, y = (cell / rx) % ry, z = cell / (rx * ry);
        Vector3f position(ComputeProxyVolumeCellCenter(request.boxCenter.x, request.boxExtent.x, x, rx),
                          ComputeProxyVolumeCellCenter(request.boxCenter.y, request.boxExtent.y, y, ry),
                          ComputeProxyVolumeCellCenter(request.boxCenter.z, request.boxExtent.z, z, request.resolution[2]));
        if (request.localToWorld != nullptr)
            position = request.localToWorld->MultiplyPoint3(position);
        LightProbeInterpolation found;
        // These values stand when no probes are found: zero SH and full occlusion values of 1.
        float sh[27] = {};
        float occlusion[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (InterpolateLightProbes(request.probes, position, hint, found))
        {
            hint = found.tetrahedronIndex;
            BlendLightProbeSH(*request.probes, found.tetrahedronIndex, found.weights, sh);
            const Vector4f o = BlendLightProbeOcclusion(request.probes, found.tetrahedronIndex, found.weights);
            occlusion[0] = o.x, occlusion[1] = o.y, occlusion[2] = o.z, occlusion[3] = o.w;
        }
        Vector4f texel[4];
        ComputeProxyVolumeTexels(sh, occlusion, request.swizzled, texel);
        // With rx = ry = 4, cell 37 is x 1, y 1, z 2: its row starts at 144 and its texels are
        // 145, 149, 153 and 157. No two cells share a texel, so jobs write without locks.
        const size_t row = (static_cast<size_t>(z) * ry + y) * 4 * rx;
        for (uint32_t k = 0; k < 4; ++k)
            jobs.texels[row + x + k * rx] = texel[k];
    }
}
} // namespace

void SampleProxyVolumeGrid(const ProxyVolumeGridRequest& request, Vector4f* texels)
{
    GridJobs jobs{&request, texels, request.resolution[0] * request.resolution[1] * request.resolution[2]};
    // Rounds up so that a partial last job is kept: 65 cells make 2 jobs.
    const int jobCount = static_cast<int>((jobs.cellCount + kProxyVolumeCellsPerJob - 1) / kProxyVolumeCellsPerJob);
    if (GetJobQueue() == nullptr)
    {
        for (int i = 0; i < jobCount; ++i)
            SampleCells(&jobs, static_cast<unsigned>(i));
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, &SampleCells, &jobs, jobCount);
    // The jobs read `jobs` from this stack frame, so the wait must come before the return.
    SyncFence(fence);
}
