/*
 * Checks how BuildCustomRenderTextureZoneArrays turns update zones and a description of their
 * space into parallel arrays of centres, sizes and primitive IDs, plus the batches that divide
 * them into draws. The tests reuse one output object for several builds, so a build has to replace
 * what the last one left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Textures/Custom/CustomRenderTextureZones.h"

namespace custom_render_texture_zone_tests
{
// A pass of -1 stands for the default pass of the space. Depth is fixed: centre 0.5 and size 1.
CustomRenderTextureUpdateZone Zone(float x, float y, float size, int32_t pass = -1, bool needSwap = false)
{
    CustomRenderTextureUpdateZone zone;
    zone.center = Vector3f(x, y, 0.5f);
    zone.size = Vector3f(size, size, 1.0f);
    zone.pass = pass;
    zone.needSwap = needSwap;
    return zone;
}

std::vector<int32_t> BatchCounts(const CustomRenderTextureZoneArrays& arrays)
{
    std::vector<int32_t> counts;
    for (const CustomRenderTextureZoneBatch& batch : arrays.batches)
        counts.push_back(batch.count);
    return counts;
}

TEST(CustomRenderTextureZones, WithoutZonesOneZoneCoversTheTextureInEitherSpace)
{
    const dynamic_array<CustomRenderTextureUpdateZone> none(kMemTempAlloc);
    CustomRenderTextureZoneArrays arrays;
    CustomRenderTextureZoneSpace space;
    BuildCustomRenderTextureZoneArrays(none, space, arrays);
    ASSERT_EQ(arrays.centers.size(), 1u);
    EXPECT_EQ(arrays.centers[0], Vector4f(0.5f, 0.5f, 0.5f, 0.0f));
    EXPECT_EQ(arrays.sizesAndRotations[0], Vector4f(1.0f, 1.0f, 1.0f, 0.0f));
    space.pixelSpace = true;
    space.width = 64;
    space.height = 32;
    space.depth = 4;
    BuildCustomRenderTextureZoneArrays(none, space, arrays);
    ASSERT_EQ(arrays.centers.size(), 1u);
    // In pixel space the centre is half of each extent: 64, 32 and 4 give 32, 16 and 2.
    EXPECT_EQ(arrays.centers[0], Vector4f(32.0f, 16.0f, 2.0f, 0.0f));
    EXPECT_EQ(arrays.sizesAndRotations[0], Vector4f(64.0f, 32.0f, 4.0f, 0.0f));
    ASSERT_EQ(arrays.batches.size(), 1u);
    EXPECT_EQ(arrays.batches[0].pass, -1);
}

TEST(CustomRenderTextureZones, BatchesHoldSixteenZonesOfOnePassAndASwapStartsANewOne)
{
    CustomRenderTextureZoneSpace space;
    space.defaultPass = 2;
    dynamic_array<CustomRenderTextureUpdateZone> zones(kMemTempAlloc);
    for (int i = 0; i < 17; ++i)
        zones.push_back(Zone(0.5f, 0.5f, 0.1f, i == 3 ? 2 : -1));  // pass 2 is the default: one run
    CustomRenderTextureZoneArrays arrays;
    BuildCustomRenderTextureZoneArrays(zones, space, arrays);
    // Zone 3 names pass 2 and the others resolve to it, so the pass never changes and the limit of
    // 16 alone splits the 17 zones.
    EXPECT_EQ(BatchCounts(arrays), (std::vector<int32_t>{16, 1}));
    zones.push_back(Zone(0.5f, 0.5f, 0.1f, -1, true));
    zones.push_back(Zone(0.5f, 0.5f, 0.1f, 1));
    zones.push_back(Zone(0.5f, 0.5f, 0.1f, 1));
    BuildCustomRenderTextureZoneArrays(zones, space, arrays);
    // Zone 17 shares its pass with zone 16, whose batch has room, so the swap is what separates
    // them. Zones 18 and 19 then share pass 1.
    EXPECT_EQ(BatchCounts(arrays), (std::vector<int32_t>{16, 1, 1, 2}));
    EXPECT_TRUE(arrays.batches[2].needSwap);
    EXPECT_EQ(arrays.batches[3].pass, 1);
    // IDs run on across batches instead of starting again at 0.
    EXPECT_EQ(arrays.primitiveIDs[19], 19.0f);
}

TEST(CustomRenderTextureZones, AWrappingZoneIsRepeatedOnEverySideItCrosses)
{
    CustomRenderTextureZoneSpace space;
    space.wrap = true;
    CustomRenderTextureZoneArrays arrays;
    dynamic_array<CustomRenderTextureUpdateZone> zones(kMemTempAlloc);
    // Spans 0.85 to 1.05 in x, past the right edge at 1, so a copy is due at 0.95 - 1 = -0.05.
    zones.push_back(Zone(0.95f, 0.5f, 0.2f));
    BuildCustomRenderTextureZoneArrays(zones, space, arrays);
    ASSERT_EQ(arrays.centers.size(), 2u);
    EXPECT_FLOAT_EQ(arrays.centers[1].x, -0.05f);
    EXPECT_FLOAT_EQ(arrays.centers[1].y, 0.5f);
    EXPECT_EQ(arrays.primitiveIDs[1], 0.0f) << "a copy keeps its zone's index";

    // A corner zone in pixels: right, top and the corner, in that order.
    space.pixelSpace = true;
    space.width = 100;
    space.height = 50;
    // Spans 90 to 100 in x, just reaching the width, and 43 to 53 in y, past the height of 50. The
    // copies lie one width or height back: 95 - 100 = -5 and 48 - 50 = -2.
    zones[0] = Zone(95.0f, 48.0f, 10.0f);
    BuildCustomRenderTextureZoneArrays(zones, space, arrays);
    ASSERT_EQ(arrays.centers.size(), 4u);
    EXPECT_EQ(arrays.centers[1], Vector4f(-5.0f, 48.0f, 0.5f, 0.0f));
    EXPECT_EQ(arrays.centers[2], Vector4f(95.0f, -2.0f, 0.5f, 0.0f));
    EXPECT_EQ(arrays.centers[3], Vector4f(-5.0f, -2.0f, 0.5f, 0.0f));
    space.wrap = false;
    BuildCustomRenderTextureZoneArrays(zones, space, arrays);
    EXPECT_EQ(arrays.centers.size(), 1u);
}
}  // namespace custom_render_texture_zone_tests
