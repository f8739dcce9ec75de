#include "PlatformLayer/EAGL/EAGLWindowSurface.h"

#include <dlfcn.h>

#include <mutex>

#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/EGLDisplayConnection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
constexpr uint32_t kGLReadFramebuffer = 0x8CA8;
constexpr uint32_t kGLDrawFramebuffer = 0x8CA9;
constexpr uint32_t kGLReadFramebufferBinding = 0x8CAA;
constexpr uint32_t kGLDrawFramebufferBinding = 0x8CA6;
constexpr uint32_t kGLColorAttachment0 = 0x8CE0;
constexpr uint32_t kGLRenderbuffer = 0x8D41;
constexpr uint32_t kGLScissorTest = 0x0C11;
constexpr uint32_t kGLColorBufferBit = 0x4000;
constexpr uint32_t kGLLinear = 0x2601;
constexpr uint32_t kGLNearest = 0x2600;
constexpr uint32_t kGLTexture2D = 0x0DE1;
constexpr uint32_t kGLTextureBinding2D = 0x8069;
constexpr uint32_t kGLTextureMinFilter = 0x2801;
constexpr uint32_t kGLTextureMagFilter = 0x2800;
constexpr uint32_t kGLRGBA = 0x1908;
constexpr uint32_t kGLRGBA8 = 0x8058;
constexpr uint32_t kGLUnsignedByte = 0x1401;
constexpr uint32_t kGLPixelPackBufferBinding = 0x88ED;
constexpr uint32_t kGLPackAlignment = 0x0D05;
constexpr uint32_t kGLUnpackAlignment = 0x0CF5;

// The few GL calls of a present, from the same library as the others.
struct WindowGL
{
    void (*glGetIntegerv)(uint32_t, int32_t*);
    void (*glGenFramebuffers)(int32_t, uint32_t*);
    void (*glDeleteFramebuffers)(int32_t, const uint32_t*);
    void (*glBindFramebuffer)(uint32_t, uint32_t);
    void (*glFramebufferRenderbuffer)(uint32_t, uint32_t, uint32_t, uint32_t);
    void (*glFramebufferTexture2D)(uint32_t, uint32_t, uint32_t, uint32_t, int32_t);
    void (*glBlitFramebuffer)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t);
    uint8_t (*glIsEnabled)(uint32_t);
    void (*glEnable)(uint32_t);
    void (*glDisable)(uint32_t);
    void (*glGenTextures)(int32_t, uint32_t*);
    void (*glDeleteTextures)(int32_t, const uint32_t*);
    void (*glBindTexture)(uint32_t, uint32_t);
    void (*glTexParameteri)(uint32_t, uint32_t, int32_t);
    void (*glTexImage2D)(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, const void*);
    void (*glPixelStorei)(uint32_t, int32_t);
    void (*glReadPixels)(int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, void*);
};

template <typename Function>
bool Resolve(void* library, Function& entry, const char* name)
{
    entry = library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    return entry != nullptr;
}

const WindowGL* GetWindowGL()
{
    static std::once_flag once;
    static WindowGL gl = {};
    static bool complete = false;
    std::call_once(once, [] {
        void* library = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
        complete = Resolve(library, gl.glGetIntegerv, "glGetIntegerv") && Resolve(library, gl.glGenFramebuffers, "glGenFramebuffers") &&
                   Resolve(library, gl.glDeleteFramebuffers, "glDeleteFramebuffers") &&
                   Resolve(library, gl.glBindFramebuffer, "glBindFramebuffer") &&
                   Resolve(library, gl.glFramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
                   Resolve(library, gl.glFramebufferTexture2D, "glFramebufferTexture2D") &&
                   Resolve(library, gl.glBlitFramebuffer, "glBlitFramebuffer") && Resolve(library, gl.glIsEnabled, "glIsEnabled") &&
                   Resolve(library, gl.glEnable, "glEnable") && Resolve(library, gl.glDisable, "glDisable") &&
                   Resolve(library, gl.glGenTextures, "glGenTextures") && Resolve(library, gl.glDeleteTextures, "glDeleteTextures") &&
                   Resolve(library, gl.glBindTexture, "glBindTexture") && Resolve(library, gl.glTexParameteri, "glTexParameteri") &&
                   Resolve(library, gl.glTexImage2D, "glTexImage2D") && Resolve(library, gl.glPixelStorei, "glPixelStorei") &&
                   Resolve(library, gl.glReadPixels, "glReadPixels");
    });
    return complete ? &gl : nullptr;
}

void LogEGLFailure(const char* what)
{
    LogMessageWithLocation(FormatString("EAGL: %s failed (EGL error 0x%04X)", what, eglGetError()), 0, "", __LINE__, kLogModeError);
}

// The first window config of the visual, or any window config for visual 0.
EGLConfig ChooseWindowConfig(EGLDisplay display, uint64_t visualId)
{
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_RED_SIZE, 8,
                                 EGL_GREEN_SIZE,   8,              EGL_BLUE_SIZE,       8,                   EGL_NONE};
    EGLint count = 0;
    if (eglChooseConfig(display, attributes, nullptr, 0, &count) != EGL_TRUE || count < 1)
        return nullptr;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglChooseConfig(display, attributes, configs.data(), count, &count);
    for (EGLint i = 0; i < count && visualId != 0; ++i)
    {
        EGLint visual = 0;
        if (eglGetConfigAttrib(display, configs[static_cast<size_t>(i)], EGL_NATIVE_VISUAL_ID, &visual) == EGL_TRUE &&
            static_cast<uint64_t>(visual) == visualId)
            return configs[static_cast<size_t>(i)];
    }
    return configs.front();
}
} // namespace

