// The overlap order of a canvas's elements. An element's depth is one above
// the deepest earlier element it overlaps and cannot share a draw with, or
// level with it when it could; elements that are not flat, nested canvases
// and elements over more cells of the bucket grid than the limit are
// barriers that every later element goes above. Then a sort by depth,
// material, texture and collection order.
//
// The bucket grid (cells of the canvas's bucket size) decides the barriers.
// Two elements that overlap strictly always share one of its cells when both
// lie in any (the cell of the larger of their minimum corners lies in both
// ranges; a box of no width lies in a cell only off the cell lines), so the earlier
// elements an element is compared with are exactly the overlapping ones since
// the last barrier, and any grid finds them. A grid sized to the elements
// themselves keeps each cell's list short (the bucket grid has about ten
// cells a side whatever the element count, so its lists grow with it). The
// bucket grid does the search itself only where that argument does not hold:
// overlap rectangles that are not the canvas boxes', inverted boxes, or cell
// coordinates that were clamped.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasLimits.h"

namespace UI
{
namespace
{
constexpr int64_t kCellCoordinateMin = -2147483648ll;
constexpr int64_t kCellCoordinateMax = 2147483647ll;
// Cells of the element-sized grid per searched element at most (and at least
// this many in all), so its memory follows the element count.
constexpr int64_t kFineCellsPerElement = 4;
constexpr int64_t kFineCellsMinimum = 16;

// Cell coordinates kept inside int32 whatever the bounds (infinite or NaN
// ones included).
int64_t CellCoordinate(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<int64_t>(std::clamp(value, static_cast<double>(kCellCoordinateMin), static_cast<double>(kCellCoordinateMax)));
}

// An element's range of bucket cells, [x0, x1) x [y0, y1).
struct BucketCells
{
    int64_t x0;
    int64_t x1;
    int64_t y0;
    int64_t y1;

    bool Clamped() const
    {
        return x0 == kCellCoordinateMin || y0 == kCellCoordinateMin || x1 == kCellCoordinateMax || y1 == kCellCoordinateMax;
    }
};

BucketCells BucketCellsOf(const CanvasElement& element, double bucket)
{
    return {CellCoordinate(std::floor(element.canvasAABB.m_Min.x / bucket)), CellCoordinate(std::ceil(element.canvasAABB.m_Max.x / bucket)),
            CellCoordinate(std::floor(element.canvasAABB.m_Min.y / bucket)), CellCoordinate(std::ceil(element.canvasAABB.m_Max.y / bucket))};
}

bool HasNaNCorner(const CanvasElement& element)
{
    const MinMaxAABB& box = element.canvasAABB;
    return std::isnan(box.m_Min.x) || std::isnan(box.m_Min.y) || std::isnan(box.m_Max.x) || std::isnan(box.m_Max.y);
}

// A box whose minimum lies past its maximum can overlap a box without sharing
// a cell with it.
bool IsInverted(const CanvasElement& element)
{
    const MinMaxAABB& box = element.canvasAABB;
    return box.m_Min.x > box.m_Max.x || box.m_Min.y > box.m_Max.y;
}

bool OverlapIsTheBoxes(const CanvasElement& element)
{
    const OverlapRects made = MakeOverlapRects(element.canvasAABB);
    return std::memcmp(&made, &element.overlap, sizeof(made)) == 0;
}

// What an overlapping earlier element asks of a later one: its depth, or one
// more when the two cannot share a draw.
int32_t DepthAbove(const CanvasElement& earlier, int32_t earlierDepth, const CanvasElement& next)
{
    return GetBreakReason(earlier, next) == kBreakNone ? earlierDepth : earlierDepth + 1;
}

// The search on the bucket grid itself: a hashed map of cells.
class BucketGrid
{
public:
    BucketGrid(const CanvasElement* elements, const BucketCells* cells) : m_Elements(elements), m_Cells(cells) {}

    void Clear() { m_Grid.clear(); }

    int32_t DepthFor(int32_t i) const
    {
        const CanvasElement& element = m_Elements[i];
        const BucketCells& range = m_Cells[i];
        int32_t relative = 0;
        for (int64_t x = range.x0; x < range.x1; ++x)
        {
            for (int64_t y = range.y0; y < range.y1; ++y)
            {
                auto found = m_Grid.find(Key(x, y));
                if (found == m_Grid.end())
                    continue;
                for (const Entry& entry : found->second)
                    if (OverlapStrictly(element.overlap, entry.rects) && entry.depth + 1 > relative)
                        relative = std::max(relative, DepthAbove(m_Elements[entry.index], entry.depth, element));
            }
        }
        return relative;
    }

    void Insert(int32_t i, int32_t relative)
    {
        const BucketCells& range = m_Cells[i];
        for (int64_t x = range.x0; x < range.x1; ++x)
            for (int64_t y = range.y0; y < range.y1; ++y)
                m_Grid[Key(x, y)].push_back({m_Elements[i].overlap, i, relative});
    }

private:
    struct Entry
    {
        OverlapRects rects;
        int32_t index;
        int32_t depth;  // relative to the grid's base
    };

