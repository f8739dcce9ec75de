#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Settings/ScreenManager.h"

namespace
{
// The player drives one display, the screen: its drawing surface has the
// screen's size, both as the system and as the rendering extent. A null
// display is none and has no extent.
void WriteScreenExtent(const void* nativeDisplay, int32_t* width, int32_t* height)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    const bool known = nativeDisplay != nullptr && screen != nullptr;
    *ThrowIfNullWithNullText(width) = known ? screen->GetWidth() : 0;
    *ThrowIfNullWithNullText(height) = known ? screen->GetHeight() : 0;
}
}

void DisplayBindings::GetSystemExtImpl(void* nativeDisplay, int32_t* width, int32_t* height)
{
    WriteScreenExtent(nativeDisplay, width, height);
}

void DisplayBindings::GetRenderingExtImpl(void* nativeDisplay, int32_t* width, int32_t* height)
{
    WriteScreenExtent(nativeDisplay, width, height);
}

int32_t DisplayBindings::RelativeMouseAtImpl(int32_t, int32_t, int32_t* relativeX, int32_t* relativeY)
{
    *ThrowIfNullWithNullText(relativeX) = 0;
    *ThrowIfNullWithNullText(relativeY) = 0;
    return 0;
}
