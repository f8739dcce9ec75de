// The physics manager's reports: the kit's callbacks queue what a step
// found, and after the step the queues become collision, trigger and
// joint-break messages. The two trigger-pair maps carry overlaps across
// steps, for "OnTriggerStay" and for the end of an overlap whose shape is gone.
#include <cmath>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
// Statuses are compared as plain integers, in two ways: a queued trigger event has to equal one of
// these values, while a contact record can carry several of them at once as bits.
constexpr int32_t kTouchFound = physx::PxPairFlag::eNOTIFY_TOUCH_FOUND;
constexpr int32_t kTouchPersists = physx::PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
constexpr int32_t kTouchLost = physx::PxPairFlag::eNOTIFY_TOUCH_LOST;

// Restores the previous execution restrictions when it goes.
class ImmediateDestructionRefused
{
public:
    // The new bit is added to whatever was restricted already, so a nested guard keeps the outer
    // one's bits and the destructor puts back exactly what was found here.
    ImmediateDestructionRefused() : m_Previous(SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestruction)) {}
    ~ImmediateDestructionRefused() { SetExecutionRestrictions(m_Previous); }
    ImmediateDestructionRefused(const ImmediateDestructionRefused&) = delete;
    ImmediateDestructionRefused& operator=(const ImmediateDestructionRefused&) = delete;

private:
    int32_t m_Previous;
};

void SendWithCollider(Kestu::Component& receiver, const MessageIdentifier& message, Collider& parameter)
{
    MessageData data(&NativeType::Collider, static_cast<const void*>(&parameter));
    receiver.SendMessageAny(message, data);
}

// A is the trigger collider of the pair.
void SendTriggerMessage(Collider& a, Collider& b, const MessageIdentifier& message)
{
    // Both bodies are read before the first message, so a handler that changes what a collider is
    // attached to does not change who else hears of this pair.
    Rigidbody* bodyA = a.GetAttachedRigidbody();
    Rigidbody* bodyB = b.GetAttachedRigidbody();
    SendWithCollider(a, message, b);
    // The other side hears through its body if it has one and through the collider itself if not;
    // its message carries the trigger as the parameter.
    if (bodyB != nullptr)
        SendWithCollider(*bodyB, message, a);
    else
        SendWithCollider(b, message, a);
    // The body was told in place of this collider. If the two sit on different objects the
    // collider gets its own message, but just when it is a trigger too. Example: a has no body and
    // b is a trigger on a child of its body's object, so the receivers are a, bodyB and b, in that
    // order.
    if (bodyB != nullptr && bodyB->GetGameObjectPtr() != b.GetGameObjectPtr() && b.GetIsTrigger())
        SendWithCollider(b, message, a);
    if (bodyA != nullptr && bodyA->GetGameObjectPtr() != a.GetGameObjectPtr())
        SendWithCollider(*bodyA, message, b);
}

bool HandlesStay(const Kestu::Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(BuiltinMessages::kOnTriggerStay);
}

void SendCollision(Collision& collision, const MessageIdentifier& message)
{
    MessageData data(&NativeType::Collision, static_cast<const void*>(&collision));
    // Both sides are handed the same record by pointer, and this flag tells them apart, so it has
    // to be set before each send. A side with neither body nor collider is skipped.
    collision.flipped = false;
    if (collision.bodyA != nullptr)
        collision.bodyA->SendMessageAny(message, data);
    else if (collision.colliderA != nullptr)
        collision.colliderA->SendMessageAny(message, data);
    collision.flipped = true;
    if (collision.bodyB != nullptr)
        collision.bodyB->SendMessageAny(message, data);
    else if (collision.colliderB != nullptr)
        collision.colliderB->SendMessageAny(message, data);
}

