/*
 * Makes, tracks and releases EGL contexts and ties their renderbuffers to drawables. Create binds
 * the client API, picks a config, makes the native context inside a share group and wraps it;
 * SetCurrentContext then has to succeed on a thread before storage can be given or frames
 * presented there. Two records say which context is current where, a per-thread pointer and a
 * marker in the context, and they change together under one process-wide lock. Each context also
 * keeps a locked list that pairs renderbuffers with drawables, shared by the storage, present,
 * forget and destroy paths.
 */
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "PlatformLayer/EAGL/EAGLDrawable.h"
#include "PlatformLayer/EAGL/EGLDisplayConnection.h"
#include "PlatformLayer/EAGL/GLESCalls.h"
#include "PlatformLayer/Foundation/PlatformLogSink.h"

// The contexts of one share group. Members join and leave under the group's
// lock; the last one to leave frees it.
class EAGLSharegroup
{
public:
    explicit EAGLSharegroup(bool desktop) : m_Desktop(desktop) {}

    // Fixed when the group is made, so Create can compare it with the requested API before it
    // takes the group's lock.
    bool IsDesktop() const { return m_Desktop; }
    // Callers hold it around AnyMember, Add and Remove, which take no lock themselves.
    std::mutex& Mutex() { return m_Mutex; }
    // Any live member: EGL shares with the whole group through any one of them.
    EGLContext AnyMember() const { return m_Members.empty() ? EGL_NO_CONTEXT : static_cast<EGLContext>(m_Members.front()); }
    void Add(void* native) { m_Members.push_back(native); }
    // True when the group is left empty.
    bool Remove(void* native)
    {
        m_Members.erase(std::remove(m_Members.begin(), m_Members.end(), native), m_Members.end());
        return m_Members.empty();
    }

private:
    const bool m_Desktop;
    std::mutex m_Mutex;
    std::vector<void*> m_Members;
};

