// Render textures as targets: activation, the surface map, discards,
// resolves and grabs.
#include <algorithm>
#include <cmath>

#include "Runtime/Core/Containers/LabelledDenseHashMap.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTextureInternal.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/RenderTextureCameraHooks.h"
#include "Runtime/Settings/ScreenManager.h"

namespace
{
struct SurfaceHash
{
    // Hashes the address itself, so two surfaces with equal contents remain different keys.
    size_t operator()(const RenderSurfaceBase* surface) const { return std::hash<const void*>()(surface); }
};
using SurfaceMap = LabelledDenseHashMap<RenderSurfaceBase*, RenderTexture*, SurfaceHash, std::equal_to<RenderSurfaceBase*>>;

// The empty and deleted keys: addresses no surface can have.
RenderSurfaceBase* const kSurfaceMapEmptyKey = reinterpret_cast<RenderSurfaceBase*>(static_cast<intptr_t>(-1));
RenderSurfaceBase* const kSurfaceMapDeletedKey = reinterpret_cast<RenderSurfaceBase*>(static_cast<intptr_t>(-2));

// Null before CreateSurfaceMap and after DestroySurfaceMap. The functions that add, remove and
// look up surfaces accept that state and do nothing or return null.
SurfaceMap* s_SurfaceMap = nullptr;

// Whole pixels of a rectangle: the edges rounded, so that adjoining
// rectangles share their edges.
RectInt RoundRectToPixelRect(float x, float y, float width, float height)
{
    // Width and height are differences of rounded edges, not rounded sizes. With x = 0 and width
    // 2.5 the edges are 0 and 3, giving width 3; the neighbour at 2.5 with width 2.5 runs from 3
    // to 5, giving 2. Together they cover exactly 5 pixels, with no gap or overlap.
    const int32_t left = static_cast<int32_t>(std::lround(x));
    const int32_t bottom = static_cast<int32_t>(std::lround(y));
    return RectInt{left, bottom, static_cast<int32_t>(std::lround(x + width)) - left, static_cast<int32_t>(std::lround(y + height)) - bottom};
}

// The render-target setup's flags from the caller's: bits 4-5 kept, bits 2-3
// moved to bits 0-1, bit 1 moved to bit 3.
uint32_t SetupFlagsFromCallerFlags(uint32_t flags) { return (flags & 0x30u) | ((flags >> 2) & 0x3u) | ((flags & 0x2u) << 2); }

// Reads the surface's load and store actions for one activation and uses up the load action: it
// goes back to load, so a don't-care request holds for a single activation and the next one keeps
// the contents. The reset happens even when forceDontCare overrides the value. Memoryless surfaces
// keep the action they have.
void TakeLoadAndStore(RenderSurfaceBase* surface, bool forceDontCare, uint8_t& load, uint8_t& store)
{
    load = forceDontCare ? static_cast<uint8_t>(kRenderBufferDontCare) : surface->loadAction;
    store = surface->storeAction;
    if ((surface->flags & kSurfaceCreateMemoryless) == 0)
        surface->loadAction = kRenderBufferLoad;
}

// Picks the viewport for the surface that was just bound. A texture outside stereo mode gets its
// whole mip level; the back buffer and stereo rendering ask the current camera first, and fall
// back to the texture's or the screen's size when there is none.
RectInt ChooseViewport(const RenderSurfaceBase& first, const RenderTexture* texture, int32_t mipLevel)
{
    // The lower limit of 1 matters for long, thin surfaces: 256 by 2 at level 3 gives 32 by 1,
    // where the shift alone would give height 0.
    const int32_t mipWidth = std::max(first.width >> mipLevel, 1);
    const int32_t mipHeight = std::max(first.height >> mipLevel, 1);
    const bool backBuffer = first.backBuffer;
    const bool stereo = GetRenderTexturePoolStereoMode() != 0;
    if (!backBuffer && !stereo)
        return RectInt{0, 0, mipWidth, mipHeight};
    RectInt pixelRect = {0, 0, 0, 0};
    float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (GetCurrentCameraRects(pixelRect, viewport))
    {
        if (backBuffer || !stereo)
            return pixelRect;
        // Without a VR module the stereo scale of a texture is 1.
        if (texture != nullptr && (texture->GetFlags() & kRTFlagNoAniso) == 0)
        {
            // The camera's partial viewport survives only with a null texture or with this flag
            // set; otherwise the whole mip level is covered.
            viewport[0] = viewport[1] = 0.0f;
            viewport[2] = viewport[3] = 1.0f;
        }
        return RoundRectToPixelRect(viewport[0] * mipWidth, viewport[1] * mipHeight, viewport[2] * mipWidth, viewport[3] * mipHeight);
    }
    if (stereo && texture != nullptr)
        return RectInt{0, 0, texture->GetWidth(), texture->GetHeight()};
    if (const ScreenManager* screen = GetScreenManagerPtr())
        return RectInt{0, 0, screen->GetWidth(), screen->GetHeight()};
    return RectInt{0, 0, mipWidth, mipHeight};
}
} // namespace

