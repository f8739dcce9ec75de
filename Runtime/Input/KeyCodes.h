#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Input/InputLimits.h"

// Key codes name keys, mouse buttons and joystick buttons; every code has a
// lower-case name (empty for unused codes), the vocabulary of the axis
// settings and of the scripts' key queries.

// 0 for the empty name and for a name that is not in the table.
int32_t StringToKey(const char* name);
int32_t StringToKey(const core::string& name);
// The empty string outside 0-569 and for codes without a name.
const char* KeyToString(int32_t code);

// The name-to-code map: built by the input manager's class registration at
// start-up and freed at shut-down. A lookup before the build builds it.
void InitializeKeyNameMap();
void CleanupKeyNameMap();

constexpr int32_t MouseButtonKey(int32_t button) { return kFirstMouseButtonKey + button; }
constexpr int32_t AnyJoystickButtonKey(int32_t button) { return kFirstAnyJoystickButtonKey + button; }
// 0 for joysticks outside 1-11 and buttons outside 0-19: they have no name.
constexpr int32_t JoystickButtonKey(int32_t joystick, int32_t button)
{
    if (joystick < 1 || joystick > kNamedJoystickCount || button < 0 || button >= kButtonsPerJoystick)
        return 0;
    return kFirstJoystickButtonKey + kButtonsPerJoystick * (joystick - 1) + button;
}
