#pragma once
#include "Runtime/Physics/Collider.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Physics/PhysicsLimits.h"
#include "Runtime/Physics/PhysicsManager.h"

// A box in the game object's local space (centre, size), scaled by the
// transform's world scale. Negative scale is made positive with a deferred
// warning. Main thread.
class BoxCollider : public Collider
{
    KESTU_DECLARE_NATIVE_CLASS(BoxCollider, Collider)
    KESTU_DECLARE_TRANSFER()

public:
    explicit BoxCollider(MemoryLabel label);
    ~BoxCollider() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void CheckConsistency() override;
    void ResetFromContext() override;

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    physx::PxTransform GetWorldPose() const override;
    void TransformChanged(uint32_t mask) override;

    void SetCenter(const Vector3f& centre);
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }
    // The kit half extents for the current scale; queueWarning lets a
    // negative product queue the warning when a shape exists.
    Vector3f ComputeHalfExtents(bool queueWarning);

private:
    void QueueMessage(PendingColliderMessage& entry);

    Vector3f m_Center;
    Vector3f m_Size;
    PendingColliderMessage m_NegativeScaleMessage;
    PendingColliderMessage m_StaticBatchMessage;
};

template <class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kBoxColliderClassVersion);
    transfer.Align();
    if (transfer.IsReading() && !transfer.StoredVersionIsCurrent())
    {
        // Older data keeps half extents.
        Vector3f extents = m_Size * 0.5f;
        transfer.Transfer(extents, "m_Extents");
        m_Size = extents * 2.0f;
    }
    else
    {
        transfer.Transfer(m_Size, "m_Size");
    }
    transfer.Transfer(m_Center, "m_Center");
}
