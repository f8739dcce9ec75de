/*
 * Finds the colliders a Trigger module refers to and applies its inside, outside, enter and exit
 * actions to particles. Preparation copies collider pointers into the update data, and the update
 * then tests each particle's motion against them in groups of four. Enter and exit come from
 * comparing the new result with a bit per particle kept from the previous pass, so those bits are
 * rewritten only after the comparisons. Kills only change the age, so the indices put into the
 * callback lists stay valid throughout the pass.
 */
#include <algorithm>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/CollisionPlanes.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"

namespace
{
// The values that `inside`, `outside`, `enter` and `exit` are compared with.
enum TriggerAction : int32_t
{
    kTriggerIgnore = 0,
    kTriggerKill = 1,
    kTriggerCallback = 2,
};

// Age 100 exactly: the next integration moves the particle past its life.
constexpr float kTriggerKilledAge = 100.0f;

// The first match in component order wins, so a reference to an object's second collider still
// yields its first.
Collider* FirstCollider(const GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Kestu::Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(&NativeType::Collider))
            return static_cast<Collider*>(component);
    }
    return nullptr;
}
} // namespace

void TriggerModule::Prepare(ParticleUpdateData& data) const
{
    // Drops the array of an earlier preparation and resets the fields first, so the early return
    // below leaves no stale colliders.
    DeleteWithLabel(data.triggerColliders, kMemTempJobAlloc);
    data.triggerColliders = nullptr;
    data.triggerColliderCount = 0;
    // Each reference adds at most one collider, so kShapeCount slots are enough. Two references to
    // one object add its collider twice.
    Collider* found[kShapeCount];
    int64_t count = 0;
    for (const PPtr<Kestu::Component>& shape : collisionShapes)
    {
        Object* object = Object::IDToPointer(shape.GetInstanceID());
        if (object == nullptr || !object->IsDerivedFrom(&NativeType::Component))
            continue;
        const GameObject* gameObject = static_cast<Kestu::Component*>(object)->GetGameObjectPtr();
        if (Collider* collider = gameObject != nullptr ? FirstCollider(*gameObject) : nullptr)
            found[count++] = collider;
    }
    if (count == 0)
        return;
    data.triggerColliders = static_cast<Collider**>(NewWithLabel(sizeof(Collider*) * static_cast<size_t>(count), kMemTempJobAlloc, 16, __FILE__, __LINE__));
    std::copy(found, found + count, data.triggerColliders);
    data.triggerColliderCount = count;
}

