#pragma once
#include <cstdint>

// The fixed sizes of the input tables.
constexpr int32_t kKeyCodeCount = 570;               // key codes 0-569; 0 names no key
constexpr int32_t kMaxKeyNameLength = 24;            // bytes of the longest key name with its terminator
constexpr int32_t kFirstMouseButtonKey = 323;        // "mouse 0"; button b is 323 + b
constexpr int32_t kMouseButtonCount = 7;             // "mouse 0" to "mouse 6"
constexpr int32_t kFirstAnyJoystickButtonKey = 330;  // "joystick button 0", any joystick
constexpr int32_t kFirstJoystickButtonKey = 350;     // "joystick 1 button 0"
constexpr int32_t kButtonsPerJoystick = 20;          // buttons 0-19 of each joystick
constexpr int32_t kNamedJoystickCount = 11;          // joysticks 1-11 have key names
constexpr int32_t kJoystickRowCount = 12;            // rows of the joystick axis table: 0 all, 1-11 each
constexpr int32_t kJoystickAxisCount = 28;           // axes 0-27 of each row
constexpr int32_t kMaxTouches = 128;                 // simultaneous touches followed
constexpr int32_t kGUIDisplayCount = 8;              // displays the GUI keeps a state for
constexpr int32_t BTN_COUNT = 17;                    // buttons of one game controller
constexpr int32_t kPausableControllerCount = 4;      // controllers that keep a pause flag

static_assert(kFirstAnyJoystickButtonKey == kFirstMouseButtonKey + kMouseButtonCount, "joystick buttons follow the mouse buttons");
static_assert(kFirstJoystickButtonKey == kFirstAnyJoystickButtonKey + kButtonsPerJoystick, "numbered joysticks follow the generic buttons");
static_assert(kFirstJoystickButtonKey + kNamedJoystickCount * kButtonsPerJoystick == kKeyCodeCount, "joystick 11 button 19 is the last key code");
static_assert(kJoystickRowCount == kNamedJoystickCount + 1, "row 0 combines the numbered joysticks");
static_assert(BTN_COUNT <= kButtonsPerJoystick, "every controller button has a key name");
