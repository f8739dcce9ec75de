#pragma once
#include <cstdint>

#include "PlatformLayer/PhysX/PxMath.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"

namespace physx
{
class PxGeometry;
class PxMaterial;
class PxRigidActor;
class PxShape;
}
class PhysicMaterial;
class Rigidbody;

// A game object's shape in the kit. While it is enabled and its game object
// is active it owns one kit shape, on the actor of the nearest active
// Rigidbody up the parent chain or else on a static actor of its own. The
// concrete classes give the geometry; flags, filter words, material, contact
// offset and poses are kept here. Main thread.
class Collider : public Kestu::Component
{
    KESTU_DECLARE_NATIVE_CLASS(Collider, Component)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Collider(MemoryLabel label);
    ~Collider() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;

    // Component slots: the handled-messages mask refreshes the contact-report bits.
    void HandledMessagesChanged(uint32_t mask) override;
    void Deactivate(int mode) override;
    bool CanBeEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    // The body in the user data of the shape's actor; null without a shape or on a static actor.
    Rigidbody* GetAttachedRigidbody() const;
    // World bounds: centre and half extents.
    virtual void GetBounds(Vector3f& centre, Vector3f& extents) const;

    // Builds the geometry and the shape, on a body other than the one to ignore.
    virtual void Create(const Rigidbody* ignore) = 0;
    // Rebuilds the geometry for the current world scale.
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    void Recreate();
    void CreateIfNeeded();
    // The collider's frame in world space without scale.
    virtual physx::PxTransform GetWorldPose() const;
    virtual void TransformChanged(uint32_t mask);
    virtual void UpdateStaticPose();

    physx::PxShape* GetShape() const { return m_Shape; }
    void SetMaterial(InstanceID material);
    InstanceID GetMaterial() const { return m_Material.GetInstanceID(); }
    // The material a script reads: the collider's own copy of its shared
    // material, made on the first request and set as its material.
    PhysicMaterial* GetInstanceMaterial();
    void SetContactOffset(float offset);
    float GetContactOffset() const { return m_ContactOffset; }
    void IgnoreCollision(Collider& other, bool ignore);
    // b is in a's ignore list.
    static bool IsCollisionIgnored(const Collider& a, const Collider& b);
    const dynamic_array<Collider*>& GetIgnoreList() const { return m_IgnoreList; }
    // The first active body up from the collider's own game object, nearest first, other than skip.
    Rigidbody* FindAttachedRigidbody(const Rigidbody* skip) const;
    // What the attached body asks of its shapes.
    void SetCollisionDetectionMode(int32_t mode);
    void SetDetectCollisions(bool detect);

    // Filter word 0's contact-report bits for a handled-messages mask.
    static uint32_t ContactReportBitsForMask(uint32_t mask);

    // The collider whose address the two filter words carry; null for zeros.
    static Collider* FromFilterWords(uint32_t low, uint32_t high);

protected:
    // The common creation of every concrete Create.
    void CreateActorAndShape(const physx::PxGeometry& geometry, const Rigidbody* ignore);
    // Sets the local pose on the body's actor from the transforms; false
    // (with the error) when the pose is not finite.
    bool ApplyLocalPoseOnBody(Rigidbody& body, bool wake);
    // The shared rules of the primitive colliders' TransformChanged.
    void PrimitiveTransformChanged(uint32_t mask);
    // Scale and transform of the game object (identity without one).
    Vector3f GetWorldScale() const;
    Vector3f TransformPointToWorld(const Vector3f& point) const;
    // After a geometry change on an existing shape: the body recomputes its mass.
    void GeometryChanged();

    PPtr<PhysicMaterial> m_Material;
    physx::PxShape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;

private:
    void CreateShapeOn(physx::PxRigidActor& actor, const physx::PxGeometry& geometry, int32_t detectionMode, bool collisionsDisabled);
    void ApplyShapeFlags();
    physx::PxMaterial* ResolveKitMaterial() const;

    // Adds or removes one pointer in a list ordered by pointer value.
    static void SetInOrderedList(dynamic_array<Collider*>& list, Collider* collider, bool present);

    dynamic_array<Collider*> m_IgnoreList;
    // The colliders whose ignore lists name this one: an ignore list is one
    // way, so clean-up needs them to leave no dangling entry behind.
    dynamic_array<Collider*> m_IgnoredBy;
    float m_ContactOffset;
    // Guards Create against re-entry: making a body's actor may re-create
    // the colliders on it.
    uint8_t m_Creating : 1;
};

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material");
    if (SupportsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_Enabled, "m_Enabled", static_cast<TransferMetaFlags>(257));
    transfer.Align();
}

// The messages colliders handle, registered by the class.
void RegisterColliderMessages();
