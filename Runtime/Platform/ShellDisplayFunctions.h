#pragma once
#include <cstdint>

// What the engine asks the shell of the displays it drives (display 0 is the
// main one; a native display handle is the shell's screen object), and the
// display link's news of the target frame rate. The shell's display manager
// installs its functions when it is made; before that, or where it leaves an
// entry null, the engine sees one display, the main one, rendered, with no
// sizes of its own (callers fall back to the screen manager's size). Main
// thread.
struct ShellDisplayFunctions
{
    int32_t (*displayCount)();
    bool (*isDisplayRendered)(int32_t index);
    // The display's rendering size (false when it has none), as kept in the
    // shell's rendering-size table.
    bool (*displayRenderingSizeAt)(int32_t index, int32_t& width, int32_t& height);
    // The sizes of a native display; false for one the shell does not drive.
    bool (*displaySystemSize)(void* nativeDisplay, int32_t& width, int32_t& height);
    bool (*displayRenderingSize)(void* nativeDisplay, int32_t& width, int32_t& height);
    // The target frame rate was set (the raw value scripts gave).
    void (*targetFrameRateChanged)(int32_t framesPerSecond);
};

ShellDisplayFunctions& GetShellDisplayFunctions();

int32_t ShellDisplayCount();
bool ShellIsDisplayRendered(int32_t index);
// False, with the outputs untouched, for a display without an entry.
bool GetDisplayRenderingSize(int32_t index, int32_t& width, int32_t& height);
bool GetNativeDisplaySystemSize(void* nativeDisplay, int32_t& width, int32_t& height);
bool GetNativeDisplayRenderingSize(void* nativeDisplay, int32_t& width, int32_t& height);
void ShellOnTargetFrameRate(int32_t framesPerSecond);
