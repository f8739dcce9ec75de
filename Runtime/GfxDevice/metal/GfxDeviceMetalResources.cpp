/*
 * Carries out the Metal device's work on buffers, textures, render surfaces, copies, the frame and
 * read-back, mostly by casting the engine's handles to Metal types and passing them to free
 * functions along with the shared m_State. Mip generation, copies and depth resolves encode onto
 * the current command buffer, which takes one open encoder at a time, so they go through
 * EndRenderEncoderForBlit first. The three public texture copies check their arguments, build a
 * copy view and share CopyTextureImpl. Surfaces hold counted texture references while textures are
 * found by TextureID, so a surface given another texture has to be registered again. PresentFrame
 * submits the frame and starts the next.
 */
#include <algorithm>

#include "PlatformLayer/Metal/MTLCommandBuffer.h"
#include "PlatformLayer/Metal/MTLCommandEncoders.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalShellGlue.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalReadback.h"
#include "Runtime/GfxDevice/metal/MetalTextureBlitter.h"

namespace
{
} // namespace

// ---- buffers ------------------------------------------------------------------------

GfxBuffer* GfxDeviceMetal::CreateBuffer(const GfxBufferDesc& desc, const void* data, uint32_t)
{
    BufferMetal* buffer = MetalCreateBuffer(*m_State, desc, data);
    // A failed creation is passed back as null and never linked.
    if (buffer != nullptr)
        LinkBuffer(buffer);
    return buffer;
}

void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t) { MetalUpdateBuffer(*m_State, AsMetal(buffer), data); }
// Works on the buffer alone; the device state comes in at EndBufferWrite, which also takes the
// count of bytes really written, so the two calls belong together as a pair.
void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) { return MetalBeginBufferWrite(AsMetal(buffer), offset, size); }
void GfxDeviceMetal::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) { MetalEndBufferWrite(*m_State, AsMetal(buffer), bytesWritten); }

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinking comes first because it works on the buffer object, which must not be touched once
    // it has been handed over for deletion.
    UnlinkBuffer(buffer);
    MetalDeleteBuffer(*m_State, AsMetal(buffer));
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name) { MetalSetBufferName(AsMetal(buffer), name); }
DynamicVBO* GfxDeviceMetal::CreateDynamicVBO() { return KESTU_NEW(MetalDynamicVBO, kMemGfxDevice)(*this, *m_State); }

// ---- textures ---------------------------------------------------------------------------

void GfxDeviceMetal::SetTextures(ShaderType stage, int32_t count, const GfxTextureParam* textures)
{
    // Whatever is neither vertex nor fragment is bound to the compute stage, so a new shader type
    // would land there too.
    const MetalTextureStage metalStage = stage == kShaderVertex ? kMetalStageVertex : stage == kShaderFragment ? kMetalStageFragment : kMetalStageCompute;
    SetMetalTextures(*m_State, metalStage, count, textures);
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) { SetMetalTextureParams(texture, params); }

void GfxDeviceMetal::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, uint32_t dataSize, int32_t width,
                                     int32_t height, uint32_t format, int32_t mipCount, uint32_t uploadFlags, uint32_t)
{
    // The depth is fixed at 1; the dimension comes from the caller, unlike in the cube and 3D
    // uploads, which set their own.
    UploadMetalTexture(*m_State, texture, dimension, static_cast<TextureFormat>(format), data, dataSize, width, height, 1, mipCount,
                       static_cast<int>(uploadFlags));
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, uint32_t, int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                            int32_t height, uint32_t format)
{
    // The data size is not passed on, so the upload has only the rectangle and the format to go
    // by: the caller must supply at least the bytes these imply.
    UploadMetalTextureSubData2D(texture, mipLevel, x, y, width, height, static_cast<TextureFormat>(format), data);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, uint32_t, uint32_t faceDataSize, int32_t size, uint32_t format,
                                       int32_t mipCount, uint32_t uploadFlags)
{
    // The size handed over is that of one face, not of the whole cube, and the one edge length
    // serves as both width and height.
    UploadMetalTexture(*m_State, texture, kTexDimCube, static_cast<TextureFormat>(format), data, faceDataSize, size, size, 1, mipCount,
                       static_cast<int>(uploadFlags));
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height, int32_t depth,
                                     uint32_t format, int32_t mipCount, uint32_t uploadFlags)
{
    UploadMetalTexture(*m_State, texture, kTexDim3D, static_cast<TextureFormat>(format), data, dataSize, width, height, depth, mipCount,
                       static_cast<int>(uploadFlags));
}

