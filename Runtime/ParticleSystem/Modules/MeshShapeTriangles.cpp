/*
 * Builds an area-weighted table of mesh triangles and turns a target area into a table index.
 * Triangles are appended first, then sorted if wanted, and the prefix sums are built last, because
 * they follow the table's order and go stale when it changes.
 */
#include "Runtime/ParticleSystem/Modules/MeshShapeTriangles.h"

#include <algorithm>
#include <cmath>

bool AppendTriangleAreas(dynamic_array<MeshShapeTriangle>& table, const Vector3f* positions, size_t vertexCount, const uint16_t* indices,
                         size_t triangleCount, uint16_t ordinal, float& areaSum)
{
    // A corrupt index must not read outside the positions.
    for (size_t i = 0; i < triangleCount * 3; ++i)
        if (indices[i] >= vertexCount)
            return false;
    // The index check ran over the whole list first, so a rejected list leaves both the table and
    // the sum untouched.
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const uint16_t* corner = indices + t * 3;
        const Vector3f ab = positions[corner[1]] - positions[corner[0]];
        const Vector3f ac = positions[corner[2]] - positions[corner[0]];
        const Vector3f cross = Cross(ab, ac);
        const float area = 0.5f * std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z);
        table.push_back(MeshShapeTriangle{area, {corner[0], corner[1], corner[2]}, ordinal});
        areaSum += area;
    }
    return true;
}

void SortTrianglesByArea(dynamic_array<MeshShapeTriangle>& table)
{
    // Putting large areas first lets the walk stop early for most targets. Reordering can also
    // change the rounding of a running sum, so a total added up before the sort may differ
    // slightly from the last sum here.
    std::sort(table.begin(), table.end(), [](const MeshShapeTriangle& a, const MeshShapeTriangle& b) { return a.area > b.area; });
}

size_t PickTriangleByWalk(const dynamic_array<MeshShapeTriangle>& table, float target)
{
    float sum = 0.0f;
    for (size_t i = 0; i < table.size(); ++i)
    {
        sum += table[i].area;
        if (sum >= target)
            return i;
    }
    // Rounding can leave the final sum just below the target, which then falls to the last record.
    // An empty table also gives 0, so the caller has to rule that out before indexing.
    return table.empty() ? 0 : table.size() - 1;
}

void MeshShapeTrianglePicker::Build(const dynamic_array<MeshShapeTriangle>& table)
{
    m_Sums.resize_uninitialized(table.size());
    float sum = 0.0f;
    for (size_t i = 0; i < table.size(); ++i)
    {
        // These are the walk's additions in the same order, so both forms compare identical
        // floats. Areas 3, 2, 1 give sums 3, 5, 6, and a target of 5 picks index 1.
        sum += table[i].area;
        m_Sums[i] = sum;
    }
}

size_t MeshShapeTrianglePicker::Pick(float target) const
{
    // The sums never fall (areas are not negative): the first one reaching
    // the target is the walk's stop.
    const float* found = std::lower_bound(m_Sums.begin(), m_Sums.end(), target);
    if (found == m_Sums.end())
        return m_Sums.empty() ? 0 : m_Sums.size() - 1;
    return static_cast<size_t>(found - m_Sums.begin());
}
