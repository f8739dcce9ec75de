/*
 * Implements the members shared by the collider classes: each body resolves the managed self to
 * its native Collider and forwards to it or to a physics query. Native objects that go back to
 * scripts pass through GetOrCreateScriptingWrapper, and materials that come in are reduced to
 * instance IDs. The raycast also converts the collider inside the hit record before returning it.
 */
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/RaycastHitsToScripting.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

namespace
{
// Takes the caller's variable by reference because its address is passed on. The returned
// reference needs no null check, since a null or destroyed self raises before it is formed.
Collider& SelfCollider(ScriptingObjectPtr& self) { return *ScriptingObjectToNativeOrThrow<Collider>(&self); }

// The collider stores its material as an instance ID, so the ID is dereferenced to an Object and
// then cast to PhysicMaterial.
PhysicMaterial* SharedMaterialOf(const Collider& collider)
{
    const InstanceID id = collider.GetMaterial();
    Object* object = PPtrBase::Dereference(&id);
    return CheckedObjectCast<PhysicMaterial>(object);
}
}

bool ColliderBindings::get_enabled(ScriptingObjectPtr self) { return SelfCollider(self).GetEnabled(); }
void ColliderBindings::set_enabled(ScriptingObjectPtr self, bool value) { SelfCollider(self).SetEnabled(value); }

ScriptingObjectPtr ColliderBindings::get_attachedRigidbody(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(SelfCollider(self).GetAttachedRigidbody());
}

bool ColliderBindings::get_isTrigger(ScriptingObjectPtr self) { return SelfCollider(self).GetIsTrigger(); }
void ColliderBindings::set_isTrigger(ScriptingObjectPtr self, bool value) { SelfCollider(self).SetIsTrigger(value); }
float ColliderBindings::get_contactOffset(ScriptingObjectPtr self) { return SelfCollider(self).GetContactOffset(); }
void ColliderBindings::set_contactOffset(ScriptingObjectPtr self, float value) { SelfCollider(self).SetContactOffset(value); }

ScriptingObjectPtr ColliderBindings::get_material(ScriptingObjectPtr self) { return GetOrCreateScriptingWrapper(SelfCollider(self).GetInstanceMaterial()); }

// Does the same as set_sharedMaterial: both store the material's ID through SetMaterial. The two
// properties differ only in their getters, where this one goes through GetInstanceMaterial.
void ColliderBindings::set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    SelfCollider(self).SetMaterial(ScriptingObjectGetInstanceID(material));
}

ScriptingObjectPtr ColliderBindings::get_sharedMaterial(ScriptingObjectPtr self) { return GetOrCreateScriptingWrapper(SharedMaterialOf(SelfCollider(self))); }

void ColliderBindings::set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    SelfCollider(self).SetMaterial(ScriptingObjectGetInstanceID(material));
}

void ColliderBindings::INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* bounds)
{
    Vector3f centre, extents;
    SelfCollider(self).GetBounds(centre, extents);
    *bounds = AABB(centre, extents);
}

void ColliderBindings::INTERNAL_CALL_ClosestPointOnBounds(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    // The query demands a place for the squared distance; scripts are given the point alone, so
    // the value is dropped.
    float sqrDistance = 0.0f;
    *result = ClosestPointOnBounds(SelfCollider(self), *position, sqrDistance);
}

void ColliderBindings::INTERNAL_CALL_ClosestPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    Collider& collider = SelfCollider(self);
    // Starting values for a collider without a game object, which is then queried as if placed at
    // the origin without rotation.
    Vector3f placed(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf::identity;
    if (GameObject* gameObject = collider.GetGameObjectPtr())
        static_cast<Transform*>(gameObject->GetTransformComponent())->GetPositionAndRotation(placed, rotation);
    *result = ClosestPoint(collider, *position, placed, rotation);
}

bool ColliderBindings::INTERNAL_CALL_Internal_Raycast(ScriptingObjectPtr self, const Ray* ray, RaycastHit* hit, float maxDistance)
{
    Collider& collider = SelfCollider(self);
    // Cleared first, so that an early return has not left whatever the caller's record held in a
    // word that scripts read as a managed reference.
    hit->collider = nullptr;
    if (!ColliderRaycast(collider, *ray, *hit, maxDistance))
        return false;
    // Must run exactly once and only after a hit: it replaces the native pointer in place, and a
    // second run would take the managed reference for a Collider.
    HitColliderToScripting(*hit);
    return true;
}