physx::PxVec3 LinearVelocityOf(physx::PxRigidActor* actor)
{
    // A null or static actor has no velocity to ask for and counts as standing still.
    physx::PxRigidDynamic* dynamic = actor != nullptr ? actor->isRigidDynamic() : nullptr;
    return dynamic != nullptr ? dynamic->getLinearVelocity() : physx::PxVec3(0.0f);
}

// Marks the live pair of the key removed in the map; answers its colliders.
bool MarkRemoved(TriggerPairMap& map, const TriggerPairKey& key, TriggerPair* found)
{
    auto it = map.pairs.find(key);
    // A pair that is already marked answers false, so its end is reported once and its key is not
    // listed a second time by this path.
    if (it == map.pairs.end() || it->second.removed)
        return false;
    if (found != nullptr)
        *found = it->second;
    // The entry is marked rather than erased, because a handler can end a pair while
    // ProcessTriggerStay is walking this map. PurgeRemovedTriggerPairs does the erasing later,
    // from the key list.
    it->second.removed = true;
    map.removed.push_back(key);
    return true;
}
}

// ---- Kit callbacks: they only queue.

void PhysicsManager::onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count)
{
    constexpr physx::PxU8 kRemoved = physx::PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER | physx::PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxTriggerPair& pair = pairs[i];
        if (pair.triggerShape == nullptr || pair.otherShape == nullptr)
            continue;
        const int32_t status = static_cast<int32_t>(pair.status);
        if ((pair.flags & kRemoved) == 0)
        {
            Collider* trigger = static_cast<Collider*>(pair.triggerShape->userData);
            Collider* other = static_cast<Collider*>(pair.otherShape->userData);
            if (trigger != nullptr && other != nullptr)
                m_TriggerQueue.push_back({status, trigger, other});
            continue;
        }
        // A shape is gone: only a pair still known tells whose overlap ended.
        const TriggerPairKey key{pair.triggerShape, pair.otherShape};
        TriggerPair found{};
        bool known = MarkRemoved(m_StayPairs, key, &found);
        // MarkRemoved stands left of the || on purpose: the other way round, a pair found in the
        // first map would skip the second and stay live there. A pair known to both maps still
        // queues one event.
        known = MarkRemoved(m_NoStayPairs, key, &found) || known;
        if (known)
            m_TriggerQueue.push_back({status, found.trigger, found.other});
    }
}

void PhysicsManager::onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs, physx::PxU32 count)
{
    // When either actor is gone the whole report is dropped, so its pairs yield no collision
    // message, not even an exit.
    if ((header.flags & (physx::PxContactPairHeaderFlag::eREMOVED_ACTOR_0 | physx::PxContactPairHeaderFlag::eREMOVED_ACTOR_1)) != 0)
        return;
    constexpr physx::PxU16 kRemovedShape = physx::PxContactPairFlag::eREMOVED_SHAPE_0 | physx::PxContactPairFlag::eREMOVED_SHAPE_1;
    dynamic_array<physx::PxContactPairPoint> points(kMemTempAlloc);
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxContactPair& pair = pairs[i];
        if ((pair.flags & kRemovedShape) != 0 || pair.shapes[0] == nullptr || pair.shapes[1] == nullptr)
            continue;
        Collider* colliderA = static_cast<Collider*>(pair.shapes[0]->userData);
        Collider* colliderB = static_cast<Collider*>(pair.shapes[1]->userData);
        if (colliderA == nullptr || colliderB == nullptr)
            continue;
        // The queue owns this record from the push_back below until ProcessContactQueue deletes
        // it.
        Collision* collision = KESTU_NEW(Collision, kMemPhysics)();
        collision->contacts.set_memory_label(kMemPhysics);
        collision->events = static_cast<int32_t>(pair.events);
        collision->bodyA = header.actors[0] != nullptr ? static_cast<Rigidbody*>(header.actors[0]->userData) : nullptr;
        collision->bodyB = header.actors[1] != nullptr ? static_cast<Rigidbody*>(header.actors[1]->userData) : nullptr;
        collision->colliderA = colliderA;
        collision->colliderB = colliderB;
        // The buffer is reused from pair to pair and not cleared; the loop below reads just the
        // entries that extractContacts reports as written.
        points.resize_uninitialized(pair.contactCount);
        const physx::PxU32 extracted = pair.extractContacts(points.data(), pair.contactCount);
        // Without this flag the points' impulses hold nothing usable and the sum stays zero. With
        // it, two points of (0, 2, 0) and (0, 3, 0) give (0, 5, 0).
        const bool hasImpulses = (pair.flags & physx::PxContactPairFlag::eINTERNAL_HAS_IMPULSES) != 0;
        physx::PxVec3 impulse(0.0f);
        collision->contacts.reserve(extracted);
        for (physx::PxU32 p = 0; p < extracted; ++p)
        {
            const physx::PxContactPairPoint& point = points[p];
            if (hasImpulses)
                impulse += point.impulse;
            collision->contacts.push_back({colliderA, colliderB, FromKit(point.position), FromKit(point.normal), point.separation});
        }
        collision->impulse = FromKit(impulse);
        // This is A's velocity minus B's: A moving at (3, 0, 0) against a static B gives (3, 0,
        // 0).
        collision->relativeVelocity = FromKit(LinearVelocityOf(header.actors[0]) - LinearVelocityOf(header.actors[1]));
        m_ContactQueue.push_back(collision);
    }
}

