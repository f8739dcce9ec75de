/*
 * Fills in Metal render surface records and makes, replaces and releases their textures.
 * MakeSurfaceTextureDescriptor is the common first step: it creates the main texture if there is
 * none and returns the descriptor from which the resolve and stencil textures are derived. The
 * resolve flags feed into that descriptor, so they must be set before the textures are made. Proxy
 * surfaces skip texture creation and report no pixel format. Records for textures owned elsewhere
 * are set up by InitMetalExternalSurface and get their identifier registered separately.
 */
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

#include <algorithm>
#include <new>

#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/metal/MetalClassTable.h"
#include "Runtime/GfxDevice/metal/MetalDeviceState.h"
#include "Runtime/GfxDevice/metal/MetalTextureFormats.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"

namespace
{
// Upper limit for both the descriptor's sample count and the count stored in an external surface's
// record.
constexpr uint32_t kMaxSurfaceSamples = 4;

// The descriptor of a surface's textures; the main texture is made (and
// registered under the surface's identifier) when the surface has none.
MTLRef<MTLTextureDescriptor> MakeSurfaceTextureDescriptor(MetalDeviceState& state, RenderSurfaceMetal& surface, MTLPixelFormat format)
{
    MTLRef<MTLTextureDescriptor> descriptor = MetalNew<MTLTextureDescriptor>(GetMetalClasses().textureDescriptor);
    if (!descriptor)
        return descriptor;
    descriptor->setArrayLength(1);
    descriptor->setDepth(1);
    // The separate flag forces one sample whatever the surface asks for; otherwise a count of zero
    // or less is raised to one.
    const uint32_t samples = (surface.resolveFlags & kMetalResolveSeparate) != 0 ? 1 : static_cast<uint32_t>(std::max(surface.samples, 1));
    switch (surface.dimension)
    {
        case kTexDim3D:
            descriptor->setTextureType(MTLTextureType3D);
            descriptor->setDepth(static_cast<uint32_t>(std::max(surface.depth, 1)));
            break;
        case kTexDimCube: descriptor->setTextureType(MTLTextureTypeCube); break;
        case kTexDim2DArray:
            descriptor->setTextureType(MTLTextureType2DArray);
            descriptor->setArrayLength(static_cast<uint32_t>(std::max(surface.depth, 1)));
            break;
        // Metal needs the multisample type for more than one sample. A surface with 4 samples gets
        // it, while the same surface with the separate flag has samples at 1 here and becomes a
        // plain 2D texture.
        default: descriptor->setTextureType(samples < 2 ? MTLTextureType2D : MTLTextureType2DMultisample); break;
    }
    descriptor->setWidth(static_cast<uint32_t>(surface.width));
    descriptor->setHeight(static_cast<uint32_t>(surface.height));
    descriptor->setPixelFormat(format);
    // For an array, depth is the slice count and must not add mip levels, so only a 3D surface
    // passes its depth on.
    const int mipDepth = surface.dimension == kTexDim3D ? surface.depth : 1;
    descriptor->setMipmapLevelCount((surface.flags & kSurfaceCreateMipmap) != 0 ? static_cast<uint32_t>(CalculateMipMapCount3D(surface.width, surface.height, mipDepth)) : 1);
    // A request for 8 samples becomes 4.
    descriptor->setSampleCount(std::min(samples, kMaxSurfaceSamples));
    if (state.caps.hasUsageFlags)
        descriptor->setUsage(MTLTextureUsageShaderRead | MTLTextureUsageShaderWrite | MTLTextureUsageRenderTarget);
    // The flag is a request: without device support the descriptor keeps its default storage and
    // the surface takes up ordinary memory.
    if (state.caps.hasMemorylessStorage && (surface.flags & kMetalSurfaceMemoryless) != 0)
        descriptor->setStorageMode(MTLStorageModeMemoryless);
    // An existing main texture is kept, which lets CreateMetalSeparateDepthTextures call this
    // again just for the descriptor. A surface with identifier 0 gets its texture but no registry
    // entry.
    if (!surface.texture && state.metalDevice)
    {
        surface.texture = state.metalDevice->newTextureWithDescriptor(descriptor.get());
        if (surface.texture && surface.textureID != 0)
            RegisterMetalTexture(surface.textureID, surface.texture.get());
    }
    return descriptor;
}

// Makes the single-sample 2D counterpart of a surface texture. It works on a copy of the
// descriptor because the caller goes on using the original, for example to derive the stencil
// texture.
MTLRef<MTLTexture> MakeResolveTexture(MetalDeviceState& state, const RenderSurfaceMetal& surface, const MTLTextureDescriptor& descriptor)
{
    MTLRef<MTLTextureDescriptor> single = descriptor.copy();
    single->setSampleCount(1);
    single->setTextureType(MTLTextureType2D);
    // A resolve result has to outlast the render pass, which memoryless storage cannot provide, so
    // it gets private storage.
    if (single->storageMode == MTLStorageModeMemoryless)
        single->setStorageMode(MTLStorageModePrivate);
    MTLRef<MTLTexture> texture = state.metalDevice ? state.metalDevice->newTextureWithDescriptor(single.get()) : MTLRef<MTLTexture>();
    if (texture && surface.texture && surface.texture->hasLabel())
        texture->setLabel((surface.texture->label() + " resolved").c_str());
    return texture;
}

// A new record from the device, built in place; null when the device's
// records are too small to hold the Metal fields.
RenderSurfaceMetal* AllocateSurface(MetalDeviceState& state, bool isColor)
{
    // The size is checked before the placement new below, which would otherwise write past the end
    // of a smaller record.
    if (state.device.RenderSurfaceStructSize(isColor) < sizeof(RenderSurfaceMetal))
        return nullptr;
    RenderSurfaceBase* memory = state.device.AllocRenderSurface(isColor);
    state.device.AcquireThreadOwnership();
    state.device.ReleaseThreadOwnership();
    // The empty braces clear the Metal fields too, so the record starts with no textures and zero
    // resolve flags.
    RenderSurfaceMetal* surface = new (memory) RenderSurfaceMetal{};
    surface->samples = 1;
    surface->colorSurface = isColor;
    return surface;
}

void FillProxy(RenderSurfaceMetal& surface, bool isColor, const KestuSurfaceDescription& size)
{
    // Assigning through the base reference resets just the engine's head; the fields
    // RenderSurfaceMetal adds keep their values when a record is reused.
    static_cast<RenderSurfaceBase&>(surface) = RenderSurfaceBase{};
    surface.colorSurface = isColor;
    surface.width = size.width;
    surface.height = size.height;
    surface.backBuffer = size.backBuffer;
    surface.samples = 1;
    // Replaces the whole flag word, so other creation flags do not survive on a proxy.
    surface.flags = kMetalSurfaceProxy;
    surface.dimension = kTexDim2D;
}

// Makes a new texture from the same descriptor and carries over the label; no pixels are copied.
MTLRef<MTLTexture> MakeLabelledCopy(MetalDeviceState& state, const MTLTextureDescriptor& descriptor, const MTLTexture* labelSource)
{
    MTLRef<MTLTexture> texture = state.metalDevice ? state.metalDevice->newTextureWithDescriptor(&descriptor) : MTLRef<MTLTexture>();
    if (texture && labelSource != nullptr && labelSource->hasLabel())
        texture->setLabel(labelSource->label().c_str());
    return texture;
}
}

