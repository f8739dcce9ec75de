/*
 * Implements rigid actors and their shapes on top of Bullet: creation, release, poses, mass,
 * velocities, forces, sleep and shape settings. Setters store the new value and mark what it makes
 * stale, through flags for pose and mass and counters for geometry and filtering. Forces and
 * torques are only summed up here as pending changes. An actor owns its shapes and its Bullet
 * body. Inside a scene, removed objects are handed to the scene core to be freed later, and the
 * operations that call checkWritable are refused while the scene simulates.
 */
#include <algorithm>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "PlatformLayer/PhysX/Bullet/BulletConversions.h"
#include "PlatformLayer/PhysX/Bullet/KitCore.h"
#include "PlatformLayer/PhysX/Bullet/MeshCores.h"
#include "PlatformLayer/PhysX/PxKitLimits.h"
#include "PlatformLayer/PhysX/PxMaterial.h"
#include "PlatformLayer/PhysX/PxRigidActor.h"

namespace physx
{
namespace kit
{
namespace
{
// Bodies meet other bodies only through their shapes' wrappers; the body's
// own shape is never tested.
btCollisionShape* SharedEmptyShape()
{
    // One static shape serves all bodies. A btRigidBody does not own its collision shape, so none
    // of them deletes it.
    static btEmptyShape shape;
    return &shape;
}
}

BodyCore::BodyCore() : body(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, SharedEmptyShape(), btVector3(0.0f, 0.0f, 0.0f)))
{
    // The kit integrates, damps and puts to sleep on its own.
    body.setFlags(0);
    body.setDamping(0.0f, 0.0f);
    body.setSleepingThresholds(0.0f, 0.0f);
    // This state keeps Bullet from deactivating the body; sleep is tracked by m_Sleeping and
    // m_WakeCounter in PxRigidDynamic instead.
    body.forceActivationState(DISABLE_DEACTIVATION);
}

PxPairActorKind::Enum ActorKindOf(const PxRigidActor& actor)
{
    // The static case must be settled first, because the cast below is valid only for actors that
    // are rigid bodies.
    if (actor.getType() == PxActorType::eRIGID_STATIC)
        return PxPairActorKind::eStatic;
    const PxRigidBody& body = static_cast<const PxRigidBody&>(actor);
    return (body.getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC) != 0 ? PxPairActorKind::eKinematic : PxPairActorKind::eDynamic;
}

// Frees a shape together with its core and gives up the geometry reference taken by createShape or
// setGeometry. The actor's list and the scene's proxy are not touched, so the caller must have
// dealt with both. MarkRemoved needs the live object and so comes first.
void ActorAccess::DestroyShape(PxShape* shape)
{
    MarkRemoved(*shape);
    ReleaseGeometry(shape->m_Geometry.any());
    delete shape->m_Core;
    delete shape;
}

// Deletes through the concrete type, so the right destructor runs whatever the base class
// declares.
void ActorAccess::DestroyActor(PxRigidActor* actor)
{
    if (actor->isRigidDynamic() != nullptr)
        delete static_cast<PxRigidDynamic*>(actor);
    else
        delete static_cast<PxRigidStatic*>(actor);
}
}

// The Bullet body points back to its actor through the user pointer, which lets code that holds
// only the body find the actor. Shapes are added later by createShape, so the list starts out
// empty.
PxRigidActor::PxRigidActor(PxPhysics& physics, PxActorType::Enum type, const PxTransform& pose)
    : m_Physics(physics), m_Type(type), m_GlobalPose(pose), m_Core(new kit::BodyCore())
{
    m_Core->body.setUserPointer(this);
    m_Core->body.setWorldTransform(kit::ToBullet(pose));
}

