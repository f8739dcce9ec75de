#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

// The on-screen keyboard as engine code reaches it. Text is UTF-8. Queries
// without a keyboard instance answer false, empty or (0, 0). Main thread.

// Engine values: keyboard types 0-10 (8 and anything outside opens the
// default keyboard), autocorrection, alert appearance.
void KeyboardShow(int32_t type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text, const char* placeholder);
// The platform keyboard type for an engine keyboard type.
int32_t KeyboardTypeToPlatform(int32_t type);
void KeyboardSetVisible(bool visible);
// Also when a scene load completes.
void KeyboardHide();
void KeyboardSetText(const char* text);
core::string KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
// Kept as a wish; applied now when the keyboard is active, else when it is
// next positioned.
void KeyboardSetInputHidden(bool hide);
bool KeyboardCanGetSelection();
void KeyboardGetSelection(int32_t* location, int32_t* length);

// One keyboard a script opened. Constructing it opens the keyboard and marks
// it for showing at the shell's next repaint.
class TouchScreenKeyboard
{
public:
    TouchScreenKeyboard(const char* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                        const char* placeholder);
    // Frees only the keyboard's own record; the platform keyboard stays.
    ~TouchScreenKeyboard() = default;
    TouchScreenKeyboard(const TouchScreenKeyboard&) = delete;
    TouchScreenKeyboard& operator=(const TouchScreenKeyboard&) = delete;

    int32_t keyboardType;
    core::string placeholder;
    bool autocorrection;
    bool multiline;
    bool secure;
    bool alert;
};
