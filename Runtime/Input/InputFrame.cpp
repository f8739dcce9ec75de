/*
 * Runs the per-frame sensor and touch updates and routes hardware keys to the input manager.
 */
#include "Runtime/Input/InputFrame.h"

#include "PlatformLayer/UIKit/Input/UIHardwareKeyboard.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Sensors/MotionSensors.h"
#include "Runtime/Input/Touch/TouchInput.h"

void StartInputFrame()
{
    UpdateMotionSamples();
    UpdateTouchesForFrame();
}

void ConnectHardwareKeyboard()
{
    UIHardwareKeyboard::shared().SetKeyHandler([](int32_t keyCode, bool down) {
        // Looked up on each key event, so keys arriving while no manager exists are dropped.
        if (InputManager* input = GetInputManagerPtr())
            input->SetKeyState(keyCode, down);
    });
}

void DisconnectHardwareKeyboard()
{
    UIHardwareKeyboard::shared().SetKeyHandler(nullptr);
}
