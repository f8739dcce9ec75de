/*
 * Passes the shell's calls on to the input manager, sensors, screen manager and graphics device,
 * and keeps no state of its own. Calls that need the input manager or the graphics device fetch
 * its pointer anew and do nothing while there is none.
 */
#include "Runtime/Platform/ShellGlue/ShellBridges.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Input/Sensors/MotionSensors.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"

void ShellSetLogConsoleHook(ConsoleHook hook)
{
    SetConsoleHook(hook);
}

void ShellSetJoystickPosition(int32_t joystick, int32_t axis, float value)
{
    // A position reported before the input manager exists is dropped, not kept for later.
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickPosition(joystick, axis, value);
}

void ShellSetKeyState(int32_t key, bool down)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(key, down);
}

int32_t ShellStringToKey(const char* name)
{
    // A null name gets the same answer as a name that is no key, and StringToKey is not called
    // with it.
    return name != nullptr ? StringToKey(name) : 0;
}

void ShellAddAccelerationSample(float x, float y, float z, double time)
{
    AddAccelerationSample(x, y, z, time);
}

bool ShellIsGyroAvailable()
{
    return IsGyroAvailable();
}

int32_t ShellUpdateScreenFromView(int32_t pixelWidth, int32_t pixelHeight, int32_t orientation)
{
    return UpdateScreenFromView(pixelWidth, pixelHeight, orientation);
}

int32_t ShellOrientationToApply()
{
    return GetOrientationToApply();
}

bool ShellIsOrientationEnabled(int32_t orientation)
{
    return IsOrientationEnabled(orientation);
}

bool ShellOrientationRequestPending()
{
    return IsOrientationRequestPending();
}

bool ShellAutorotationMode()
{
    return IsAutorotationRequested();
}

void ShellClearOrientationRequest()
{
    ClearOrientationRequest();
}

void ShellWantedSurfaceSize(int32_t& width, int32_t& height)
{
    // Starts at 0, so the outputs never receive an uninitialised value.
    int wanted[2] = {0, 0};
    GetWantedSurfaceSize(wanted[0], wanted[1]);
    width = wanted[0];
    height = wanted[1];
}

void ShellFinishRendering()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->FinishRendering();
}
