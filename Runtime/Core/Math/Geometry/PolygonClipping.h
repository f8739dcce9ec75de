#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/Plane.h"

class Matrix4x4f;

constexpr int kMaxPolygonVertices = 255; // a polygon's vertex count is one byte

// Polygons as vertex counts and one packed vertex array.
struct PolygonList
{
    dynamic_array<uint8_t> counts;
    dynamic_array<Vector3f> vertices;

    explicit PolygonList(MemoryLabel label = kMemTempAlloc) : counts(label), vertices(label) {}
    void Clear()
    {
        counts.clear();
        vertices.clear();
    }
    // Refuses (false) a polygon of more than kMaxPolygonVertices vertices.
    bool Add(const Vector3f* polygon, size_t count);
};

// Clips a polygon to the front side of the plane, appending the kept polygon
// to output and the points where edges cross the plane to newPoints. Fewer
// than three vertices give nothing. True when any vertex was emitted.
bool ClipPolygonByPlane(const Vector3f* polygon, size_t count, const Plane& plane, dynamic_array<Vector3f>& output,
                        dynamic_array<Vector3f>& newPoints);

// Clips every polygon by the plane, projects what remains through m (with the
// perspective divide) into bounds, and limits x and y of the bounds to [-1, 1].
void ProjectClippedPolygonsBounds(const PolygonList& polygons, const Plane& plane, const Matrix4x4f& m, MinMaxAABB& bounds);

// Clips the frustum (eight corners in frustum corner order) by the box bounds
// and appends each remaining vertex and the point where the ray from it along
// -direction leaves the box.
void ClipFrustumByBoundsAndExtrude(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& bounds,
                                   dynamic_array<Vector3f>& output);
