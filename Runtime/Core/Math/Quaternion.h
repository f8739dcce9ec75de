/*
 * Quaternions are four plain floats, and the free functions here combine them by value. Rotation
 * code relies on unit length, which the operators do not restore: sums and scalings change it, and
 * products drift through rounding. Normalize brings it back.
 */
#pragma once
#include "Runtime/Core/Math/Vector3.h"

// x, y, z, w. Products are Hamilton products, so in a * b * c applied to a
// vector, c rotates first.
struct Quaternionf
{
    float x, y, z, w;

    Quaternionf() = default;
    constexpr Quaternionf(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Indexes from x through the packed layout, so 0 to 2 are the axes and 3 is w; the index is
    // not checked. Reordering the fields would break this and GetPtr.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    // Exact comparison, so q and -q differ although they describe the same rotation.
    constexpr bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    constexpr bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static const Quaternionf identity;
};

inline constexpr Quaternionf Quaternionf::identity{0.0f, 0.0f, 0.0f, 1.0f};

static_assert(sizeof(Quaternionf) == 16, "Quaternionf is four packed floats");

// Order matters: (1,0,0,0) * (0,1,0,0) gives (0,0,1,0), and swapping the operands gives
// (0,0,-1,0).
inline constexpr Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline constexpr Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline constexpr Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline constexpr Quaternionf operator-(const Quaternionf& q) { return {-q.x, -q.y, -q.z, -q.w}; }
inline constexpr Quaternionf operator*(const Quaternionf& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

inline constexpr float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Magnitude(const Quaternionf& q) { return Sqrt(Dot(q, q)); }
// Needs a non-zero q, since the reciprocal of a zero length is infinite and turns the components
// into NaN.
inline Quaternionf Normalize(const Quaternionf& q) { return q * (1.0f / Magnitude(q)); }
inline constexpr Quaternionf Conjugate(const Quaternionf& q) { return {-q.x, -q.y, -q.z, q.w}; }
// Dividing by the squared length makes this hold for non-unit input: (0,0,0,2) gives (0,0,0,0.5).
// For a unit q it equals Conjugate.
inline Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q) * (1.0f / Dot(q, q)); }

// q * v * conjugate(q) for a unit quaternion, expanded.
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // These terms match RotationTerms in QuaternionMath.cpp, so a sign changed in one must change
    // in the other. A quarter turn about z has zz = wz = 1 and takes (1,0,0) to (0,1,0).
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float tolerance = 1e-6f)
{
    return CompareApproximately(a.x, b.x, tolerance) && CompareApproximately(a.y, b.y, tolerance) &&
           CompareApproximately(a.z, b.z, tolerance) && CompareApproximately(a.w, b.w, tolerance);
}
