#pragma once
#include <cstdint>

#include "PlatformLayer/Metal/MTLTexture.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/GfxDevice/RenderSurface.h"

class MetalDeviceState;
struct KestuSurfaceDescription;

// Creation flags the Metal surfaces read beside those of RenderSurface.h.
constexpr uint32_t kMetalSurfaceMemoryless = 0x2000; // no storage: the surface lives in tile memory only
constexpr uint32_t kMetalSurfaceProxy = kSurfaceCreateNoTexture; // wraps a texture made elsewhere
// Resolve-flags bit 2: colour keeps its texture single-sampled; depth makes
// separate depth and stencil textures.
constexpr uint64_t kMetalResolveSeparate = 0x4;

// The Metal device's render surface: the engine's head, then the textures.
struct RenderSurfaceMetal : RenderSurfaceBase
{
    MTLRef<MTLTexture> texture;       // colour: the target (multisampled above one sample); depth: the depth texture
    uint64_t resolveFlags;
    MTLRef<MTLTexture> secondTexture; // colour: the single-sample resolve texture; depth: the stencil texture
    union
    {
        void* displaySurface; // colour: a pending texture source the display code set
        uint32_t depthFormat; // depth: the depth format the surface was made with
    } pending;
    MTLRef<MTLTexture> depthResolveTexture;
    MTLRef<MTLTexture> stencilResolveTexture;
};

// The depth formats' pixel formats: any depth gives Depth32Float, format 2
// adds Stencil8.
MTLPixelFormat MetalDepthPixelFormat(uint32_t depthFormat);
MTLPixelFormat MetalStencilPixelFormat(uint32_t depthFormat);

// The device's CreateColorSurfacePlatform and CreateDepthSurfacePlatform
// bodies; nothing for a null or proxy surface. Both answer true: a texture
// Metal does not make leaves its field empty.
bool CreateMetalColorSurfaceTextures(MetalDeviceState& state, RenderSurfaceMetal* surface, RenderTextureFormat format);
bool CreateMetalDepthSurfaceTextures(MetalDeviceState& state, RenderSurfaceMetal* surface, uint32_t depthFormat);
// Also run by render-pass set-up with the remembered depth format.
void CreateMetalSeparateDepthTextures(MetalDeviceState& state, RenderSurfaceMetal* surface, uint32_t depthFormat);
void DestroyMetalRenderSurface(RenderSurfaceMetal* surface);
void ReleaseMetalSurfaceTextures(RenderSurfaceMetal* surface);
void SetMetalSurfaceResolveFlags(RenderSurfaceMetal* surface, uint64_t flags);
// Zeroes the resolve flags of each current multisampled target that the new
// set leaves (every one with force).
void ClearResolveFlagsOfUnboundTargets(RenderSurfaceMetal* const* currentColors, int currentCount, RenderSurfaceMetal* currentDepth,
                                       const RenderTargetSetup& next, bool force);
MTLPixelFormat GetMetalSurfaceColorPixelFormat(const RenderSurfaceMetal* surface);
MTLPixelFormat GetMetalSurfaceStencilPixelFormat(const RenderSurfaceMetal* surface);
bool IsMetalProxySurface(const RenderSurfaceMetal* surface);
// The records the display code builds around textures it owns (drawables,
// video frames). A proxy (flags bit 6) is a one-sample 2D record without
// textures of its own; any other record takes the identifier, flags and
// size, with the sample count clamped to 1..4 and memoryless surfaces set
// to don't-care and discard. Without a surface one is allocated through
// the device, which must make records of the Metal size: null otherwise.
RenderSurfaceMetal* InitMetalExternalSurface(MetalDeviceState& state, RenderSurfaceMetal* surface, bool isColor, TextureDimension dimension, TextureID id,
                                             uint32_t flags, const KestuSurfaceDescription& size);
RenderSurfaceMetal* CreateMetalProxySurface(MetalDeviceState& state, bool isColor, const KestuSurfaceDescription& size);
// The surface's texture identifier (a new one when it has none and a
// texture is given), with the texture registered under it.
TextureID RegisterMetalExternalSurfaceTexture(MetalDeviceState& state, RenderSurfaceMetal* surface, MTLTexture* texture);
