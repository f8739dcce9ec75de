/*
 * Turns a display surface record into the GL objects it needs and brings each finished frame from
 * them to the screen. The record carries the state between calls: a name of 0 means the object
 * does not exist, and later steps choose their path by which names are set. A full build goes
 * screen, render, depth, engine records, since depth attaches to the framebuffer the first two
 * leave and the records wrap the names made before them. Per frame, the image is resolved, copied
 * to the screen, its leftovers discarded, and the screen's renderbuffer presented.
 */
#include "Classes/Kestu/GlesHelper.h"

#include "Classes/Kestu/CVTextureCache.h"

// Has to stand before the include: with 0 the core header declares types and constants but no
// functions, so core GL calls have to go through GL().
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include "Classes/Kestu/DisplayDevice.h"
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/GLESCalls.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GlesShellGlue.h"

namespace
{
constexpr const char kGlesHelperFile[] = "Classes/Kestu/GlesHelper";

// While these are all false, no multisample framebuffer is built, depth comes without stencil and
// present skips its discards.
GlesRenderingFlags s_Flags = {};
// A plain pointer handed in from outside; no code here creates or releases the context.
EAGLContext* s_DeviceContext = nullptr;

const GLESCalls& GL()
{
    return GetGLESCalls();
}

// The surface context's API; a record without a context (yet) goes by the selected one.
bool HasAPI3(const KestuDisplaySurfaceGLES& surface)
{
    if (surface.context == nullptr)
        return GetSelectedRenderingAPI() >= kRenderingAPIOpenGLES3;
    return surface.context->GetAPI() >= kEAGLRenderingAPIOpenGLES3;
}

uint32_t GenRenderbuffer()
{
    // Starts at 0 so that a call that writes nothing leaves the record's "no object" value.
    uint32_t name = 0;
    GL().glGenRenderbuffers(1, &name);
    return name;
}

uint32_t GenFramebuffer()
{
    uint32_t name = 0;
    GL().glGenFramebuffers(1, &name);
    return name;
}

// Takes the record's own field, so the field reads 0 afterwards and a second release makes no GL
// call.
void DeleteRenderbuffer(uint32_t& name)
{
    if (name != 0)
        GL().glDeleteRenderbuffers(1, &name);
    name = 0;
}

void DeleteFramebuffer(uint32_t& name)
{
    if (name != 0)
        GL().glDeleteFramebuffers(1, &name);
    name = 0;
}

// Multisampled storage for the bound renderbuffer. API 2 has it only through
// the multisample extension, made only where the discard extension is there
// too; without it the storage is left out.
void MultisampleStorage(const KestuDisplaySurfaceGLES& surface, uint32_t internalFormat)
{
    // Colour and depth both get their multisampled storage here, with the same size and sample
    // count; a framebuffer whose attachments differ in samples is incomplete.
    const int32_t width = static_cast<int32_t>(surface.renderWidth);
    const int32_t height = static_cast<int32_t>(surface.renderHeight);
    if (HasAPI3(surface))
        GL().glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface.sampleCount, internalFormat, width, height);
    else if (s_Flags.discardSupported && GL().glRenderbufferStorageMultisampleAPPLE != nullptr)
        GL().glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER, surface.sampleCount, internalFormat, width, height);
}

// glInvalidateFramebuffer on API 3, the discard extension otherwise.
void Discard(const KestuDisplaySurfaceGLES& surface, uint32_t target, int32_t count, const uint32_t* attachments)
{
    if (HasAPI3(surface))
        GL().glInvalidateFramebuffer(target, count, attachments);
    else if (GL().glDiscardFramebufferEXT != nullptr)
        GL().glDiscardFramebufferEXT(target, count, attachments);
}

void ReleaseRecord(RenderSurfaceBase*& record)
{
    // Works on the record's field by reference, so a released pointer cannot be handed to the
    // device twice.
    if (record != nullptr)
        GetDisplayDevice().ReleaseSurface(record);
    record = nullptr;
}

