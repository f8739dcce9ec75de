/*
 * Keeps a collider's PhysX shape in step with its component: creation, removal, flags, filter
 * words, material and pose. A concrete class's Create hands its geometry to CreateActorAndShape,
 * which puts the shape on a Rigidbody's actor or on a new static one; Cleanup undoes this. The
 * actor's user data tells the two cases apart throughout: the Rigidbody, or null for a static
 * actor that belongs to this collider alone. Layer, contact-report bits, collider address and
 * collision modes travel in the shape's filter words, where the scene queries and controller
 * callbacks read them back. Messages from the game object drive later updates.
 */
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLookup.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsLimits.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
constexpr const char* kTooManyCollidersMessage =
    "Could not create Collider. You cannot have more than 262143 Colliders enabled in total, including Tree Colliders. Try to disable some "
    "Colliders or merge adjacent Colliders together.";
constexpr const char* kNoActorMessage = "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
constexpr const char* kNonFinitePoseMessage = "Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. ";

Transform* TransformOf(const Kestu::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

// Without a transform the pose is the identity. Scale is left out, as a PxTransform holds only
// position and rotation.
physx::PxTransform WorldPoseOfTransform(const Transform* transform)
{
    if (transform == nullptr)
        return physx::PxTransform(physx::PxIdentity);
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    return physx::PxTransform(ToKit(position), ToKit(rotation));
}

bool IsFinitePose(const physx::PxTransform& pose) { return pose.isFinite(); }

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    physx::PxShape* shape = collider.GetShape();
    if (shape == nullptr)
        return;
    physx::PxFilterData simulation = shape->getSimulationFilterData();
    physx::PxFilterData query = shape->getQueryFilterData();
    // Only the low byte, the layer, is replaced; the contact-report bits above it stay. Going from
    // layer 3 to 10 turns the byte 0x03 into 0x0A.
    const uint32_t word0 = (simulation.word0 & ~0xFFu) | (collider.GetGameObject().GetLayer() & 0xFFu);
    const uintptr_t address = reinterpret_cast<uintptr_t>(&collider);
    simulation.word0 = word0;
    simulation.word1 = static_cast<uint32_t>(address);
    // Widening to 64 bits before the shift keeps it defined where pointers have 32 bits; the high
    // word is then 0. FromFilterWords joins the halves again.
    simulation.word3 = static_cast<uint32_t>(static_cast<uint64_t>(address) >> 32);
    query.word0 = word0;
    query.word1 = simulation.word1;
    query.word3 = simulation.word3;
    // Simulation and query words are separate in the kit. CastFilter reads the layer from the
    // query words, so both have to be written.
    shape->setSimulationFilterData(simulation);
    shape->setQueryFilterData(query);
}

void OnForceRecreateMessage(Object* receiver, int, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    if (collider.IsActive() && collider.GetEnabled())
        collider.Create(nullptr);
}

// The message carries the change mask as an int, matching the NativeType::Int given at
// registration.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(static_cast<uint32_t>(data.Get<int32_t>()));
}
}

void RegisterColliderMessages()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(&NativeType::Collider, GameObjectMessages::kOnLayersChanged, &OnLayersChangedMessage, nullptr);
    handler.RegisterMessageCallback(&NativeType::Collider, kForceRecreateCollider, &OnForceRecreateMessage, nullptr);
    handler.RegisterMessageCallback(&NativeType::Collider, TransformMessages::kOnTransformChanged, &OnTransformChangedMessage, &NativeType::Int);
}

Collider::Collider(MemoryLabel label) : Component(label), m_IgnoreList(label), m_IgnoredBy(label), m_Creating(0)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a manager the offset stays 0, which CreateShapeOn replaces by 0.01.
    m_ContactOffset = manager != nullptr ? manager->GetDefaultContactOffset() : 0.0f;
}

Collider::~Collider() = default;