void GfxDeviceMetal::DeleteTexture(TextureID texture) { UnregisterMetalTexture(texture); }

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, void* nativeTexture, TextureDimension)
{
    // The cast is unchecked: the pointer has to be an MTLTexture. The dimension argument plays no
    // part.
    RegisterMetalTexture(texture, static_cast<MTLTexture*>(nativeTexture));
}

bool GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    // Asked before unregistering, since afterwards the lookup could no longer tell whether the ID
    // had been known.
    const bool registered = GetMetalTextureEntry(texture) != nullptr;
    UnregisterMetalTexture(texture);
    return registered;
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    // An ID without a texture is ignored.
    if (MTLTexture* metal = GetMetalTexture(texture))
        metal->setLabel(name);
}

// Clears the way for a blit encoder or a blitter draw: afterwards no render encoder is open and a
// command buffer exists, which the callers rely on when they use GetCommandBuffer() without a null
// check.
void GfxDeviceMetal::EndRenderEncoderForBlit()
{
    EndRenderPass();
    // Covers a render encoder that is still open after the pass has ended; Metal does not allow a
    // second encoder on the command buffer until the first has ended.
    if (m_State->commands.GetRenderEncoder() != nullptr)
        m_State->commands.EndRenderEncoder();
    MetalEnsureCommandBuffer(*m_State);
}

void GfxDeviceMetal::GenerateMips(RenderSurfaceBase* surface)
{
    RenderSurfaceMetal* metal = AsMetal(surface);
    // Tested before the render pass is ended, so a call with nothing to do does not split the
    // pass.
    if (metal == nullptr || (metal->flags & kMetalSurfaceMipmapsFlag) == 0 || !metal->texture)
        return;
    EndRenderEncoderForBlit();
    MTLRef<MTLBlitCommandEncoder> blit = m_State->commands.GetCommandBuffer()->blitCommandEncoder();
    blit->generateMipmapsForTexture(metal->texture.get());
    // An encoder has to be ended before another is opened or the command buffer is committed.
    blit->endEncoding();
}

// Copies sliceCount slices of mipCount levels each, counting slices and levels up from the given
// starts on both sides. The size and the origins are those of the first copied level and are
// halved for each further one. The callers have already checked copy.valid and the signs of their
// arguments.
void GfxDeviceMetal::CopyTextureImpl(const MetalCopyTextures& copy, uint32_t sourceSlice, uint32_t sourceLevel, MTLOrigin sourceOrigin,
                                     uint32_t destinationSlice, uint32_t destinationLevel, MTLOrigin destinationOrigin, uint32_t sliceCount,
                                     uint32_t mipCount, MTLSize size)
{
    if (!copy.destination)
        return;
    EndRenderEncoderForBlit();
    // A blit copy needs matching formats, so differing ones are drawn through the blitter instead,
    // one draw for each slice and level.
    if (!copy.sameFormat)
    {
        // Whole levels are drawn: origins and sizes do not apply.
        MetalTextureBlitter& blitter = GetMetalTextureBlitter();
        // If the blitter cannot be prepared for this destination, nothing is drawn, though the
        // render pass has already been ended.
        if (!blitter.Prepare(copy.destination.get()))
            return;
        for (uint32_t slice = 0; slice < sliceCount; ++slice)
            for (uint32_t level = 0; level < mipCount; ++level)
                blitter.Blit(*this, copy.source.get(), sourceSlice + slice, sourceLevel + level, destinationSlice + slice, destinationLevel + level);
        return;
    }
    MTLRef<MTLBlitCommandEncoder> blit = m_State->commands.GetCommandBuffer()->blitCommandEncoder();
    // A block dimension of 0 counts as 1, so that the clamp below never lets a level shrink to
    // nothing.
    const uint32_t block = std::max(copy.blockDimension, 1u);
    for (uint32_t slice = 0; slice < sliceCount; ++slice)
        for (uint32_t level = 0; level < mipCount; ++level)
        {
            // Small levels are held at one block, as compressed data is copied in whole blocks.
            // With 4-pixel blocks and a first level of 256 by 64, level 5 would be 8 by 2 and is
            // copied as 8 by 4; level 7 would be 2 by 0 and is copied as 4 by 4. Depth is held at
            // 1 instead.
            const MTLSize levelSize = {std::max(size.width >> level, block), std::max(size.height >> level, block), std::max(size.depth >> level, 1u)};
            // Origins shrink along with the level: an x of 16 becomes 8 at the next level and 4 at
            // the one after.
            blit->copyFromTexture(copy.source.get(), sourceSlice + slice, sourceLevel + level,
                                  {sourceOrigin.x >> level, sourceOrigin.y >> level, sourceOrigin.z >> level}, levelSize, copy.destination.get(),
                                  destinationSlice + slice, destinationLevel + level,
                                  {destinationOrigin.x >> level, destinationOrigin.y >> level, destinationOrigin.z >> level});
        }
    // One encoder serves the whole loop, so it is ended just once, after the last level.
    blit->endEncoding();
}