KestuSurfaceDescription RenderDescription(const KestuDisplaySurfaceGLES& surface)
{
    return KestuSurfaceDescription{static_cast<int32_t>(surface.renderWidth), static_cast<int32_t>(surface.renderHeight), 1,
                                   surface.sampleCount, true};
}

// One sample whatever the record's sampleCount says: a multisampled image is resolved before it
// gets to the screen.
KestuSurfaceDescription ScreenDescription(const KestuDisplaySurfaceGLES& surface)
{
    return KestuSurfaceDescription{static_cast<int32_t>(surface.screenWidth), static_cast<int32_t>(surface.screenHeight), 1, 1, true};
}

// The framebuffer the engine draws into: the multisampled one, else the
// render target, else the screen.
uint32_t EngineFramebuffer(const KestuDisplaySurfaceGLES& surface)
{
    // With 4 samples and a render target both framebuffers exist; the multisampled one wins and
    // the target receives the resolve. The depth buffer and the engine's registered records both
    // rely on this choice, so they end up on the same framebuffer.
    if (surface.msaaFramebuffer != 0)
        return surface.msaaFramebuffer;
    return surface.targetFramebuffer != 0 ? surface.targetFramebuffer : surface.systemFramebuffer;
}

EAGLContext* ContextOf(KestuDisplaySurfaceBase* surface)
{
    // The api test has to come before the cast: a Metal record is another type and has no GL
    // context to read.
    if (surface == nullptr || surface->api == apiMetal)
        return nullptr;
    return static_cast<KestuDisplaySurfaceGLES*>(surface)->context;
}

// ---- the device's context operations ---------------------------------------------------

int32_t SelectedRenderingAPI()
{
    return GetSelectedRenderingAPI();
}

bool CreateMasterGraphicsContext(int32_t)
{
    // The main display's record and its own context exist from here on; that
    // context is the one the device renders with.
    ShellInitMainDisplayRendering();
    // Made current directly, not through a GlesContextScope, because it has to stay current after
    // the return.
    EAGLContext* rendering = ShellMainGLContext();
    if (rendering != nullptr)
        EAGLContext::SetCurrentContext(rendering);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->ResetCameraAspects();
    // The answer depends on the context the device was selected with, not on the rendering context
    // made current above.
    return s_DeviceContext != nullptr;
}

bool MakeMasterContextCurrent()
{
    EAGLContext* rendering = ShellMainGLContext();
    return rendering != nullptr && EAGLContext::SetCurrentContext(rendering);
}

void ReleaseCurrentContext()
{
    EAGLContext::SetCurrentContext(nullptr);
}

// The answer goes out through the parameter and is "not lost" on each call; the return value is
// not the answer.
bool IsContextLost(uint8_t* lost)
{
    *lost = 0;
    return true;
}
} // namespace

// ---- flags and contexts ----------------------------------------------------------------------

const GlesRenderingFlags& GetGlesRenderingFlags()
{
    return s_Flags;
}

void ResetGlesRenderingFlags()
{
    s_Flags = GlesRenderingFlags{};
}

void InitRenderingGLES()
{
    const int32_t api = GetSelectedRenderingAPI();
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
        NSAssertionStop("InitRenderingGLES", kGlesHelperFile, __LINE__, "api == apiOpenGLES2 || api == apiOpenGLES3");
    if (api == apiOpenGLES3)
    {
        // Invalidation, multisampled renderbuffers and packed depth-stencil formats are core in
        // OpenGL ES 3, so no extension list is asked.
        s_Flags = GlesRenderingFlags{true, true, true};
        return;
    }
    DisplayDevice& device = GetDisplayDevice();
    s_Flags.discardSupported = device.HasExtension("GL_EXT_discard_framebuffer");
    s_Flags.msaaSupported = device.HasExtension("GL_APPLE_framebuffer_multisample");
    s_Flags.packedDepthStencilSupported = device.HasExtension("GL_OES_packed_depth_stencil");
}

