/*
 * Keeps a kit dynamic actor in step with a component's saved settings and its object's Transform.
 * The fields outlast the actor: their setters write both, and when the object goes in or out of
 * the scene CreateOrMoveActor builds a fresh actor and plays the fields back into it.
 * AwakeAfterLoad starts this, Deactivate moves the body out of the scene, and MainThreadCleanup
 * releases the actor. Changes to mass, inertia or frozen axes meet in UpdateMassDistribution,
 * which hands frozen axes to EnforceConstraints. Transform changes and root motion arrive as
 * messages and become poses, kinematic targets or velocities.
 */
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/LoadedValueChecks.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/RootMotionData.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
// The bits run x, y, z from 2 for position and from 16 for rotation, so an axis is tested as first
// bit shifted by axis. Example: 20 is 4 | 16, which freezes position y and rotation x.
constexpr int32_t kFreezePositionBits = 2 | 4 | 8;
constexpr int32_t kFreezeRotationBits = 16 | 32 | 64;

bool IsUsableRotation(const Quaternionf& rotation)
{
    const physx::PxQuat q = ToKit(rotation);
    // Zero, infinite and NaN quaternions all fail here, so the normalising in ToKitRotation never
    // divides by a zero length for callers that check first.
    return q.isFinite() && std::fabs(q.magnitude() - 1.0f) < kUnitQuaternionTolerance;
}

// An accepted rotation may be up to 0.01 off unit length; the kit takes only unit ones.
physx::PxQuat ToKitRotation(const Quaternionf& rotation) { return ToKit(rotation).getNormalized(); }

// Example: v = (1, 2, 3) with constraints 4 and first bit 2 matches at axis 1 and gives (1, 0, 3).
physx::PxVec3 ZeroFrozen(physx::PxVec3 v, int32_t constraints, int32_t firstBit)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if ((constraints & (firstBit << axis)) != 0)
            v[axis] = 0.0f;
    }
    return v;
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.Get<int32_t>()));
}

void OnAnimatorMoveMessage(Object* receiver, int, MessageData& data)
{
    // The data is passed by pointer so that OnAnimatorMove can set its handled flag for the sender
    // and later receivers.
    if (RootMotionData* motion = data.Get<RootMotionData*>())
        static_cast<Rigidbody*>(receiver)->OnAnimatorMove(*motion);
}
}

void RegisterRigidbodyMessages()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(&NativeType::Rigidbody, TransformMessages::kOnTransformChanged, &OnTransformChangedMessage, &NativeType::Int);
    handler.RegisterMessageCallback(&NativeType::Rigidbody, BuiltinMessages::kOnAnimatorMoveBuiltin, &OnAnimatorMoveMessage,
                                    &NativeType::RootMotionData);
}

Transform* Rigidbody::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

// No actor is made here; that waits for AwakeAfterLoad, when the object and its active state can
// be asked.
Rigidbody::Rigidbody(MemoryLabel label)
    : Component(label),
      m_Mass(1.0f),
      m_Drag(0.0f),
      m_AngularDrag(0.05f),
      m_UseGravity(true),
      m_IsKinematic(false),
      m_Interpolate(kInterpolateNone),
      m_Constraints(0),
      m_CollisionDetection(0),
      m_DepthNode(this),
      m_TransformDriven(0),
      m_MakingActor(0)
{
}

Rigidbody::~Rigidbody() = default;

// ---- Lifecycle

void Rigidbody::Reset()
{
    Super::Reset();
    // With an actor the setters are used so that the values reach it as well; without one, writing
    // the fields is enough, because they are applied when an actor is made.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_AngularDrag = 0.05f;
        m_Drag = 0.0f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = 0;
        m_DetectCollisions = true;
    }
    SetInterpolation(kInterpolateNone);
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that a NaN mass, which compares false with everything, is
    // replaced too. The upper limit is applied by SetMass.
    if (!(m_Mass > kMinRigidbodyMass))
        m_Mass = kMinRigidbodyMass;
    ResetLoadedNonFinite(m_Drag, 0.0f, "Rigidbody", "m_Drag", GetInstanceID());
    ResetLoadedNonFinite(m_AngularDrag, 0.05f, "Rigidbody", "m_AngularDrag", GetInstanceID());
}

