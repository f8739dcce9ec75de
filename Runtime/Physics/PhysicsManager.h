#pragma once
#include <cstdint>
#include <map>

#include "PlatformLayer/PhysX/PxQueryReport.h"
#include "PlatformLayer/PhysX/PxSimulationEventCallback.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Physics/Collision.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsLimits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

class Collider;
class Rigidbody;
namespace physx
{
class PxConstraint;
class PxShape;
}

// Trigger pairs are keyed by the kit shapes of the trigger collider and the other one.
struct TriggerPairKey
{
    const physx::PxShape* trigger;
    const physx::PxShape* other;
    bool operator<(const TriggerPairKey& key) const { return trigger != key.trigger ? trigger < key.trigger : other < key.other; }
};

struct TriggerPair
{
    bool removed;
    Collider* trigger; // collider A
    Collider* other;   // collider B
};

// A broken constraint's owner and the constraint whose force it reports.
struct JointBreak
{
    InstanceID id;
    const physx::PxConstraint* constraint;
};

// One of the two trigger-pair maps with its list of keys marked removed.
struct TriggerPairMap
{
    std::map<TriggerPairKey, TriggerPair> pairs;
    dynamic_array<TriggerPairKey> removed{kMemPhysics};
};

// One per rigid body that interpolates or extrapolates while in the scene.
struct InterpolationRecord
{
    explicit InterpolationRecord(Rigidbody* body) : node(this), body(body) {}
    ListNode<InterpolationRecord> node;
    Vector3f previousPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf previousRotation = Quaternionf::identity;
    Rigidbody* body;
    // The pose was set by hand since the last step: no interpolation until the next.
    bool movedByUser = true;
};

// A collider's warning or error found while building its shape, logged at
// the next step (once per distinct text). Owned by the collider.
struct PendingColliderMessage
{
    PendingColliderMessage() : node(this) {}
    ListNode<PendingColliderMessage> node;
    core::string message;
    Object* object = nullptr;
    bool warning = false;
};

// The project's physics settings and the engine's side of the one kit scene:
// it steps the scene once per fixed step, writes the simulated poses back
// into the transforms, interpolates between steps and receives the kit's
// reports. Manager slot 9. Main thread.
class PhysicsManager : public GlobalGameManager, public physx::PxSimulationEventCallback
{
    KESTU_DECLARE_NATIVE_CLASS(PhysicsManager, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit PhysicsManager(MemoryLabel label);
    ~PhysicsManager() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    // The kit's reports, queued for delivery after the step.
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override;
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, physx::PxU32 count) override;
    void onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count) override;
    void onWake(physx::PxRigidActor**, physx::PxU32) override {}
    void onSleep(physx::PxRigidActor**, physx::PxU32) override {}

    // False when both layers are in [0, 31] and collide; true when they do
    // not; an error and false for a layer outside.
    bool GetIgnoreCollision(int32_t layerA, int32_t layerB) const;
    void SetDefaultContactOffset(float offset);
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }

    // One kit step of the given length with the work around it.
    void Simulate(float step);
    // Simulate with the fixed delta time, when auto simulation is on.
    void FixedSimulate();
    void ResetInterpolatedPoses();
    void InterpolatePoses();
    // Moves a body's depth-list node to the list of that depth (63 for deeper ones, with an error).
    void InsertRigidbodyByDepth(ListNode<Rigidbody>& node, int depth);
    void AddInterpolationRecord(InterpolationRecord& record) { m_InterpolationList.push_back(record.node); }
    void AddPendingColliderMessage(PendingColliderMessage& message) { m_PendingColliderMessages.push_back(message.node); }
    void ApplyDefaultMaterial();
    // Trigger-pair upkeep for colliders and bodies.
    void AddStayPairsForCollider(const Collider& collider);
    void AddStayPairsForRigidbody(const Rigidbody& body);
    void RemovePairsForCollider(const Collider& collider);
    void RemovePairsForRigidbody(const Rigidbody& body);
    const TriggerPairMap& GetStayPairs() const { return m_StayPairs; }
    const TriggerPairMap& GetNoStayPairs() const { return m_NoStayPairs; }
    // While reports are delivered.
    bool IsSendingReports() const { return m_InSimulation; }
    void SetCollidersReceiveTransformChanges(bool receive);
    bool GetCollidersReceiveTransformChanges() const { return m_CollidersReceiveTransformChanges; }
    // After a scene unload: a scene without actors is made anew with the settings' flags.
    void RecreateSceneIfEmpty();
    bool IsSimulating() const { return m_InSimulation; }
    double GetStepStartTime() const { return m_StepStartTime; }
    float GetStepLength() const { return m_StepLength; }
    const List<Rigidbody>& GetDepthList(int depth) const { return m_DepthLists[depth]; }
    Object* GetDefaultMaterialObject() const { return m_DefaultMaterialObject; }
    size_t GetColliderClassCount() const { return m_ColliderClasses.size(); }

    // Settings.
    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    float m_BounceThreshold;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    int32_t m_DefaultSolverIterations;
    int32_t m_DefaultSolverVelocityIterations;
    bool m_QueriesHitBackfaces;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    bool m_EnablePCM;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
    bool m_AutoSimulation;

    // The query scratch: the kit's touch buffer and the result vector of
    // the all-hits raycast, reused by every such query.
    dynamic_array<physx::PxRaycastHit> m_QueryTouches{kMemPhysics};
    dynamic_array<RaycastHit> m_QueryResults{kMemPhysics};