void GfxDeviceMetal::CopyTexture(TextureID source, TextureID destination)
{
    // The view is not forced here, so the formats may differ and CopyTextureImpl may end up
    // drawing.
    MetalCopyTextures copy = MakeMetalCopyTextureView(*m_State, source, destination, false);
    if (!copy.valid)
        return;
    const MTLTexture& from = *copy.source;
    // Starts at slice 0 and level 0 on both sides; the view says how many slices and levels to
    // copy, and the source's full size is that of the first level.
    CopyTextureImpl(copy, 0, 0, {0, 0, 0}, 0, 0, {0, 0, 0}, copy.sliceCount, copy.mipCount, {from.width(), from.height(), from.depth()});
}

void GfxDeviceMetal::CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination, int32_t destinationElement,
                                       int32_t destinationMip, int32_t, int32_t)
{
    MetalCopyTextures copy = MakeMetalCopyTextureView(*m_State, source, destination, false);
    // Negative indices are turned away before the casts below, where -1 would become 4294967295.
    if (!copy.valid || sourceElement < 0 || sourceMip < 0 || destinationElement < 0 || destinationMip < 0)
        return;
    const MTLTexture& from = *copy.source;
    const uint32_t block = std::max(copy.blockDimension, 1u);
    // CopyTextureImpl expects the size of the first copied level, so the shift by the source mip
    // happens here: a 256 wide source at mip 2 gives 64. With a mipCount of 1 it is not shifted
    // again.
    const MTLSize size = {std::max(from.width() >> sourceMip, block), std::max(from.height() >> sourceMip, block), from.depth()};
    CopyTextureImpl(copy, uint32_t(sourceElement), uint32_t(sourceMip), {0, 0, 0}, uint32_t(destinationElement), uint32_t(destinationMip), {0, 0, 0}, 1,
                    1, size);
}

void GfxDeviceMetal::CopyTextureRect(TextureID source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t width,
                                     int32_t height, TextureID destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                                     int32_t destinationY, int32_t, int32_t)
{
    // A forced view: the formats always agree.
    MetalCopyTextures copy = MakeMetalCopyTextureView(*m_State, source, destination, true);
    // Empty rectangles are dropped along with negative values, because the block clamp in
    // CopyTextureImpl would otherwise widen them to a real copy. In the same way a 2 by 2
    // rectangle in a format with 4-pixel blocks is copied as 4 by 4.
    if (!copy.valid || sourceElement < 0 || sourceMip < 0 || destinationElement < 0 || destinationMip < 0 || sourceX < 0 || sourceY < 0 || width <= 0 ||
        height <= 0 || destinationX < 0 || destinationY < 0)
        return;
    // Matching formats lead to the blit path, which honours the origins; the drawing path would
    // ignore them and copy the whole level.
    CopyTextureImpl(copy, uint32_t(sourceElement), uint32_t(sourceMip), {uint32_t(sourceX), uint32_t(sourceY), 0}, uint32_t(destinationElement),
                    uint32_t(destinationMip), {uint32_t(destinationX), uint32_t(destinationY), 0}, 1, 1, {uint32_t(width), uint32_t(height), 1});
}

