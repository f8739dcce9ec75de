#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Core/Math/MathLimits.h"
#include "Runtime/Core/Math/Vector3.h"

// The scene's light-probe data as the render loops and render-node
// preparation read it: read-only views into arrays the light-probe asset
// owns for the frame. The asset puts a LightProbeData in slot 0 of the
// frame's LightingSnapshot light-probe pointers (with the has-probes flag);
// until it exists no snapshot carries one and every node falls back to the
// ambient SH. Any thread while the frame's jobs run.

// One cell of the probes' tetrahedralisation; a negative fourth index marks
// an outer cell that blends three probes (-1: its t solves a cubic, any
// other negative value a quadratic). An inner cell's weights are
// w0 = m0 dx + m3 dy + m6 dz, w1 = m1 dx + m4 dy + m7 dz,
// w2 = m2 dx + m5 dy + m8 dz, w3 = 1 - w0 - w1 - w2 with d = p - vertex 3;
// an outer cell's polynomial coefficients are c plus the matrix times p.
struct LightProbeTetrahedron
{
    int32_t indices[4];
    int32_t neighbours[4];  // across the face opposite each vertex
    float matrix[9];
    float c[3];
};

// What one probe knows of the baked lights' occlusion: up to four lights by
// instance ID with their occlusion and the shadow-mask channel each goes to
// (-1 for none).
struct LightProbeOcclusion
{
    int32_t lightInstanceIDs[4];
    float occlusion[4];
    int8_t channels[4];
};

struct LightProbeData
{
    const float* coefficients = nullptr;          // kSphericalHarmonicsL2Floats per probe
    int32_t probeCount = 0;
    const LightProbeTetrahedron* tetrahedra = nullptr;
    int32_t tetrahedronCount = 0;
    const LightProbeOcclusion* occlusion = nullptr; // one per probe, null without occlusion data
    const float* additiveCoefficients = nullptr;  // per probe, added times the weight; null for none
    float additiveWeight = 0.0f;
    const Vector3f* positions = nullptr;  // probeCount entries
    const Vector3f* hullRays = nullptr;   // per probe, for outer cells; null without outer cells
};

inline bool IsLightProbeIndex(const LightProbeData& probes, int32_t index) { return index >= 0 && index < probes.probeCount; }

// The cell's tetrahedron, null for an invalid index.
inline const LightProbeTetrahedron* GetLightProbeCell(const LightProbeData& probes, int32_t tetrahedronIndex)
{
    return tetrahedronIndex >= 0 && tetrahedronIndex < probes.tetrahedronCount && probes.tetrahedra != nullptr ? &probes.tetrahedra[tetrahedronIndex]
                                                                                                               : nullptr;
}

// An outer cell blends three probes.
inline int32_t GetLightProbeCellProbeCount(const LightProbeTetrahedron& cell) { return cell.indices[3] < 0 ? 3 : 4; }

// The snapshot's probe data, null without probes.
inline const LightProbeData* GetLightProbeData(const LightingSnapshot& lighting)
{
    return (lighting.flags & kLightingSnapshotHasProbes) != 0 ? static_cast<const LightProbeData*>(lighting.lightProbeData[0]) : nullptr;
}
