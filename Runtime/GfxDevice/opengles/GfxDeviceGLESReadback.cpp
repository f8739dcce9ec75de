/*
 * Copies rendered pixels out of framebuffers, either into other surfaces or into CPU memory.
 * Pending render targets are applied before a framebuffer is read, since deferred changes would
 * otherwise leave the wrong one bound; then the source is resolved if needed and a copy path is
 * chosen by format and GL level. In the binding calls 0 is the draw framebuffer and 1 the read
 * framebuffer, and the paths below depend on which one each of them points at. A surface from
 * ResolveToTemporary belongs to its caller, who releases it with DestroyTemporarySurface.
 */
#include <algorithm>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesTextureFormats.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"

// Resolves, grabs and read-backs. Multisampled sources are resolved into a
// single-sample surface first (a temporary one when the caller gave none),
// since GL reads and copies only single-sample framebuffers.

namespace
{
// The layouts used when pixels can't be read in the image's own format: 4 bytes a pixel for
// sources that aren't floating point, 16 for those that are.
constexpr GraphicsFormat kReadbackFormatRGBA8 = 8;
constexpr GraphicsFormat kReadbackFormatRGBA32F = 52;

bool HasMultisampledFramebuffers()
{
    // Where multisampled textures resolve by themselves, explicit resolves are skipped:
    // NeedsResolve answers false and ResolveIntoSurface returns at once.
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasMultisampledRenderTextures && !caps.hasMultiSampleAutoResolve;
}

// glCopyTexSubImage2D copies between colour formats of one component kind
// (normalized, integer or float) and pixel size.
bool AreCopyCompatible(GraphicsFormat source, GraphicsFormat destination)
{
    if (IsCompressedFormat(source) || IsCompressedFormat(destination) || IsDepthFormat(source) || IsDepthFormat(destination))
        return false;
    constexpr uint32_t kKindFlags = kFormatFlagFloat | kFormatFlagInteger | kFormatFlagNormalized;
    // Equal size isn't enough: RGBA8 and R32F both take 4 bytes, but one is normalized and the
    // other float, so they don't match.
    return (GetDesc(source).flags & kKindFlags) == (GetDesc(destination).flags & kKindFlags) && GetBlockSize(source) == GetBlockSize(destination);
}

// Whether the source carries at least the destination's colour and alpha channels.
bool CoversChannels(GraphicsFormat source, GraphicsFormat destination)
{
    // RGBA to RGB passes, with 3 colour channels against 3 and 1 alpha against 0. RGB to RGBA
    // fails on alpha. A format without colour channels fails on either side.
    return GetColorComponentCount(source) > 0 && GetColorComponentCount(destination) > 0 &&
           GetColorComponentCount(source) >= GetColorComponentCount(destination) &&
           GetAlphaComponentCount(source) >= GetAlphaComponentCount(destination);
}

// The index of the surface among the setup's colours; one past the last when absent.
uint32_t FindColorAttachment(const RenderTargetSetup& setup, const RenderSurfaceGLES& surface)
{
    const int32_t count = std::min(setup.colorCount, kMaxSupportedRenderTargets);
    for (int32_t i = 0; i < count; ++i)
    {
        const RenderSurfaceGLES* color = static_cast<const RenderSurfaceGLES*>(setup.color[i]);
        if (color == nullptr)
            continue;
        // An attachment with a renderbuffer is recognised by that, and one without by its texture
        // ID.
        if (color->renderbuffer != 0 ? color->renderbuffer == surface.renderbuffer : color->textureID == surface.textureID)
            return static_cast<uint32_t>(i);
    }
    return static_cast<uint32_t>(std::max(count, 0));
}

const RenderSurfaceGLES* AsGles(const RenderSurfaceHandle& handle)
{
    return static_cast<const RenderSurfaceGLES*>(handle.object);
}
} // namespace

bool GfxDeviceGLES::NeedsResolve(const RenderSurfaceGLES* source, const RenderSurfaceGLES* destination)
{
    if (!HasMultisampledFramebuffers() || source == nullptr)
        return false;
    // A pair of which only one is floating point takes the resolve path even with single samples,
    // because AreCopyCompatible rules out a plain copy between them. ResolveToTemporary passes the
    // source as both arguments, so there only the sample count matters.
    if (destination != nullptr && GetGraphicsCaps().gles.hasFramebufferBlit &&
        IsFloatingPointFormat(source->format) != IsFloatingPointFormat(destination->format))
        return true;
    // GL answers this for the bound draw framebuffer, so the result holds only while the back
    // buffer is bound.
    if (source->backBuffer)
        return m_Layer.GetInteger(GL_SAMPLE_BUFFERS) > 0;
    return source->samples > 1;
}