// Ignore lists hold raw pointers, so each link to this collider has to be cut in both directions
// before it goes. The pairs are removed while the shape still exists, and Cleanup follows.
void Collider::MainThreadCleanup()
{
    // No other collider may keep this one in its list, whichever side asked.
    dynamic_array<Collider*> ignored(m_IgnoreList);
    for (Collider* other : ignored)
        other->IgnoreCollision(*this, false);
    // A copy is walked because IgnoreCollision erases entries from this collider's m_IgnoredBy
    // during the loop.
    dynamic_array<Collider*> ignoring(m_IgnoredBy);
    for (Collider* other : ignoring)
        other->IgnoreCollision(*this, false);
    // IgnoreCollision called on the other collider clears its ignore list but not its m_IgnoredBy,
    // which still names this collider for each entry in m_IgnoreList.
    for (Collider* other : ignored)
        SetInOrderedList(other->m_IgnoredBy, this, false);
    m_IgnoreList.clear_dealloc();
    m_IgnoredBy.clear_dealloc();
    // No trigger pair may outlive the collider it names.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemovePairsForCollider(*this);
    Cleanup();
    Super::MainThreadCleanup();
}

// Brings the kit shape in line with freshly loaded fields. A shape that already exists is kept and
// gets its material and trigger state again; a missing one is created; an inactive or disabled
// collider loses its shape.
void Collider::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (!IsActive() || !GetEnabled())
    {
        Cleanup();
        return;
    }
    if (m_Shape != nullptr)
    {
        // SetMaterial reports an error for types without material support, so those skip it.
        if (SupportsMaterial())
            SetMaterial(m_Material.GetInstanceID());
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfNeeded();
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

// ---- Enabled state and activation

void Collider::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    // The new state has to be stored before CreateIfNeeded, which reads it through GetEnabled.
    // Disabling therefore ends after Cleanup without a new shape.
    m_Enabled = enabled;
    if (!enabled)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemovePairsForCollider(*this);
    }
    Cleanup();
    CreateIfNeeded();
}

void Collider::Deactivate(int mode)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemovePairsForCollider(*this);
    Cleanup();
    Super::Deactivate(mode);
}

// Replaces an existing shape only. A collider without one stays without, unlike in CreateIfNeeded.
void Collider::Recreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsActive() && GetEnabled())
        Create(nullptr);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    physx::PxShape* shape = m_Shape;
    // The member is cleared before the kit is touched, so each way out below leaves the collider
    // without a shape.
    m_Shape = nullptr;
    // After the kit's shut-down its objects are gone with it.
    if (!IsPhysicsKitLoaded())
        return;
    physx::PxRigidActor* actor = shape->getActor();
    if (actor == nullptr)
        return;
    // A body's actor may carry other colliders' shapes, so only this shape is detached. A static
    // actor exists for this collider alone and is released together with its shape.
    if (actor->userData != nullptr)
        actor->detachShape(*shape, true);
    else
        actor->release();
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(m_Shape->getActor()->userData);
}

Rigidbody* Collider::FindAttachedRigidbody(const Rigidbody* skip) const
{
    // The walk starts at the collider's own game object, so a body there wins over one on a
    // parent. Inactive objects are passed over without ending the walk.
    for (Transform* transform = TransformOf(*this); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* gameObject = transform->GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActive())
            continue;
        Rigidbody* body = gameObject->QueryComponent<Rigidbody>();
        if (body != nullptr && body != skip)
            return body;
    }
    return nullptr;
}

// ---- Creation

physx::PxMaterial* Collider::ResolveKitMaterial() const
{
    const InstanceID id = m_Material.GetInstanceID();
    Object* object = PPtrBase::Dereference(&id);
    if (object != nullptr && object->IsDerivedFrom(&NativeType::PhysicMaterial))
    {
        if (physx::PxMaterial* kitMaterial = static_cast<PhysicMaterial*>(object)->GetKitMaterial())
            return kitMaterial;
    }
    physx::PxMaterial* fallback = nullptr;
    physx::PxPhysics* kit = GetPhysicsKit();
    if (kit == nullptr || kit->getMaterials(&fallback, 1, 0) == 0)
        return nullptr;
    return fallback;
}

uint32_t Collider::ContactReportBitsForMask(uint32_t mask)
{
    // A message counts only when its ID fits a bit of the mask: ID 5 is handled when mask & 0x20
    // is set. The range check also keeps the shift defined.
    auto handles = [mask](const MessageIdentifier& message) {
        return message.HasOption(kMessageFastCheck) && message.messageID >= 0 && message.messageID < 32 && (mask & (1u << message.messageID)) != 0;
    };
    // Stay is tested first, so a mask with both Stay and Enter gets the Stay bits.
    if (handles(BuiltinMessages::kOnCollisionStay))
        return kContactReportStayBits;
    if (handles(BuiltinMessages::kOnCollisionEnter) || handles(BuiltinMessages::kOnCollisionExit))
        return kContactReportBits;
    return 0;
}

