#include "Classes/Kestu/MetalHelper.h"

#include "Classes/Kestu/CVTextureCache.h"

#include "PlatformLayer/Metal/CAMetalLayer.h"
#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalShellGlue.h"
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/KestuAppController.h"
#include "Classes/Kestu/DisplayDevice.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

namespace
{
// Until SetupMetalRendering runs, MakeTarget leaves the usage of its textures at the descriptor's
// default.
MetalRenderingFlags s_MetalFlags = {};

// A record field takes its own reference to the object; the old one is given up.
void Hold(void*& field, MTLObject* object)
{
    // Retains the new object before releasing the old one: when both are the same, the other order
    // could free it in between.
    if (object != nullptr)
        object->Retain();
    if (field != nullptr)
        static_cast<MTLObject*>(field)->Release();
    field = object;
}

void Drop(void*& field)
{
    Hold(field, nullptr);
}

MTLTexture* Texture(void* field)
{
    return static_cast<MTLTexture*>(field);
}

MTLDevice* DeviceOf(const KestuDisplaySurfaceMTL& surface)
{
    return static_cast<MTLDevice*>(surface.device);
}

MTLPixelFormat ColorFormatOf(const KestuDisplaySurfaceMTL& surface)
{
    // Used by the screen and by the render textures, so srgbOutput changes all of them together
    // and drawing into one or the other encodes alike.
    return surface.srgbOutput ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
}

// A render-size texture, multisampled when more than one sample is asked;
// usage is set only where the descriptor offers it.
void MakeTarget(KestuDisplaySurfaceMTL& surface, void*& field, MTLPixelFormat format, uint32_t samples, MTLTextureUsage usage, const char* label)
{
    MTLDevice* device = DeviceOf(surface);
    // Without a device the field keeps what it had; a texture that cannot be made, in contrast,
    // empties the field through Hold below.
    if (device == nullptr)
        return;
    MTLRef<MTLTextureDescriptor> descriptor =
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, surface.renderWidth, surface.renderHeight, false);
    if (samples > 1)
    {
        descriptor->setTextureType(MTLTextureType2DMultisample);
        // The count may differ from the one asked: 8 on a device without it becomes 4. Colour,
        // depth and stencil all pass through here, so they come out with the same count.
        descriptor->setSampleCount(SupportedMetalSampleCount(device, samples));
    }
    if (s_MetalFlags.textureUsageSupported)
        descriptor->setUsage(usage);
    MTLRef<MTLTexture> texture = device->newTextureWithDescriptor(descriptor.get());
    if (texture && label != nullptr)
        texture->setLabel(label);
    // The field takes its own reference, as the local one ends with this function.
    Hold(field, texture.get());
}
KestuSurfaceDescription ScreenDescription(const KestuDisplaySurfaceMTL& surface)
{
    return {static_cast<int32_t>(surface.screenWidth), static_cast<int32_t>(surface.screenHeight), 1, 1, true};
}

KestuSurfaceDescription RenderDescription(const KestuDisplaySurfaceMTL& surface)
{
    // A sampleCount of 0 or 1 is described as one sample, matching the builds, which multisample
    // from 2 upwards.
    return {static_cast<int32_t>(surface.renderWidth), static_cast<int32_t>(surface.renderHeight), 1,
            surface.sampleCount > 1 ? surface.sampleCount : 1, true};
}

// The record over the textures (either may be null), reused when it exists;
// its texture identifier stays the one it was given first.
RenderSurfaceBase* WrapTextures(RenderSurfaceBase*& field, bool isColor, MTLTexture* texture, MTLTexture* second,
                                const KestuSurfaceDescription& description, void* displaySurface)
{
    // The record is made once and refilled on later calls, so pointers the engine holds to it stay
    // valid across rebuilds and from frame to frame.
    if (field == nullptr)
        field = new RenderSurfaceMetal();
    RenderSurfaceMetal& record = *static_cast<RenderSurfaceMetal*>(field);
    record.colorSurface = isColor;
    record.backBuffer = description.backBuffer;
    record.width = description.width;
    record.height = description.height;
    record.depth = 1;
    // Read from the texture rather than the description, because the sample count may have been
    // changed when the texture was made.
    record.samples = texture != nullptr ? static_cast<int32_t>(texture->sampleCount()) : 1;
    record.dimension = kTexDim2D;
    record.flags = 0;
    record.texture = MTLRef<MTLTexture>(texture);
    record.secondTexture = MTLRef<MTLTexture>(second);
    // Written on each colour call, so a rebuild, which passes null, also clears the surface
    // pointer left by the last frame.
    if (isColor)
        record.pending.displaySurface = displaySurface;
    auto* metal = dynamic_cast<GfxDeviceMetal*>(GetRealGfxDevicePtr());
    // With multisampled colour the second texture is the single-sampled resolve, and that is the
    // one to sample. For depth the second is the stencil, so the first is taken.
    MTLTexture* sampled = second != nullptr && isColor ? second : texture;
    if (metal != nullptr && sampled != nullptr)
        record.textureID = RegisterMetalExternalSurfaceTexture(metal->GetState(), &record, sampled);
    return field;
}