std::unique_ptr<EAGLWindowSurface> EAGLWindowSurface::Create(uint64_t nativeWindow, uint64_t visualId)
{
    const EGLDisplayConnection& connection = GetEGLDisplayConnection();
    if (!connection.windowSystem || connection.kind != kEAGLDisplaySurfaceless)
    {
        ErrorString("EAGL: windows need the window system's display");
        return nullptr;
    }
    if (GetWindowGL() == nullptr)
    {
        ErrorString("EAGL: the OpenGL ES library lacks the calls a window present needs");
        return nullptr;
    }
    EGLConfig config = ChooseWindowConfig(connection.display, visualId);
    if (config == nullptr)
    {
        ErrorString("EAGL: the display has no config that draws into windows");
        return nullptr;
    }
    EGLSurface surface = eglCreateWindowSurface(connection.display, config, static_cast<EGLNativeWindowType>(nativeWindow), nullptr);
    if (surface == EGL_NO_SURFACE)
    {
        LogEGLFailure("eglCreateWindowSurface");
        return nullptr;
    }
    std::unique_ptr<EAGLWindowSurface> window(new EAGLWindowSurface());
    window->m_Surface = surface;
    return window;
}

EAGLWindowSurface::~EAGLWindowSurface()
{
    if (m_Surface != nullptr)
        eglDestroySurface(GetEGLDisplayConnection().display, static_cast<EGLSurface>(m_Surface));
}

bool EAGLWindowSurface::MakeCurrentWithWindow(EAGLContext& context)
{
    const EGLDisplay display = GetEGLDisplayConnection().display;
    const EGLSurface surface = static_cast<EGLSurface>(m_Surface);
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE ||
        eglMakeCurrent(display, surface, surface, static_cast<EGLContext>(context.m_Native)) != EGL_TRUE)
    {
        LogEGLFailure("eglMakeCurrent with the window");
        MakeCurrentWithoutWindow(context);
        return false;
    }
    // A present never waits for the screen's refresh: the display link paces frames.
    eglSwapInterval(display, 0);
    EGLint width = 0;
    EGLint height = 0;
    eglQuerySurface(display, surface, EGL_WIDTH, &width);
    eglQuerySurface(display, surface, EGL_HEIGHT, &height);
    m_Width = width;
    m_Height = height;
    return true;
}

void EAGLWindowSurface::MakeCurrentWithoutWindow(EAGLContext& context)
{
    const EGLSurface own = static_cast<EGLSurface>(context.m_Surface);
    eglMakeCurrent(GetEGLDisplayConnection().display, own, own, static_cast<EGLContext>(context.m_Native));
}

bool EAGLWindowSurface::Show(uint32_t framebuffer, int32_t width, int32_t height, bool topRowFirst)
{
    const WindowGL& gl = *GetWindowGL();
    if (m_Width <= 0 || m_Height <= 0)
        return false;
    const bool scissor = gl.glIsEnabled(kGLScissorTest) != 0;
    if (scissor)
        gl.glDisable(kGLScissorTest);
    gl.glBindFramebuffer(kGLReadFramebuffer, framebuffer);
    gl.glBindFramebuffer(kGLDrawFramebuffer, 0);
    const bool sameSize = width == m_Width && height == m_Height;
    // A picture kept top row first is turned over on its way.
    gl.glBlitFramebuffer(0, 0, width, height, 0, topRowFirst ? m_Height : 0, m_Width, topRowFirst ? 0 : m_Height, kGLColorBufferBit,
                         sameSize ? kGLNearest : kGLLinear);
    if (m_KeepFrames)
    {
        int32_t packBuffer = 0;
        gl.glGetIntegerv(kGLPixelPackBufferBinding, &packBuffer);
        if (packBuffer == 0)
        {
            int32_t alignment = 4;
            gl.glGetIntegerv(kGLPackAlignment, &alignment);
            gl.glPixelStorei(kGLPackAlignment, 4);
            m_LastFrame.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4);
            gl.glBindFramebuffer(kGLReadFramebuffer, 0);
            gl.glReadPixels(0, 0, m_Width, m_Height, kGLRGBA, kGLUnsignedByte, m_LastFrame.data());
            gl.glPixelStorei(kGLPackAlignment, alignment);
            m_LastWidth = m_Width;
            m_LastHeight = m_Height;
        }
    }
    if (scissor)
        gl.glEnable(kGLScissorTest);
    const bool swapped = eglSwapBuffers(GetEGLDisplayConnection().display, static_cast<EGLSurface>(m_Surface)) == EGL_TRUE;
    if (!swapped)
        LogEGLFailure("eglSwapBuffers");
    else
        ++m_PresentCount;
    return swapped;
}

