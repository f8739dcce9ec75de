/*
 * Decides for a pair of shapes whether the kit ignores it or which events and contact handling it
 * gets, from the four filter words of each shape. Ignored layers, ignored collider pairs and
 * disabled collisions are settled before any flags are built.
 */
#include "Runtime/Physics/PhysicsFilterShader.h"

#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Collider.h"

physx::PxFilterFlags PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData filterData0,
                                         physx::PxFilterObjectAttributes attributes1, physx::PxFilterData filterData1,
                                         physx::PxPairFlags& pairFlags, const void*, physx::PxU32)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool ignoreLayers =
        manager != nullptr && manager->GetIgnoreCollision(static_cast<int32_t>(filterData0.word0 & 0xFF), static_cast<int32_t>(filterData1.word0 & 0xFF));
    const Collider* first = Collider::FromFilterWords(filterData0.word1, filterData0.word3);
    const Collider* second = Collider::FromFilterWords(filterData1.word1, filterData1.word3);
    const bool ignorePair = first != nullptr && second != nullptr && Collider::IsCollisionIgnored(*first, *second);
    // A suppressed pair is looked at again when its filter data changes.
    if (((filterData0.word2 | filterData1.word2) & kFilterCollisionsDisabled) != 0 || ignoreLayers || ignorePair)
        return physx::PxFilterFlag::eSUPPRESS;

    // The low byte of word0 is the layer and the next 16 bits are pair flags: 0x0105 means layer 5
    // and flag 1.
    physx::PxPairFlags flags = ((filterData0.word0 | filterData1.word0) >> 8) & 0xFFFF;
    flags |= physx::PxFilterObjectIsTrigger(attributes0) || physx::PxFilterObjectIsTrigger(attributes1) ? kTriggerPairFlags : kSolidPairFlags;
    // A body in either continuous mode against a static shape, or one in
    // continuous dynamic mode against a dynamic shape.
    const physx::PxU32 continuous = (filterData0.word2 & (filterData1.word2 >> 2)) | (filterData1.word2 & (filterData0.word2 >> 2));
    // A bit counts when the other side has it two places higher: 1 against 4 gives 1.
    if ((continuous & 0x3FF3) != 0)
        flags |= kContinuousPairFlags;
    pairFlags = flags;
    return physx::PxFilterFlag::eDEFAULT;
}
