/*
 * Stands in for the GL driver and the display device at once, keeping one ordered log of the calls
 * that reach either. The free functions in the table carry no object, so they find the recorder
 * through a file-level pointer that the constructor sets and the destructor clears. The device
 * overrides append to the same log directly, which lets a test check how GL calls and device calls
 * interleave. Surfaces are real heap records, counted while they live, and no pixels or GL objects
 * exist behind them.
 */
#include "Tests/Classes/Kestu/RecordingDisplayGL.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/RenderSurface.h"

namespace
{
RecordingDisplayGL* s_Current = nullptr;

// Widens signed arguments explicitly, because a braced list of uint64_t rejects a narrowing
// int32_t. Negative values wrap: -1 is logged as 18446744073709551615, so an expected value needs
// the same cast.
uint64_t U(int64_t value)
{
    return static_cast<uint64_t>(value);
}

void Rec(const char* name, std::vector<uint64_t> args)
{
    RecordingDisplayGL::Current().Record(name, std::move(args));
}

// Logs one entry per name, not one per call: a count of 2 on a new recorder yields names 1 and 2
// and two entries, {1} and {2}. The counter is shared by framebuffers, renderbuffers and textures,
// so a name never stands for two kinds of object.
void Gen(const char* name, int32_t count, uint32_t* names)
{
    for (int32_t i = 0; i < count; ++i)
    {
        names[i] = RecordingDisplayGL::Current().NextName();
        Rec(name, {names[i]});
    }
}

// A count of zero gives an empty list without reading the pointer. The delete calls use this, so
// deleting two names is one entry with two arguments, unlike generating them.
std::vector<uint64_t> List(int32_t count, const uint32_t* values)
{
    std::vector<uint64_t> args;
    for (int32_t i = 0; i < count; ++i)
        args.push_back(values[i]);
    return args;
}

const uint8_t* GetString(uint32_t) { return reinterpret_cast<const uint8_t*>(""); }
// Writes the first element only, whichever name is queried, and leaves no entry in the log.
void GetIntegerv(uint32_t name, int32_t* values) { values[0] = 0; }
void GenFramebuffers(int32_t count, uint32_t* names) { Gen("glGenFramebuffers", count, names); }
void DeleteFramebuffers(int32_t count, const uint32_t* names) { Rec("glDeleteFramebuffers", List(count, names)); }
void BindFramebufferGL(uint32_t target, uint32_t framebuffer) { Rec("glBindFramebuffer", {target, framebuffer}); }
// The unnamed parameters here and in the functions below are left out of the log, so argument
// positions in an entry differ from those of the GL call. Here the renderbuffer is argument 2, not
// 3.
void FramebufferRenderbuffer(uint32_t target, uint32_t attachment, uint32_t, uint32_t renderbuffer)
{
    Rec("glFramebufferRenderbuffer", {target, attachment, renderbuffer});
}
void FramebufferTexture2D(uint32_t target, uint32_t attachment, uint32_t, uint32_t texture, int32_t)
{
    Rec("glFramebufferTexture2D", {target, attachment, texture});
}
void GenRenderbuffers(int32_t count, uint32_t* names) { Gen("glGenRenderbuffers", count, names); }
void DeleteRenderbuffers(int32_t count, const uint32_t* names) { Rec("glDeleteRenderbuffers", List(count, names)); }
void BindRenderbuffer(uint32_t, uint32_t renderbuffer) { Rec("glBindRenderbuffer", {renderbuffer}); }
void RenderbufferStorage(uint32_t, uint32_t format, int32_t width, int32_t height) { Rec("glRenderbufferStorage", {format, U(width), U(height)}); }
void RenderbufferStorageMultisample(uint32_t, int32_t samples, uint32_t format, int32_t width, int32_t height)
{
    Rec("glRenderbufferStorageMultisample", {U(samples), format, U(width), U(height)});
}
void GenTextures(int32_t count, uint32_t* names) { Gen("glGenTextures", count, names); }
void DeleteTextures(int32_t count, const uint32_t* names) { Rec("glDeleteTextures", List(count, names)); }
void BindTexture(uint32_t, uint32_t texture) { Rec("glBindTexture", {texture}); }
// Sampler settings are accepted but not logged, so changing them does not disturb an expected call
// list.
void TexParameteri(uint32_t, uint32_t, int32_t) {}
void TexImage2D(uint32_t, int32_t, int32_t format, int32_t width, int32_t height, int32_t, uint32_t, uint32_t, const void*)
{
    Rec("glTexImage2D", {U(format), U(width), U(height)});
}
void InvalidateFramebuffer(uint32_t target, int32_t count, const uint32_t* attachments)
{
    // The target comes first and the attachments follow. The count is not stored but is the
    // entry's size minus one: two attachments make three arguments.
    std::vector<uint64_t> args{target};
    for (uint64_t value : List(count, attachments))
        args.push_back(value);
    Rec("glInvalidateFramebuffer", std::move(args));
}
void BlitFramebuffer(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t dx0, int32_t dy0, int32_t dx1, int32_t dy1, uint32_t mask,
                     uint32_t filter)
{
    // Arguments 0 to 3 are the source corners, 4 to 7 the destination corners, 8 the mask and 9
    // the filter.
    Rec("glBlitFramebuffer", {U(x0), U(y0), U(x1), U(y1), U(dx0), U(dy0), U(dx1), U(dy1), mask, filter});
}
// The destination buffer is not written, so it keeps whatever the caller had in it.
void ReadPixels(int32_t, int32_t, int32_t width, int32_t height, uint32_t, uint32_t, void*) { Rec("glReadPixels", {U(width), U(height)}); }
void Finish() { Rec("glFinish", {}); }
void RenderbufferStorageMultisampleAPPLE(uint32_t, int32_t samples, uint32_t format, int32_t width, int32_t height)
{
    Rec("glRenderbufferStorageMultisampleAPPLE", {U(samples), format, U(width), U(height)});
}
void ResolveMultisampleFramebufferAPPLE() { Rec("glResolveMultisampleFramebufferAPPLE", {}); }
void DiscardFramebufferEXT(uint32_t target, int32_t count, const uint32_t* attachments)
{
    std::vector<uint64_t> args{target};
    for (uint64_t value : List(count, attachments))
        args.push_back(value);
    Rec("glDiscardFramebufferEXT", std::move(args));
}

// Serves for comparing identity only. An address may be handed out again after its surface is
// released, so equal values far apart in the log need not mean the same surface.
uint64_t RecordPointer(const void* pointer)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}
} // namespace