// The source is the depth surface of the current setup, not an argument: the first handle is
// unused and the second names the destination.
void GfxDeviceMetal::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depth)
{
    RenderSurfaceMetal* source = AsMetal(m_Setup.depth);
    RenderSurfaceMetal* destination = AsMetal(depth.object);
    if (source == nullptr || destination == nullptr || !source->texture || !destination->texture)
        return;
    EndRenderEncoderForBlit();
    MTLRef<MTLBlitCommandEncoder> blit = m_State->commands.GetCommandBuffer()->blitCommandEncoder();
    // Takes slice 0 and level 0 at the source's full size, so the destination has to be at least
    // that large and of a matching format.
    blit->copyFromTexture(source->texture.get(), 0, 0, {0, 0, 0}, {uint32_t(source->width), uint32_t(source->height), 1}, destination->texture.get(), 0,
                          0, {0, 0, 0});
    blit->endEncoding();
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    RenderSurfaceMetal* metal = AsMetal(surface);
    if (metal == nullptr || IsMetalProxySurface(metal))
        return;
    for (MTLTexture* texture : {metal->texture.get(), metal->secondTexture.get()})
        if (texture != nullptr)
            texture->setLabel(name);
    // Only depth surfaces are asked for these two textures, just as CopyRenderSurfaceDesc copies
    // them for depth alone.
    if (!metal->colorSurface)
        for (MTLTexture* texture : {metal->depthResolveTexture.get(), metal->stencilResolveTexture.get()})
            if (texture != nullptr)
                texture->setLabel(name);
}

void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture) { return GetMetalTexture(texture); }

void* GfxDeviceMetal::GetNativeGfxBufferPointer(GfxBuffer* buffer)
{
    BufferMetal* metal = AsMetal(buffer);
    if (metal == nullptr)
        return nullptr;
    // Asking for the pointer also stamps the buffer with the frame, a side effect that
    // GetNativeGfxBufferObject shares.
    metal->StampFrame();
    // This is the buffer of the current allocation, handed out raw, without a reference for the
    // caller.
    return metal->GetAllocation().buffer.get();
}

void* GfxDeviceMetal::GetNativeGfxBufferObject(GfxBuffer* buffer) { return GetNativeGfxBufferPointer(buffer); }
void* GfxDeviceMetal::GetNativeBufferPointer(ComputeBufferID buffer) { return MetalGetNativeBufferPointer(*m_State, buffer); }

// ---- surfaces -------------------------------------------------------------------------------

size_t GfxDeviceMetal::RenderSurfaceStructSize(bool) const { return sizeof(RenderSurfaceMetal); }

// Field by field: the textures are counted references, which a byte copy
// would duplicate without retaining.
void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    RenderSurfaceMetal* to = AsMetal(destination);
    const auto* from = static_cast<const RenderSurfaceMetal*>(source);
    // Copying a surface onto itself is a no-op, as is a null on either side.
    if (to == nullptr || from == nullptr || to == from)
        return;
    // The same texture at the same size keeps what the destination was told
    // about resolving (and, for depth, the format it was made with).
    const bool sameTexture = to->textureID == from->textureID && to->width == from->width && to->height == from->height;
    // For example, a 1920 by 1080 destination given the same texture ID at 1280 by 720 does not
    // count as the same and takes the source's flags.
    const uint64_t keptResolveFlags = to->resolveFlags;
    const uint32_t keptDepthFormat = to->pending.depthFormat;
    // Overwrites all that the base holds, so the comparison and the kept values above have to be
    // taken before this line.
    static_cast<RenderSurfaceBase&>(*to) = static_cast<const RenderSurfaceBase&>(*from);
    to->texture = from->texture;
    to->resolveFlags = sameTexture ? keptResolveFlags : from->resolveFlags;
    to->secondTexture = from->secondTexture;
    // The colour path ends early, leaving the destination's depth and stencil resolve textures as
    // they were.
    if (from->colorSurface)
    {
        to->pending.displaySurface = from->pending.displaySurface;
        return;
    }
    to->pending.depthFormat = sameTexture ? keptDepthFormat : from->pending.depthFormat;
    to->depthResolveTexture = from->depthResolveTexture;
    to->stencilResolveTexture = from->stencilResolveTexture;
}

bool GfxDeviceMetal::CreateColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t format)
{
    return CreateMetalColorSurfaceTextures(*m_State, AsMetal(surface), static_cast<RenderTextureFormat>(format));
}