// ---- the surface map

void RenderTexture::CreateSurfaceMap()
{
    // A repeated call keeps the existing map and its entries.
    if (s_SurfaceMap == nullptr)
        s_SurfaceMap = KESTU_NEW(SurfaceMap, kMemRenderer)(kSurfaceMapEmptyKey, kSurfaceMapDeletedKey, kMemRenderer);
}

void RenderTexture::DestroySurfaceMap()
{
    if (s_SurfaceMap == nullptr)
        return;
    KESTU_DELETE(s_SurfaceMap, kMemRenderer);
    // Cleared so that later lookups and removals turn into no-ops and CreateSurfaceMap can build a
    // new map.
    s_SurfaceMap = nullptr;
}

// Adding a surface again replaces its owner. The map holds plain pointers and owns neither side.
void AddToSurfaceMap(RenderSurfaceBase* surface, RenderTexture* owner)
{
    if (s_SurfaceMap != nullptr && surface != nullptr)
        (*s_SurfaceMap)[surface] = owner;
}

// Entries are keyed by address, so one left behind after its surface is freed could name the old
// owner for a new surface at the same address.
void RemoveFromSurfaceMap(RenderSurfaceBase* surface)
{
    if (s_SurfaceMap != nullptr && surface != nullptr)
        s_SurfaceMap->erase(surface);
}

RenderTexture* RenderTexture::FindBySurface(RenderSurfaceBase* surface)
{
    if (s_SurfaceMap == nullptr || surface == nullptr)
        return nullptr;
    // Uses find rather than the index operator, which would insert an entry for an unknown
    // surface.
    const auto found = s_SurfaceMap->find(surface);
    return found != s_SurfaceMap->end() ? found->second : nullptr;
}

// ---- activation

bool RenderTexture::SetActive(RenderTexture* texture, int32_t mipLevel, int32_t face, int32_t depthSlice, uint32_t flags)
{
    // When this gives null, both handles stay invalid and SetActiveSurfaces puts the back buffer's
    // surfaces in their place.
    RenderTexture* created = EnsureCreated(texture);
    RenderSurfaceHandle color, depth;
    if (created != nullptr)
    {
        color = created->m_ColorHandle;
        depth = created->m_DepthHandle;
        if (!created->HasMipMap())
            mipLevel = 0;
    }
    else
    {
        mipLevel = 0;
    }
    SetActiveSurfaces(1, &color, depth, created, mipLevel, face, depthSlice, flags);
    return true;
}

// Builds the whole setup first, then resolves the outgoing targets, binds the new ones, and last
// sets the viewport and projection. The array colors must hold at least count handles; with a
// count of 0 it is not read.
void RenderTexture::SetActiveSurfaces(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* texture,
                                      int32_t mipLevel, int32_t face, int32_t depthSlice, uint32_t flags)
{
    GfxDevice* devicePtr = GetGfxDevicePtr();
    if (devicePtr == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    count = std::clamp(count, 0, kMaxSupportedRenderTargets);

    RenderTargetSetup setup = {};
    setup.colorCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        RenderSurfaceBase* surface = colors[i].IsValid() ? colors[i].object : device.GetBackBufferColorSurface().object;
        setup.color[i] = surface;
        if (surface != nullptr)
            TakeLoadAndStore(surface, (flags & 0x4u) != 0, setup.colorLoadAction[i], setup.colorStoreAction[i]);
    }
    setup.depth = depth.IsValid() ? depth.object : device.GetBackBufferDepthSurface().object;
    if (setup.depth != nullptr)
        TakeLoadAndStore(setup.depth, (flags & 0x8u) != 0, setup.depthLoadAction, setup.depthStoreAction);
    // This one surface decides the mip range, the viewport and whether the target counts as the
    // back buffer. Without colour surfaces the depth surface takes that role.
    const RenderSurfaceBase* first = count > 0 ? setup.color[0] : setup.depth;
    if (first == nullptr || first->backBuffer)
        mipLevel = 0;
    else
        mipLevel = std::clamp(mipLevel, 0, CalculateMipMapCount3D(first->width, first->height, 1) - 1);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    setup.depthSlice = depthSlice;
    // For example, caller flags 0x26 become 0x29: 0x20 is kept, 0x4 moves to 0x1 and 0x2 moves to
    // 0x8. The caller's bit 0 is not passed on; it is tested below for the viewport.
    setup.flags = SetupFlagsFromCallerFlags(flags);

    // An anti-aliased texture that stops being a target is resolved now,
    // while its samples are still current.
    if ((setup.flags & 0x20u) == 0)
    {
        // Has to be asked before SetRenderTargets, while the device still reports the outgoing
        // surfaces.
        RenderSurfaceHandle active[kMaxSupportedRenderTargets];
        RenderSurfaceHandle activeDepth;
        const int32_t activeCount = device.GetActiveRenderSurfaces(active, &activeDepth);
        for (int32_t i = 0; i < activeCount; ++i)
        {
            // A surface that stays bound in any colour slot is not resolved yet. Setup flag 0x8,
            // the caller's 0x2, treats every active surface as outgoing, so even one that stays
            // bound is resolved.
            const bool kept = (setup.flags & 0x8u) == 0 && std::find(setup.color, setup.color + count, active[i].object) != setup.color + count;
            RenderTexture* owner = kept ? nullptr : FindBySurface(active[i].object);
            if (owner != nullptr && owner->m_AntiAliasing > 1 && (owner->m_Flags & kRTFlagNoResolve) == 0 && owner->m_ResolvedColorHandle.IsValid())
                device.ResolveColorSurface(owner->m_ColorHandle, owner->m_ResolvedColorHandle);
        }
    }

    device.SetRenderTargets(setup);
    // The caller's bit 0 leaves the viewport alone.
    if ((flags & 0x1u) == 0 && first != nullptr)
        device.SetViewport(ChooseViewport(*first, texture, mipLevel));
    const bool backBuffer = first == nullptr || first->backBuffer;
    const bool invert = !backBuffer && texture != nullptr && (texture->m_Flags & kRTFlagFlipWhenActive) != 0 && !GetGraphicsCaps().usesTopUVOrigin;
    device.SetInvertProjectionMatrix(invert);
    // What is drawn from now on lands upside down exactly when the device
    // turned its projection over (OpenGL ES never does): the texture's texel
    // size says so, and every blit out of it turns the image back, so a
    // chain of blits through any number of targets ends upright.
    if (!backBuffer && texture != nullptr)
        texture->SetUVVerticalFlip(invert && device.InvertsProjection());
}

