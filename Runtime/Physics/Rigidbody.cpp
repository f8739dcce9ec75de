#include "Runtime/Physics/Rigidbody.h"

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"

Transform* Rigidbody::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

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
      m_DepthNode(this)
{
}

Rigidbody::~Rigidbody() = default;

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    m_UseGravity = true;
    m_IsKinematic = false;
    m_Interpolate = kInterpolateNone;
    m_Constraints = 0;
    m_CollisionDetection = 0;
}

void Rigidbody::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    CreateOrMoveActor(active);
    if (m_Actor == nullptr)
        return;
    m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, m_IsKinematic);
    m_Actor->setMass(m_Mass);
    m_Actor->setLinearDamping(m_Drag);
    m_Actor->setAngularDamping(m_AngularDrag);
    m_Actor->setActorFlag(physx::PxActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
    UpdateInterpolationMembership();
    if (active)
        TakePoseFromTransform();
    Transform* transform = GetTransformPtr();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_InScene && transform != nullptr && manager != nullptr)
        manager->InsertRigidbodyByDepth(m_DepthNode, transform->GetDepth());
}

void Rigidbody::TakePoseFromTransform()
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const physx::PxTransform pose(ToKit(position), ToKit(rotation));
    m_Actor->setGlobalPose(pose, true);
    m_TransformDriven = m_IsKinematic;
    if (m_IsKinematic && m_InScene)
        m_Actor->setKinematicTarget(pose);
}

void Rigidbody::CreateOrMoveActor(bool inScene)
{
    physx::PxPhysics* kit = GetPhysicsKit();
    physx::PxScene* scene = GetPhysicsScene();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (kit == nullptr || scene == nullptr)
        return;
    if (m_Actor == nullptr)
    {
        m_Actor = kit->createRigidDynamic(physx::PxTransform(physx::PxIdentity));
        if (m_Actor == nullptr)
            return;
        m_Actor->userData = this;
        if (manager != nullptr)
        {
            m_Actor->setSolverIterationCounts(static_cast<physx::PxU32>(manager->m_DefaultSolverIterations),
                                              static_cast<physx::PxU32>(manager->m_DefaultSolverVelocityIterations));
            m_Actor->setSleepThreshold(manager->m_SleepThreshold);
        }
        m_Actor->setMassSpaceInertiaTensor(physx::PxVec3(1.0f));
        m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_CCD, m_CollisionDetection != 0);
    }
    if (m_InScene != inScene)
    {
        if (inScene)
            scene->addActor(*m_Actor);
        else
            scene->removeActor(*m_Actor);
        m_InScene = inScene;
    }
    UpdateInterpolationMembership();
}

void Rigidbody::ReleaseActor()
{
    KESTU_DELETE(m_InterpolationRecord, kMemPhysics);
    m_InterpolationRecord = nullptr;
    m_DepthNode.RemoveFromList();
    if (m_Actor != nullptr)
        m_Actor->release();
    m_Actor = nullptr;
    m_InScene = false;
}

void Rigidbody::MainThreadCleanup()
{
    ReleaseActor();
    Super::MainThreadCleanup();
}

void Rigidbody::Deactivate(int mode)
{
    Super::Deactivate(mode);
    if (mode != 2)
        CreateOrMoveActor(false);
    m_DepthNode.RemoveFromList();
}

bool Rigidbody::IsSleeping() const { return m_Actor == nullptr || m_Actor->isSleeping(); }

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = static_cast<uint8_t>(mode);
    UpdateInterpolationMembership();
}

void Rigidbody::EnforceConstraints() {}

Vector3f Rigidbody::GetVelocity() const { return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f); }

void Rigidbody::UpdateInterpolationMembership()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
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

KESTU_IMPLEMENT_TRANSFER(Rigidbody)
KESTU_REGISTER_NATIVE_CLASS(Rigidbody);
