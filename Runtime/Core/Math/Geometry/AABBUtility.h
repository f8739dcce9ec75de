#pragma once
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector4.h"

class Matrix4x4f;

// Sign vectors of the four-wide box routines, in their fixed order.
inline constexpr Vector4f kBoxSignVectors[12] = {
    {1, 1, 1, 1},  {-1, 1, -1, 1}, {1, 1, 1, 1},  {1, 1, -1, -1}, {1, -1, 1, 1}, {-1, 1, 1, 1},
    {1, 1, 1, 1},  {-1, 1, 1, -1}, {1, -1, 1, 1}, {1, 1, -1, 1},  {1, -1, 1, 1}, {1, 1, 1, -1},
};

// The closest point of the box to point; a point inside gives itself and 0.
void ClosestPointToAABB(const Vector3f& point, const AABB& box, Vector3f& closest, float& sqrDistance);
float SqrDistancePointAABB(const Vector3f& point, const AABB& box);
// The eight corners in box corner order.
void GetAABBCorners(const AABB& box, Vector3f corners[kBoxCornerCount]);

// Centre through the matrix, extent through the absolute 3 x 3 part: a box
// that holds the transformed box.
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& result);
// The bounds of the eight transformed corners (tight under projection too).
void TransformAABBByCorners(const AABB& box, const Matrix4x4f& m, AABB& result);
void TransformAABBCorners(const MinMaxAABB& box, const Matrix4x4f& m, MinMaxAABB& result);

bool IsContainedInAABB(const AABB& inner, const AABB& outer);