bool EAGLWindowSurface::PresentRenderbuffer(EAGLContext& context, uint32_t renderbuffer, int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (EAGLContext::CurrentContext() != &context || renderbuffer == 0 || width <= 0 || height <= 0)
        return false;
    const WindowGL& gl = *GetWindowGL();
    int32_t read = 0;
    int32_t draw = 0;
    gl.glGetIntegerv(kGLReadFramebufferBinding, &read);
    gl.glGetIntegerv(kGLDrawFramebufferBinding, &draw);
    if (!MakeCurrentWithWindow(context))
        return false;
    uint32_t framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(kGLReadFramebuffer, framebuffer);
    gl.glFramebufferRenderbuffer(kGLReadFramebuffer, kGLColorAttachment0, kGLRenderbuffer, renderbuffer);
    const bool shown = Show(framebuffer, width, height, false);
    gl.glBindFramebuffer(kGLReadFramebuffer, static_cast<uint32_t>(read));
    gl.glBindFramebuffer(kGLDrawFramebuffer, static_cast<uint32_t>(draw));
    gl.glDeleteFramebuffers(1, &framebuffer);
    MakeCurrentWithoutWindow(context);
    return shown;
}

bool EAGLWindowSurface::PresentPixels(EAGLContext& context, const uint8_t* pixels, int32_t width, int32_t height)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    EAGLContext* previous = EAGLContext::CurrentContext();
    if (previous != &context && !EAGLContext::SetCurrentContext(&context))
        return false;
    bool shown = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const WindowGL& gl = *GetWindowGL();
        if (MakeCurrentWithWindow(context))
        {
            int32_t boundTexture = 0;
            gl.glGetIntegerv(kGLTextureBinding2D, &boundTexture);
            uint32_t texture = 0;
            gl.glGenTextures(1, &texture);
            gl.glBindTexture(kGLTexture2D, texture);
            gl.glTexParameteri(kGLTexture2D, kGLTextureMinFilter, static_cast<int32_t>(kGLLinear));
            gl.glTexParameteri(kGLTexture2D, kGLTextureMagFilter, static_cast<int32_t>(kGLLinear));
            gl.glPixelStorei(kGLUnpackAlignment, 4);
            gl.glTexImage2D(kGLTexture2D, 0, static_cast<int32_t>(kGLRGBA8), width, height, 0, kGLRGBA, kGLUnsignedByte, pixels);
            uint32_t framebuffer = 0;
            gl.glGenFramebuffers(1, &framebuffer);
            gl.glBindFramebuffer(kGLReadFramebuffer, framebuffer);
            gl.glFramebufferTexture2D(kGLReadFramebuffer, kGLColorAttachment0, kGLTexture2D, texture, 0);
            shown = Show(framebuffer, width, height, true);
            gl.glBindFramebuffer(kGLReadFramebuffer, 0);
            gl.glDeleteFramebuffers(1, &framebuffer);
            gl.glBindTexture(kGLTexture2D, static_cast<uint32_t>(boundTexture));
            gl.glDeleteTextures(1, &texture);
            MakeCurrentWithoutWindow(context);
        }
    }
    if (previous != &context)
        EAGLContext::SetCurrentContext(previous);
    return shown;
}

void EAGLWindowSurface::GetSize(int32_t& width, int32_t& height) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    width = m_Width;
    height = m_Height;
}

uint64_t EAGLWindowSurface::presentCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_PresentCount;
}

void EAGLWindowSurface::setKeepsShownFrames(bool keep)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_KeepFrames = keep;
}

bool EAGLWindowSurface::lastShownFrame(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_LastFrame.empty())
        return false;
    pixels = m_LastFrame;
    width = m_LastWidth;
    height = m_LastHeight;
    return true;
}