namespace
{
constexpr uint32_t kGLRenderbuffer = 0x8D41;
constexpr uint32_t kGLRenderbufferBinding = 0x8CA7;
constexpr uint32_t kGLMaxRenderbufferSize = 0x84E8;
constexpr uint32_t kGLRGBA8 = 0x8058;

// Starts at 1 and only grows, so two contexts made at once on different threads still get
// different handles.
std::atomic<uint64_t> s_NextHandle{1};
// Guards which thread each context is current on.
std::mutex s_CurrentMutex;
// Agrees with the context's m_CurrentOn: while a context is current here, this points to it and
// its m_CurrentOn holds this thread's marker. Only SetCurrentContext changes the two.
thread_local EAGLContext* t_Current = nullptr;
// Only the address matters: each running thread has its own copy, so the address tells threads
// apart. The value is never read.
thread_local char t_ThreadMarker;

bool IsDesktopAPI(EAGLRenderingAPI api)
{
    return api == kEAGLRenderingAPIOpenGLCore;
}

void LogEGLError(const char* what)
{
    // Reading the EGL error also resets it, so this has to run right after the failed call, before
    // another EGL call on the thread.
    PLATFORM_LOG_ERROR("EAGL: %s failed (EGL error 0x%04X)", what, eglGetError());
}

// A config for the API, and for a pbuffer when the display needs one; null
// when none fits (a config-less context may still be possible).
EGLConfig ChooseConfig(const EGLDisplayConnection& connection, EAGLRenderingAPI api)
{
    const EGLint renderable = IsDesktopAPI(api) ? EGL_OPENGL_BIT : api == kEAGLRenderingAPIOpenGLES2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES3_BIT;
    // A pbuffer display needs a config that eglCreatePbufferSurface accepts; without pbuffers the
    // surface type is left open.
    const EGLint surfaceType = connection.kind == kEAGLDisplayPbuffer ? EGL_PBUFFER_BIT : EGL_DONT_CARE;
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, renderable, EGL_SURFACE_TYPE, surfaceType, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                 EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count is tested as well.
    if (eglChooseConfig(connection.display, attributes, &config, 1, &count) != EGL_TRUE || count < 1)
        return nullptr;
    return config;
}

bool BindAPI(EAGLRenderingAPI api)
{
    // The bound API is state of the calling thread: eglCreateContext makes a context of that API,
    // and eglMakeCurrent without a context releases that API's one. It is therefore bound anew
    // before either call.
    return eglBindAPI(IsDesktopAPI(api) ? EGL_OPENGL_API : EGL_OPENGL_ES_API) == EGL_TRUE;
}

// EGL keeps one current context per client API and thread; releasing
// through the context's own API leaves the other API's context alone.
void ReleaseFromThread(EAGLContext* context)
{
    BindAPI(context->GetAPI());
    eglMakeCurrent(GetEGLDisplayConnection().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
} // namespace

EAGLContext* EAGLContext::Create(EAGLRenderingAPI api, EAGLSharegroup* sharegroup, int32_t coreMajor, int32_t coreMinor)
{
    const EGLDisplayConnection& connection = GetEGLDisplayConnection();
    if (connection.kind == kEAGLDisplayNone)
        return nullptr;
    const bool desktop = IsDesktopAPI(api);
    if (api != kEAGLRenderingAPIOpenGLES2 && api != kEAGLRenderingAPIOpenGLES3 && !desktop)
    {
        PLATFORM_LOG_ERROR("EAGL: unknown rendering API");
        return nullptr;
    }
    if (sharegroup != nullptr && sharegroup->IsDesktop() != desktop)
    {
        PLATFORM_LOG_ERROR("EAGL: a share group holds contexts of one client API only");
        return nullptr;
    }
    if (!BindAPI(api))
    {
        LogEGLError("eglBindAPI");
        return nullptr;
    }

    // On a window system's display the contexts go without a config, so
    // that any of its windows' surfaces fits them.
    EGLConfig config = connection.windowSystem && connection.hasNoConfigContexts && connection.kind == kEAGLDisplaySurfaceless
                           ? nullptr
                           : ChooseConfig(connection, api);
    // Going on without a config takes both EGL support for it and no pbuffer to make, since a
    // pbuffer needs a config. A surfaceless display with hasNoConfigContexts passes with null; the
    // other cases without a config stop here.
    if (config == nullptr && (connection.kind == kEAGLDisplayPbuffer || !connection.hasNoConfigContexts))
    {
        PLATFORM_LOG_ERROR("EAGL: the display has no config for the rendering API");
        return nullptr;
    }

    // The desktop case is the longer one: three pairs of name and value plus EGL_NONE take 7 of
    // the 9 slots. ES takes 3.
    EGLint attributes[9];
    int count = 0;
    if (desktop)
    {
        attributes[count++] = EGL_CONTEXT_MAJOR_VERSION;
        attributes[count++] = coreMajor;
        attributes[count++] = EGL_CONTEXT_MINOR_VERSION;
        attributes[count++] = coreMinor;
        attributes[count++] = EGL_CONTEXT_OPENGL_PROFILE_MASK;
        attributes[count++] = EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT;
    }
    else
    {
        attributes[count++] = EGL_CONTEXT_MAJOR_VERSION;
        attributes[count++] = api == kEAGLRenderingAPIOpenGLES2 ? 2 : 3;
    }
    attributes[count] = EGL_NONE;

    // Stays locked from the choice of the member to share with until the new context is added, so
    // the member list cannot change in between. On an early return the unique_lock lets go by
    // itself and the group is unchanged.
    std::unique_lock<std::mutex> groupLock;
    if (sharegroup != nullptr)
        groupLock = std::unique_lock<std::mutex>(sharegroup->Mutex());
    const EGLContext shareWith = sharegroup != nullptr ? sharegroup->AnyMember() : EGL_NO_CONTEXT;
    EGLContext native = eglCreateContext(connection.display, config != nullptr ? config : EGL_NO_CONFIG_KHR, shareWith, attributes);
    if (native == EGL_NO_CONTEXT)
    {
        LogEGLError("eglCreateContext");
        return nullptr;
    }

    EGLSurface surface = EGL_NO_SURFACE;
    if (connection.kind == kEAGLDisplayPbuffer)
    {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(connection.display, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE)
        {
            LogEGLError("eglCreatePbufferSurface");
            // The native context is in no group and has no wrapper yet, so it has to be released
            // by hand.
            eglDestroyContext(connection.display, native);
            return nullptr;
        }
    }

    // A new group is made only after the last EGL call that can fail, so no failure path has a
    // group to free.
    if (sharegroup == nullptr)
    {
        sharegroup = new EAGLSharegroup(desktop);
        groupLock = std::unique_lock<std::mutex>(sharegroup->Mutex());
    }
    sharegroup->Add(native);
    groupLock.unlock();

    EAGLContext* context = new EAGLContext();
    context->m_Handle = s_NextHandle.fetch_add(1);
    context->m_API = api;
    context->m_Sharegroup = sharegroup;
    context->m_Native = native;
    context->m_Surface = surface;
    return context;
}

void EAGLContext::Destroy(EAGLContext* context)
{
    if (context == nullptr)
        return;
    {
        // A refusal leaves the context whole for the thread that uses it. The lock ends with this
        // block because SetCurrentContext below takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(s_CurrentMutex);
        if (context->m_CurrentOn != nullptr && context->m_CurrentOn != &t_ThreadMarker)
        {
            PLATFORM_LOG_ERROR("EAGL: a context current on another thread cannot be destroyed");
            return;
        }
    }
    if (t_Current == context)
        SetCurrentContext(nullptr);
    // The drawables lose their storage with the context.
    std::vector<DrawableStorage> drawables;
    {
        // The list is taken out under the lock and the drawables are told after it is released:
        // one that answered by calling ForgetDrawable would otherwise wait forever for a mutex its
        // own thread holds.
        std::lock_guard<std::mutex> lock(context->m_DrawablesMutex);
        drawables.swap(context->m_Drawables);
    }
    for (const DrawableStorage& storage : drawables)
        storage.drawable->DrawableStorageChanged(nullptr, 0, 0, 0);

    const EGLDisplayConnection& connection = GetEGLDisplayConnection();
    if (context->m_Surface != nullptr)
        eglDestroySurface(connection.display, static_cast<EGLSurface>(context->m_Surface));
    eglDestroyContext(connection.display, static_cast<EGLContext>(context->m_Native));

    EAGLSharegroup* group = context->m_Sharegroup;
    bool groupEmpty;
    {
        std::lock_guard<std::mutex> lock(group->Mutex());
        groupEmpty = group->Remove(context->m_Native);
    }
    if (groupEmpty)
        delete group;
    delete context;
}

bool EAGLContext::SetCurrentContext(EAGLContext* context)
{
    std::lock_guard<std::mutex> lock(s_CurrentMutex);
    EAGLContext* previous = t_Current;
    // Nothing changes, so EGL is not called. This also covers null on a thread without a context.
    if (context == previous)
        return true;
    // The calling thread's own context was dealt with above, so a marker here belongs to another
    // thread.
    if (context != nullptr && context->m_CurrentOn != nullptr)
        return false;

    const EGLDisplayConnection& connection = GetEGLDisplayConnection();
    if (previous != nullptr)
    {
        // Has to come first: when the two contexts use different client APIs, making the new one
        // current would not release the previous one, and EGL would still hold it on this thread
        // after its marker was cleared.
        ReleaseFromThread(previous);
        previous->m_CurrentOn = nullptr;
        t_Current = nullptr;
    }
    if (context == nullptr)
        return true;

    const auto makeCurrent = [&connection](EAGLContext* target) {
        const EGLSurface surface = static_cast<EGLSurface>(target->m_Surface);
        return BindAPI(target->m_API) &&
               eglMakeCurrent(connection.display, surface, surface, static_cast<EGLContext>(target->m_Native)) == EGL_TRUE;
    };
    if (!makeCurrent(context))
    {
        LogEGLError("eglMakeCurrent");
        // The previous context is already released, so after a refusal it is made current again to
        // leave the caller where it was. If that fails too the thread has no context, which both
        // records already say.
        if (previous != nullptr && makeCurrent(previous))
        {
            previous->m_CurrentOn = &t_ThreadMarker;
            t_Current = previous;
        }
        return false;
    }
    context->m_CurrentOn = &t_ThreadMarker;
    t_Current = context;
    return true;
}

EAGLContext* EAGLContext::CurrentContext()
{
    return t_Current;
}

uint64_t EAGLContext::CurrentContextHandle()
{
    return t_Current != nullptr ? t_Current->m_Handle : kNoContextHandle;
}

namespace
{
// The renderbuffer bound in the current context, 0 for none.
uint32_t BoundRenderbuffer(const GLESCalls& gl)
{
    // A missing entry point counts as nothing bound, so a caller that gets a non-zero name may
    // call glGetIntegerv itself.
    if (gl.glGetIntegerv == nullptr)
        return 0;
    int32_t bound = 0;
    gl.glGetIntegerv(kGLRenderbufferBinding, &bound);
    return bound > 0 ? static_cast<uint32_t>(bound) : 0;
}
} // namespace

// The caller holds m_DrawablesMutex. Null when the renderbuffer has no drawable.
EAGLDrawable* EAGLContext::DrawableOf(uint32_t renderbuffer)
{
    for (const DrawableStorage& storage : m_Drawables)
    {
        if (storage.renderbuffer == renderbuffer)
            return storage.drawable;
    }
    return nullptr;
}

bool EAGLContext::RenderbufferStorageFromDrawable(uint32_t target, EAGLDrawable* drawable)
{
    const GLESCalls& gl = GetGLESCalls();
    if (t_Current != this || target != kGLRenderbuffer || gl.glRenderbufferStorage == nullptr)
        return false;
    const uint32_t renderbuffer = BoundRenderbuffer(gl);
    if (renderbuffer == 0)
        return false;

    // Without a drawable the size stays 0 x 0, and giving the renderbuffer that size drops its
    // storage.
    int32_t width = 0;
    int32_t height = 0;
    if (drawable != nullptr)
    {
        drawable->GetDrawableSize(width, height);
        int32_t limit = 0;
        gl.glGetIntegerv(kGLMaxRenderbufferSize, &limit);
        // Tested before the storage changes, so a refusal leaves the old one in place. With a
        // limit of 16384 a drawable of 20000 x 100 is refused; a limit of 0 means the query gave
        // none, and only empty sizes are refused.
        if (width <= 0 || height <= 0 || (limit > 0 && (width > limit || height > limit)))
            return false;
    }
    gl.glRenderbufferStorage(target, kGLRGBA8, width, height);

    // Say renderbuffer 1 holds A and renderbuffer 2 holds B, and B is now given to 1. Both pairs
    // go, the pair of 1 and B is added, and A is told that it has no storage. Giving A to 1 again,
    // for a new size, displaces nobody. The drawables are told after the lock is released, as in
    // Destroy.
    EAGLDrawable* displaced = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_DrawablesMutex);
        displaced = DrawableOf(renderbuffer);
        // Each renderbuffer holds one drawable, each drawable one renderbuffer.
        std::erase_if(m_Drawables, [&](const DrawableStorage& storage) {
            return storage.renderbuffer == renderbuffer || (drawable != nullptr && storage.drawable == drawable);
        });
        if (drawable != nullptr)
            m_Drawables.push_back(DrawableStorage{renderbuffer, drawable});
    }
    if (displaced != nullptr && displaced != drawable)
        displaced->DrawableStorageChanged(nullptr, 0, 0, 0);
    if (drawable != nullptr)
        drawable->DrawableStorageChanged(this, renderbuffer, width, height);
    return true;
}

