/*
 * Extends the three-float vector with a w component, adding exact comparison, indexed and pointer
 * access, and conversion from and to Vector3f.
 */
#pragma once
#include "Runtime/Core/Math/Vector3.h"

// Four floats: shader constants, homogeneous points and the rows of the
// four-plane tests.
struct Vector4f
{
    float x, y, z, w;

    Vector4f() = default;
    constexpr Vector4f(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // For homogeneous use, w = 1 makes a point that translation moves and w = 0 a direction that
    // it does not; xyz() drops w without dividing.
    constexpr Vector4f(const Vector3f& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    constexpr Vector3f xyz() const { return {x, y, z}; }

    constexpr bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    constexpr bool operator!=(const Vector4f& v) const { return !(*this == v); }
};

static_assert(sizeof(Vector4f) == 16, "Vector4f is four packed floats");
