#pragma once
#include <cstdint>

// What the OpenGL ES device asks of the application shell: the main
// display's GL context and the present. The device depends on no shell
// code, so the shell installs its entries before it creates the device and
// clears them after destroying it; a null entry means the shell does not
// provide it and the device does without (it then renders only where a
// context is already current, as tests arrange). Main thread.
struct GlesShellGlue
{
    // Makes the main display's context current on the calling thread (the
    // display's surface record is made on the way); whether the main view exists.
    bool (*createMasterGraphicsContext)(int32_t renderingAPI);
    bool (*makeMasterContextCurrent)();
    void (*releaseCurrentContext)();
    // Writes whether the context was lost.
    bool (*isContextLost)(uint8_t* lost);
    // The GL objects the shell keeps for the master context.
    void (*releaseMasterContextObjects)();
    // Hands the frame's statistics to the shell, which presents every display.
    void (*presentWithFrameStats)();
    // The rendering API the shell selected (2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal).
    int32_t (*selectedRenderingAPI)();
};

// The one table; entries are plain stores.
GlesShellGlue& GetGlesShellGlue();
