#pragma once
#include "Runtime/Core/Objects/IRaycast.h"

// The engine's IRaycast over the physics queries. The physics module's
// start-up registers one; its shut-down destroys it and clears the slot.
class PhysXRaycast : public IRaycast
{
public:
    void BatchSweepParticles(const ParticleStepParameters& step, const dynamic_array<ParticleSegmentGroup>& groups, int32_t particleCount,
                             const ParticleQuerySettings& settings, dynamic_array<ParticleCollisionRecord>& collisions,
                             dynamic_array<ParticleForceRecord>& forces) override;
    void ApplyParticleForces(const dynamic_array<ParticleForceRecord>& forces) override;
    void BatchTestColliders(ParticleTestGroup* groups, int32_t groupCount, Collider* const* colliders, int32_t colliderCount) override;
    bool RaycastClosest(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance) override;
    void RaycastAllInto(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits, float maxDistance) override;
    GameObject* GetHitGameObject(const RaycastHit& hit) override;
};