// The multisample and discard extension entries are not set here and stay null from the table's
// value initialisation until a test turns them on. The current pointer is set before the table is
// installed, since the table's functions dereference it.
RecordingDisplayGL::RecordingDisplayGL()
{
    m_Table.glGetString = &GetString;
    m_Table.glGetIntegerv = &GetIntegerv;
    m_Table.glGenFramebuffers = &GenFramebuffers;
    m_Table.glDeleteFramebuffers = &DeleteFramebuffers;
    m_Table.glBindFramebuffer = &BindFramebufferGL;
    m_Table.glFramebufferRenderbuffer = &FramebufferRenderbuffer;
    m_Table.glFramebufferTexture2D = &FramebufferTexture2D;
    m_Table.glGenRenderbuffers = &GenRenderbuffers;
    m_Table.glDeleteRenderbuffers = &DeleteRenderbuffers;
    m_Table.glBindRenderbuffer = &BindRenderbuffer;
    m_Table.glRenderbufferStorage = &RenderbufferStorage;
    m_Table.glRenderbufferStorageMultisample = &RenderbufferStorageMultisample;
    m_Table.glGenTextures = &GenTextures;
    m_Table.glDeleteTextures = &DeleteTextures;
    m_Table.glBindTexture = &BindTexture;
    m_Table.glTexParameteri = &TexParameteri;
    m_Table.glTexImage2D = &TexImage2D;
    m_Table.glInvalidateFramebuffer = &InvalidateFramebuffer;
    m_Table.glBlitFramebuffer = &BlitFramebuffer;
    m_Table.glReadPixels = &ReadPixels;
    m_Table.glFinish = &Finish;
    s_Current = this;
    SetGLESCalls(&m_Table);
    SetDisplayDevice(this);
}

// Uninstalls in the reverse order, clearing the current pointer last. It clears without restoring
// an earlier recorder, so only one may live at a time.
RecordingDisplayGL::~RecordingDisplayGL()
{
    SetDisplayDevice(nullptr);
    SetGLESCalls(nullptr);
    s_Current = nullptr;
}

// Requires a living recorder, as the pointer is dereferenced without a check.
RecordingDisplayGL& RecordingDisplayGL::Current()
{
    return *s_Current;
}

// Swapping leaves the log empty, so a test can drop the setup calls and then look at just the step
// it makes. The name counter and the live count carry on: if name 3 was the last, the next is
// still 4.
std::vector<RecordingDisplayGL::Call> RecordingDisplayGL::TakeCalls()
{
    std::vector<Call> calls;
    calls.swap(m_Calls);
    return calls;
}

