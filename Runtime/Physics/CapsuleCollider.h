#pragma once
#include "Runtime/Physics/Collider.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// A capsule in the game object's local space along the axis m_Direction
// (0 X, 1 Y, 2 Z; any other stored value acts as X). The kit's capsule lies
// along its own X axis and is turned onto the collider's. Main thread.
class CapsuleCollider : public Collider
{
    KESTU_DECLARE_NATIVE_CLASS(CapsuleCollider, Collider)
    KESTU_DECLARE_TRANSFER()

public:
    explicit CapsuleCollider(MemoryLabel label);
    ~CapsuleCollider() override;

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void CheckConsistency() override;
    void ResetFromContext() override;

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    physx::PxTransform GetWorldPose() const override;
    void TransformChanged(uint32_t mask) override;

    void SetCenter(const Vector3f& centre);
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int32_t direction);
    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    int32_t GetDirection() const { return m_Direction; }

    // The axis the stored direction stands for: 0 to 2.
    int GetAxis() const;
    // The kit radius and half height under the current world scale.
    void ComputeWorldGeometry(float& radius, float& halfHeight) const;
    // Turns the kit's X axis onto the collider's axis.
    physx::PxQuat GetAxisRotation() const;

private:
    void UpdateGeometry();

    float m_Radius;
    float m_Height;
    int32_t m_Direction;
    Vector3f m_Center;
};

template <class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}
