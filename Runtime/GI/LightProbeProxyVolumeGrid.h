#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

struct LightProbeData;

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

// What one grid sampling reads: the probes, the sampling box, the grid and,
// for volumes in local space, the matrix that takes cell centres to world.
struct ProxyVolumeGridRequest
{
    const LightProbeData* probes = nullptr;
    Vector3f boxCenter{0.0f, 0.0f, 0.0f};
    Vector3f boxExtent{0.5f, 0.5f, 0.5f};
    uint32_t resolution[3] = {1, 1, 1};
    const Matrix4x4f* localToWorld = nullptr;  // null: the box is in world space
    int32_t hint = 0;                          // the walk's start
    bool swizzled = true;                      // the device's texel component order
};

constexpr int kProxyVolumeCellsPerJob = 64;

// Samples every cell (z, then y, then x) into the texels of a volume texture
// 4 rx wide, ry high and rz deep: cell (x, y, z)'s red, green, blue and
// occlusion texels at x, x + rx, x + 2 rx and x + 3 rx of its row. Runs on
// jobs of 64 cells, each walking from the request's hint, and returns when
// all are done. Main thread.
void SampleProxyVolumeGrid(const ProxyVolumeGridRequest& request, Vector4f* texels);
