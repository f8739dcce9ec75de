/*
 * Turns connected game controllers into joystick axes and buttons once per poll.
 * PollGameControllers clears the generic button flags, lets each controller report under its own
 * joystick number, then writes the flags to the input manager as the generic keys. That order
 * matters, because the flags gather presses with OR and would otherwise keep old ones or show only
 * part of the controllers. Pause presses come from a handler outside the poll and wait in flags
 * that the next poll consumes. All of this shares one lazily built state, which
 * ResetGameControllerSupport puts back to unloaded.
 */
#include "Runtime/Input/Sensors/GameControllers.h"

#include "PlatformLayer/GameController/GCController.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Input/InputManager.h"

namespace
{
// The generic button's press state for one poll: true as soon as one controller holds the button.
struct AggregatedButton
{
    int32_t keyCode = 0;  // "joystick button N"
    bool pressed = false;
};

struct ControllerState
{
    // Records that loading was tried, not that it worked; the class pointer can still be null
    // afterwards.
    bool loaded = false;
    const GCControllerClass* controllerClass = nullptr;
    // Indexed by the controller's place in the controller list, not by joystick number, which is
    // one higher.
    bool pauseFlags[kPausableControllerCount] = {};
    AggregatedButton buttons[BTN_COUNT];
};

ControllerState& GameControllerState()
{
    static ControllerState state;
    return state;
}

// Runs once until a reset, even when no class was found. The key codes are filled in regardless,
// because the end of each poll writes every generic key with or without controllers.
void LoadControllerSupport(ControllerState& state)
{
    state.loaded = true;
    state.controllerClass = LoadGameControllerClass(kGameControllerFrameworkPath, "GCController");
    for (int32_t button = 0; button < BTN_COUNT; ++button)
        state.buttons[button].keyCode = StringToKey(Format("joystick button %d", button));
}

// Finds the controller by identity in the current list and flips the flag at its place. A
// controller that is not listed, or sits past the last pausable place, changes nothing.
void TogglePauseFlag(GCController* controller)
{
    ControllerState& state = GameControllerState();
    // A handler may still be called after a reset, when there is no class to ask for the list.
    if (state.controllerClass == nullptr)
        return;
    const std::vector<StrongRef<GCController>>& list = state.controllerClass->controllers();
    for (size_t index = 0; index < list.size() && index < static_cast<size_t>(kPausableControllerCount); ++index)
    {
        if (list[index].get() == controller)
        {
            state.pauseFlags[index] = !state.pauseFlags[index];
            return;
        }
    }
}

void SetAxis(InputManager* input, int32_t joystick, int32_t axis, float value)
{
    if (input != nullptr)
        input->SetJoystickPosition(joystick, axis, value);
}

// The element's press state as the numbered button and its depth as the
// axis of the same number.
void ReportButton(InputManager* input, int32_t joystick, int32_t button, const GCControllerButtonInput& element)
{
    // This goes through the aggregating function, so the press also reaches the generic button.
    ReportAggregatedJoystickButton(joystick, button, element.pressed);
    SetAxis(input, joystick, button, element.value);
}

// A template because both profiles have these elements under the same names without this code
// needing a common base. The numbers are the joystick's layout: changing one moves both the button
// and the axis.
template <class Profile>
void ReportCommonButtons(InputManager* input, int32_t joystick, const Profile& profile)
{
    ReportButton(input, joystick, 4, profile.dpad.up);
    ReportButton(input, joystick, 5, profile.dpad.right);
    ReportButton(input, joystick, 6, profile.dpad.down);
    ReportButton(input, joystick, 7, profile.dpad.left);
    ReportButton(input, joystick, 8, profile.leftShoulder);
    ReportButton(input, joystick, 9, profile.rightShoulder);
    ReportButton(input, joystick, 12, profile.buttonY);
    ReportButton(input, joystick, 13, profile.buttonB);
    ReportButton(input, joystick, 14, profile.buttonA);
    ReportButton(input, joystick, 15, profile.buttonX);
}

void PollController(InputManager* input, GCController& controller, size_t index)
{
    ControllerState& state = GameControllerState();
    // List places start at 0 and joysticks at 1, so the first controller is joystick 1.
    const int32_t joystick = static_cast<int32_t>(index) + 1;
    // Installed on first sight of a controller; a handler that is already there is kept.
    if (!controller.controllerPausedHandler())
        controller.setControllerPausedHandler(&TogglePauseFlag);

    // The extended profile is asked for first and the plain one only when it is absent, so one
    // controller never reports through both.
    if (const GCExtendedGamepad* extended = controller.extendedGamepad())
    {
        // Stick y points up on the controller and down on the joystick axes.
        SetAxis(input, joystick, 0, extended->leftThumbstick.xAxis.value);
        SetAxis(input, joystick, 1, -extended->leftThumbstick.yAxis.value);
        SetAxis(input, joystick, 2, extended->rightThumbstick.xAxis.value);
        SetAxis(input, joystick, 3, -extended->rightThumbstick.yAxis.value);
        ReportCommonButtons(input, joystick, *extended);
        ReportButton(input, joystick, 10, extended->leftTrigger);
        ReportButton(input, joystick, 11, extended->rightTrigger);
    }
    else if (const GCGamepad* gamepad = controller.gamepad())
    {
        // Without thumbsticks the directional pad drives axes 0 and 1, with y negated as for a
        // stick, and still reports as buttons 4 to 7.
        SetAxis(input, joystick, 0, gamepad->dpad.xAxis.value);
        SetAxis(input, joystick, 1, -gamepad->dpad.yAxis.value);
        ReportCommonButtons(input, joystick, *gamepad);
    }

    if (const GCMotion* motion = controller.motion())
    {
        const double values[] = {motion->gravity.x,          motion->gravity.y,          motion->gravity.z,
                                 motion->userAcceleration.x, motion->userAcceleration.y, motion->userAcceleration.z,
                                 motion->rotationRate.x,     motion->rotationRate.y,     motion->rotationRate.z,
                                 motion->attitude.x,         motion->attitude.y,         motion->attitude.z,
                                 motion->attitude.w};
        // The array order fixes the axis numbers: gravity.x at i = 0 goes to axis 15, attitude.w
        // at i = 12 to axis 27.
        for (int32_t i = 0; i < 13; ++i)
            SetAxis(input, joystick, 15 + i, static_cast<float>(values[i]));
    }

    // A pause press shows as button 0 for the one poll after it.
    bool paused = false;
    // Controllers past the flag array always report button 0 as released.
    if (index < static_cast<size_t>(kPausableControllerCount))
    {
        paused = state.pauseFlags[index];
        state.pauseFlags[index] = false;
    }
    ReportAggregatedJoystickButton(joystick, 0, paused);
}
}

