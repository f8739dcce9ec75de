/*
 * Checks the 16-bit index list shared by particle quads and how a large draw is cut into ranges
 * that reuse that list from its start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/ParticleSystem/Rendering/ParticleQuadIndices.h"

namespace particle_quad_indices_tests
{
TEST(ParticleQuadIndices, EachQuadIsTwoTrianglesSharingCornersZeroAndTwo)
{
    std::vector<uint16_t> indices(12, 0xFFFF);
    WriteParticleQuadIndices(indices.data(), 2);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

    // The last quad starts at vertex 4 * 16383 = 65532 and ends at 65535, the largest uint16_t, so
    // one more quad would wrap.
    std::vector<uint16_t> full(6 * kMaxParticleQuadsPerDraw);
    WriteParticleQuadIndices(full.data(), kMaxParticleQuadsPerDraw);
    EXPECT_EQ(full.back(), 65535);
}

TEST(ParticleQuadIndices, TheSharedListCoversTheLargestRendererUpTo16384Quads)
{
    struct Case
    {
        size_t largest, indices;
    };
    const Case cases[] = {{12, 72}, {20000, 6 * 16384}, {16384, 6 * 16384}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParticleSharedQuadIndexCount(c.largest), c.indices) << c.largest;
}

TEST(ParticleQuadIndices, LargeRenderersDrawInRangesOfAtMost16384Quads)
{
    dynamic_array<DynamicVBODrawRange> ranges;
    // 40000 quads split into 16384 + 16384 + 7232. Each range moves its first vertex on by 65536
    // vertices of 36 bytes, while the index offset stays at 4096 because indices count from the
    // range's own first vertex.
    AppendParticleQuadRanges(40000, 36, 1152, 4096, ranges);
    ASSERT_EQ(ranges.size(), 3u);
    const uint32_t quads[3] = {16384, 16384, 7232};
    for (size_t k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(ranges[k].stride, 36u);
        EXPECT_EQ(ranges[k].firstVertexByte, 1152u + static_cast<uint32_t>(k) * 65536u * 36u);
        EXPECT_EQ(ranges[k].vertexCount, 4 * quads[k]);
        EXPECT_EQ(ranges[k].firstIndexByte, 4096u);
        EXPECT_EQ(ranges[k].indexCount, 6 * quads[k]);
    }
    ranges.clear();
    AppendParticleQuadRanges(0, 36, 0, 0, ranges);
    EXPECT_TRUE(ranges.empty());
}
}
