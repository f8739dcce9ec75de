/*
 * Names the actor kinds and pair outcomes, and declares the lookup that turns two actor kinds and
 * a trigger flag into one outcome.
 */
#pragma once
#include "PlatformLayer/PhysX/PxFoundation.h"

// The pair-kind table (PxPairKinds.inc) as a lookup.
namespace physx
{
struct PxPairActorKind
{
    enum Enum : PxU8
    {
        eStatic,
        eKinematic,
        eDynamic,
    };
};

struct PxPairKind
{
    enum Enum : PxU8
    {
        eNone,
        eContact,
        eTrigger,
    };
};

PxPairKind::Enum PxGetPairKind(PxPairActorKind::Enum first, PxPairActorKind::Enum second, bool withTrigger);
}