// Reads the source through the currently bound framebuffer, so it must be a colour of the applied
// setup, and callers must have applied pending targets before. The whole surface is resolved;
// there is no rectangle.
void GfxDeviceGLES::ResolveIntoSurface(RenderSurfaceGLES* destination, RenderSurfaceGLES* source)
{
    if (!HasMultisampledFramebuffers())
        return;
    FramebufferGLES& framebuffer = GetFramebufferState();
    const RenderTargetSetup& applied = framebuffer.GetAppliedSetup();
    // Depth that won't be stored is invalidated before the resolve, which spares tile-based GPUs
    // from writing it out to memory.
    if (applied.depth != nullptr && applied.depthStoreAction == kRenderBufferStoreDontCare)
        framebuffer.InvalidateAttachments(0, true);

    const uint32_t index = FindColorAttachment(applied, *source);
    const GlesObjectName bound = framebuffer.GetBoundFramebuffer();
    const GlesObjectName target = framebuffer.FramebufferForColor(destination);
    // Apple's ES 2.0 resolve takes no arguments: it goes from the read binding to the draw
    // binding. Both are set for the call and put back afterwards.
    if (m_Level == kGfxLevelES2 && source->samples > 1)
    {
        const GlesObjectName previousDraw = m_Layer.GetFramebufferBinding(0);
        const GlesObjectName previousRead = m_Layer.GetFramebufferBinding(1);
        m_Layer.BindFramebuffer(1, bound);
        m_Layer.BindFramebuffer(0, target);
        m_Layer.GetEntryPoints().glResolveMultisampleFramebufferAPPLE();
        m_Layer.BindFramebuffer(1, previousRead);
        m_Layer.BindFramebuffer(0, previousDraw);
    }
    else
    {
        // The blit reads the attachment the source was found at: a source that is the second
        // colour has index 1 and is read from kGlesReadBufferColor0 + 1.
        m_Layer.BlitFramebufferSameSize(bound, kGlesReadBufferColor0 + static_cast<int32_t>(index), target, destination->width,
                                        destination->height, kGlesBufferBitsColor);
    }
    // Store actions run last, because they may discard the multisampled contents that the resolve
    // has just read.
    framebuffer.ApplyStoreActions();
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES* source = const_cast<RenderSurfaceGLES*>(AsGles(sourceHandle));
    RenderSurfaceGLES* destination = const_cast<RenderSurfaceGLES*>(AsGles(destinationHandle));
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const GlesTexture* texture = GlesDeviceTextures::Find(destination->textureID);
    // The resolve goes from a renderbuffer into a texture, so the source needs the one and the
    // destination the other.
    if (texture == nullptr || texture->name == 0 || source->renderbuffer == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    // Earlier shader writes to the destination must be ordered before its use as a framebuffer
    // attachment.
    m_Barriers.IssueIfNeeded(m_Layer.GetEntryPoints(), texture->lastGpuWrite, GL_FRAMEBUFFER_BARRIER_BIT);
    GetFramebufferState().ApplyPendingRenderTargets();
    ResolveIntoSurface(destination, source);
}

// The colour handle is unused: depth is taken from the bound framebuffer, after pending targets
// were applied. Without framebuffer blits the texture is left unchanged.
void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceGLES* depth = const_cast<RenderSurfaceGLES*>(AsGles(depthHandle));
    if (depth == nullptr)
        return;
    if (const GlesTexture* texture = GlesDeviceTextures::Find(depth->textureID))
        m_Barriers.IssueIfNeeded(m_Layer.GetEntryPoints(), texture->lastGpuWrite, GL_FRAMEBUFFER_BARRIER_BIT);
    FramebufferGLES& framebuffer = GetFramebufferState();
    framebuffer.ApplyPendingRenderTargets();
    if (!GetGraphicsCaps().gles.hasFramebufferBlit)
        return;
    m_Layer.BlitFramebufferSameSize(framebuffer.GetBoundFramebuffer(), kGlesReadBufferColor0, framebuffer.FramebufferForDepth(depth), depth->width,
                                    depth->height, kGlesBufferBitsDepth);
    // Getting the depth framebuffer and blitting into it may move the bindings, so the applied
    // targets are bound again for later draws.
    framebuffer.RebindApplied();
}

