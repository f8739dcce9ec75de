/*
 * Defines a pair of floats with exact comparison, componentwise arithmetic and a serialisation
 * hook. The arithmetic is constexpr and returns new values, so no operand changes, and Transfer
 * visits x before y.
 */
#pragma once
#include "Runtime/Core/Math/FloatMath.h"

// Two floats: rectangle anchors, pivots, sizes and texture coordinates.
struct Vector2f
{
    float x, y;

    // Defaulted, so "Vector2f v;" leaves both floats unset while "Vector2f{}" zeroes them.
    Vector2f() = default;
    constexpr Vector2f(float x_, float y_) : x(x_), y(y_) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Exact comparison: 0 equals -0, and a vector holding a NaN differs even from itself.
    constexpr bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const Vector2f& v) const { return !(*this == v); }

    // Serialized as "Vector2f" with the floats "x" and "y".
    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool AllowTransferOptimization() { return true; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

static_assert(sizeof(Vector2f) == 8, "Vector2f is two packed floats");

inline constexpr Vector2f operator+(const Vector2f& a, const Vector2f& b) { return {a.x + b.x, a.y + b.y}; }
inline constexpr Vector2f operator-(const Vector2f& a, const Vector2f& b) { return {a.x - b.x, a.y - b.y}; }
inline constexpr Vector2f operator*(const Vector2f& a, float s) { return {a.x * s, a.y * s}; }
inline constexpr Vector2f Scale(const Vector2f& a, const Vector2f& b) { return {a.x * b.x, a.y * b.y}; }
