/*
 * Makes, aliases and destroys the records behind render surface handles, and passes render target
 * changes on to SetRenderTargetsImpl. A record is allocated zeroed, filled with its description
 * and then given to a platform method; destruction runs the platform step first and frees the
 * record last. The two back buffer records are held in device members and marked with backBuffer,
 * which makes DestroyRenderSurface leave them alone. The size and back buffer queries about the
 * active target answer from colour target 0.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth,
                                                        TextureDimension dimension, uint32_t format, uint32_t createFlags)
{
    return CreateRenderSurface(true, texture, width, height, samples, depth, dimension, format, createFlags);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth,
                                                        TextureDimension dimension, uint32_t format, uint32_t createFlags)
{
    return CreateRenderSurface(false, texture, width, height, samples, depth, dimension, format, createFlags);
}

// A failed platform creation still returns a handle to the record. Callers recognise the failure
// by kSurfaceCreateFailed in its flags, and the record still has to go through
// DestroyRenderSurface to be freed.
RenderSurfaceHandle GfxDevice::CreateRenderSurface(bool colorSurface, TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth,
                                                   TextureDimension dimension, uint32_t format, uint32_t createFlags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(colorSurface);
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->samples = samples;
    surface->flags = createFlags;
    surface->dimension = dimension;
    surface->backBuffer = false;
    // Decided before the platform call, so the back end already sees the actions in the record.
    // Without the capability the request stays in flags, but both actions keep the zero they got
    // from AllocRenderSurface.
    if ((createFlags & kSurfaceCreateMemoryless) != 0 && GetGraphicsCaps().hasMemorylessSurfaces)
    {
        surface->loadAction = kRenderBufferDontCare;
        surface->storeAction = kRenderBufferStoreDontCare;
    }
    const bool created = colorSurface ? CreateColorSurfacePlatform(surface, format) : CreateDepthSurfacePlatform(surface, format);
    if (!created)
        surface->flags |= kSurfaceCreateFailed;
    return RenderSurfaceHandle(surface);
}

// An invalid handle or a back buffer surface is ignored, and the handle is then left as it was.
void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (!surface.IsValid() || surface.object->backBuffer)
        return;
    // Geometry jobs may still write through the surface's draws.
    if (GfxDevice* global = GetGfxDevicePtr())
        global->WaitGeometryJobFences();
    // The platform step needs the record, so it comes before the free. Reset clears the caller's
    // handle only; other copies of it still point at the freed record.
    DestroyRenderSurfacePlatform(surface.object);
    DeallocRenderSurface(surface.object);
    surface.Reset();
}

void GfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle) {}
void GfxDevice::AfterActiveTargetSet() {}
void GfxDevice::AfterSurfaceContentsReset(RenderSurfaceHandle) {}

// The caller provides room in colors for up to kMaxSupportedRenderTargets handles. Entries from
// the returned count onwards are not written, while depth is written even when the count is 0.
int32_t GfxDevice::GetActiveRenderSurfaces(RenderSurfaceHandle* colors, RenderSurfaceHandle* depth) const
{
    const int32_t count = std::clamp(GetActiveRenderTargetCount(), 0, kMaxSupportedRenderTargets);
    for (int32_t i = 0; i < count; ++i)
        colors[i] = GetActiveRenderColorSurface(i);
    *depth = GetActiveRenderDepthSurface();
    return count;
}

// Returns 0 when colour target 0 has no valid surface, even if a depth surface is active.
int32_t GfxDevice::GetActiveRenderTargetWidth() const
{
    const RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.IsValid() ? color.object->width : 0;
}

int32_t GfxDevice::GetActiveRenderTargetHeight() const
{
    const RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.IsValid() ? color.object->height : 0;
}

bool GfxDevice::IsActiveTargetBackBuffer() const
{
    const RenderSurfaceHandle color = GetActiveRenderColorSurface(0);
    return color.IsValid() && color.object->backBuffer;
}

RenderSurfaceHandle GfxDevice::GetBackBufferColorSurface() { return RenderSurfaceHandle(m_BackBufferColor); }
RenderSurfaceHandle GfxDevice::GetBackBufferDepthSurface() { return RenderSurfaceHandle(m_BackBufferDepth); }

// Overwrites the contents of the registered records instead of replacing the pointers, so handles
// already given out for the back buffer stay valid and see the new description. A side that is
// null here or not yet registered is skipped.
void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (m_BackBufferColor != nullptr && color != nullptr)
    {
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
        // The copy brought over the source's own mark, so it is set again.
        m_BackBufferColor->backBuffer = true;
    }
    if (m_BackBufferDepth != nullptr && depth != nullptr)
    {
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = true;
    }
}

// Registers the caller's records themselves, without a copy: they must outlive their use as the
// back buffer. Records registered before are not freed here, and null unregisters a side.
void GfxDevice::SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
    if (color != nullptr)
        color->backBuffer = true;
    if (depth != nullptr)
        depth->backBuffer = true;
}

// No constructor runs on the record: every field not set here or by the caller starts as zero
// bytes. The size follows the kind of surface, so a back end can keep fields of its own behind the
// base part.
RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    const size_t size = std::max(RenderSurfaceStructSize(colorSurface), sizeof(RenderSurfaceBase));
    void* memory = KESTU_MALLOC_ALIGNED(kMemGfxDevice, size, 16);
    std::memset(memory, 0, size);
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(memory);
    surface->samples = 1;
    surface->colorSurface = colorSurface;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface) { KESTU_FREE(kMemGfxDevice, surface); }

void GfxDevice::ColorSurfaceHook(RenderSurfaceBase*, bool) {}
void GfxDevice::DepthSurfaceHook(RenderSurfaceBase*, bool) {}
void GfxDevice::ColorSurfaceRegionHook(RenderSurfaceBase*, uint32_t, uint32_t, bool, float) {}
void GfxDevice::DepthSurfaceRegionHook(RenderSurfaceBase*, bool, uint32_t, uint32_t, bool, float) {}

// Copies raw bytes, including textureID, backBuffer and colorSurface, so callers must afterwards
// restore whatever the destination should not share with the source.
void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    // Never more than the destination holds: a record of the other kind may be smaller.
    const size_t size = std::min(RenderSurfaceStructSize(source->colorSurface), RenderSurfaceStructSize(destination->colorSurface));
    std::memcpy(static_cast<void*>(destination), source, std::max(size, sizeof(RenderSurfaceBase)));
}

void GfxDevice::AliasRenderSurfacePlatform(RenderSurfaceBase*, TextureID) {}

// Tests the upper limit alone, and the limit itself passes: with a limit of 4096, 4096 x 4096 is
// accepted and 4097 x 1 is not.
bool GfxDevice::IsRenderTargetSizeSupported(int32_t width, int32_t height) const
{
    const int32_t largest = GetGraphicsCaps().maxRenderTextureSize;
    return width <= largest && height <= largest;
}

void GfxDevice::SetRenderSurfaceStoreMode(RenderSurfaceBase*, uint32_t) {}

// Makes a second record with the source's description but another texture. The alias is freed
// separately from its source, through DestroyRenderSurface.
RenderSurfaceHandle GfxDevice::AliasRenderSurface(TextureID texture, RenderSurfaceHandle source)
{
    if (!source.IsValid())
        return RenderSurfaceHandle();
    RenderSurfaceBase* alias = AllocRenderSurface(source.object->colorSurface);
    CopyRenderSurfaceDesc(alias, source.object);
    alias->textureID = texture;
    // An alias of the back buffer is an ordinary record; with the copied mark DestroyRenderSurface
    // would refuse to free it.
    alias->backBuffer = false;
    AliasRenderSurfacePlatform(alias, source.object->textureID);
    return RenderSurfaceHandle(alias);
}

// All checks come before the first state change, so a rejected setup leaves the previous targets
// and state in place. Null colour entries and a null depth surface are accepted.
void GfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    if (setup.colorCount < 0 || setup.colorCount > kMaxSupportedRenderTargets)
    {
        ErrorString("SetRenderTargets: Invalid number of color render targets");
        return;
    }
    for (int32_t i = 0; i < setup.colorCount; ++i)
    {
        if (setup.color[i] != nullptr && !setup.color[i]->colorSurface)
        {
            ErrorString("SetRenderTargets: Cannot set a depth surface as a color render target");
            return;
        }
    }
    if (setup.depth != nullptr && setup.depth->colorSurface)
    {
        ErrorString("SetRenderTargets: Cannot set a color surface as a depth render target");
        return;
    }
    m_State.activeMipLevel = setup.mipLevel;
    m_State.activeCubemapFace = setup.cubemapFace;
    m_State.activeDepthSlice = setup.depthSlice;
    m_State.stateChanged = true;
    SetRenderTargetsImpl(setup);
}

// Converts between bottom-up and top-down rows. With a target height of 100, y 10 and height 20
// cover rows 10 to 30 and become y 70, height 20; y 30 with height -20 gives the same result.
RectInt GfxDevice::FlipRectVertically(const RectInt& rect, int32_t targetHeight)
{
    // A negative height still names the rows between its two edges.
    const int32_t low = std::min(rect.y, rect.y + rect.height);
    const int32_t high = std::max(rect.y, rect.y + rect.height);
    RectInt flipped = rect;
    // A rectangle reaching past the target's height is cut at row 0: for height 100, y 90 and
    // height 20 give y 0 and height 10. One lying wholly beyond it gets height 0.
    flipped.y = std::max(targetHeight - high, 0);
    flipped.height = std::max(targetHeight - low - flipped.y, 0);
    return flipped;
}
