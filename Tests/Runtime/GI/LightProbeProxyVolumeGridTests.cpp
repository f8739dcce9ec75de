/*
 * These tests check the arithmetic behind a probe proxy volume's grid and then run the whole
 * sampling on jobs. A box and a density give a cell count, the count and position mode give a
 * sampling extent, and the extent gives cell centres at which the probes are blended. Each blended
 * result becomes four texels, which lie in four blocks side by side along x.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GI/LightProbeData.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GI/LightProbeProxyVolumeGrid.h"

namespace
{
TEST(LightProbeProxyVolumeGrid, AutomaticResolutionTakesTheNearerPowerOfTwo)
{
    // The cell count comes from v = size * density. A v halfway between two powers goes up, so 3
    // gives 4 and 6 gives 8, while 5 is nearer to 4.
    struct Case
    {
        float size;
        float density;
        uint32_t cells;
    };
    const Case kCases[] = {
        {3, 1, 4}, {5, 1, 4}, {6, 1, 8},  // v 3, 5, 6
        {1.4f, 1, 1},                     // v 1: below 2
        {0, 1, 1},
        {12, 0.5f, 8},                    // v 6 through the density
        {300, 5, 32},                     // density held at 1, cells at 32
        {100, 0.001f, 1},                 // density held at 0.01: v 1
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ComputeProxyVolumeAutomaticResolution(c.size, c.density), c.cells) << c.size << " x " << c.density;
    // A custom count is held to 1 to 32 but not rounded to a power of two, so 7 stays 7.
    EXPECT_EQ(ComputeProxyVolumeCustomResolution(-3), 1u);
    EXPECT_EQ(ComputeProxyVolumeCustomResolution(1), 1u);
    EXPECT_EQ(ComputeProxyVolumeCustomResolution(7), 7u);
    EXPECT_EQ(ComputeProxyVolumeCustomResolution(99), 32u);
}

TEST(LightProbeProxyVolumeGrid, OneCellSitsAtTheCentreInBothPositionModes)
{
    for (ProxyVolumeProbePositionMode mode : {kProxyVolumeCellCorner, kProxyVolumeCellCenter})
    {
        // Corner mode grows the extent by n / (n - 1), which has no value for one cell, so a
        // single cell must keep the extent as given.
        const float extent = ComputeProxyVolumeSamplingExtent(2.0f, 1, mode);
        EXPECT_EQ(extent, 2.0f);
        EXPECT_FLOAT_EQ(ComputeProxyVolumeCellCenter(5.0f, extent, 0, 1), 5.0f);
    }
}

TEST(LightProbeProxyVolumeGrid, CornerModePutsTheOuterCellsOnTheFaces)
{
    // Extent 3 with 4 cells: the box grows to 4 and the centres are -3, -1, 1, 3.
    const float corner = ComputeProxyVolumeSamplingExtent(3.0f, 4, kProxyVolumeCellCorner);
    EXPECT_FLOAT_EQ(corner, 4.0f);
    const float expected[4] = {-3, -1, 1, 3};
    // Centres are the box's lower face plus (i + 0.5) cell widths. With extent 4 and 4 cells the
    // width is 2, so the first is -4 + 1 = -3.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(ComputeProxyVolumeCellCenter(0.0f, corner, i, 4), expected[i]);
    // Centre mode leaves the extent at 3: cells are 1.5 wide and the first centre is -3 + 0.75 =
    // -2.25.
    const float centred = ComputeProxyVolumeSamplingExtent(3.0f, 4, kProxyVolumeCellCenter);
    EXPECT_FLOAT_EQ(ComputeProxyVolumeCellCenter(0.0f, centred, 0, 4), -2.25f);
}

TEST(LightProbeProxyVolumeGrid, TexelsFollowTheComponentOrder)
{
    // Nine coefficients per colour, red first. As each value equals its index, the expected texels
    // can be read as indices.
    float sh[27];
    for (int i = 0; i < 27; ++i)
        sh[i] = static_cast<float>(i);
    const float occlusion[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    Vector4f texels[4];
    // Per colour the texel is s3, s1, s2 and s0 - s6; for red that is 3, 1, 2 and 0 - 6.
    ComputeProxyVolumeTexels(sh, occlusion, true, texels);
    EXPECT_EQ(texels[0], Vector4f(3, 1, 2, -6));
    EXPECT_EQ(texels[1], Vector4f(12, 10, 11, 9 - 15));
    EXPECT_EQ(texels[2], Vector4f(21, 19, 20, 18 - 24));
    EXPECT_EQ(texels[3], Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
    // With the flag off the last component moves to the front, for the occlusion texel as well.
    ComputeProxyVolumeTexels(sh, occlusion, false, texels);
    EXPECT_EQ(texels[0], Vector4f(-6, 3, 1, 2));
    EXPECT_EQ(texels[3], Vector4f(0.4f, 0.1f, 0.2f, 0.3f));
}

TEST(LightProbeProxyVolumeGrid, OnlyAutomaticRefreshResamplesOnAChange)
{
    EXPECT_TRUE(ProxyVolumeChangeMarksDirty(0));
    EXPECT_FALSE(ProxyVolumeChangeMarksDirty(2));
}
// One tetrahedron with vertex 3 at the origin (identity matrix); probe p's
// red constant term is x + 2y + 3z of its position, so a blend anywhere in
// the cell gives that sum at the blended point.
TEST(LightProbeProxyVolumeGrid, SamplingOnJobsWritesEachCellsBlendedProbes)
{
    // A job system that already runs is used and left running; one made here is destroyed at the
    // end.
    const bool ownJobs = GetJobQueue() == nullptr;
    if (ownJobs)
        CreateJobSystem();
    const Vector3f positions[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    float coefficients[4 * 27] = {};
    for (int p = 0; p < 4; ++p)
    {
        coefficients[p * 27] = positions[p].x + 2 * positions[p].y + 3 * positions[p].z;
        coefficients[p * 27 + 9 + 3] = 0.5f;  // green s3, the same everywhere
    }
    LightProbeTetrahedron cell{};
    for (int k = 0; k < 4; ++k)
    {
        cell.indices[k] = k;
        cell.neighbours[k] = -1;
    }
    // With the identity, a point's x, y and z are directly the weights of probes 0 to 2, and probe
    // 3 takes the rest.
    cell.matrix[0] = cell.matrix[4] = cell.matrix[8] = 1.0f;
    LightProbeData data;
    data.coefficients = coefficients;
    data.probeCount = 4;
    data.positions = positions;
    data.tetrahedra = &cell;
    data.tetrahedronCount = 1;

    ProxyVolumeGridRequest request;
    request.probes = &data;
    // The box runs from 0.1 to 0.3 on each axis. Its far corner sums to 0.9, below 1, so every
    // cell lies inside the tetrahedron.
    request.boxCenter = Vector3f(0.2f, 0.2f, 0.2f);
    request.boxExtent = Vector3f(0.1f, 0.1f, 0.1f);
    request.resolution[0] = 5;  // 80 cells: two jobs
    request.resolution[1] = 4;
    request.resolution[2] = 4;
    // Four texels per cell, filled with a value that no expected result has, so an unwritten cell
    // is noticed.
    std::vector<Vector4f> texels(4 * 5 * 4 * 4, Vector4f(-9, -9, -9, -9));
    SampleProxyVolumeGrid(request, texels.data());
    for (uint32_t z = 0; z < 4; ++z)
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 5; ++x)
            {
                const float px = 0.1f + (x + 0.5f) / 5 * 0.2f, py = 0.1f + (y + 0.5f) / 4 * 0.2f, pz = 0.1f + (z + 0.5f) / 4 * 0.2f;
                // A row is 20 texels: 5 each for red, green, blue and occlusion, hence the steps
                // of 5 below.
                const size_t row = (z * 4 + y) * 20;
                EXPECT_NEAR(texels[row + x].w, px + 2 * py + 3 * pz, 1e-5f) << x << " " << y << " " << z;
                EXPECT_NEAR(texels[row + x + 5].x, 0.5f, 1e-6f);
                EXPECT_EQ(texels[row + x + 10], Vector4f(0, 0, 0, 0));
                EXPECT_EQ(texels[row + x + 15], Vector4f(1, 1, 1, 1)) << "no occlusion data";
            }
    if (ownJobs)
        DestroyJobSystem();
}
} // namespace