// Destroys the shapes still on the actor, then the array that held them, which has to go back to
// the allocator createShape took it from.
PxRigidActor::~PxRigidActor()
{
    for (PxU32 i = 0; i < m_ShapeCount; ++i)
        kit::ActorAccess::DestroyShape(m_Shapes[i]);
    if (m_Shapes != nullptr)
        PxGetFoundation()->getAllocatorCallback().deallocate(m_Shapes);
    delete m_Core;
}

// Reports an error and returns false while the actor's scene simulates. An actor outside a scene
// can be changed at any time.
bool PxRigidActor::checkWritable(const char* operation) const
{
    if (m_Scene != nullptr && m_Scene->isSimulating())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "%s: not allowed while the scene simulates", operation);
        return false;
    }
    return true;
}

// Outside a scene the actor is destroyed at once. Inside one it is removed, its shapes are marked
// as removed, and the scene core frees the memory later, so the object outlives this call for a
// while. Callers must treat the pointer as gone in both cases.
void PxRigidActor::release()
{
    if (!checkWritable("PxRigidActor::release"))
        return;
    if (m_Scene != nullptr)
    {
        // Kept in a local because the scene is still needed after removeActor has taken the actor
        // out of it.
        PxScene* scene = m_Scene;
        scene->removeActor(*this);
        m_Released = true;
        for (PxU32 i = 0; i < m_ShapeCount; ++i)
            kit::ActorAccess::MarkRemoved(*m_Shapes[i]);
        kit::ActorAccess::Scene(*scene).DeferActorFree(this);
        return;
    }
    kit::ActorAccess::DestroyActor(this);
}

void PxRigidActor::setActorFlag(PxActorFlag::Enum flag, bool value)
{
    m_ActorFlags = value ? (m_ActorFlags | flag) : (m_ActorFlags & ~flag);
}

// Also called when a shape's geometry, local pose or contact offset changes, since these alter
// where the actor's shapes reach even though its own pose stays the same. Outside a scene only the
// flag is set.
void PxRigidActor::markPoseChanged()
{
    m_PoseChanged = true;
    if (m_Scene != nullptr)
        kit::ActorAccess::Scene(*m_Scene).MarkQueryDirty(*this);
}

// An invalid pose or a simulating scene leaves the actor as it was. The wake-up applies only to
// dynamic actors in a scene.
void PxRigidActor::setGlobalPose(const PxTransform& pose, bool autowake)
{
    if (!pose.isValid())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::setGlobalPose: invalid pose");
        return;
    }
    if (!checkWritable("PxRigidActor::setGlobalPose"))
        return;
    // Only the stored pose changes here. The Bullet body is not touched, and m_PoseChanged records
    // that the pose is new.
    m_GlobalPose = pose;
    markPoseChanged();
    if (PxRigidDynamic* dynamic = isRigidDynamic(); dynamic != nullptr && autowake && m_Scene != nullptr)
        dynamic->wakeUp();
}

PxShape* PxRigidActor::createShape(const PxGeometry& geometry, const PxMaterial& material, PxShapeFlags flags)
{
    // The general overload takes an array of non-const pointers, hence the cast.
    PxMaterial* materials[1] = {const_cast<PxMaterial*>(&material)};
    return createShape(geometry, materials, 1, flags);
}

