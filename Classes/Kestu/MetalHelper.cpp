#include "Classes/Kestu/MetalHelper.h"

#include "PlatformLayer/Metal/CAMetalLayer.h"
#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalShellGlue.h"
#include "Classes/Kestu/DisplayManager.h"
#include "Classes/KestuAppController.h"

namespace
{
MetalRenderingFlags s_MetalFlags = {};

// A record field takes its own reference to the object; the old one is given up.
void Hold(void*& field, MTLObject* object)
{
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

MTLDevice* DeviceOf(const KestuDisplaySurfaceMTL& surface)
{
    return static_cast<MTLDevice*>(surface.device);
}

MTLPixelFormat ColorFormatOf(const KestuDisplaySurfaceMTL& surface)
{
    return surface.srgbOutput ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
}

// A render-size texture, multisampled when more than one sample is asked;
// usage is set only where the descriptor offers it.
void MakeTarget(KestuDisplaySurfaceMTL& surface, void*& field, MTLPixelFormat format, uint32_t samples, MTLTextureUsage usage, const char* label)
{
    MTLDevice* device = DeviceOf(surface);
    if (device == nullptr)
        return;
    MTLRef<MTLTextureDescriptor> descriptor =
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, surface.renderWidth, surface.renderHeight, false);
    if (samples > 1)
    {
        descriptor->setTextureType(MTLTextureType2DMultisample);
        descriptor->setSampleCount(SupportedMetalSampleCount(device, samples));
    }
    if (s_MetalFlags.textureUsageSupported)
        descriptor->setUsage(usage);
    MTLRef<MTLTexture> texture = device->newTextureWithDescriptor(descriptor.get());
    if (texture && label != nullptr)
        texture->setLabel(label);
    Hold(field, texture.get());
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
    s_MetalFlags.textureUsageSupported = device != nullptr && device->hasProperty("usage");
}

uint32_t SupportedMetalSampleCount(MTLDevice* device, uint32_t count)
{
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
    surface->layer = new CAMetalLayer();
    Hold(surface->device, device);
    MTLRef<MTLCommandQueue> queue = device->newCommandQueue();
    Hold(surface->commandQueue, queue.get());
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
    Drop(surface.systemColorTexture);
}

void BuildRenderBuffersMTL(KestuDisplaySurfaceMTL& surface)
{
    ReleaseRenderBuffersMTL(surface);
    const MTLPixelFormat format = ColorFormatOf(surface);
    const bool sizeDiffers = surface.renderWidth != surface.screenWidth || surface.renderHeight != surface.screenHeight;
    // A video texture cache is not available here: a surface asking for one
    // gets the plain render texture the failure path gives.
    if (sizeDiffers || surface.useTextureCache)
        MakeTarget(surface, surface.targetColorTexture, format, 1, MTLTextureUsageShaderRead | MTLTextureUsageShaderWrite | MTLTextureUsageRenderTarget,
                   "targetColorRT");
    if (surface.sampleCount > 1)
        MakeTarget(surface, surface.targetMSAAColorTexture, format, static_cast<uint32_t>(surface.sampleCount), MTLTextureUsageRenderTarget,
                   "targetAAColorRT");
}

void ReleaseRenderBuffersMTL(KestuDisplaySurfaceMTL& surface)
{
    Drop(surface.targetColorTexture);
    Drop(surface.targetMSAAColorTexture);
}

void BuildDepthBufferMTL(KestuDisplaySurfaceMTL& surface)
{
    ReleaseDepthBufferMTL(surface);
    // Always made: noDepthBuffer is not consulted for Metal surfaces.
    const uint32_t samples = surface.sampleCount > 1 ? static_cast<uint32_t>(surface.sampleCount) : 1;
    MakeTarget(surface, surface.depthTexture, MTLPixelFormatDepth32Float, samples, MTLTextureUsageRenderTarget, nullptr);
    MakeTarget(surface, surface.stencilTexture, MTLPixelFormatStencil8, samples, MTLTextureUsageRenderTarget, nullptr);
}

void ReleaseDepthBufferMTL(KestuDisplaySurfaceMTL& surface)
{
    Drop(surface.depthTexture);
    Drop(surface.stencilTexture);
}

void ReleaseSurfaceMTL(KestuDisplaySurfaceMTL& surface)
{
    EndFrameRenderingMTL(surface);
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
    Drop(surface.drawable);
    Hold(surface.systemColorTexture, static_cast<MTLObject*>(surface.drawableProxyTexture));
}

MTLTexture* AcquireDrawableMTL(KestuDisplaySurfaceMTL* surface)
{
    if (surface == nullptr || surface->layer == nullptr)
        return nullptr;
    MTLRef<CAMetalDrawable> drawable = surface->layer->nextDrawable();
    if (!drawable)
        return nullptr;
    Hold(surface->drawable, drawable.get());
    Hold(surface->systemColorTexture, drawable->texture());
    return drawable->texture();
}

void PresentMTL(KestuDisplaySurfaceMTL& surface, MTLCommandBuffer* commandBuffer)
{
    if (surface.drawable != nullptr && commandBuffer != nullptr)
        commandBuffer->presentDrawable(static_cast<CAMetalDrawable*>(surface.drawable));
}

void EndFrameRenderingMTL(KestuDisplaySurfaceMTL& surface)
{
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
    glue.metalDevice = [] { return static_cast<MTLDevice*>(ShellMetalDevice()); };
    glue.metalBundle = [] { return static_cast<MTLFrameworkBundle*>(ShellMetalBundle()); };
    glue.commandQueue = [] { return static_cast<MTLCommandQueue*>(ShellMetalCommandQueue()); };
    glue.fetchDrawableTexture = [](void* displaySurface) { return AcquireDrawableMTL(static_cast<KestuDisplaySurfaceMTL*>(displaySurface)); };
}
