#include "PlatformLayer/EAGL/EGLDisplayConnection.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "PlatformLayer/Foundation/PlatformLogSink.h"

namespace
{
std::atomic<bool> s_PreferPbuffer{false};
std::atomic<void*> s_WindowSystemDisplay{nullptr};
std::atomic<bool> s_DisplayMade{false};

EGLDisplay OpenX11PlatformDisplay(void* x11Display)
{
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!EAGLListHasName(clientExtensions, "EGL_EXT_platform_x11") && !EAGLListHasName(clientExtensions, "EGL_KHR_platform_x11"))
        return EGL_NO_DISPLAY;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_X11_KHR, x11Display, nullptr);
}

EGLDisplay OpenSurfacelessPlatformDisplay()
{
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!EAGLListHasName(clientExtensions, "EGL_MESA_platform_surfaceless") || !EAGLListHasName(clientExtensions, "EGL_EXT_platform_base"))
        return EGL_NO_DISPLAY;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// Terminating the display unloads the driver, and with it the static data
// that holds the driver's own allocations: they would then look leaked. The
// process is ending anyway, so the driver (and what it loaded) stays mapped.
int KeepDriverLoaded(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "/dri/") != nullptr)
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// Run by exit(), before the static destructors of the libraries and before the
// leak checker's scan. Mesa's llvmpipe keeps its rasteriser and compute
// threads until the screen goes, and the screen goes only when the display is
// terminated with no context current: left alive, those threads sit in the
// process while it ends, and a thread scan at exit can trip over them.
void TerminateDisplayAtExit()
{
    const EGLDisplayConnection& connection = GetEGLDisplayConnection();
    if (connection.display == EGL_NO_DISPLAY)
        return;
    // Contexts current on this thread in either client API.
    for (EGLenum api : {EGL_OPENGL_ES_API, EGL_OPENGL_API})
        if (eglBindAPI(api) == EGL_TRUE)
            eglMakeCurrent(connection.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglReleaseThread();
    dl_iterate_phdr(&KeepDriverLoaded, nullptr);
    eglTerminate(connection.display);
}

bool Initialize(EGLDisplay display)
{
    EGLint major = 0;
    EGLint minor = 0;
    return display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) == EGL_TRUE;
}

EGLDisplayConnection OpenDisplay()
{
    EGLDisplayConnection connection;
    if (void* x11Display = s_WindowSystemDisplay.load())
    {
        EGLDisplay display = OpenX11PlatformDisplay(x11Display);
        if (Initialize(display))
        {
            const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
            connection.display = display;
            connection.windowSystem = true;
            connection.hasNoConfigContexts = EAGLListHasName(extensions, "EGL_KHR_no_config_context");
            connection.kind = EAGLListHasName(extensions, "EGL_KHR_surfaceless_context") ? kEAGLDisplaySurfaceless : kEAGLDisplayPbuffer;
            return connection;
        }
        PLATFORM_LOG_WARNING("EAGL: the window system's display cannot be used (EGL error 0x%04X)", eglGetError());
    }
    // Mesa's surfaceless platform needs no window system; the default display
    // is the way in on drivers without it.
    EGLDisplay display = OpenSurfacelessPlatformDisplay();
    if (!Initialize(display))
    {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (!Initialize(display))
        {
            PLATFORM_LOG_WARNING("EAGL: no EGL display could be made (EGL error 0x%04X)", eglGetError());
            return connection;
        }
    }
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    connection.display = display;
    connection.hasNoConfigContexts = EAGLListHasName(extensions, "EGL_KHR_no_config_context");
    const bool surfaceless = EAGLListHasName(extensions, "EGL_KHR_surfaceless_context") && !s_PreferPbuffer.load();
    connection.kind = surfaceless ? kEAGLDisplaySurfaceless : kEAGLDisplayPbuffer;
    return connection;
}
} // namespace

bool EAGLListHasName(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || *name == '\0')
        return false;
    const size_t length = std::strlen(name);
    for (const char* cursor = list; *cursor != '\0';)
    {
        while (*cursor == ' ')
            ++cursor;
        const char* end = cursor;
        while (*end != '\0' && *end != ' ')
            ++end;
        if (static_cast<size_t>(end - cursor) == length && std::strncmp(cursor, name, length) == 0)
            return true;
        cursor = end;
    }
    return false;
}

const EGLDisplayConnection& GetEGLDisplayConnection()
{
    static std::once_flag once;
    static EGLDisplayConnection connection;
    std::call_once(once, [] {
        s_DisplayMade.store(true);
        connection = OpenDisplay();
        if (connection.display != EGL_NO_DISPLAY)
            std::atexit(TerminateDisplayAtExit);
    });
    return connection;
}

bool EAGLUseWindowSystemDisplay(void* x11Display)
{
    if (s_DisplayMade.load())
        return false;
    s_WindowSystemDisplay.store(x11Display);
    return true;
}

bool EAGLHasWindowSystemDisplay()
{
    return GetEGLDisplayConnection().windowSystem;
}

EAGLDisplayKind EAGLGetDisplayKind()
{
    return GetEGLDisplayConnection().kind;
}

void EAGLPreferPbufferDisplay(bool prefer)
{
    s_PreferPbuffer.store(prefer);
}

void* EAGLGetProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
