#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Platform/ShellDisplayFunctions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Settings/ScreenManager.h"

namespace
{
// The shell's display manager answers for the screens it drives (0 and 0
// for any other handle); without one the player drives one display, the
// screen, whose drawing surface has the screen's size both as the system and
// as the rendering extent. A null display is none and has no extent.
void WriteDisplayExtent(void* nativeDisplay, int32_t* width, int32_t* height, bool rendering)
{
    int32_t& outWidth = *ThrowIfNullWithNullText(width);
    int32_t& outHeight = *ThrowIfNullWithNullText(height);
    outWidth = 0;
    outHeight = 0;
    if (nativeDisplay == nullptr)
        return;
    const ShellDisplayFunctions& shell = GetShellDisplayFunctions();
    if (bool (*size)(void*, int32_t&, int32_t&) = rendering ? shell.displayRenderingSize : shell.displaySystemSize)
    {
        size(nativeDisplay, outWidth, outHeight);
        return;
    }
    if (const ScreenManager* screen = GetScreenManagerPtr())
    {
        outWidth = screen->GetWidth();
        outHeight = screen->GetHeight();
    }
}
}

void DisplayBindings::GetSystemExtImpl(void* nativeDisplay, int32_t* width, int32_t* height)
{
    WriteDisplayExtent(nativeDisplay, width, height, false);
}

void DisplayBindings::GetRenderingExtImpl(void* nativeDisplay, int32_t* width, int32_t* height)
{
    WriteDisplayExtent(nativeDisplay, width, height, true);
}

int32_t DisplayBindings::RelativeMouseAtImpl(int32_t, int32_t, int32_t* relativeX, int32_t* relativeY)
{
    *ThrowIfNullWithNullText(relativeX) = 0;
    *ThrowIfNullWithNullText(relativeY) = 0;
    return 0;
}
