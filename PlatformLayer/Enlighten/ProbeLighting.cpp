/*
 * Turns lights, a uniform environment and the light leaving surface clusters into nine
 * coefficients per colour channel at a point. A solved system's clusters are first reduced to
 * sources, each with a mean position, a facing, a leaving colour and a share; these may be
 * gathered from several systems into one list. The probe solve then starts from the environment
 * and adds each light and each source as light from a single direction. Evaluation uses the same
 * polynomials as the solve, so their order must stay the same in both.
 */
#include "PlatformLayer/Enlighten/ProbeLighting.h"

#include <algorithm>
#include <cmath>

namespace Enlighten
{
namespace
{
constexpr int kCoefficients = 9;
constexpr float kPi = 3.14159265f;

// The host's polynomial of each coefficient at a unit direction.
void Polynomials(const float (&d)[3], float (&b)[kCoefficients])
{
    const float x = d[0], y = d[1], z = d[2];
    // The order here is the coefficient order, so it must match kWeight and the layout the host
    // reads.
    const float values[kCoefficients] = {1, y, z, x, x * y, y * z, 3 * z * z - 1, z * x, x * x - y * y};
    std::copy(values, values + kCoefficients, b);
}

// Per coefficient: the band's cosine-lobe convolution (pi, 2 pi / 3, pi / 4)
// times the square of the real basis function's factor over its polynomial,
// so that light C from direction l adds C * kWeight[k] * polynomial k at l.
constexpr float kWeight[kCoefficients] = {
    kPi * 0.0795775f,                // 0.2820948^2
    2 * kPi / 3 * 0.2387324f,        // 0.4886025^2
    2 * kPi / 3 * 0.2387324f, 2 * kPi / 3 * 0.2387324f,
    kPi / 4 * 1.1936621f,            // 1.0925484^2
    kPi / 4 * 1.1936621f,
    kPi / 4 * 0.0994718f,            // 0.3153916^2
    kPi / 4 * 1.1936621f,
    kPi / 4 * 0.2984155f,            // 0.5462742^2
};

// Adds to sh instead of setting it, so the caller clears it first. The nine terms only approximate
// the cosine: light of colour 1 from +z, evaluated at normal +z, gives 0.25 + 0.5 + 0.3125 =
// 1.0625.
void AddLightFrom(const float (&toLight)[3], const float (&colour)[3], float* sh)
{
    float b[kCoefficients];
    Polynomials(toLight, b);
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < kCoefficients; ++k)
            sh[c * kCoefficients + k] += colour[c] * kWeight[k] * b[k];
}
} // namespace

void CollectClusterSources(CpuSystem& system, const std::vector<float>& clusterLight, std::vector<ClusterSource>& sources)
{
    const InputWorkspace& workspace = *system.GetInputWorkspace();
    // New sources go after those already in the list, so the clusters of this system start at this
    // offset.
    const size_t first = sources.size();
    sources.resize(first + workspace.clusterCount);
    std::vector<float> counts(workspace.clusterCount, 0.0f);
    for (const InputTexel& texel : workspace.texels)
    {
        const ClusterLink* strongest = nullptr;
        for (uint32_t l = 0; l < texel.linkCount; ++l)
        {
            const ClusterLink& link = workspace.links[texel.firstLink + l];
            // The strict comparison lets the first of equally strong links win.
            if (link.cluster < workspace.clusterCount && (strongest == nullptr || link.weight > strongest->weight))
                strongest = &link;
        }
        if (strongest == nullptr)
            continue;
        ClusterSource& source = sources[first + strongest->cluster];
        for (int i = 0; i < 3; ++i)
        {
            source.position[i] += texel.position[i];
            source.normal[i] += texel.normal[i];
        }
        counts[strongest->cluster] += 1;
    }
    const std::vector<float>& albedo = system.ClusterAlbedo();
    const std::vector<float>& emission = system.ClusterEmission();
    const float texels = static_cast<float>(std::max<size_t>(workspace.texels.size(), 1));
    for (uint32_t cluster = 0; cluster < workspace.clusterCount; ++cluster)
    {
        ClusterSource& source = sources[first + cluster];
        const float count = counts[cluster];
        // A cluster that is no texel's strongest link keeps a share of 0, which SolveProbe skips.
        if (count == 0)
            continue;
        float length = 0;
        for (int i = 0; i < 3; ++i)
        {
            source.position[i] /= count;
            length += source.normal[i] * source.normal[i];
        }
        length = std::sqrt(length);
        // Normals that cancel out leave a zero vector, which is not divided and later faces no
        // probe.
        for (int i = 0; length > 0 && i < 3; ++i)
            source.normal[i] /= length;
        for (int c = 0; c < 3; ++c)
        {
            const size_t at = static_cast<size_t>(cluster) * 3 + c;
            const float arriving = at < clusterLight.size() ? clusterLight[at] : 0;
            source.leaving[c] = (at < albedo.size() ? albedo[at] : 0) * arriving + (at < emission.size() ? emission[at] : 0);
        }
        // A cluster that 16 of 64 texels chose has a share of 0.25.
        source.share = count / texels;
    }
}