// Makes a shape owned by this actor, or returns null after a failed check or when the list cannot
// grow. The checks and the growth come before the shape is made, so a failure leaves the existing
// shapes as they were.
PxShape* PxRigidActor::createShape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 materialCount, PxShapeFlags flags)
{
    if (!PxIsValidGeometry(geometry))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: invalid geometry");
        return nullptr;
    }
    if (materialCount == 0 || materialCount > PxShape::kMaxMaterials || materials == nullptr)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: between 1 and %u materials", PxShape::kMaxMaterials);
        return nullptr;
    }
    if ((flags & PxShapeFlag::eTRIGGER_SHAPE) != 0 && (flags & PxShapeFlag::eSIMULATION_SHAPE) != 0)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: a shape is a trigger or a simulation shape, not both");
        return nullptr;
    }
    // Kinematic bodies have the dynamic type as well, so planes are refused on them too.
    if (geometry.getType() == PxGeometryType::ePLANE && m_Type == PxActorType::eRIGID_DYNAMIC)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: planes belong on static actors");
        return nullptr;
    }
    if (!checkWritable("PxRigidActor::createShape"))
        return nullptr;
    if (m_ShapeCount == m_ShapeCapacity)
    {
        // Capacity goes 4, 8, 16 and so on, so a series of additions seldom has to copy the list.
        const PxU32 capacity = std::max<PxU32>(4, m_ShapeCapacity * 2);
        PxAllocatorCallback& allocator = PxGetFoundation()->getAllocatorCallback();
        PxShape** grown = static_cast<PxShape**>(allocator.allocate(sizeof(PxShape*) * capacity, "PxShape list", __FILE__, __LINE__));
        // The old list is still in place at this point, so a failed allocation loses nothing.
        if (grown == nullptr)
            return nullptr;
        std::copy(m_Shapes, m_Shapes + m_ShapeCount, grown);
        if (m_Shapes != nullptr)
            allocator.deallocate(m_Shapes);
        m_Shapes = grown;
        m_ShapeCapacity = capacity;
    }
    PxShape* shape = new PxShape();
    shape->m_Core = new kit::ShapeCore();
    shape->m_Geometry.storeAny(geometry);
    // Takes a reference on the geometry, which DestroyShape gives back.
    kit::RetainGeometry(geometry);
    shape->m_Flags = flags;
    // The default contact offset follows the scale of the world: 0.02 for a length of 1, and 2 for
    // a length of 100.
    shape->m_ContactOffset = 0.02f * m_Physics.getTolerancesScale().length;
    shape->m_Actor = this;
    shape->m_Id = kit::ActorAccess::NextShapeId(m_Physics);
    std::copy(materials, materials + materialCount, shape->m_Materials);
    shape->m_MaterialCount = materialCount;
    // Comes after the geometry, flags, owner and id are set, so the rebuild works on a filled-in
    // shape.
    kit::ActorAccess::RebuildShape(*shape);
    kit::ActorAccess::CountShape(m_Physics, 1);
    m_Shapes[m_ShapeCount++] = shape;
    // An actor already in a scene needs the new shape's proxy added now.
    if (m_Scene != nullptr)
        kit::ActorAccess::Scene(*m_Scene).AddShapeProxy(*shape);
    if (PxRigidBody* body = isRigidBody())
        body->markMassChanged();
    return shape;
}

// Detaching ends the shape's life: it is destroyed at once when the actor has no scene, and handed
// over for later freeing otherwise. The caller must not use the shape afterwards.
void PxRigidActor::detachShape(PxShape& shape, bool wakeOnLostTouch)
{
    if (!checkWritable("PxRigidActor::detachShape"))
        return;
    PxShape** end = m_Shapes + m_ShapeCount;
    PxShape** found = std::find(m_Shapes, end, &shape);
    if (found == end)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::detachShape: the shape is not on this actor");
        return;
    }
    // Later shapes keep their order.
    std::copy(found + 1, end, found);
    --m_ShapeCount;
    // Without an actor, later calls on the shape no longer reach this one, and PxShape::release
    // does nothing.
    shape.m_Actor = nullptr;
    kit::ActorAccess::MarkRemoved(shape);
    if (m_Scene != nullptr)
    {
        kit::SceneCore& core = kit::ActorAccess::Scene(*m_Scene);
        // The proxy goes before the shape is queued for freeing, so the scene does not keep a
        // proxy to freed memory.
        core.RemoveShapeProxy(shape);
        core.DeferShapeFree(&shape);
        if (wakeOnLostTouch)
        {
            if (PxRigidDynamic* dynamic = isRigidDynamic())
                dynamic->wakeUp();
        }
    }
    else
    {
        kit::ActorAccess::DestroyShape(&shape);
    }
    if (PxRigidBody* body = isRigidBody())
        body->markMassChanged();
}

