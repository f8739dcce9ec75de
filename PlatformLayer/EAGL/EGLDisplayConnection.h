#pragma once
// Internal to the layer: the only header that includes EGL's.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "PlatformLayer/EAGL/EAGL.h"

// The process-wide EGL display the contexts are made on.
struct EGLDisplayConnection
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EAGLDisplayKind kind = kEAGLDisplayNone;
    bool hasNoConfigContexts = false; // EGL_KHR_no_config_context
    bool windowSystem = false;        // made on a window system's display
};

// Made once, on the first call from any thread.
const EGLDisplayConnection& GetEGLDisplayConnection();
