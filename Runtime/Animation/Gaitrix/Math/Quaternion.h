#pragma once
#include <cmath>

#include "Runtime/Animation/Gaitrix/Math/Float4.h"

// Quaternions are float4 (x, y, z, w), w the scalar part. QuatMul(a, b) is the
// Hamilton product: applied to a vector it applies b first, then a.
namespace gaitrix
{
// Below this |w| a rotation's half-angle tangents divide by it instead of w.
constexpr float kSmallQuaternionW = 1e-6f;
// Just inside a quarter turn: the tangent of a clamped half angle stays finite.
constexpr float kHalfAngleTangentLimit = 1.5707954f;

inline float4 QuatIdentity() { return float4{0.0f, 0.0f, 0.0f, 1.0f}; }

inline float4 QuatConj(const float4& q) { return float4{-q.x, -q.y, -q.z, q.w}; }

inline float4 QuatMul(const float4& a, const float4& b)
{
    return float4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                  a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// v's x, y, z rotated by q; the fourth lane passes through.
inline float4 QuatRotate(const float4& q, const float4& v)
{
    const float4 u{q.x, q.y, q.z, 0.0f};
    const float4 t = Cross3(u, v) * 2.0f;
    const float4 r = v + t * q.w + Cross3(u, t);
    return float4{r.x, r.y, r.z, v.w};
}

// Unit length; a zero (or not finite) quaternion gives the identity rotation.
inline float4 QuatNormalize(const float4& q)
{
    const float lengthSquared = Dot4(q, q);
    if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared))
        return QuatIdentity();
    return q * (1.0f / std::sqrt(lengthSquared));
}

// s in r's hemisphere: negated when their dot product is negative.
inline float4 QuatAligned(const float4& s, const float4& r) { return Dot4(s, r) < 0.0f ? -s : s; }

// The rotation part scaled by w, the scalar part kept, normalised: weight 1
// gives q, weight 0 the identity.
inline float4 QuatWeighted(const float4& q, float w) { return QuatNormalize(float4{w * q.x, w * q.y, w * q.z, q.w}); }
} // namespace gaitrix
