#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct AABB;
struct Ray;
struct RaycastHit;
struct Vector3f;

// The native bodies of ParticleSystem, Physics and the collider classes.
// Selves are the managed wrappers of the native components; a null or
// destroyed self raises System.NullReferenceException with an empty message.
// Hits are the scripts' RaycastHit records: the query writes its native
// collider, which is replaced by the collider's managed object before the
// record goes back. Main thread.

namespace ParticleSystemBindings
{
// Each completes the system's pending update first and acts on the whole
// hierarchy below it when asked.
void Play(ScriptingObjectPtr self, bool withChildren);
void Pause(ScriptingObjectPtr self, bool withChildren);
void Stop(ScriptingObjectPtr self, bool withChildren, int32_t stopBehaviour);
}

namespace PhysicsBindings
{
// A direction no longer than 1e-5 queries nothing: false (the hit's
// collider cleared), false, an empty array. Others are normalised; the
// distance is not scaled.
bool INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, RaycastHit* hit, float maxDistance, int32_t layerMask,
                                    int32_t queryTriggerInteraction);
bool INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction, float maxDistance, int32_t layerMask,
                                        int32_t queryTriggerInteraction);
ScriptingArrayPtr INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction, float maxDistance, int32_t layerMask,
                                           int32_t queryTriggerInteraction);
}

namespace ColliderBindings
{
bool get_enabled(ScriptingObjectPtr self);
void set_enabled(ScriptingObjectPtr self, bool value);
ScriptingObjectPtr get_attachedRigidbody(ScriptingObjectPtr self);
bool get_isTrigger(ScriptingObjectPtr self);
void set_isTrigger(ScriptingObjectPtr self, bool value);
float get_contactOffset(ScriptingObjectPtr self);
// A value not above 0 logs "Contact offset must be greater than zero".
void set_contactOffset(ScriptingObjectPtr self, float value);
// The collider's own material instance, made on first use.
ScriptingObjectPtr get_material(ScriptingObjectPtr self);
void set_material(ScriptingObjectPtr self, ScriptingObjectPtr material);
ScriptingObjectPtr get_sharedMaterial(ScriptingObjectPtr self);
void set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material);
void INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* bounds);
void INTERNAL_CALL_ClosestPointOnBounds(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result);
void INTERNAL_CALL_ClosestPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result);
bool INTERNAL_CALL_Internal_Raycast(ScriptingObjectPtr self, const Ray* ray, RaycastHit* hit, float maxDistance);
}

namespace BoxColliderBindings
{
void INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value);
void INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value);
void INTERNAL_get_size(ScriptingObjectPtr self, Vector3f* value);
void INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* value);
}

namespace SphereColliderBindings
{
void INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value);
void INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value);
float get_radius(ScriptingObjectPtr self);
void set_radius(ScriptingObjectPtr self, float value);
}

namespace CapsuleColliderBindings
{
void INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value);
void INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value);
float get_radius(ScriptingObjectPtr self);
void set_radius(ScriptingObjectPtr self, float value);
float get_height(ScriptingObjectPtr self);
void set_height(ScriptingObjectPtr self, float value);
int32_t get_direction(ScriptingObjectPtr self);
void set_direction(ScriptingObjectPtr self, int32_t value);
}

namespace MeshColliderBindings
{
ScriptingObjectPtr get_sharedMesh(ScriptingObjectPtr self);
void set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh);
bool get_convex(ScriptingObjectPtr self);
// False on a trigger logs "Triggers on concave MeshColliders are not supported".
void set_convex(ScriptingObjectPtr self, bool value);
bool get_inflateMesh(ScriptingObjectPtr self);
void set_inflateMesh(ScriptingObjectPtr self, bool value);
float get_skinWidth(ScriptingObjectPtr self);
void set_skinWidth(ScriptingObjectPtr self, float value);
}

#define ICALL_FAMILY ParticlesAndPhysicsInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