// Nested scopes for the same context cost nothing: the inner one finds wanted and previous equal,
// and both its ends return early. The device is told after the switch, so it hears of the context
// that is current by then.
GlesContextScope::GlesContextScope(EAGLContext* wanted) : m_Previous(EAGLContext::CurrentContext()), m_Wanted(wanted)
{
    if (m_Wanted == m_Previous)
        return;
    EAGLContext::SetCurrentContext(m_Wanted);
    GetDisplayDevice().CurrentContextChanged(m_Wanted);
}

// Both pointers start null, so a missing or Metal surface leaves them equal and the destructor has
// nothing to undo.
GlesContextScope::GlesContextScope(KestuDisplaySurfaceBase* surface) : m_Previous(nullptr), m_Wanted(nullptr)
{
    if (surface == nullptr || surface->api == apiMetal)
        return;
    m_Previous = EAGLContext::CurrentContext();
    m_Wanted = ContextOf(surface);
    if (m_Wanted == m_Previous)
        return;
    EAGLContext::SetCurrentContext(m_Wanted);
    GetDisplayDevice().CurrentContextChanged(m_Wanted);
}

// Compares the stored pair rather than the context current by now, so it puts the previous one
// back exactly when the constructor switched.
GlesContextScope::~GlesContextScope()
{
    if (m_Wanted == m_Previous)
        return;
    EAGLContext::SetCurrentContext(m_Previous);
    GetDisplayDevice().CurrentContextChanged(m_Previous);
}

EAGLContext* CreateSharedContext(EAGLContext* other)
{
    if (other == nullptr)
        return EAGLContext::Create(kEAGLRenderingAPIOpenGLES2);
    // Contexts in one share group see the same textures and renderbuffers, but framebuffer objects
    // stay private to the context that made them. That is why a surface's framebuffers are built
    // and used under its own context.
    return EAGLContext::Create(other->GetAPI(), other->GetSharegroup());
}

EAGLContext* ShellMainGLContext()
{
    // Exists is asked first so that this query does not reach Instance before there is a manager.
    // A missing manager, display or surface, or a Metal surface, all end in null.
    DisplayConnection* main = DisplayManager::Exists() ? DisplayManager::Instance().mainDisplay() : nullptr;
    KestuDisplaySurfaceBase* surface = main != nullptr ? main->surface() : nullptr;
    return ContextOf(surface);
}

void SetGlesDeviceContext(EAGLContext* context)
{
    s_DeviceContext = context;
}

EAGLContext* GetGlesDeviceContext()
{
    return s_DeviceContext;
}

void InstallGlesDeviceContextOperations()
{
    GlesShellGlue& glue = GetGlesShellGlue();
    glue.createMasterGraphicsContext = &CreateMasterGraphicsContext;
    glue.makeMasterContextCurrent = &MakeMasterContextCurrent;
    glue.releaseCurrentContext = &ReleaseCurrentContext;
    glue.isContextLost = &IsContextLost;
    glue.selectedRenderingAPI = &SelectedRenderingAPI;
}

// ---- screen buffers ----------------------------------------------------------------------------

