#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/IntrusiveList.h"
#include "Runtime/Core/Math/Vector3.h"

namespace physx
{
class PxRigidDynamic;
}
struct InterpolationRecord;
class Transform;

// A game object's dynamic kit actor. What the physics manager drives: the
// actor in the scene, its place in the manager's depth lists and
// interpolation list, the settings it is made with. Main thread.
class Rigidbody : public Kestu::Component
{
    KESTU_DECLARE_NATIVE_CLASS(Rigidbody, Component)
    KESTU_DECLARE_TRANSFER()

public:
    enum Interpolation : uint8_t
    {
        kInterpolateNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };

    explicit Rigidbody(MemoryLabel label);
    ~Rigidbody() override;

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void MainThreadCleanup() override;
    void Deactivate(int mode) override;

    physx::PxRigidDynamic* GetActor() const { return m_Actor; }
    // The transform of the body's game object; null without one.
    Transform* GetTransformPtr() const;
    bool IsInScene() const { return m_InScene; }
    // A kinematic body that follows its transform: the manager does not write it back.
    bool IsTransformDriven() const { return m_TransformDriven; }
    bool IsSleeping() const;
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);
    int32_t GetConstraints() const { return m_Constraints; }
    // Puts frozen axes back after a step.
    void EnforceConstraints();
    Vector3f GetVelocity() const;
    ListNode<Rigidbody>& GetDepthNode() { return m_DepthNode; }
    InterpolationRecord* GetInterpolationRecord() const { return m_InterpolationRecord; }

    // Makes the actor (moving an existing one in or out of the scene).
    void CreateOrMoveActor(bool inScene);
    void ReleaseActor();

    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_UseGravity;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    int32_t m_Constraints;
    int32_t m_CollisionDetection;

private:
    void UpdateInterpolationMembership();
    void TakePoseFromTransform();

    ListNode<Rigidbody> m_DepthNode;
    physx::PxRigidDynamic* m_Actor = nullptr;
    InterpolationRecord* m_InterpolationRecord = nullptr;
    bool m_InScene = false;
    bool m_TransformDriven = false;
};

template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", static_cast<TransferMetaFlags>(0x400001));
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}
