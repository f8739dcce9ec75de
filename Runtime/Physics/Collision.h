#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

class Collider;
class Rigidbody;

// One contact point of a pair, as the kit reports it (normal from collider B
// towards collider A).
struct NativeContactPoint
{
    Collider* thisCollider;
    Collider* otherCollider;
    Vector3f point;
    Vector3f normal;
    float separation;
};

// One contact pair of a step: queued by the kit's callback, handed to both
// sides with the messages (pseudo-type "Collision"); flipped tells the
// receiving side.
struct Collision
{
    int32_t events = 0; // kit pair flags: 4 touch found, 8 persists, 16 lost
    bool flipped = false;
    Rigidbody* bodyA = nullptr; // null for a static actor
    Rigidbody* bodyB = nullptr;
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f impulse = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f relativeVelocity = Vector3f(0.0f, 0.0f, 0.0f); // A's minus B's
    dynamic_array<NativeContactPoint> contacts;
};

// A trigger report of a step: status 4 touch found, 16 touch lost.
struct TriggerEvent
{
    int32_t status;
    Collider* trigger;
    Collider* other;
};