void SolveProbe(const float (&position)[3], const std::vector<InputLight>& lights, const float (&environment)[3], const std::vector<ClusterSource>& clusters,
                float bounceScale, float* sh)
{
    std::fill(sh, sh + 3 * kCoefficients, 0.0f);
    // A uniform environment lights every normal alike.
    for (int c = 0; c < 3; ++c)
        sh[c * kCoefficients] = environment[c];
    for (const InputLight& light : lights)
    {
        float toLight[3], attenuation = 1;
        if (!LightArriving(light, position, toLight, attenuation))
            continue;
        const float colour[3] = {light.colour[0] * light.intensity * attenuation, light.colour[1] * light.intensity * attenuation,
                                 light.colour[2] * light.intensity * attenuation};
        AddLightFrom(toLight, colour, sh);
    }
    // The bounce: each cluster facing the probe sends its light from its
    // centre, by its share of its system's surface over the squared
    // distance (never more than the share itself).
    for (const ClusterSource& source : clusters)
    {
        float toCluster[3], d2 = 0;
        for (int i = 0; i < 3; ++i)
        {
            toCluster[i] = source.position[i] - position[i];
            d2 += toCluster[i] * toCluster[i];
        }
        const float d = std::sqrt(d2);
        // A probe exactly at the cluster's centre has no direction to it, and the division below
        // would be by zero.
        if (d <= 0 || source.share <= 0)
            continue;
        for (float& v : toCluster)
            v /= d;
        // Cosine between the cluster's normal and the direction from it to the probe, hence the
        // minus sign; clusters turned away send nothing.
        const float facing = -(source.normal[0] * toCluster[0] + source.normal[1] * toCluster[1] + source.normal[2] * toCluster[2]);
        if (facing <= 0)
            continue;
        // Share 0.25, facing 1 and scale 1 give 0.0625 at distance 2, but 0.25 at distance 0.5,
        // since the divisor never falls below 1.
        const float weight = bounceScale * source.share * facing / std::max(1.0f, d2);
        const float colour[3] = {source.leaving[0] * weight, source.leaving[1] * weight, source.leaving[2] * weight};
        AddLightFrom(toCluster, colour, sh);
    }
}

void EvaluateProbe(const float* sh, const float (&normal)[3], float (&irradiance)[3])
{
    float b[kCoefficients];
    Polynomials(normal, b);
    for (int c = 0; c < 3; ++c)
    {
        irradiance[c] = 0;
        for (int k = 0; k < kCoefficients; ++k)
            irradiance[c] += sh[c * kCoefficients + k] * b[k];
    }
}
} // namespace Enlighten
