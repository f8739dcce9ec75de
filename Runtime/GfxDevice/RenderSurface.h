#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Flags of a surface at creation; kept in RenderSurfaceBase::flags.
enum SurfaceCreateFlags : uint32_t
{
    kSurfaceCreateMipmap = 0x2,
    kSurfaceCreateSRGB = 0x4,
    kSurfaceCreateShadowMap = 0x8,
    kSurfaceCreateRandomWrite = 0x10,
    kSurfaceCreateDepthExtra = 0x20,   // a render texture's flag bit 6, passed on
    kSurfaceCreateNoTexture = 0x40,    // nothing samples the surface
    kSurfaceCreateAutoGenMips = 0x80,
    kSurfaceCreateExtraColor = 0x400,
    kSurfaceCreateNoDepth = 0x1000,    // a depth record without a depth buffer
};

// The device-independent head of a render surface. The device allocates it
// with the size its back end reports for the kind (RenderSurfaceStructSize);
// the back end's own fields follow.
struct RenderSurfaceBase
{
    TextureID textureID;   // the texture the surface belongs to, 0 for none
    int32_t width;
    int32_t height;
    int32_t depth;         // volume depth or slice count
    int32_t samples;       // 1 when allocated
    uint32_t flags;        // creation flags; kSurfaceCreateFailed added by a failed creation
    int32_t dimension;     // TextureDimension
    uint8_t loadAction;    // 2 (don't care) when memoryless or discarded
    uint8_t storeAction;
    bool colorSurface;
    bool backBuffer;       // never destroyed through DestroyRenderSurface
};
static_assert(sizeof(RenderSurfaceBase) == 32, "the surface description is 32 bytes wherever it is copied");

// A caller's reference to a surface; null for none.
struct RenderSurfaceHandle
{
    RenderSurfaceBase* object = nullptr;

    RenderSurfaceHandle() = default;
    explicit RenderSurfaceHandle(RenderSurfaceBase* surface) : object(surface) {}
    bool IsValid() const { return object != nullptr; }
    void Reset() { object = nullptr; }
    bool operator==(const RenderSurfaceHandle& other) const { return object == other.object; }
};

// Load and store actions of a render target.
enum RenderBufferLoadAction : uint8_t
{
    kRenderBufferLoad = 0,
    kRenderBufferClear = 1,
    kRenderBufferDontCare = 2,
};
enum RenderBufferStoreAction : uint8_t
{
    kRenderBufferStore = 0,
    kRenderBufferStoreDontCare = 1,
};

// The argument of SetRenderTargets.
struct RenderTargetSetup
{
    RenderSurfaceBase* color[kMaxSupportedRenderTargets];
    RenderSurfaceBase* depth;
    int32_t colorCount;
    int32_t mipLevel;
    int32_t cubemapFace;   // -1 for none
    int32_t depthSlice;
    uint32_t flags;
    uint8_t colorLoadAction[kMaxSupportedRenderTargets];
    uint8_t colorStoreAction[kMaxSupportedRenderTargets];
    uint8_t depthLoadAction;
    uint8_t depthStoreAction;
};
static_assert(sizeof(RenderTargetSetup) == 112, "render-target setups are copied whole as 112 bytes");
