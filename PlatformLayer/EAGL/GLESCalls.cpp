/*
 * Supplies the GL ES entry points through GetGLESCalls, from one of three tables. A table set by
 * SetGLESCalls wins; otherwise the core table is resolved once from the library, and the first
 * call with a context current builds a second table, the core entries plus that context's
 * extensions. An atomic pointer names the real table in use and moves from core to full once,
 * after the full one is complete. Both real tables are static, so a reference handed out earlier
 * stays valid.
 */
#include "PlatformLayer/EAGL/GLESCalls.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "PlatformLayer/EAGL/EAGL.h"

namespace
{
constexpr uint32_t kGLExtensions = 0x1F03;

// The core entries alone, then the same with the extensions a context listed.
GLESCalls s_CoreCalls = {};
// Written under s_ExtensionMutex before s_RealCalls points to it, and left unchanged afterwards,
// so readers need no lock.
GLESCalls s_FullCalls = {};
// Null until ResolveCore has run.
std::atomic<const GLESCalls*> s_RealCalls{nullptr};
std::atomic<const GLESCalls*> s_TestCalls{nullptr};
std::once_flag s_CoreOnce;
std::mutex s_ExtensionMutex;

template <typename Function>
void Resolve(void* library, Function& entry, const char* name)
{
    // A missing library or symbol leaves the entry null and reports nothing here.
    entry = library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

template <typename Function>
void ResolveExtension(const char* extensions, const char* extension, Function& entry, const char* name)
{
    entry = EAGLListHasName(extensions, extension) ? reinterpret_cast<Function>(EAGLGetProcAddress(name)) : nullptr;
}

void ResolveCore()
{
    // Already in the process where the engine's back end is linked; the
    // handle is kept for the life of the process.
    void* library = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
    GLESCalls& calls = s_CoreCalls;
    Resolve(library, calls.glGetString, "glGetString");
    Resolve(library, calls.glGetIntegerv, "glGetIntegerv");
    Resolve(library, calls.glGenFramebuffers, "glGenFramebuffers");
    Resolve(library, calls.glDeleteFramebuffers, "glDeleteFramebuffers");
    Resolve(library, calls.glBindFramebuffer, "glBindFramebuffer");
    Resolve(library, calls.glFramebufferRenderbuffer, "glFramebufferRenderbuffer");
    Resolve(library, calls.glFramebufferTexture2D, "glFramebufferTexture2D");
    Resolve(library, calls.glGenRenderbuffers, "glGenRenderbuffers");
    Resolve(library, calls.glDeleteRenderbuffers, "glDeleteRenderbuffers");
    Resolve(library, calls.glBindRenderbuffer, "glBindRenderbuffer");
    Resolve(library, calls.glRenderbufferStorage, "glRenderbufferStorage");
    Resolve(library, calls.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
    Resolve(library, calls.glGenTextures, "glGenTextures");
    Resolve(library, calls.glDeleteTextures, "glDeleteTextures");
    Resolve(library, calls.glBindTexture, "glBindTexture");
    Resolve(library, calls.glTexParameteri, "glTexParameteri");
    Resolve(library, calls.glTexImage2D, "glTexImage2D");
    Resolve(library, calls.glInvalidateFramebuffer, "glInvalidateFramebuffer");
    Resolve(library, calls.glBlitFramebuffer, "glBlitFramebuffer");
    Resolve(library, calls.glReadPixels, "glReadPixels");
    Resolve(library, calls.glFinish, "glFinish");
    // Published even when the library did not load, so GetGLESCalls has a table to return, though
    // its entries are null.
    s_RealCalls.store(&s_CoreCalls, std::memory_order_release);
}

// Mesa's loader answers every name, so an extension's entry is asked for
// only when the current context lists the extension.
void ResolveExtensions()
{
    std::lock_guard<std::mutex> lock(s_ExtensionMutex);
    // Checked again under the lock: two threads may both have seen the core table, and the second
    // must not rewrite a full table already being read. Without glGetString the core table stays
    // in use.
    if (s_RealCalls.load(std::memory_order_acquire) == &s_FullCalls || s_CoreCalls.glGetString == nullptr)
        return;
    s_FullCalls = s_CoreCalls;
    // The list comes from the context current on this thread, and the first one asked decides for
    // the whole process. A null list leaves the extension entries null.
    const char* extensions = reinterpret_cast<const char*>(s_CoreCalls.glGetString(kGLExtensions));
    ResolveExtension(extensions, "GL_APPLE_framebuffer_multisample", s_FullCalls.glRenderbufferStorageMultisampleAPPLE,
                     "glRenderbufferStorageMultisampleAPPLE");
    ResolveExtension(extensions, "GL_APPLE_framebuffer_multisample", s_FullCalls.glResolveMultisampleFramebufferAPPLE,
                     "glResolveMultisampleFramebufferAPPLE");
    ResolveExtension(extensions, "GL_EXT_discard_framebuffer", s_FullCalls.glDiscardFramebufferEXT, "glDiscardFramebufferEXT");
    s_RealCalls.store(&s_FullCalls, std::memory_order_release);
}
} // namespace

const GLESCalls& GetGLESCalls()
{
    if (const GLESCalls* test = s_TestCalls.load(std::memory_order_acquire))
        return *test;
    std::call_once(s_CoreOnce, ResolveCore);
    const GLESCalls* real = s_RealCalls.load(std::memory_order_acquire);
    // Without a current context there is no extension list to ask for, so the core table is
    // returned and a later call tries again.
    if (real != &s_FullCalls && EAGLContext::CurrentContext() != nullptr)
    {
        ResolveExtensions();
        real = s_RealCalls.load(std::memory_order_acquire);
    }
    return *real;
}

void SetGLESCalls(const GLESCalls* calls)
{
    s_TestCalls.store(calls, std::memory_order_release);
}