    static uint64_t Key(int64_t x, int64_t y) { return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y); }

    const CanvasElement* m_Elements;
    const BucketCells* m_Cells;
    std::unordered_map<uint64_t, std::vector<Entry>> m_Grid;
};

// The search on a dense grid whose cells are about the average element's
// size, over the joined boxes of the searched elements. Each cell holds a
// list of nodes; clearing starts a new generation instead of touching cells.
// An element lies in every cell from its minimum corner's to its maximum
// corner's, both included; the cell of a coordinate never decreases with it,
// so two overlapping elements share the cell of their larger minimum corner.
class ElementGrid
{
public:
    ElementGrid(const CanvasElement* elements, int32_t count, const uint8_t* searched) : m_Elements(elements)
    {
        double minX = 0, minY = 0, maxX = 0, maxY = 0, sumWidth = 0, sumHeight = 0;
        int64_t n = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            if (searched[i] == 0)
                continue;
            const MinMaxAABB& box = elements[i].canvasAABB;
            if (n == 0)
            {
                minX = box.m_Min.x;
                minY = box.m_Min.y;
                maxX = box.m_Max.x;
                maxY = box.m_Max.y;
            }
            minX = std::min<double>(minX, box.m_Min.x);
            minY = std::min<double>(minY, box.m_Min.y);
            maxX = std::max<double>(maxX, box.m_Max.x);
            maxY = std::max<double>(maxY, box.m_Max.y);
            sumWidth += std::max<double>(box.m_Max.x - box.m_Min.x, 0.0);
            sumHeight += std::max<double>(box.m_Max.y - box.m_Min.y, 0.0);
            ++n;
        }
        m_MinX = minX;
        m_MinY = minY;
        const int64_t maxCells = std::max(kFineCellsMinimum, kFineCellsPerElement * n);
        double columns = CellsAcross(maxX - minX, n > 0 ? sumWidth / static_cast<double>(n) : 0.0, maxCells);
        double rows = CellsAcross(maxY - minY, n > 0 ? sumHeight / static_cast<double>(n) : 0.0, maxCells);
        if (columns * rows > static_cast<double>(maxCells))
        {
            const double shrink = std::sqrt(static_cast<double>(maxCells) / (columns * rows));
            columns = std::max(1.0, std::floor(columns * shrink));
            rows = std::max(1.0, std::floor(rows * shrink));
        }
        m_Columns = static_cast<int32_t>(columns);
        m_Rows = static_cast<int32_t>(rows);
        m_ScaleX = Scale(m_Columns, maxX - minX);
        m_ScaleY = Scale(m_Rows, maxY - minY);
        m_Cells.assign(static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows), Cell{-1, 0});
        m_Nodes.reserve(static_cast<size_t>(n) * 4u);
    }

    void Clear()
    {
        ++m_Generation;
        m_Nodes.clear();
    }

    int32_t DepthFor(int32_t i) const
    {
        const CanvasElement& element = m_Elements[i];
        const Range range = RangeOf(element);
        int32_t relative = 0;
        for (int32_t y = range.y0; y <= range.y1; ++y)
        {
            for (int32_t x = range.x0; x <= range.x1; ++x)
            {
                const Cell& cell = m_Cells[static_cast<size_t>(y) * static_cast<size_t>(m_Columns) + static_cast<size_t>(x)];
                if (cell.generation != m_Generation)
                    continue;
                for (int32_t n = cell.head; n >= 0;)
                {
                    const Node& node = m_Nodes[static_cast<size_t>(n)];
                    if (node.depth + 1 > relative && OverlapStrictly(element.overlap, node.rects))
                        relative = std::max(relative, DepthAbove(m_Elements[node.index], node.depth, element));
                    n = node.next;
                }
            }
        }
        return relative;
    }

    void Insert(int32_t i, int32_t relative)
    {
        const CanvasElement& element = m_Elements[i];
        const Range range = RangeOf(element);
        for (int32_t y = range.y0; y <= range.y1; ++y)
        {
            for (int32_t x = range.x0; x <= range.x1; ++x)
            {
                Cell& cell = m_Cells[static_cast<size_t>(y) * static_cast<size_t>(m_Columns) + static_cast<size_t>(x)];
                const int32_t next = cell.generation == m_Generation ? cell.head : -1;
                cell.head = static_cast<int32_t>(m_Nodes.size());
                cell.generation = m_Generation;
                m_Nodes.push_back({element.overlap, relative, i, next});
            }
        }
    }

