/*
 * Builds tables of triangle areas, sorts them largest first and checks which record a target area
 * selects. The picker is built after the sort, so its sums follow the order in which the plain
 * walk adds the areas. That walk is the reference: for each target tried, the picker's prefix
 * search has to return the same index.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/Modules/MeshShapeTriangles.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_mesh_shape_triangle_tests
{
TEST(MeshShapeTriangles, AreasAreHalfTheCrossProductAndSortLargestFirst)
{
    // A unit right triangle (area 0.5) and a 2 x 3 one (area 3), then a
    // degenerate one (area 0).
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 3, 0}};
    // The count passed below is 3 triangles, not 9 indices. The last triangle names vertex 1
    // twice, so its cross product is zero.
    const uint16_t indices[] = {0, 1, 2, 0, 3, 4, 1, 1, 3};
    dynamic_array<MeshShapeTriangle> table(kMemTempAlloc);
    float total = 0.0f;
    ASSERT_TRUE(AppendTriangleAreas(table, positions, 5, indices, 3, 1, total));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].area, 0.5f);
    EXPECT_EQ(table[1].area, 3.0f);
    EXPECT_EQ(table[2].area, 0.0f);
    EXPECT_EQ(total, 3.5f);
    EXPECT_EQ(table[1].index[1], 3u);
    EXPECT_EQ(table[1].subMesh, 1u);
    SortTrianglesByArea(table);
    EXPECT_EQ(table[0].area, 3.0f);
    EXPECT_EQ(table[1].area, 0.5f);
    EXPECT_EQ(table[2].area, 0.0f);
}

TEST(MeshShapeTriangles, AnIndexPastTheVerticesAppendsNothing)
{
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint16_t indices[] = {0, 1, 2, 0, 1, 3};
    dynamic_array<MeshShapeTriangle> table(kMemTempAlloc);
    float total = 0.0f;
    // The first triangle is valid, but the second names vertex 3 of 0..2. Neither is kept and the
    // total stays 0.
    EXPECT_FALSE(AppendTriangleAreas(table, positions, 3, indices, 2, 0, total));
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(total, 0.0f);
}

// The prefix search stops where the walk stops, for targets inside the
// sums, on them, past the total, and for tables with zero areas.
TEST(MeshShapeTriangles, ThePrefixSearchPicksTheWalksRecord)
{
    Rand random(9);
    for (int tableCase = 0; tableCase < 20; ++tableCase)
    {
        dynamic_array<MeshShapeTriangle> table(kMemTempAlloc);
        const size_t count = 1 + random.Get() % 300;
        float total = 0.0f;
        for (size_t i = 0; i < count; ++i)
        {
            // Table 0 has zero areas throughout, so its sums and its total are all 0.
            const float area = tableCase == 0 ? 0.0f : static_cast<float>(random.Get() % 1000) * 0.01f;
            table.push_back(MeshShapeTriangle{area, {0, 1, 2}, 0});
            total += area;
        }
        SortTrianglesByArea(table);
        MeshShapeTrianglePicker picker(kMemTempAlloc);
        picker.Build(table);
        float sum = 0.0f;
        for (size_t i = 0; i < count; ++i)
        {
            // Summed in sorted order, as the walk does; total was added in unsorted order and may
            // differ from the last sum by rounding.
            sum += table[i].area;
            EXPECT_EQ(picker.Pick(sum), PickTriangleByWalk(table, sum)) << "on a sum";
        }
        for (int k = 0; k < 200; ++k)
        {
            const float u = RandomBitsToUnit(random.Get());
            const float target = total * (1.0f - u);
            EXPECT_EQ(picker.Pick(target), PickTriangleByWalk(table, target)) << target;
        }
        // The added 1 keeps the target past the sums even when total is 0.
        EXPECT_EQ(picker.Pick(total * 2.0f + 1.0f), count - 1) << "past the sums: the last record";
        EXPECT_EQ(PickTriangleByWalk(table, total * 2.0f + 1.0f), count - 1);
    }
}
} // namespace particle_mesh_shape_triangle_tests