void BuildScreenBuffersGLES(KestuDisplaySurfaceGLES& surface)
{
    // Without a render target or multisample framebuffer this also deletes the depth renderbuffer,
    // so a rebuild of the screen has to be followed by BuildDepthBufferGLES and then by
    // BuildEngineSurfacesGLES, whose records still hold the old names.
    ReleaseScreenBuffersGLES(surface);
    GlesContextScope scope(surface.context);
    if (surface.layer != nullptr)
    {
        // The layer's properties are set before storage is taken from it, since the storage is
        // allocated in the format they give.
        surface.layer->setOpaque(true);
        surface.layer->setDrawableProperties(EAGLDrawableProperties{false, kEAGLColorFormatRGBA8});
    }
    // Kept in the record for later: the multisampled colour buffer uses it as well, and an OpenGL
    // ES 3 multisample resolve needs the same format on both sides.
    surface.colorFormat = GL_RGBA8;
    surface.systemColorRenderbuffer = GenRenderbuffer();
    // The storage call below works on the bound renderbuffer, and the memory comes from the layer,
    // so there is no glRenderbufferStorage here.
    GL().glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRenderbuffer);
    if (surface.context != nullptr)
        surface.context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, surface.layer);
    surface.systemFramebuffer = GenFramebuffer();
    // Slot 0 is the binding that GL_FRAMEBUFFER calls act on, slot 1 the one for reading. Binding
    // through the device keeps its own record of the bindings right.
    GetDisplayDevice().BindFramebuffer(0, surface.systemFramebuffer);
    GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.systemColorRenderbuffer);
}

void ReleaseScreenBuffersGLES(KestuDisplaySurfaceGLES& surface)
{
    GlesContextScope scope(surface.context);
    DisplayDevice& device = GetDisplayDevice();
    GL().glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Both bindings: a deleted name the device still thinks bound could come
    // back for another framebuffer.
    device.BindFramebuffer(0, 0);
    device.BindFramebuffer(1, 0);
    if (surface.systemColorRenderbuffer != 0)
    {
        // Bound once more because the detach works on the bound renderbuffer: a null drawable
        // takes the layer's storage away from it before the name is deleted.
        GL().glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRenderbuffer);
        if (surface.context != nullptr)
            surface.context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr);
        GL().glBindRenderbuffer(GL_RENDERBUFFER, 0);
        DeleteRenderbuffer(surface.systemColorRenderbuffer);
    }
    // Without a render target the depth buffer belongs to the screen's framebuffer.
    if (surface.targetFramebuffer == 0 && surface.msaaFramebuffer == 0)
        DeleteRenderbuffer(surface.depthRenderbuffer);
    DeleteFramebuffer(surface.systemFramebuffer);
}

// ---- render target and multisample buffers -------------------------------------------------------

void BuildRenderBuffersGLES(KestuDisplaySurfaceGLES& surface)
{
    // Deletes the old target and multisample framebuffers, and with them their depth attachment,
    // so the depth buffer has to be built again after this.
    ReleaseRenderBuffersGLES(surface);
    GlesContextScope scope(surface.context);
    DisplayDevice& device = GetDisplayDevice();
    const int32_t width = static_cast<int32_t>(surface.renderWidth);
    const int32_t height = static_cast<int32_t>(surface.renderHeight);
    // A video cache's texture already has the pixel buffer's storage; a
    // cache that cannot be made leaves a plain texture, a cache without its
    // texture leaves none.
    CVTextureCacheTextureRef cached;
    if (surface.useTextureCache != 0)
        cached = MakeSurfaceVideoCache(surface, width, height);
    const bool cacheWithoutTexture = !cached && SurfaceVideoTextureCache(surface);
    // A 1280x720 render size on a 1920x1080 screen gets a target texture to be scaled from. With
    // equal sizes there is one only if the texture cache is asked for; otherwise the engine draws
    // into the multisampled buffer or straight into the screen.
    if ((surface.renderWidth != surface.screenWidth || surface.renderHeight != surface.screenHeight || surface.useTextureCache != 0) &&
        !cacheWithoutTexture)
    {
        if (cached)
            surface.targetTexture = GetGLTextureFromCVTextureCache(cached);
        else
            GL().glGenTextures(1, &surface.targetTexture);
        // The texture is bound behind the device's back, so the old binding is saved here and put
        // back below. The framebuffer bindings go through the device and are left changed.
        int32_t previous = 0;
        GL().glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        GL().glBindTexture(GL_TEXTURE_2D, surface.targetTexture);
        // The texture has a single level, and the default minifying filter expects mipmaps, which
        // would make it incomplete when sampled. Sizes that are not powers of two also need
        // clamping on OpenGL ES 2.
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Null data allocates the storage without an upload; the content is undefined until
        // something is drawn. A cached texture skips this, as new storage would cut it off from
        // the pixel buffer.
        if (!cached)
            GL().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        surface.targetFramebuffer = GenFramebuffer();
        device.BindFramebuffer(0, surface.targetFramebuffer);
        GL().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.targetTexture, 0);
        GL().glBindTexture(GL_TEXTURE_2D, static_cast<uint32_t>(previous));
    }
    // Independent of the target above: with a target the samples are resolved into it, without one
    // straight into the screen's framebuffer.
    if (s_Flags.msaaSupported && surface.sampleCount > 1)
    {
        surface.msaaColorRenderbuffer = GenRenderbuffer();
        GL().glBindRenderbuffer(GL_RENDERBUFFER, surface.msaaColorRenderbuffer);
        surface.msaaFramebuffer = GenFramebuffer();
        device.BindFramebuffer(0, surface.msaaFramebuffer);
        MultisampleStorage(surface, surface.colorFormat);
        GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.msaaColorRenderbuffer);
    }
}

