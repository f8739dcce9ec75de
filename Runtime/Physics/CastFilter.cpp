/*
 * Filters scene queries in two stages: preFilter makes the cheap rejections before the exact shape
 * test, and postFilter looks at the distance that test found. Both answer with the hit type given
 * at construction, or eNONE to drop the shape. The colliders of a pair are recovered from filter
 * words 1 and 3, where Collider stores its own address.
 */
#include "Runtime/Physics/CastFilter.h"

#include "PlatformLayer/PhysX/PxRigidActor.h"
#include "PlatformLayer/PhysX/PxShape.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Rigidbody.h"

physx::PxQueryHitType::Enum CastFilter::preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape, const physx::PxRigidActor* actor,
                                                  physx::PxHitFlags&)
{
    if (actor == m_IgnoredActor)
        return physx::PxQueryHitType::eNONE;
    if ((shape->getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE) != 0 && !m_HitTriggers)
        return physx::PxQueryHitType::eNONE;
    // A null user data marks a static actor, which has no body to ask.
    if (const Rigidbody* body = static_cast<const Rigidbody*>(actor->userData); body != nullptr && !body->GetDetectCollisions())
        return physx::PxQueryHitType::eNONE;
    const physx::PxFilterData words = shape->getQueryFilterData();
    // World queries carry no collider in their words: then no pair can be ignored.
    const Collider* querying = Collider::FromFilterWords(filterData.word1, filterData.word3);
    const Collider* hit = Collider::FromFilterWords(words.word1, words.word3);
    if (querying != nullptr && hit != nullptr && Collider::IsCollisionIgnored(*querying, *hit))
        return physx::PxQueryHitType::eNONE;
    // The layer is the low byte of word 0. The modulo keeps the shift below 32: a value of 33
    // tests bit 1.
    const uint32_t layer = words.word0 & 0xFFu;
    return (m_LayerMask & (1u << (layer % 32u))) != 0 ? m_HitType : physx::PxQueryHitType::eNONE;
}

physx::PxQueryHitType::Enum CastFilter::postFilter(const physx::PxFilterData&, const physx::PxQueryHit& hit)
{
    return static_cast<const physx::PxLocationHit&>(hit).distance > 0.0f ? m_HitType : physx::PxQueryHitType::eNONE;
}