// Copies pointers from startIndex on and returns how many were written. With 5 shapes, a start of
// 2 and room for 2, the caller gets shapes 2 and 3; a start past the end gives 0.
PxU32 PxRigidActor::getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 written = 0;
    for (PxU32 i = startIndex; i < m_ShapeCount && written < bufferSize; ++i)
        buffer[written++] = m_Shapes[i];
    return written;
}

// Sets a flag only; nothing derived from the mass is recomputed here.
void PxRigidBody::markMassChanged() { m_MassChanged = true; }

void PxRigidBody::setMass(PxReal mass)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    // Zero is accepted.
    if (!(mass >= 0.0f) || !std::isfinite(mass))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setMass: mass must be finite and not negative");
        return;
    }
    m_Mass = mass;
    markMassChanged();
}

void PxRigidBody::setMassSpaceInertiaTensor(const PxVec3& inertia)
{
    // A zero component is accepted, and addTorque then gives no rotation about that axis from
    // torques and angular impulses.
    if (!inertia.isFinite() || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setMassSpaceInertiaTensor: components must be finite and not negative");
        return;
    }
    m_MassSpaceInertia = inertia;
    markMassChanged();
}

void PxRigidBody::setCMassLocalPose(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setCMassLocalPose: invalid pose");
        return;
    }
    m_CMassLocalPose = pose;
    // The centre of mass affects both the mass data and where the body lies relative to its actor,
    // so both marks are set.
    markMassChanged();
    markPoseChanged();
}

// A zero velocity does not wake the body, so stopping a sleeping body leaves it asleep. The cast
// relies on each PxRigidBody being a PxRigidDynamic.
void PxRigidBody::setLinearVelocity(const PxVec3& velocity, bool autowake)
{
    m_LinearVelocity = velocity;
    if (autowake && !velocity.isZero() && m_Scene != nullptr)
        static_cast<PxRigidDynamic*>(this)->wakeUp();
}

void PxRigidBody::setAngularVelocity(const PxVec3& velocity, bool autowake)
{
    m_AngularVelocity = velocity;
    if (autowake && !velocity.isZero() && m_Scene != nullptr)
        static_cast<PxRigidDynamic*>(this)->wakeUp();
}

// Adds to the pending sums and leaves the velocity itself alone. Mass is applied now, so a later
// setMass does not rescale what is already pending. With mass 2, an impulse of 10 adds 5 to the
// velocity change. Kinematic bodies and non-finite forces are ignored without an error.
void PxRigidBody::addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake)
{
    if ((m_RigidBodyFlags & PxRigidBodyFlag::eKINEMATIC) != 0 || !force.isFinite())
        return;
    const PxReal inverseMass = getInvMass();
    switch (mode)
    {
        case PxForceMode::eIMPULSE: m_PendingLinearVelocityChange += force * inverseMass; break;
        case PxForceMode::eVELOCITY_CHANGE: m_PendingLinearVelocityChange += force; break;
        case PxForceMode::eACCELERATION: m_PendingLinearAcceleration += force; break;
        // Plain force, and any mode not named above, becomes an acceleration through the inverse
        // mass.
        default: m_PendingLinearAcceleration += force * inverseMass; break;
    }
    if (autowake && m_Scene != nullptr)
        static_cast<PxRigidDynamic*>(this)->wakeUp();
}