MTLPixelFormat MetalDepthPixelFormat(uint32_t depthFormat)
{
    return depthFormat != 0 ? MTLPixelFormatDepth32Float : MTLPixelFormatInvalid;
}

MTLPixelFormat MetalStencilPixelFormat(uint32_t depthFormat)
{
    // Depth32Float holds no stencil bits, so format 2 keeps its stencil in a texture of its own.
    return depthFormat == 2 ? MTLPixelFormatStencil8 : MTLPixelFormatInvalid;
}

bool CreateMetalColorSurfaceTextures(MetalDeviceState& state, RenderSurfaceMetal* surface, RenderTextureFormat format)
{
    if (surface == nullptr || IsMetalProxySurface(surface))
        return true;
    const MTLPixelFormat pixelFormat = RenderTextureFormatToMetalPixelFormat(format, (surface->flags & kSurfaceCreateSRGB) != 0);
    MTLRef<MTLTextureDescriptor> descriptor = MakeSurfaceTextureDescriptor(state, *surface, pixelFormat);
    // The old resolve texture is dropped even if no descriptor could be made, so a stale one
    // cannot remain.
    surface->secondTexture.reset();
    // Tests the surface's own sample count, not the descriptor's. With 4 samples and the separate
    // flag, the main texture is single-sampled and a resolve texture is still made.
    if (descriptor && surface->samples > 1)
        surface->secondTexture = MakeResolveTexture(state, *surface, *descriptor);
    return true;
}