bool EAGLContext::PresentRenderbuffer(uint32_t target)
{
    const GLESCalls& gl = GetGLESCalls();
    if (t_Current != this || target != kGLRenderbuffer)
        return false;
    const uint32_t renderbuffer = BoundRenderbuffer(gl);
    // Held while presenting: a drawable released on another thread waits
    // until its frame is handed over.
    std::lock_guard<std::mutex> lock(m_DrawablesMutex);
    // PresentDrawable runs under m_DrawablesMutex, so it must not call ForgetDrawable,
    // RenderbufferStorageFromDrawable or PresentRenderbuffer on this context: the mutex is not
    // recursive.
    EAGLDrawable* drawable = renderbuffer != 0 ? DrawableOf(renderbuffer) : nullptr;
    return drawable != nullptr && drawable->PresentDrawable(*this, renderbuffer);
}

// Makes no GL call and does not notify the drawable, so it works on any thread, whether or not the
// context is current. It waits for a present under way; after it, presents no longer find the
// drawable unless it is given storage again.
void EAGLContext::ForgetDrawable(EAGLDrawable* drawable)
{
    std::lock_guard<std::mutex> lock(m_DrawablesMutex);
    std::erase_if(m_Drawables, [drawable](const DrawableStorage& storage) { return storage.drawable == drawable; });
}