void ReleaseRenderBuffersGLES(KestuDisplaySurfaceGLES& surface)
{
    GlesContextScope scope(surface.context);
    DisplayDevice& device = GetDisplayDevice();
    // A video cache's texture goes with the cache.
    if (surface.targetTexture != 0 && surface.cacheTexture == nullptr)
        GL().glDeleteTextures(1, &surface.targetTexture);
    // Set to 0 whoever owned the texture, since PreparePresentGLES takes a nonzero name as the
    // sign that a copy to the screen is due.
    surface.targetTexture = 0;
    device.BindFramebuffer(0, 0);
    device.BindFramebuffer(1, 0);
    // Comes after the cacheTexture test above, which has to see whether the cache owned the
    // texture, and after the unbinding, so no framebuffer drawing from the cache is still bound.
    ReleaseSurfaceVideoCache(surface);
    DeleteFramebuffer(surface.targetFramebuffer);
    DeleteRenderbuffer(surface.msaaColorRenderbuffer);
    DeleteFramebuffer(surface.msaaFramebuffer);
}

// ---- depth buffer ----------------------------------------------------------------------------------

void BuildDepthBufferGLES(KestuDisplaySurfaceGLES& surface)
{
    // The release comes before the noDepthBuffer test, so a surface switched to no depth also
    // loses the buffer it had. depthRenderbuffer then stays 0 and the engine gets a depth record
    // without storage.
    ReleaseDepthBufferGLES(surface);
    if (surface.noDepthBuffer != 0)
        return;
    GlesContextScope scope(surface.context);
    // Without the packed format there is depth alone, and no stencil is attached below.
    surface.depthFormat = s_Flags.packedDepthStencilSupported ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    surface.depthRenderbuffer = GenRenderbuffer();
    GL().glBindRenderbuffer(GL_RENDERBUFFER, surface.depthRenderbuffer);
    // The same test as for the multisampled colour buffer, turned round. If one changes without
    // the other, colour and depth differ in samples and the framebuffer is incomplete.
    if (!s_Flags.msaaSupported || surface.sampleCount <= 1)
        GL().glRenderbufferStorage(GL_RENDERBUFFER, surface.depthFormat, static_cast<int32_t>(surface.renderWidth),
                                   static_cast<int32_t>(surface.renderHeight));
    else
        MultisampleStorage(surface, surface.depthFormat);
    // Needs the screen and render buffers in place: attached earlier, depth would land on a
    // framebuffer the engine does not draw into.
    GetDisplayDevice().BindFramebuffer(0, EngineFramebuffer(surface));
    GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depthRenderbuffer);
    // The one packed renderbuffer is attached at both points, because core OpenGL ES 2 has no
    // combined depth-stencil attachment.
    if (s_Flags.packedDepthStencilSupported)
        GL().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface.depthRenderbuffer);
}

