#include "Runtime/Input/Keyboard/Keyboard.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The keyboard record the managed object holds in its native pointer; null
// for a null object.
TouchScreenKeyboard* KeyboardOf(ScriptingObjectPtr self)
{
    return static_cast<TouchScreenKeyboard*>(ScriptingObjectGetCachedPtr(self));
}
}

void TouchScreenKeyboardBindings::Destroy(ScriptingObjectPtr self)
{
    if (TouchScreenKeyboard* keyboard = KeyboardOf(self))
    {
        ScriptingObjectSetCachedPtr(self, nullptr);
        delete keyboard;
    }
}

void TouchScreenKeyboardBindings::TouchScreenKeyboard_InternalConstructorHelper(ScriptingObjectPtr self, const TouchScreenKeyboardArguments* arguments,
                                                                                ScriptingStringPtr text, ScriptingStringPtr textPlaceholder)
{
    ThrowIfNullWithNullText(self);
    const TouchScreenKeyboardArguments& record = *ThrowIfNullWithNullText(arguments);
    const core::string initial = ScriptingStringRefToString(&text);
    const core::string placeholder = ScriptingStringRefToString(&textPlaceholder);
    // A second construction on one object replaces the first record.
    Destroy(self);
    TouchScreenKeyboard* keyboard = new TouchScreenKeyboard(initial.c_str(), record.keyboardType, record.autocorrection != 0, record.multiline != 0,
                                                            record.secure != 0, record.alert != 0, placeholder.c_str());
    ScriptingObjectSetCachedPtr(self, keyboard);
}

ScriptingStringPtr TouchScreenKeyboardBindings::get_text(ScriptingObjectPtr self)
{
    if (KeyboardOf(self) == nullptr)
        return ScriptingStringNew("");
    return ScriptingStringNew(KeyboardGetText().c_str());
}

void TouchScreenKeyboardBindings::set_text(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    if (KeyboardOf(self) != nullptr)
        KeyboardSetText(ScriptingStringRefToString(&value).c_str());
}

void TouchScreenKeyboardBindings::set_hideInput(bool value)
{
    KeyboardSetInputHidden(value);
}

bool TouchScreenKeyboardBindings::get_active(ScriptingObjectPtr self)
{
    return KeyboardOf(self) != nullptr && KeyboardIsActive();
}

void TouchScreenKeyboardBindings::set_active(ScriptingObjectPtr self, bool value)
{
    if (KeyboardOf(self) != nullptr)
        KeyboardSetVisible(value);
}

bool TouchScreenKeyboardBindings::get_done(ScriptingObjectPtr self)
{
    return KeyboardOf(self) != nullptr && KeyboardIsDone();
}

bool TouchScreenKeyboardBindings::get_wasCanceled(ScriptingObjectPtr self)
{
    return KeyboardOf(self) != nullptr && KeyboardWasCanceled();
}

bool TouchScreenKeyboardBindings::get_canGetSelection()
{
    return KeyboardCanGetSelection();
}

void TouchScreenKeyboardBindings::GetSelectionInternal(int32_t* start, int32_t* length)
{
    KeyboardGetSelection(ThrowIfNullWithNullText(start), ThrowIfNullWithNullText(length));
}
