/*
 * Ties a simulated keyboard to the first responder: the constructor registers a focus listener,
 * and FocusChanged turns focus moves into a shown flag, a frame and a notification. The typing
 * calls look up the focused input afresh each time and do not need the keyboard to be shown. The
 * listener exists only once shared() has run, so focus taken before that raises no keyboard.
 */
#include "PlatformLayer/UIKit/Input/UISoftwareKeyboard.h"

#include "PlatformLayer/Foundation/NSNotificationCenter.h"
#include "PlatformLayer/UIKit/Input/UITextInput.h"
#include "PlatformLayer/UIKit/Input/UIToolbar.h"

namespace
{
UITextInputView* FocusedInput()
{
    return dynamic_cast<UITextInputView*>(UIView::currentFirstResponder());
}

UIToolbar* ToolbarOf(UITextInputView* input)
{
    // A text view's own accessory toolbar is preferred to one further up the view tree.
    if (UITextView* view = dynamic_cast<UITextView*>(input))
    {
        if (UIToolbar* accessory = dynamic_cast<UIToolbar*>(view->inputAccessoryView()))
            return accessory;
    }
    for (UIView* parent = input->superview(); parent != nullptr; parent = parent->superview())
    {
        if (UIToolbar* toolbar = dynamic_cast<UIToolbar*>(parent))
            return toolbar;
    }
    return nullptr;
}
}

UISoftwareKeyboard& UISoftwareKeyboard::shared()
{
    static UISoftwareKeyboard keyboard;
    return keyboard;
}

UISoftwareKeyboard::UISoftwareKeyboard()
{
    // There is a single listener slot, so setting another listener later would disconnect the
    // keyboard.
    UIView::setFirstResponderListener([this](UIView*, UIView* current) { FocusChanged(dynamic_cast<UITextInputView*>(current) != nullptr); });
}

void UISoftwareKeyboard::Post(const char* name)
{
    NSNotification notification;
    notification.name = name;
    notification.userInfo[UIKeyboardFrameEndUserInfoKey] = m_Frame;
    NSNotificationCenter::defaultCenter().postNotification(notification);
}

void UISoftwareKeyboard::FocusChanged(bool textInputFocused)
{
    // Moving from one text input to another leaves the flag set, so neither branch runs and
    // nothing is posted.
    if (textInputFocused && !m_Shown)
    {
        m_Shown = true;
        // On the 320 x 480 screen the top edge is 480 - 216 = 264.
        m_Frame = CGRectMake(0, m_Screen.size.height - kHeight, m_Screen.size.width, kHeight);
        Post(UIKeyboardDidShowNotification);
    }
    else if (!textInputFocused && m_Shown)
    {
        m_Shown = false;
        m_Frame = CGRectMake(0, m_Screen.size.height, m_Screen.size.width, kHeight);
        Post(UIKeyboardWillHideNotification);
    }
}

bool UISoftwareKeyboard::TypeText(const std::string& utf8)
{
    UITextInputView* input = FocusedInput();
    return input != nullptr && input->typeText(UTF16FromUTF8(utf8));
}

bool UISoftwareKeyboard::DeleteBackward()
{
    UITextInputView* input = FocusedInput();
    if (input == nullptr)
        return false;
    input->deleteBackward();
    return true;
}

bool UISoftwareKeyboard::PressReturn()
{
    UITextInputView* input = FocusedInput();
    if (input == nullptr)
        return false;
    input->pressReturn();
    return true;
}

bool UISoftwareKeyboard::TapToolbarItem(int32_t systemItem)
{
    UITextInputView* input = FocusedInput();
    UIToolbar* toolbar = input != nullptr ? ToolbarOf(input) : nullptr;
    return toolbar != nullptr && toolbar->tapSystemItem(systemItem);
}

void UISoftwareKeyboard::MoveTo(const CGRect& frame)
{
    m_Frame = frame;
    // On a screen 480 high, a top edge at 264 counts as shown and one at 480 as hidden.
    m_Shown = frame.origin.y < m_Screen.size.height;
    Post(UIKeyboardDidChangeFrameNotification);
}

void UISoftwareKeyboard::HideBySystem()
{
    // The focus stays, so a later move to another text input counts as a fresh show.
    m_Shown = false;
    m_Frame = CGRectMake(0, m_Screen.size.height, m_Screen.size.width, kHeight);
    Post(UIKeyboardWillHideNotification);
}

void UISoftwareKeyboard::Reset()
{
    // Cleared before the resign, so that FocusChanged finds nothing to hide and posts nothing.
    m_Shown = false;
    m_Frame = CGRect();
    if (UIView* focused = UIView::currentFirstResponder())
        focused->resignFirstResponder();
    m_Shown = false;
}
