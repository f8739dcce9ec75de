/*
 * Turns a native collision record into the managed Collision that the receiving script sees,
 * choosing sides and signs by the record's flipped flag. The converter reaches the behaviour
 * module through a function pointer in its hooks, set at runtime initialisation and taken out at
 * cleanup.
 */
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/CollisionToScripting.h"

#include <cstring>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Collision.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/PhysicsScriptingClasses.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingObjects.h"

namespace
{
InstanceID IDOf(const Collider* collider) { return collider != nullptr ? collider->GetInstanceID() : kInstanceIDNone; }

// Adapts the converter to the hook's untyped signature. The caller must pass a Collision, as the
// cast cannot check it.
ScriptingObjectPtr ConvertRecord(const void* record) { return CollisionToScripting(*static_cast<const Collision*>(record)); }

void InstallHook(void*) { GetBehaviourModuleHooks().collisionToScripting = &ConvertRecord; }
void RemoveHook(void*)
{
    // Cleared only while it is still this converter, so a hook that was put in by other code since
    // then is left alone.
    if (GetBehaviourModuleHooks().collisionToScripting == &ConvertRecord)
        GetBehaviourModuleHooks().collisionToScripting = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_CollisionHook(&InstallHook, &RemoveHook);
}

ScriptingObjectPtr CollisionToScripting(const Collision& collision)
{
    const PhysicsScriptingClasses& classes = GetPhysicsScriptingClasses();
    if (classes.collision == nullptr || classes.contactPoint == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(classes.collision);
    if (managed == nullptr)
        return nullptr;
    // Flipped: the record's second side receives it and sees the first.
    const bool receiverIsB = collision.flipped;
    // An unflipped record is received by side A, so the other side is B; a flipped one is received
    // by B and shows A.
    Rigidbody* otherBody = receiverIsB ? collision.bodyA : collision.bodyB;
    Collider* otherCollider = receiverIsB ? collision.colliderA : collision.colliderB;
    const float normalSign = receiverIsB ? -1.0f : 1.0f;

    auto* fields = reinterpret_cast<ScriptCollisionLayout*>(managed);
    fields->impulse = collision.impulse;
    // The sign runs opposite to the normals. For a stored velocity of (2, 0, 0) and normal (0, 1,
    // 0), side A gets (-2, 0, 0) and (0, 1, 0), while side B gets (2, 0, 0) and (0, -1, 0).
    fields->relativeVelocity = receiverIsB ? collision.relativeVelocity : -collision.relativeVelocity;
    fields->rigidbody = otherBody != nullptr ? GetOrCreateScriptingWrapper(otherBody) : nullptr;
    fields->collider = otherCollider != nullptr ? GetOrCreateScriptingWrapper(otherCollider) : nullptr;
    ScriptingArrayPtr contacts = ScriptingArrayNew(classes.contactPoint, collision.contacts.size());
    for (size_t i = 0; i < collision.contacts.size(); ++i)
    {
        const NativeContactPoint& native = collision.contacts[i];
        ScriptContactPoint point;
        point.point = native.point;
        point.normal = native.normal * normalSign;
        point.thisColliderInstanceID = IDOf(receiverIsB ? native.otherCollider : native.thisCollider);
        point.otherColliderInstanceID = IDOf(receiverIsB ? native.thisCollider : native.otherCollider);
        point.separation = native.separation;
        // The stride is the 36 bytes of ScriptContactPoint, so contact 2 starts 72 bytes after
        // contact 0.
        std::memcpy(ScriptingArrayElementAddress(contacts, static_cast<int32_t>(i), sizeof(point)), &point, sizeof(point));
    }
    fields->contacts = contacts;
    return managed;
}
