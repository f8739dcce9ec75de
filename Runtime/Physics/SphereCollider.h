#pragma once
#include "Runtime/Physics/Collider.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Physics/PhysicsLimits.h"

// A sphere in the game object's local space, its radius scaled by the
// largest axis of the world scale. Main thread.
class SphereCollider : public Collider
{
    KESTU_DECLARE_NATIVE_CLASS(SphereCollider, Collider)
    KESTU_DECLARE_TRANSFER()

public:
    explicit SphereCollider(MemoryLabel label);
    ~SphereCollider() override;

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void CheckConsistency() override;
    void ResetFromContext() override;

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    physx::PxTransform GetWorldPose() const override;
    void TransformChanged(uint32_t mask) override;
    void GetBounds(Vector3f& centre, Vector3f& extents) const override;

    void SetCenter(const Vector3f& centre);
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
    // The kit radius under the current world scale.
    float ComputeWorldRadius() const;

private:
    float m_Radius;
    Vector3f m_Center;
};

template <class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSphereColliderClassVersion);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Center, "m_Center");
}
