#pragma once
#include <cstdint>
#include <functional>

// A keyboard attached to the device: presses and releases go to one handler
// (the shell hands them to the input manager) as engine key codes. Tests and
// the input replay press the keys. Main thread.
class UIHardwareKeyboard
{
public:
    using KeyHandler = std::function<void(int32_t keyCode, bool down)>;

    static UIHardwareKeyboard& shared();

    void SetKeyHandler(KeyHandler handler) { m_Handler = std::move(handler); }
    void Press(int32_t keyCode);
    void Release(int32_t keyCode);

private:
    KeyHandler m_Handler;
};

// The engine key code of a desktop key name ("Space", "LeftShift", "F1"),
// without regard to case; 0 for a name the table does not have.
int32_t DesktopKeyNameToKeyCode(const char* name);