Collider* Collider::FromFilterWords(uint32_t low, uint32_t high)
{
    const uintptr_t address = static_cast<uintptr_t>((static_cast<uint64_t>(high) << 32) | low);
    return reinterpret_cast<Collider*>(address);
}

// Leaves m_Shape set on success and null when creation fails, so callers test m_Shape. Cleanup of
// an older shape isn't done here. m_Creating has to be cleared on each way out, or this collider
// could never create a shape again.
void Collider::CreateActorAndShape(const physx::PxGeometry& geometry, const Rigidbody* ignore)
{
    physx::PxPhysics* kit = GetPhysicsKit();
    physx::PxScene* scene = GetPhysicsScene();
    if (kit == nullptr || scene == nullptr || m_Creating)
        return;
    // Set before the body is asked for its actor below, since that may call Create on this
    // collider again; the nested call then returns at the test above.
    m_Creating = 1;
    Rigidbody* body = FindAttachedRigidbody(ignore);
    if (kit->getNbShapes() >= kMaxColliderShapes)
    {
        ErrorStringObject(kTooManyCollidersMessage, GetInstanceID());
        m_Creating = 0;
        return;
    }
    if (body == nullptr)
    {
        physx::PxRigidStatic* actor = kit->createRigidStatic(physx::PxTransform(physx::PxIdentity));
        if (actor == nullptr)
        {
            ErrorStringObject(kNoActorMessage, GetInstanceID());
            m_Creating = 0;
            return;
        }
        // Null user data is what marks this actor as the collider's own static one for Cleanup,
        // UpdateStaticPose and GetAttachedRigidbody.
        actor->userData = nullptr;
        CreateShapeOn(*actor, geometry, 0, false);
        if (m_Shape == nullptr)
        {
            // The actor isn't in the scene yet and nothing else refers to it, so it has to be
            // released here.
            actor->release();
            m_Creating = 0;
            return;
        }
        // The pose is set before the actor enters the scene, so it never appears there at the
        // origin.
        UpdateStaticPose();
        scene->addActor(*actor);
        // The report bits are already in the words; this call also adds the stay pairs when the
        // game object handles OnTriggerStay.
        HandledMessagesChanged(GetGameObject().GetHandledMessageMask());
        m_Creating = 0;
        return;
    }
    // The body may not have an actor yet, so it is asked to make one before the shape can be
    // attached.
    body->CreateOrMoveActor(true);
    physx::PxRigidDynamic* actor = body->GetActor();
    if (actor == nullptr)
    {
        ErrorStringObject(kNoActorMessage, GetInstanceID());
        m_Creating = 0;
        return;
    }
    CreateShapeOn(*actor, geometry, body->m_CollisionDetection, !body->GetDetectCollisions());
    if (m_Shape != nullptr)
    {
        // The shape starts at the actor's origin. Its offset from the body must be set before the
        // mass is computed, because the mass distribution depends on where the shapes sit.
        ApplyLocalPoseOnBody(*body, false);
        body->UpdateMassDistribution();
    }
    m_Creating = 0;
}