RenderTexture* RenderTexture::GetActive(int32_t index)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return nullptr;
    const RenderSurfaceHandle color = device->GetActiveRenderColorSurface(index);
    // A valid colour surface settles the answer, even when it has no owner and the result is null;
    // the depth surface is consulted only when the slot is empty.
    if (color.IsValid())
        return FindBySurface(color.object);
    return FindBySurface(device->GetActiveRenderDepthSurface().object);
}

// Answers from the flag and the device capabilities alone, whether or not the texture is active.
// Unlike the flip recorded in SetActiveSurfaces, it does not ask the device if it inverts its
// projection.
bool RenderTexture::IsFlipped() const { return (m_Flags & kRTFlagFlipWhenActive) != 0 && !GetGraphicsCaps().usesTopUVOrigin; }

// ---- discards, resolves and grabs

void RenderTexture::DiscardContents(RenderTexture* texture, bool color, bool depth)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    RenderSurfaceHandle colorSurface = texture != nullptr ? texture->m_ColorHandle : device->GetBackBufferColorSurface();
    RenderSurfaceHandle resolved = texture != nullptr ? texture->m_ResolvedColorHandle : RenderSurfaceHandle();
    RenderSurfaceHandle depthSurface = texture != nullptr ? texture->m_DepthHandle : device->GetBackBufferDepthSurface();
    if (color)
    {
        // The colour request covers both the multisampled surface and its resolved copy.
        if (colorSurface.IsValid())
            device->DiscardContents(colorSurface);
        if (resolved.IsValid())
            device->DiscardContents(resolved);
    }
    if (depth && depthSurface.IsValid())
        device->DiscardContents(depthSurface);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (IsCreated())
        DiscardContents(this, color, depth);
}

void RenderTexture::ResolveAntiAliasedSurface(RenderTexture& target)
{
    GfxDevice* device = GetGfxDevicePtr();
    // The result goes into the target's main colour surface, not its resolved one. A target
    // without surfaces is skipped, not created.
    if (device != nullptr && target.IsCreated())
        device->ResolveColorSurface(m_ColorHandle, target.m_ColorHandle);
}

void RenderTexture::ClampGrabRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    if (x < 0)
    {
        // x = -10 with width 100 becomes x = 0 with width 90, so the right edge stays where it
        // was.
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Only the size is limited here. On a texture 256 wide, x = 200 with width 300 keeps x = 200
    // and gets width 256.
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
}

void RenderTexture::GrabScreenRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!IsCreated() && !CreateInternal())
        return;
    // An anti-aliased texture receives the grab in its resolved surface. If the chosen surface
    // does not exist, nothing is grabbed, even when there is a depth surface.
    const RenderSurfaceHandle target = m_AntiAliasing > 1 ? m_ResolvedColorHandle : m_ColorHandle;
    if (!target.IsValid())
        return;
    ClampGrabRect(x, y, width, height);
    GrabScreenRect(target, m_DepthHandle, x, y, width, height);
}

void RenderTexture::GrabScreenRect(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    device->GrabIntoRenderTexture(color, depth, x, y, width, height);
    // A grab is counted as a render target change in the frame statistics.
    device->GetFrameStats().GetDrawStats().renderTargetChanges++;
}