void Rigidbody::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    // An inactive object gets an actor as well, but one outside the scene, so settings and shapes
    // have something to live on.
    CreateOrMoveActor(active);
    if (m_Actor == nullptr)
        return;
    if ((mode & 0x1) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        // The setter returns early if the mode equals the applied one. A value of -1 makes them
        // differ, so the loaded mode reaches the actor and its colliders; the inverted flag below
        // does the same for collision detection on or off.
        m_AppliedCollisionDetection = -1;
        SetCollisionDetectionMode(m_CollisionDetection);
        m_AppliedDetectCollisions = !m_DetectCollisions;
        SetDetectCollisions(m_DetectCollisions);
    }
    UpdateInterpolationMembership();
    if (active)
        TakePoseFromTransform();
    Transform* transform = GetTransformPtr();
    // The broadcast waits until the actor exists and has its pose, so that receivers rebuilding
    // against this body find it ready.
    if ((mode & kAwakeActivated) != 0 && transform != nullptr)
    {
        MessageData none;
        transform->BroadcastMessageAny(kForceRecreateCollider, none);
    }
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Replacing the actor goes through ReleaseActor, which unlinks the depth node, so the body is
    // put in again here, at the Transform's present depth.
    if (m_InScene && transform != nullptr && manager != nullptr)
        manager->InsertRigidbodyByDepth(m_DepthNode, transform->GetDepth());
}

void Rigidbody::TakePoseFromTransform()
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr || m_Actor == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const physx::PxTransform pose(ToKit(position), ToKit(rotation));
    m_Actor->setGlobalPose(pose, true);
    m_TransformDriven = m_IsKinematic ? 1 : 0;
    // The kit takes kinematic targets only for actors in a scene. Setting the target to the new
    // pose replaces an older one, which would otherwise pull the body away in the next step.
    if (m_IsKinematic && m_InScene)
        m_Actor->setKinematicTarget(pose);
}

void Rigidbody::MainThreadCleanup()
{
    ReleaseActor(false);
    // The list's nodes live in the colliders, which outlive this body.
    while (!m_ConcaveColliders.empty())
        m_ConcaveColliders.front()->RemoveFromList();
    Super::MainThreadCleanup();
}

void Rigidbody::Deactivate(int mode)
{
    // The match asks the colliders which body they are attached to, so it has to run before the
    // actor is replaced and its shapes are cleaned up.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemovePairsForRigidbody(*this);
    // On destruction no replacement actor is built; MainThreadCleanup releases the one that is
    // there.
    if (mode != kDeactivateForDestruction)
        CreateOrMoveActor(false);
    m_DepthNode.RemoveFromList();
    Super::Deactivate(mode);
}

// ---- The actor

void Rigidbody::GatherColliders(dynamic_array<Collider*>& colliders) const
{
    // The result is a snapshot, so callers can clean up or rebuild shapes while walking it, which
    // would upset a walk over the actor's own shape list. Shapes are fetched in batches to fit a
    // fixed buffer.
    if (m_Actor == nullptr)
        return;
    physx::PxShape* shapes[kShapeBatch];
    const physx::PxU32 count = m_Actor->getNbShapes();
    for (physx::PxU32 start = 0; start < count; start += kShapeBatch)
    {
        const physx::PxU32 got = m_Actor->getShapes(shapes, kShapeBatch, start);
        for (physx::PxU32 i = 0; i < got; ++i)
        {
            if (shapes[i]->userData != nullptr)
                colliders.push_back(static_cast<Collider*>(shapes[i]->userData));
        }
    }
}

// The caller has to make sure there is an actor. A body with no shapes, or with triggers alone,
// answers false.
bool Rigidbody::HasSimulationShape() const
{
    physx::PxShape* shapes[kShapeBatch];
    const physx::PxU32 count = m_Actor->getNbShapes();
    for (physx::PxU32 start = 0; start < count; start += kShapeBatch)
    {
        const physx::PxU32 got = m_Actor->getShapes(shapes, kShapeBatch, start);
        for (physx::PxU32 i = 0; i < got; ++i)
        {
            if ((shapes[i]->getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE) == 0)
                return true;
        }
    }
    return false;
}

