#include "Runtime/Core/Math/Geometry/AABBUtility.h"

#include "Runtime/Core/Math/Matrix4x4.h"

namespace
{
void GetMinMaxCorners(const Vector3f& min, const Vector3f& max, Vector3f corners[kBoxCornerCount])
{
    for (int i = 0; i < kBoxCornerCount; ++i)
        corners[i] = Vector3f(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
}
} // namespace

void ClosestPointToAABB(const Vector3f& point, const AABB& box, Vector3f& closest, float& sqrDistance)
{
    const Vector3f min = box.GetMin(), max = box.GetMax();
    closest = point;
    sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        float delta = 0.0f;
        if (point[i] < min[i])
        {
            delta = point[i] - min[i];
            closest[i] = min[i];
        }
        else if (point[i] > max[i])
        {
            delta = point[i] - max[i];
            closest[i] = max[i];
        }
        sqrDistance += delta * delta;
    }
}

float SqrDistancePointAABB(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float outside = Abs(point[i] - box.m_Center[i]) - box.m_Extent[i];
        if (outside > 0.0f)
            sum += outside * outside;
    }
    return sum;
}

void GetAABBCorners(const AABB& box, Vector3f corners[kBoxCornerCount])
{
    GetMinMaxCorners(box.GetMin(), box.GetMax(), corners);
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& result)
{
    const Vector3f center = m.MultiplyPoint3(box.m_Center);
    Vector3f extent;
    for (int row = 0; row < 3; ++row)
    {
        extent[row] = Abs(m.Get(row, 0)) * box.m_Extent.x + Abs(m.Get(row, 1)) * box.m_Extent.y +
                      Abs(m.Get(row, 2)) * box.m_Extent.z;
    }
    result = AABB(center, extent);
}

void TransformAABBByCorners(const AABB& box, const Matrix4x4f& m, AABB& result)
{
    MinMaxAABB transformed;
    TransformAABBCorners(MinMaxAABB(box), m, transformed);
    result = AABB(transformed);
}

void TransformAABBCorners(const MinMaxAABB& box, const Matrix4x4f& m, MinMaxAABB& result)
{
    Vector3f corners[kBoxCornerCount];
    GetMinMaxCorners(box.m_Min, box.m_Max, corners);
    MinMaxAABB bounds;
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    result = bounds;
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
    {
        if (!(innerMin[i] >= outerMin[i] && innerMax[i] <= outerMax[i]))
            return false;
    }
    return true;
}
