#pragma once
#include <cstdint>

#include "PlatformLayer/PhysX/PxQueryFiltering.h"

// The filter of every world query: the ignored actor, triggers, rigidbodies
// that detect no collisions, ignored collider pairs and the layer mask
// decide before the exact test; afterwards a hit at distance 0 or less (the
// query starts inside the shape) is dropped. Main thread.
class CastFilter : public physx::PxQueryFilterCallback
{
public:
    CastFilter(physx::PxQueryHitType::Enum hitType, const physx::PxRigidActor* ignoredActor, uint32_t layerMask, bool hitTriggers)
        : m_HitType(hitType), m_IgnoredActor(ignoredActor), m_LayerMask(layerMask), m_HitTriggers(hitTriggers)
    {
    }
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape, const physx::PxRigidActor* actor,
                                          physx::PxHitFlags& queryFlags) override;
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData& filterData, const physx::PxQueryHit& hit) override;

protected:
    physx::PxQueryHitType::Enum m_HitType;
    const physx::PxRigidActor* m_IgnoredActor;
    uint32_t m_LayerMask;
    bool m_HitTriggers;
};

// A mesh collider with m_Convex set.
class Collider;
bool IsConvexMeshCollider(const Collider& collider);