void Rigidbody::CreateOrMoveActor(bool inScene)
{
    physx::PxPhysics* kit = GetPhysicsKit();
    physx::PxScene* scene = GetPhysicsScene();
    // Making an actor rebuilds colliders, which can lead back here; the m_MakingActor flag turns
    // such a nested call into a no-op.
    if (kit == nullptr || scene == nullptr || m_MakingActor)
        return;
    if (m_Actor != nullptr && m_InScene == inScene)
        return;
    // The actor starts at the identity and the old pose is not copied over; for an active object
    // AwakeAfterLoad sets it from the Transform afterwards.
    physx::PxRigidDynamic* actor = kit->createRigidDynamic(physx::PxTransform(physx::PxIdentity));
    if (actor == nullptr)
        return;
    m_MakingActor = 1;
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        actor->setSolverIterationCounts(static_cast<physx::PxU32>(manager->m_DefaultSolverIterations),
                                        static_cast<physx::PxU32>(manager->m_DefaultSolverVelocityIterations));
        actor->setSleepThreshold(manager->m_SleepThreshold);
    }
    actor->userData = this;
    actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_CCD, m_CollisionDetection != 0);

    if (physx::PxRigidDynamic* old = m_Actor)
    {
        // These values are read now because ReleaseActor frees the old actor, and some of them,
        // such as the velocities and the sleep threshold, are kept in no field here.
        const physx::PxTransform massPose = old->getCMassLocalPose();
        const physx::PxVec3 inertia = old->getMassSpaceInertiaTensor();
        const physx::PxVec3 velocity = old->getLinearVelocity();
        const physx::PxVec3 angularVelocity = old->getAngularVelocity();
        physx::PxU32 iterations = 0, velocityIterations = 0;
        old->getSolverIterationCounts(iterations, velocityIterations);
        const physx::PxReal sleepThreshold = old->getSleepThreshold();
        const physx::PxReal maxAngularVelocity = old->getMaxAngularVelocity();
        const physx::PxReal maxDepenetration = old->getMaxDepenetrationVelocity();
        ReleaseActor(true);
        m_Actor = actor;
        m_InScene = inScene;
        physx::PxTransform restored = actor->getCMassLocalPose();
        // Only a tensor or centre that was set by hand is carried over. The automatic ones are
        // worked out again by SetMass below. The rotation goes with the tensor, since the tensor
        // is expressed in that frame.
        if (!m_InertiaAutomatic)
        {
            restored.q = massPose.q;
            actor->setMassSpaceInertiaTensor(inertia);
        }
        if (!m_CentreOfMassAutomatic)
            restored.p = massPose.p;
        actor->setCMassLocalPose(restored);
        // Velocities go in while the new actor is still an ordinary dynamic one; the kit does not
        // accept them on a kinematic actor, which SetIsKinematic may make of it below.
        SetVelocity(FromKit(velocity));
        SetAngularVelocity(FromKit(angularVelocity));
        // The kit accepts counts from 1 to 255, so a stored 0 becomes 1.
        actor->setSolverIterationCounts(std::clamp<physx::PxU32>(iterations, 1, 255), std::clamp<physx::PxU32>(velocityIterations, 1, 255));
        actor->setSleepThreshold(sleepThreshold);
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        m_AppliedCollisionDetection = -1;
        SetCollisionDetectionMode(m_CollisionDetection);
        m_AppliedDetectCollisions = !m_DetectCollisions;
        SetDetectCollisions(m_DetectCollisions);
        actor->setMaxAngularVelocity(maxAngularVelocity);
        actor->setMaxDepenetrationVelocity(maxDepenetration);
    }
    else
    {
        m_Actor = actor;
        m_InScene = inScene;
        actor->setMassSpaceInertiaTensor(physx::PxVec3(1.0f));
        actor->setMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        actor->setActorFlag(physx::PxActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
        actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, m_IsKinematic);
        // The matching kit flag was set right after the actor was made, so the mode already counts
        // as applied.
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    if (inScene)
    {
        // The actor joins the scene with its settings in place, and its shapes then get the
        // contact report bits for the messages the object handles.
        scene->addActor(*actor);
        if (GameObject* gameObject = GetGameObjectPtr())
            HandledMessagesChanged(gameObject->GetHandledMessageMask());
    }
    UpdateInterpolationMembership();
    m_MakingActor = 0;
}

