#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

// The grid rules of light probe proxy volumes: how many cells an axis gets,
// where the cells sit in the sampling box and how one cell's SH lands in
// the volume texture's four texels. Plain functions; any thread.

constexpr uint32_t kProxyVolumeMaxResolution = 32;

enum ProxyVolumeProbePositionMode : uint32_t
{
    kProxyVolumeCellCorner = 0,
    kProxyVolumeCellCenter = 1,
};

// Automatic resolution of one axis: v = size x density rounded, taken to
// the nearer of the powers of two around it (the upper one on a tie), 1
// below 2, at most 32. The density is clamped to [0.01, 1].
uint32_t ComputeProxyVolumeAutomaticResolution(float worldSize, float density);
// A custom value below 2 counts as 1; at most 32.
uint32_t ComputeProxyVolumeCustomResolution(int32_t value);

// The sampling box's extent on one axis: in cell-corner mode the outermost
// cell centres fall on the volume's faces (extent x n / (n - 1) for n > 1).
float ComputeProxyVolumeSamplingExtent(float extent, uint32_t cells, ProxyVolumeProbePositionMode mode);
// The centre of cell `index` of `cells` along one axis of the box.
float ComputeProxyVolumeCellCenter(float boxCenter, float boxExtent, uint32_t index, uint32_t cells);

// One cell's four texels (red, green, blue, occlusion) from 27 SH
// coefficients and four occlusions; `swizzled` is the device's texel
// component order: (s3, s1, s2, s0 - s6) when set, else (s0 - s6, s3, s1, s2).
void ComputeProxyVolumeTexels(const float sh[27], const float occlusion[4], bool swizzled, Vector4f out[4]);

// Whether a changed bounds or resolution marks the volume for resampling:
// only in refresh mode 0 (automatic); mode 1 resamples every frame anyway.
inline bool ProxyVolumeChangeMarksDirty(uint32_t refreshMode) { return refreshMode == 0; }
