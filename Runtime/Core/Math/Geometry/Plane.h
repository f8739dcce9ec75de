#pragma once
#include "Runtime/Core/Math/Vector3.h"

// n . p + d = 0. A point is in front (inside) when its signed distance is >= 0.
struct Plane
{
    Vector3f normal;
    float distance;

    Plane() = default;
    constexpr Plane(const Vector3f& normal_, float distance_) : normal(normal_), distance(distance_) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    // The plane through point with normal n.
    void SetNormalAndPosition(const Vector3f& n, const Vector3f& point)
    {
        normal = n;
        distance = -Dot(n, point);
    }
};

static_assert(sizeof(Plane) == 16, "a plane is four packed floats");