// Makes the shape and fills its filter words. Word 0 holds the layer in its low byte with the
// contact-report bits above, words 1 and 3 the halves of the collider's address, and word 2 the
// actor kind and collision modes, which stay 0 in the query words.
void Collider::CreateShapeOn(physx::PxRigidActor& actor, const physx::PxGeometry& geometry, int32_t detectionMode, bool collisionsDisabled)
{
    physx::PxMaterial* material = ResolveKitMaterial();
    if (material == nullptr)
        return;
    m_Shape = actor.createShape(geometry, *material, physx::kDefaultShapeFlags);
    if (m_Shape == nullptr)
        return;
    m_Shape->userData = this;
    ApplyShapeFlags();

    uint32_t mask = GetGameObject().GetHandledMessageMask();
    // On a body the messages of the body's game object count too, so contacts are reported when
    // either object handles them.
    if (actor.userData != nullptr)
    {
        if (GameObject* bodyObject = static_cast<Rigidbody*>(actor.userData)->GetGameObjectPtr())
            mask |= bodyObject->GetHandledMessageMask();
    }
    const uint32_t word0 = (GetGameObject().GetLayer() & 0xFFu) | ContactReportBitsForMask(mask);
    const uintptr_t address = reinterpret_cast<uintptr_t>(this);
    const uint32_t low = static_cast<uint32_t>(address);
    const uint32_t high = static_cast<uint32_t>(static_cast<uint64_t>(address) >> 32);
    const uint32_t kind = actor.getType() == physx::PxActorType::eRIGID_STATIC ? kFilterStaticActor : kFilterDynamicActor;
    m_Shape->setSimulationFilterData(physx::PxFilterData(word0, low, kind, high));
    m_Shape->setQueryFilterData(physx::PxFilterData(word0, low, 0, high));
    m_Shape->setRestOffset(0.0f);
    // PhysX requires the contact offset to be greater than the rest offset, which is 0 here, so an
    // offset of 0 can't be passed on.
    m_Shape->setContactOffset(m_ContactOffset > 0.0f ? m_ContactOffset : 0.01f);

    physx::PxFilterData simulation = m_Shape->getSimulationFilterData();
    if (collisionsDisabled)
        simulation.word2 |= kFilterCollisionsDisabled;
    // Mode 1 sets kFilterContinuous, mode 2 the whole mask, and other values leave the mode bits
    // clear. SetCollisionDetectionMode follows the same rule.
    simulation.word2 &= ~kFilterContinuousModesMask;
    if (detectionMode == 1)
        simulation.word2 |= kFilterContinuous;
    else if (detectionMode == 2)
        simulation.word2 |= kFilterContinuousModesMask;
    m_Shape->setSimulationFilterData(simulation);
}

// Works out the complete flags first and writes them once, because PhysX doesn't allow a shape to
// be a simulation shape and a trigger at the same time.
void Collider::ApplyShapeFlags()
{
    if (m_Shape == nullptr)
        return;
    physx::PxShapeFlags flags = m_Shape->getFlags();
    if (m_IsTrigger)
    {
        // The mask clears the three low bits, simulation, scene query and trigger, before the last
        // two are set: 0x0B becomes 0x08 and then 0x0E.
        flags = static_cast<physx::PxShapeFlags>((flags & 0xF8u) | physx::PxShapeFlag::eSCENE_QUERY_SHAPE | physx::PxShapeFlag::eTRIGGER_SHAPE);
    }
    else
    {
        flags = static_cast<physx::PxShapeFlags>(flags | physx::PxShapeFlag::eSIMULATION_SHAPE);
        physx::PxRigidActor* actor = m_Shape->getActor();
        physx::PxRigidDynamic* dynamic = actor != nullptr ? actor->isRigidDynamic() : nullptr;
        const physx::PxGeometryType::Enum type = m_Shape->getGeometryType();
        // PhysX can't simulate triangle meshes or height fields on a dynamic actor that isn't
        // kinematic. Such a shape loses its simulation flag but can still be hit by scene queries.
        if (dynamic != nullptr && (dynamic->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) == 0 &&
            (type == physx::PxGeometryType::eTRIANGLEMESH || type == physx::PxGeometryType::eHEIGHTFIELD))
            flags = static_cast<physx::PxShapeFlags>(flags & ~physx::PxShapeFlag::eSIMULATION_SHAPE);
        flags = static_cast<physx::PxShapeFlags>((flags | physx::PxShapeFlag::eSCENE_QUERY_SHAPE) & ~physx::PxShapeFlag::eTRIGGER_SHAPE);
    }
    m_Shape->setFlags(flags);
}

