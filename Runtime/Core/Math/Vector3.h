/*
 * Provides the three-float vector and its arithmetic, from componentwise operators to dot and
 * cross products, lengths and interpolation. The compound operators change the vector in place,
 * while the free functions take constant references and return new values. Magnitude and
 * SqrMagnitude are built on Dot and Normalize on Magnitude, so a change to Dot's summation order
 * reaches them all.
 */
#pragma once
#include "Runtime/Core/Math/FloatMath.h"

// Three floats, no padding: arrays of it are packed position streams.
struct Vector3f
{
    float x, y, z;

    // "Vector3f v;" leaves the floats unset, which keeps large local arrays free of clearing;
    // "Vector3f{}" zeroes them.
    Vector3f() = default;
    constexpr Vector3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // The index is not checked and must be 0, 1 or 2.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    constexpr bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

// Defined after the struct because a constexpr object needs a complete type; inline lets every
// including source file share one definition.
inline constexpr Vector3f Vector3f::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3f Vector3f::xAxis{1.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::yAxis{0.0f, 1.0f, 0.0f};
inline constexpr Vector3f Vector3f::zAxis{0.0f, 0.0f, 1.0f};

static_assert(sizeof(Vector3f) == 12, "Vector3f is three packed floats");

inline constexpr Vector3f operator+(const Vector3f& a, const Vector3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline constexpr Vector3f operator-(const Vector3f& a, const Vector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline constexpr Vector3f operator-(const Vector3f& a) { return {-a.x, -a.y, -a.z}; }
inline constexpr Vector3f operator*(const Vector3f& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline constexpr Vector3f operator*(float s, const Vector3f& a) { return {a.x * s, a.y * s, a.z * s}; }
inline constexpr Vector3f operator/(const Vector3f& a, float s) { return {a.x / s, a.y / s, a.z / s}; }

// Sums in x, y, z order; the SIMD plane tests rely on the same order.
inline constexpr float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    // Right-handed order: xAxis cross yAxis gives (0, 0, 1), and swapping the operands flips the
    // sign.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vector3f Scale(const Vector3f& a, const Vector3f& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// Enough for comparing lengths, as it saves the square root: (3, 4, 0) gives 25 where Magnitude
// gives 5.
inline constexpr float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return Sqrt(Dot(v, v)); }
// The vector must have a non-zero length: there is no test, and (0, 0, 0) would divide 0 by 0 and
// give NaNs.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
inline Vector3f Abs(const Vector3f& v) { return {Abs(v.x), Abs(v.y), Abs(v.z)}; }
// Componentwise, so the result may be neither input: (1, 5, 2) and (3, 4, 2) give (1, 4, 2).
inline constexpr Vector3f Min(const Vector3f& a, const Vector3f& b) { return {Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z)}; }
inline constexpr Vector3f Max(const Vector3f& a, const Vector3f& b) { return {Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z)}; }
// t is not clamped: 0 gives a, and values outside 0 to 1 extrapolate along the line.
inline constexpr Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return a + (b - a) * t; }
inline bool IsFinite(const Vector3f& v) { return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z); }
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float tolerance = 1e-6f)
{
    // Tests each axis by itself, so the tolerance applies to components and not to the distance
    // between the points.
    return CompareApproximately(a.x, b.x, tolerance) && CompareApproximately(a.y, b.y, tolerance) &&
           CompareApproximately(a.z, b.z, tolerance);
}
