/*
 * Copies rendered pixels back to the CPU or into another render texture. ReadMetalSurfacePixels
 * ends the pass, commits the open command buffer and reads the texture into an Image; its callers
 * convert the result and then open a new command buffer. MetalGrabIntoRenderTexture avoids that
 * round trip with a GPU copy when both pixel formats are equal. The paths that interrupt a pass
 * first switch the targets to loading, so that rendering can go on over the existing contents.
 */
#include "Runtime/GfxDevice/metal/MetalReadback.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalDeviceState.h"

namespace
{
constexpr uint32_t kLogError = 1;

TextureFormat ReadbackFormatOf(MTLPixelFormat format)
{
    switch (format)
    {
        case MTLPixelFormatRGBA8Unorm:
        case MTLPixelFormatRGBA8Unorm_sRGB: return kTexFormatRGBA32;
        case MTLPixelFormatRGBA16Float: return kTexFormatRGBAHalf;
        case MTLPixelFormatRGBA32Float: return kTexFormatRGBAFloat;
        default: return kTexFormatBGRA32;
    }
}

// The engine format whose bytes a pixel format holds, where the image
// blitter can write it; 0 for the others.
TextureFormat ImageFormatOf(MTLPixelFormat format)
{
    switch (format)
    {
        case 1: return kTexFormatAlpha8;
        case 10: case 11: return kTexFormatR8;
        case 25: return kTexFormatRHalf;
        case 30: case 31: return kTexFormatRG16;
        case 40: return kTexFormatRGB565;
        case 55: return kTexFormatRFloat;
        case 65: return kTexFormatRGHalf;
        case 70: case 71: return kTexFormatRGBA32;
        case 80: case 81: return kTexFormatBGRA32;
        case 105: return kTexFormatRGFloat;
        case 115: return kTexFormatRGBAHalf;
        case 125: return kTexFormatRGBAFloat;
        default: return 0;
    }
}

// A readback splits the pass in two, and the next part has to load what was drawn so far, where a
// pending clear would wipe it. The action is held both on the surfaces and in the targets, so both
// are changed.
void ResetLoadActions(MetalDeviceState& state)
{
    MetalRenderTargets& targets = state.targets;
    if (targets.color0 != nullptr)
        targets.color0->loadAction = kRenderBufferLoad;
    if (targets.depth != nullptr)
        targets.depth->loadAction = kRenderBufferLoad;
    targets.color0LoadAction = kRenderBufferLoad;
    targets.depthLoadAction = kRenderBufferLoad;
}

void StartNewCommandBuffer(MetalDeviceState& state)
{
    state.commands.CreateCommandBuffer(state.GetCommandQueue());
}
}

