#pragma once
#include "PlatformLayer/PhysX/PxGeometry.h"
#include "PlatformLayer/PhysX/PxShape.h"

// Rigid actors: static ones that never move by simulation and dynamic ones
// (kinematic when moved only by their targets). Every value set here is kept
// as given and read back as is; the scene's step reads and writes them.
// Nothing may be read or written between a scene's simulate and fetchResults.
namespace physx
{
class PxPhysics;
class PxScene;
class PxRigidDynamic;
class PxRigidStatic;
class PxRigidBody;
namespace kit { struct BodyCore; class SceneCore; class ActorAccess; }

struct PxActorType
{
    enum Enum : PxI32
    {
        eRIGID_STATIC = 0,
        eRIGID_DYNAMIC = 1,
    };
};

struct PxActorFlag
{
    enum Enum : PxU8
    {
        eVISUALIZATION = 1u << 0,
        eDISABLE_GRAVITY = 1u << 1,
        eSEND_SLEEP_NOTIFIES = 1u << 2,
        eDISABLE_SIMULATION = 1u << 3,
    };
};
using PxActorFlags = PxU8;

class PxRigidActor : public PxUserAllocated
{
public:
    PxActorType::Enum getType() const { return m_Type; }
    PxRigidDynamic* isRigidDynamic();
    PxRigidStatic* isRigidStatic();
    PxRigidBody* isRigidBody();
    template <class T>
    T* is();

    // Removes the actor from its scene (its touches are reported lost) and
    // frees it with its shapes.
    void release();
    PxScene* getScene() const { return m_Scene; }

    void setActorFlag(PxActorFlag::Enum flag, bool value);
    PxActorFlags getActorFlags() const { return m_ActorFlags; }

    PxTransform getGlobalPose() const { return m_GlobalPose; }
    // A dynamic body is woken when autowake is set.
    void setGlobalPose(const PxTransform& pose, bool autowake = true);

    // Null (with an error) for an invalid geometry or material list.
    PxShape* createShape(const PxGeometry& geometry, const PxMaterial& material, PxShapeFlags flags = kDefaultShapeFlags);
    PxShape* createShape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 materialCount, PxShapeFlags flags = kDefaultShapeFlags);
    // Takes the shape off and frees it (after the scene's next report).
    void detachShape(PxShape& shape, bool wakeOnLostTouch = true);
    PxU32 getNbShapes() const { return m_ShapeCount; }
    PxU32 getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex = 0) const;

    void* userData = nullptr;

protected:
    friend class kit::ActorAccess;
    friend class kit::SceneCore;
    friend class PxPhysics;
    friend class PxScene;
    friend class PxShape;
    PxRigidActor(PxPhysics& physics, PxActorType::Enum type, const PxTransform& pose);
    ~PxRigidActor();
    PxRigidActor(const PxRigidActor&) = delete;
    PxRigidActor& operator=(const PxRigidActor&) = delete;
    bool checkWritable(const char* operation) const;
    void markPoseChanged();

    PxPhysics& m_Physics;
    PxActorType::Enum m_Type;
    PxActorFlags m_ActorFlags = PxActorFlag::eVISUALIZATION;
    PxTransform m_GlobalPose;
    PxShape** m_Shapes = nullptr;
    PxU32 m_ShapeCount = 0;
    PxU32 m_ShapeCapacity = 0;
    PxScene* m_Scene = nullptr;
    // Place in the scene's actor list.
    PxU32 m_SceneIndex = 0;
    // The pose was set since the last step.
    bool m_PoseChanged = true;
    // Released while in a scene: freed after the scene's next report.
    bool m_Released = false;
    kit::BodyCore* m_Core = nullptr;
};

class PxRigidStatic : public PxRigidActor
{
private:
    friend class PxPhysics;
    PxRigidStatic(PxPhysics& physics, const PxTransform& pose) : PxRigidActor(physics, PxActorType::eRIGID_STATIC, pose) {}
};

struct PxForceMode
{
    enum Enum : PxI32
    {
        eFORCE = 0,
        eIMPULSE = 1,
        eVELOCITY_CHANGE = 2,
        eACCELERATION = 3,
    };
};

struct PxRigidBodyFlag
{
    enum Enum : PxU8
    {
        eKINEMATIC = 1u << 0,
        eUSE_KINEMATIC_TARGET_FOR_SCENE_QUERIES = 1u << 1,
        eENABLE_CCD = 1u << 2,
        eENABLE_CCD_FRICTION = 1u << 3,
    };
};
using PxRigidBodyFlags = PxU8;

class PxRigidBody : public PxRigidActor
{
public:
    // Mass and inertia as set; the step takes 0 as infinite (a locked axis).
    void setMass(PxReal mass);
    PxReal getMass() const { return m_Mass; }
    PxReal getInvMass() const { return m_Mass > 0.0f ? 1.0f / m_Mass : 0.0f; }
    void setMassSpaceInertiaTensor(const PxVec3& inertia);
    PxVec3 getMassSpaceInertiaTensor() const { return m_MassSpaceInertia; }
    // The centre of mass and the inertia frame relative to the actor.
    void setCMassLocalPose(const PxTransform& pose);
    PxTransform getCMassLocalPose() const { return m_CMassLocalPose; }

