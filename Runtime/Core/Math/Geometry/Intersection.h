#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Matrix4x4.h"

constexpr int kFrustumPlaneCount = 6;

// Overlap with strict comparison: boxes that only touch do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// Touching boxes intersect. The second form writes the overlap box when they do.
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& intersection);

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
// box in the local space of m, sphere in m's target space; kind from
// ClassifyScale(m). Conservative (may say true) for skewed matrices.
bool IntersectTransformedAABBSphere(const AABB& box, const Matrix4x4f& m, TransformScaleKind kind, const Sphere& sphere);

// False when the box lies wholly behind one of the planes whose bit is set in
// mask; mask 0 gives true.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
// The same over planes [0, count); count <= 0 gives true.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
inline bool IntersectAABBFrustum(const AABB& box, const Plane planes[kFrustumPlaneCount])
{
    return IntersectAABBPlanes(box, planes, kFrustumPlaneCount);
}

// The nearest plane the ray hits from behind (n . direction < 0) at a positive
// distance; distance and index -1 when none.
float RaycastPlanes(const Ray& ray, const Plane* planes, int count, int& hitIndex);
// How far the point is behind the planes it is behind, measured to the one
// it is least behind; 0 when in front of all.
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count);

// Both sides of the triangle count; a ray parallel to it misses.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& distance);
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
// The point of segment a-b on the plane; false when parallel or off the segment.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& point);
