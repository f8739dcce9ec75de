#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

// One triangle a mesh shape emits from, weighted by its area; the ordinal
// counts the included sub-meshes from 0 in sub-mesh order.
struct MeshShapeTriangle
{
    float area;
    uint16_t index[3];
    uint16_t subMesh;
};

// Appends one record per index triple of a triangle list and adds their
// areas (in record order) to `areaSum`. Indices are checked against the
// vertex count: false, with nothing appended, when one lies past it.
bool AppendTriangleAreas(dynamic_array<MeshShapeTriangle>& table, const Vector3f* positions, size_t vertexCount, const uint16_t* indices,
                         size_t triangleCount, uint16_t ordinal, float& areaSum);

// Largest area first; equal areas in any order.
void SortTrianglesByArea(dynamic_array<MeshShapeTriangle>& table);

// The triangle a target in [0, total area] falls on: the first record whose
// running area sum (single precision, in table order) reaches the target,
// the last record when none does. The walk is the plain form; the prefix
// search picks the same record in O(log n) from sums built once per table.
size_t PickTriangleByWalk(const dynamic_array<MeshShapeTriangle>& table, float target);
class MeshShapeTrianglePicker
{
public:
    explicit MeshShapeTrianglePicker(MemoryLabel label) : m_Sums(label) {}
    void Build(const dynamic_array<MeshShapeTriangle>& table);
    size_t Pick(float target) const;

private:
    dynamic_array<float> m_Sums;
};
