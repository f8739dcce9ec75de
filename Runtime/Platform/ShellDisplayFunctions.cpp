/*
 * Keeps one process-wide table of function pointers and routes the engine's display questions
 * through it. The wrappers fetch the table on each call, so entries installed later take effect at
 * once, and they test an entry for null before calling it.
 */
#include "Runtime/Platform/ShellDisplayFunctions.h"

ShellDisplayFunctions& GetShellDisplayFunctions()
{
    // Zero-initialised on first use, so the entries are null until they are written through the
    // returned reference.
    static ShellDisplayFunctions functions = {};
    return functions;
}

int32_t ShellDisplayCount()
{
    const ShellDisplayFunctions& shell = GetShellDisplayFunctions();
    return shell.displayCount != nullptr ? shell.displayCount() : 1;
}

bool ShellIsDisplayRendered(int32_t index)
{
    const ShellDisplayFunctions& shell = GetShellDisplayFunctions();
    // Matches the fallback count of 1: index 0 is rendered, index 1 is not.
    return shell.isDisplayRendered != nullptr ? shell.isDisplayRendered(index) : index == 0;
}

bool GetDisplayRenderingSize(int32_t index, int32_t& width, int32_t& height)
{
    const ShellDisplayFunctions& shell = GetShellDisplayFunctions();
    // A null entry ends the test before the call, so width and height keep the caller's values.
    return shell.displayRenderingSizeAt != nullptr && shell.displayRenderingSizeAt(index, width, height);
}

bool GetNativeDisplaySystemSize(void* nativeDisplay, int32_t& width, int32_t& height)
{
    const ShellDisplayFunctions& shell = GetShellDisplayFunctions();
    return shell.displaySystemSize != nullptr && shell.displaySystemSize(nativeDisplay, width, height);
}

bool GetNativeDisplayRenderingSize(void* nativeDisplay, int32_t& width, int32_t& height)
{
    const ShellDisplayFunctions& shell = GetShellDisplayFunctions();
    return shell.displayRenderingSize != nullptr && shell.displayRenderingSize(nativeDisplay, width, height);
}

void ShellOnTargetFrameRate(int32_t framesPerSecond)
{
    if (void (*changed)(int32_t) = GetShellDisplayFunctions().targetFrameRateChanged)
        changed(framesPerSecond);
}
