#pragma once
#include "Runtime/Core/Math/Vector3.h"

// The unit vector along v, robust for tiny and huge components: components
// of magnitude <= 1e-5 count as zero, and the length is taken relative to the
// largest component (in double precision), so nothing under- or overflows.
// An all-zero vector gives (0, 1, 0) and a reciprocal length of 0.
Vector3f NormalizeRobust(const Vector3f& v, float& reciprocalLength);
Vector3f NormalizeRobust(const Vector3f& v);

float Atan2(float y, float x);
// a * asin(b) with b clamped to [-1, 1], so rounding past 1 gives no NaN.
float ScaledAsin(float a, float b);
