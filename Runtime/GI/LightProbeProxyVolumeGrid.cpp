#include "Runtime/GI/LightProbeProxyVolumeGrid.h"

#include <algorithm>

uint32_t ComputeProxyVolumeAutomaticResolution(float worldSize, float density)
{
    const float clamped = std::clamp(density, 0.01f, 1.0f);
    const float scaled = worldSize * clamped + 0.5f;
    const uint32_t v = scaled > 0.0f ? static_cast<uint32_t>(std::min(scaled, 4294967040.0f)) : 0u;
    uint32_t p = 1;
    while (p < v && p < (1u << 31))
        p <<= 1;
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
    return extent * static_cast<float>(cells) / static_cast<float>(cells - 1);
}

float ComputeProxyVolumeCellCenter(float boxCenter, float boxExtent, uint32_t index, uint32_t cells)
{
    return (boxCenter - boxExtent) + (static_cast<float>(index) + 0.5f) / static_cast<float>(cells) * 2.0f * boxExtent;
}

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