// The open command buffer is committed before the arguments are checked, so callers have to start
// a new one even after a null result.
std::unique_ptr<Image> ReadMetalSurfacePixels(MetalDeviceState& state, RenderSurfaceMetal& surface, int x, int y, int width, int height)
{
    ResetLoadActions(state);
    MTLTexture* source = surface.secondTexture ? surface.secondTexture.get() : surface.texture.get();
    if (state.commands.GetRenderEncoder() != nullptr)
        state.commands.EndRenderEncoder();
    if (state.hooks.dropConstantRegion)
        state.hooks.dropConstantRegion();
    // getBytes below copies on the CPU and does not wait for the GPU, so the drawing has to be
    // finished first. The encoder is ended above because Metal does not allow a commit while one
    // is open.
    state.commands.Commit(true);
    // Turns a y counted from the bottom into Metal's top-down rows: in a surface 1080 high, y 0
    // with height 100 becomes 980. The sign test comes afterwards, so y 1000 with height 100
    // becomes -20 and is refused.
    if (!state.device.GetRenderState().invertProjectionMatrix)
        y = surface.height - y - height;
    if (source == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0)
        return nullptr;
    auto image = std::make_unique<Image>(width, height, ReadbackFormatOf(source->pixelFormat()));
    if (image->GetImageData() == nullptr)
        return nullptr;
    const MTLRegion region = MTLRegionMake2D(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    const size_t rowBytes = static_cast<size_t>(image->GetRowBytes());
    if (surface.dimension == kTexDimCube && state.targets.cubeFace >= 0)
        source->getBytes(image->GetImageData(), rowBytes, rowBytes * height, region, 0, static_cast<uint32_t>(state.targets.cubeFace));
    else
        source->getBytes(image->GetImageData(), rowBytes, region, 0);
    return image;
}

bool MetalReadbackImageVariant(MetalDeviceState& state, int x, int y, int width, int height, uint8_t* rgbaPixels)
{
    if (state.hooks.activateMainDisplaySurfaces)
        state.hooks.activateMainDisplaySurfaces();
    std::unique_ptr<Image> pixels = ReadMetalSurfacePixels(state, state.backBufferColor, x, y, width, height);
    if (pixels != nullptr && rgbaPixels != nullptr)
    {
        // Wraps the caller's memory without row padding, so it needs width * 4 * height bytes:
        // 8192 for 64 by 32. The blit converts to RGBA32 on the way.
        ImageReference destination(width, height, width * 4, kTexFormatRGBA32, rgbaPixels);
        destination.BlitImage(*pixels);
    }
    StartNewCommandBuffer(state);
    return true;
}

bool MetalReadbackImage(MetalDeviceState& state, ImageReference& image, int x, int y, int width, int height, int destinationX, int destinationY)
{
    // A memoryless target has no contents in memory to read back. Nothing has been committed at
    // this point, so the open command buffer stays in use.
    RenderSurfaceMetal* target = state.targets.color0;
    if (target == nullptr || (target->flags & kMetalSurfaceMemoryless) != 0)
        return false;
    ResetLoadActions(state);
    std::unique_ptr<Image> pixels = ReadMetalSurfacePixels(state, *target, x, y, width, height);
    if (pixels != nullptr)
        image.BlitImageAt(destinationX, destinationY, *pixels);
    StartNewCommandBuffer(state);
    return true;
}

void MetalGrabIntoRenderTexture(MetalDeviceState& state, RenderSurfaceMetal* destination, int x, int y, int width, int height)
{
    if (state.hooks.ensureRenderPass)
        state.hooks.ensureRenderPass();
    RenderSurfaceMetal* target = state.targets.color0;
    if (state.commands.GetRenderEncoder() == nullptr || target == nullptr || destination == nullptr || !destination->texture || width <= 0 || height <= 0)
        return;
    MTLTexture* source = target->secondTexture ? target->secondTexture.get() : target->texture.get();
    MTLTexture* into = destination->texture.get();
    if (source == nullptr)
        return;
    ResetLoadActions(state);
    if (source->pixelFormat() == into->pixelFormat())
    {
        // Only one encoder can be open on a command buffer, so the pass ends before the blit
        // begins. The copy is recorded in the same buffer, which stays open, and the CPU does not
        // wait.
        state.commands.EndRenderEncoder();
        MTLRef<MTLBlitCommandEncoder> blit = state.commands.GetCommandBuffer()->blitCommandEncoder();
        // Rows count from the top here: with a source 720 high, y 20 and height 100 give 720 - 20
        // - 100 = 600. A negative result is held at 0.
        const uint32_t sourceY = static_cast<uint32_t>(std::max(0, static_cast<int>(source->height()) - y - height));
        blit->copyFromTexture(source, 0, 0, {static_cast<uint32_t>(x), sourceY, 0}, {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1}, into, 0, 0,
                              {0, 0, 0});
        blit->endEncoding();
        return;
    }
    // Between formats the pixels come back to the CPU and are converted to
    // the destination's own format before they go up again.
    const TextureFormat destinationFormat = ImageFormatOf(into->pixelFormat());
    // Tested before the readback, which would commit the buffer and wait for the GPU in vain.
    if (destinationFormat == 0)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Metal: cannot grab into a render texture of pixel format %u", static_cast<unsigned>(into->pixelFormat()));
        LogMessageWithLocation(message, 0, "", 0, kLogError);
        return;
    }
    std::unique_ptr<Image> pixels = ReadMetalSurfacePixels(state, *target, x, y, width, height);
    if (pixels != nullptr)
    {
        Image converted(width, height, destinationFormat);
        converted.BlitImage(*pixels);
        const size_t rowBytes = static_cast<size_t>(converted.GetRowBytes());
        into->replaceRegion(MTLRegionMake3D(0, 0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1), 0, 0, converted.GetImageData(), rowBytes,
                            rowBytes * height);
    }
    StartNewCommandBuffer(state);
}
