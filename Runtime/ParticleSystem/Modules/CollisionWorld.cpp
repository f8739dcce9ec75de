#include <algorithm>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionPlanes.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"

namespace
{
// The rotation of a matrix from its first two columns made orthonormal; a
// degenerate column gives the unit axes instead.
Matrix3x3f RotationOf(const Matrix4x4f& m)
{
    Vector3f x(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0));
    Vector3f y(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1));
    const float xx = SqrMagnitude(x);
    if (xx > 1e-30f)
        y = y - x * (Dot(x, y) / xx);
    const float yy = SqrMagnitude(y);
    if (xx <= 1e-30f || yy <= 1e-30f)
    {
        x = Vector3f(1.0f, 0.0f, 0.0f);
        y = Vector3f(0.0f, 1.0f, 0.0f);
    }
    else
    {
        x = x / Sqrt(xx);
        y = y / Sqrt(yy);
    }
    return Matrix3x3f(x, y, Cross(x, y));
}
} // namespace

ParticleQuerySettings CollisionModule::QuerySettings() const
{
    ParticleQuerySettings settings;
    settings.layerMask = collidesWith;
    settings.candidateCapacity = maxCollisionShapes;
    settings.colliderForce = colliderForce;
    // Dynamic colliders move between queries: only every-step queries see them.
    settings.includeDynamicColliders = quality <= 0 && collidesWithDynamic ? 1 : 0;
    settings.multiplyByParticleSize = multiplyColliderForceByParticleSize ? 1 : 0;
    settings.multiplyByParticleSpeed = multiplyColliderForceByParticleSpeed ? 1 : 0;
    settings.multiplyByCollisionAngle = multiplyColliderForceByCollisionAngle ? 1 : 0;
    return settings;
}

void CollisionModule::CollideWorld(ParticleUpdateData& data, const ParticleBuffer& buffer, size_t first, float stepTime, IRaycast& raycast,
                                   dynamic_array<ParticleCollisionRecord>& hits) const
{
    const size_t count = buffer.Count();
    if (first >= count)
        return;
    const bool local = data.mainSettings->moveWithTransform != kParticleSpaceWorld;
    const Matrix4x4f& toWorld = data.runtimeState->emitterMatrix;
    const float radiusFactor = radiusScale * 0.5f;
    dynamic_array<ParticleSegmentGroup> groups(kMemTempAlloc);
    groups.resize_uninitialized((count - first + 3) / 4);
    for (size_t g = 0; g < groups.size(); ++g)
        for (int lane = 0; lane < 4; ++lane)
        {
            const size_t real = first + g * 4 + static_cast<size_t>(lane);
            // Lanes past the end repeat lane 0 with the index past the last particle.
            const size_t i = real < count ? real : first + g * 4;
            Vector3f end(buffer.position[0][i], buffer.position[1][i], buffer.position[2][i]);
            const Vector3f motion(buffer.velocity[0][i] + buffer.animatedVelocity[0][i], buffer.velocity[1][i] + buffer.animatedVelocity[1][i],
                                  buffer.velocity[2][i] + buffer.animatedVelocity[2][i]);
            Vector3f start = end - motion * stepTime;
            if (local)
            {
                start = toWorld.MultiplyPoint3(start);
                end = toWorld.MultiplyPoint3(end);
            }
            ParticleSegmentGroup& group = groups[g];
            group.particleIndex[lane] = static_cast<int32_t>(real < count ? real : count);
            group.startX[lane] = start.x, group.startY[lane] = start.y, group.startZ[lane] = start.z;
            group.endX[lane] = end.x, group.endY[lane] = end.y, group.endZ[lane] = end.z;
            group.radius[lane] = ParticleCollisionSize(buffer, i) * radiusFactor;
        }
    const size_t firstNew = hits.size();
    dynamic_array<ParticleForceRecord> forces(kMemTempAlloc);
    raycast.BatchSweepParticles(ParticleStepParameters{stepTime}, groups, static_cast<int32_t>(count), QuerySettings(), hits, forces);
    for (const ParticleForceRecord& push : forces)
        if (push.body != nullptr)
            data.runtimeState->colliderForces.push_back(ParticleColliderForce{push.body->GetInstanceID(), push.point, push.force});
    if (!local)
        return;
    // Hit positions and normals into the simulation space; the segments stay in world space.
    const Matrix4x4f& toLocal = data.runtimeState->inverseEmitterMatrix;
    const Matrix3x3f rotation = RotationOf(toLocal);
    for (size_t h = firstNew; h < hits.size(); ++h)
    {
        hits[h].point = toLocal.MultiplyPoint3(hits[h].point);
        hits[h].normal = rotation.MultiplyVector3(hits[h].normal);
    }
}