void PxRigidBody::addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake)
{
    if ((m_RigidBodyFlags & PxRigidBodyFlag::eKINEMATIC) != 0 || !torque.isFinite())
        return;
    // Torques and angular impulses act through the inverse inertia of the
    // body's present orientation.
    const PxQuat frame = m_GlobalPose.q * m_CMassLocalPose.q;
    // Turns the vector into the mass frame, divides by the inertia on each axis and turns it back.
    // With no rotation and inertia (2, 4, 0), a torque of (2, 2, 2) gives (1, 0.5, 0): a zero
    // inertia blocks its axis and avoids a division by zero.
    auto throughInertia = [&](const PxVec3& value) {
        const PxVec3 local = frame.rotateInv(value);
        const PxVec3& inertia = m_MassSpaceInertia;
        const PxVec3 scaled(inertia.x > 0.0f ? local.x / inertia.x : 0.0f, inertia.y > 0.0f ? local.y / inertia.y : 0.0f,
                            inertia.z > 0.0f ? local.z / inertia.z : 0.0f);
        return frame.rotate(scaled);
    };
    switch (mode)
    {
        case PxForceMode::eIMPULSE: m_PendingAngularVelocityChange += throughInertia(torque); break;
        case PxForceMode::eVELOCITY_CHANGE: m_PendingAngularVelocityChange += torque; break;
        case PxForceMode::eACCELERATION: m_PendingAngularAcceleration += torque; break;
        default: m_PendingAngularAcceleration += throughInertia(torque); break;
    }
    if (autowake && m_Scene != nullptr)
        static_cast<PxRigidDynamic*>(this)->wakeUp();
}

// Drops pending accelerations and velocity changes alike; the velocity the body already has is
// kept.
void PxRigidBody::clearForce()
{
    m_PendingLinearAcceleration = PxVec3(0.0f);
    m_PendingLinearVelocityChange = PxVec3(0.0f);
}

void PxRigidBody::clearTorque()
{
    m_PendingAngularAcceleration = PxVec3(0.0f);
    m_PendingAngularVelocityChange = PxVec3(0.0f);
}

// Goes through setRigidBodyFlags so that a switch of the kinematic flag gets its full treatment.
void PxRigidBody::setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value)
{
    setRigidBodyFlags(value ? (m_RigidBodyFlags | flag) : (m_RigidBodyFlags & ~flag));
}

void PxRigidBody::setRigidBodyFlags(PxRigidBodyFlags flags)
{
    const bool wasKinematic = (m_RigidBodyFlags & PxRigidBodyFlag::eKINEMATIC) != 0;
    const bool kinematic = (flags & PxRigidBodyFlag::eKINEMATIC) != 0;
    m_RigidBodyFlags = flags;
    // Only a change between kinematic and dynamic needs the work below; other flags are just
    // stored.
    if (wasKinematic == kinematic)
        return;
    PxRigidDynamic& dynamic = static_cast<PxRigidDynamic&>(*this);
    // A target set before the switch must not act after it, whichever way the body changes.
    dynamic.m_HasKinematicTarget = false;
    // A kinematic body follows its target, so leftover velocities and pending forces are cleared
    // and cannot return when it becomes dynamic again.
    if (kinematic)
    {
        m_LinearVelocity = PxVec3(0.0f);
        m_AngularVelocity = PxVec3(0.0f);
        clearForce();
        clearTorque();
    }
    // The pairs of the body's shapes change kind.
    for (PxU32 i = 0; i < m_ShapeCount; ++i)
        m_Shapes[i]->markFilterChanged();
    markMassChanged();
    if (m_Scene != nullptr)
        dynamic.wakeUp();
}

// Stores the target and wakes the body; the pose itself does not move here. A further call before
// the target is used replaces it.
void PxRigidDynamic::setKinematicTarget(const PxTransform& target)
{
    if ((m_RigidBodyFlags & PxRigidBodyFlag::eKINEMATIC) == 0)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxRigidDynamic::setKinematicTarget: the body is not kinematic");
        return;
    }
    if (!target.isValid())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setKinematicTarget: invalid pose");
        return;
    }
    m_KinematicTarget = target;
    m_HasKinematicTarget = true;
    m_Sleeping = false;
    m_WakeCounter = kWakeCounterResetValue;
}