void PhysicsManager::onConstraintBreak(physx::PxConstraintInfo* constraints, physx::PxU32 count)
{
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxConstraint* constraint = constraints[i].constraint;
        void* reference = constraint != nullptr ? constraint->externalReference : constraints[i].externalReference;
        const Object* object = static_cast<const Object*>(reference);
        if (object == nullptr)
            continue;
        const InstanceID id = object->GetInstanceID();
        // The reference is queued only if the object table still maps the id to this very object.
        // The id travels on instead of the pointer, so ProcessJointBreaks can find out that the
        // component has died in the meantime.
        if (Object::IDToPointer(id) == object)
            m_JointBreakQueue.push_back({id, constraint});
    }
}

// ---- After the step

void PhysicsManager::SendPendingReports()
{
    {
        // The order matters: the trigger queue first adds this step's new pairs to the stay map
        // and marks the ended ones, so a new overlap gets its stay message in the same step as its
        // enter, and an ended one gets none.
        ImmediateDestructionRefused refused;
        ProcessTriggerQueue();
        ProcessTriggerStay();
        ProcessContactQueue();
    }
    // This runs outside the guard above because it destroys the broken joints itself; it refuses
    // immediate destruction just around its own message.
    ProcessJointBreaks();
}

void PhysicsManager::ProcessTriggerQueue()
{
    for (size_t i = 0; i < m_TriggerQueue.size(); ++i)
    {
        // The event is copied and the size read again on each pass, so the loop holds no reference
        // into the queue while handlers run.
        const TriggerEvent event = m_TriggerQueue[i];
        Collider& a = *event.trigger;
        Collider& b = *event.other;
        // A collider can lose its shape after the event was queued, for instance in an earlier
        // event's handler; such an event is dropped without a message.
        if (a.GetShape() == nullptr || b.GetShape() == nullptr)
            continue;
        const TriggerPairKey key{a.GetShape(), b.GetShape()};
        if (event.status == kTouchFound)
        {
            Rigidbody* bodyA = a.GetAttachedRigidbody();
            Rigidbody* bodyB = b.GetAttachedRigidbody();
            // One possible receiver that handles the stay message is enough to put the pair in the
            // map walked each step. If a handler appears later, AddStayPairsMatching copies the
            // pair over.
            const bool stay = HandlesStay(a) || HandlesStay(b) || (bodyB != nullptr ? HandlesStay(*bodyB) : false) ||
                              (bodyA != nullptr ? HandlesStay(*bodyA) : false);
            TriggerPairMap& map = stay ? m_StayPairs : m_NoStayPairs;
            // The pair is stored before the message, so a handler that removes the collider finds
            // it. Writing over an entry marked removed makes it live again, and its old key in the
            // removed list then does no harm.
            map.pairs[key] = TriggerPair{false, &a, &b};
            SendTriggerMessage(a, b, BuiltinMessages::kOnTriggerEnter);
        }
        else if (event.status == kTouchLost)
        {
            // Both maps are marked because a pair copied by AddStayPairsMatching is in both. The
            // answers are ignored: onTrigger may have marked the pair already, and the exit
            // message is still due.
            MarkRemoved(m_StayPairs, key, nullptr);
            MarkRemoved(m_NoStayPairs, key, nullptr);
            SendTriggerMessage(a, b, BuiltinMessages::kOnTriggerExit);
        }
    }
    m_TriggerQueue.clear();
}