    // Velocities of the centre of mass, world space.
    void setLinearVelocity(const PxVec3& velocity, bool autowake = true);
    PxVec3 getLinearVelocity() const { return m_LinearVelocity; }
    void setAngularVelocity(const PxVec3& velocity, bool autowake = true);
    PxVec3 getAngularVelocity() const { return m_AngularVelocity; }
    // Applied at the centre of mass at the next step; ignored for a kinematic body.
    void addForce(const PxVec3& force, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void addTorque(const PxVec3& torque, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void clearForce();
    void clearTorque();

    void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value);
    void setRigidBodyFlags(PxRigidBodyFlags flags);
    PxRigidBodyFlags getRigidBodyFlags() const { return m_RigidBodyFlags; }

    // Forces accumulated for the next step, as accelerations and velocity changes.
    PxVec3 getPendingLinearAcceleration() const { return m_PendingLinearAcceleration; }
    PxVec3 getPendingLinearVelocityChange() const { return m_PendingLinearVelocityChange; }

protected:
    friend class kit::ActorAccess;
    friend class kit::SceneCore;
    friend class PxRigidActor;
    friend class PxShape;
    PxRigidBody(PxPhysics& physics, const PxTransform& pose) : PxRigidActor(physics, PxActorType::eRIGID_DYNAMIC, pose) {}
    void markMassChanged();

    PxReal m_Mass = 1.0f;
    PxVec3 m_MassSpaceInertia = PxVec3(1.0f);
    PxTransform m_CMassLocalPose = PxTransform(PxIdentity);
    PxVec3 m_LinearVelocity = PxVec3(0.0f);
    PxVec3 m_AngularVelocity = PxVec3(0.0f);
    PxVec3 m_PendingLinearAcceleration = PxVec3(0.0f);
    PxVec3 m_PendingLinearVelocityChange = PxVec3(0.0f);
    PxVec3 m_PendingAngularAcceleration = PxVec3(0.0f);
    PxVec3 m_PendingAngularVelocityChange = PxVec3(0.0f);
    PxRigidBodyFlags m_RigidBodyFlags = 0;
    bool m_MassChanged = true;
};

class PxRigidDynamic : public PxRigidBody
{
public:
    // The pose a kinematic body reaches at the end of the next step, with the
    // velocity that takes it there.
    void setKinematicTarget(const PxTransform& target);
    bool getKinematicTarget(PxTransform& target) const;

    bool isSleeping() const { return m_Sleeping; }
    // Awake for at least the wake-counter reset value (0.4 s).
    void wakeUp();
    void putToSleep();
    void setWakeCounter(PxReal seconds);
    PxReal getWakeCounter() const { return m_WakeCounter; }
    // Mass-normalised kinetic energy below which the body may fall asleep.
    void setSleepThreshold(PxReal threshold) { m_SleepThreshold = threshold; }
    PxReal getSleepThreshold() const { return m_SleepThreshold; }

    void setSolverIterationCounts(PxU32 positionIterations, PxU32 velocityIterations = 1);
    void getSolverIterationCounts(PxU32& positionIterations, PxU32& velocityIterations) const
    {
        positionIterations = m_PositionIterations;
        velocityIterations = m_VelocityIterations;
    }

    // Linear: v *= 1 / (1 + dt * damping) per step; the same for angular.
    void setLinearDamping(PxReal damping) { m_LinearDamping = damping; }
    PxReal getLinearDamping() const { return m_LinearDamping; }
    void setAngularDamping(PxReal damping) { m_AngularDamping = damping; }
    PxReal getAngularDamping() const { return m_AngularDamping; }
    void setMaxAngularVelocity(PxReal maximum) { m_MaxAngularVelocity = maximum; }
    PxReal getMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    // The fastest a contact pushes the body out of a penetration.
    void setMaxDepenetrationVelocity(PxReal maximum) { m_MaxDepenetrationVelocity = maximum; }
    PxReal getMaxDepenetrationVelocity() const { return m_MaxDepenetrationVelocity; }

private:
    friend class kit::ActorAccess;
    friend class kit::SceneCore;
    friend class PxPhysics;
    friend class PxRigidBody;
    PxRigidDynamic(PxPhysics& physics, const PxTransform& pose) : PxRigidBody(physics, pose) {}

    PxTransform m_KinematicTarget = PxTransform(PxIdentity);
    bool m_HasKinematicTarget = false;
    bool m_Sleeping = false;
    PxReal m_WakeCounter = 0.4f;
    PxReal m_SleepThreshold = 0.005f;
    PxU32 m_PositionIterations = 4;
    PxU32 m_VelocityIterations = 1;
    PxReal m_LinearDamping = 0.0f;
    PxReal m_AngularDamping = 0.05f;
    PxReal m_MaxAngularVelocity = 7.0f;
    PxReal m_MaxDepenetrationVelocity = 1e32f;
};

inline PxRigidDynamic* PxRigidActor::isRigidDynamic() { return m_Type == PxActorType::eRIGID_DYNAMIC ? static_cast<PxRigidDynamic*>(this) : nullptr; }
inline PxRigidStatic* PxRigidActor::isRigidStatic() { return m_Type == PxActorType::eRIGID_STATIC ? static_cast<PxRigidStatic*>(this) : nullptr; }
inline PxRigidBody* PxRigidActor::isRigidBody() { return m_Type == PxActorType::eRIGID_DYNAMIC ? static_cast<PxRigidBody*>(this) : nullptr; }

template <>
inline PxRigidDynamic* PxRigidActor::is<PxRigidDynamic>() { return isRigidDynamic(); }
template <>
inline PxRigidStatic* PxRigidActor::is<PxRigidStatic>() { return isRigidStatic(); }
template <>
inline PxRigidBody* PxRigidActor::is<PxRigidBody>() { return isRigidBody(); }
template <>
inline PxRigidActor* PxRigidActor::is<PxRigidActor>() { return this; }
}
