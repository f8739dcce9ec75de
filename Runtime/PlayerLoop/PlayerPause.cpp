/*
 * Keeps the player's pause state and focus flag and turns the shell's pause, resume, focus and
 * low-memory calls into engine effects and script messages. KestuPause sends the pause message
 * itself unless QueuePauseMessage or QueueResumeMessage has left that to the frame, then passes
 * the state on to SetPlayerPause. The state, the focus flag and the queued flag are plain statics
 * without a lock, so calls belong on the main thread.
 */
#include "Runtime/PlayerLoop/PlayerPause.h"

#include <cstdio>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/IAudio.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/PlayerLoop/ApplicationMessages.h"
#include "Runtime/Platform/PlayerPreferences.h"
#include "Runtime/PlayerLoop/PendingApplicationEvents.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
int32_t s_PlayerPauseState = kPlayerRunning;
bool s_PlayerHasFocus = false;
// A pause or resume message is queued for the next frame's slot 31, so
// KestuPause must not send one itself.
bool s_PauseMessageQueued = false;

// Pause and focus changes wait until the global managers are loaded.
bool GlobalManagersLoaded() { return GameManagerExists(kManagerSlotBuildSettings); }
}

void SetPlayerPause(int32_t state, bool notify)
{
    // A pause without notification cannot replace an application pause, but going from 1 to 2 does
    // pass and repeats the pause calls below.
    if (state == s_PlayerPauseState || (state == kPlayerPausedWithoutNotification && s_PlayerPauseState == kPlayerPausedByApplication))
        return;
    // The request is dropped, not kept: the state stays as it was, so the caller has to ask again
    // later.
    if (!GlobalManagersLoaded())
        return;

    const bool paused = state != kPlayerRunning;
    if (IAudio* audio = GetIAudio())
        audio->SetApplicationPause(paused);
    if (DirectorManager* director = GetDirectorManager())
        director->NotifyApplicationPause(paused);
    if (TimeManager* time = GetTimeManagerPtr())
        time->RequestNominalStep();
    if (state == kPlayerPausedByApplication)
    {
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            // Entering state 2 gives up the cursor; leaving it does not restore either setting
            // here.
            screen->SetCursorInsideWindow(false);
            screen->SetAllowCursorLock(false);
        }
    }
    // GetPlayerPause still gives the old state during the calls above and gives the new one inside
    // the callbacks below.
    s_PlayerPauseState = state;
    if (notify && state != kPlayerPausedWithoutNotification)
        GlobalCallbacks::Get().playerPauseChanged.Invoke(state == kPlayerPausedByApplication);
}

int32_t GetPlayerPause() { return s_PlayerPauseState; }
void StorePlayerPauseState(int32_t state) { s_PlayerPauseState = state; }

void SetPlayerFocus(bool focused)
{
    if (!GlobalManagersLoaded())
        return;
    // There is no test for a change, so setting the same focus twice sends the message twice.
    s_PlayerHasFocus = focused;
    SendMessageToAllActiveGameObjects(ApplicationMessages::kOnApplicationFocus, focused);
}

bool GetPlayerFocus() { return s_PlayerHasFocus; }

void NotifyLowMemory()
{
    GlobalCallbacks::Get().lowMemoryWarning.Invoke();
    CallCoreModuleStaticMethod(GetCoreModuleScriptingClasses().application_CallLowMemory);
}

void WarnIfNotMainThread()
{
    if (!CurrentThreadIsMainThread())
        std::printf("Warning: Calling KestuPause functions should be done on the main thread!\n");
}

void KestuPause(int pause)
{
    WarnIfNotMainThread();
    // Sent before SetPlayerPause, so scripts handling the message still run with the old pause
    // state.
    if (!s_PauseMessageQueued)
        SendMessageToAllActiveGameObjects(ApplicationMessages::kOnApplicationPause, pause == 1);
    // A queued message stands in for one KestuPause call only; the next call sends its own again.
    s_PauseMessageQueued = false;
    SetPlayerPause(pause != 0 ? kPlayerPausedByApplication : kPlayerRunning, true);
    UserDefaultsSynchronize();
}

void QueuePauseMessage()
{
    WarnIfNotMainThread();
    // Does nothing while a resume message still waits for its frame, so a pause and a resume are
    // not both pending.
    if (s_PlayerPauseState != kPlayerPausedByApplication && !IsResumeMessagePending())
    {
        s_PauseMessageQueued = true;
        SetPauseMessagePending();
    }
}

void QueueResumeMessage()
{
    WarnIfNotMainThread();
    // The mirror case: queued in state 2, the message is left to the frame, and the KestuPause(0)
    // that follows only changes the state.
    if (s_PlayerPauseState == kPlayerPausedByApplication && !IsPauseMessagePending())
    {
        s_PauseMessageQueued = true;
        SetResumeMessagePending();
    }
}

bool IsShellPaused() { return s_PlayerPauseState == kPlayerPausedByApplication; }
void ShellSetFocus(bool focused) { SetPlayerFocus(focused); }
void ShellLowMemory() { NotifyLowMemory(); }