bool CreateMetalDepthSurfaceTextures(MetalDeviceState& state, RenderSurfaceMetal* surface, uint32_t depthFormat)
{
    if (surface == nullptr || IsMetalProxySurface(surface))
        return true;
    MTLRef<MTLTextureDescriptor> descriptor = MakeSurfaceTextureDescriptor(state, *surface, MetalDepthPixelFormat(depthFormat));
    surface->secondTexture.reset();
    surface->depthResolveTexture.reset();
    surface->stencilResolveTexture.reset();
    if (!descriptor)
        return true;
    // Resolve textures are made here only when the device can resolve multisampled depth itself;
    // the other case is handled at the end.
    const bool resolvesDepth = surface->samples > 1 && state.caps.hasMultisampleDepthResolve;
    if (resolvesDepth)
        surface->depthResolveTexture = MakeResolveTexture(state, *surface, *descriptor);
    if (depthFormat == 2)
    {
        // The copy keeps size, type and sample count, so the stencil texture matches the depth
        // texture it is used with.
        MTLRef<MTLTextureDescriptor> stencil = descriptor->copy();
        stencil->setPixelFormat(MTLPixelFormatStencil8);
        surface->secondTexture = state.metalDevice ? state.metalDevice->newTextureWithDescriptor(stencil.get()) : MTLRef<MTLTexture>();
        if (resolvesDepth)
            surface->stencilResolveTexture = MakeResolveTexture(state, *surface, *stencil);
    }
    // Called whether or not the separate flag is set, because it records the depth format before
    // looking at the flag.
    if (!state.caps.hasMultisampleDepthResolve)
        CreateMetalSeparateDepthTextures(state, surface, depthFormat);
    return true;
}

void CreateMetalSeparateDepthTextures(MetalDeviceState& state, RenderSurfaceMetal* surface, uint32_t depthFormat)
{
    if (surface == nullptr)
        return;
    // Stored ahead of the early returns so that a later call can pass the same format again. The
    // field shares its storage with displaySurface, so this must run on depth surfaces only.
    surface->pending.depthFormat = depthFormat;
    if (IsMetalProxySurface(surface) || (surface->resolveFlags & kMetalResolveSeparate) == 0)
        return;
    // The separate flag is known to be set here, so the descriptor has one sample. A depth texture
    // made earlier with 4 samples stays as it is, and the textures below become its single-sample
    // partners.
    MTLRef<MTLTextureDescriptor> descriptor = MakeSurfaceTextureDescriptor(state, *surface, MetalDepthPixelFormat(depthFormat));
    if (!descriptor)
        return;
    surface->depthResolveTexture = MakeLabelledCopy(state, *descriptor, surface->texture.get());
    if (depthFormat == 2)
    {
        MTLRef<MTLTextureDescriptor> stencil = descriptor->copy();
        stencil->setPixelFormat(MTLPixelFormatStencil8);
        surface->stencilResolveTexture = MakeLabelledCopy(state, *stencil, surface->secondTexture.get());
    }
}

void DestroyMetalRenderSurface(RenderSurfaceMetal* surface)
{
    if (surface == nullptr)
        return;
    // The registry holds its own reference, so releasing the surface's fields alone would leave
    // the texture alive and still found by its identifier. The record itself is not freed here.
    if (surface->textureID != 0)
        UnregisterMetalTexture(surface->textureID);
    ReleaseMetalSurfaceTextures(surface);
}

// Drops the surface's references but leaves the registry entry alone; DestroyMetalRenderSurface
// removes that first.
void ReleaseMetalSurfaceTextures(RenderSurfaceMetal* surface)
{
    if (surface == nullptr)
        return;
    surface->texture.reset();
    surface->secondTexture.reset();
    if (!surface->colorSurface)
    {
        surface->depthResolveTexture.reset();
        surface->stencilResolveTexture.reset();
    }
}

void SetMetalSurfaceResolveFlags(RenderSurfaceMetal* surface, uint64_t flags)
{
    // Existing textures are not rebuilt; the new flags count the next time a descriptor is made.
    if (surface != nullptr)
        surface->resolveFlags = flags;
}

