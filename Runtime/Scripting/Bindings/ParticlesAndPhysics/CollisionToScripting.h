#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct Collision;

// The managed KestuEngine.Collision as the engine fills it: the object
// header, then the fields in their declared order.
struct ScriptCollisionLayout
{
    void* header[2];
    Vector3f impulse;
    Vector3f relativeVelocity;
    ScriptingObjectPtr rigidbody;
    ScriptingObjectPtr collider;
    ScriptingArrayPtr contacts;
};

// One element of its contacts array (36 bytes).
struct ScriptContactPoint
{
    Vector3f point;
    Vector3f normal;
    int32_t thisColliderInstanceID;
    int32_t otherColliderInstanceID;
    float separation;
};
static_assert(sizeof(ScriptContactPoint) == 36, "scripts read ContactPoint as 36 bytes");

// A new managed Collision of the record, seen from the side its flag names:
// the other side's body and collider, velocity and normals turned towards
// the receiver. Null when the script classes lack Collision.
ScriptingObjectPtr CollisionToScripting(const Collision& collision);