void FreeRecord(RenderSurfaceBase*& field)
{
    if (field == nullptr)
        return;
    // The texture is unregistered before its identifier goes back to the device; the other way
    // round, the identifier could be in use again while still tied to this texture.
    if (field->textureID != 0)
    {
        if (dynamic_cast<GfxDeviceMetal*>(GetRealGfxDevicePtr()) != nullptr)
            UnregisterMetalTexture(field->textureID);
        if (GfxDevice* device = GetRealGfxDevicePtr())
            device->FreeTextureID(field->textureID);
    }
    // Cast back to the type WrapTextures created, so that its texture references are given up with
    // it.
    delete static_cast<RenderSurfaceMetal*>(field);
    field = nullptr;
}
} // namespace

const MetalRenderingFlags& GetMetalRenderingFlags()
{
    return s_MetalFlags;
}

void ResetMetalRenderingFlags()
{
    s_MetalFlags = {};
}

void SetupMetalRendering(MTLDevice* device)
{
    s_MetalFlags.msaaSupported = true;
    // Asks the device whether it knows texture usage at all; a null device counts as no.
    s_MetalFlags.textureUsageSupported = device != nullptr && device->hasProperty("usage");
}

uint32_t SupportedMetalSampleCount(MTLDevice* device, uint32_t count)
{
    // Where the device cannot be asked, 1 and 4 pass and the rest become 4: 2 gives 4, and 8 gives
    // 4. Metal devices all support 4 samples, which makes it the fallback.
    const bool supported = device != nullptr && device->respondsToSelector("supportsTextureSampleCount:")
                               ? device->supportsTextureSampleCount(count)
                               : count == 1 || count == 4;
    return supported ? count : 4;
}

KestuDisplaySurfaceMTL* CreateSurfaceMTL(MTLDevice* device)
{
    if (device == nullptr)
        return nullptr;
    KestuDisplaySurfaceMTL* surface = new KestuDisplaySurfaceMTL();
    // The reference from new belongs to the surface and is given up in ReleaseSurfaceMTL. The
    // device and the queue get theirs through Hold.
    surface->layer = new CAMetalLayer();
    Hold(surface->device, device);
    MTLRef<MTLCommandQueue> queue = device->newCommandQueue();
    Hold(surface->commandQueue, queue.get());
    // The OpenGL ES code tests this value before it treats a record as its own type.
    surface->api = apiMetal;
    return surface;
}

void DestroySurfaceMTL(KestuDisplaySurfaceMTL* surface)
{
    if (surface == nullptr)
        return;
    ReleaseSurfaceMTL(*surface);
    delete surface;
}

void BuildScreenBuffersMTL(KestuDisplaySurfaceMTL& surface)
{
    ReleaseScreenBuffersMTL(surface);
    surface.colorFormat = ColorFormatOf(surface);
    if (CAMetalLayer* layer = surface.layer)
    {
        layer->setDevice(DeviceOf(surface));
        layer->setPixelFormat(surface.colorFormat);
        // Lets the drawable's texture be read and copied as well as rendered to, which a
        // framebuffer-only layer does not allow.
        layer->setFramebufferOnly(false);
        layer->setDrawableSize(surface.screenWidth, surface.screenHeight);
    }
    MTLDevice* device = DeviceOf(surface);
    if (device == nullptr)
        return;
    MTLRef<MTLTextureDescriptor> descriptor =
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(surface.colorFormat, surface.renderWidth, surface.renderHeight, false);
    MTLRef<MTLTexture> standby = device->newTextureWithDescriptor(descriptor.get());
    Hold(surface.drawableProxyTexture, standby.get());
}

void ReleaseScreenBuffersMTL(KestuDisplaySurfaceMTL& surface)
{
    // Leaves drawableProxyTexture alone: a rebuild replaces it through Hold, and ReleaseSurfaceMTL
    // drops it at the end.
    Drop(surface.systemColorTexture);
}

