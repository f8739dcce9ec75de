/*
 * Passes cursor visibility and lock state through to the screen manager; without one, setting does
 * nothing and the state reads 0.
 */
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Settings/ScreenManager.h"

void CursorBindings::set_visible(bool value)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetShowCursor(value);
}

int32_t CursorBindings::get_lockState()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetLockState() : 0;
}
