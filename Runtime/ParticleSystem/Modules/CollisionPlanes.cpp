/*
 * Reduces plane transforms to normal-and-distance records and tests particles against them.
 * PrepareCollisionPlanes puts the array into the update data, TransformCollisionPlanes rewrites
 * that array in place, and CollideWithPlanes reads it. The rewrite therefore belongs at most once
 * after each preparation, and before the test, since planes and particle positions must share one
 * space.
 */
#include "Runtime/ParticleSystem/Modules/CollisionPlanes.h"

#include <algorithm>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"

namespace
{
// Unit normal, and the distance scaled alike.
CollisionPlane NormalizedPlane(const Vector3f& normal, float distance, int32_t id)
{
    // Scaling the distance by the same factor as the normal keeps the plane where it was: normal
    // (0, 2, 0) with distance -4 is the plane y = 2, and becomes (0, 1, 0) with -2.
    float reciprocal = 0.0f;
    const Vector3f unit = NormalizeRobust(normal, reciprocal);
    return CollisionPlane{unit, distance * reciprocal, id};
}
} // namespace

void PrepareCollisionPlanes(const CollisionModule& module, ParticleUpdateData& data)
{
    // The array of the previous update goes first, and pointer and count are cleared, so that both
    // early returns below leave no planes rather than stale ones.
    DeleteWithLabel(data.collisionData, kMemTempJobAlloc);
    data.collisionData = nullptr;
    data.collisionDataCount = 0;
    if (module.type != 0)
        return;
    // Live transforms are collected before allocating, so the array has no gaps and its size
    // matches the count.
    Transform* live[CollisionModule::kPlaneCount];
    int64_t count = 0;
    for (const PPtr<Transform>& plane : module.planes)
        if (Transform* transform = plane.Get())
            live[count++] = transform;
    if (count == 0)
        return;
    auto* planes = static_cast<CollisionPlane*>(NewWithLabel(sizeof(CollisionPlane) * static_cast<size_t>(count), kMemTempJobAlloc, 16, __FILE__, __LINE__));
    for (int64_t i = 0; i < count; ++i)
    {
        Vector3f position;
        Quaternionf rotation;
        live[i]->GetPositionAndRotation(position, rotation);
        // The transform's up axis is the plane's normal. An unrotated transform at height 3 gives
        // normal (0, 1, 0) and distance -3, so a point at height 5 lies 5 - 3 = 2 above it.
        const Vector3f normal = RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f));
        planes[i] = NormalizedPlane(normal, -Dot(normal, position), live[i]->GetInstanceID());
    }
    data.collisionData = planes;
    data.collisionDataCount = count;
}

void TransformCollisionPlanes(ParticleUpdateData& data, const Matrix4x4f& worldToLocal)
{
    auto* planes = static_cast<CollisionPlane*>(data.collisionData);
    for (int64_t i = 0; i < data.collisionDataCount; ++i)
    {
        CollisionPlane& plane = planes[i];
        // This is the point of the plane nearest the origin. It is carried over as a point and the
        // normal as a direction, and the distance is then derived again from the two.
        const Vector3f nearest = worldToLocal.MultiplyPoint3(-plane.distance * plane.normal);
        Vector3f normal = worldToLocal.MultiplyVector3(plane.normal);
        const float length = Magnitude(normal);
        // A matrix that shrinks the normal to almost nothing yields the z axis instead of a
        // division by a tiny length.
        normal = length > 1e-5f ? normal / length : Vector3f(0.0f, 0.0f, 1.0f);
        plane = NormalizedPlane(normal, -Dot(normal, nearest), plane.instanceID);
    }
}

float ParticleCollisionSize(const ParticleBuffer& buffer, size_t i)
{
    const ParticleFloats(&size)[3] = buffer.currentSizeOn ? buffer.currentSize : buffer.size;
    return buffer.size3D ? std::max({size[0][i], size[1][i], size[2][i]}) : size[0][i];
}

void CollideWithPlanes(const CollisionPlane* planes, int64_t planeCount, const ParticleBuffer& buffer, size_t first, float radiusFactor,
                       dynamic_array<ParticleCollisionRecord>& hits)
{
    for (size_t i = first; i < buffer.Count(); ++i)
    {
        const Vector3f p(buffer.position[0][i], buffer.position[1][i], buffer.position[2][i]);
        const Vector3f v(buffer.velocity[0][i] + buffer.animatedVelocity[0][i], buffer.velocity[1][i] + buffer.animatedVelocity[1][i],
                         buffer.velocity[2][i] + buffer.animatedVelocity[2][i]);
        const float r = ParticleCollisionSize(buffer, i) * radiusFactor;
        for (int64_t k = 0; k < planeCount; ++k)
        {
            const CollisionPlane& plane = planes[k];
            const float dist = Dot(plane.normal, p) + plane.distance;
            const float vn = Dot(plane.normal, v);
            // Only motion into the plane collides: a particle leaving it, or
            // sliding along it, would otherwise be reflected back and trapped.
            if (dist > r || !(vn < 0.0f))
                continue;
            // Here dist <= r and vn < 0, so t is zero or negative and steps back along the
            // velocity to the moment of contact. With r = 0.5, dist = 0.2 and vn = -3, t is -0.1,
            // and the point p - 0.1 v lies exactly 0.5 from the plane.
            const float t = (r - dist) / vn;
            hits.push_back(ParticleCollisionRecord{static_cast<int32_t>(i), p, v, plane.normal, p + v * t, plane.instanceID, plane.instanceID});
            // Stopping here keeps the list at one hit per particle, in rising particle order.
            break;
        }
    }
}
