#pragma once
// What start-up and shut-down call of the per-frame loop and of the pause
// and focus handling. One file, so that the loop's own units take over by
// editing this file's source alone. Main thread.
#include "Runtime/Core/Objects/MessageIdentifier.h"

// One frame of the engine.
void PlayerLoop();
// Fills the engine's own frame slots; InitializeEngine calls it last.
void RegisterCorePlayerLoopCallbacks();
// The frame renders (false in batch mode).
void SetPlayerLoopRenderThisFrame(bool render);

// Player pause state: 0 running, 1 paused without notification, 2 paused by
// the application.
int GetPlayerPause();
// Stores the state without any of the effects of a pause change; used while
// quitting.
void StorePlayerPauseState(int state);
void SetPlayerFocus(bool focused);
void NotifyLowMemory();

// "OnApplicationQuit", without argument.
extern MessageIdentifier kOnApplicationQuit;
// Sends the message without argument to every game object that exists and
// is active in the hierarchy, over a list of IDs taken first (a receiver may
// destroy others).
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message);
