#pragma once
#include "Runtime/Core/Objects/IPhysics.h"

// The physics module: the kit's start-up and shut-down (the class hooks of
// the physics manager) and the engine's IPhysics. Main thread.

// Loads the kit, makes the scene, installs the three frame slots and the
// scene-unload hook. A kit that cannot be made is logged ("Couldn't load
// physics") and physics stays unavailable.
void InitializePhysicsModule();
void CleanupPhysicsModule();

class MessageIdentifier;
// Colliders re-create their shapes on it; bodies broadcast it when they awake.
extern MessageIdentifier kForceRecreateCollider;

// The four-float tolerance of the queries.
extern const float kPhysicsQueryTolerance[4];

// The engine's IPhysics. Operations this build does not yet have (mesh
// colliders' mesh, the script view of collisions) answer neutrally (zero, null).
class PhysicsModule : public IPhysics
{
public:
    bool OverlapBoxCallback(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation, uint32_t layerMask,
                            int32_t triggerInteraction, PhysicsOverlapCallback callback, void* userData) override;
    bool GetShapeDescription(Collider& collider, PhysicsShapeDescription& description) override;
    void GetColliders(GameObject& gameObject, int32_t includeInactiveFlags, int32_t filterFlags, dynamic_array<Collider*>& colliders) override;
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override;
    void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) override;
    Vector3f GetVelocity(Rigidbody& body) override;
    Vector3f GetGravity() override;
    bool IsKinematic(Rigidbody& body) override;
    void SetCapsuleHeight(CapsuleCollider& capsule, float height) override;
    ScriptingObjectPtr ConvertCollisionToScript(Collision& collision) override;
    InstanceID GetColliderMaterial(Collider& collider) override;
    InstanceID GetMeshColliderMesh(MeshCollider& collider) override;
    void* CreateCookedMesh(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& matrix, int32_t transformTypeFlags, float skinWidth) override;
    void CookMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool bigEndian, dynamic_array<uint8_t>& bytes) override;
    void ReleaseKitMesh(void* kitMesh) override;
    void* CreateHeightField(const void* heightFieldDescription) override;
    void ReleaseKitHeightField(void* kitHeightField) override;
    void ReleaseKitConvexMesh(void* kitConvexMesh) override;
    void* CreateMeshFromCookedData(bool convex, const void* bytes, uint32_t length) override;
    void Free(void* pointer) override;
};
