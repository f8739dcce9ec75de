#pragma once
#include <cstdint>

#include "Runtime/Core/Logging/LogAssert.h"

// The engine-side functions through which the shell reaches engine state:
// console output, keys and joysticks, accelerometer samples, the shared
// screen state and the graphics device's finish. Most only forward. Main
// thread.

void ShellSetLogConsoleHook(ConsoleHook hook);
void ShellSetJoystickPosition(int32_t joystick, int32_t axis, float value);
void ShellSetKeyState(int32_t key, bool down);
// 0 for a name that is no key.
int32_t ShellStringToKey(const char* name);
void ShellAddAccelerationSample(float x, float y, float z, double time);
bool ShellIsGyroAvailable();

// The view's size in pixels and its content orientation; returns the
// orientation the screen manager settles on for the view's shape.
int32_t ShellUpdateScreenFromView(int32_t pixelWidth, int32_t pixelHeight, int32_t orientation);
int32_t ShellOrientationToApply();
// Bit 1 << (orientation - 1) of the enabled-orientation mask.
bool ShellIsOrientationEnabled(int32_t orientation);
bool ShellOrientationRequestPending();
bool ShellAutorotationMode();
void ShellClearOrientationRequest();
// The requested width and height where above 0, else the screen's.
void ShellWantedSurfaceSize(int32_t& width, int32_t& height);
// Returns once the graphics device has done the work already submitted.
void ShellFinishRendering();
