/*
 * Caches two float triples and two integers under a 64-bit key built from a quantised position and
 * the dominant axis of a direction. Insert and Find both derive the key through MakeKey, so they
 * must be given the same cellSize to meet on an entry. The key alone identifies an entry; neither
 * the position nor the direction is stored with it.
 */
#include "Runtime/Core/Containers/CellDirectionCache.h"

#include <cmath>
#include <functional>

#include "Runtime/Core/Containers/LabelledDenseHashMap.h"
#include "Runtime/Core/Hash/CityHash.h"

namespace
{
struct CellValue
{
    CellDirectionCache::Float3 triple1;
    CellDirectionCache::Float3 triple2;
    int32_t int1;
    int32_t int2;
};

// The upper 32 bits of the key (arithmetic shift): the face code XORed into the
// key touches only its lowest bits.
struct CellKeyHash
{
    // The six faces of one cell therefore share a hash value and are told apart by key equality.
    size_t operator()(uint64_t key) const { return static_cast<size_t>(static_cast<int64_t>(key) >> 32); }
};

// floor(value) as int32, saturating (NaN counts as the lowest cell) so a wild
// position never converts out of range.
int32_t CellCoordinate(float value)
{
    // Double holds both int32 limits exactly; as a float, INT32_MAX would round up to 2147483648.
    const double cell = std::floor(static_cast<double>(value));
    // Negated on purpose: comparisons with NaN are false, so NaN enters this branch and never
    // reaches the cast.
    if (!(cell >= static_cast<double>(INT32_MIN)))
        return INT32_MIN;
    if (cell > static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(cell);
}

uint64_t FaceCode(const CellDirectionCache::Float3& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    // Ties go to x, then y: (1, -1, 0) gives 0. A zero vector gives 1, since 0 > 0 is false.
    if (ax >= ay && ax >= az)
        return d.x > 0 ? 0 : 1;
    if (ay >= az)
        return d.y > 0 ? 2 : 3;
    return d.z > 0 ? 4 : 5;
}
}

struct CellDirectionCache::Map
{
    // The map reserves these two keys for its own slot marking, so MakeKey must never return them.
    explicit Map(MemoryLabel label) : values(kEmptyKey, kDeletedKey, label) {}
    LabelledDenseHashMap<uint64_t, CellValue, CellKeyHash, std::equal_to<uint64_t>> values;
};

CellDirectionCache::CellDirectionCache(MemoryLabel label) : m_Map(KESTU_NEW(Map, label)(label)), m_Label(label)
{
}

CellDirectionCache::~CellDirectionCache()
{
    KESTU_DELETE(m_Map, m_Label);
}

uint64_t CellDirectionCache::MakeKey(const Float3& position, const Float3& direction, float cellSize)
{
    // With cellSize 2, position (3, 9, -1) gives 1.5, 1.125 and -0.5, hence cell (1, 1, -1).
    // Flooring keeps the cells on either side of zero apart, where truncation would merge them.
    const int32_t cell[3] = {CellCoordinate(position.x / cellSize), CellCoordinate(position.y / (4.0f * cellSize)),
                             CellCoordinate(position.z / cellSize)};
    const uint64_t key = CityHash64(cell, sizeof(cell)) ^ FaceCode(direction);
    // The two reserved keys differ from ...FFF7 and ...FFF6 only in bit 3.
    if (key == kEmptyKey || key == kDeletedKey)
        return key ^ 0x8;
    return key;
}

bool CellDirectionCache::Insert(const Float3& position, const Float3& direction, const Float3& triple1, const Float3& triple2, int32_t int1,
                                int32_t int2, float cellSize)
{
    m_Map->values[MakeKey(position, direction, cellSize)] = CellValue{triple1, triple2, int1, int2};
    return true;
}

bool CellDirectionCache::Find(const Float3& position, const Float3& direction, Float3& triple1, Float3& triple2, int32_t& int1, int32_t& int2,
                              float cellSize) const
{
    const auto found = m_Map->values.find(MakeKey(position, direction, cellSize));
    // A miss leaves the output arguments untouched.
    if (found == m_Map->values.end())
        return false;
    triple1 = found->second.triple1;
    triple2 = found->second.triple2;
    int1 = found->second.int1;
    int2 = found->second.int2;
    return true;
}

size_t CellDirectionCache::size() const
{
    return m_Map->values.size();
}

void CellDirectionCache::clear()
{
    m_Map->values.clear();
}
