#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

namespace TextRendering
{
struct PackedRect
{
    int32_t x, y, width, height;
};

struct PackerPoint
{
    int32_t x, y;
};

// Places glyph rectangles inside one square block of the glyph atlas, in
// block-local coordinates. Free positions are kept ordered by x + y, then x;
// a search starts where the last one left off and goes round to the start
// only after a full pass fails. Main thread.
class GlyphPacker
{
public:
    explicit GlyphPacker(MemoryLabel label);

    // Empty block: no rectangles, one free position (0, 0), scan at the start.
    void Reset();
    // The first free position from the scan position on where a w x h
    // rectangle fits the block and overlaps nothing placed; false when none.
    // Placing takes the position out, adds (x + w, y) and (x, y + h) where
    // they lie inside the block, and moves the scan to the position after.
    bool Place(int32_t width, int32_t height, int32_t blockSize, int32_t& x, int32_t& y);
    // Whether the next Place searches from the first free position.
    bool ScanStartsAtBeginning() const { return m_Scan == 0; }
    void RestartScan() { m_Scan = 0; }

    const dynamic_array<PackedRect>& GetPlaced() const { return m_Placed; }
    const dynamic_array<PackerPoint>& GetFreePositions() const { return m_Free; }

private:
    bool Fits(const PackerPoint& point, int32_t width, int32_t height, int32_t blockSize);
    static bool Apart(const PackedRect& r, const PackerPoint& point, int32_t width, int32_t height);
    void InsertFree(const PackerPoint& point);
    // The pixels of the block the placed rectangles cover, one bit each,
    // rows of whole 64-bit words: the overlap test of a rectangle with area
    // reads its rows instead of every placed rectangle. Rectangles without
    // area cover no pixel yet may overlap, and are kept aside.
    void UseOccupancyFor(int32_t blockSize);
    void Occupy(const PackedRect& r);
    bool Occupied(int32_t x, int32_t y, int32_t width, int32_t height) const;

    dynamic_array<PackedRect> m_Placed;
    dynamic_array<PackerPoint> m_Free;
    size_t m_Scan = 0;
    dynamic_array<uint64_t> m_Occupancy;
    dynamic_array<PackedRect> m_PlacedWithoutArea;
    int32_t m_OccupancyBlockSize = 0;
    int32_t m_WordsPerRow = 0;
};
} // namespace TextRendering