void Rigidbody::ReleaseActor(bool reattach)
{
    // After the kit's shut-down its objects are gone with it.
    if (!IsPhysicsKitLoaded())
        m_Actor = nullptr;
    if (m_Actor != nullptr)
    {
        dynamic_array<Collider*> colliders(kMemTempAlloc);
        // The list has to be taken first: Cleanup removes the shapes through which the colliders
        // are found.
        GatherColliders(colliders);
        for (Collider* collider : colliders)
            collider->Cleanup();
        physx::PxScene* scene = GetPhysicsScene();
        if (m_InScene && scene != nullptr && m_Actor->getScene() == scene)
            scene->removeActor(*m_Actor, true);
        m_Actor->release();
        m_Actor = nullptr;
        m_InScene = false;
        if (reattach)
        {
            for (Collider* collider : colliders)
            {
                if (collider->GetEnabled() && collider->IsActive())
                    collider->Create(this);
            }
        }
    }
    // This tail also runs when there was no actor, or when the kit had already gone, so the body
    // ends in the same state each way.
    m_InScene = false;
    KESTU_DELETE(m_InterpolationRecord, kMemPhysics);
    m_InterpolationRecord = nullptr;
    // With no actor, the applied values are set equal to the stored ones, so the setters' early
    // returns compare against what the fields say.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_AppliedDetectCollisions = m_DetectCollisions;
    m_DepthNode.RemoveFromList();
}

bool Rigidbody::IsSleeping() const { return m_Actor == nullptr || m_Actor->isSleeping(); }

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = static_cast<uint8_t>(mode);
    UpdateInterpolationMembership();
}

void Rigidbody::UpdateInterpolationMembership()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The rule kept here is that a record exists just while interpolation is on, the actor is in
    // the scene and there is a manager. Each change to one of these calls this method again; an
    // existing record is left as it is.
    if (m_Interpolate == kInterpolateNone || !m_InScene || manager == nullptr)
    {
        KESTU_DELETE(m_InterpolationRecord, kMemPhysics);
        m_InterpolationRecord = nullptr;
        return;
    }
    if (m_InterpolationRecord == nullptr)
    {
        m_InterpolationRecord = KESTU_NEW(InterpolationRecord, kMemPhysics)(this);
        manager->AddInterpolationRecord(*m_InterpolationRecord);
    }
}

void Rigidbody::MarkMovedByUser()
{
    if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->movedByUser = true;
}

// ---- Settings