private:
    void SetDefaults();
    void DeliverPendingColliderMessages();
    // Reports (queued by the callbacks) reach components, and trigger pairs
    // marked removed leave their maps.
    void SendPendingReports();
    void PurgeRemovedTriggerPairs();
    // Both trigger-pair maps and their removal lists emptied.
    void ClearTriggerPairs();
    void WriteBackPoses();
    void ProcessTriggerQueue();
    void ProcessTriggerStay();
    void ProcessContactQueue();
    void ProcessJointBreaks();
    template <class Match>
    void AddStayPairsMatching(Match match);
    template <class Match>
    void RemovePairsMatching(Match match);
    template <class TransferFunction>
    void ApplyReadSettings(TransferFunction& transfer, float sleepThreshold, float contactOffset, int32_t iterations, int32_t velocityIterations);

    Object* m_DefaultMaterialObject = nullptr;
    dynamic_array<uint32_t> m_ColliderClasses;
    bool m_CollidersReceiveTransformChanges = true;
    bool m_InterpolationAvailable = false;
    bool m_InSimulation = false;
    double m_StepStartTime = 0.0;
    float m_StepLength = 0.0f;
    List<InterpolationRecord> m_InterpolationList;
    List<Rigidbody> m_DepthLists[kRigidbodyDepthListCount];
    List<PendingColliderMessage> m_PendingColliderMessages;
    dynamic_array<TriggerEvent> m_TriggerQueue{kMemPhysics};
    dynamic_array<Collision*> m_ContactQueue{kMemPhysics};
    dynamic_array<JointBreak> m_JointBreakQueue{kMemPhysics};
    TriggerPairMap m_StayPairs;
    TriggerPairMap m_NoStayPairs;
};

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kPhysicsManagerClassVersion);
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
    {
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        return;
    }
    // The kit-dependent values are read into copies of the current ones, so
    // a missing field keeps its value, and applied after the read.
    float sleepThreshold = m_SleepThreshold;
    float contactOffset = m_DefaultContactOffset;
    int32_t iterations = m_DefaultSolverIterations;
    int32_t velocityIterations = m_DefaultSolverVelocityIterations;
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    transfer.Transfer(iterations, "m_DefaultSolverIterations");
    transfer.Transfer(velocityIterations, "m_DefaultSolverVelocityIterations");
    transfer.Transfer(m_QueriesHitBackfaces, "m_QueriesHitBackfaces");
    if (transfer.IsReading() && transfer.StoredVersionEquals(1))
        transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
    else
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Transfer(m_EnablePCM, "m_EnablePCM");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    transfer.Align();
    transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
    if constexpr (TransferFunction::IsReading())
        ApplyReadSettings(transfer, sleepThreshold, contactOffset, iterations, velocityIterations);
}

template <class TransferFunction>
void PhysicsManager::ApplyReadSettings(TransferFunction&, float sleepThreshold, float contactOffset, int32_t iterations, int32_t velocityIterations)
{
    SetDefaultContactOffset(contactOffset);
    if (!IsPhysicsKitLoaded())
        return;
    auto clamp = [](int32_t value) { return value < kMinSolverIterations ? kMinSolverIterations : (value > kMaxSolverIterations ? kMaxSolverIterations : value); };
    m_SleepThreshold = sleepThreshold;
    m_DefaultSolverIterations = clamp(iterations);
    m_DefaultSolverVelocityIterations = clamp(velocityIterations);
}

// The manager in slot 9; null before the global managers exist.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();