void PhysicsManager::ProcessTriggerStay()
{
    for (auto& [key, pair] : m_StayPairs.pairs)
    {
        if (pair.removed)
            continue;
        // A collider whose shape was replaced no longer matches the key, so the stored overlap is
        // stale. It is marked removed with no exit message.
        if (pair.trigger->GetShape() == key.trigger && pair.other->GetShape() == key.other && key.trigger != nullptr && key.other != nullptr)
        {
            SendTriggerMessage(*pair.trigger, *pair.other, BuiltinMessages::kOnTriggerStay);
        }
        else
        {
            pair.removed = true;
            m_StayPairs.removed.push_back(key);
        }
    }
}

void PhysicsManager::ProcessContactQueue()
{
    for (size_t i = 0; i < m_ContactQueue.size(); ++i)
    {
        Collision& collision = *m_ContactQueue[i];
        // The three tests are independent. A record with both found and lost set, a touch that
        // began and ended in one step, sends enter and then exit.
        if ((collision.events & kTouchFound) != 0)
            SendCollision(collision, BuiltinMessages::kOnCollisionEnter);
        if ((collision.events & kTouchLost) != 0)
            SendCollision(collision, BuiltinMessages::kOnCollisionExit);
        if ((collision.events & kTouchPersists) != 0)
            SendCollision(collision, BuiltinMessages::kOnCollisionStay);
    }
    for (Collision* collision : m_ContactQueue)
        KESTU_DELETE(collision, kMemPhysics);
    m_ContactQueue.clear();
}

void PhysicsManager::ProcessJointBreaks()
{
    // Ids are looked up anew at each use, since the handler of an earlier break can destroy a
    // later component.
    auto liveComponent = [](InstanceID id) -> Kestu::Component* {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr || !object->IsDerivedFrom(&NativeType::Component))
            return nullptr;
        return static_cast<Kestu::Component*>(object);
    };
    // Every force is read before any message runs.
    dynamic_array<float> forces(kMemTempAlloc);
    // Entries skipped below keep 0, so the second loop can index this array by queue position.
    forces.resize_initialized(m_JointBreakQueue.size(), 0.0f);
    for (size_t i = 0; i < m_JointBreakQueue.size(); ++i)
    {
        Kestu::Component* component = liveComponent(m_JointBreakQueue[i].id);
        const physx::PxConstraint* constraint = m_JointBreakQueue[i].constraint;
        if (component == nullptr || component->GetGameObjectPtr() == nullptr || !component->GetGameObject().IsActive() || constraint == nullptr)
            continue;
        physx::PxVec3 linear, angular;
        constraint->getForce(linear, angular);
        // The message carries the length of the linear force alone: (3, 4, 0) gives 5, whatever
        // the angular part is.
        forces[i] = std::sqrt(linear.x * linear.x + linear.y * linear.y + linear.z * linear.z);
    }
    for (size_t i = 0; i < m_JointBreakQueue.size(); ++i)
    {
        Kestu::Component* component = liveComponent(m_JointBreakQueue[i].id);
        if (component != nullptr && component->GetGameObjectPtr() != nullptr && component->GetGameObject().IsActive())
        {
            ImmediateDestructionRefused refused;
            MessageData data(&NativeType::Float, forces[i]);
            component->GetGameObject().SendMessageAny(BuiltinMessages::kOnJointBreak, data);
        }
        // The handler may have destroyed the component, hence the second lookup. The active test
        // is left out here: a joint on an inactive object is destroyed too, though it got no
        // message.
        component = liveComponent(m_JointBreakQueue[i].id);
        if (component != nullptr && component->GetGameObjectPtr() != nullptr)
            DestroyObjectChecked(component);
    }
    m_JointBreakQueue.clear();
}