void ReportAggregatedJoystickButton(int32_t joystick, int32_t button, bool pressed)
{
    AssertMsg(button < BTN_COUNT, "buttonNum < BTN_COUNT");
    // Returns before the number is used as an array index below.
    if (button < 0 || button >= BTN_COUNT)
        return;
    InputManager* input = GetInputManagerPtr();
    const int32_t code = JoystickButtonKey(joystick, button);
    // A zero code means there is no key to set for this pair; the generic flag below is still
    // updated.
    if (input != nullptr && code != 0)
        input->SetKeyState(code, pressed);
    // OR keeps a press from an earlier controller: if joystick 1 holds button 14 and joystick 2
    // does not, the flag stays true.
    GameControllerState().buttons[button].pressed |= pressed;
}

void PollGameControllers()
{
    ControllerState& state = GameControllerState();
    if (!state.loaded)
        LoadControllerSupport(state);
    for (AggregatedButton& button : state.buttons)
        button.pressed = false;

    InputManager* input = GetInputManagerPtr();
    if (state.controllerClass != nullptr)
    {
        // Pause handlers run outside the poll; a copy keeps the list steady.
        const std::vector<StrongRef<GCController>> controllers = state.controllerClass->controllers();
        for (size_t index = 0; index < controllers.size(); ++index)
            PollController(input, *controllers[index], index);
    }

    if (input != nullptr)
    {
        // Written once after all controllers, so a released button on one cannot undo a press on
        // another. With no controllers, every generic key is released here.
        for (const AggregatedButton& button : state.buttons)
            input->SetKeyState(button.keyCode, button.pressed);
    }
}

void ResetGameControllerSupport()
{
    GameControllerState() = ControllerState();
}
