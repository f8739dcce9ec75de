/*
 * Checks a cache that stores two vectors and two integers under a key made from a grid cell and
 * the dominant signed axis of a direction. Insert and Find build the key from position, direction
 * and cell size, so an entry is found from anywhere in its cell, provided the same cell size is
 * passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Containers/CellDirectionCache.h"

namespace
{
using Float3 = CellDirectionCache::Float3;

TEST(CellDirectionCache, KeysSeparateCellsAndDominantDirections)
{
    const Float3 position{0.25f, 0.5f, 0.75f};
    // One direction for each signed axis, most with smaller components on other axes, so a key
    // that ignored the sign or picked the wrong axis would collide with another.
    const Float3 directions[6] = {{1, 0.5f, 0}, {-1, 0, 0.5f}, {0.1f, 2, 0}, {0, -2, 0.1f}, {0.1f, 0.2f, 3}, {0, 0, -3}};
    for (int i = 0; i < 6; ++i)
    {
        for (int j = i + 1; j < 6; ++j)
            EXPECT_NE(CellDirectionCache::MakeKey(position, directions[i], 1.0f), CellDirectionCache::MakeKey(position, directions[j], 1.0f))
                << i << " vs " << j;
    }

    // Cells are four times as tall as they are wide.
    const Float3 up{0, 1, 0};
    // With cell size 1 a cell is 4 high, so heights 0.1 and 3.9 share one and 4.1 is in the next.
    const uint64_t low = CellDirectionCache::MakeKey({0.5f, 0.1f, 0.5f}, up, 1.0f);
    EXPECT_EQ(CellDirectionCache::MakeKey({0.9f, 3.9f, 0.1f}, up, 1.0f), low);
    EXPECT_NE(CellDirectionCache::MakeKey({0.5f, 4.1f, 0.5f}, up, 1.0f), low);
    EXPECT_NE(CellDirectionCache::MakeKey({1.1f, 0.1f, 0.5f}, up, 1.0f), low);
    EXPECT_NE(CellDirectionCache::MakeKey({-0.1f, 0.1f, 0.5f}, up, 1.0f), low); // floor, not truncation
}

TEST(CellDirectionCache, InsertOverwritesAndFindAnswersTheStoredValues)
{
    CellDirectionCache cache;
    const Float3 position{10, 20, 30};
    const Float3 direction{0, 0, -1};
    Float3 a{}, b{};
    int32_t i1 = 0, i2 = 0;
    EXPECT_FALSE(cache.Find(position, direction, a, b, i1, i2, 2.0f));

    EXPECT_TRUE(cache.Insert(position, direction, {1, 2, 3}, {4, 5, 6}, 7, 8, 2.0f));
    // At size 2, x gives 10/2 = 5 and 11/2 = 5.5, both cell 5. Height uses 8 per cell, so 20 and
    // 21 both fall in cell 2, and z gives cell 15 twice.
    EXPECT_TRUE(cache.Insert({11, 21, 31}, direction, {9, 9, 9}, {9, 9, 9}, 9, 9, 2.0f)); // same cell: overwrites
    EXPECT_EQ(cache.size(), 1u);
    ASSERT_TRUE(cache.Find(position, direction, a, b, i1, i2, 2.0f));
    EXPECT_EQ(a.x, 9);
    EXPECT_EQ(i2, 9);
    EXPECT_FALSE(cache.Find(position, {0, 0, 1}, a, b, i1, i2, 2.0f));

    // At size 0.5 the positions lie two cells apart, so these are 200 separate entries. Looking up
    // 150.2 gives cell 300, the same as n = 150.
    for (int n = 0; n < 200; ++n)
        cache.Insert({static_cast<float>(n), 0, 0}, direction, {}, {}, n, n, 0.5f);
    ASSERT_TRUE(cache.Find({150.2f, 0, 0}, direction, a, b, i1, i2, 0.5f));
    EXPECT_EQ(i1, 150);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

TEST(CellDirectionCache, WildPositionsStillGiveUsableKeys)
{
    CellDirectionCache cache;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    Float3 a{}, b{};
    int32_t i1 = 0, i2 = 0;
    // NaN is unequal to itself, so finding this entry again depends on the key coming out the same
    // both times, not on comparing positions.
    EXPECT_TRUE(cache.Insert({nan, huge, -huge}, {1, 0, 0}, {}, {}, 3, 4, 1.0f));
    EXPECT_TRUE(cache.Find({nan, huge, -huge}, {1, 0, 0}, a, b, i1, i2, 1.0f));
    EXPECT_TRUE(cache.Insert({1, 1, 1}, {1, 0, 0}, {}, {}, 5, 6, 0.0f)); // zero cell size
    // A real position must not produce the key reserved for empty.
    EXPECT_NE(CellDirectionCache::MakeKey({1, 2, 3}, {1, 0, 0}, 1.0f), CellDirectionCache::kEmptyKey);
}
}