void TriggerModule::Update(ParticleUpdateData& data, ParticleBuffer& buffer, size_t first, float stepTime) const
{
    dynamic_array<int32_t>(&lists)[ParticleBuffer::kTriggerListCount] = buffer.triggerLists;
    // These two lists describe the current call alone, so they are emptied even when the pass then
    // returns early.
    lists[ParticleBuffer::kTriggerInside].resize_uninitialized(0);
    lists[ParticleBuffer::kTriggerOutside].resize_uninitialized(0);
    const size_t count = buffer.Count();
    if (first >= count || (inside == 0 && outside == 0 && enter == 0 && exit == 0))
        return;
    // Killing on entry needs no memory of the last pass, since it is handled as a kill inside. An
    // exit can only be told from the earlier state.
    const bool bitsNeeded = enter == kTriggerCallback || exit == kTriggerKill || exit == kTriggerCallback;
    buffer.SetTriggerBitsEnabled(bitsNeeded);
    dynamic_bitset& bits = buffer.triggerInsideBits;
    IRaycast* raycast = GetIRaycast();
    if (data.triggerColliderCount == 0 || raycast == nullptr)
    {
        // Nothing to be inside of: every particle inside until now leaves.
        if (bitsNeeded)
            for (size_t i = 0; i < count; ++i)
                if (bits.test(i))
                {
                    if (exit == kTriggerCallback)
                        lists[ParticleBuffer::kTriggerExit].push_back(static_cast<int32_t>(i));
                    else if (exit == kTriggerKill)
                        buffer.age[i] = kTriggerKilledAge;
                    // Cleared so that the same exit is not reported again on the next pass.
                    bits.reset(i);
                }
        return;
    }
    // Rounded up to whole groups: with first 2 and count 9, seven particles take two groups and
    // leave one spare lane.
    const size_t groupCount = (count - first + 3) / 4;
    dynamic_array<ParticleTestGroup> groups(kMemTempAlloc);
    groups.resize_uninitialized(groupCount);
    const bool local = data.mainSettings->moveWithTransform != kParticleSpaceWorld;
    const Matrix4x4f& toWorld = data.runtimeState->emitterMatrix;
    const float radiusFactor = radiusScale * 0.5f;
    for (size_t g = 0; g < groupCount; ++g)
    {
        ParticleTestGroup& group = groups[g];
        for (int lane = 0; lane < 4; ++lane)
        {
            const size_t real = first + g * 4 + static_cast<size_t>(lane);
            // Lanes past the end copy lane 0 and carry the index past the last.
            const size_t i = real < count ? real : first + g * 4;
            Vector3f end(buffer.position[0][i], buffer.position[1][i], buffer.position[2][i]);
            const Vector3f motion(buffer.velocity[0][i] + buffer.animatedVelocity[0][i], buffer.velocity[1][i] + buffer.animatedVelocity[1][i],
                                  buffer.velocity[2][i] + buffer.animatedVelocity[2][i]);
            // Positions are taken as the end of the step, so the start is found by going back
            // along the total velocity. A fast particle is thus tested over its path, not just
            // where it ended.
            Vector3f start = end - motion * stepTime;
            if (local)
            {
                // Locally simulated particles are brought into world space through the emitter
                // matrix. Both ends are transformed, so the segment also follows the emitter's
                // rotation and scale.
                start = toWorld.MultiplyPoint3(start);
                end = toWorld.MultiplyPoint3(end);
            }
            // In the example above, the last lane copies particle 6 but carries index 9, which is
            // the count and so names no particle.
            group.particleIndex[lane] = static_cast<int32_t>(real < count ? real : count);
            group.startX[lane] = start.x, group.startY[lane] = start.y, group.startZ[lane] = start.z;
            group.endX[lane] = end.x, group.endY[lane] = end.y, group.endZ[lane] = end.z;
            // The collision size is treated as a diameter: a size of 2 with a radius scale of 1
            // gives a radius of 1.
            group.radius[lane] = ParticleCollisionSize(buffer, i) * radiusFactor;
            group.result[lane] = 0;
        }
    }
    raycast->BatchTestColliders(groups.data(), static_cast<int32_t>(groupCount), data.triggerColliders, static_cast<int32_t>(data.triggerColliderCount));
    // Undoes the grouping, with bit 0 of the result meaning inside: for first 2, particle 7 is in
    // group 1, lane 1. An index below `first` has no result and must not be passed.
    auto isIn = [&groups, first](size_t i) { return (groups[(i - first) / 4].result[(i - first) % 4] & 1) != 0; };
    auto append = [&lists](int list, size_t i) { lists[list].push_back(static_cast<int32_t>(i)); };
    for (size_t i = first; i < count; ++i)
        if (inside == kTriggerCallback && isIn(i))
            append(ParticleBuffer::kTriggerInside, i);
    for (size_t i = first; i < count; ++i)
        if (outside == kTriggerCallback && !isIn(i))
            append(ParticleBuffer::kTriggerOutside, i);
    if (bitsNeeded)
    {
        // Here the bits still hold the previous state: inside now with a clear bit is an entry,
        // outside now with a set bit is an exit.
        for (size_t i = first; i < count; ++i)
        {
            if (enter == kTriggerCallback && isIn(i) && !bits.test(i))
                append(ParticleBuffer::kTriggerEnter, i);
            if (exit == kTriggerCallback && !isIn(i) && bits.test(i))
                append(ParticleBuffer::kTriggerExit, i);
        }
        for (size_t i = first; i < count; ++i)
            if (exit == kTriggerKill && !isIn(i) && bits.test(i))
                buffer.age[i] = kTriggerKilledAge;
        // Must follow the loops above, as storing the new state earlier would hide every entry and
        // exit.
        for (size_t i = first; i < count; ++i)
            bits.set(i, isIn(i));
    }
    // Killed the first time found inside: on entry and inside are the same.
    const bool killInside = inside == kTriggerKill || enter == kTriggerKill;
    // Runs after the lists are filled, so a particle killed here can also be in a callback list of
    // this pass.
    for (size_t i = first; i < count; ++i)
        if ((killInside && isIn(i)) || (outside == kTriggerKill && !isIn(i)))
            buffer.age[i] = kTriggerKilledAge;
}
