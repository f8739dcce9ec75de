/*
 * Serves the engine's raycast interface by passing each call on to the free function of the same
 * name, with the arguments unchanged. It holds no state, so the rules of those functions, such as
 * when a batch is skipped or which outputs are appended to, hold for callers of the interface as
 * well.
 */
#include "Runtime/Physics/PhysXRaycast.h"

#include "Runtime/Physics/ParticleQueries.h"
#include "Runtime/Physics/PhysicsQueries.h"

// The leading :: is needed here and in the methods below: without it the name would find the
// member itself, which would call itself without end.
void PhysXRaycast::BatchSweepParticles(const ParticleStepParameters& step, const dynamic_array<ParticleSegmentGroup>& groups, int32_t particleCount,
                                       const ParticleQuerySettings& settings, dynamic_array<ParticleCollisionRecord>& collisions,
                                       dynamic_array<ParticleForceRecord>& forces)
{
    ::BatchSweepParticles(step, groups, particleCount, settings, collisions, forces);
}

void PhysXRaycast::ApplyParticleForces(const dynamic_array<ParticleForceRecord>& forces) { ::ApplyParticleForces(forces); }

void PhysXRaycast::BatchTestColliders(ParticleTestGroup* groups, int32_t groupCount, Collider* const* colliders, int32_t colliderCount)
{
    ::BatchTestColliders(groups, groupCount, colliders, colliderCount);
}

bool PhysXRaycast::RaycastClosest(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance)
{
    return ::RaycastClosest(ray, layerMask, triggerInteraction, hit, maxDistance);
}

void PhysXRaycast::RaycastAllInto(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits, float maxDistance)
{
    ::RaycastAllInto(ray, layerMask, triggerInteraction, hits, maxDistance);
}

GameObject* PhysXRaycast::GetHitGameObject(const RaycastHit& hit) { return ::GetHitGameObject(hit); }