void Rigidbody::SetMass(float mass)
{
    // NaN is replaced first because std::clamp would let it through. An infinite mass comes out as
    // the upper limit.
    m_Mass = std::clamp(std::isnan(mass) ? kMinRigidbodyMass : mass, kMinRigidbodyMass, kMaxRigidbodyMass);
    if (m_Actor == nullptr)
        return;
    // An automatic tensor has to be scaled with the mass, so it is recomputed; a tensor set by
    // hand keeps its value and the mass alone changes.
    if (m_InertiaAutomatic)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    if (constraints == m_Constraints)
        return;
    // This tests for axes being released. Going from 14 to 6 leaves bit 8 and wakes the body,
    // which may now be free to move; going from 6 to 14 leaves nothing and lets it sleep.
    if ((m_Constraints & ~constraints) != 0)
        WakeUp();
    m_Constraints = constraints;
    // Freezing a rotation axis writes zero into the tensor, so releasing one needs the tensor
    // worked out afresh.
    UpdateMassDistribution();
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr)
        return;
    // The actor is asked rather than the field, because callers such as AwakeAfterLoad pass the
    // field itself and the two would look equal.
    const bool current = (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) != 0;
    if (current == kinematic)
        return;
    m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, kinematic);
    UpdateInterpolationMembership();
    // While kinematic the tensor is not kept up to date, so a body that turns dynamic needs this
    // before it is simulated.
    UpdateMassDistribution();
    // The flag is read back so that the field says what the actor really took.
    m_IsKinematic = (m_Actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) != 0;
    m_TransformDriven = 0;
    if (!m_IsKinematic)
        WakeUp();
    // Concave meshes sit only on kinematic bodies: made or refused anew.
    // Their Create relinks them, so the list is walked from a copy.
    dynamic_array<MeshCollider*> concave(kMemTempAlloc);
    for (ListNode<MeshCollider>* node = m_ConcaveColliders.front(); node != nullptr && node != m_ConcaveColliders.head(); node = node->m_Next)
        concave.push_back(node->GetData());
    for (MeshCollider* collider : concave)
        collider->Create(nullptr);
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    // Only switching gravity on wakes the body; a sleeping one would otherwise hang in the air.
    // Switching it off leaves it asleep.
    if (useGravity && !m_UseGravity)
        WakeUp();
    if (m_Actor != nullptr)
        m_Actor->setActorFlag(physx::PxActorFlag::eDISABLE_GRAVITY, !useGravity);
    m_UseGravity = useGravity;
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    // Every mode but 0 turns continuous detection on for the body; the mode itself is passed on to
    // the colliders.
    m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_CCD, mode != 0);
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    GatherColliders(colliders);
    for (Collider* collider : colliders)
        collider->SetCollisionDetectionMode(mode);
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = detect;
    m_AppliedDetectCollisions = detect;
    if (m_Actor == nullptr)
        return;
    dynamic_array<Collider*> colliders(kMemTempAlloc);
    GatherColliders(colliders);
    for (Collider* collider : colliders)
        collider->SetDetectCollisions(detect);
}

// ---- Pose and motion

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.p = ToKit(position);
    if (m_IsKinematic)
    {
        physx::PxTransform target;
        // A pending target may hold a rotation asked for earlier in the same frame. Changing its
        // position alone keeps that; with no target pending, the present pose supplies the
        // rotation.
        if (!m_Actor->getKinematicTarget(target))
            target = m_Actor->getGlobalPose();
        target.p = pose.p;
        if (m_InScene)
            m_Actor->setKinematicTarget(target);
        m_TransformDriven = 0;
    }
    else
    {
        MarkMovedByUser();
    }
    // A kinematic body gets both the new target and the new pose, so it jumps at once instead of
    // travelling there in the next step.
    m_Actor->setGlobalPose(pose, true);
}

bool Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!IsUsableRotation(rotation))
    {
        ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
        return false;
    }
    // A valid rotation without an actor still answers true; false means that the rotation was
    // refused.
    if (m_Actor == nullptr)
        return true;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.q = ToKitRotation(rotation);
    if (m_IsKinematic)
    {
        physx::PxTransform target;
        if (!m_Actor->getKinematicTarget(target))
            target = m_Actor->getGlobalPose();
        target.q = pose.q;
        if (m_InScene)
            m_Actor->setKinematicTarget(target);
        m_TransformDriven = 0;
    }
    else
    {
        MarkMovedByUser();
    }
    m_Actor->setGlobalPose(pose, true);
    return true;
}

bool Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!IsUsableRotation(rotation))
    {
        ErrorStringObject("Rotation quaternions must be unit length.", GetInstanceID());
        return false;
    }
    if (m_Actor == nullptr)
        return true;
    if (m_IsKinematic)
    {
        // Unlike SetRotation, the pose is left alone here: the body turns towards the target
        // during the next step, so the kit sees it as motion. Outside the scene nothing changes.
        physx::PxTransform target;
        if (!m_Actor->getKinematicTarget(target))
            target = m_Actor->getGlobalPose();
        target.q = ToKitRotation(rotation);
        if (m_InScene)
            m_Actor->setKinematicTarget(target);
        m_TransformDriven = 0;
        return true;
    }
    // The pose is set directly for a dynamic body, but without MarkMovedByUser, which SetRotation
    // does call.
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.q = ToKitRotation(rotation);
    m_Actor->setGlobalPose(pose, true);
    return true;
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(ZeroFrozen(ToKit(velocity), m_Constraints, 2), true);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(ZeroFrozen(ToKit(velocity), m_Constraints, 16), true);
}

