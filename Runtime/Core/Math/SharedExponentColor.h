#pragma once
#include <cstdint>

struct ColorRGBAf;

// Red, green and blue as one shared-exponent texel: 9-bit mantissas in bits
// 0-8, 9-17 and 18-26, a 5-bit exponent (bias 15) in bits 27-31. Channels are
// clamped to 0..65408 (NaN to 0), the exponent follows the largest channel and
// mantissas are rounded to nearest, the exponent raised by one when the
// largest mantissa rounds up to 512. Alpha is dropped.
void EncodeRGB9E5(const ColorRGBAf& color, uint32_t& texel);

struct Vector3f;

// The weights (u, v, w) of a, b and c for p, summing to 1, solved in the
// coordinate plane the triangle's normal points most along (x dropped on a
// tie with y, y on a tie with z), so p's height above the plane is ignored.
// A degenerate triangle gives non-finite weights.
Vector3f ComputeTriangleBarycentrics(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p);
