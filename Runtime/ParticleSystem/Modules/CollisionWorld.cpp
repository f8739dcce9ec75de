/*
 * Finds particles that hit world colliders during a step and appends a record for each hit.
 * Without the cache every particle from `first` on is swept along its own motion. With it, only a
 * budgeted window is swept, using longer probes whose hits are stored, and the particles outside
 * the window look up stored hits instead. The window start and the remaining budget live in the
 * runtime state, so successive calls work their way through the buffer. Queries run in world
 * space, and hit points and normals are returned in simulation space.
 */
#include <algorithm>

#include "Runtime/Core/Containers/CellDirectionCache.h"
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
    // Removes from y its part along x; the guard avoids dividing by the square of a vanishing
    // column.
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
    // Taking the third axis from the cross product makes the result a pure rotation, even when the
    // matrix scales or mirrors.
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
                                   dynamic_array<ParticleCollisionRecord>& hits)
{
    const size_t count = buffer.Count();
    if (first >= count)
        return;
    ParticleRuntimeState& state = *data.runtimeState;
    const bool cached = UsesCache();
    // The range swept this step: all particles, or with the cache the window
    // the update's budget allows.
    size_t begin = first;
    size_t end = count;
    if (cached)
    {
        // A negative budget counts as none.
        const int64_t budget = std::max<int64_t>(state.raycastBudgetOfUpdate, 0);
        const int64_t stored = state.collisionWindowStart;
        // A stored start at or past the particle count wraps round to `first`, and one below
        // `first` is raised to it.
        begin = stored < static_cast<int64_t>(count) ? std::max(static_cast<size_t>(std::max<int64_t>(stored, 0)), first) : first;
        end = std::min(count, begin + static_cast<size_t>(budget));
        const int64_t queried = static_cast<int64_t>(end - begin);
        // Advances by the whole budget, even if fewer particles were left. With 100 particles,
        // start 90 and budget 32, the window is 90 to 100 and the next start is 122, which wraps
        // on the next call.
        state.collisionWindowStart = static_cast<int64_t>(begin) + budget;
        // What is left is rounded up to whole groups of four: 32 - 10 = 22 becomes 24.
        state.raycastBudgetOfUpdate = budget > queried ? ((budget - queried) + 3) & ~int64_t{3} : 0;
    }
    const bool local = data.mainSettings->moveWithTransform != kParticleSpaceWorld;
    const Matrix4x4f& toWorld = state.emitterMatrix;
    const float radiusFactor = radiusScale * 0.5f;
    // For a positive voxelSize this is four times it, so 0.5 gives a probe of length 2.
    const float probe = 4.0f * voxelSize < voxelSize ? voxelSize : 4.0f * voxelSize;
    // The buffer holds positions after the move, so the start of the step is worked out backwards
    // from the total velocity.
    auto segment = [&](size_t i, Vector3f& start, Vector3f& stop) {
        stop = Vector3f(buffer.position[0][i], buffer.position[1][i], buffer.position[2][i]);
        const Vector3f motion(buffer.velocity[0][i] + buffer.animatedVelocity[0][i], buffer.velocity[1][i] + buffer.animatedVelocity[1][i],
                              buffer.velocity[2][i] + buffer.animatedVelocity[2][i]);
        start = stop - motion * stepTime;
    };
    // The hits from this index on are the ones added here; only they are converted and cached
    // below.
    const size_t firstNew = hits.size();
    if (begin < end)
    {
        dynamic_array<ParticleSegmentGroup> groups(kMemTempAlloc);
        // Rounds up: ten particles need three groups, and the last two of the twelve lanes are
        // filler. Every lane is written, so the uninitialized memory is fully covered.
        groups.resize_uninitialized((end - begin + 3) / 4);
        for (size_t g = 0; g < groups.size(); ++g)
            for (int lane = 0; lane < 4; ++lane)
            {
                const size_t real = begin + g * 4 + static_cast<size_t>(lane);
                // Lanes past the range repeat lane 0 with the index past it.
                const size_t i = real < end ? real : begin + g * 4;
                Vector3f start, stop;
                segment(i, start, stop);
                if (cached)
                {
                    // A fixed-length probe: its answer serves the whole cell.
                    const Vector3f e = stop - start;
                    const float lengthSquared = SqrMagnitude(e);
                    // A particle that did not move gets a zero-length segment, which avoids
                    // dividing by zero.
                    stop = lengthSquared > 1e-30f ? start + e / Sqrt(lengthSquared) * probe : start;
                }
                if (local)
                {
                    // The probe length was set in simulation space, so any scale of the emitter
                    // applies to it from here on.
                    start = toWorld.MultiplyPoint3(start);
                    stop = toWorld.MultiplyPoint3(stop);
                }
                ParticleSegmentGroup& group = groups[g];
                // Filler lanes carry the index `end`, which is also passed to the sweep, so they
                // can be told from real particles.
                group.particleIndex[lane] = static_cast<int32_t>(real < end ? real : end);
                group.startX[lane] = start.x, group.startY[lane] = start.y, group.startZ[lane] = start.z;
                group.endX[lane] = stop.x, group.endY[lane] = stop.y, group.endZ[lane] = stop.z;
                group.radius[lane] = ParticleCollisionSize(buffer, i) * radiusFactor;
            }
        dynamic_array<ParticleForceRecord> forces(kMemTempAlloc);
        raycast.BatchSweepParticles(ParticleStepParameters{stepTime}, groups, static_cast<int32_t>(end), QuerySettings(), hits, forces);
        // Pushes are only queued here, by instance ID; nothing is applied to the bodies in this
        // function.
        for (const ParticleForceRecord& push : forces)
            if (push.body != nullptr)
                state.colliderForces.push_back(ParticleColliderForce{push.body->GetInstanceID(), push.point, push.force});
        if (local)
        {
            // Hit positions and normals into the simulation space; the segments stay in world space.
            const Matrix4x4f& toLocal = state.inverseEmitterMatrix;
            // Normals take the rotation alone, so the emitter's scale does not change their
            // length.
            const Matrix3x3f rotation = RotationOf(toLocal);
            for (size_t h = firstNew; h < hits.size(); ++h)
            {
                hits[h].point = toLocal.MultiplyPoint3(hits[h].point);
                hits[h].normal = rotation.MultiplyVector3(hits[h].normal);
            }
        }
    }
    if (!cached)
        return;
    using Float3 = CellDirectionCache::Float3;
    auto toFloat3 = [](const Vector3f& v) { return Float3{v.x, v.y, v.z}; };
    // Comes after the conversion above, so the cache holds points and normals in simulation space,
    // while the start and direction it is given are still in world space.
    for (size_t h = firstNew; h < hits.size(); ++h)
    {
        const ParticleCollisionRecord& hit = hits[h];
        cache->Insert(toFloat3(hit.start), toFloat3(hit.direction), toFloat3(hit.normal), toFloat3(hit.point), hit.colliderID, hit.bodyOrColliderID,
                      voxelSize);
    }
    // Start and direction go to world space to match what was inserted; the point and normal found
    // need no conversion. The direction here is the step's real motion, not the probe, so a stored
    // hit can lie beyond what the particle reaches.
    auto lookUp = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
        {
            Vector3f start, stop;
            segment(i, start, stop);
            if (local)
            {
                start = toWorld.MultiplyPoint3(start);
                stop = toWorld.MultiplyPoint3(stop);
            }
            const Vector3f direction = stop - start;
            Float3 normal, point;
            int32_t colliderID = 0, reportedID = 0;
            if (cache->Find(toFloat3(start), toFloat3(direction), normal, point, colliderID, reportedID, voxelSize))
                hits.push_back(ParticleCollisionRecord{static_cast<int32_t>(i), start, direction, Vector3f(normal.x, normal.y, normal.z),
                                                       Vector3f(point.x, point.y, point.z), colliderID, reportedID});
        }
    };
    // The window itself is skipped because its particles were just swept. With no budget the
    // window is empty, and these two calls cover every particle from `first` on.
    lookUp(first, begin);
    lookUp(end, count);
}
