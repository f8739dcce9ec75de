/*
 * Connects the shell's display surfaces to the real graphics device: it wraps GL textures and
 * renderbuffers in surface records, retires those records, makes them the back buffer and draws
 * the final image into the system's surfaces. The work splits by renderer, with GLES devices
 * keeping extra state per external surface that must be forgotten before a record is reused or
 * freed. The blit borrows the screen manager's blit texture, which is pointed at the source's
 * native texture before the draw.
 */
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Platform/ShellGlue/ShellSurfaceGlue.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/MetalTextureBlitter.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/ScreenManagerIPhone.h"

namespace
{
// Decides whether the real device may be cast to GfxDeviceGLES, so a renderer may be listed here
// only if its device is of that class.
bool IsGlesRenderer(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

LowerResBlitTexture* GetBlitTexture()
{
    ScreenManager* screen = GetScreenManagerPtr();
    Object* texture = screen != nullptr ? screen->GetLowerResBlitTexture() : nullptr;
    return CheckedObjectCast<LowerResBlitTexture>(texture);
}
} // namespace

GfxDeviceGLES* GetRealGlesDevice(bool withCurrentContext)
{
    GfxDevice* device = GetRealGfxDevicePtr();
    if (device == nullptr || !IsGlesRenderer(device->GetRenderer()))
        return nullptr;
    // The renderer test above is what makes this unchecked cast valid.
    GfxDeviceGLES* gles = static_cast<GfxDeviceGLES*>(device);
    // Between a lost context and the shell's next activation none is current.
    return !withCurrentContext || gles->GetContexts().GetCurrent() != nullptr ? gles : nullptr;
}

bool QueryPresentHook()
{
    return false;
}

void RunPresentHook() {}

// Fills a record around storage the shell made, and answers null without a GLES device. A texture
// wins over a renderbuffer: with texture 7 and renderbuffer 3, the texture is mapped to an engine
// ID and 0 is passed as the renderbuffer; with texture 0, the ID is 0 and renderbuffer 3 is used.
RenderSurfaceBase* CreateRenderSurfaceGLES(RenderSurfaceBase* surface, bool colorSurface, uint32_t texture, uint32_t renderbuffer,
                                           uint32_t internalFormat, const KestuSurfaceDescription& description)
{
    GfxDeviceGLES* device = GetRealGlesDevice();
    if (device == nullptr)
        return nullptr;
    RenderSurfaceGLES* record = static_cast<RenderSurfaceGLES*>(surface);
    // The old storage's framebuffers are the device's to forget: the names
    // may come back for other objects of the shell.
    device->ForgetExternalSurface(record);
    const TextureID id = texture != 0 ? device->MapExternalTexture(record, texture) : 0;
    return device->CreateExternalSurface(record, colorSurface, kTexDim2D, id, texture != 0 ? 0 : renderbuffer, internalFormat, 0, description);
}

// Makes a record that has a size but no storage, either new or by emptying the one passed in. A
// new record on a GLES device is returned at once; a new Metal record and a record from the caller
// go through the common steps below, which drop old storage before the fields are set.
RenderSurfaceBase* CreateDummyRenderSurface(RenderSurfaceBase* surface, bool colorSurface, const KestuSurfaceDescription& description)
{
    GfxDevice* device = GetRealGfxDevicePtr();
    GfxDeviceGLES* gles = GetRealGlesDevice();
    if (surface == nullptr)
    {
        if (gles != nullptr)
            return gles->CreateSurfaceWithoutStorage(colorSurface, description);
        // The Metal device's records are plain ones; other devices make none.
        if (device == nullptr || device->GetRenderer() != kGfxRendererMetal)
            return nullptr;
        surface = device->AllocRenderSurface(colorSurface);
        if (surface == nullptr)
            return nullptr;
    }
    if (gles != nullptr)
        gles->ForgetExternalSurface(static_cast<RenderSurfaceGLES*>(surface));
    // Must run before textureID is overwritten below, since the record is where the ID is read
    // from.
    if (device != nullptr)
        device->FreeTextureID(surface->textureID);
    // Zero for both texture and renderbuffer, together with the failed flag, marks the record as
    // having nothing to draw into.
    if (gles != nullptr)
        return gles->CreateExternalSurface(static_cast<RenderSurfaceGLES*>(surface), colorSurface, kTexDim2D, 0, 0, 0, kSurfaceCreateFailed,
                                           description);
    // Reached for a Metal record, and also for a caller's record when there is no GLES device or
    // no device at all. The fields are then set directly, with the size taken from the
    // description.
    surface->textureID = 0;
    surface->width = description.width;
    surface->height = description.height;
    surface->depth = 1;
    surface->dimension = kTexDim2D;
    surface->flags = kSurfaceCreateFailed;
    return surface;
}

// Undoes a record in dependency order: the GLES state that refers to it, then its texture ID, then
// the record itself. The ID is read from the record, so freeing the record has to come last, and
// the caller must not use the pointer afterwards.
void DestroyRenderSurface(RenderSurfaceBase* surface)
{
    GfxDevice* device = GetRealGfxDevicePtr();
    if (surface == nullptr || device == nullptr)
        return;
    if (GfxDeviceGLES* gles = GetRealGlesDevice())
        gles->ForgetExternalSurface(static_cast<RenderSurfaceGLES*>(surface));
    device->FreeTextureID(surface->textureID);
    device->DeallocRenderSurface(surface);
}

void ReleaseCameraTargetsOnSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The GPU may still be drawing into them.
    if (GfxDeviceGLES* gles = GetRealGlesDevice())
        gles->FinishRendering();
    // Each surface is reported in a call of its own, so either one may be null without hiding the
    // other.
    if (color != nullptr)
        Camera::OnRenderSurfaceReleased(color, nullptr);
    if (depth != nullptr)
        Camera::OnRenderSurfaceReleased(depth, nullptr);
}

