#pragma once
#include <string>

#include "PlatformLayer/Foundation/CGGeometry.h"

constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
constexpr const char* UIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

// The simulated on-screen keyboard: it comes up when a text input takes the
// focus and goes when the focus leaves, posting the platform's keyboard
// notifications with its frame in screen points; tests and the input replay
// type through it into the focused input. Main thread.
class UISoftwareKeyboard
{
public:
    static constexpr double kHeight = 216.0;

    static UISoftwareKeyboard& shared();

    // The screen in points; 320 x 480 at first.
    void SetScreenBounds(const CGRect& bounds) { m_Screen = bounds; }
    const CGRect& GetScreenBounds() const { return m_Screen; }
    bool IsShown() const { return m_Shown; }
    const CGRect& GetFrame() const { return m_Frame; }

    // Each answers false when no text input has the focus (or it refused).
    bool TypeText(const std::string& utf8);
    bool DeleteBackward();
    bool PressReturn();
    // The done or cancel button of the focused input's toolbar.
    bool TapToolbarItem(int32_t systemItem);
    // The keyboard moves (the user drags it, a rotation); posts the frame change.
    void MoveTo(const CGRect& frame);
    // The system takes the keyboard away without moving the focus.
    void HideBySystem();

    // Down, without notifications; for tests between runs.
    void Reset();

private:
    UISoftwareKeyboard();
    void FocusChanged(bool textInputFocused);
    void Post(const char* name);

    CGRect m_Screen = CGRectMake(0, 0, 320, 480);
    CGRect m_Frame;
    bool m_Shown = false;
};
