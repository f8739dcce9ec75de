/*
 * Gives engine code plain functions over the single KeyboardDelegate and converts between UTF-8
 * and the delegate's UTF-16. KeyboardShow creates the delegate if needed and configures it; the
 * other functions only use one that already exists and otherwise do nothing or return an empty
 * answer. The wish to hide the input field is kept here as well, so that it survives until there
 * is a delegate to receive it.
 */
#include "Runtime/Input/Keyboard/Keyboard.h"

#include "Runtime/Input/Keyboard/KeyboardDelegate.h"
#include "Runtime/Input/InputPlatformFacts.h"

namespace
{
// A hide wish made before the keyboard exists waits for it.
bool s_HideInputWish = false;
}

// Engine and platform numbers coincide for the accepted types: 4 stays 4, while 8, -1 and 11 all
// give the default.
int32_t KeyboardTypeToPlatform(int32_t type)
{
    // The decimal pad (8) is not offered: it opens the default keyboard.
    if (type < 0 || type > 10 || type == 8)
        return UIKeyboardTypeDefault;
    return type;
}

// Only prepares the session: the keyboard comes up with KeyboardSetVisible(true). KeyboardIsActive
// already answers true after this call.
void KeyboardShow(int32_t type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text, const char* placeholder)
{
    KeyboardParams params;
    params.text = text;
    params.placeholder = placeholder;
    params.keyboardType = KeyboardTypeToPlatform(type);
    params.autocorrectionType = autocorrection ? UITextAutocorrectionTypeDefault : UITextAutocorrectionTypeNo;
    params.appearance = alert ? UIKeyboardAppearanceAlert : UIKeyboardAppearanceDefault;
    params.multiline = multiline;
    params.secure = secure;
    KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
    // Must come before setKeyboardParams, which decides from this wish whether the new session
    // hides its input.
    keyboard.SetPendingHideWish(s_HideInputWish);
    keyboard.setKeyboardParams(params);
}

void KeyboardSetVisible(bool visible)
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists())
    {
        if (visible)
            keyboard->show();
        else
            keyboard->hide();
    }
}

void KeyboardHide()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists())
        keyboard->hide();
}

void KeyboardSetText(const char* text)
{
    // Null clears the text, just as an empty string does.
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists())
        keyboard->setText(UTF16FromUTF8(text != nullptr ? text : ""));
}

core::string KeyboardGetText()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    if (keyboard == nullptr)
        return core::string();
    // After a cancel this is the text the keyboard was opened with, not what the user typed.
    return core::string(UTF8FromUTF16(keyboard->getText()));
}

bool KeyboardIsActive()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    return keyboard != nullptr && keyboard->active();
}

bool KeyboardIsDone()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    return keyboard != nullptr && keyboard->done();
}

bool KeyboardWasCanceled()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    return keyboard != nullptr && keyboard->canceled();
}

void KeyboardSetInputHidden(bool hide)
{
    s_HideInputWish = hide;
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    if (keyboard == nullptr)
        return;
    keyboard->SetPendingHideWish(hide);
    // On an inactive keyboard the wish waits until positionInput next calls updateInputHidden.
    if (keyboard->active())
        keyboard->updateInputHidden();
}

bool KeyboardCanGetSelection()
{
    // True as soon as the delegate exists, even if no input has been set up; the selection is then
    // an empty range.
    return KeyboardDelegate::InstanceIfExists() != nullptr;
}

void KeyboardGetSelection(int32_t* location, int32_t* length)
{
    KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    const NSRange selection = keyboard != nullptr ? keyboard->querySelection() : NSRange();
    // Either pointer may be null when the caller wants only the other value.
    if (location != nullptr)
        *location = static_cast<int32_t>(selection.location);
    if (length != nullptr)
        *length = static_cast<int32_t>(selection.length);
}

TouchScreenKeyboard::TouchScreenKeyboard(const char* text, int32_t type, bool autocorrect, bool multi, bool secureEntry, bool alertAppearance,
                                         const char* placeholderText)
    : keyboardType(type),
      placeholder(placeholderText != nullptr ? placeholderText : "", kMemInput),
      autocorrection(autocorrect),
      multiline(multi),
      secure(secureEntry),
      alert(alertAppearance)
{
    // The initial text is passed on but not kept in this record. The placeholder goes out from the
    // member, where null has already become an empty string.
    KeyboardShow(keyboardType, autocorrection, multiline, secure, alert, text, placeholder.c_str());
    if (GetInputPlatformFacts().setKeyboardShowPending != nullptr)
        GetInputPlatformFacts().setKeyboardShowPending();
}
