#pragma once
#include <vector>

#include "PlatformLayer/Enlighten/UpdateManager.h"

// The light probes' solve: second-order spherical harmonics of the
// irradiance at a probe from the same terms a system's output has (the
// environment, the lights and the light the systems' clusters send on), in
// the host's convention: 27 floats, coefficient k of channel c at c * 9 + k,
// premultiplied so that the irradiance at unit normal n is
//   sh0 + sh1 ny + sh2 nz + sh3 nx + sh4 nx ny + sh5 ny nz + sh6 (3 nz^2 - 1)
//   + sh7 nz nx + sh8 (nx^2 - ny^2).
namespace Enlighten
{
// A cluster as a probe sees it: where it is, which way it faces, the light
// leaving it (reflected and emitted, RGB) and its share of its system's surface.
struct ClusterSource
{
    float position[3] = {};
    float normal[3] = {};
    float leaving[3] = {};
    float share = 0;
};

// The clusters of a solved system: each texel counts for the cluster it links
// most strongly; clusterLight is the light arriving at each cluster (RGB).
void CollectClusterSources(CpuSystem& system, const std::vector<float>& clusterLight, std::vector<ClusterSource>& sources);

// Where the light reaches the point from (unit, towards the light) and how
// much of it arrives; false when none does. The systems' solve uses it too.
bool LightArriving(const InputLight& light, const float (&point)[3], float (&toLight)[3], float& attenuation);

// One probe's 27 coefficients.
void SolveProbe(const float (&position)[3], const std::vector<InputLight>& lights, const float (&environment)[3], const std::vector<ClusterSource>& clusters,
                float bounceScale, float* sh);

// The irradiance the coefficients give at the unit normal.
void EvaluateProbe(const float* sh, const float (&normal)[3], float (&irradiance)[3]);
} // namespace Enlighten
