/*
 * Checks the glyph packer against a brute-force answer worked out here. For random rectangles, the
 * helpers first ask whether a free position has room, then let the packer place the rectangle, and
 * the two answers must agree. Every success must also add exactly one rectangle, report its
 * coordinates and overlap nothing placed earlier.
 */
#include <cstdint>
#include <random>

#include "Runtime/TextRendering/GlyphPacker.h"
#include "gtest/gtest.h"

using TextRendering::GlyphPacker;
using TextRendering::PackedRect;
using TextRendering::PackerPoint;

namespace
{
// Edges that only touch don't overlap: a 10 wide rectangle at x 0 and another at x 10 are clear. A
// rectangle without width counts as overlapping when strictly inside another, but not on its edge.
bool Overlap(const PackedRect& a, const PackedRect& b)
{
    return !(a.x >= b.x + b.width || b.x >= a.x + a.width || a.y >= b.y + b.height || b.y >= a.y + a.height);
}

// Whether some free position admits the rectangle, asked of every placed one.
bool AnyPositionFits(const GlyphPacker& packer, int32_t width, int32_t height, int32_t blockSize)
{
    for (const PackerPoint& p : packer.GetFreePositions())
    {
        // The far edge may equal the block size: in a block of 128, a width of 40 fits at 88 but
        // not at 89. The sums are 64-bit so that they can't overflow.
        if (p.x < 0 || p.y < 0 || static_cast<int64_t>(p.x) + width > blockSize || static_cast<int64_t>(p.y) + height > blockSize)
            continue;
        const PackedRect candidate{p.x, p.y, width, height};
        bool clear = true;
        for (const PackedRect& r : packer.GetPlaced())
            clear = clear && !Overlap(r, candidate);
        if (clear)
            return true;
    }
    return false;
}

// As the atlas asks: a failed search from the scan position goes round once.
bool PlaceGoingRound(GlyphPacker& packer, int32_t width, int32_t height, int32_t blockSize, int32_t& x, int32_t& y)
{
    if (packer.Place(width, height, blockSize, x, y))
        return true;
    // A scan that began at the beginning has already tried everything, so a second search would
    // only repeat the failure.
    if (packer.ScanStartsAtBeginning())
        return false;
    packer.RestartScan();
    return packer.Place(width, height, blockSize, x, y);
}

void FillWithRandomRects(GlyphPacker& packer, uint32_t seed, int32_t blockSize, int32_t count)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> side(0, 40);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t width = side(random), height = side(random);
        // Asked before placing, because a successful placement changes both lists this answer is
        // drawn from.
        const bool canFit = AnyPositionFits(packer, width, height, blockSize);
        const size_t before = packer.GetPlaced().size();
        int32_t x = -1, y = -1;
        const bool placed = PlaceGoingRound(packer, width, height, blockSize, x, y);
        ASSERT_EQ(placed, canFit) << "rect " << i << " of " << width << " x " << height;
        if (!placed)
            continue;
        ASSERT_EQ(packer.GetPlaced().size(), before + 1);
        const PackedRect mine = packer.GetPlaced().back();
        EXPECT_EQ(mine.x, x);
        EXPECT_EQ(mine.y, y);
        for (size_t j = 0; j < before; ++j)
            ASSERT_FALSE(Overlap(packer.GetPlaced()[j], mine)) << "rect " << i << " overlaps rect " << j;
    }
}
} // namespace

TEST(GlyphPacker, PlacesNothingOverAnotherAndFailsOnlyWhenNoPositionIsClear)
{
    GlyphPacker packer(kMemFont);
    FillWithRandomRects(packer, 7u, 128, 400);
    EXPECT_GT(packer.GetPlaced().size(), 20u);
}

TEST(GlyphPacker, AWiderBlockKeepsWhatWasPlacedInTheNarrowerOne)
{
    GlyphPacker packer(kMemFont);
    FillWithRandomRects(packer, 11u, 64, 200);
    const size_t first = packer.GetPlaced().size();
    // The packer isn't reset, so the second fill is also checked against every rectangle from the
    // 64 wide block.
    packer.RestartScan();
    FillWithRandomRects(packer, 13u, 200, 300);
    EXPECT_GT(packer.GetPlaced().size(), first);
}

TEST(GlyphPacker, EmptyRectanglesMayNotSitInsideOthers)
{
    GlyphPacker packer(kMemFont);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(packer.Place(10, 10, 64, x, y));
    // The next free positions lie on the edges of the first rectangle, where
    // a rectangle without width still overlaps nothing.
    ASSERT_TRUE(PlaceGoingRound(packer, 0, 5, 64, x, y));
    EXPECT_FALSE(Overlap(packer.GetPlaced()[0], packer.GetPlaced()[1]));
    packer.Reset();
    EXPECT_TRUE(packer.GetPlaced().empty());
    ASSERT_TRUE(packer.Place(64, 64, 64, x, y));
    EXPECT_FALSE(PlaceGoingRound(packer, 1, 1, 64, x, y));
}