void ReleaseDepthBufferGLES(KestuDisplaySurfaceGLES& surface)
{
    GlesContextScope scope(surface.context);
    DeleteRenderbuffer(surface.depthRenderbuffer);
}

// ---- engine records ----------------------------------------------------------------------------------

void BuildEngineSurfacesGLES(KestuDisplaySurfaceGLES& surface)
{
    GlesContextScope scope(surface.context);
    DisplayDevice& device = GetDisplayDevice();
    const KestuSurfaceDescription render = RenderDescription(surface);
    const KestuSurfaceDescription screen = ScreenDescription(surface);

    // What the engine draws into: the multisampled colour, else the target
    // texture, else the screen's renderbuffer.
    const uint32_t texture = surface.msaaFramebuffer == 0 && surface.targetFramebuffer != 0 ? surface.targetTexture : 0;
    uint32_t renderbuffer = surface.msaaFramebuffer != 0 ? surface.msaaColorRenderbuffer : surface.systemColorRenderbuffer;
    if (texture != 0)
        renderbuffer = 0;
    surface.renderColorBuffer = device.WrapSurface(surface.renderColorBuffer, true, texture, renderbuffer, surface.colorFormat, render);
    // A missing depth buffer still gets a record, so that the framebuffer is registered with a
    // colour and depth pair.
    surface.renderDepthBuffer = surface.depthRenderbuffer != 0
                                    ? device.WrapSurface(surface.renderDepthBuffer, false, 0, surface.depthRenderbuffer, surface.depthFormat, render)
                                    : device.SurfaceWithoutStorage(surface.renderDepthBuffer, false, render);
    device.RegisterFramebuffer(surface.renderColorBuffer, surface.renderDepthBuffer, EngineFramebuffer(surface));

    // Released before the early return, so a surface that no longer needs a copy does not keep
    // screen records from an earlier build.
    ReleaseRecord(surface.systemColorBuffer);
    ReleaseRecord(surface.systemDepthBuffer);
    ReleaseRecord(surface.resolvedColorBuffer);
    // Straight into the screen: nothing to copy at present.
    if (surface.msaaFramebuffer == 0 && surface.targetFramebuffer == 0)
        return;
    surface.systemColorBuffer = device.WrapSurface(nullptr, true, 0, surface.systemColorRenderbuffer, surface.colorFormat, screen);
    surface.systemDepthBuffer = device.SurfaceWithoutStorage(nullptr, false, screen);
    device.RegisterFramebuffer(surface.systemColorBuffer, surface.systemDepthBuffer, surface.systemFramebuffer);
    // Needed with both framebuffers only: renderColorBuffer then wraps the multisampled
    // renderbuffer, and the copy to the screen has to read the resolved texture instead.
    if (surface.msaaFramebuffer != 0 && surface.targetFramebuffer != 0)
        surface.resolvedColorBuffer = device.WrapSurface(nullptr, true, surface.targetTexture, 0, surface.colorFormat, render);
}

void ReleaseEngineSurfacesGLES(KestuDisplaySurfaceGLES& surface)
{
    GlesContextScope scope(surface.context);
    // Clears the record pointers alone; the GL names stay in their fields for the buffer releases.
    ReleaseRecord(surface.renderColorBuffer);
    ReleaseRecord(surface.systemColorBuffer);
    ReleaseRecord(surface.renderDepthBuffer);
    ReleaseRecord(surface.systemDepthBuffer);
    ReleaseRecord(surface.resolvedColorBuffer);
}

// ---- present -------------------------------------------------------------------------------------------

