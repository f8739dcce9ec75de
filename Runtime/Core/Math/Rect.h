#pragma once

// A rectangle of position (x, y) and size (width, height).
struct Rectf
{
    float x, y, width, height;

    Rectf() = default;
    constexpr Rectf(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}

    constexpr float GetXMin() const { return x; }
    constexpr float GetYMin() const { return y; }
    constexpr float GetXMax() const { return x + width; }
    constexpr float GetYMax() const { return y + height; }
    // Inclusive of the minimum edges, exclusive of the maximum edges.
    constexpr bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }

    constexpr bool operator==(const Rectf& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    constexpr bool operator!=(const Rectf& r) const { return !(*this == r); }
};

static_assert(sizeof(Rectf) == 16, "Rectf is four packed floats");
