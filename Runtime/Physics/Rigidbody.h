#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Physics/PhysicsLimits.h"

namespace physx
{
class PxRigidDynamic;
}
struct InterpolationRecord;
struct RootMotionData;
class Collider;
class MeshCollider;
class Transform;

// A game object's dynamic kit actor, to which the colliders of its game
// object and of children without a body of their own attach their shapes.
// It mirrors its settings into the kit, follows transform changes, takes
// root motion, and is written back by the physics manager. Main thread.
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
    void CheckConsistency() override;
    void Reset() override;
    void MainThreadCleanup() override;
    void HandledMessagesChanged(uint32_t mask) override;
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
    ListNode<Rigidbody>& GetDepthNode() { return m_DepthNode; }
    // Concave mesh colliders on this body: made anew when it turns kinematic or back.
    void AddConcaveCollider(ListNode<MeshCollider>& node) { m_ConcaveColliders.push_back(node); }
    InterpolationRecord* GetInterpolationRecord() const { return m_InterpolationRecord; }

    // Settings, mirrored into the kit.
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetConstraints(int32_t constraints);
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetUseGravity(bool useGravity);
    void SetCollisionDetectionMode(int32_t mode);
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }

    // Pose and motion.
    void SetPosition(const Vector3f& position);
    // Refused (with an error) unless finite and within 0.01 of unit length.
    bool SetRotation(const Quaternionf& rotation);
    bool MoveRotation(const Quaternionf& rotation);
    void SetVelocity(const Vector3f& velocity);
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    Vector3f GetAngularVelocity() const;
    void SetCenterOfMass(const Vector3f& centre);
    void SetInertiaTensor(const Vector3f& inertia);
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    // Mode 1 impulse, 2 velocity change (impulse × mass), 5 acceleration
    // (force × mass), anything else force.
    void AddForce(const Vector3f& force, int32_t mode);
    void WakeUp();

    // Makes a new actor in or out of the scene, moving the old one's state onto it.
    void CreateOrMoveActor(bool inScene);
    // With reattach, the colliders on the actor move to another body or a static actor.
    void ReleaseActor(bool reattach);
    void UpdateMassDistribution();
    // Puts frozen axes back after a step.
    void EnforceConstraints();

    // Message handlers.
    void OnTransformChanged(uint32_t mask);
    void OnAnimatorMove(RootMotionData& motion);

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
    void MarkMovedByUser();
    // The colliders whose shapes are on the actor.
    void GatherColliders(dynamic_array<Collider*>& colliders) const;
    bool HasSimulationShape() const;

    ListNode<Rigidbody> m_DepthNode;
    List<MeshCollider> m_ConcaveColliders;
    physx::PxRigidDynamic* m_Actor = nullptr;
    InterpolationRecord* m_InterpolationRecord = nullptr;
    int32_t m_AppliedCollisionDetection = 0;
    bool m_InScene = false;
    bool m_InertiaAutomatic = true;
    bool m_CentreOfMassAutomatic = true;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    uint8_t m_TransformDriven : 1;
    // Guards CreateOrMoveActor against re-entry from the colliders it re-creates.
    uint8_t m_MakingActor : 1;
};

template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kRigidbodyClassVersion);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    if (transfer.IsReading() && transfer.StoredVersionEquals(1))
    {
        // The first layout froze all rotations with one flag.
        bool freezeRotation = false;
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
        m_Constraints = freezeRotation ? 112 : 0;
    }
    else
    {
        transfer.Transfer(m_Constraints, "m_Constraints", static_cast<TransferMetaFlags>(0x400001));
    }
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

// Registers the body's message handlers.
void RegisterRigidbodyMessages();