void BuildRenderBuffersMTL(KestuDisplaySurfaceMTL& surface)
{
    ReleaseRenderBuffersMTL(surface);
    const MTLPixelFormat format = ColorFormatOf(surface);
    const bool sizeDiffers = surface.renderWidth != surface.screenWidth || surface.renderHeight != surface.screenHeight;
    // Rendering into a video cache goes into the pixel buffer's memory. A
    // cache that cannot be made leaves a plain render texture; a cache
    // without its texture leaves none.
    CVTextureCacheTextureRef cached;
    if (surface.useTextureCache)
        cached = MakeSurfaceVideoCache(surface, static_cast<int32_t>(surface.renderWidth), static_cast<int32_t>(surface.renderHeight));
    // The field's reference comes on top of the cache's own, so ReleaseRenderBuffersMTL gives up
    // both.
    if (MTLTexture* shared = cached ? GetMetalTextureFromCVTextureCache(cached) : nullptr)
    {
        shared->setLabel("targetColorRT");
        Hold(surface.targetColorTexture, shared);
    }
    else if (!SurfaceVideoTextureCache(surface) && (sizeDiffers || surface.useTextureCache))
    {
        MakeTarget(surface, surface.targetColorTexture, format, 1, MTLTextureUsageShaderRead | MTLTextureUsageShaderWrite | MTLTextureUsageRenderTarget,
                   "targetColorRT");
    }
    // Made with or without a target: the samples resolve into the target if there is one, else
    // into the screen's texture.
    if (surface.sampleCount > 1)
        MakeTarget(surface, surface.targetMSAAColorTexture, format, static_cast<uint32_t>(surface.sampleCount), MTLTextureUsageRenderTarget,
                   "targetAAColorRT");
}

void ReleaseRenderBuffersMTL(KestuDisplaySurfaceMTL& surface)
{
    Drop(surface.targetColorTexture);
    Drop(surface.targetMSAAColorTexture);
    ReleaseSurfaceVideoCache(surface);
}

void BuildDepthBufferMTL(KestuDisplaySurfaceMTL& surface)
{
    ReleaseDepthBufferMTL(surface);
    // Always made: noDepthBuffer is not consulted for Metal surfaces.
    const uint32_t samples = surface.sampleCount > 1 ? static_cast<uint32_t>(surface.sampleCount) : 1;
    // Depth and stencil are separate textures here, and the record carries the stencil as its
    // second one. Both use the colour's sample count, as the attachments of a render pass have to
    // agree.
    MakeTarget(surface, surface.depthTexture, MTLPixelFormatDepth32Float, samples, MTLTextureUsageRenderTarget, nullptr);
    MakeTarget(surface, surface.stencilTexture, MTLPixelFormatStencil8, samples, MTLTextureUsageRenderTarget, nullptr);
}

void ReleaseDepthBufferMTL(KestuDisplaySurfaceMTL& surface)
{
    Drop(surface.depthTexture);
    Drop(surface.stencilTexture);
}

void BuildEngineSurfacesMTL(KestuDisplaySurfaceMTL& surface)
{
    MTLTexture* target = Texture(surface.targetColorTexture);
    MTLTexture* msaa = Texture(surface.targetMSAAColorTexture);
    // The multisampled texture comes first and the one it resolves into second. With no target
    // both stay null here, because the screen's texture is not known until the frame starts.
    if (msaa != nullptr && target != nullptr)
        WrapTextures(surface.renderColorBuffer, true, msaa, target, RenderDescription(surface), nullptr);
    else if (target != nullptr)
        WrapTextures(surface.renderColorBuffer, true, target, nullptr, RenderDescription(surface), nullptr);
    else
        WrapTextures(surface.renderColorBuffer, true, nullptr, nullptr, ScreenDescription(surface), nullptr);
    WrapTextures(surface.renderDepthBuffer, false, Texture(surface.depthTexture), Texture(surface.stencilTexture), RenderDescription(surface), nullptr);
    // Made only when missing, since StartFrameRenderingMTL refills the colour record each frame; a
    // rebuild therefore does not blank it.
    if (surface.systemColorBuffer == nullptr)
        WrapTextures(surface.systemColorBuffer, true, nullptr, nullptr, ScreenDescription(surface), nullptr);
    if (surface.systemDepthBuffer == nullptr)
        WrapTextures(surface.systemDepthBuffer, false, nullptr, nullptr, ScreenDescription(surface), nullptr);
}

void ReleaseEngineSurfacesMTL(KestuDisplaySurfaceMTL& surface)
{
    FreeRecord(surface.renderColorBuffer);
    FreeRecord(surface.renderDepthBuffer);
    FreeRecord(surface.systemColorBuffer);
    FreeRecord(surface.systemDepthBuffer);
}

void ReleaseSurfaceMTL(KestuDisplaySurfaceMTL& surface)
{
    // Drops the drawable and the screen's texture, so ReleaseScreenBuffersMTL is not needed here.
    // The records follow before the textures they wrap, and the device goes after what was made
    // from it.
    EndFrameRenderingMTL(surface);
    ReleaseEngineSurfacesMTL(surface);
    ReleaseRenderBuffersMTL(surface);
    ReleaseDepthBufferMTL(surface);
    Drop(surface.drawableProxyTexture);
    Drop(surface.commandQueue);
    Drop(surface.device);
    if (surface.layer != nullptr)
        surface.layer->Release();
    surface.layer = nullptr;
}

