#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

// Rendering contexts in the shape of the platform's context objects: a
// context is made for a rendering API, optionally in the share group of
// earlier contexts (which then share textures, buffers, programs and
// renderbuffers, but never framebuffers or vertex arrays), and is made current
// on one thread at a time. Every context draws into framebuffer objects of its
// own: there is no window, so framebuffer 0 has no storage.
//
// Contexts may be made, made current and destroyed on any thread; a context
// is current on at most one thread.

enum EAGLRenderingAPI : int32_t
{
    kEAGLRenderingAPIOpenGLES2 = 2, // Mesa answers with its newest ES version (3.2)
    kEAGLRenderingAPIOpenGLES3 = 3,
    kEAGLRenderingAPIOpenGLCore = 100, // desktop core profile of the requested version
};

// How the display stands in for a window.
enum EAGLDisplayKind : int32_t
{
    kEAGLDisplayNone = 0,        // no EGL display could be made
    kEAGLDisplaySurfaceless = 1, // contexts are current without a surface
    kEAGLDisplayPbuffer = 2,     // each context is current with a 1 x 1 pbuffer of its own
};

// The process-wide display, made on the first call (any thread).
EAGLDisplayKind EAGLGetDisplayKind();
inline bool EAGLIsAvailable() { return EAGLGetDisplayKind() != kEAGLDisplayNone; }
// Before the display is made: skip the surfaceless platform even where it
// exists. Used to run the pbuffer path on a driver that has both.
void EAGLPreferPbufferDisplay(bool prefer);

// Before the display is made: it is made on the window system's display
// (an X11 Display*) instead, so that contexts can show frames in the
// system's windows too (EAGLWindowSurface). The window system's connection
// must outlive every context. False when the display was made already.
bool EAGLUseWindowSystemDisplay(void* x11Display);
// Whether the display was made on a window system's display.
bool EAGLHasWindowSystemDisplay();

// An extension entry point of the client APIs through the EGL loader, or null.
// Mesa answers every name with a dispatch stub, so callers ask only for names
// whose extension the context lists.
void* EAGLGetProcAddress(const char* name);

// True when the blank-separated list (an extension string) holds the name
// whole. A null list holds nothing.
bool EAGLListHasName(const char* list, const char* name);

class EAGLSharegroup;
class EAGLDrawable;
class EAGLWindowSurface;

class EAGLContext
{
public:
    // An ES context, or with kEAGLRenderingAPIOpenGLCore a core-profile context
    // of desktop version major.minor. With a share group the new context joins
    // it (the group must be of the same client API: ES or desktop); without
    // one it starts a group of its own. Null when there is no display or the
    // driver refuses the request (the reason is logged).
    static EAGLContext* Create(EAGLRenderingAPI api, EAGLSharegroup* sharegroup = nullptr, int32_t coreMajor = 0,
                               int32_t coreMinor = 0);
    // Releases the context; when it is current on the calling thread the
    // thread is left without one. The group lives while one of its contexts does.
    static void Destroy(EAGLContext* context);

    // Makes the context current on the calling thread (null: none). False,
    // with nothing changed, when the context is current on another thread or
    // the driver refuses.
    static bool SetCurrentContext(EAGLContext* context);
    static EAGLContext* CurrentContext();
    // The current context's handle, or the no-context value.
    static uint64_t CurrentContextHandle();

    // A value that names this context for the life of the process; never the
    // no-context value and never given to another context.
    uint64_t GetHandle() const { return m_Handle; }
    EAGLRenderingAPI GetAPI() const { return m_API; }
    EAGLSharegroup* GetSharegroup() const { return m_Sharegroup; }
    // The context of the client API behind this object (an EGLContext).
    void* GetNativeContext() const { return m_Native; }

    // Gives the renderbuffer bound to the target (GL_RENDERBUFFER) the
    // drawable's storage at its size, or with a null drawable takes the
    // storage away again. The context must be current on the calling thread;
    // false, with nothing changed, when it is not, when no renderbuffer is
    // bound or when the drawable's size is empty or beyond GL's limit.
    bool RenderbufferStorageFromDrawable(uint32_t target, EAGLDrawable* drawable);
    // Hands the frame in the renderbuffer bound to the target to its
    // drawable. The context must be current on the calling thread; false
    // when no drawable holds the renderbuffer or the drawable showed nothing.
    bool PresentRenderbuffer(uint32_t target);
    // The drawable is going away: no renderbuffer of this context holds it.
    void ForgetDrawable(EAGLDrawable* drawable);

    static constexpr uint64_t kNoContextHandle = 0xDEADDEADDEADDEADull;

private:
    // It makes the context current with its window for a present.
    friend class EAGLWindowSurface;

    struct DrawableStorage
    {
        uint32_t renderbuffer;
        EAGLDrawable* drawable;
    };

    EAGLContext() = default;
    ~EAGLContext() = default;
    EAGLDrawable* DrawableOf(uint32_t renderbuffer);

    uint64_t m_Handle = kNoContextHandle;
    EAGLRenderingAPI m_API = kEAGLRenderingAPIOpenGLES3;
    EAGLSharegroup* m_Sharegroup = nullptr;
    void* m_Native = nullptr;
    void* m_Surface = nullptr;      // the pbuffer on a pbuffer display, else null
    const void* m_CurrentOn = nullptr; // the thread marker of the thread it is current on
    // Drawables are made and released on the main thread, presented on the render thread.
    std::mutex m_DrawablesMutex;
    std::vector<DrawableStorage> m_Drawables;
};
