/*
 * Adapts a Metal layer's presented textures to the frame structure that the EAGL layer uses, so
 * one writer serves both. The last image on demand and the handler for each present both go
 * through ReadTexture, which copies the texels out and reorders them.
 */
#include "Classes/Headless/HeadlessMetalFrames.h"

#include <utility>

#include "PlatformLayer/Metal/CAMetalLayer.h"
#include "PlatformLayer/QuartzCore/CAEAGLLayer.h"

namespace
{
// BGRA texels, top row first, become RGBA with the bottom row first.
bool ReadTexture(MTLTexture* texture, CAEAGLLayerFrame& frame)
{
    if (texture == nullptr || texture->width() == 0 || texture->height() == 0)
        return false;
    const uint32_t width = texture->width();
    const uint32_t height = texture->height();
    // Four bytes a texel, widened to size_t before multiplying so a large texture does not
    // overflow 32 bits.
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
    texture->getBytes(texels.data(), static_cast<size_t>(width) * 4, MTLRegionMake2D(0, 0, width, height), 0);
    frame.width = static_cast<int32_t>(width);
    frame.height = static_cast<int32_t>(height);
    frame.pixels.assign(texels.size(), 0);
    // Only these two formats have red and blue swapped; others keep their byte order.
    const bool bgra = texture->pixelFormat() == MTLPixelFormatBGRA8Unorm || texture->pixelFormat() == MTLPixelFormatBGRA8Unorm_sRGB;
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t* from = texels.data() + static_cast<size_t>(y) * width * 4;
        // Rows are mirrored: in a texture three rows high, row 0 lands in row 2.
        uint8_t* to = frame.pixels.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, from += 4, to += 4)
        {
            to[0] = bgra ? from[2] : from[0];
            to[1] = from[1];
            to[2] = bgra ? from[0] : from[2];
            to[3] = from[3];
        }
    }
    return true;
}
} // namespace

void RetainMetalLayer(CAMetalLayer* layer)
{
    if (layer != nullptr)
        layer->Retain();
}

void ReleaseMetalLayer(CAMetalLayer* layer)
{
    if (layer != nullptr)
        layer->Release();
}

bool ReadMetalLayerFrame(CAMetalLayer& layer, CAEAGLLayerFrame& frame)
{
    // The reference keeps the texture alive while it is read; a null one makes ReadTexture answer
    // false.
    MTLRef<MTLTexture> texture = layer.lastPresentedTexture();
    return ReadTexture(texture.get(), frame);
}

void SetMetalLayerFrameHandler(CAMetalLayer& layer, std::function<void(const CAEAGLLayerFrame& frame)> handler)
{
    // An empty handler has to be passed on as null: wrapped in the lambda below it would look set,
    // and calling it would throw.
    if (!handler)
    {
        layer.setPresentHandler(nullptr);
        return;
    }
    layer.setPresentHandler([handler = std::move(handler)](MTLTexture* texture) {
        CAEAGLLayerFrame frame;
        if (ReadTexture(texture, frame))
            handler(frame);
    });
}