Vector3f Rigidbody::GetVelocity() const { return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f); }

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetCenterOfMass(const Vector3f& centre)
{
    if (m_Actor != nullptr)
        m_Actor->setCMassLocalPose(physx::PxTransform(ToKit(centre), m_Actor->getCMassLocalPose().q));
    m_CentreOfMassAutomatic = false;
    // The automatic tensor depends on the centre it is taken about, so it is recomputed around the
    // new one.
    UpdateMassDistribution();
}

void Rigidbody::SetInertiaTensor(const Vector3f& inertia)
{
    m_InertiaAutomatic = false;
    // The negated comparison also refuses NaN components.
    if (!(inertia.x > kMinBoxHalfExtent && inertia.y > kMinBoxHalfExtent && inertia.z > kMinBoxHalfExtent))
    {
        ErrorStringObject("Inertia tensor must be larger then zero in all coordinates.", GetInstanceID());
        return;
    }
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(ToKit(inertia));
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_InertiaAutomatic = false;
    if (m_Actor != nullptr)
        m_Actor->setCMassLocalPose(physx::PxTransform(m_Actor->getCMassLocalPose().p, ToKit(rotation)));
}

void Rigidbody::AddForce(const Vector3f& force, int32_t mode)
{
    // A zero force is dropped here because the call below would wake the body for nothing.
    if (m_Actor == nullptr || !m_InScene || m_IsKinematic || (force.x == 0.0f && force.y == 0.0f && force.z == 0.0f))
        return;
    physx::PxVec3 value = ToKit(force);
    physx::PxForceMode::Enum kitMode = physx::PxForceMode::eFORCE;
    // Modes 2 and 5 are independent of mass, so the value is scaled by it first. With mass 2 and
    // force (3, 0, 0), mode 2 applies an impulse of 6 and mode 5 a force of 6; either way the 2
    // divides out again, to a velocity change or an acceleration of 3. Unlisted modes act as a
    // plain force.
    switch (mode)
    {
        case 1: kitMode = physx::PxForceMode::eIMPULSE; break;
        case 2:
            kitMode = physx::PxForceMode::eIMPULSE;
            value *= m_Mass;
            break;
        case 5: value *= m_Mass; break;
        default: break;
    }
    m_Actor->addForce(value, kitMode, true);
}

void Rigidbody::WakeUp()
{
    // The kit allows waking only for dynamic actors in a scene, so both are tested before it is
    // asked.
    if (m_Actor != nullptr && !m_IsKinematic && m_Actor->getScene() != nullptr && m_Actor->isSleeping())
        m_Actor->wakeUp();
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_InertiaAutomatic && !m_CentreOfMassAutomatic)
        return;
    if (HasSimulationShape())
    {
        // These are saved because the call below overwrites the tensor and its rotation; the ones
        // set by hand are put back after it.
        const physx::PxTransform massPose = m_Actor->getCMassLocalPose();
        const physx::PxVec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        const physx::PxVec3 centre = massPose.p;
        // A null centre lets the kit find it from the shapes. The last argument leaves trigger
        // shapes out of the mass.
        physx::PxRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass, m_CentreOfMassAutomatic ? nullptr : &centre, false);
        if (!m_InertiaAutomatic)
        {
            m_Actor->setCMassLocalPose(physx::PxTransform(m_Actor->getCMassLocalPose().p, massPose.q));
            m_Actor->setMassSpaceInertiaTensor(inertia);
        }
    }
    else
    {
        // With nothing solid to measure, the automatic centre falls back to the actor's origin and
        // the automatic tensor to 1 on each axis.
        if (m_CentreOfMassAutomatic)
            m_Actor->setCMassLocalPose(physx::PxTransform(physx::PxVec3(0.0f), m_Actor->getCMassLocalPose().q));
        if (m_InertiaAutomatic)
        {
            m_Actor->setMass(m_Mass);
            m_Actor->setMassSpaceInertiaTensor(physx::PxVec3(1.0f));
        }
    }
    // This has to come last, since the steps above can write non-zero values over the zeros that
    // hold the frozen rotation axes.
    if (m_Constraints != 0)
        EnforceConstraints();
}