bool GfxDeviceMetal::CreateDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t format)
{
    return CreateMetalDepthSurfaceTextures(*m_State, AsMetal(surface), format);
}

void GfxDeviceMetal::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) { DestroyMetalRenderSurface(AsMetal(surface)); }

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    RenderSurfaceMetal* from = AsMetal(source.object);
    RenderSurfaceMetal* to = AsMetal(destination.object);
    // Without a second texture the source has nothing resolved to offer, and the destination keeps
    // its own texture.
    if (from == nullptr || to == nullptr || !from->secondTexture)
        return;
    // The resolve happened at the pass's store: the destination samples the resolve texture.
    to->texture = from->secondTexture;
    // Lookups by ID go through the registry, so without this they would still find the texture the
    // destination had before.
    RegisterMetalTexture(to->textureID, to->texture.get());
}

// ---- frame and read-back ----------------------------------------------------------------------

void GfxDeviceMetal::AdoptMainDisplaySurfaces()
{
    const MetalShellGlue& glue = GetMetalShellGlue();
    // Either callback may be unset and either may answer null; the matching back buffer
    // description then stays as it is.
    RenderSurfaceBase* color = glue.mainDisplayColorSurface != nullptr ? glue.mainDisplayColorSurface() : nullptr;
    RenderSurfaceBase* depth = glue.mainDisplayDepthSurface != nullptr ? glue.mainDisplayDepthSurface() : nullptr;
    // Proxies are resolved first, since the copy reads the fields of a real Metal surface. The
    // back buffers in m_State then share its textures by counted reference.
    if (color != nullptr)
        CopyRenderSurfaceDesc(&m_State->backBufferColor, ResolveRenderSurfaceProxy(color));
    if (depth != nullptr)
        CopyRenderSurfaceDesc(&m_State->backBufferDepth, ResolveRenderSurfaceProxy(depth));
}

void* GfxDeviceMetal::GetNativeGfxDevice()
{
    const MetalShellGlue& glue = GetMetalShellGlue();
    return glue.metalDevice != nullptr ? glue.metalDevice() : nullptr;
}

void GfxDeviceMetal::BeginFrame()
{
    MetalBeginFrame(*m_State);
    SetInsideFrame(true);
    MarkStateChanged();
}

// Ends the bracket opened by BeginFrame but submits nothing; that is left to PresentFrame.
void GfxDeviceMetal::EndFrame()
{
    SetInsideFrame(false);
    MarkStateChanged();
}

void GfxDeviceMetal::FinishRendering()
{
    // The queue's buffers complete in commit order: once an empty one has,
    // so has every buffer committed before it.
    MTLRef<MTLCommandBuffer> marker = m_State->GetCommandQueue()->commandBuffer();
    marker->commit();
    // Blocks the calling thread. Only work already committed to the queue is covered, not commands
    // still being recorded.
    marker->waitUntilCompleted();
}

void GfxDeviceMetal::PresentFrame()
{
    EndRenderPass();
    // The displays' copies and drawable presents go on this frame's command buffer.
    const MetalShellGlue& glue = GetMetalShellGlue();
    if (glue.framePresented != nullptr)
        glue.framePresented();
    if (glue.endFrameRendering != nullptr)
        glue.endFrameRendering();
    // The callbacks may have begun a pass of their own, and a command buffer cannot be committed
    // while an encoder is open on it.
    EndRenderPass();
    MetalSubmitFrame(*m_State);
    // Has to follow the submit, as it sets up the state for the coming frame with the current back
    // buffer surfaces.
    MetalStartNextFrame(*m_State, GetBackBufferColorSurface().object, GetBackBufferDepthSurface().object);
}

bool GfxDeviceMetal::ReadbackRGBA32(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32, uint64_t)
{
    // The pass must end first, so that what it drew has been stored in the texture before it is
    // read.
    EndRenderPass();
    return MetalReadbackImageVariant(*m_State, left, bottom, width, height, rgba32);
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY)
{
    EndRenderPass();
    return MetalReadbackImage(*m_State, image, left, bottom, width, height, destX, destY);
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int32_t x, int32_t y, int32_t width, int32_t height)
{
    EndRenderPass();
    // Only the colour surface is filled; the second handle is ignored.
    MetalGrabIntoRenderTexture(*m_State, AsMetal(color.object), x, y, width, height);
}
