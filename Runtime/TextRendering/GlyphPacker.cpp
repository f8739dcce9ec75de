#include "Runtime/TextRendering/GlyphPacker.h"

#include <algorithm>

namespace TextRendering
{
namespace
{
bool ComesBefore(const PackerPoint& a, const PackerPoint& b)
{
    const int64_t sumA = static_cast<int64_t>(a.x) + a.y;
    const int64_t sumB = static_cast<int64_t>(b.x) + b.y;
    if (sumA != sumB)
        return sumA < sumB;
    return a.x < b.x;
}
} // namespace

GlyphPacker::GlyphPacker(MemoryLabel label) : m_Placed(label), m_Free(label)
{
    Reset();
}

void GlyphPacker::Reset()
{
    m_Placed.clear();
    m_Free.clear();
    m_Free.push_back(PackerPoint{0, 0});
    m_Scan = 0;
}

bool GlyphPacker::Fits(const PackerPoint& point, int32_t width, int32_t height, int32_t blockSize) const
{
    if (point.x < 0 || point.y < 0 || static_cast<int64_t>(point.x) + width > blockSize || static_cast<int64_t>(point.y) + height > blockSize)
        return false;
    for (const PackedRect& r : m_Placed)
    {
        const bool apart = point.x >= r.x + r.width || r.x >= point.x + width || point.y >= r.y + r.height || r.y >= point.y + height;
        if (!apart)
            return false;
    }
    return true;
}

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
        // The scan moves to the element after the position, which takes the
        // position's index once it is gone.
        m_Free.erase(m_Free.begin() + static_cast<ptrdiff_t>(i));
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