void Rigidbody::EnforceConstraints()
{
    if (m_Actor == nullptr)
        return;
    const physx::PxTransform massPose = m_Actor->getCMassLocalPose();
    physx::PxTransform pose = m_Actor->getGlobalPose();
    if ((m_Constraints & kFreezePositionBits) != 0)
    {
        physx::PxVec3 velocity = m_Actor->getLinearVelocity();
        Transform* transform = GetTransformPtr();
        // Without a Transform the actor's own pose stands in, so the held point equals the present
        // one and nothing shifts.
        physx::PxTransform transformPose = pose;
        if (transform != nullptr)
        {
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            transformPose = physx::PxTransform(ToKit(position), ToKit(rotation));
        }
        physx::PxVec3 centre = pose.transform(massPose.p);
        const physx::PxVec3 held = transformPose.transform(massPose.p);
        for (int axis = 0; axis < 3; ++axis)
        {
            if ((m_Constraints & (2 << axis)) == 0)
                continue;
            centre[axis] = held[axis];
            velocity[axis] = 0.0f;
        }
        // The position is solved backwards from the centre of mass. Example without rotation:
        // local centre (0, 1, 0), actor at (5, 2, 0), Transform at (4, 2, 0), x frozen. The centre
        // (5, 3, 0) is held at (4, 3, 0), and the actor goes to (4, 2, 0).
        pose.p = centre - pose.q.rotate(massPose.p);
        if (!m_IsKinematic)
            m_Actor->setLinearVelocity(velocity, false);
    }
    if ((m_Constraints & kFreezeRotationBits) != 0)
    {
        // This turns mass space into world space. The tensor's axes are those of mass space, so
        // the velocity is brought there before a component is cleared.
        const physx::PxQuat frame = pose.q * massPose.q;
        physx::PxVec3 angular = frame.rotateInv(m_Actor->getAngularVelocity());
        physx::PxVec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        bool changed = false;
        for (int axis = 0; axis < 3; ++axis)
        {
            // The kit treats a zero inertia component as one that cannot be turned about. An axis
            // already at zero is passed over, so repeated calls do not write the velocity again
            // and wake the body.
            if ((m_Constraints & (16 << axis)) != 0 && inertia[axis] > 0.0f)
            {
                inertia[axis] = 0.0f;
                angular[axis] = 0.0f;
                changed = true;
            }
        }
        if (changed)
        {
            m_Actor->setMassSpaceInertiaTensor(inertia);
            if (!m_IsKinematic)
                m_Actor->setAngularVelocity(frame.rotate(angular), true);
        }
    }
    // The false keeps a sleeping body asleep when its pose is merely corrected.
    m_Actor->setGlobalPose(pose, false);
}

// ---- Messages

void Rigidbody::HandledMessagesChanged(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    const uint32_t bits = Collider::ContactReportBitsForMask(mask);
    const MessageIdentifier& stay = BuiltinMessages::kOnTriggerStay;
    // The range test guards the shift, which is undefined from 32 on. Message 5, for example, is
    // bit 32 of the mask.
    if (stay.messageID >= 0 && stay.messageID < 32 && (mask & (1u << stay.messageID)) != 0)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AddStayPairsForRigidbody(*this);
    }
    physx::PxShape* shapes[kShapeBatch];
    const physx::PxU32 count = m_Actor->getNbShapes();
    for (physx::PxU32 start = 0; start < count; start += kShapeBatch)
    {
        const physx::PxU32 got = m_Actor->getShapes(shapes, kShapeBatch, start);
        for (physx::PxU32 i = 0; i < got; ++i)
        {
            physx::PxFilterData data = shapes[i]->getSimulationFilterData();
            // The low eight bits hold other data and are kept. Example: a word of 0x1205 with
            // report bits 0x300 becomes 0x305.
            data.word0 = bits | (data.word0 & 0xFFu);
            shapes[i]->setSimulationFilterData(data);
        }
    }
}

