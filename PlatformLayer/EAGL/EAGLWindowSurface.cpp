/*
 * Shows frames in a window of the window system through an EGL window surface. A present makes the
 * context current with the window, attaches the frame to a temporary read framebuffer, blits it
 * over the whole window, swaps, and puts the context back on its own surface. Renderbuffers and
 * plain pixels take separate ways to that framebuffer and differ in which row comes first; the
 * blit, the optional copy of the frame and the swap are shared. One mutex per window covers the
 * size, the present count and the kept frame, so queries from other threads wait for a present
 * under way.
 */
#include "PlatformLayer/EAGL/EAGLWindowSurface.h"

#include <dlfcn.h>

#include <mutex>

#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/EGLDisplayConnection.h"
#include "PlatformLayer/Foundation/PlatformLogSink.h"

namespace
{
constexpr uint32_t kWindowGLReadFramebuffer = 0x8CA8;
constexpr uint32_t kWindowGLDrawFramebuffer = 0x8CA9;
constexpr uint32_t kWindowGLReadFramebufferBinding = 0x8CAA;
constexpr uint32_t kWindowGLDrawFramebufferBinding = 0x8CA6;
constexpr uint32_t kWindowGLColorAttachment0 = 0x8CE0;
constexpr uint32_t kWindowGLRenderbuffer = 0x8D41;
constexpr uint32_t kWindowGLScissorTest = 0x0C11;
constexpr uint32_t kWindowGLColorBufferBit = 0x4000;
constexpr uint32_t kWindowGLLinear = 0x2601;
constexpr uint32_t kWindowGLNearest = 0x2600;
constexpr uint32_t kWindowGLTexture2D = 0x0DE1;
constexpr uint32_t kWindowGLTextureBinding2D = 0x8069;
constexpr uint32_t kWindowGLTextureMinFilter = 0x2801;
constexpr uint32_t kWindowGLTextureMagFilter = 0x2800;
constexpr uint32_t kWindowGLRGBA = 0x1908;
constexpr uint32_t kWindowGLRGBA8 = 0x8058;
constexpr uint32_t kWindowGLUnsignedByte = 0x1401;
constexpr uint32_t kWindowGLPixelPackBufferBinding = 0x88ED;
constexpr uint32_t kWindowGLPackAlignment = 0x0D05;
constexpr uint32_t kWindowGLUnpackAlignment = 0x0CF5;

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

// The pointer type is deduced from the table's field, so each entry is cast to its own signature.
// A null library gives a null entry, which lets a failed dlopen end in the same false as a missing
// name.
template <typename Function>
bool ResolveWindowEntry(void* library, Function& entry, const char* name)
{
    entry = library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    return entry != nullptr;
}

const WindowGL* GetWindowGL()
{
    // Filled once for the process by whichever thread comes first; call_once makes the others
    // wait, so none sees a half-filled table.
    static std::once_flag once;
    static WindowGL gl = {};
    static bool complete = false;
    std::call_once(once, [] {
        // The library is never closed, because the table's pointers lead into it for the rest of
        // the process.
        void* library = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
        // The chain stops at the first missing name and leaves the later entries null, so the
        // table is handed out only when all of it resolved.
        complete = ResolveWindowEntry(library, gl.glGetIntegerv, "glGetIntegerv") && ResolveWindowEntry(library, gl.glGenFramebuffers, "glGenFramebuffers") &&
                   ResolveWindowEntry(library, gl.glDeleteFramebuffers, "glDeleteFramebuffers") &&
                   ResolveWindowEntry(library, gl.glBindFramebuffer, "glBindFramebuffer") &&
                   ResolveWindowEntry(library, gl.glFramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
                   ResolveWindowEntry(library, gl.glFramebufferTexture2D, "glFramebufferTexture2D") &&
                   ResolveWindowEntry(library, gl.glBlitFramebuffer, "glBlitFramebuffer") && ResolveWindowEntry(library, gl.glIsEnabled, "glIsEnabled") &&
                   ResolveWindowEntry(library, gl.glEnable, "glEnable") && ResolveWindowEntry(library, gl.glDisable, "glDisable") &&
                   ResolveWindowEntry(library, gl.glGenTextures, "glGenTextures") && ResolveWindowEntry(library, gl.glDeleteTextures, "glDeleteTextures") &&
                   ResolveWindowEntry(library, gl.glBindTexture, "glBindTexture") && ResolveWindowEntry(library, gl.glTexParameteri, "glTexParameteri") &&
                   ResolveWindowEntry(library, gl.glTexImage2D, "glTexImage2D") && ResolveWindowEntry(library, gl.glPixelStorei, "glPixelStorei") &&
                   ResolveWindowEntry(library, gl.glReadPixels, "glReadPixels");
    });
    return complete ? &gl : nullptr;
}

void LogWindowEGLFailure(const char* what)
{
    PLATFORM_LOG_ERROR("EAGL: %s failed (EGL error 0x%04X)", what, eglGetError());
}

// The first window config of the visual, or any window config for visual 0.
EGLConfig ChooseWindowConfig(EGLDisplay display, uint64_t visualId)
{
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_RED_SIZE, 8,
                                 EGL_GREEN_SIZE,   8,              EGL_BLUE_SIZE,       8,                   EGL_NONE};
    EGLint count = 0;
    // This call only counts the matches, to size the vector. No match returns here, which keeps
    // front() below valid.
    if (eglChooseConfig(display, attributes, nullptr, 0, &count) != EGL_TRUE || count < 1)
        return nullptr;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglChooseConfig(display, attributes, configs.data(), count, &count);
    // Visual 0 skips the search. A visual that none of the configs carries falls through too and
    // gets the first config, just as visual 0 does.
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
    // The presents build on this test: the window belongs to the display the contexts were made
    // on, and a context there has no surface of its own to go back to afterwards.
    if (!connection.windowSystem || connection.kind != kEAGLDisplaySurfaceless)
    {
        PLATFORM_LOG_ERROR("EAGL: windows need the window system's display");
        return nullptr;
    }
    // Tested here so that the presents can dereference GetWindowGL without a null test: no window
    // exists without a complete table.
    if (GetWindowGL() == nullptr)
    {
        PLATFORM_LOG_ERROR("EAGL: the OpenGL ES library lacks the calls a window present needs");
        return nullptr;
    }
    EGLConfig config = ChooseWindowConfig(connection.display, visualId);
    if (config == nullptr)
    {
        PLATFORM_LOG_ERROR("EAGL: the display has no config that draws into windows");
        return nullptr;
    }
    EGLSurface surface = eglCreateWindowSurface(connection.display, config, static_cast<EGLNativeWindowType>(nativeWindow), nullptr);
    if (surface == EGL_NO_SURFACE)
    {
        LogWindowEGLFailure("eglCreateWindowSurface");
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

// Calls EGL directly instead of SetCurrentContext: the same context stays current on the same
// thread and only its surface changes, so EAGLContext's records stay right. The context must be
// current here already and m_Mutex held. After true the caller owes a MakeCurrentWithoutWindow.
bool EAGLWindowSurface::MakeCurrentWithWindow(EAGLContext& context)
{
    const EGLDisplay display = GetEGLDisplayConnection().display;
    const EGLSurface surface = static_cast<EGLSurface>(m_Surface);
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE ||
        eglMakeCurrent(display, surface, surface, static_cast<EGLContext>(context.m_Native)) != EGL_TRUE)
    {
        LogWindowEGLFailure("eglMakeCurrent with the window");
        // Puts the context back on its own surface, so a caller that gets false has nothing to
        // undo.
        MakeCurrentWithoutWindow(context);
        return false;
    }
    // A present never waits for the screen's refresh: the display link paces frames.
    eglSwapInterval(display, 0);
    // Asked at each present, so a resized window gets a frame of its new size. A failed query
    // leaves 0, and Show then refuses to draw.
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
    // Null on a surfaceless display, which is EGL_NO_SURFACE: the context is then current without
    // a surface.
    const EGLSurface own = static_cast<EGLSurface>(context.m_Surface);
    eglMakeCurrent(GetEGLDisplayConnection().display, own, own, static_cast<EGLContext>(context.m_Native));
}

// Expects the context current with the window and m_Mutex held; the result is whether the swap
// worked. The scissor test is put back, but the read and draw framebuffer bindings are left
// changed.
bool EAGLWindowSurface::Show(uint32_t framebuffer, int32_t width, int32_t height, bool topRowFirst)
{
    const WindowGL& gl = *GetWindowGL();
    if (m_Width <= 0 || m_Height <= 0)
        return false;
    // The scissor box clips a blit too, so one left on by the renderer would cut the picture down
    // to its box.
    const bool scissor = gl.glIsEnabled(kWindowGLScissorTest) != 0;
    if (scissor)
        gl.glDisable(kWindowGLScissorTest);
    gl.glBindFramebuffer(kWindowGLReadFramebuffer, framebuffer);
    gl.glBindFramebuffer(kWindowGLDrawFramebuffer, 0);
    // At equal sizes nearest copies pixel for pixel; otherwise linear smooths the scaling, and the
    // picture is stretched over the window whatever its proportions. In a window 600 high a turned
    // blit runs from 600 down to 0, so source row 0 lands in row 599, the top one, because GL
    // counts rows from the bottom.
    const bool sameSize = width == m_Width && height == m_Height;
    // A picture kept top row first is turned over on its way.
    gl.glBlitFramebuffer(0, 0, width, height, 0, topRowFirst ? m_Height : 0, m_Width, topRowFirst ? 0 : m_Height, kWindowGLColorBufferBit,
                         sameSize ? kWindowGLNearest : kWindowGLLinear);
    if (m_KeepFrames)
    {
        int32_t packBuffer = 0;
        gl.glGetIntegerv(kWindowGLPixelPackBufferBinding, &packBuffer);
        // With a pack buffer bound, glReadPixels would take the pointer as an offset into that
        // buffer. The copy is skipped then and the earlier one stays.
        if (packBuffer == 0)
        {
            int32_t alignment = 4;
            gl.glGetIntegerv(kWindowGLPackAlignment, &alignment);
            // Rows of four-byte pixels are multiples of 4, so this alignment adds no padding and
            // the vector's size is exact. With an alignment of 8, a window 5 pixels wide would
            // take 24 bytes for a row that has room for 20.
            gl.glPixelStorei(kWindowGLPackAlignment, 4);
            m_LastFrame.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4);
            // Reads the window's back buffer, which has to happen before the swap because EGL does
            // not promise its contents afterwards. The copy has the window's size, not the
            // picture's, and its rows come bottom first.
            gl.glBindFramebuffer(kWindowGLReadFramebuffer, 0);
            gl.glReadPixels(0, 0, m_Width, m_Height, kWindowGLRGBA, kWindowGLUnsignedByte, m_LastFrame.data());
            gl.glPixelStorei(kWindowGLPackAlignment, alignment);
            m_LastWidth = m_Width;
            m_LastHeight = m_Height;
        }
    }
    if (scissor)
        gl.glEnable(kWindowGLScissorTest);
    const bool swapped = eglSwapBuffers(GetEGLDisplayConnection().display, static_cast<EGLSurface>(m_Surface)) == EGL_TRUE;
    if (!swapped)
        LogWindowEGLFailure("eglSwapBuffers");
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
    // The bindings belong to the context and not to its surface, so the values read before the
    // switch to the window are the ones to put back after the present.
    int32_t read = 0;
    int32_t draw = 0;
    gl.glGetIntegerv(kWindowGLReadFramebufferBinding, &read);
    gl.glGetIntegerv(kWindowGLDrawFramebufferBinding, &draw);
    if (!MakeCurrentWithWindow(context))
        return false;
    // A blit reads from a framebuffer, so a temporary one carries the renderbuffer as its colour
    // attachment. Rendered frames have their bottom row first, as the window does, so Show is told
    // not to turn them.
    uint32_t framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(kWindowGLReadFramebuffer, framebuffer);
    gl.glFramebufferRenderbuffer(kWindowGLReadFramebuffer, kWindowGLColorAttachment0, kWindowGLRenderbuffer, renderbuffer);
    const bool shown = Show(framebuffer, width, height, false);
    gl.glBindFramebuffer(kWindowGLReadFramebuffer, static_cast<uint32_t>(read));
    gl.glBindFramebuffer(kWindowGLDrawFramebuffer, static_cast<uint32_t>(draw));
    gl.glDeleteFramebuffers(1, &framebuffer);
    MakeCurrentWithoutWindow(context);
    return shown;
}

// May be called on a thread where another context or none is current: the context is borrowed for
// the present and the previous one is made current again. False when the context is current on
// another thread. The pixels are RGBA bytes, top row first and without gaps between rows, so a
// picture of 640 x 480 takes 1228800 bytes.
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
            // The upload needs the 2D texture binding, so the binding found here is put back
            // afterwards; a renderer using this context would otherwise go on with a deleted
            // texture.
            gl.glGetIntegerv(kWindowGLTextureBinding2D, &boundTexture);
            uint32_t texture = 0;
            gl.glGenTextures(1, &texture);
            gl.glBindTexture(kWindowGLTexture2D, texture);
            gl.glTexParameteri(kWindowGLTexture2D, kWindowGLTextureMinFilter, static_cast<int32_t>(kWindowGLLinear));
            gl.glTexParameteri(kWindowGLTexture2D, kWindowGLTextureMagFilter, static_cast<int32_t>(kWindowGLLinear));
            gl.glPixelStorei(kWindowGLUnpackAlignment, 4);
            gl.glTexImage2D(kWindowGLTexture2D, 0, static_cast<int32_t>(kWindowGLRGBA8), width, height, 0, kWindowGLRGBA, kWindowGLUnsignedByte, pixels);
            uint32_t framebuffer = 0;
            gl.glGenFramebuffers(1, &framebuffer);
            gl.glBindFramebuffer(kWindowGLReadFramebuffer, framebuffer);
            gl.glFramebufferTexture2D(kWindowGLReadFramebuffer, kWindowGLColorAttachment0, kWindowGLTexture2D, texture, 0);
            // GL takes the first uploaded row as the bottom one, while the pixels start with the
            // top row, so Show turns the picture over.
            shown = Show(framebuffer, width, height, true);
            gl.glBindFramebuffer(kWindowGLReadFramebuffer, 0);
            gl.glDeleteFramebuffers(1, &framebuffer);
            gl.glBindTexture(kWindowGLTexture2D, static_cast<uint32_t>(boundTexture));
            gl.glDeleteTextures(1, &texture);
            MakeCurrentWithoutWindow(context);
        }
    }
    // Runs after the block above has released m_Mutex, so the window's lock and the one inside
    // SetCurrentContext are never held together. A null previous leaves the thread without a
    // context, as it was.
    if (previous != &context)
        EAGLContext::SetCurrentContext(previous);
    return shown;
}

void EAGLWindowSurface::GetSize(int32_t& width, int32_t& height) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // This is the size the latest switch to the window found, not a fresh query, so a resize shows
    // here only after the next present.
    width = m_Width;
    height = m_Height;
}

uint64_t EAGLWindowSurface::presentCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Counts only swaps that worked; a present that was refused or failed adds nothing.
    return m_PresentCount;
}

void EAGLWindowSurface::setKeepsShownFrames(bool keep)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Turning this off stops new copies but keeps the last one, so lastShownFrame goes on
    // returning it. While it is on, each present also waits for the GPU to finish the frame and
    // reads it back.
    m_KeepFrames = keep;
}

bool EAGLWindowSurface::lastShownFrame(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Empty until a present has made a copy; the arguments are then left untouched. Otherwise the
    // caller gets its own copy of the pixels, which later presents cannot change, with the size
    // they were read at, which may differ from the window's size by now.
    if (m_LastFrame.empty())
        return false;
    pixels = m_LastFrame;
    width = m_LastWidth;
    height = m_LastHeight;
    return true;
}
