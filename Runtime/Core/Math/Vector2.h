#pragma once

// Two floats, no padding.
struct Vector2f
{
    float x, y;

    Vector2f() = default;
    constexpr Vector2f(float x_, float y_) : x(x_), y(y_) {}

    constexpr bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const Vector2f& v) const { return !(*this == v); }
};

static_assert(sizeof(Vector2f) == 8, "Vector2f is two packed floats");
