#pragma once
#include <cstdint>

// Game controllers become joysticks 1, 2, ... of the input manager: their
// sticks and buttons are joystick axes and joystick buttons, and the generic
// "joystick button N" is held while button N is held on any controller.
// Main thread.

// End of the per-frame touch settle.
void PollGameControllers();
// Button 0-16 of a joystick: its numbered key follows the state, and the
// state joins the generic button's for this poll.
void ReportAggregatedJoystickButton(int32_t joystick, int32_t button, bool pressed);
// Forgets the loaded controller class and the pause flags, so the next poll
// loads the framework again; at shut-down and in tests.
void ResetGameControllerSupport();