// Returns false and leaves the argument untouched when no target is set.
bool PxRigidDynamic::getKinematicTarget(PxTransform& target) const
{
    if (!m_HasKinematicTarget)
        return false;
    target = m_KinematicTarget;
    return true;
}

// Raises the wake counter to the reset value but does not shorten a longer one given through
// setWakeCounter.
void PxRigidDynamic::wakeUp()
{
    m_Sleeping = false;
    m_WakeCounter = std::max(m_WakeCounter, kWakeCounterResetValue);
}

// Clears velocities and pending forces as well, so nothing left over moves the body when it wakes.
// A kinematic target is kept.
void PxRigidDynamic::putToSleep()
{
    m_Sleeping = true;
    m_WakeCounter = 0.0f;
    m_LinearVelocity = PxVec3(0.0f);
    m_AngularVelocity = PxVec3(0.0f);
    clearForce();
    clearTorque();
}

// Negative times count as 0. A positive time wakes the body, but 0 does not put it to sleep; that
// is left to putToSleep.
void PxRigidDynamic::setWakeCounter(PxReal seconds)
{
    m_WakeCounter = std::max(seconds, 0.0f);
    if (m_WakeCounter > 0.0f)
        m_Sleeping = false;
}

void PxRigidDynamic::setSolverIterationCounts(PxU32 positionIterations, PxU32 velocityIterations)
{
    // Both counts are checked before either is stored, so a refused call changes neither.
    if (positionIterations < 1 || positionIterations > kMaxSolverIterations || velocityIterations < 1 || velocityIterations > kMaxSolverIterations)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setSolverIterationCounts: counts must be in [1, %u]", kMaxSolverIterations);
        return;
    }
    m_PositionIterations = positionIterations;
    m_VelocityIterations = velocityIterations;
}

// Shapes.

bool PxShape::checkWritable(const char* operation) const
{
    // A shape with no actor, or on an actor outside a scene, can be changed at any time.
    if (m_Actor != nullptr && m_Actor->getScene() != nullptr && m_Actor->getScene()->isSimulating())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "%s: not allowed while the scene simulates", operation);
        return false;
    }
    return true;
}

// A counter rather than a flag, so anyone who remembers an earlier stamp can tell that the
// filtering has changed since.
void PxShape::markFilterChanged() { ++m_FilterStamp; }

// The actor owns the shape, so release goes through detachShape and is refused like it during
// simulation. A shape already detached has no actor, and nothing happens.
void PxShape::release()
{
    if (m_Actor != nullptr)
        m_Actor->detachShape(*this);
}

void PxShape::setGeometry(const PxGeometry& geometry)
{
    // A shape keeps the geometry type it was created with; another type needs a new shape.
    if (geometry.getType() != m_Geometry.getType() || !PxIsValidGeometry(geometry))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxShape::setGeometry: invalid geometry, or of another type than the shape's");
        return;
    }
    if (!checkWritable("PxShape::setGeometry"))
        return;
    // The new geometry is retained before the old one is released. If both use the same mesh, its
    // count does not reach zero in between.
    kit::RetainGeometry(geometry);
    kit::ReleaseGeometry(m_Geometry.any());
    m_Geometry.storeAny(geometry);
    ++m_GeometryStamp;
    kit::ActorAccess::RebuildShape(*this);
    if (m_Actor != nullptr)
    {
        // New dimensions alter both the space the actor takes up and its mass data.
        m_Actor->markPoseChanged();
        if (PxRigidBody* body = m_Actor->isRigidBody())
            body->markMassChanged();
    }
}

// Copies the geometry out only when the type matches; otherwise it returns false and leaves the
// argument untouched. The getters for the other types work the same way.
bool PxShape::getBoxGeometry(PxBoxGeometry& geometry) const
{
    if (m_Geometry.getType() != PxGeometryType::eBOX)
        return false;
    geometry = m_Geometry.box();
    return true;
}

bool PxShape::getSphereGeometry(PxSphereGeometry& geometry) const
{
    if (m_Geometry.getType() != PxGeometryType::eSPHERE)
        return false;
    geometry = m_Geometry.sphere();
    return true;
}