// Returns null if the source needs no resolve, and the caller then reads the source itself.
// Otherwise the read binding is left on the new surface, so a glReadPixels or texture copy that
// follows gets the resolved pixels.
RenderSurfaceGLES* GfxDeviceGLES::ResolveToTemporary(RenderSurfaceGLES* source)
{
    if (!NeedsResolve(source, source))
        return nullptr;
    RenderSurfaceGLES* temporary = static_cast<RenderSurfaceGLES*>(AllocRenderSurface(true));
    temporary->textureID = CreateTextureID();
    temporary->width = source->width;
    temporary->height = source->height;
    temporary->samples = 1;
    temporary->depth = 1;
    temporary->dimension = kTexDim2D;
    // The back buffer resolves into the default render texture format with its sRGB setting kept.
    // Other sources keep their format, since GL ES wants equal formats in a multisample resolve.
    temporary->format = source->backBuffer ? GetColorSurfaceFormat(GetDefaultRenderTextureFormat(), IsSRGBFormat(source->format))
                                           : source->format;
    CreateSurfaceStorage(*temporary, true);
    ResolveIntoSurface(temporary, source);
    m_Layer.BindFramebuffer(1, GetFramebufferState().FramebufferForColor(temporary));
    return temporary;
}

void GfxDeviceGLES::DestroyTemporarySurface(RenderSurfaceGLES* surface)
{
    if (surface == nullptr)
        return;
    // Deleting a framebuffer that is bound resets the binding to 0, so the draw binding is saved
    // and set again. Null is accepted, which lets callers pass on what ResolveToTemporary
    // returned.
    const GlesObjectName draw = m_Layer.GetFramebufferBinding(0);
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
    m_Layer.BindFramebuffer(0, draw);
}

bool GfxDeviceGLES::ReadbackRGBA32(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32, uint64_t stride)
{
    FramebufferGLES& framebuffer = GetFramebufferState();
    framebuffer.ApplyPendingRenderTargets();
    // glReadPixels uses the read binding, so it is pointed at the framebuffer being drawn to.
    m_Layer.BindFramebuffer(1, m_Layer.GetFramebufferBinding(0));
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();
    const uint64_t packedRow = static_cast<uint64_t>(width) * 4;
    // A width of 100 packs to 400 bytes, so a stride of 0 or 400 takes a single call. With a
    // stride of 512 each row is read by itself, and row 3 starts at byte 1536.
    if (stride == 0 || stride == packedRow)
    {
        api.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        return true;
    }
    // Padded rows are read one at a time: ES 2.0 has no pack row length.
    for (int32_t row = 0; row < height; ++row)
        api.glReadPixels(left, bottom + row, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba32 + stride * static_cast<uint64_t>(row));
    return true;
}

