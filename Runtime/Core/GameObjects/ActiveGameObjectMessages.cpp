/*
 * Collects instance IDs first and turns each back into a pointer only at its turn, so no pointer
 * is held across another receiver's code. The shorter overloads wrap their argument in a
 * MessageData and forward to the one that loops.
 */
#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/NativeTypes.h"

void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, const MessageData& data)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(&NativeType::GameObject, ids);
    for (InstanceID id : ids)
    {
        // A receiver may have destroyed or deactivated the later ones.
        GameObject* gameObject = static_cast<GameObject*>(Object::IDToPointer(id));
        if (gameObject == nullptr || !gameObject->IsActive())
            continue;
        // Made anew for each receiver, so a change to it during one send cannot reach the next.
        MessageData copy = data;
        gameObject->SendMessageAny(message, copy);
    }
}

void SendMessageToAllActiveGameObjects(const MessageIdentifier& message)
{
    SendMessageToAllActiveGameObjects(message, MessageData());
}

void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, bool argument)
{
    SendMessageToAllActiveGameObjects(message, MessageData(&NativeType::Bool, argument));
}
