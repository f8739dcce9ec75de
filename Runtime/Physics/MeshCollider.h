#pragma once
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsLimits.h"
#include "Runtime/Physics/PhysicsManager.h"

class Mesh;
namespace physx
{
class PxMeshScale;
}

// The shape of a mesh: its convex hull, or (concave) its triangles. The
// mesh's own cooked meshes serve while the transform needs no baking; a
// skewed or mirrored transform, inflation, or the mesh's own request needs
// a mesh cooked for this collider. Concave meshes are never triggers and
// never sit on a non-kinematic rigidbody. Main thread.
class MeshCollider : public Collider
{
    KESTU_DECLARE_NATIVE_CLASS(MeshCollider, Collider)
    KESTU_DECLARE_TRANSFER()

public:
    explicit MeshCollider(MemoryLabel label);
    ~MeshCollider() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;

    void SetIsTrigger(bool trigger) override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;

    void SetSharedMesh(InstanceID mesh);
    InstanceID GetSharedMesh() const { return m_Mesh.GetInstanceID(); }
    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetInflateMesh(bool inflate);
    bool GetInflateMesh() const { return m_InflateMesh; }
    void SetSkinWidth(float width);
    float GetSkinWidth() const { return m_SkinWidth; }
    // The current shape uses the mesh's shared cooked mesh.
    bool UsesSharedMesh() const { return m_UsesSharedMesh; }
    bool IsDirty() const { return m_Dirty; }
    void MarkDirty() { m_Dirty = true; }

    ListNode<MeshCollider>& GetRigidbodyNode() { return m_RigidbodyNode; }

private:
    // The kit mesh for the current transform and the scale to give it, or
    // null; cooks a per-collider mesh when one is needed.
    void* PrepareCollisionMesh(physx::PxMeshScale& scale);
    void* CurrentOwnMesh() const;
    void UnlinkLists();
    void QueueMessage(const char* message);
    bool RecreateAllowed() const { return IsActive() && GetEnabled(); }

    bool m_Convex;
    bool m_UsesSharedMesh;
    PPtr<Mesh> m_Mesh;
    InstanceID m_BuiltFromMesh;
    MeshUserNode m_MeshUserNode;
    ListNode<MeshCollider> m_RigidbodyNode;
    PendingColliderMessage m_Message;
    bool m_Dirty;
    bool m_InflateMesh;
    bool m_BuiltWithInflate;
    float m_SkinWidth;
    float m_BuiltWithSkinWidth;
};

template <class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kMeshColliderClassVersion);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Transfer(m_InflateMesh, "m_InflateMesh");
    transfer.Align();
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

// ", " and the mesh description of the collider's mesh (empty without one):
// the physics manager appends it to the collider's queued messages.
core::string PendingMeshDetail(Object& meshCollider);

// Whether the transform's scale must be baked into a collider's own mesh:
// non-uniform and, in the rotation's frame, skewed (an off-diagonal entry
// above 0.01) or mirrored on an axis.
bool TransformNeedsBaking(uint32_t typeFlags, const Matrix3x3f& scale);
