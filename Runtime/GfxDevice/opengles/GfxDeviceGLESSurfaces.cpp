/*
 * Creates, shares and destroys the GL storage behind render surfaces, both the device's own and
 * those handed in from outside. A surface is backed by a texture, described by a record in
 * TextureIdMap, or by renderbuffers, and aliases share them through a reference count on the heap.
 * Destruction keeps an order: other contexts queue a purge, pending mipmap work is dropped, the
 * current context's framebuffer state lets go, and only then does the count decide what is
 * deleted. Queries about active targets answer from the pending setup.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesTextureFormats.h"

namespace
{
// The graphics format of each render texture format: linear, then sRGB (0: none).
struct RenderTextureFormatPair
{
    GraphicsFormat linear;
    GraphicsFormat sRGB;
};
// Indexed by render texture format, so the order is fixed. Entries 1 and 3 must stay equal to
// kDepthTextureColorFormat and kShadowMapColorFormat, which NeedsColorStorage compares against.
constexpr RenderTextureFormatPair kColorSurfaceFormats[kRenderTextureFormatCount] = {
    {8, 4},  {139, 0}, {48, 0}, {140, 0}, {53, 0}, {55, 0}, {54, 0}, {137, 0}, {56, 0}, {138, 0}, {24, 0}, {52, 0}, {50, 0},
    {46, 0}, {49, 0},  {45, 0}, {5, 0},   {44, 0}, {42, 0}, {41, 0}, {66, 64}, {141, 0}, {60, 0}, {22, 0}, {32, 0}, {6, 2},
};
// Depth formats none, 16-bit and 24-bit with stencil.
constexpr GraphicsFormat kDepthSurfaceFormats[kDepthFormatCount] = {0, 83, 85};
constexpr GraphicsFormat kStencilSurfaceFormat = 88;
constexpr GraphicsFormat kFallbackTextureFormat = 8;
// The colour formats of the depth and shadow-map render textures: their
// colour is never drawn to be seen nor sampled.
constexpr GraphicsFormat kDepthTextureColorFormat = 139;
constexpr GraphicsFormat kShadowMapColorFormat = 140;

// A depth or shadow-map render texture's colour buffer is only there for
// framebuffer completeness on ES 2.0. From ES 3.0 on a framebuffer of depth
// alone is complete, and the buffer would only cost a clear of every pixel
// each time the map is drawn (a software rasteriser pays it in full), so it
// gets no storage: its attachment stays empty and draws write no colour.
bool NeedsColorStorage(GraphicsFormat format, const GraphicsCaps& caps)
{
    if (format != kDepthTextureColorFormat && format != kShadowMapColorFormat)
        return true;
    return !IsGfxLevelES3(caps.gles.contextLevel) && !IsGfxLevelCore(caps.gles.contextLevel);
}

// The count lives on the heap because aliases of a surface point to the same one.
// ReleaseSurfaceObjects and ForgetExternalSurface free it when it reaches zero, under the same
// memory label.
int32_t* NewReferenceCount()
{
    int32_t* count = static_cast<int32_t*>(KESTU_MALLOC(kMemGfxDevice, sizeof(int32_t)));
    *count = 1;
    return count;
}

// A new record has name 0, which CreateSurfaceStorage takes as the sign that no GL texture exists
// yet. The map points to the record, so deleting one must go with removing or replacing its entry.
GlesTexture& FindOrCreateTextureRecord(TextureID texture)
{
    GlesTexture* record = GlesDeviceTextures::Find(texture);
    if (record == nullptr)
    {
        record = KESTU_NEW(GlesTexture, kMemGfxDevice)();
        record->name = 0;
        record->target = GL_TEXTURE_2D;
        TextureIdMap::UpdateTexture(texture, record);
    }
    return *record;
}

// Render textures are sampled without mipmaps unless they have them:
// bilinear and clamped, so that an incomplete mip chain never samples black.
GfxTextureSamplingParams DefaultRenderTextureSampling(bool hasMips)
{
    GfxTextureSamplingParams sampling = {};
    sampling.dimension = kTexDim2D;
    sampling.filter = 1;
    sampling.wrapU = sampling.wrapV = sampling.wrapW = 1;
    sampling.anisoLevel = 1;
    sampling.hasMips = hasMips;
    sampling.shadowSamplingMode = 2;
    return sampling;
}
} // namespace

size_t GfxDeviceGLES::RenderSurfaceStructSize(bool) const
{
    // Colour and depth surfaces share one struct, so the argument makes no difference.
    // CreateExternalSurface relies on this size when it copies one surface over another.
    return sizeof(RenderSurfaceGLES);
}

GraphicsFormat GfxDeviceGLES::GetColorSurfaceFormat(uint32_t renderTextureFormat, bool sRGB)
{
    if (renderTextureFormat >= static_cast<uint32_t>(kRenderTextureFormatCount))
        return 0;
    const RenderTextureFormatPair& pair = kColorSurfaceFormats[renderTextureFormat];
    // A missing sRGB partner falls back to linear: format 0 with sRGB gives 4, while format 2 with
    // sRGB finds 0 in that column and gives 48.
    return sRGB && pair.sRGB != 0 ? pair.sRGB : pair.linear;
}

bool GfxDeviceGLES::CreateColorSurfacePlatform(RenderSurfaceBase* base, uint32_t format)
{
    RenderSurfaceGLES& surface = *static_cast<RenderSurfaceGLES*>(base);
    if (format >= static_cast<uint32_t>(kRenderTextureFormatCount))
        return false;
    surface.format = GetColorSurfaceFormat(format, (surface.flags & kSurfaceCreateSRGB) != 0);
    return CreateSurfaceStorage(surface, true);
}

bool GfxDeviceGLES::CreateDepthSurfacePlatform(RenderSurfaceBase* base, uint32_t format)
{
    RenderSurfaceGLES& surface = *static_cast<RenderSurfaceGLES*>(base);
    // Unlike an unknown colour format, an unknown depth format is not refused: it becomes 0, the
    // same as no depth.
    surface.format = format < static_cast<uint32_t>(kDepthFormatCount) ? kDepthSurfaceFormats[format] : 0;
    return CreateSurfaceStorage(surface, false);
}

// Gives the surface a reference count, then texture storage if it has a texture identifier and no
// renderbuffer, or else renderbuffers. The record and its GL name are made before the failed flag
// is checked, so a surface without storage still has a texture to refer to, and the result is
// still true.
bool GfxDeviceGLES::CreateSurfaceStorage(RenderSurfaceGLES& surface, bool colorSurface)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    surface.referenceCount = NewReferenceCount();
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs its bounds in order.
    // With a maximum of 4, 8 samples become 4; with a maximum of 0 they become 1.
    surface.samples = std::clamp(surface.samples, 1, std::max(caps.gles.maxSamples, 1));

    GlesTexture* record = nullptr;
    if (surface.textureID != 0 && surface.renderbuffer == 0)
    {
        record = &FindOrCreateTextureRecord(surface.textureID);
        if (record->name == 0)
        {
            record->name = m_Layer.GenTexture();
            const GLenum target = GetGLTextureTarget(surface.dimension);
            record->target = target != 0 ? target : GL_TEXTURE_2D;
        }
        record->format = surface.format;
    }
    if ((surface.flags & kSurfaceCreateFailed) != 0)
        return true;

    if (record != nullptr && record->name != 0)
    {
        // The sampling call further down addresses a target, not a name, so the texture has to be
        // bound first.
        m_Textures->BindTextureToUnit(record->name, record->target, 0, kGlesNoSamplerKey);
        record->internalFormat = m_Layer.GetTextureFormat(surface.format).internalFormat;
        const int32_t depth = std::max(surface.depth, 1);
        const bool mipmapped = (surface.flags & kSurfaceCreateMipmap) != 0;
        // Only a 3D texture's depth counts towards the mip chain, because array slices do not
        // shrink from level to level.
        const int32_t mips = mipmapped ? CalculateMipMapCount3D(surface.width, surface.height, surface.dimension == kTexDim3D ? depth : 1) : 1;
        record->mipCount = m_Layer.AllocateTextureStorage(record->name, record->target, surface.format, mips, surface.width, surface.height,
                                                          surface.dimension == kTexDimCube ? 6 : depth);
        record->width = surface.width;
        record->height = surface.height;
        record->depth = surface.dimension == kTexDimCube ? 6 : depth;
        if (surface.dimension == kTexDim2D)
            m_Layer.SetTextureSampling(record->target, DefaultRenderTextureSampling(mipmapped), 0);
    }
    else if (record == nullptr)
    {
        const GLenum internalFormat = m_Layer.GetTextureFormat(surface.format).internalFormat;
        // The renderbuffer stays 0 when the format has no GL internal format or when a colour
        // buffer would serve completeness only. One that is already present is kept.
        if (surface.renderbuffer == 0 && internalFormat != 0 && (!colorSurface || NeedsColorStorage(surface.format, caps)))
            surface.renderbuffer = m_Layer.CreateRenderbuffer(surface.samples, internalFormat, surface.width, surface.height);
        const bool depthOrStencil = IsDepthFormat(surface.format) || IsStencilFormat(surface.format);
        // Without a packed format, stencil needs a renderbuffer of its own. It takes the same size
        // and sample count as the depth buffer, since a framebuffer's attachments must agree in
        // samples.
        if (!colorSurface && depthOrStencil && surface.stencilRenderbuffer == 0 && !caps.gles.hasPackedDepthStencil &&
            !caps.gles.lacksDepthCubeMaps)
        {
            surface.stencilRenderbuffer = m_Layer.CreateRenderbuffer(surface.samples, m_Layer.GetTextureFormat(kStencilSurfaceFormat).internalFormat,
                                                                     surface.width, surface.height);
        }
    }

    // Shadow maps sample with depth comparison.
    if (!colorSurface && record != nullptr && record->name != 0 && (surface.flags & kSurfaceCreateShadowMap) != 0 && surface.samples < 2)
    {
        const GlesEntryPoints& api = m_Layer.GetEntryPoints();
        m_Textures->BindTextureToUnit(record->name, record->target, 0, kGlesNoSamplerKey);
        // A lookup now compares its reference with the stored depth and passes when it is less or
        // equal: 0.4 against a stored 0.5 passes, 0.6 does not.
        api.glTexParameteri(record->target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        api.glTexParameteri(record->target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return true;
}

void GfxDeviceGLES::AliasRenderSurfacePlatform(RenderSurfaceBase* base, TextureID sourceTexture)
{
    RenderSurfaceGLES& alias = *static_cast<RenderSurfaceGLES*>(base);
    // The alias points to the same count as its source, so this registers one more holder. It
    // comes before the early returns because an alias without a texture can still share
    // renderbuffers.
    if (alias.referenceCount != nullptr)
        ++*alias.referenceCount;
    if (sourceTexture == 0)
        return;
    const GlesTexture* source = GlesDeviceTextures::Find(sourceTexture);
    if (source == nullptr || alias.textureID == 0)
        return;
    // Each identifier owns its own record, though both name the same GL texture. With a shared
    // record, releasing both surfaces would free it twice.
    GlesTexture* copy = KESTU_NEW(GlesTexture, kMemGfxDevice)(*source);
    if (GlesTexture* previous = GlesDeviceTextures::Find(alias.textureID))
        KESTU_DELETE(previous, kMemGfxDevice);
    TextureIdMap::UpdateTexture(alias.textureID, copy);
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* base)
{
    RenderSurfaceGLES& surface = *static_cast<RenderSurfaceGLES*>(base);
    GfxContextGLES* current = m_Contexts->GetCurrent();
    // Framebuffer objects are not shared between GL contexts, so the other contexts can only be
    // told to purge theirs later; the current one is handled directly below.
    m_Contexts->ForEach([&](GfxContextGLES& context) {
        if (&context != current)
            context.GetFramebuffer().QueuePurge(surface);
    });
    // The list holds raw pointers, and GeneratePendingMipmaps would follow a stale one. The erase
    // takes out repeated entries as well.
    m_PendingMipmaps.erase(std::remove(m_PendingMipmaps.begin(), m_PendingMipmaps.end(), &surface), m_PendingMipmaps.end());
    if (current != nullptr)
        current->GetFramebuffer().DestroySurface(surface);
    ReleaseSurfaceObjects(surface);
}

// Drops one holder. From a count of 2, the first release removes only that surface's record and
// leaves the GL objects; the second reaches 0, frees the count and deletes the texture and both
// renderbuffers. A null count means there is nothing left to release.
void GfxDeviceGLES::ReleaseSurfaceObjects(RenderSurfaceGLES& surface)
{
    if (surface.referenceCount == nullptr)
        return;
    if (--*surface.referenceCount > 0)
    {
        // Another alias still renders into the storage: only this identifier goes.
        GlesTexture* record = GlesDeviceTextures::Find(surface.textureID);
        if (TextureIdMap::RemoveTexture(surface.textureID) && record != nullptr)
            KESTU_DELETE(record, kMemGfxDevice);
        surface.referenceCount = nullptr;
        return;
    }
    KESTU_FREE(kMemGfxDevice, surface.referenceCount);
    surface.referenceCount = nullptr;
    if (surface.textureID != 0)
        DeleteTexture(surface.textureID);
    m_Layer.DeleteRenderbuffer(surface.renderbuffer);
    m_Layer.DeleteRenderbuffer(surface.stencilRenderbuffer);
}

void GfxDeviceGLES::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    GetFramebufferState().SetRenderTargets(setup);
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FramebufferGLES& framebuffer = GetFramebufferState();
    // The framebuffer object is fetched first, because the back buffer is recorded together with
    // its GL handle.
    const GlesObjectName handle = framebuffer.GetFramebuffer(MakeSingleSurfaceSetup(color, depth));
    framebuffer.SetBackBuffer(static_cast<RenderSurfaceGLES*>(color), static_cast<RenderSurfaceGLES*>(depth), handle);
    GfxThreadableDevice::SetBackBufferColorDepthSurface(color, depth);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& surface)
{
    if (!surface.IsValid())
        return;
    GetFramebufferState().DiscardContents(surface.object, GetGraphicsCaps().gles.hasInvalidateFramebuffer);
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int32_t index) const
{
    // The pending setup answers, so a caller sees the target it last set even if GL has not bound
    // it yet. An index outside the set targets gives an empty handle.
    const RenderTargetSetup& pending = m_Contexts->GetCurrent()->GetFramebuffer().GetPendingSetup();
    if (index < 0 || index >= std::min(pending.colorCount, kMaxSupportedRenderTargets))
        return RenderSurfaceHandle();
    return RenderSurfaceHandle(pending.color[index]);
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return RenderSurfaceHandle(m_Contexts->GetCurrent()->GetFramebuffer().GetPendingSetup().depth);
}

int32_t GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    return m_Contexts->GetCurrent()->GetFramebuffer().GetPendingSetup().colorCount;
}

void GfxDeviceGLES::QueueMipmapGeneration(RenderSurfaceGLES* surface)
{
    m_PendingMipmaps.push_back(surface);
}

void GfxDeviceGLES::GeneratePendingMipmaps()
{
    for (RenderSurfaceGLES* surface : m_PendingMipmaps)
        m_Textures->GenerateMips(surface->textureID);
    m_PendingMipmaps.clear();
}

void GfxDeviceGLES::CountRenderTargetChange()
{
    ++GetFrameStats().GetDrawStats().renderTargetChanges;
}

// ---- the shell's surfaces --------------------------------------------------------------------

TextureID GfxDeviceGLES::MapExternalTexture(RenderSurfaceGLES* surface, GLuint texture)
{
    // Reuses the surface's identifier if it has one, else makes a new one for a non-zero GL name;
    // with neither, the result is 0. The record is rewritten on each call, so an identifier can
    // move to another GL texture while its users keep it.
    TextureID id = surface != nullptr ? surface->textureID : 0;
    if (id == 0 && texture != 0)
        id = CreateTextureID();
    if (id == 0)
        return 0;
    GlesTexture& record = FindOrCreateTextureRecord(id);
    record.name = texture;
    record.target = GL_TEXTURE_2D;
    record.format = surface != nullptr ? surface->format : kFallbackTextureFormat;
    record.width = surface != nullptr ? surface->width : 1;
    record.height = surface != nullptr ? surface->height : 1;
    record.depth = 1;
    record.mipCount = 1;
    return id;
}

RenderSurfaceGLES* GfxDeviceGLES::CreateSurfaceWithoutStorage(bool colorSurface, const KestuSurfaceDescription& description)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(AllocRenderSurface(colorSurface));
    surface->width = description.width;
    surface->height = description.height;
    surface->samples = 1;
    // The failed flag makes Clear skip this surface, while the count of 1 lets it be released like
    // one with storage.
    surface->flags = kSurfaceCreateFailed;
    surface->dimension = kTexDim2D;
    surface->backBuffer = description.backBuffer;
    surface->referenceCount = NewReferenceCount();
    return surface;
}

// Fills a new or existing surface from GL objects made elsewhere and allocates no GL storage. When
// the flags say creation failed, the texture, renderbuffer and format are ignored, and only the
// size and back buffer mark are taken from the description.
RenderSurfaceGLES* GfxDeviceGLES::CreateExternalSurface(RenderSurfaceGLES* surface, bool colorSurface, int32_t dimension, TextureID texture,
                                                        GLuint renderbuffer, GLenum internalFormat, uint32_t flags,
                                                        const KestuSurfaceDescription& description)
{
    const GraphicsFormat format = GraphicsFormatForGLInternalFormat(internalFormat);
    if ((flags & kSurfaceCreateFailed) != 0)
    {
        RenderSurfaceGLES* bare = CreateSurfaceWithoutStorage(colorSurface, description);
        if (surface != nullptr)
        {
            std::memcpy(static_cast<void*>(surface), bare, sizeof(RenderSurfaceGLES));
            DeallocRenderSurface(bare);
            return surface;
        }
        return bare;
    }
    if (surface == nullptr)
        surface = static_cast<RenderSurfaceGLES*>(AllocRenderSurface(colorSurface));
    surface->textureID = texture;
    surface->flags = flags;
    surface->dimension = dimension;
    surface->width = description.width;
    surface->height = description.height;
    surface->depth = std::max(description.depth, 1);
    surface->samples = std::clamp(description.samples, 1, std::max(GetGraphicsCaps().gles.maxSamples, 1));
    surface->backBuffer = description.backBuffer;
    if (surface->referenceCount == nullptr)
        surface->referenceCount = NewReferenceCount();
    surface->renderbuffer = renderbuffer;
    surface->format = format;
    surface->stencilRenderbuffer = 0;
    // Only an existing record is updated, and its GL name is left alone: MapExternalTexture sets
    // that.
    if (GlesTexture* record = texture != 0 ? GlesDeviceTextures::Find(texture) : nullptr)
    {
        record->format = format;
        record->width = description.width;
        record->height = description.height;
        record->depth = 1;
        record->mipCount = 1;
    }
    return surface;
}

// The framebuffer state's setup flag that binds a setup at once, even one of an equal key.
constexpr uint32_t kForgetBindsAtOnce = 0x10;

// Removes the device's references to an external surface. Unlike ReleaseSurfaceObjects, it makes
// no call to delete the texture or renderbuffer, since those came from outside, and the surface
// struct is left to the caller.
void GfxDeviceGLES::ForgetExternalSurface(RenderSurfaceGLES* surface)
{
    if (surface == nullptr)
        return;
    GfxContextGLES* current = m_Contexts->GetCurrent();
    if (current != nullptr)
    {
        FramebufferGLES& framebuffer = current->GetFramebuffer();
        // The back buffer's records may share the surface's GL objects (an
        // equal key would keep the setups naming the surface): bound at once.
        if (SetupRefersTo(framebuffer.GetPendingSetup(), surface) || SetupRefersTo(framebuffer.GetAppliedSetup(), surface))
        {
            // A local copy, so the added flag counts for this one call and does not stay in the
            // back buffer's own setup.
            RenderTargetSetup backBuffer = framebuffer.GetBackBufferSetup();
            backBuffer.flags |= kForgetBindsAtOnce;
            framebuffer.SetRenderTargets(backBuffer);
        }
    }
    m_Contexts->ForEach([&](GfxContextGLES& context) {
        if (&context != current)
            context.GetFramebuffer().QueuePurge(*surface);
    });
    m_PendingMipmaps.erase(std::remove(m_PendingMipmaps.begin(), m_PendingMipmaps.end(), surface), m_PendingMipmaps.end());
    if (current != nullptr)
        current->GetFramebuffer().DestroySurface(*surface);
    GlesTexture* record = surface->textureID != 0 ? GlesDeviceTextures::Find(surface->textureID) : nullptr;
    if (TextureIdMap::RemoveTexture(surface->textureID) && record != nullptr)
        KESTU_DELETE(record, kMemGfxDevice);
    if (surface->referenceCount != nullptr && --*surface->referenceCount <= 0)
        KESTU_FREE(kMemGfxDevice, surface->referenceCount);
    // Cleared so that a later ReleaseSurfaceObjects returns at once instead of reading a freed
    // count.
    surface->referenceCount = nullptr;
}