// Reads a rectangle of the first applied colour into the image at destX, destY, resolving and
// converting as needed. The caller's read binding is put back at the end.
bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY)
{
    FramebufferGLES& framebuffer = GetFramebufferState();
    framebuffer.ApplyPendingRenderTargets();
    const GlesObjectName previousRead = m_Layer.GetFramebufferBinding(1);
    m_Layer.BindFramebuffer(1, m_Layer.GetFramebufferBinding(0));

    const RenderTargetSetup& applied = framebuffer.GetAppliedSetup();
    RenderSurfaceGLES* source = applied.colorCount > 0 ? static_cast<RenderSurfaceGLES*>(applied.color[0]) : nullptr;
    GraphicsFormat sourceFormat = source != nullptr ? source->format : 0;
    if (sourceFormat == 0)
        sourceFormat = kReadbackFormatRGBA8;
    // If this makes a temporary, the reads below come from it, since the read binding now points
    // there.
    RenderSurfaceGLES* temporary = ResolveToTemporary(source);

    const GraphicsFormat imageFormat = GetGraphicsFormat(image.GetFormat(), 0);
    const int32_t bytesPerPixel = GetBytesPerPixel(image.GetFormat());
    // With 1024 bytes a row and 4 a pixel, destX 10 and destY 2 start at byte 2 * 1024 + 10 * 4 =
    // 2088.
    uint8_t* destination = image.GetImageData() + static_cast<intptr_t>(image.GetRowBytes()) * destY + static_cast<intptr_t>(destX) * bytesPerPixel;
    const bool sourceFloat = IsFloatingPointFormat(sourceFormat);
    const bool imageFloat = IsFloatTextureFormat(image.GetFormat());
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();

    if (image.GetImageData() != nullptr && width > 0 && height > 0)
    {
        // Reading straight into the image takes four channels and either the source's own format
        // or a 32-bit float image with a float source, where GL widens the values itself.
        const bool direct = (GetColorComponentCount(imageFormat) + GetAlphaComponentCount(imageFormat) == 4 && imageFormat == sourceFormat) ||
                            (sourceFloat && imageFloat && IsFloat32Format(imageFormat) && GetColorComponentCount(imageFormat) == 3 &&
                             GetAlphaComponentCount(imageFormat) == 1);
        // GL writes the rows without gaps, so the image's rows must be exactly as long as the
        // request. 64 pixels at 4 bytes need rows of 256 bytes; a 64 pixel wide part of a 128
        // pixel wide image goes through the scratch buffer.
        if (direct && image.GetRowBytes() == width * bytesPerPixel)
        {
            const GlesTextureFormat& gl = m_Layer.GetTextureFormat(imageFormat);
            api.glReadPixels(left, bottom, width, height, gl.format, imageFloat ? GL_FLOAT : gl.type, destination);
        }
        else
        {
            const GraphicsFormat readFormat = sourceFloat ? kReadbackFormatRGBA32F : kReadbackFormatRGBA8;
            dynamic_array<uint8_t> pixels(kMemTempAlloc);
            pixels.resize_uninitialized(static_cast<size_t>(ComputeMipmapSize(width, height, readFormat)));
            api.glReadPixels(left, bottom, width, height, GL_RGBA, sourceFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels.data());
            // Cannot fail: an image with data has a format the image code handles, as both read formats are.
            (void)ConvertImages(readFormat, pixels.data(), imageFormat, destination, image.GetRowBytes(), width, height, 1);
        }
    }

    // The temporary goes first: deleting its framebuffer while bound may reset the read binding,
    // which the next line then sets.
    DestroyTemporarySurface(temporary);
    m_Layer.BindFramebuffer(1, previousRead);
    return true;
}

