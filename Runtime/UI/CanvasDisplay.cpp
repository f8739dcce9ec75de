/*
 * Resolves a display index to a pixel size, asking a secondary display first and the screen
 * manager otherwise.
 */
#include "Runtime/UI/CanvasDisplay.h"

#include "Runtime/Platform/ShellDisplayFunctions.h"
#include "Runtime/Settings/ScreenManager.h"

namespace UI
{
bool IsSecondaryDisplay(int32_t display) { return display > 0 && display < ShellDisplayCount(); }

void GetCanvasDisplaySize(int32_t display, int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    // A failed size query also falls through to the screen's size.
    if (IsSecondaryDisplay(display) && GetDisplayRenderingSize(display, width, height))
        return;
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        width = screen->GetWidth();
        height = screen->GetHeight();
    }
}
} // namespace UI