private:
    struct Cell
    {
        int32_t head;  // -1: empty
        uint32_t generation;
    };
    struct Node
    {
        OverlapRects rects;
        int32_t depth;  // relative to the grid's base
        int32_t index;
        int32_t next;
    };
    struct Range
    {
        int32_t x0;
        int32_t x1;
        int32_t y0;
        int32_t y1;
    };

    // Cells along a span for elements of the given average size.
    static double CellsAcross(double span, double averageSize, int64_t maxCells)
    {
        if (!(span > 0.0) || !(averageSize > 0.0))
            return 1.0;
        return std::clamp(std::floor(span / averageSize), 1.0, static_cast<double>(maxCells));
    }
    static double Scale(int32_t cells, double span)
    {
        const double scale = span > 0.0 ? static_cast<double>(cells) / span : 0.0;
        return std::isfinite(scale) ? scale : 0.0;
    }
    static int32_t CellOf(double value, double origin, double scale, int32_t cells)
    {
        const double at = (value - origin) * scale;
        if (!(at > 0.0))
            return 0;
        return at >= static_cast<double>(cells - 1) ? cells - 1 : static_cast<int32_t>(at);
    }
    Range RangeOf(const CanvasElement& element) const
    {
        const MinMaxAABB& box = element.canvasAABB;
        return {CellOf(box.m_Min.x, m_MinX, m_ScaleX, m_Columns), CellOf(box.m_Max.x, m_MinX, m_ScaleX, m_Columns),
                CellOf(box.m_Min.y, m_MinY, m_ScaleY, m_Rows), CellOf(box.m_Max.y, m_MinY, m_ScaleY, m_Rows)};
    }

    const CanvasElement* m_Elements;
    double m_MinX = 0;
    double m_MinY = 0;
    double m_ScaleX = 0;
    double m_ScaleY = 0;
    int32_t m_Columns = 1;
    int32_t m_Rows = 1;
    uint32_t m_Generation = 1;
    std::vector<Cell> m_Cells;
    std::vector<Node> m_Nodes;
};

// Depths in collection order; searched[i] is 0 for barriers and for elements
// that can overlap nothing.
template <class Grid>
void AssignDepths(Grid& grid, const uint8_t* barrier, const uint8_t* searched, int32_t count, int32_t* depths)
{
    int32_t maxDepth = 0;
    int32_t base = 0;
    int32_t barrierRun = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (barrier[i] != 0)
        {
            ++barrierRun;
            depths[i] = maxDepth + barrierRun;
            continue;
        }
        if (barrierRun > 0)
        {
            maxDepth += barrierRun + 1;
            grid.Clear();
            base = maxDepth;
            barrierRun = 0;
        }
        const int32_t relative = searched[i] != 0 ? grid.DepthFor(i) : 0;
        depths[i] = relative + base;
        maxDepth = std::max(maxDepth, depths[i]);
        if (searched[i] != 0)
            grid.Insert(i, relative);
    }
}

// Depth, material, texture and collection order in two words, compared as
// one unsigned 128-bit number.
struct SortKey
{
    uint64_t high;  // depth, then the material with its sign bit flipped
    uint64_t low;   // main texture, then the index

    bool operator<(const SortKey& other) const { return high != other.high ? high < other.high : low < other.low; }
};
} // namespace

void SortCanvasRenderersForBatching(const CanvasElement* elements, int32_t count, CanvasElement* output, int32_t bucketSize)
{
    if (count <= 0)
        return;
    const double bucket = static_cast<double>(std::max(bucketSize, 1));
    std::vector<BucketCells> cells(static_cast<size_t>(count));
    std::vector<uint8_t> barrier(static_cast<size_t>(count));
    std::vector<uint8_t> searched(static_cast<size_t>(count));
    bool elementGrid = true;
    for (int32_t i = 0; i < count; ++i)
    {
        const CanvasElement& element = elements[i];
        const BucketCells& range = cells[i] = BucketCellsOf(element, bucket);
        const int64_t covered = std::max<int64_t>(range.x1 - range.x0, 0) * std::max<int64_t>(range.y1 - range.y0, 0);
        barrier[i] = element.flat == 0 || element.nestedCanvas != 0 || covered > kCanvasMaxCellsPerElement ? 1 : 0;
        // An element in no bucket cell is compared with nothing (a box of
        // no width on a cell line), and a NaN corner fails every overlap test.
        searched[i] = barrier[i] == 0 && covered > 0 && !HasNaNCorner(element) ? 1 : 0;
        if (searched[i] != 0 && (range.Clamped() || IsInverted(element) || !OverlapIsTheBoxes(element)))
            elementGrid = false;
    }

    std::vector<int32_t> depths(static_cast<size_t>(count));
    if (elementGrid)
    {
        ElementGrid grid(elements, count, searched.data());
        AssignDepths(grid, barrier.data(), searched.data(), count, depths.data());
    }
    else
    {
        // Every element in the bucket cells it covers, as the search there
        // compares exactly the elements that share a cell.
        for (int32_t i = 0; i < count; ++i)
            searched[i] = barrier[i] == 0 ? 1 : 0;
        BucketGrid grid(elements, cells.data());
        AssignDepths(grid, barrier.data(), searched.data(), count, depths.data());
    }

    std::vector<SortKey> keys(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const CanvasElement& element = elements[i];
        const uint32_t material = static_cast<uint32_t>(element.material) ^ 0x80000000u;
        keys[i] = {(static_cast<uint64_t>(static_cast<uint32_t>(depths[i])) << 32) | material,
                   (static_cast<uint64_t>(static_cast<uint32_t>(element.mainTexture)) << 32) | static_cast<uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end());
    for (int32_t i = 0; i < count; ++i)
        output[i] = elements[static_cast<uint32_t>(keys[i].low)];
}
} // namespace UI