// Copies a rectangle of the first applied colour to the origin of the destination texture.
// Depending on samples, formats and GL level it resolves directly, copies with
// glCopyTexSubImage2D, blits, goes through CPU memory, or draws with the blit program.
void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle, int32_t x, int32_t y, int32_t width, int32_t height)
{
    RenderSurfaceGLES* destination = const_cast<RenderSurfaceGLES*>(AsGles(colorHandle));
    if (destination == nullptr || destination->backBuffer)
        return;
    FramebufferGLES& framebuffer = GetFramebufferState();
    framebuffer.ApplyPendingRenderTargets();

    GlesTexture* texture = GlesDeviceTextures::Find(destination->textureID);
    if (texture == nullptr || texture->name == 0)
        return;
    const RenderTargetSetup& applied = framebuffer.GetAppliedSetup();
    RenderSurfaceGLES* source = applied.colorCount > 0 ? static_cast<RenderSurfaceGLES*>(applied.color[0]) : nullptr;
    const GlesObjectName previousDraw = m_Layer.GetFramebufferBinding(0);
    const GlesObjectName previousRead = m_Layer.GetFramebufferBinding(1);
    // The copies below take their pixels from the read binding: the current target, or the
    // temporary once ResolveToTemporary has moved it there.
    m_Layer.BindFramebuffer(1, previousDraw);
    const GlesEntryPoints& api = m_Layer.GetEntryPoints();

    GraphicsFormat sourceFormat = source != nullptr && source->format != 0 ? source->format : kReadbackFormatRGBA8;
    const GraphicsFormat destinationFormat = destination->format;
    RenderSurfaceGLES* temporary = nullptr;
    if (NeedsResolve(source, destination))
    {
        m_Barriers.IssueIfNeeded(api, texture->lastGpuWrite, GL_FRAMEBUFFER_BARRIER_BIT);
        // ResolveIntoSurface has no rectangle, so only a grab of the whole source can resolve
        // straight into the destination. A smaller one is resolved to a temporary and copied from
        // there.
        const bool wholeSource = x == 0 && y == 0 && width == source->width && height == source->height;
        if (wholeSource && (sourceFormat == destinationFormat || CoversChannels(sourceFormat, destinationFormat)))
        {
            ResolveIntoSurface(destination, source);
            m_Layer.BindFramebuffer(0, previousDraw);
            m_Layer.BindFramebuffer(1, previousRead);
            return;
        }
        temporary = ResolveToTemporary(source);
        // Null when only the float kinds differ and the source has a single sample; the source is
        // then used as it is.
        if (temporary != nullptr)
        {
            source = temporary;
            sourceFormat = temporary->format;
        }
    }

    // glCopyTexSubImage2D writes to the texture bound to the active unit, so the destination is
    // bound before the copy.
    m_Textures->BindTextureToUnit(texture->name, texture->target, 0, kGlesNoSamplerKey);
    m_Barriers.IssueIfNeeded(api, texture->lastGpuWrite, GL_TEXTURE_UPDATE_BARRIER_BIT);

    // The drawing path samples the source, which takes a texture and no renderbuffer. Sources that
    // can't be sampled stay in the first branch even when the formats are incompatible, and end in
    // the read-back.
    const bool sourceHasTexture = source != nullptr && source->textureID != 0 && source->renderbuffer == 0;
    const bool compatible = AreCopyCompatible(sourceFormat, destinationFormat);
    if (!sourceHasTexture || compatible)
    {
        const bool desktop = IsGfxLevelCore(m_Level);
        // GL ES copies only into channels that the source has, while desktop GL fills in the rest.
        // RG16 and RGBA8 are both normalized with 4 bytes, but RG16 covers 2 of 3 colour channels,
        // so outside desktop levels this pair goes to the blit.
        if (sourceFormat == destinationFormat || (compatible && desktop) ||
            (compatible && !IsFloatingPointFormat(sourceFormat) && CoversChannels(sourceFormat, destinationFormat)))
        {
            api.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        }
        else if (GetGraphicsCaps().gles.hasFramebufferBlit && compatible)
        {
            const GlesObjectName from = temporary != nullptr ? framebuffer.FramebufferForColor(temporary) : m_Layer.GetFramebufferBinding(1);
            m_Layer.BlitFramebuffer(from, kGlesReadBufferColor0, framebuffer.FramebufferForColor(destination), kGlesNoObject,
                                    RectInt{x, y, width, height}, RectInt{0, 0, width, height}, kGlesBufferBitsColor);
        }
        else
        {
            m_Barriers.IssueIfNeeded(api, texture->lastGpuWrite, GL_PIXEL_BUFFER_BARRIER_BIT);
            dynamic_array<uint8_t> pixels(kMemTempAlloc);
            pixels.resize_uninitialized(static_cast<size_t>(ComputeMipmapSize(width, height, kReadbackFormatRGBA8)));
            api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            // The upload names the format of the pixels just read, which may differ from that of
            // the destination.
            m_Textures->UploadTexture2D(destination->textureID, kTexDim2D, pixels.data(), pixels.size(), width, height, kReadbackFormatRGBA8, 1);
        }
    }
    else
    {
        // Incompatible formats are converted by drawing: the destination becomes the target and
        // the blit program samples the source texture.
        const GlesObjectName target = framebuffer.FramebufferForColor(destination);
        m_Layer.BindFramebuffer(0, target);
        m_Layer.BindFramebuffer(1, target);
        const GlesTexture* sourceTexture = GlesDeviceTextures::Find(source->textureID);
        // The texture record's size is preferred, with the surface's own size as the fallback.
        const int32_t sourceWidth = sourceTexture != nullptr ? sourceTexture->width : source->width;
        const int32_t sourceHeight = sourceTexture != nullptr ? sourceTexture->height : source->height;
        framebuffer.GetBlitProgram().BlitToRect(*this, sourceWidth, sourceHeight, source->textureID, x, y, width, height,
                                                RectInt{0, 0, width, height});
        m_Layer.BindFramebuffer(0, previousDraw);
    }

    // This moves the read binding off the temporary before it is destroyed;
    // DestroyTemporarySurface looks after the draw binding itself.
    m_Layer.BindFramebuffer(1, previousRead);
    DestroyTemporarySurface(temporary);
}