void Collider::SetIsTrigger(bool trigger)
{
    // Without a shape the value just waits in the member; CreateShapeOn applies it through
    // ApplyShapeFlags.
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    ApplyShapeFlags();
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

// ---- Settings

void Collider::SetMaterial(InstanceID material)
{
    if (!SupportsMaterial())
        ErrorStringObject(Format("Setting the Material property is not supported for Colliders of type %s.", GetTypeRecord()->className), GetInstanceID());
    m_Material = PPtr<PhysicMaterial>(material);
    if (m_Shape == nullptr)
        return;
    // With no material to be found the shape keeps the one it has.
    if (physx::PxMaterial* kitMaterial = ResolveKitMaterial())
        m_Shape->setMaterials(&kitMaterial, 1);
}

PhysicMaterial* Collider::GetInstanceMaterial()
{
    const InstanceID id = m_Material.GetInstanceID();
    Object* object = PPtrBase::Dereference(&id);
    PhysicMaterial* shared = CheckedObjectCast<PhysicMaterial>(object);
    PhysicMaterial* own = PhysicMaterial::GetInstanceMaterial(shared, *this);
    // The shape is touched only when the call gave a copy that differs from the shared material.
    if (own != nullptr && own != shared)
        SetMaterial(own->GetInstanceID());
    return own;
}

void Collider::SetContactOffset(float offset)
{
    if (m_Shape == nullptr)
        return;
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(offset > 0.0f))
    {
        ErrorStringObject("Contact offset must be greater than zero", GetInstanceID());
        return;
    }
    m_ContactOffset = offset;
    m_Shape->setContactOffset(offset);
}

void Collider::SetCollisionDetectionMode(int32_t mode)
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData simulation = m_Shape->getSimulationFilterData();
    // The old mode bits go first; otherwise a change from mode 2 to mode 1 would leave the bits of
    // mode 2 behind.
    simulation.word2 &= ~kFilterContinuousModesMask;
    if (mode == 1)
        simulation.word2 |= kFilterContinuous;
    else if (mode == 2)
        simulation.word2 |= kFilterContinuousModesMask;
    m_Shape->setSimulationFilterData(simulation);
}

void Collider::SetDetectCollisions(bool detect)
{
    if (m_Shape == nullptr)
        return;
    physx::PxFilterData simulation = m_Shape->getSimulationFilterData();
    if (detect)
        simulation.word2 &= ~kFilterCollisionsDisabled;
    else
        simulation.word2 |= kFilterCollisionsDisabled;
    m_Shape->setSimulationFilterData(simulation);
}

// The relation goes one way: the other collider enters this one's ignore list, and this one enters
// the other's m_IgnoredBy. The two lists have to change together, since MainThreadCleanup relies
// on m_IgnoredBy to find the entries that name a dying collider.
void Collider::IgnoreCollision(Collider& other, bool ignore)
{
    if (&other == this)
        return;
    // Writing the words back makes the kit filter this shape's pairs again.
    if (m_Shape != nullptr)
        m_Shape->setSimulationFilterData(m_Shape->getSimulationFilterData());
    SetInOrderedList(m_IgnoreList, &other, ignore);
    SetInOrderedList(other.m_IgnoredBy, this, ignore);
}

// Repeating a call is harmless: a present pointer isn't added twice and an absent one isn't
// erased.
void Collider::SetInOrderedList(dynamic_array<Collider*>& list, Collider* collider, bool present)
{
    // Gives the place that keeps the order: for 0x20 in a list of 0x10 and 0x30 it points at 0x30,
    // and the insert goes before it. IsCollisionIgnored's binary search depends on that order.
    Collider** position = std::lower_bound(list.begin(), list.end(), collider);
    const bool found = position != list.end() && *position == collider;
    if (present && !found)
        list.insert(position, collider);
    else if (!present && found)
        list.erase(position);
}

bool Collider::IsCollisionIgnored(const Collider& a, const Collider& b)
{
    // The cast only matches the list's element type; the collider isn't changed through it.
    Collider* key = const_cast<Collider*>(&b);
    return std::binary_search(a.m_IgnoreList.begin(), a.m_IgnoreList.end(), key);
}

// ---- Messages and poses

void Collider::HandledMessagesChanged(uint32_t mask)
{
    // Shapes on a body are left out: their bits were built from the body's messages as well, which
    // this mask need not include.
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr || m_Shape->getActor()->userData != nullptr)
        return;
    const uint32_t bits = ContactReportBitsForMask(mask);
    const MessageIdentifier& stay = BuiltinMessages::kOnTriggerStay;
    if (stay.messageID >= 0 && stay.messageID < 32 && (mask & (1u << stay.messageID)) != 0)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AddStayPairsForCollider(*this);
    }
    physx::PxFilterData simulation = m_Shape->getSimulationFilterData();
    // Keeps the layer byte and replaces everything above it with the new report bits.
    simulation.word0 = bits | (simulation.word0 & 0xFFu);
    m_Shape->setSimulationFilterData(simulation);
}

