/*
 * Passes key presses and releases straight to the one installed handler, and finds key codes by
 * name in a table built from an include list.
 */
#include "PlatformLayer/UIKit/Input/UIHardwareKeyboard.h"

#include <strings.h>

namespace
{
struct DesktopKey
{
    const char* name;
    int32_t code;
};

constexpr DesktopKey kDesktopKeys[] = {
#define DESKTOP_KEY(name, code) {name, code},
#include "PlatformLayer/UIKit/Input/DesktopKeyNames.inc"
#undef DESKTOP_KEY
};
}

UIHardwareKeyboard& UIHardwareKeyboard::shared()
{
    static UIHardwareKeyboard keyboard;
    return keyboard;
}

void UIHardwareKeyboard::Press(int32_t keyCode)
{
    // Without a handler the key is dropped; nothing is queued or remembered as held.
    if (m_Handler)
        m_Handler(keyCode, true);
}

void UIHardwareKeyboard::Release(int32_t keyCode)
{
    if (m_Handler)
        m_Handler(keyCode, false);
}

int32_t DesktopKeyNameToKeyCode(const char* name)
{
    if (name == nullptr)
        return 0;
    for (const DesktopKey& key : kDesktopKeys)
    {
        if (strcasecmp(key.name, name) == 0)
            return key.code;
    }
    return 0;
}
