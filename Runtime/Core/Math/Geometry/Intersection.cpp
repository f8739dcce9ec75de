#include "Runtime/Core/Math/Geometry/Intersection.h"

#include "Runtime/Core/Math/Geometry/AABBUtility.h"

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(Abs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(Abs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (a.m_Min[i] > b.m_Max[i] || a.m_Max[i] < b.m_Min[i])
            return false;
    }
    return true;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& intersection)
{
    if (!IntersectMinMaxAABB(a, b))
        return false;
    intersection.m_Min = Max(a.m_Min, b.m_Min);
    intersection.m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    return SqrDistancePointAABB(sphere.center, box) < sphere.radius * sphere.radius;
}

bool IntersectTransformedAABBSphere(const AABB& box, const Matrix4x4f& m, TransformScaleKind kind, const Sphere& sphere)
{
    const float r = sphere.radius;
    if (kind & kNonUniformScaleTransform)
    {
        const Vector3f d = sphere.center - m.MultiplyPoint3(box.m_Center);
        if (SqrMagnitude(d) < r * r)
            return true;

        Vector3f columns[3], axes[3];
        float lengths[3];
        for (int i = 0; i < 3; ++i)
        {
            columns[i] = m.GetAxis(i);
            lengths[i] = Magnitude(columns[i]);
            axes[i] = lengths[i] > 0.0f ? columns[i] / lengths[i] : columns[i];
        }

        const float skew = Max(Max(Abs(Dot(axes[0], axes[1])), Abs(Dot(axes[1], axes[2]))), Abs(Dot(axes[2], axes[0])));
        const bool skewed = skew > 1e-4f;
        if (skewed)
        {
            // A skewed box is a parallelepiped: separate along its face normals,
            // the rows of the inverse of the axis matrix.
            Matrix4x4f axisMatrix, inverse;
            axisMatrix.SetBasis(axes[0], axes[1], axes[2]);
            Matrix4x4f::InvertAffine(axisMatrix, inverse);
            for (int i = 0; i < 3; ++i)
            {
                const Vector3f normal = Vector3f(inverse.Get(i, 0), inverse.Get(i, 1), inverse.Get(i, 2));
                const float length = Magnitude(normal);
                axes[i] = length > 1e-5f ? normal / length : Vector3f::zero;
            }
        }

        float sumSquares = 0.0f, largest = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            const float halfSize = skewed ? box.m_Extent[i] * Dot(columns[i], axes[i]) : box.m_Extent[i] * lengths[i];
            const float outside = Max(Abs(Dot(d, axes[i])) - Abs(halfSize), 0.0f);
            sumSquares += outside * outside;
            largest = Max(largest, outside);
        }
        return skewed ? largest < r : sumSquares < r * r;
    }

    const Vector3f columns[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    const float s = kind == kUniformScaleTransform ? 1.0f / Magnitude(columns[0]) : 1.0f;
    const Vector3f offset = sphere.center - m.GetPosition();
    const Vector3f localCenter(s * s * Dot(offset, columns[0]), s * s * Dot(offset, columns[1]), s * s * Dot(offset, columns[2]));
    return IntersectAABBSphere(box, Sphere(localCenter, r * s));
}

namespace
{
// d + n . c + |n| . e: the signed distance of the box's most positive corner.
// The four-plane form computes it in the same order, so both agree exactly.
inline bool BoxBehindPlane(const AABB& box, const Plane& plane)
{
    const float distance = Dot(plane.normal, box.m_Center) + plane.distance;
    const float radius = Dot(Abs(plane.normal), box.m_Extent);
    return distance + radius < 0.0f;
}
} // namespace

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    for (int i = 0; mask != 0; ++i, mask >>= 1)
    {
        if ((mask & 1u) && BoxBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (BoxBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

float RaycastPlanes(const Ray& ray, const Plane* planes, int count, int& hitIndex)
{
    float nearest = -1.0f;
    hitIndex = -1;
    for (int i = 0; i < count; ++i)
    {
        const float den = Dot(planes[i].normal, ray.direction);
        if (den > 0.0f || Abs(den) <= 1e-6f)
            continue;
        const float t = (-Dot(planes[i].normal, ray.origin) - planes[i].distance) / den;
        if (t > 0.0f && (hitIndex < 0 || t < nearest))
        {
            nearest = t;
            hitIndex = i;
        }
    }
    return nearest;
}

float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    bool behind = false;
    float closest = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(point);
        if (distance < 0.0f && (!behind || distance > closest))
        {
            closest = distance;
            behind = true;
        }
    }
    return behind ? -closest : 0.0f;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& distance)
{
    const Vector3f e1 = b - a, e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    if (Abs(det) < 1e-6f)
        return false;
    const Vector3f t = ray.origin - a;
    const float u = Dot(t, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(t, e1);
    const float w = Dot(ray.direction, q) / det;
    if (w < 0.0f || u + w > 1.0f)
        return false;
    const float hit = Dot(e2, q) / det;
    if (hit < 0.0f)
        return false;
    distance = hit;
    return true;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c) { return 0.5f * Magnitude(Cross(b - a, c - a)); }

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& point)
{
    const Vector3f ab = b - a;
    const float den = Dot(plane.normal, ab);
    if (Abs(den) <= 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, a) - plane.distance) / den;
    if (t < 0.0f || t > 1.0f)
        return false;
    point = a + ab * t;
    return true;
}