void ClearResolveFlagsOfUnboundTargets(RenderSurfaceMetal* const* currentColors, int currentCount, RenderSurfaceMetal* currentDepth,
                                       const RenderTargetSetup& next, bool force)
{
    // Compares by address, and stops at the fixed target limit even if colorCount is larger.
    auto inNext = [&](const RenderSurfaceBase* surface) {
        for (int i = 0; i < next.colorCount && i < kMaxSupportedRenderTargets; ++i)
            if (next.color[i] == surface)
                return true;
        return next.depth == surface;
    };
    auto clear = [&](RenderSurfaceMetal* surface) {
        // Suppose A and B are bound with 4 samples each and the next set holds only A: B's flags
        // are zeroed and A's stay, while force zeroes both. Single-sampled surfaces are left
        // untouched.
        if (surface != nullptr && surface->samples > 1 && (force || !inNext(surface)))
            surface->resolveFlags = 0;
    };
    for (int i = 0; currentColors != nullptr && i < currentCount; ++i)
        clear(currentColors[i]);
    clear(currentDepth);
}

MTLPixelFormat GetMetalSurfaceColorPixelFormat(const RenderSurfaceMetal* surface)
{
    if (surface == nullptr || IsMetalProxySurface(surface) || !surface->texture)
        return MTLPixelFormatInvalid;
    return surface->texture->pixelFormat();
}

MTLPixelFormat GetMetalSurfaceStencilPixelFormat(const RenderSurfaceMetal* surface)
{
    // On a colour surface secondTexture is the resolve texture, so without the colorSurface test
    // its colour format would be reported as a stencil format.
    if (surface == nullptr || IsMetalProxySurface(surface) || surface->colorSurface || !surface->secondTexture)
        return MTLPixelFormatInvalid;
    return surface->secondTexture->pixelFormat();
}

bool IsMetalProxySurface(const RenderSurfaceMetal* surface)
{
    // Null answers false, so callers that go on to use the surface test for null themselves.
    return surface != nullptr && (surface->flags & kMetalSurfaceProxy) != 0;
}

TextureID RegisterMetalExternalSurfaceTexture(MetalDeviceState& state, RenderSurfaceMetal* surface, MTLTexture* texture)
{
    TextureID id = surface != nullptr ? surface->textureID : 0;
    // A new identifier is created only when there is a texture to put under it. It is returned but
    // not written into the surface, so the caller has to store it.
    if (texture != nullptr && id == 0)
        id = state.device.CreateTextureID();
    if (id != 0)
        RegisterMetalTexture(id, texture);
    return id;
}

RenderSurfaceMetal* CreateMetalProxySurface(MetalDeviceState& state, bool isColor, const KestuSurfaceDescription& size)
{
    RenderSurfaceMetal* surface = AllocateSurface(state, isColor);
    if (surface != nullptr)
        FillProxy(*surface, isColor, size);
    return surface;
}

RenderSurfaceMetal* InitMetalExternalSurface(MetalDeviceState& state, RenderSurfaceMetal* surface, bool isColor, TextureDimension dimension, TextureID id,
                                             uint32_t flags, const KestuSurfaceDescription& size)
{
    // A proxy ignores the identifier, the dimension and the remaining flags.
    if ((flags & kMetalSurfaceProxy) != 0)
    {
        if (surface == nullptr)
            return CreateMetalProxySurface(state, isColor, size);
        FillProxy(*surface, isColor, size);
        return surface;
    }
    if (surface == nullptr)
        surface = AllocateSurface(state, isColor);
    if (surface == nullptr)
        return nullptr;
    // On a record passed in, only the fields assigned below change; its textures and resolve flags
    // stay.
    surface->textureID = id;
    surface->flags = flags;
    surface->dimension = dimension;
    surface->width = size.width;
    surface->height = size.height;
    surface->depth = size.depth;
    // A count of 0 becomes 1 and a count of 8 becomes 4.
    surface->samples = std::clamp(size.samples, 1, static_cast<int32_t>(kMaxSurfaceSamples));
    surface->backBuffer = size.backBuffer;
    // Memoryless contents exist only during a pass, so there is nothing to load before it or store
    // after it. In other cases the record's load and store actions are left as they were.
    if ((flags & kMetalSurfaceMemoryless) != 0 && state.caps.hasMemorylessStorage)
    {
        surface->loadAction = kRenderBufferDontCare;
        surface->storeAction = kRenderBufferStoreDontCare;
    }
    return surface;
}
