/*
 * Keeps application events as flags until the frame, or the repaint for the keyboard, acts on
 * them. A flag holds no count, so two pause requests before a delivery reach the scripts as one
 * message.
 */
#include "Runtime/PlayerLoop/PendingApplicationEvents.h"

#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Input/Keyboard/KeyboardDelegate.h"
#include "Runtime/PlayerLoop/ApplicationMessages.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"

namespace
{
bool s_DisplaysUpdatedPending = false;
bool s_PauseMessagePending = false;
bool s_ResumeMessagePending = false;
bool s_KeyboardShowPending = false;
}

void SetDisplaysUpdatedPending() { s_DisplaysUpdatedPending = true; }
void SetPauseMessagePending() { s_PauseMessagePending = true; }
void SetResumeMessagePending() { s_ResumeMessagePending = true; }
void SetKeyboardShowPending() { s_KeyboardShowPending = true; }
bool IsPauseMessagePending() { return s_PauseMessagePending; }
bool IsResumeMessagePending() { return s_ResumeMessagePending; }

void DeliverPendingApplicationEvents()
{
    // Each flag is cleared before its delivery: a script that queues the
    // same event again gets it in the next frame, not in a loop.
    if (s_DisplaysUpdatedPending)
    {
        s_DisplaysUpdatedPending = false;
        CallCoreModuleStaticMethod(GetCoreModuleScriptingClasses().display_FireDisplaysUpdated);
    }
    // Read only now, so a pause flagged by the displays call above still goes out in this pass.
    // Pause precedes resume: with both pending, scripts get true, then false, whichever was set
    // first.
    if (s_PauseMessagePending)
    {
        s_PauseMessagePending = false;
        SendMessageToAllActiveGameObjects(ApplicationMessages::kOnApplicationPause, true);
    }
    if (s_ResumeMessagePending)
    {
        s_ResumeMessagePending = false;
        SendMessageToAllActiveGameObjects(ApplicationMessages::kOnApplicationPause, false);
    }
}

void ShowPendingKeyboard()
{
    if (!s_KeyboardShowPending)
        return;
    // Here the flag is cleared after the call, so a request made while show() runs is folded into
    // this one.
    KeyboardDelegate::Instance().show();
    s_KeyboardShowPending = false;
}
