/*
 * Exposes colliders and collision records to scripts, in two quite different ways. Collider
 * properties and queries are forwarded to the physics module by signature, with vectors, bounds,
 * rays and hits passed by address and wrapped in by-value functions for scripts. Collision and
 * ControllerColliderHit are plain records whose getters mostly read stored fields. ContactPoint
 * and Collision are filled by the engine through their layout, so their fields are tied to native
 * structs by compile-time checks. Members that reach a component through a record test it for null
 * first and raise the managed exception. The tables at the end connect all of this to managed
 * signatures.
 */
#include "Scripts/Engine/Colliders.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/CollisionToScripting.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/NativeValueViews.h"

// This fixes the binding table to the physics module, so the wrappers below state only a
// signature. A call that belongs to another module cannot be made through this macro.
#define PHYSICS_ICALL(name) KESTU_ICALL(ParticlesAndPhysicsInternalCalls, name)

namespace KestuEngine
{
// This compares total size only. Two fields of equal size could be swapped without tripping it, so
// the order in ContactPoint_t has to be checked by eye against the native struct.
static_assert(sizeof(ContactPoint_t) == sizeof(ScriptContactPoint), "the engine fills ContactPoint by its layout");
// Collision is checked field by field because the engine writes to these positions directly.
// Inserting a member ahead of any of them shifts the later offsets and stops the build, where
// otherwise the engine would write a reference into the wrong field.
static_assert(offsetof(Collision_t, m_Impulse) == offsetof(ScriptCollisionLayout, impulse) &&
                  offsetof(Collision_t, m_RelativeVelocity) == offsetof(ScriptCollisionLayout, relativeVelocity) &&
                  offsetof(Collision_t, m_Rigidbody) == offsetof(ScriptCollisionLayout, rigidbody) &&
                  offsetof(Collision_t, m_Collider) == offsetof(ScriptCollisionLayout, collider) &&
                  offsetof(Collision_t, m_Contacts) == offsetof(ScriptCollisionLayout, contacts),
              "the engine fills Collision by its layout");
// Pointers to these two structs are reinterpreted as the native types when bounds and raycast hits
// are fetched. If the managed struct were smaller, the engine would write beyond the local
// variable that receives the result.
static_assert(sizeof(Bounds_t) == sizeof(AABB) && sizeof(RaycastHit_t) == sizeof(RaycastHit), "passed to the engine by reference");

// The enabled pair sits outside the unnamed namespace so that code in other files can link to it.
// The helpers that follow are private to this file and are reached through the tables.
bool Collider_get_enabled(Collider_t* self) { return PHYSICS_ICALL("KestuEngine.Collider::get_enabled()")(self); }
void Collider_set_enabled(Collider_t* self, bool value) { PHYSICS_ICALL("KestuEngine.Collider::set_enabled(System.Boolean)")(self, value); }

namespace
{

// ---- Collider internal calls
Rigidbody_t* Collider_get_attachedRigidbody(Collider_t* self)
{
    // The result is narrowed by an unchecked static_cast, so the signature has to remain one that
    // returns a Rigidbody. A null result passes through as null.
    // ControllerColliderHit_get_rigidbody also relies on this function.
    return static_cast<Rigidbody_t*>(PHYSICS_ICALL("KestuEngine.Collider::get_attachedRigidbody()")(self));
}
bool Collider_get_isTrigger(Collider_t* self) { return PHYSICS_ICALL("KestuEngine.Collider::get_isTrigger()")(self); }
void Collider_set_isTrigger(Collider_t* self, bool value) { PHYSICS_ICALL("KestuEngine.Collider::set_isTrigger(System.Boolean)")(self, value); }
float Collider_get_contactOffset(Collider_t* self) { return PHYSICS_ICALL("KestuEngine.Collider::get_contactOffset()")(self); }
void Collider_set_contactOffset(Collider_t* self, float value) { PHYSICS_ICALL("KestuEngine.Collider::set_contactOffset(System.Single)")(self, value); }
// material and sharedMaterial are separate engine calls with identical C++ types. Mixing up the
// signatures would compile, so the two pairs of getters and setters have to be kept apart by their
// text.
PhysicMaterial_t* Collider_get_material(Collider_t* self)
{
    return static_cast<PhysicMaterial_t*>(PHYSICS_ICALL("KestuEngine.Collider::get_material()")(self));
}
void Collider_set_material(Collider_t* self, PhysicMaterial_t* value)
{
    PHYSICS_ICALL("KestuEngine.Collider::set_material(KestuEngine.PhysicMaterial)")(self, value);
}
PhysicMaterial_t* Collider_get_sharedMaterial(Collider_t* self)
{
    return static_cast<PhysicMaterial_t*>(PHYSICS_ICALL("KestuEngine.Collider::get_sharedMaterial()")(self));
}
void Collider_set_sharedMaterial(Collider_t* self, PhysicMaterial_t* value)
{
    PHYSICS_ICALL("KestuEngine.Collider::set_sharedMaterial(KestuEngine.PhysicMaterial)")(self, value);
}
// The engine writes the box into the storage behind value, seen as an AABB. The caller owns that
// storage and has to keep it alive for the call; Collider_get_bounds uses a local for it.
void Collider_INTERNAL_get_bounds(Collider_t* self, Bounds_t* value)
{
    PHYSICS_ICALL("KestuEngine.Collider::INTERNAL_get_bounds(KestuEngine.Bounds&)")(self, reinterpret_cast<AABB*>(value));
}
// In marks the argument the engine reads and Out the one it writes, matching ref and out in the
// managed declaration. Both have the same C++ type, Vector3_t*, so swapping the two pointers at a
// call site would go unnoticed by the compiler.
void Collider_INTERNAL_CALL_ClosestPointOnBounds(Collider_t* self, Vector3_t* position, Vector3_t* value)
{
    PHYSICS_ICALL(
        "KestuEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds(KestuEngine.Collider,KestuEngine.Vector3&,KestuEngine.Vector3&)")(self, In(position),
                                                                                                                                 Out(value));
}
// This has the same shape as the call above but a different signature: this one asks for the
// closest point on the collider, the other for the closest point on its bounds. Copying code
// between them is only correct if the text is changed too.
void Collider_INTERNAL_CALL_ClosestPoint(Collider_t* self, Vector3_t* position, Vector3_t* value)
{
    PHYSICS_ICALL("KestuEngine.Collider::INTERNAL_CALL_ClosestPoint(KestuEngine.Collider,KestuEngine.Vector3&,KestuEngine.Vector3&)")(self, In(position),
                                                                                                                                   Out(value));
}
// The return value tells whether the ray hit, and the details go into hitInfo. The ray is viewed
// as const, the hit as writable, so hitInfo has to point to a complete RaycastHit_t.
bool Collider_INTERNAL_CALL_Internal_Raycast(Collider_t* col, Ray_t* ray, RaycastHit_t* hitInfo, float maxDistance)
{
    return PHYSICS_ICALL(
        "KestuEngine.Collider::INTERNAL_CALL_Internal_Raycast(KestuEngine.Collider,KestuEngine.Ray&,KestuEngine.RaycastHit&,System.Single)")(
        col, reinterpret_cast<const Ray*>(ray), reinterpret_cast<RaycastHit*>(hitInfo), maxDistance);
}
// This takes the ray by value and passes the address of that copy on. Collider_Raycast does the
// same job without going through here, so a change to one of the two routes does not affect the
// other.
bool Collider_Internal_Raycast(Collider_t* col, Ray_t ray, RaycastHit_t* hitInfo, float maxDistance)
{
    return Collider_INTERNAL_CALL_Internal_Raycast(col, &ray, hitInfo, maxDistance);
}

// ---- BoxCollider
void BoxCollider_INTERNAL_get_center(BoxCollider_t* self, Vector3_t* value)
{
    // The vector-valued properties come in two layers. The INTERNAL function passes a pointer to
    // the engine, and a by-value function around it supplies the storage. Both layers are
    // registered, so both names have to keep working.
    PHYSICS_ICALL("KestuEngine.BoxCollider::INTERNAL_get_center(KestuEngine.Vector3&)")(self, Out(value));
}
void BoxCollider_INTERNAL_set_center(BoxCollider_t* self, Vector3_t* value)
{
    PHYSICS_ICALL("KestuEngine.BoxCollider::INTERNAL_set_center(KestuEngine.Vector3&)")(self, In(value));
}
void BoxCollider_INTERNAL_get_size(BoxCollider_t* self, Vector3_t* value)
{
    PHYSICS_ICALL("KestuEngine.BoxCollider::INTERNAL_get_size(KestuEngine.Vector3&)")(self, Out(value));
}
void BoxCollider_INTERNAL_set_size(BoxCollider_t* self, Vector3_t* value)
{
    PHYSICS_ICALL("KestuEngine.BoxCollider::INTERNAL_set_size(KestuEngine.Vector3&)")(self, In(value));
}
Vector3_t BoxCollider_get_center(BoxCollider_t* self)
{
    // Zeroing the local gives a defined result of (0, 0, 0) should the call leave it unwritten.
    Vector3_t value{};
    BoxCollider_INTERNAL_get_center(self, &value);
    return value;
}
// The address taken is that of the by-value parameter, which lives exactly as long as the call
// needs it.
void BoxCollider_set_center(BoxCollider_t* self, Vector3_t value) { BoxCollider_INTERNAL_set_center(self, &value); }

// ---- SphereCollider
void SphereCollider_INTERNAL_get_center(SphereCollider_t* self, Vector3_t* value)
{
    PHYSICS_ICALL("KestuEngine.SphereCollider::INTERNAL_get_center(KestuEngine.Vector3&)")(self, Out(value));
}
void SphereCollider_INTERNAL_set_center(SphereCollider_t* self, Vector3_t* value)
{
    PHYSICS_ICALL("KestuEngine.SphereCollider::INTERNAL_set_center(KestuEngine.Vector3&)")(self, In(value));
}
// The sphere repeats the box pattern with its own signatures. The calls are bound to the
// SphereCollider type by text, so the box versions cannot stand in for these.
Vector3_t SphereCollider_get_center(SphereCollider_t* self)
{
    Vector3_t value{};
    SphereCollider_INTERNAL_get_center(self, &value);
    return value;
}
void SphereCollider_set_center(SphereCollider_t* self, Vector3_t value) { SphereCollider_INTERNAL_set_center(self, &value); }
// A float fits in the return value, so scalar properties need no INTERNAL layer and no out
// parameter.
float SphereCollider_get_radius(SphereCollider_t* self) { return PHYSICS_ICALL("KestuEngine.SphereCollider::get_radius()")(self); }
// The radius is passed on as given, with no test for zero or negative values at this level.
void SphereCollider_set_radius(SphereCollider_t* self, float value) { PHYSICS_ICALL("KestuEngine.SphereCollider::set_radius(System.Single)")(self, value); }

// ---- CapsuleCollider
void CapsuleCollider_INTERNAL_get_center(CapsuleCollider_t* self, Vector3_t* value)
{
    PHYSICS_ICALL("KestuEngine.CapsuleCollider::INTERNAL_get_center(KestuEngine.Vector3&)")(self, Out(value));
}
void CapsuleCollider_INTERNAL_set_center(CapsuleCollider_t* self, Vector3_t* value)
{
    PHYSICS_ICALL("KestuEngine.CapsuleCollider::INTERNAL_set_center(KestuEngine.Vector3&)")(self, In(value));
}
// The center is read through a zeroed local as for the other shapes. Radius, height and direction
// are separate engine properties, and setting one of them does not adjust the others here.
Vector3_t CapsuleCollider_get_center(CapsuleCollider_t* self)
{
    Vector3_t value{};
    CapsuleCollider_INTERNAL_get_center(self, &value);
    return value;
}
void CapsuleCollider_set_center(CapsuleCollider_t* self, Vector3_t value) { CapsuleCollider_INTERNAL_set_center(self, &value); }
float CapsuleCollider_get_radius(CapsuleCollider_t* self) { return PHYSICS_ICALL("KestuEngine.CapsuleCollider::get_radius()")(self); }
void CapsuleCollider_set_radius(CapsuleCollider_t* self, float value) { PHYSICS_ICALL("KestuEngine.CapsuleCollider::set_radius(System.Single)")(self, value); }
float CapsuleCollider_get_height(CapsuleCollider_t* self) { return PHYSICS_ICALL("KestuEngine.CapsuleCollider::get_height()")(self); }
void CapsuleCollider_set_height(CapsuleCollider_t* self, float value) { PHYSICS_ICALL("KestuEngine.CapsuleCollider::set_height(System.Single)")(self, value); }
int32_t CapsuleCollider_get_direction(CapsuleCollider_t* self) { return PHYSICS_ICALL("KestuEngine.CapsuleCollider::get_direction()")(self); }
// The direction is a bare integer to this code. It is neither checked nor mapped to an enum, so an
// out-of-range value goes to the engine unchanged.
void CapsuleCollider_set_direction(CapsuleCollider_t* self, int32_t value)
{
    PHYSICS_ICALL("KestuEngine.CapsuleCollider::set_direction(System.Int32)")(self, value);
}

// ---- MeshCollider
void Collider_ctor(Collider_t* self) { Component_ctor(self); }
// Construction runs up the managed inheritance chain: MeshCollider to Collider to Component. Work
// added to the Collider constructor would therefore run for mesh colliders too.
void MeshCollider_ctor(MeshCollider_t* self) { Collider_ctor(self); }
// Kept for scripts that still set it: contacts are always smoothed, so it
// reads true and a write changes nothing, without asking the engine.
bool MeshCollider_get_contactSmoothing(MeshCollider_t*) { return true; }
void MeshCollider_set_contactSmoothing(MeshCollider_t*, bool) {}
Mesh_t* MeshCollider_get_sharedMesh(MeshCollider_t* self) { return static_cast<Mesh_t*>(PHYSICS_ICALL("KestuEngine.MeshCollider::get_sharedMesh()")(self)); }
void MeshCollider_set_sharedMesh(MeshCollider_t* self, Mesh_t* value) { PHYSICS_ICALL("KestuEngine.MeshCollider::set_sharedMesh(KestuEngine.Mesh)")(self, value); }
// From here on the mesh properties do ask the engine, unlike the smoothing pair above, which keeps
// no state at all.
bool MeshCollider_get_convex(MeshCollider_t* self) { return PHYSICS_ICALL("KestuEngine.MeshCollider::get_convex()")(self); }
void MeshCollider_set_convex(MeshCollider_t* self, bool value) { PHYSICS_ICALL("KestuEngine.MeshCollider::set_convex(System.Boolean)")(self, value); }
bool MeshCollider_get_inflateMesh(MeshCollider_t* self) { return PHYSICS_ICALL("KestuEngine.MeshCollider::get_inflateMesh()")(self); }
void MeshCollider_set_inflateMesh(MeshCollider_t* self, bool value) { PHYSICS_ICALL("KestuEngine.MeshCollider::set_inflateMesh(System.Boolean)")(self, value); }
float MeshCollider_get_skinWidth(MeshCollider_t* self) { return PHYSICS_ICALL("KestuEngine.MeshCollider::get_skinWidth()")(self); }
void MeshCollider_set_skinWidth(MeshCollider_t* self, float value) { PHYSICS_ICALL("KestuEngine.MeshCollider::set_skinWidth(System.Single)")(self, value); }

// ---- Collision and ControllerColliderHit
Vector3_t Collision_get_relativeVelocity(Collision_t* self) { return self->m_RelativeVelocity; }
// These getters return what was stored in the record and make no engine call. They describe the
// collision as it was written, not the present state of the bodies.
Rigidbody_t* Collision_get_rigidbody(Collision_t* self) { return self->m_Rigidbody; }
Collider_t* Collision_get_collider(Collision_t* self) { return self->m_Collider; }
// This returns the stored array itself, not a copy. Elements changed by a script are seen by later
// reads and by the enumerator of the same collision.
VurdelArray* Collision_get_contacts(Collision_t* self) { return self->m_Contacts; }
Vector3_t Collision_get_impulse(Collision_t* self) { return self->m_Impulse; }
// The object is ignored and the result is a fixed zero vector, so it carries no information about
// the collision.
Vector3_t Collision_get_legacyZero(Collision_t*) { return Vector3_t{0.0f, 0.0f, 0.0f}; }

// Raises for a null component, as a member access on it would.
template <class T>
T* NotNull(T* component)
{
    // A C++ function called with a null self does not raise by itself as a managed member access
    // would. Testing here turns a missing component into the managed null reference exception
    // before the pointer is passed on.
    if (component == nullptr)
        vurdel::RaiseNullReference();
    return component;
}
// Record fields hold their components as Ref<T>, and template deduction does not convert a Ref<T>
// to a T*. This overload unwraps the reference and leaves the test to the pointer version.
template <class T>
T* NotNull(vurdel::Ref<T> component)
{
    return NotNull(component.Get());
}

// The stored references are returned as they are, so a script can receive null from these two. The
// members derived from the collider raise in that case.
Component_t* ControllerColliderHit_get_controller(ControllerColliderHit_t* self) { return self->m_Controller; }
Collider_t* ControllerColliderHit_get_collider(ControllerColliderHit_t* self) { return self->m_Collider; }
// The rigidbody is not stored in the record; it is asked from the collider at the time of the
// call. The null test covers the collider, not the result, so a null answer from the engine is
// passed back.
Rigidbody_t* ControllerColliderHit_get_rigidbody(ControllerColliderHit_t* self) { return Collider_get_attachedRigidbody(NotNull(self->m_Collider)); }
Transform_t* ControllerColliderHit_get_transform(ControllerColliderHit_t* self) { return Component_get_transform(NotNull(self->m_Collider)); }
Vector3_t ControllerColliderHit_get_hitPoint(ControllerColliderHit_t* self) { return self->m_HitPoint; }
Vector3_t ControllerColliderHit_get_hitNormal(ControllerColliderHit_t* self) { return self->m_HitNormal; }
Vector3_t ControllerColliderHit_get_hitDirection(ControllerColliderHit_t* self) { return self->m_HitDirection; }
float ControllerColliderHit_get_hitLength(ControllerColliderHit_t* self) { return self->m_HitLength; }

// The side of a collision a component member answers for.
Component_t* CollisionSide(Collision_t* self)
{
    // The rigidbody is preferred whenever it counts as true. The test is the engine object's own
    // truth conversion and not a plain pointer comparison, so a reference that is not null but
    // converts to false also falls through to the collider.
    if (Object_op_Implicit(self->m_Rigidbody))
        return self->m_Rigidbody;
    // The collider is returned untested and may be null. The transform and gameObject members
    // guard against that with NotNull; otherComponent hands the null to the script.
    return self->m_Collider;
}
}

VurdelObject* Collision_GetEnumerator(Collision_t* self)
{
    VURDEL_METHOD_FRAME(Collision_GetEnumerator);
    // Enumerating a Collision means enumerating its contacts, so a foreach over the object yields
    // the ContactPoint elements of m_Contacts.
    return vurdel::ArrayGetEnumerator(self->m_Contacts);
}

// This turns the out-parameter call into a value for scripts. The caller gets its own copy, so
// changing the returned bounds has no effect on the collider.
Bounds_t Collider_get_bounds(Collider_t* self)
{
    Bounds_t bounds{};
    Collider_INTERNAL_get_bounds(self, &bounds);
    return bounds;
}

// The query point and the answer are two separate locals of this call, so the engine's write to
// value cannot disturb the position it reads.
Vector3_t Collider_ClosestPointOnBounds(Collider_t* self, Vector3_t position)
{
    Vector3_t value{};
    Collider_INTERNAL_CALL_ClosestPointOnBounds(self, &position, &value);
    return value;
}

Vector3_t Collider_ClosestPoint(Collider_t* self, Vector3_t position)
{
    Vector3_t value{};
    Collider_INTERNAL_CALL_ClosestPoint(self, &position, &value);
    return value;
}

bool Collider_Raycast(Collider_t* self, Ray_t ray, RaycastHit_t* hitInfo, float maxDistance)
{
    // Only the ray is copied. The hitInfo pointer goes through untouched, so the engine writes
    // directly into the caller's record, and its contents after a miss are up to the engine.
    Ray_t copy = ray;
    return Collider_INTERNAL_CALL_Internal_Raycast(self, &copy, hitInfo, maxDistance);
}

Vector3_t BoxCollider_get_size(BoxCollider_t* self)
{
    Vector3_t value{};
    BoxCollider_INTERNAL_get_size(self, &value);
    return value;
}
void BoxCollider_set_size(BoxCollider_t* self, Vector3_t value) { BoxCollider_INTERNAL_set_size(self, &value); }
// Extents are half the size on each axis and are computed on each read, not stored. A size of (2,
// 4, 6) gives extents of (1, 2, 3).
Vector3_t BoxCollider_get_extents(BoxCollider_t* self)
{
    const Vector3_t size = BoxCollider_get_size(self);
    return Vector3_t{size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
}
// The inverse of the getter: extents of (1, 2, 3) are written as a size of (2, 4, 6). Since it
// goes through set_size, size stays the single source and the two properties cannot drift apart.
// The factors 0.5 and 2 have to remain reciprocal.
void BoxCollider_set_extents(BoxCollider_t* self, Vector3_t value) { BoxCollider_set_size(self, Vector3_t{value.x * 2.0f, value.y * 2.0f, value.z * 2.0f}); }

// With a usable rigidbody this is the rigidbody's transform, otherwise the collider's. For a
// collider on a child of the body the two can differ, so the order in CollisionSide decides which
// object scripts see.
Transform_t* Collision_get_transform(Collision_t* self) { return Component_get_transform(NotNull(CollisionSide(self))); }
GameObject_t* Collision_get_gameObject(Collision_t* self) { return Component_get_gameObject(NotNull(CollisionSide(self))); }
Component_t* Collision_get_otherComponent(Collision_t* self) { return CollisionSide(self); }

// Unlike a Collision, a controller hit has no rigidbody preference: the object is the one the
// collider sits on.
GameObject_t* ControllerColliderHit_get_gameObject(ControllerColliderHit_t* self) { return Component_get_gameObject(NotNull(self->m_Collider)); }
// The flag is stored as an integer and any nonzero value reads as true, so a stored 5 is true. The
// setter writes only 1 or 0, which means that setting true over that 5 leaves 1.
bool ControllerColliderHit_get_hitFlag(ControllerColliderHit_t* self) { return self->m_HitFlag != 0; }
void ControllerColliderHit_set_hitFlag(ControllerColliderHit_t* self, bool value) { self->m_HitFlag = value ? 1 : 0; }

// These two classes are registered without members here. The declarations give the types that the
// collider signatures below refer to by name.
VURDEL_CLASS(Rigidbody_t, "KestuEngine.dll", "public sealed class KestuEngine.Rigidbody : Component") {}
VURDEL_CLASS(PhysicMaterial_t, "KestuEngine.dll", "public sealed class KestuEngine.PhysicMaterial : Object") {}

// Each entry ties a managed signature to its C++ function, and nothing but the text records the
// managed types. Instance methods receive the collider as an unlisted first argument.
VURDEL_CLASS(Collider_t, "KestuEngine.dll", "public class KestuEngine.Collider : Component")
{
    VURDEL_METHOD("public .ctor()", Collider_ctor);
    VURDEL_METHOD("public bool get_enabled()", Collider_get_enabled);
    VURDEL_METHOD("public void set_enabled(bool value)", Collider_set_enabled);
    VURDEL_METHOD("public Rigidbody get_attachedRigidbody()", Collider_get_attachedRigidbody);
    VURDEL_METHOD("public bool get_isTrigger()", Collider_get_isTrigger);
    VURDEL_METHOD("public void set_isTrigger(bool value)", Collider_set_isTrigger);
    VURDEL_METHOD("public float get_contactOffset()", Collider_get_contactOffset);
    VURDEL_METHOD("public void set_contactOffset(float value)", Collider_set_contactOffset);
    VURDEL_METHOD("public PhysicMaterial get_material()", Collider_get_material);
    VURDEL_METHOD("public void set_material(PhysicMaterial value)", Collider_set_material);
    VURDEL_METHOD("public PhysicMaterial get_sharedMaterial()", Collider_get_sharedMaterial);
    VURDEL_METHOD("public void set_sharedMaterial(PhysicMaterial value)", Collider_set_sharedMaterial);
    VURDEL_METHOD("public Bounds get_bounds()", Collider_get_bounds);
    VURDEL_METHOD("private void INTERNAL_get_bounds(out Bounds value)", Collider_INTERNAL_get_bounds);
    VURDEL_METHOD("public Vector3 ClosestPointOnBounds(Vector3 position)", Collider_ClosestPointOnBounds);
    // This one is static and lists the collider as an explicit parameter, while
    // INTERNAL_get_bounds above is an instance method that does not. In C++ both simply take the
    // collider first.
    VURDEL_METHOD("private static void INTERNAL_CALL_ClosestPointOnBounds(Collider self, ref Vector3 position, out Vector3 value)",
                  Collider_INTERNAL_CALL_ClosestPointOnBounds);
    VURDEL_METHOD("public Vector3 ClosestPoint(Vector3 position)", Collider_ClosestPoint);
    VURDEL_METHOD("private static void INTERNAL_CALL_ClosestPoint(Collider self, ref Vector3 position, out Vector3 value)",
                  Collider_INTERNAL_CALL_ClosestPoint);
    // Three entries lead to the same native raycast: the public method, a private by-value form
    // and the by-reference form that makes the call. The ref and out words correspond to the ray
    // being read and the hit being written.
    VURDEL_METHOD("public bool Raycast(Ray ray, out RaycastHit hitInfo, float maxDistance)", Collider_Raycast);
    VURDEL_METHOD("private static bool Internal_Raycast(Collider col, Ray ray, out RaycastHit hitInfo, float maxDistance)", Collider_Internal_Raycast);
    VURDEL_METHOD("private static bool INTERNAL_CALL_Internal_Raycast(Collider col, ref Ray ray, out RaycastHit hitInfo, float maxDistance)",
                  Collider_INTERNAL_CALL_Internal_Raycast);
}

// Size and center have INTERNAL counterparts in the table; extents does not, because it is derived
// from size on this side.
VURDEL_CLASS(BoxCollider_t, "KestuEngine.dll", "public sealed class KestuEngine.BoxCollider : Collider")
{
    VURDEL_METHOD("public Vector3 get_center()", BoxCollider_get_center);
    VURDEL_METHOD("public void set_center(Vector3 value)", BoxCollider_set_center);
    VURDEL_METHOD("public Vector3 get_size()", BoxCollider_get_size);
    VURDEL_METHOD("public void set_size(Vector3 value)", BoxCollider_set_size);
    VURDEL_METHOD("public Vector3 get_extents()", BoxCollider_get_extents);
    VURDEL_METHOD("public void set_extents(Vector3 value)", BoxCollider_set_extents);
    VURDEL_METHOD("private void INTERNAL_get_center(out Vector3 value)", BoxCollider_INTERNAL_get_center);
    VURDEL_METHOD("private void INTERNAL_set_center(ref Vector3 value)", BoxCollider_INTERNAL_set_center);
    VURDEL_METHOD("private void INTERNAL_get_size(out Vector3 value)", BoxCollider_INTERNAL_get_size);
    VURDEL_METHOD("private void INTERNAL_set_size(ref Vector3 value)", BoxCollider_INTERNAL_set_size);
}

VURDEL_CLASS(SphereCollider_t, "KestuEngine.dll", "public sealed class KestuEngine.SphereCollider : Collider")
{
    VURDEL_METHOD("public Vector3 get_center()", SphereCollider_get_center);
    VURDEL_METHOD("public void set_center(Vector3 value)", SphereCollider_set_center);
    VURDEL_METHOD("public float get_radius()", SphereCollider_get_radius);
    VURDEL_METHOD("public void set_radius(float value)", SphereCollider_set_radius);
    VURDEL_METHOD("private void INTERNAL_get_center(out Vector3 value)", SphereCollider_INTERNAL_get_center);
    VURDEL_METHOD("private void INTERNAL_set_center(ref Vector3 value)", SphereCollider_INTERNAL_set_center);
}

VURDEL_CLASS(CapsuleCollider_t, "KestuEngine.dll", "public sealed class KestuEngine.CapsuleCollider : Collider")
{
    VURDEL_METHOD("public Vector3 get_center()", CapsuleCollider_get_center);
    VURDEL_METHOD("public void set_center(Vector3 value)", CapsuleCollider_set_center);
    VURDEL_METHOD("public float get_radius()", CapsuleCollider_get_radius);
    VURDEL_METHOD("public void set_radius(float value)", CapsuleCollider_set_radius);
    VURDEL_METHOD("public float get_height()", CapsuleCollider_get_height);
    VURDEL_METHOD("public void set_height(float value)", CapsuleCollider_set_height);
    VURDEL_METHOD("public int get_direction()", CapsuleCollider_get_direction);
    VURDEL_METHOD("public void set_direction(int value)", CapsuleCollider_set_direction);
    VURDEL_METHOD("private void INTERNAL_get_center(out Vector3 value)", CapsuleCollider_INTERNAL_get_center);
    VURDEL_METHOD("private void INTERNAL_set_center(ref Vector3 value)", CapsuleCollider_INTERNAL_set_center);
}

VURDEL_CLASS(MeshCollider_t, "KestuEngine.dll", "public sealed class KestuEngine.MeshCollider : Collider")
{
    VURDEL_METHOD("public .ctor()", MeshCollider_ctor);
    VURDEL_METHOD("public Mesh get_sharedMesh()", MeshCollider_get_sharedMesh);
    VURDEL_METHOD("public void set_sharedMesh(Mesh value)", MeshCollider_set_sharedMesh);
    VURDEL_METHOD("public bool get_convex()", MeshCollider_get_convex);
    VURDEL_METHOD("public void set_convex(bool value)", MeshCollider_set_convex);
    VURDEL_METHOD("public bool get_inflateMesh()", MeshCollider_get_inflateMesh);
    VURDEL_METHOD("public void set_inflateMesh(bool value)", MeshCollider_set_inflateMesh);
    VURDEL_METHOD("public float get_skinWidth()", MeshCollider_get_skinWidth);
    VURDEL_METHOD("public void set_skinWidth(float value)", MeshCollider_set_skinWidth);
    // Registered so that scripts using the property still bind, although the getter returns a
    // constant and the setter discards its argument.
    VURDEL_METHOD("public bool get_contactSmoothing()", MeshCollider_get_contactSmoothing);
    VURDEL_METHOD("public void set_contactSmoothing(bool value)", MeshCollider_set_contactSmoothing);
}

// Only fields are registered. The two colliders are held as integer instance IDs and not as
// references, so a contact by itself does not give a script the collider objects.
VURDEL_CLASS(ContactPoint_t, "KestuEngine.dll", "public struct KestuEngine.ContactPoint")
{
    VURDEL_FIELD("internal Vector3 m_Point", m_Point);
    VURDEL_FIELD("internal Vector3 m_Normal", m_Normal);
    VURDEL_FIELD("internal int m_ThisColliderInstanceID", m_ThisColliderInstanceID);
    VURDEL_FIELD("internal int m_OtherColliderInstanceID", m_OtherColliderInstanceID);
    VURDEL_FIELD("internal float m_Separation", m_Separation);
}

VURDEL_CLASS(Collision_t, "KestuEngine.dll", "public class KestuEngine.Collision : IEnumerable")
{
    // The fields are internal to the managed assembly, and scripts read them through the getters
    // below. Their C++ positions are the ones fixed by the offset checks at the top of the file.
    VURDEL_FIELD("internal Vector3 m_Impulse", m_Impulse);
    VURDEL_FIELD("internal Vector3 m_RelativeVelocity", m_RelativeVelocity);
    VURDEL_FIELD("internal Rigidbody m_Rigidbody", m_Rigidbody);
    VURDEL_FIELD("internal Collider m_Collider", m_Collider);
    VURDEL_FIELD("internal ContactPoint[] m_Contacts", m_Contacts);
    VURDEL_METHOD("public Vector3 get_relativeVelocity()", Collision_get_relativeVelocity);
    VURDEL_METHOD("public Rigidbody get_rigidbody()", Collision_get_rigidbody);
    VURDEL_METHOD("public Collider get_collider()", Collision_get_collider);
    VURDEL_METHOD("public Transform get_transform()", Collision_get_transform);
    VURDEL_METHOD("public GameObject get_gameObject()", Collision_get_gameObject);
    VURDEL_METHOD("public ContactPoint[] get_contacts()", Collision_get_contacts);
    VURDEL_METHOD("public virtual IEnumerator GetEnumerator()", Collision_GetEnumerator);
    VURDEL_METHOD("public Vector3 get_impulse()", Collision_get_impulse);
    // The legacy name shares the getter of relativeVelocity, so both properties return the same
    // vector and a change to that function affects both.
    VURDEL_METHOD("public Vector3 get_legacyRelativeVelocity()", Collision_get_relativeVelocity);
    VURDEL_METHOD("public Vector3 get_legacyZero()", Collision_get_legacyZero);
    VURDEL_METHOD("public Component get_otherComponent()", Collision_get_otherComponent);
}

// The stored fields and the derived members are mixed in this table. rigidbody, gameObject and
// transform have no field behind them and need a collider; the remaining getters read their own
// field. The flag is declared as an int field and shown to scripts as a bool property.
VURDEL_CLASS(ControllerColliderHit_t, "KestuEngine.dll", "public class KestuEngine.ControllerColliderHit")
{
    VURDEL_FIELD("internal Component m_Controller", m_Controller);
    VURDEL_FIELD("internal Collider m_Collider", m_Collider);
    VURDEL_FIELD("internal Vector3 m_HitPoint", m_HitPoint);
    VURDEL_FIELD("internal Vector3 m_HitNormal", m_HitNormal);
    VURDEL_FIELD("internal Vector3 m_HitDirection", m_HitDirection);
    VURDEL_FIELD("internal float m_HitLength", m_HitLength);
    VURDEL_FIELD("internal int m_HitFlag", m_HitFlag);
    VURDEL_METHOD("public Component get_controller()", ControllerColliderHit_get_controller);
    VURDEL_METHOD("public Collider get_collider()", ControllerColliderHit_get_collider);
    VURDEL_METHOD("public Rigidbody get_rigidbody()", ControllerColliderHit_get_rigidbody);
    VURDEL_METHOD("public GameObject get_gameObject()", ControllerColliderHit_get_gameObject);
    VURDEL_METHOD("public Transform get_transform()", ControllerColliderHit_get_transform);
    VURDEL_METHOD("public Vector3 get_hitPoint()", ControllerColliderHit_get_hitPoint);
    VURDEL_METHOD("public Vector3 get_hitNormal()", ControllerColliderHit_get_hitNormal);
    VURDEL_METHOD("public Vector3 get_hitDirection()", ControllerColliderHit_get_hitDirection);
    VURDEL_METHOD("public float get_hitLength()", ControllerColliderHit_get_hitLength);
    VURDEL_METHOD("public bool get_hitFlag()", ControllerColliderHit_get_hitFlag);
    VURDEL_METHOD("public void set_hitFlag(bool value)", ControllerColliderHit_set_hitFlag);
}
}
