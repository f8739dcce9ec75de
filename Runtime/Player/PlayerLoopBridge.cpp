// Stand-in of the frame loop and of the pause state until their units land:
// a frame advances the clock, and the pause and
// focus entry points only record their state.
#include "Runtime/Player/PlayerLoopBridge.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Time/TimeManager.h"

MessageIdentifier kOnApplicationQuit("OnApplicationQuit", kMessageSendToScripts);

namespace
{
int s_PlayerPause = 0;
bool s_Focused = false;
bool s_RenderThisFrame = true;
}

void PlayerLoop()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->Update();
}

void RegisterCorePlayerLoopCallbacks()
{
}

void SetPlayerLoopRenderThisFrame(bool render)
{
    s_RenderThisFrame = render;
}

int GetPlayerPause()
{
    return s_PlayerPause;
}

void StorePlayerPauseState(int state)
{
    s_PlayerPause = state;
}

void SetPlayerFocus(bool focused)
{
    s_Focused = focused;
}

void NotifyLowMemory()
{
}

void SendMessageToAllActiveGameObjects(const MessageIdentifier& message)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(GameObject::GetTypeRecordStatic(), ids);
    for (InstanceID id : ids)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::IDToPointer(id));
        if (gameObject == nullptr || !gameObject->IsActive())
            continue;
        MessageData data;
        gameObject->SendMessageAny(message, data);
    }
}
