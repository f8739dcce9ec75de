#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Settings/ScreenManager.h"

int32_t ScreenBindings::get_width()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int32_t ScreenBindings::get_height()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float ScreenBindings::get_dpi()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}