void RecordingDisplayGL::Record(const char* name, std::vector<uint64_t> args)
{
    m_Calls.push_back(Call{name, std::move(args)});
}

// Both entries come and go together, so multisampled storage is never offered without its resolve.
void RecordingDisplayGL::SetAppleMultisampleEntries(bool present)
{
    m_Table.glRenderbufferStorageMultisampleAPPLE = present ? &RenderbufferStorageMultisampleAPPLE : nullptr;
    m_Table.glResolveMultisampleFramebufferAPPLE = present ? &ResolveMultisampleFramebufferAPPLE : nullptr;
}

void RecordingDisplayGL::SetDiscardEntry(bool present)
{
    m_Table.glDiscardFramebufferEXT = present ? &DiscardFramebufferEXT : nullptr;
}

// Compares whole strings, case included, against the list the test filled. The query itself is not
// logged.
bool RecordingDisplayGL::HasExtension(const char* name)
{
    return std::find(extensions.begin(), extensions.end(), name) != extensions.end();
}

// Logged without the gl prefix, which tells a bind made through the device from one made through
// the table.
void RecordingDisplayGL::BindFramebuffer(int32_t target, uint32_t framebuffer)
{
    Record("BindFramebuffer", {static_cast<uint64_t>(target), framebuffer});
}

void RecordingDisplayGL::CurrentContextChanged(EAGLContext* context)
{
    Record("CurrentContextChanged", {RecordPointer(context)});
}

void RecordingDisplayGL::RegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    Record("RegisterFramebuffer", {RecordPointer(color), RecordPointer(depth), framebuffer});
}

// Allocates and counts a surface only when given none. An existing one is overwritten in place and
// returned, so its address and the live count stay the same. The flags are replaced, not merged,
// so wrapping a surface that had failed clears its failure flag.
RenderSurfaceBase* RecordingDisplayGL::Fill(RenderSurfaceBase* surface, const KestuSurfaceDescription& description, uint32_t flags)
{
    if (surface == nullptr)
    {
        surface = new RenderSurfaceBase{};
        ++m_Live;
    }
    surface->width = description.width;
    surface->height = description.height;
    surface->depth = description.depth;
    surface->samples = description.samples;
    surface->flags = flags;
    return surface;
}

RenderSurfaceBase* RecordingDisplayGL::WrapSurface(RenderSurfaceBase* surface, bool colorSurface, uint32_t texture, uint32_t renderbuffer,
                                                   uint32_t internalFormat, const KestuSurfaceDescription& description)
{
    // Filled before logging, so that argument 0 is the surface the caller gets back, even when
    // null was passed in.
    RenderSurfaceBase* result = Fill(surface, description, 0);
    Record("WrapSurface", {RecordPointer(result), colorSurface ? 1u : 0u, texture, renderbuffer, internalFormat, static_cast<uint64_t>(description.width),
                           static_cast<uint64_t>(description.height), static_cast<uint64_t>(description.samples)});
    return result;
}

RenderSurfaceBase* RecordingDisplayGL::SurfaceWithoutStorage(RenderSurfaceBase* surface, bool colorSurface,
                                                             const KestuSurfaceDescription& description)
{
    RenderSurfaceBase* result = Fill(surface, description, kSurfaceCreateFailed);
    Record("SurfaceWithoutStorage", {RecordPointer(result), colorSurface ? 1u : 0u, static_cast<uint64_t>(description.width),
                                     static_cast<uint64_t>(description.height)});
    return result;
}

void RecordingDisplayGL::ReleaseSurface(RenderSurfaceBase* surface)
{
    // Logged while the pointer is still valid, before the delete. The surface must be one that
    // Fill allocated, since it is freed here and taken off the live count.
    Record("ReleaseSurface", {RecordPointer(surface)});
    delete surface;
    --m_Live;
}

void RecordingDisplayGL::BlitToSystemSurfaces(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth)
{
    Record("BlitToSystemSurfaces", {RecordPointer(source), RecordPointer(systemColor), RecordPointer(systemDepth)});
}

// The answer stays as the test set it, because capturing a frame does not reset it.
bool RecordingDisplayGL::IsFrameCapturePending()
{
    return capturePending;
}

void RecordingDisplayGL::CaptureFrame()
{
    Record("CaptureFrame", {});
}

// Only logs: the surfaces stay allocated and counted until they are released.
void RecordingDisplayGL::DetachSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    Record("DetachSurfaces", {RecordPointer(color), RecordPointer(depth)});
}

// Makes no GL call of its own, so it adds no glFinish entry.
void RecordingDisplayGL::FinishSubmittedWork()
{
    Record("FinishSubmittedWork", {});
}
