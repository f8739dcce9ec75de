/*
 * Value types for a ray and a sphere. The direction is stored as given, so GetPoint measures
 * distance in lengths of direction, not necessarily in world units.
 */
#pragma once
#include "Runtime/Core/Math/Vector3.h"

struct Ray
{
    Vector3f origin;
    Vector3f direction;

    Ray() = default;
    constexpr Ray(const Vector3f& origin_, const Vector3f& direction_) : origin(origin_), direction(direction_) {}

    Vector3f GetPoint(float distance) const { return origin + direction * distance; }
};

struct Sphere
{
    Vector3f center;
    float radius;

    Sphere() = default;
    constexpr Sphere(const Vector3f& center_, float radius_) : center(center_), radius(radius_) {}
};
