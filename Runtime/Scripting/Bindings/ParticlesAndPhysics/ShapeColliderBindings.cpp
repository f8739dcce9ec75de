/*
 * Implements the properties particular to box, sphere, capsule and mesh colliders. Each body
 * resolves self to the concrete native class and calls the matching getter or setter, so value
 * checks are left to those classes. Vectors travel by pointer, while floats, ints and bools travel
 * by value. The mesh is the exception to plain forwarding, as it is stored by instance ID.
 */
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

namespace
{
// T has to be spelled out in each call because a ScriptingObjectPtr says nothing about the native
// class. When a body is copied to another collider's namespace, T must be changed with it.
template <class T>
T& Self(ScriptingObjectPtr& self)
{
    return *ScriptingObjectToNativeOrThrow<T>(&self);
}
}

// Self is resolved before the result is stored, so a null or destroyed self raises with *value
// still untouched. The other vector getters here behave alike.
void BoxColliderBindings::INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value) { *value = Self<BoxCollider>(self).GetCenter(); }
void BoxColliderBindings::INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value) { Self<BoxCollider>(self).SetCenter(*value); }
void BoxColliderBindings::INTERNAL_get_size(ScriptingObjectPtr self, Vector3f* value) { *value = Self<BoxCollider>(self).GetSize(); }
void BoxColliderBindings::INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* value) { Self<BoxCollider>(self).SetSize(*value); }

void SphereColliderBindings::INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value) { *value = Self<SphereCollider>(self).GetCenter(); }
void SphereColliderBindings::INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value) { Self<SphereCollider>(self).SetCenter(*value); }
float SphereColliderBindings::get_radius(ScriptingObjectPtr self) { return Self<SphereCollider>(self).GetRadius(); }
void SphereColliderBindings::set_radius(ScriptingObjectPtr self, float value) { Self<SphereCollider>(self).SetRadius(value); }

void CapsuleColliderBindings::INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value) { *value = Self<CapsuleCollider>(self).GetCenter(); }
void CapsuleColliderBindings::INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value) { Self<CapsuleCollider>(self).SetCenter(*value); }
float CapsuleColliderBindings::get_radius(ScriptingObjectPtr self) { return Self<CapsuleCollider>(self).GetRadius(); }
void CapsuleColliderBindings::set_radius(ScriptingObjectPtr self, float value) { Self<CapsuleCollider>(self).SetRadius(value); }
float CapsuleColliderBindings::get_height(ScriptingObjectPtr self) { return Self<CapsuleCollider>(self).GetHeight(); }
void CapsuleColliderBindings::set_height(ScriptingObjectPtr self, float value) { Self<CapsuleCollider>(self).SetHeight(value); }
// The direction crosses as a plain integer both ways, with no conversion to an enum in these two
// bodies.
int32_t CapsuleColliderBindings::get_direction(ScriptingObjectPtr self) { return Self<CapsuleCollider>(self).GetDirection(); }
void CapsuleColliderBindings::set_direction(ScriptingObjectPtr self, int32_t value) { Self<CapsuleCollider>(self).SetDirection(value); }

ScriptingObjectPtr MeshColliderBindings::get_sharedMesh(ScriptingObjectPtr self)
{
    // The ID is kept in a local because Dereference takes its address. The object found is wrapped
    // as it comes, without the checked cast that ColliderBindings.cpp applies to shared materials.
    const InstanceID id = Self<MeshCollider>(self).GetSharedMesh();
    return GetOrCreateScriptingWrapper(PPtrBase::Dereference(&id));
}
void MeshColliderBindings::set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    // Only the mesh's instance ID reaches the collider, which mirrors the getter above: ID in, ID
    // out, with the object looked up on reading.
    Self<MeshCollider>(self).SetSharedMesh(ScriptingObjectGetInstanceID(mesh));
}
bool MeshColliderBindings::get_convex(ScriptingObjectPtr self) { return Self<MeshCollider>(self).GetConvex(); }
// The value goes to the collider unfiltered; the message for a trigger made concave is not
// produced in this body.
void MeshColliderBindings::set_convex(ScriptingObjectPtr self, bool value) { Self<MeshCollider>(self).SetConvex(value); }
bool MeshColliderBindings::get_inflateMesh(ScriptingObjectPtr self) { return Self<MeshCollider>(self).GetInflateMesh(); }
void MeshColliderBindings::set_inflateMesh(ScriptingObjectPtr self, bool value) { Self<MeshCollider>(self).SetInflateMesh(value); }
float MeshColliderBindings::get_skinWidth(ScriptingObjectPtr self) { return Self<MeshCollider>(self).GetSkinWidth(); }
void MeshColliderBindings::set_skinWidth(ScriptingObjectPtr self, float value) { Self<MeshCollider>(self).SetSkinWidth(value); }
