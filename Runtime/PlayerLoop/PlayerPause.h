#pragma once
#include <cstdint>

// The player's pause state, focus and low-memory handling, and the shell's
// pause entry points. Main thread only: the entry points the shell calls
// print "Warning: Calling KestuPause functions should be done on the main
// thread!" when called from another thread, then go on.

enum PlayerPauseState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPausedWithoutNotification = 1,
    kPlayerPausedByApplication = 2, // the shell stops calling the frame
};

// Pauses or resumes audio and playables, asks the time manager for a nominal
// step and, for states 0 and 2 with notify, invokes the playerPauseChanged
// callbacks. Ignored while no BuildSettings manager exists, when the state
// does not change, and for state 1 while the application has paused (2).
void SetPlayerPause(int32_t state, bool notify);
int32_t GetPlayerPause();
// Stores the state without any of SetPlayerPause's effects: the quit path
// marks the player paused while it asks the scripts, and restores it after.
void StorePlayerPauseState(int32_t state);

// Sends "OnApplicationFocus" to the active game objects; ignored while no
// BuildSettings manager exists.
void SetPlayerFocus(bool focused);
bool GetPlayerFocus();

// The lowMemoryWarning callbacks, then KestuEngine.Application.CallLowMemory.
void NotifyLowMemory();

// Shell entry points. KestuPause(1) pauses for the application, 0 resumes;
// it sends "OnApplicationPause" itself unless a message was queued for the
// frame (QueuePauseMessage before the last frame, QueueResumeMessage for the
// first frame after the resume), then saves the player preferences.
void KestuPause(int pause);
void QueuePauseMessage();
void QueueResumeMessage();
bool IsShellPaused();
void ShellSetFocus(bool focused);
void ShellLowMemory();

void WarnIfNotMainThread();
