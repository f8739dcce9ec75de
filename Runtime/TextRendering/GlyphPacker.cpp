/*
 * Packs rectangles into one square block by trying a sorted set of free corner points. Place walks
 * that set from m_Scan, lets Fits test each point, and replaces the point it uses with the corners
 * to the right of and below the new rectangle. Fits looks for overlaps in a bitmap with one bit
 * per pixel, or compares rectangles where the bitmap cannot serve. A failed Place covers only the
 * points from m_Scan on, so the scan must be restarted before a block counts as full.
 */
#include "Runtime/TextRendering/GlyphPacker.h"

#include <algorithm>

namespace TextRendering
{
namespace
{
// Past this side the bitmap would cost more memory than the loop saves.
const int32_t kLargestOccupancyBlock = 8192;

// Orders points by x + y, then by x, so (1, 3) comes before (3, 1). Equal sums with equal x mean
// the same point, which lets InsertFree find duplicates with a binary search.
bool ComesBefore(const PackerPoint& a, const PackerPoint& b)
{
    const int64_t sumA = static_cast<int64_t>(a.x) + a.y;
    const int64_t sumB = static_cast<int64_t>(b.x) + b.y;
    if (sumA != sumB)
        return sumA < sumB;
    return a.x < b.x;
}
} // namespace

GlyphPacker::GlyphPacker(MemoryLabel label) : m_Placed(label), m_Free(label), m_Occupancy(label), m_PlacedWithoutArea(label)
{
    Reset();
}

void GlyphPacker::Reset()
{
    m_Placed.clear();
    m_Free.clear();
    m_Free.push_back(PackerPoint{0, 0});
    m_Scan = 0;
    m_PlacedWithoutArea.clear();
    // The bitmap keeps its size and is only zeroed, so the next block of the same size needs no
    // new one.
    std::fill(m_Occupancy.begin(), m_Occupancy.end(), 0);
}

void GlyphPacker::UseOccupancyFor(int32_t blockSize)
{
    if (blockSize == m_OccupancyBlockSize)
        return;
    m_OccupancyBlockSize = blockSize;
    // Rounds up to whole 64-bit words: a block of 100 takes 2 words per row.
    m_WordsPerRow = (std::max(blockSize, 1) + 63) / 64;
    m_Occupancy.clear();
    m_Occupancy.resize_initialized(static_cast<size_t>(m_WordsPerRow) * std::max(blockSize, 1), 0);
    m_PlacedWithoutArea.clear();
    // Rectangles placed while the bitmap had another size are marked now. Occupy clips to
    // m_OccupancyBlockSize, so that must be set first.
    for (const PackedRect& r : m_Placed)
        Occupy(r);
}

void GlyphPacker::Occupy(const PackedRect& r)
{
    if (r.width <= 0 || r.height <= 0)
    {
        // A rectangle without area sets no bits, so Fits compares against this list separately.
        m_PlacedWithoutArea.push_back(r);
        return;
    }
    // Only the part inside the block has pixels to mark.
    const int32_t x0 = std::max(r.x, 0), x1 = std::min(r.x + r.width, m_OccupancyBlockSize);
    const int32_t y0 = std::max(r.y, 0), y1 = std::min(r.y + r.height, m_OccupancyBlockSize);
    for (int32_t y = y0; y < y1; ++y)
    {
        uint64_t* row = m_Occupancy.data() + static_cast<size_t>(y) * m_WordsPerRow;
        for (int32_t x = x0; x < x1;)
        {
            const int32_t bit = x & 63;
            const int32_t count = std::min(64 - bit, x1 - x);
            // Marks the part of the run inside one word: x from 60 to 69 takes bits 60 to 63, then
            // bits 0 to 5 of the next word. A full word is handled apart because shifting by 64 is
            // undefined.
            const uint64_t bits = (count == 64 ? ~uint64_t(0) : ((uint64_t(1) << count) - 1)) << bit;
            row[x >> 6] |= bits;
            x += count;
        }
    }
}

// Does no clipping, so the rectangle must lie inside the block; Fits checks that first.
bool GlyphPacker::Occupied(int32_t x0, int32_t y0, int32_t width, int32_t height) const
{
    const int32_t x1 = x0 + width;
    for (int32_t y = y0; y < y0 + height; ++y)
    {
        const uint64_t* row = m_Occupancy.data() + static_cast<size_t>(y) * m_WordsPerRow;
        for (int32_t x = x0; x < x1;)
        {
            const int32_t bit = x & 63;
            const int32_t count = std::min(64 - bit, x1 - x);
            const uint64_t bits = (count == 64 ? ~uint64_t(0) : ((uint64_t(1) << count) - 1)) << bit;
            if ((row[x >> 6] & bits) != 0)
                return true;
            x += count;
        }
    }
    return false;
}

bool GlyphPacker::Apart(const PackedRect& r, const PackerPoint& point, int32_t width, int32_t height)
{
    // Touching edges do not overlap: a rectangle ending at x = 10 leaves 10 free.
    return point.x >= r.x + r.width || r.x >= point.x + width || point.y >= r.y + r.height || r.y >= point.y + height;
}

bool GlyphPacker::Fits(const PackerPoint& point, int32_t width, int32_t height, int32_t blockSize)
{
    if (point.x < 0 || point.y < 0 || static_cast<int64_t>(point.x) + width > blockSize || static_cast<int64_t>(point.y) + height > blockSize)
        return false;
    if (width <= 0 || height <= 0 || blockSize > kLargestOccupancyBlock)
    {
        // No pixels to test, or no bitmap kept: every placed rectangle is asked.
        for (const PackedRect& r : m_Placed)
            if (!Apart(r, point, width, height))
                return false;
        return true;
    }
    UseOccupancyFor(blockSize);
    if (Occupied(point.x, point.y, width, height))
        return false;
    for (const PackedRect& r : m_PlacedWithoutArea)
        if (!Apart(r, point, width, height))
            return false;
    return true;
}

// Inserting at or before m_Scan shifts the scanned element up, so m_Scan follows it. Points added
// before it wait until the scan is restarted.
void GlyphPacker::InsertFree(const PackerPoint& point)
{
    PackerPoint* at = std::lower_bound(m_Free.begin(), m_Free.end(), point, ComesBefore);
    if (at != m_Free.end() && at->x == point.x && at->y == point.y)
        return; // a set: the position is free already
    const size_t index = static_cast<size_t>(at - m_Free.begin());
    m_Free.insert(at, point);
    // The scan keeps naming the same element.
    if (index <= m_Scan)
        ++m_Scan;
}

bool GlyphPacker::Place(int32_t width, int32_t height, int32_t blockSize, int32_t& x, int32_t& y)
{
    for (size_t i = m_Scan; i < m_Free.size(); ++i)
    {
        const PackerPoint point = m_Free[i];
        if (!Fits(point, width, height, blockSize))
            continue;
        m_Placed.push_back(PackedRect{point.x, point.y, width, height});
        // A bitmap of another size is left alone; UseOccupancyFor rebuilds it from m_Placed when
        // needed.
        if (m_OccupancyBlockSize == blockSize)
            Occupy(m_Placed.back());
        // The scan moves to the element after the position, which takes the
        // position's index once it is gone.
        m_Free.erase(m_Free.begin() + static_cast<ptrdiff_t>(i));
        // Must be set before InsertFree, which adjusts it. After 14 x 22 goes to (0, 0) of an
        // empty 128 block, the points are (14, 0) and (0, 22) and m_Scan is 2, past both, so the
        // next call fails until the scan restarts.
        m_Scan = i;
        if (point.x + width < blockSize)
            InsertFree(PackerPoint{point.x + width, point.y});
        if (point.y + height < blockSize)
            InsertFree(PackerPoint{point.x, point.y + height});
        x = point.x;
        y = point.y;
        return true;
    }
    return false;
}
} // namespace TextRendering