void PreparePresentGLES(KestuDisplaySurfaceGLES& surface)
{
    DisplayDevice& device = GetDisplayDevice();
    {
        GlesContextScope scope(surface.context);
        if (s_Flags.msaaSupported && surface.sampleCount >= 2 && surface.msaaFramebuffer != 0)
        {
            // Same order of choice as EngineFramebuffer without its multisampled case, so the
            // resolve lands where the engine would have drawn with one sample.
            const uint32_t destination = surface.targetFramebuffer != 0 ? surface.targetFramebuffer : surface.systemFramebuffer;
            device.BindFramebuffer(1, surface.msaaFramebuffer);
            device.BindFramebuffer(0, destination);
            // Only colour is resolved, so depth and stencil can go before it, which spares a
            // tile-based GPU from writing them out to memory.
            const uint32_t depthAndStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            Discard(surface, GL_READ_FRAMEBUFFER, 2, depthAndStencil);
            const int32_t width = static_cast<int32_t>(surface.renderWidth);
            const int32_t height = static_cast<int32_t>(surface.renderHeight);
            // Both rectangles are equal because a multisample resolve cannot scale; a 1280x720
            // image stays 1280x720 here and is brought to the screen's size by the later copy. The
            // extension call takes no arguments and uses the read and draw bindings set above.
            if (HasAPI3(surface))
                GL().glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            else if (GL().glResolveMultisampleFramebufferAPPLE != nullptr)
                GL().glResolveMultisampleFramebufferAPPLE();
        }
        if (surface.captureHookEnabled != 0 && device.IsFrameCapturePending())
        {
            // The capture reads the resolved image, as pixels cannot be read directly from a
            // multisampled framebuffer.
            device.BindFramebuffer(1, surface.targetFramebuffer != 0 ? surface.targetFramebuffer : surface.systemFramebuffer);
            device.CaptureFrame();
        }
    }
    // Called after the block above has closed its scope, so the caller's context is current again
    // and the resolve has been issued.
    RenderDelegateFrameResolved();

    if (surface.targetTexture != 0)
    {
        GlesContextScope main(ShellMainGLContext());
        // BuildEngineSurfacesGLES makes both records whenever there is a target, so a null here
        // means it was not run after the render buffers were built.
        if (surface.systemColorBuffer == nullptr || surface.systemDepthBuffer == nullptr)
            NSAssertionStop("PreparePresentGLES", kGlesHelperFile, __LINE__, "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        // Without multisampling there is no resolved record, and renderColorBuffer itself wraps
        // the target texture.
        device.BlitToSystemSurfaces(surface.resolvedColorBuffer != nullptr ? surface.resolvedColorBuffer : surface.renderColorBuffer,
                                    surface.systemColorBuffer, surface.systemDepthBuffer);
    }

    // Discards are hints that save memory traffic; leaving them out does not change the picture.
    if (!s_Flags.discardSupported)
        return;
    GlesContextScope scope(surface.context);
    // Colour stands first so that the screen's discard below can skip it by starting one entry
    // later, with a count of 2.
    const uint32_t everything[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    if (surface.msaaFramebuffer != 0)
    {
        // Bound again for reading: a capture may have bound another framebuffer,
        // whose colour is still to be shown.
        device.BindFramebuffer(1, surface.msaaFramebuffer);
        Discard(surface, GL_READ_FRAMEBUFFER, 3, everything);
    }
    if (surface.targetFramebuffer != 0)
    {
        // The target's colour may go too, since the copy to the screen has been issued by now.
        device.BindFramebuffer(0, surface.targetFramebuffer);
        Discard(surface, GL_FRAMEBUFFER, 3, everything);
    }
    // The screen's colour stays: it is about to be shown.
    device.BindFramebuffer(0, surface.systemFramebuffer);
    Discard(surface, GL_FRAMEBUFFER, 2, everything + 1);
}

void PresentGLES(KestuDisplaySurfaceGLES& surface)
{
    // A surface that was not built, or was already released, is passed over without an error.
    if (surface.context == nullptr || surface.systemColorRenderbuffer == 0)
        return;
    GlesContextScope scope(surface.context);
    // The present call shows whichever renderbuffer is bound, and depth or multisample work may
    // have left another one there.
    GL().glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRenderbuffer);
    surface.context->PresentRenderbuffer(GL_RENDERBUFFER);
}
