#include "Runtime/Core/Math/Geometry/PolygonClipping.h"

#include "Runtime/Core/Math/Geometry/Frustum.h"
#include "Runtime/Core/Math/Geometry/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4.h"

bool PolygonList::Add(const Vector3f* polygon, size_t count)
{
    if (count > kMaxPolygonVertices)
        return false;
    counts.push_back(static_cast<uint8_t>(count));
    vertices.insert(vertices.end(), polygon, polygon + count);
    return true;
}

bool ClipPolygonByPlane(const Vector3f* polygon, size_t count, const Plane& plane, dynamic_array<Vector3f>& output,
                        dynamic_array<Vector3f>& newPoints)
{
    if (count < 3)
        return false;
    const size_t before = output.size();
    for (size_t j = 0; j < count; ++j)
    {
        const Vector3f& p0 = polygon[j];
        const Vector3f& p1 = polygon[(j + 1) % count];
        const bool behind0 = plane.GetDistanceToPoint(p0) < 0.0f;
        const bool behind1 = plane.GetDistanceToPoint(p1) < 0.0f;
        if (!behind0 && !behind1)
        {
            output.push_back(p1);
        }
        else if (behind0 != behind1)
        {
            Vector3f crossing;
            if (IntersectSegmentPlane(p0, p1, plane, crossing))
            {
                output.push_back(crossing);
                newPoints.push_back(crossing);
            }
            if (!behind1)
                output.push_back(p1);
        }
    }
    return output.size() != before;
}

void ProjectClippedPolygonsBounds(const PolygonList& polygons, const Plane& plane, const Matrix4x4f& m, MinMaxAABB& bounds)
{
    dynamic_array<Vector3f> clipped(kMemTempAlloc);
    dynamic_array<Vector3f> newPoints(kMemTempAlloc);
    size_t first = 0;
    for (uint8_t count : polygons.counts)
    {
        // A list whose counts run past its vertices is cut off there.
        if (first + count > polygons.vertices.size())
            break;
        clipped.clear();
        ClipPolygonByPlane(polygons.vertices.data() + first, count, plane, clipped, newPoints);
        for (const Vector3f& p : clipped)
            bounds.Encapsulate(ProjectPoint(m, p));
        first += count;
    }
    bounds.m_Min.x = Max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = Max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = Min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = Min(bounds.m_Max.y, 1.0f);
}

namespace
{
constexpr float kParallelEpsilon = 1e-10f;
constexpr float kSlabInfinity = 1e30f;

// Appends the point where the ray p + t * direction leaves the box (or enters
// it, when only the entry lies ahead); nothing when it misses.
void AppendSlabExit(const Vector3f& p, const Vector3f& direction, const MinMaxAABB& box, dynamic_array<Vector3f>& output)
{
    float entry = -kSlabInfinity, exit = kSlabInfinity;
    for (int i = 0; i < 3; ++i)
    {
        if (Abs(direction[i]) <= kParallelEpsilon)
        {
            if (p[i] < box.m_Min[i] || p[i] > box.m_Max[i])
                return;
            continue;
        }
        const float t0 = (box.m_Min[i] - p[i]) / direction[i];
        const float t1 = (box.m_Max[i] - p[i]) / direction[i];
        entry = Max(entry, Min(t0, t1));
        exit = Min(exit, Max(t0, t1));
    }
    if (entry > exit)
        return;
    if (exit >= 0.0f)
        output.push_back(p + direction * exit);
    else if (entry >= 0.0f)
        output.push_back(p + direction * entry);
}
} // namespace

void ClipFrustumByBoundsAndExtrude(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& bounds,
                                   dynamic_array<Vector3f>& output)
{
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    PolygonList polygons(kMemTempAlloc);
    for (const auto& face : kFaces)
    {
        const Vector3f quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        polygons.Add(quad, 4);
    }

    const Plane boundsPlanes[6] = {
        Plane(Vector3f(0, 1, 0), -bounds.m_Min.y), Plane(Vector3f(0, -1, 0), bounds.m_Max.y),
        Plane(Vector3f(1, 0, 0), -bounds.m_Min.x), Plane(Vector3f(-1, 0, 0), bounds.m_Max.x),
        Plane(Vector3f(0, 0, 1), -bounds.m_Min.z), Plane(Vector3f(0, 0, -1), bounds.m_Max.z),
    };

    PolygonList clipped(kMemTempAlloc);
    dynamic_array<Vector3f> polygon(kMemTempAlloc);
    dynamic_array<Vector3f> newPoints(kMemTempAlloc);
    for (int planeIndex = 0; planeIndex < 6; ++planeIndex)
    {
        clipped.Clear();
        newPoints.clear();
        size_t first = 0;
        for (uint8_t count : polygons.counts)
        {
            polygon.clear();
            if (ClipPolygonByPlane(polygons.vertices.data() + first, count, boundsPlanes[planeIndex], polygon, newPoints))
                clipped.Add(polygon.data(), polygon.size());
            first += count;
        }
        // The cut through the frustum closes it again: the new points form a
        // cap, clipped by the planes that follow.
        if (planeIndex < 5 && !newPoints.empty())
            clipped.Add(newPoints.data(), newPoints.size());
        polygons.counts.swap(clipped.counts);
        polygons.vertices.swap(clipped.vertices);
    }

    output.reserve(output.size() + polygons.vertices.size() * 2);
    const Vector3f extrusion = -direction;
    for (const Vector3f& p : polygons.vertices)
    {
        output.push_back(p);
        AppendSlabExit(p, extrusion, bounds, output);
    }
}
