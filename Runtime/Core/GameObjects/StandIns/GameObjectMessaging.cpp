/*
 * Takes a snapshot of the game objects' instance IDs, then resolves each ID and checks that the
 * object is active just before sending it the message.
 */
#include "Runtime/Core/GameObjects/StandIns/GameObjectMessaging.h"

#include "Runtime/Core/GameObjects/GameObject.h"

void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data)
{
    // IDs first, each looked up again: a receiver may destroy the others.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(&NativeType::GameObject, ids);
    for (InstanceID id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr)
            continue;
        GameObject& gameObject = static_cast<GameObject&>(*object);
        // Tested at its turn, so an object deactivated by an earlier receiver is skipped.
        if (gameObject.IsActive())
            gameObject.SendMessageAny(message, data);
    }
}
