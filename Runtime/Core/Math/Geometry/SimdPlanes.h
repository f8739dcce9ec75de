#pragma once
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Vector4.h"

// Planes for the four-at-a-time tests: each group of four planes is four rows
// (the normals' x, their y, their z, their d). A last incomplete group repeats
// the last plane, which changes no answer.
constexpr int RoundUpSIMDPlaneCount(int count) { return (count + 3) & ~3; }

// Writes RoundUpSIMDPlaneCount(count) rows to out and returns that count.
int PrepareSIMDPlanes(const Plane* planes, int count, Vector4f* out);

// False when the box is wholly behind one plane. rowCount is the value
// PrepareSIMDPlanes returned.
bool IntersectAABBSIMDPlanes(const AABB& box, const Vector4f* rows, int rowCount);
// False when the sphere is wholly behind one plane.
bool IntersectSphereSIMDPlanes(const Sphere& sphere, const Vector4f* rows, int rowCount);

// The portable forms of the two tests, lane by lane in the same arithmetic
// order; the vector forms must agree with them exactly.
bool IntersectAABBSIMDPlanesScalar(const AABB& box, const Vector4f* rows, int rowCount);
bool IntersectSphereSIMDPlanesScalar(const Sphere& sphere, const Vector4f* rows, int rowCount);