physx::PxTransform Collider::GetWorldPose() const { return WorldPoseOfTransform(TransformOf(*this)); }

// Does nothing for a shape on a body, whose actor isn't this collider's to move. For a static
// actor the actor's pose itself carries the collider's frame.
void Collider::UpdateStaticPose()
{
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr || m_Shape->getActor()->userData != nullptr)
        return;
    m_Shape->getActor()->setGlobalPose(GetWorldPose(), true);
}

// Needs an existing shape, as m_Shape isn't tested here. A pose that isn't finite is reported and
// the shape keeps its previous local pose.
bool Collider::ApplyLocalPoseOnBody(Rigidbody& body, bool wake)
{
    const physx::PxTransform bodyPose = WorldPoseOfTransform(body.GetTransformPtr());
    // Expresses the collider's pose in the body's frame: without rotation, a body at (10, 0, 0)
    // and a collider at (12, 1, 0) give (2, 1, 0). Both poses come from the transforms, not from
    // the actor.
    const physx::PxTransform local = bodyPose.transformInv(GetWorldPose());
    if (!IsFinitePose(local))
    {
        ErrorStringObject(core::string(kNonFinitePoseMessage) + GetSceneHierarchyPathText(this), GetInstanceID());
        return false;
    }
    m_Shape->setLocalPose(local);
    if (!wake)
        return true;
    physx::PxRigidDynamic* actor = body.GetActor();
    // PhysX allows wakeUp only for an actor that is in a scene and not kinematic.
    if (actor != nullptr && actor->getScene() != nullptr && (actor->getRigidBodyFlags() & physx::PxRigidBodyFlag::eKINEMATIC) == 0)
        actor->wakeUp();
    return true;
}

void Collider::TransformChanged(uint32_t mask)
{
    if ((mask & kTransformParentChanged) == 0 || m_Shape == nullptr)
        return;
    // A new parent chain may lead to another body, or to none. The shape is rebuilt only when the
    // body found now differs from the one it is attached to.
    if (GetAttachedRigidbody() != FindAttachedRigidbody(nullptr))
        Recreate();
}

void Collider::PrimitiveTransformChanged(uint32_t mask)
{
    // The qualified name bypasses virtual dispatch; an override of TransformChanged that calls
    // this method would otherwise recurse without end.
    Collider::TransformChanged(mask);
    // The call above may have rebuilt the shape, and a failed rebuild leaves none. For the same
    // reason the body is looked up only afterwards.
    if (m_Shape == nullptr)
        return;
    if ((mask & kTransformScaleChanged) != 0)
        ScaleChanged();
    Rigidbody* body = GetAttachedRigidbody();
    if (body == nullptr)
    {
        UpdateStaticPose();
        return;
    }
    ApplyLocalPoseOnBody(*body, true);
    // When collider and body share a game object, moving it doesn't change the shape's place on
    // the body, so the mass stands. A collider on another object may have moved relative to the
    // body, and the mass has to follow.
    if ((mask & (kColliderGeometryChanged | kTransformScaleChanged)) != 0 || body->GetGameObjectPtr() != GetGameObjectPtr())
        body->UpdateMassDistribution();
}

void Collider::GeometryChanged()
{
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

void Collider::GetBounds(Vector3f& centre, Vector3f& extents) const
{
    // Without a shape the bounds shrink to a point at the transform's position, or at the origin
    // when there is no transform.
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
    {
        const Transform* transform = TransformOf(*this);
        centre = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        extents = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const physx::PxTransform pose = m_Shape->getActor()->getGlobalPose() * m_Shape->getLocalPose();
    // The factor 1.0 asks for bounds without the padding PhysX can add.
    const physx::PxBounds3 bounds = physx::PxGeometryQuery::getWorldBounds(m_Shape->getGeometry().any(), pose, 1.0f);
    centre = FromKit(bounds.getCenter());
    extents = FromKit(bounds.getExtents());
}

Vector3f Collider::GetWorldScale() const
{
    const Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}

Vector3f Collider::TransformPointToWorld(const Vector3f& point) const
{
    const Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->TransformPoint(point) : point;
}

KESTU_IMPLEMENT_TRANSFER(Collider)
KESTU_REGISTER_NATIVE_CLASS(Collider, {.initCallback = &RegisterColliderMessages});