// Works on the real device and takes no thread ownership itself; AdoptMainDisplayBuffers holds a
// ShellDeviceOwnershipScope around its call.
void SetRenderTargetsToSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDevice* device = GetRealGfxDevicePtr();
    if (device == nullptr)
        return;
    RenderTargetSetup setup = MakeSingleSurfaceSetup(color, depth);
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
}

// Takes the device for the calling thread only if a real device exists and another thread owns it.
// Otherwise m_Device stays null and the scope does nothing.
ShellDeviceOwnershipScope::ShellDeviceOwnershipScope()
    : m_Device(GetRealGfxDevicePtr() != nullptr && !IsRealGfxDeviceThreadOwner() ? GetGfxDevicePtr() : nullptr)
{
    // Through the global device: a client takes the real device from its render thread first.
    if (m_Device != nullptr)
        m_Device->AcquireThreadOwnership();
}

ShellDeviceOwnershipScope::~ShellDeviceOwnershipScope()
{
    // Releases only what the constructor acquired, so a thread that owned the device before the
    // scope still owns it afterwards.
    if (m_Device != nullptr)
        m_Device->ReleaseThreadOwnership();
}

void AdoptMainDisplayBuffers(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDevice* device = GetRealGfxDevicePtr();
    if (device == nullptr || color == nullptr)
        return;
    // Named so that it lives until the function returns; an unnamed temporary would give the
    // device back before the calls below.
    const ShellDeviceOwnershipScope ownership;
    device->SetBackBufferColorDepthSurface(color, depth);
    // The screen takes the size of the colour surface; the depth surface's size is not consulted.
    SetScreenSize(color->width, color->height);
    SetRenderTargetsToSurfaces(color, depth);
}

// Draws the source into the system surfaces by registering its native texture under the blit
// texture's ID, setting the targets and then blitting. The native texture is looked up before
// anything is changed, so an early return leaves the blit texture and the render targets as they
// were.
void FinalBlitToSystemSurfaces(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth)
{
    GfxDevice* real = GetRealGfxDevicePtr();
    LowerResBlitTexture* blitTexture = GetBlitTexture();
    if (real == nullptr || source == nullptr || blitTexture == nullptr)
        return;

    if (real->GetRenderer() == kGfxRendererMetal)
    {
        // The surface's texture as the device registered it.
        void* native = TextureIdMap::QueryNativeTexture(source->textureID);
        if (native == nullptr)
            return;
        blitTexture->SetDataSize(source->width, source->height, true);
        // The Metal device registers the source's texture itself; another
        // device (a recording one) takes what the map holds.
        const bool metalDevice = RegisterMetalBlitTexture(*real, source->textureID, blitTexture->GetTextureID());
        if (!metalDevice)
            real->RegisterNativeTexture(blitTexture->GetTextureID(), native, kTexDim2D);
        // Set before the draw, which goes to the current targets. A device that is not the Metal
        // one gets the texture and the targets but no draw call.
        SetRenderTargetsToSurfaces(systemColor, systemDepth);
        if (metalDevice)
            DrawMetalFinalBlit(*real, blitTexture->GetTextureID());
        return;
    }

    GfxDeviceGLES* device = GetRealGlesDevice();
    const GlesTexture* native = device != nullptr ? GlesDeviceTextures::Find(source->textureID) : nullptr;
    // A texture is found only when there is a device, so this one test also covers the uses of
    // device below.
    if (native == nullptr)
        return;

    // The blit texture stands for the source's GL texture at its size.
    blitTexture->SetDataSize(source->width, source->height);
    // The GL name travels as a number inside the pointer, not as an address: name 5 becomes the
    // pointer value 5.
    device->RegisterNativeTexture(blitTexture->GetTextureID(), reinterpret_cast<void*>(static_cast<uintptr_t>(native->name)), kTexDim2D);

    SetRenderTargetsToSurfaces(systemColor, systemDepth);
    FramebufferGLES& framebuffer = device->GetFramebufferState();
    // Has to follow the setting of the targets and precede the blit, so that the draw lands in the
    // system surfaces.
    framebuffer.ApplyPendingRenderTargets();
    // A scissor rectangle left from earlier drawing would clip the blit to part of the surface.
    device->DisableScissor();
    framebuffer.GetBlitProgram().Blit(*device, blitTexture->GetTextureID());
}