void Rigidbody::OnTransformChanged(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // An awake dynamic body ignores Transform changes unless the manager's setting lets them in; a
    // kinematic or sleeping one follows them in any case.
    if (!m_IsKinematic && manager != nullptr && !manager->GetCollidersReceiveTransformChanges() && !m_Actor->isSleeping())
        return;
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const physx::PxTransform actorPose = m_Actor->getGlobalPose();
    // A scale change counts as a change of both, since it can come with no position or rotation
    // bit. Otherwise just the changed half is taken from the Transform and the other stays the
    // actor's.
    const bool both = (mask & kTransformPositionAndRotation) == kTransformPositionAndRotation || (mask & kTransformScaleChanged) != 0;
    physx::PxTransform pose;
    if (both)
        pose = physx::PxTransform(ToKit(position), ToKit(rotation));
    else if ((mask & kTransformRotationChanged) != 0)
        pose = physx::PxTransform(actorPose.p, ToKit(rotation));
    else if ((mask & kTransformPositionChanged) != 0)
        pose = physx::PxTransform(ToKit(position), actorPose.q);
    else
        return;
    if (!m_IsKinematic)
    {
        m_Actor->setGlobalPose(pose, true);
        MarkMovedByUser();
        return;
    }
    // An animated change skips the jump and sets only the target below, so the kinematic body
    // travels there during the step.
    if ((mask & kTransformAnimated) == 0)
        m_Actor->setGlobalPose(pose, true);
    if (m_InScene)
    {
        physx::PxTransform target;
        if (!m_Actor->getKinematicTarget(target))
            target = actorPose;
        if (both)
            target = pose;
        else if ((mask & kTransformRotationChanged) != 0)
            target.q = pose.q;
        else
            target.p = pose.p;
        m_Actor->setKinematicTarget(target);
    }
    // Marks the pose as coming from the Transform; SetPosition, SetRotation and a kinematic
    // MoveRotation clear it again.
    m_TransformDriven = 1;
}

void Rigidbody::OnAnimatorMove(RootMotionData& motion)
{
    // The handled flag lets just one receiver apply the motion; a second would move the object
    // twice.
    if (m_Actor == nullptr || motion.handled)
        return;
    if (m_IsKinematic)
    {
        SetPosition(FromKit(m_Actor->getGlobalPose().p) + motion.deltaPosition);
        SetRotation(motion.targetRotation);
        motion.handled = true;
        return;
    }
    const TimeManager* time = GetTimeManagerPtr();
    // A movement of 0.1 over a step of 0.02 is multiplied by 50 and gives a speed of 5. Without a
    // time manager the wanted velocity is zero.
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    const physx::PxQuat frame = m_Actor->getGlobalPose().q;
    const physx::PxVec3 desired = frame.rotateInv(ToKit(motion.deltaPosition * inverseDelta));
    const physx::PxVec3 current = frame.rotateInv(m_Actor->getLinearVelocity());
    // In the body's own frame x and z follow the animation, while y is blended by the gravity
    // weight. With weight 0.25, a current y of -4 and a wanted y of 2, the result is -1 + 1.5 =
    // 0.5.
    const physx::PxVec3 local(desired.x, current.y * motion.gravityWeight + desired.y * (1.0f - motion.gravityWeight), desired.z);
    if ((m_Actor->getActorFlags() & physx::PxActorFlag::eDISABLE_GRAVITY) == 0)
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        const Vector3f gravity = manager != nullptr ? manager->m_Gravity : Vector3f(0.0f, -9.81f, 0.0f);
        AddForce(gravity * -(1.0f - motion.gravityWeight), 0);
    }
    SetVelocity(FromKit(frame.rotate(local)));
    MoveRotation(motion.targetRotation);
    motion.handled = true;
}

KESTU_IMPLEMENT_TRANSFER(Rigidbody)
KESTU_REGISTER_NATIVE_CLASS(Rigidbody, {.initCallback = &RegisterRigidbodyMessages});
