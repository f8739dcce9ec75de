#pragma once
#include <algorithm>
#include <cmath>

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

// An affine transform of points: (x, y) goes to (a x + c y + tx, b x + d y + ty).
struct CGAffineTransform
{
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    bool operator==(const CGAffineTransform& other) const = default;
};

inline constexpr CGAffineTransform CGAffineTransformIdentity{};

inline CGAffineTransform CGAffineTransformMakeRotation(double angle)
{
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    return CGAffineTransform{cosine, sine, -sine, cosine, 0.0, 0.0};
}

// first, then second.
inline CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& first, const CGAffineTransform& second)
{
    return CGAffineTransform{first.a * second.a + first.b * second.c,       first.a * second.b + first.b * second.d,
                             first.c * second.a + first.d * second.c,       first.c * second.b + first.d * second.d,
                             first.tx * second.a + first.ty * second.c + second.tx, first.tx * second.b + first.ty * second.d + second.ty};
}

// A transform that cannot be inverted is returned unchanged.
inline CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t)
{
    const double determinant = t.a * t.d - t.b * t.c;
    if (determinant == 0.0)
        return t;
    const double a = t.d / determinant;
    const double b = -t.b / determinant;
    const double c = -t.c / determinant;
    const double d = t.a / determinant;
    return CGAffineTransform{a, b, c, d, -(t.tx * a + t.ty * c), -(t.tx * b + t.ty * d)};
}
