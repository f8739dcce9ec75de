#pragma once
#include "PlatformLayer/PhysX/PxFiltering.h"
#include "PlatformLayer/PhysX/PxMath.h"

// What a step reports. The scene calls its callback on the thread that runs
// fetchResults, after the step, in this order: broken constraints, triggers
// (one call with every pair), contacts (one call per pair of shapes, in the
// scene's pair order); reports injected for tests follow the step's own.
// Pointers in a report stay valid until fetchResults returns; a removed
// shape or actor is flagged and still readable then.
namespace physx
{
class PxRigidActor;
class PxShape;

// A constraint between actors: what a break report names. The kit has no
// joints of its own; the force is whatever the constraint's owner sets.
class PxConstraint
{
public:
    void getForce(PxVec3& linear, PxVec3& angular) const
    {
        linear = linearForce;
        angular = angularForce;
    }

    PxVec3 linearForce = PxVec3(0.0f);
    PxVec3 angularForce = PxVec3(0.0f);
    void* externalReference = nullptr;
    PxU32 externalType = 0;
};

struct PxConstraintInfo
{
    PxConstraint* constraint = nullptr;
    void* externalReference = nullptr;
    PxU32 type = 0;
};

struct PxContactPairPoint
{
    PxVec3 position;
    PxReal separation;
    // From the second shape towards the first.
    PxVec3 normal;
    PxU32 internalFaceIndex0;
    PxVec3 impulse;
    PxU32 internalFaceIndex1;
};

struct PxContactPairFlag
{
    enum Enum : PxU16
    {
        eREMOVED_SHAPE_0 = 1u << 0,
        eREMOVED_SHAPE_1 = 1u << 1,
        eACTOR_PAIR_HAS_FIRST_TOUCH = 1u << 2,
        eACTOR_PAIR_LOST_TOUCH = 1u << 3,
        eINTERNAL_HAS_IMPULSES = 1u << 4,
    };
};

struct PxContactPair
{
    PxShape* shapes[2] = {nullptr, nullptr};
    const PxContactPairPoint* contactPoints = nullptr;
    PxU16 contactCount = 0;
    PxU16 flags = 0;
    // The touch events of the pair this step (PxPairFlag bits).
    PxPairFlags events = 0;

    // Copies up to bufferSize points; answers how many.
    PxU32 extractContacts(PxContactPairPoint* buffer, PxU32 bufferSize) const
    {
        const PxU32 count = contactCount < bufferSize ? contactCount : bufferSize;
        for (PxU32 i = 0; i < count; ++i)
            buffer[i] = contactPoints[i];
        return count;
    }
};

struct PxContactPairHeaderFlag
{
    enum Enum : PxU16
    {
        eREMOVED_ACTOR_0 = 1u << 0,
        eREMOVED_ACTOR_1 = 1u << 1,
    };
};

struct PxContactPairHeader
{
    PxRigidActor* actors[2] = {nullptr, nullptr};
    PxU16 flags = 0;
};

struct PxTriggerPairFlag
{
    enum Enum : PxU8
    {
        eREMOVED_SHAPE_TRIGGER = 1u << 0,
        eREMOVED_SHAPE_OTHER = 1u << 1,
    };
};

struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxRigidActor* triggerActor = nullptr;
    PxShape* otherShape = nullptr;
    PxRigidActor* otherActor = nullptr;
    // eNOTIFY_TOUCH_FOUND or eNOTIFY_TOUCH_LOST.
    PxPairFlag::Enum status = PxPairFlag::eNOTIFY_TOUCH_FOUND;
    PxU8 flags = 0;
};

class PxSimulationEventCallback
{
public:
    virtual ~PxSimulationEventCallback() = default;
    virtual void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) = 0;
    virtual void onWake(PxRigidActor** actors, PxU32 count) = 0;
    virtual void onSleep(PxRigidActor** actors, PxU32 count) = 0;
    virtual void onContact(const PxContactPairHeader& pairHeader, const PxContactPair* pairs, PxU32 pairCount) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, PxU32 count) = 0;
};
}
