/*
 * Checks how the planner lays out vertex, index and trail memory for a list of renderers. Each
 * test builds the needs, runs PlanParticleGeometry once and compares the plan with literal counts
 * and byte offsets. Requests say how much memory is wanted, while placements hold, per renderer,
 * the index of its request and its offsets, with -1 for no request.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ParticleSystem/Rendering/ParticleGeometryPlan.h"

namespace particle_geometry_plan_tests
{
ParticleGeometryNeed Billboards(uint32_t particles, uint32_t stride = 36)
{
    ParticleGeometryNeed need;
    need.particleCount = particles;
    need.stride = stride;
    return need;
}

TEST(ParticleGeometryPlan, BillboardRenderersFollowEachOtherAndShareOneQuadList)
{
    const std::vector<ParticleGeometryNeed> needs = {Billboards(5), Billboards(9)};
    ParticleGeometryPlan plan;
    PlanParticleGeometry(needs.data(), needs.size(), plan);

    ASSERT_EQ(plan.requests.size(), 3u);
    // Particles are padded to a multiple of four, then take four vertices each: 5 become 8 quads
    // and 32 vertices, 9 become 12 quads and 48.
    EXPECT_EQ(plan.requests[0].vertexCount, 32u);
    EXPECT_EQ(plan.requests[1].vertexCount, 48u);
    EXPECT_EQ(plan.requests[0].indexCount, 0u);
    EXPECT_EQ(plan.placements[0].vertexByteOffset, 0u);
    // The first renderer's 32 vertices of 36 bytes end here.
    EXPECT_EQ(plan.placements[1].vertexByteOffset, 1152u);
    // The shared list comes last, owned by nobody, 12 quads for the larger renderer.
    EXPECT_EQ(plan.requests[2].vertexCount, 0u);
    EXPECT_EQ(plan.requests[2].indexCount, 72u);
    EXPECT_EQ(plan.requests[2].owner, -1);
    EXPECT_EQ(plan.placements[0].indexByteOffset, 0u);
    EXPECT_EQ(plan.placements[1].indexByteOffset, 0u);
    EXPECT_TRUE(plan.trailRequests.empty());
}

TEST(ParticleGeometryPlan, TheSharedListStopsAt16384Quads)
{
    const ParticleGeometryNeed need = Billboards(20000);
    ParticleGeometryPlan plan;
    PlanParticleGeometry(&need, 1, plan);
    ASSERT_EQ(plan.requests.size(), 2u);
    EXPECT_EQ(plan.requests[0].vertexCount, 80000u);
    // 16384 quads use 65536 vertices, as many as a 16-bit index can name. The vertex request is
    // not cut, and largestQuadCount keeps the full 20000.
    EXPECT_EQ(plan.requests[1].indexCount, 6u * 16384u);
    EXPECT_EQ(plan.largestQuadCount, 20000u);
}

TEST(ParticleGeometryPlan, VerticesStartOnTheirOwnStride)
{
    // 4 quads of stride 36 end at byte 576, not a multiple of 56.
    const std::vector<ParticleGeometryNeed> needs = {Billboards(3, 36), Billboards(1, 56)};
    ParticleGeometryPlan plan;
    PlanParticleGeometry(needs.data(), needs.size(), plan);
    // 616 is 11 x 56, the first multiple of the second stride at or after 576.
    EXPECT_EQ(plan.placements[1].vertexByteOffset, 616u);
}

TEST(ParticleGeometryPlan, TrailsOnlyModeMakesOnlyATrailRequest)
{
    ParticleGeometryNeed need = Billboards(10);
    // In this mode the ten particles yield no billboard request; the trail counts alone decide the
    // plan.
    need.renderMode = 5;
    need.trailVertexCount = 40;
    need.trailStride = 52;
    ParticleGeometryNeed second = need;
    second.trailVertexCount = 6;
    second.trailStride = 24;
    const std::vector<ParticleGeometryNeed> needs = {need, second};
    ParticleGeometryPlan plan;
    PlanParticleGeometry(needs.data(), needs.size(), plan);
    EXPECT_TRUE(plan.requests.empty());
    ASSERT_EQ(plan.trailRequests.size(), 2u);
    EXPECT_EQ(plan.trailRequests[0].vertexCount, 40u);
    EXPECT_EQ(plan.placements[0].trailRequest, 0);
    EXPECT_EQ(plan.placements[0].request, -1);
    // 2080 is not a multiple of the second trail stride, 24: trails are packed end to end, without
    // the rounding that particle vertices get.
    EXPECT_EQ(plan.placements[1].trailByteOffset, 40u * 52u);
}

TEST(ParticleGeometryPlan, MeshIndicesComeBeforeTheSharedList)
{
    ParticleGeometryNeed meshes = Billboards(3, 40);
    meshes.renderMode = 4;
    meshes.meshVertexCount = 72;
    meshes.meshIndexCount = 108;
    const std::vector<ParticleGeometryNeed> needs = {meshes, Billboards(2)};
    ParticleGeometryPlan plan;
    PlanParticleGeometry(needs.data(), needs.size(), plan);
    ASSERT_EQ(plan.requests.size(), 3u);
    EXPECT_EQ(plan.requests[0].indexCount, 108u);
    EXPECT_EQ(plan.placements[0].indexByteOffset, 0u);
    // The mesh renderer's 72 x 40 = 2880 bytes come first, already a multiple of 36. Its 108
    // indices take 216 bytes at two bytes each, and the shared list starts right after them.
    EXPECT_EQ(plan.placements[1].vertexByteOffset, 2880u);
    EXPECT_EQ(plan.placements[1].indexByteOffset, 216u);
    // Two particles pad to 4 quads of six indices.
    EXPECT_EQ(plan.requests[2].indexCount, 24u);
}

TEST(ParticleGeometryPlan, RenderersWithoutGeometryGetNothing)
{
    ParticleGeometryNeed meshless = Billboards(8);
    meshless.renderMode = 4; // no usable mesh
    const std::vector<ParticleGeometryNeed> needs = {Billboards(0), meshless};
    ParticleGeometryPlan plan;
    PlanParticleGeometry(needs.data(), needs.size(), plan);
    // With no billboards to draw there is no shared quad list either, yet placements still has an
    // entry for each renderer.
    EXPECT_TRUE(plan.requests.empty());
    EXPECT_EQ(plan.placements[0].request, -1);
    EXPECT_EQ(plan.placements[1].request, -1);
}
} // namespace particle_geometry_plan_tests
