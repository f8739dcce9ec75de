#pragma once

// The mailbox through which the shell hands application events to the
// engine: the shell's platform callbacks only set flags, and the frame's
// slot 31 delivers them to the scripts, so no script runs inside a platform
// callback. Main thread only; the flags need no lock.

void SetDisplaysUpdatedPending();
void SetPauseMessagePending();
void SetResumeMessagePending();
void SetKeyboardShowPending();
bool IsPauseMessagePending();
bool IsResumeMessagePending();

// Slot 31: Display.FireDisplaysUpdated, then "OnApplicationPause"(true) for a
// pending pause, then "OnApplicationPause"(false) for a pending resume; each
// flag is cleared once delivered.
void DeliverPendingApplicationEvents();

// The shell's repaint, before the frame: shows the on-screen keyboard when
// showing it is pending.
void ShowPendingKeyboard();