bool PxShape::getCapsuleGeometry(PxCapsuleGeometry& geometry) const
{
    if (m_Geometry.getType() != PxGeometryType::eCAPSULE)
        return false;
    geometry = m_Geometry.capsule();
    return true;
}

bool PxShape::getPlaneGeometry(PxPlaneGeometry& geometry) const
{
    if (m_Geometry.getType() != PxGeometryType::ePLANE)
        return false;
    geometry = m_Geometry.plane();
    return true;
}

void PxShape::setLocalPose(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxShape::setLocalPose: invalid pose");
        return;
    }
    m_LocalPose = pose;
    // The local pose is relative to the actor, so the shape moves in the world although the
    // actor's pose does not change.
    if (m_Actor != nullptr)
        m_Actor->markPoseChanged();
}

// The stamp advances even when the new data equals the old.
void PxShape::setSimulationFilterData(const PxFilterData& data)
{
    m_SimulationFilterData = data;
    markFilterChanged();
}

void PxShape::setMaterials(PxMaterial* const* materials, PxU16 count)
{
    if (materials == nullptr || count == 0 || count > kMaxMaterials)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxShape::setMaterials: between 1 and %u materials", kMaxMaterials);
        return;
    }
    // Clearing every slot first leaves no old pointers behind the new count: going from 3
    // materials to 1 leaves the other slots null.
    std::fill(m_Materials, m_Materials + kMaxMaterials, nullptr);
    std::copy(materials, materials + count, m_Materials);
    m_MaterialCount = count;
}

// Returns the number copied, which is less than the shape has when the buffer is smaller.
PxU32 PxShape::getMaterials(PxMaterial** buffer, PxU32 bufferSize) const
{
    const PxU32 count = std::min<PxU32>(bufferSize, m_MaterialCount);
    std::copy(m_Materials, m_Materials + count, buffer);
    return count;
}

void PxShape::setFlag(PxShapeFlag::Enum flag, bool value)
{
    setFlags(value ? (m_Flags | flag) : (m_Flags & ~flag));
}

void PxShape::setFlags(PxShapeFlags flags)
{
    if ((flags & PxShapeFlag::eTRIGGER_SHAPE) != 0 && (flags & PxShapeFlag::eSIMULATION_SHAPE) != 0)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxShape::setFlags: a shape is a trigger or a simulation shape, not both");
        return;
    }
    // Only these two flags decide how the shape pairs with others, so a change to any other flag
    // does not advance the filter stamp.
    const PxShapeFlags pairing = PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSIMULATION_SHAPE;
    if ((flags & pairing) != (m_Flags & pairing))
        markFilterChanged();
    m_Flags = flags;
    if (m_Actor != nullptr)
    {
        if (PxRigidBody* body = m_Actor->isRigidBody())
            body->markMassChanged();
    }
}

// The contact offset must stay strictly above the rest offset, and the negated test refuses NaN
// too. The order of calls matters when both change: from rest 0 and contact 0.02 to rest 0.05 and
// contact 0.1, set the contact offset first. When lowering both below the present rest offset, set
// the rest offset first.
void PxShape::setContactOffset(PxReal offset)
{
    if (!(offset > m_RestOffset) || !std::isfinite(offset))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxShape::setContactOffset: the contact offset must be greater than the rest offset");
        return;
    }
    m_ContactOffset = offset;
    if (m_Actor != nullptr)
        m_Actor->markPoseChanged();
}

// Keeps the same rule from the other side. The value is only stored; the actor is not marked as it
// is for the contact offset.
void PxShape::setRestOffset(PxReal offset)
{
    if (!(offset < m_ContactOffset) || !std::isfinite(offset))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxShape::setRestOffset: the rest offset must be less than the contact offset");
        return;
    }
    m_RestOffset = offset;
}
}
