/*
 * Replaces the installed physics module for as long as an object of this class lives, so that a
 * test decides what the particle code reads about a body. The answers ignore which body is asked
 * about: one velocity and one kinematic flag hold for the whole scene, and a test may change both
 * between two calls. The remaining queries answer false, null or no id, the setters do nothing,
 * and gravity is fixed.
 */
#pragma once
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"

namespace particle_test
{
// The physics module as far as a particle system asks it about bodies.
class BodyPhysics : public IPhysics
{
public:
    // The initializer list reads the installed module before the body replaces it. In the other
    // order m_Installed would point at this object, and the destructor would leave a dangling
    // module behind.
    BodyPhysics() : m_Installed(GetIPhysics()) { SetIPhysics(this); }
    // Two of these alive at once must end in reverse order, or the older module comes back too
    // early.
    ~BodyPhysics() override { SetIPhysics(m_Installed); }

    Vector3f velocity = Vector3f(0.0f, 0.0f, 3.0f);
    bool kinematic = false;

    Vector3f GetVelocity(Rigidbody&) override { return velocity; }
    bool IsKinematic(Rigidbody&) override { return kinematic; }
    Vector3f GetGravity() override { return Vector3f(0.0f, -9.81f, 0.0f); }
    bool OverlapBoxCallback(const Vector3f&, const Vector3f&, const Quaternionf&, uint32_t, int32_t, PhysicsOverlapCallback, void*) override { return false; }
    bool GetShapeDescription(Collider&, PhysicsShapeDescription&) override { return false; }
    void GetColliders(GameObject&, int32_t, int32_t, dynamic_array<Collider*>&) override {}
    void SetRigidbodyState(Rigidbody&, const RigidbodyState&) override {}
    void GetRigidbodyState(Rigidbody&, RigidbodyState&) override {}
    void SetCapsuleHeight(CapsuleCollider&, float) override {}
    ScriptingObjectPtr ConvertCollisionToScript(Collision&) override { return ScriptingObjectPtr(); }
    InstanceID GetColliderMaterial(Collider&) override { return kInstanceIDNone; }
    InstanceID GetMeshColliderMesh(MeshCollider&) override { return kInstanceIDNone; }
    void* CreateCookedMesh(Mesh&, bool, bool, const Matrix4x4f&, int32_t, float) override { return nullptr; }
    void CookMeshToBytes(Mesh&, bool, bool, bool, dynamic_array<uint8_t>&) override {}
    void ReleaseKitMesh(void*) override {}
    void* CreateHeightField(const void*) override { return nullptr; }
    void ReleaseKitHeightField(void*) override {}
    void ReleaseKitConvexMesh(void*) override {}
    void* CreateMeshFromCookedData(bool, const void*, uint32_t) override { return nullptr; }
    void Free(void*) override {}

private:
    IPhysics* m_Installed;
};
} // namespace particle_test
