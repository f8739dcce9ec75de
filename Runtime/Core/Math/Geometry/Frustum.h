#pragma once
#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;

// Frustum corners: the near face, then the far face, each in the order
// (-1,-1), (1,-1), (1,1), (-1,1) of normalised device x, y.
constexpr int kFrustumCornerCount = 8;

// m * (p, 1) divided by its w; (0, 0, 0) when |w| <= 1e-7.
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p);

// The corners of the clip cube [-1, 1]^3 through m (normally an inverse
// view-projection matrix).
void GetFrustumCorners(const Matrix4x4f& m, Vector3f corners[kFrustumCornerCount]);
// The slice between fractions a and b of each near-to-far edge.
void LerpFrustumCorners(const Vector3f corners[kFrustumCornerCount], float a, float b, Vector3f out[kFrustumCornerCount]);
// out[0] is the apex (m's translation), out[1..4] the base corners at distance
// along column 2, half size distance / divisor along columns 0 and 1, in the
// order (-,-), (+,-), (+,+), (-,+).
void CalculatePyramidCorners(const Matrix4x4f& m, float distance, float divisor, Vector3f out[5]);
// A small sphere around a frustum slice, from its corners 0, 3, 5 and 7.
void MinimumSphereOfFrustumSlice(const Vector3f corners[kFrustumCornerCount], Vector3f& center, float& radius);
