#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// The collider classes, the contact records physics hands to scripts
// (Collision, ContactPoint) and ControllerColliderHit. Collider members are
// the physics module's internal calls; the managed logic is the bounds and
// closest-point wrappers, the ray copy of Raycast, BoxCollider.extents and
// the Collision and ControllerColliderHit accessors.
namespace KestuEngine
{
struct Rigidbody_t : Component_t
{
};
struct PhysicMaterial_t : Object_t
{
};
struct Collider_t : Component_t
{
};
struct BoxCollider_t : Collider_t
{
};
struct SphereCollider_t : Collider_t
{
};
struct CapsuleCollider_t : Collider_t
{
};
struct MeshCollider_t : Collider_t
{
};

struct ContactPoint_t
{
    Vector3_t m_Point;
    Vector3_t m_Normal;
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;
    float m_Separation;
};

// Made and filled by the engine for each side of a contact.
struct Collision_t : VurdelObject
{
    Vector3_t m_Impulse;
    Vector3_t m_RelativeVelocity;
    vurdel::Ref<Rigidbody_t> m_Rigidbody;
    vurdel::Ref<Collider_t> m_Collider;
    vurdel::Ref<VurdelArray> m_Contacts;
};

struct ControllerColliderHit_t : VurdelObject
{
    vurdel::Ref<Component_t> m_Controller;
    vurdel::Ref<Collider_t> m_Collider;
    Vector3_t m_HitPoint;
    Vector3_t m_HitNormal;
    Vector3_t m_HitDirection;
    float m_HitLength;
    int32_t m_HitFlag;
};

bool Collider_get_enabled(Collider_t* self);
void Collider_set_enabled(Collider_t* self, bool value);
Bounds_t Collider_get_bounds(Collider_t* self);
Vector3_t Collider_ClosestPointOnBounds(Collider_t* self, Vector3_t position);
Vector3_t Collider_ClosestPoint(Collider_t* self, Vector3_t position);
// The ray goes to the engine as a copy: the caller's stays as it was.
bool Collider_Raycast(Collider_t* self, Ray_t ray, RaycastHit_t* hitInfo, float maxDistance);

Vector3_t BoxCollider_get_size(BoxCollider_t* self);
void BoxCollider_set_size(BoxCollider_t* self, Vector3_t value);
Vector3_t BoxCollider_get_extents(BoxCollider_t* self);
void BoxCollider_set_extents(BoxCollider_t* self, Vector3_t value);

// The body's side when it has a live body, else the collider's; a null
// choice raises NullReferenceException.
Transform_t* Collision_get_transform(Collision_t* self);
GameObject_t* Collision_get_gameObject(Collision_t* self);
Component_t* Collision_get_otherComponent(Collision_t* self);
// The contacts array's own enumerator; a null array raises NullReferenceException.
VurdelObject* Collision_GetEnumerator(Collision_t* self);

// Raises NullReferenceException without a collider.
GameObject_t* ControllerColliderHit_get_gameObject(ControllerColliderHit_t* self);
bool ControllerColliderHit_get_hitFlag(ControllerColliderHit_t* self);
void ControllerColliderHit_set_hitFlag(ControllerColliderHit_t* self, bool value);
}