void StartFrameRenderingMTL(KestuDisplaySurfaceMTL& surface)
{
    // Lets go of a drawable still held from an earlier frame; a layer has few of them, and one
    // held too long can make the next request wait.
    Drop(surface.drawable);
    Hold(surface.systemColorTexture, static_cast<MTLObject*>(surface.drawableProxyTexture));
    MTLTexture* screen = Texture(surface.systemColorTexture);
    // Nothing to render into: the engine lets go of the display's records.
    if (screen == nullptr)
    {
        GetDisplayDevice().DetachSurfaces(surface.renderColorBuffer, surface.renderDepthBuffer);
        return;
    }
    // The surface's address goes into the record as an untyped pointer, the same form in which the
    // fetchDrawableTexture entry takes a surface and casts it back.
    WrapTextures(surface.systemColorBuffer, true, screen, nullptr, ScreenDescription(surface), &surface);
    // With a target, renderColorBuffer already wraps it from the build and does not change per
    // frame; only the screen's record had to be refilled.
    if (surface.targetColorTexture != nullptr)
        return;
    // Without a target the samples resolve straight into the screen's texture, which therefore
    // goes in as the second one.
    if (MTLTexture* msaa = Texture(surface.targetMSAAColorTexture))
        WrapTextures(surface.renderColorBuffer, true, msaa, screen, RenderDescription(surface), &surface);
    else
        WrapTextures(surface.renderColorBuffer, true, screen, nullptr, RenderDescription(surface), &surface);
}

void PreparePresentMTL(KestuDisplaySurfaceMTL& surface)
{
    // Without a target the engine has drawn into the screen's texture, or resolved into it, and
    // there is nothing to copy.
    if (surface.targetColorTexture != nullptr)
        GetDisplayDevice().BlitToSystemSurfaces(surface.renderColorBuffer, surface.systemColorBuffer, surface.systemDepthBuffer);
    RenderDelegateFrameResolved();
}

MTLTexture* AcquireDrawableMTL(KestuDisplaySurfaceMTL* surface)
{
    if (surface == nullptr || surface->layer == nullptr)
        return nullptr;
    MTLRef<CAMetalDrawable> drawable = surface->layer->nextDrawable();
    if (!drawable)
        return nullptr;
    // Both references last until EndFrameRenderingMTL or the next frame start, and the plain
    // pointer returned here counts on them.
    Hold(surface->drawable, drawable.get());
    Hold(surface->systemColorTexture, drawable->texture());
    return drawable->texture();
}

void PresentMTL(KestuDisplaySurfaceMTL& surface, MTLCommandBuffer* commandBuffer)
{
    // Only schedules the present with the command buffer, so it has to be called before that
    // buffer is committed.
    if (surface.drawable != nullptr && commandBuffer != nullptr)
        commandBuffer->presentDrawable(static_cast<CAMetalDrawable*>(surface.drawable));
}

void EndFrameRenderingMTL(KestuDisplaySurfaceMTL& surface)
{
    // A second call finds both fields null and does nothing, so ReleaseSurfaceMTL can call it
    // whether or not a frame is open.
    Drop(surface.systemColorTexture);
    Drop(surface.drawable);
}

void PresentMTLOnCurrentCommandBuffer(KestuDisplaySurfaceMTL& surface)
{
    PresentMTL(surface, GetCurrentMetalCommandBuffer());
}

void InstallMetalShellGlue()
{
    MetalShellGlue& glue = GetMetalShellGlue();
    glue.initMainDisplayRendering = &ShellInitMainDisplayRendering;
    // The lambdas capture nothing, so they convert to the plain function pointers of the table;
    // they are there to cast the shell's untyped pointers.
    glue.metalDevice = [] { return static_cast<MTLDevice*>(ShellMetalDevice()); };
    glue.metalBundle = [] { return static_cast<MTLFrameworkBundle*>(ShellMetalBundle()); };
    glue.commandQueue = [] { return static_cast<MTLCommandQueue*>(ShellMetalCommandQueue()); };
    glue.fetchDrawableTexture = [](void* displaySurface) { return AcquireDrawableMTL(static_cast<KestuDisplaySurfaceMTL*>(displaySurface)); };
    glue.startFrameRendering = &ShellStartFrameRendering;
    glue.framePresented = [] {
        // The shell's call wants a place for its statistics; they start at zero and are thrown
        // away here.
        KestuFrameStats stats = {};
        ShellOnFramePresented(&stats);
    };
    glue.endFrameRendering = &ShellEndFrameRendering;
    glue.mainDisplayColorSurface = &ShellMainColorBuffer;
    glue.mainDisplayDepthSurface = &ShellMainDepthBuffer;
}
