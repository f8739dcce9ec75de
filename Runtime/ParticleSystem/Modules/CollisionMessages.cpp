/*
 * Orders collision events by collider and notifies both game objects once per collider. Sending
 * detects repeats only against the last collider handled, so the events must be sorted first.
 * Objects are held by instance ID between sends, because a receiver may destroy either side.
 */
#include "Runtime/ParticleSystem/Modules/CollisionMessages.h"

#include <algorithm>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
void SendWithGameObject(GameObject& receiver, GameObject& argument)
{
    MessageData data(&NativeType::GameObject, static_cast<const void*>(&argument));
    receiver.SendMessageAny(BuiltinMessages::kOnParticleCollision, data);
}
// The game object of the live component with the ID, or null.
GameObject* ComponentGameObject(InstanceID id)
{
    Object* object = Object::IDToPointer(id);
    // The ID may name an object of another kind, so the type is checked before the cast.
    if (object == nullptr || !object->IsDerivedFrom(&NativeType::Component))
        return nullptr;
    return static_cast<Kestu::Component*>(object)->GetGameObjectPtr();
}
} // namespace

void SortParticleCollisionEvents(dynamic_array<ParticleCollisionEvent>& events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) { return a.colliderID < b.colliderID; });
}

void SendParticleCollisionMessages(const dynamic_array<ParticleCollisionEvent>& events, ParticleSystem& system)
{
    // Receivers may destroy objects: both sides are looked up again before each send.
    const InstanceID systemID = system.GetInstanceID();
    // For colliders 5, 5, 9 the second 5 is skipped, giving one exchange for 5 and one for 9.
    // Receivers must not change the event list, as the loop walks it directly.
    InstanceID handled = kInstanceIDNone;
    for (const ParticleCollisionEvent& event : events)
    {
        if (event.colliderID == handled)
            continue;
        GameObject* colliderObject = ComponentGameObject(event.colliderID);
        if (colliderObject == nullptr)
            continue;
        handled = event.colliderID;
        GameObject* systemObject = ComponentGameObject(systemID);
        // Without the system's game object no later collider has a partner, so the whole pass
        // ends.
        if (systemObject == nullptr)
            return;
        SendWithGameObject(*systemObject, *colliderObject);
        // The first message may have destroyed either object, so the earlier pointers are not
        // reused.
        colliderObject = ComponentGameObject(event.colliderID);
        systemObject = ComponentGameObject(systemID);
        if (colliderObject != nullptr && systemObject != nullptr)
            SendWithGameObject(*colliderObject, *systemObject);
    }
}