void PhysicsManager::PurgeRemovedTriggerPairs()
{
    for (TriggerPairMap* map : {&m_StayPairs, &m_NoStayPairs})
    {
        for (const TriggerPairKey& key : map->removed)
        {
            auto it = map->pairs.find(key);
            // A key whose pair was entered again after its removal is kept, and a key listed twice
            // simply finds nothing the second time.
            if (it != map->pairs.end() && it->second.removed)
                map->pairs.erase(it);
        }
        map->removed.clear();
    }
}

void PhysicsManager::ClearTriggerPairs()
{
    for (TriggerPairMap* map : {&m_StayPairs, &m_NoStayPairs})
    {
        map->pairs.clear();
        map->removed.clear();
    }
}

// ---- Trigger-pair upkeep

template <class Match>
void PhysicsManager::AddStayPairsMatching(Match match)
{
    for (const auto& [key, pair] : m_NoStayPairs.pairs)
    {
        // The null tests come before match because the body matcher below reads both colliders
        // without checking them.
        if (pair.removed || pair.trigger == nullptr || pair.other == nullptr || !match(pair))
            continue;
        // The copy is filed under the colliders' present shapes, not the old key, because
        // ProcessTriggerStay compares the key with those. The original stays in its own map.
        const physx::PxShape* a = pair.trigger->GetShape();
        const physx::PxShape* b = pair.other->GetShape();
        if (a != nullptr && b != nullptr)
            m_StayPairs.pairs[TriggerPairKey{a, b}] = TriggerPair{false, pair.trigger, pair.other};
    }
}

template <class Match>
void PhysicsManager::RemovePairsMatching(Match match)
{
    for (TriggerPairMap* map : {&m_StayPairs, &m_NoStayPairs})
    {
        for (auto& [key, pair] : map->pairs)
        {
            if (pair.removed || !match(pair))
                continue;
            // The pairs are marked without queuing an event, so overlaps ended this way send no
            // exit message.
            pair.removed = true;
            map->removed.push_back(key);
        }
    }
}

void PhysicsManager::AddStayPairsForCollider(const Collider& collider)
{
    AddStayPairsMatching([&collider](const TriggerPair& pair) { return pair.trigger == &collider || pair.other == &collider; });
}

void PhysicsManager::AddStayPairsForRigidbody(const Rigidbody& body)
{
    AddStayPairsMatching([&body](const TriggerPair& pair) {
        return pair.trigger->GetAttachedRigidbody() == &body || pair.other->GetAttachedRigidbody() == &body;
    });
}

void PhysicsManager::RemovePairsForCollider(const Collider& collider)
{
    RemovePairsMatching([&collider](const TriggerPair& pair) { return pair.trigger == &collider || pair.other == &collider; });
}

void PhysicsManager::RemovePairsForRigidbody(const Rigidbody& body)
{
    RemovePairsMatching([&body](const TriggerPair& pair) {
        return (pair.trigger != nullptr && pair.trigger->GetAttachedRigidbody() == &body) ||
               (pair.other != nullptr && pair.other->GetAttachedRigidbody() == &body);
    });
}
