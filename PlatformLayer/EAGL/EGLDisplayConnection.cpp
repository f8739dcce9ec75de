#include "PlatformLayer/EAGL/EGLDisplayConnection.h"

#include <atomic>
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
