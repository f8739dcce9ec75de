#pragma once
#include <cstdint>

// Small device services the engine asks of the shell. Main thread.

bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);
// The device model begins with "iPhone"; computed on the first call and kept.
bool IsPhoneModel();
// Stops orientation notifications if the device is sending them.
void EndDeviceOrientationNotifications();
// Called when the player's focus or pause state changes; nothing to do here.
void PlatformFocusChanged(bool focused);
void PlatformPauseChanged(bool paused);
