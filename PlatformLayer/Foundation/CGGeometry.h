#pragma once
#include <algorithm>

// Points, sizes and rectangles in view points (double precision, as on a
// 64-bit device).
struct CGPoint
{
    double x = 0.0;
    double y = 0.0;
};

struct CGSize
{
    double width = 0.0;
    double height = 0.0;
};

struct CGRect
{
    CGPoint origin;
    CGSize size;

    bool operator==(const CGRect& other) const
    {
        return origin.x == other.origin.x && origin.y == other.origin.y && size.width == other.size.width && size.height == other.size.height;
    }
};

constexpr CGRect CGRectMake(double x, double y, double width, double height)
{
    return CGRect{CGPoint{x, y}, CGSize{width, height}};
}

inline bool CGRectIsEmpty(const CGRect& rect)
{
    return rect.size.width <= 0.0 || rect.size.height <= 0.0;
}

// The smallest rectangle holding both; an empty rectangle adds nothing.
inline CGRect CGRectUnion(const CGRect& a, const CGRect& b)
{
    if (CGRectIsEmpty(a))
        return b;
    if (CGRectIsEmpty(b))
        return a;
    const double left = std::min(a.origin.x, b.origin.x);
    const double top = std::min(a.origin.y, b.origin.y);
    const double right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return CGRectMake(left, top, right - left, bottom - top);
}
