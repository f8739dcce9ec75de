/*
 * Lets callers outside physics ask about colliders and bodies, move bodies, and cook or create
 * collision meshes through one abstract class. Engine types are declared but not defined here, so
 * callers include the headers of those they use. A shape query fills a description, a state call
 * copies a body's motion out or in, and the creation calls hand back untyped pointers that go to a
 * release call later.
 */
#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"

template <typename T>
class dynamic_array;
class CapsuleCollider;
class Collider;
class GameObject;
class Mesh;
class MeshCollider;
class Rigidbody;
class Matrix4x4f;
struct Collision;

// What one collider's shape is, in world space (GetShapeDescription).
struct PhysicsShapeDescription
{
    enum Kind : int32_t
    {
        kMesh = 0,
        kBox = 1,
        kSphere = 2,
        kCapsule = 3,
    };

    Collider* collider = nullptr;
    // Holds a Kind value. The default, kMesh with a null mesh, describes no usable shape until a
    // query has filled it.
    int32_t kind = kMesh;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf::identity;
    Vector3f size = Vector3f(0.0f, 0.0f, 0.0f);
    Mesh* mesh = nullptr;
};

// There are no initialisers here, unlike the shape description, so fill all four fields before
// passing one to SetRigidbodyState.
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

// Called once per collider that an overlap query finds.
using PhysicsOverlapCallback = void (*)(Collider* collider, void* userData);

// How other subsystems reach physics without depending on it (GetIPhysics,
// ModuleInterfaces.h). Kit objects travel as untyped pointers. Main thread.
class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // triggerInteraction: 0 the physics settings decide, 1 ignore triggers, 2 report them.
    virtual bool OverlapBoxCallback(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation, uint32_t layerMask,
                                    int32_t triggerInteraction, PhysicsOverlapCallback callback, void* userData) = 0;
    virtual bool GetShapeDescription(Collider& collider, PhysicsShapeDescription& description) = 0;
    virtual void GetColliders(GameObject& gameObject, int32_t includeInactiveFlags, int32_t filterFlags, dynamic_array<Collider*>& colliders) = 0;
    virtual void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) = 0;
    virtual Vector3f GetVelocity(Rigidbody& body) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual bool IsKinematic(Rigidbody& body) = 0;
    virtual void SetCapsuleHeight(CapsuleCollider& capsule, float height) = 0;
    virtual ScriptingObjectPtr ConvertCollisionToScript(Collision& collision) = 0;
    // Like GetMeshColliderMesh, answers with an ID, which the caller has to look up; 0 stands for
    // no object.
    virtual InstanceID GetColliderMaterial(Collider& collider) = 0;
    virtual InstanceID GetMeshColliderMesh(MeshCollider& collider) = 0;
    virtual void* CreateCookedMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& matrix, int32_t transformTypeFlags, float skinWidth) = 0;
    virtual void CookMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool bigEndian, dynamic_array<uint8_t>& bytes) = 0;
    // Kit meshes, height fields and convex meshes each have their own release call. All arrive as
    // void*, so the compiler can't catch a pointer given to the wrong one.
    virtual void ReleaseKitMesh(void* kitMesh) = 0;
    virtual void* CreateHeightField(const void* heightFieldDescription) = 0;
    virtual void ReleaseKitHeightField(void* kitHeightField) = 0;
    virtual void ReleaseKitConvexMesh(void* kitConvexMesh) = 0;
    // The result doesn't record which kind was asked for; the caller has to remember it.
    virtual void* CreateMeshFromCookedData(bool convex, const void* bytes, uint32_t length) = 0;
    // Memory from the engine allocator; null is ignored.
    virtual void Free(void* pointer) = 0;
};
