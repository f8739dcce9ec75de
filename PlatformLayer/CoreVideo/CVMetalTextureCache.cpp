/*
 * Presents BGRA pixel buffers as Metal textures without copying the pixels. The cache holds a
 * device reference, and each successful call wraps the image's memory in a new texture object.
 * These objects take part in the same live and total counts as the OpenGL ES textures.
 */
#include "PlatformLayer/CoreVideo/CVTextureCaches.h"

#include <utility>

#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLTexture.h"

struct CVMetalTextureCache
{
    MTLRef<MTLDevice> device;
};

struct CVMetalTexture
{
    MTLRef<MTLTexture> texture;
    ~CVMetalTexture() { corevideo_detail::CountTextureGone(); }
};

CVReturn CVMetalTextureCacheCreate(MTLDevice* device, CVMetalTextureCacheRef* cacheOut)
{
    if (cacheOut == nullptr)
        return kCVReturnInvalidArgument;
    *cacheOut = nullptr;
    if (device == nullptr)
        return kCVReturnInvalidArgument;
    auto cache = std::make_shared<CVMetalTextureCache>();
    cache->device = MTLRef<MTLDevice>(device);
    *cacheOut = std::move(cache);
    return kCVReturnSuccess;
}

CVReturn CVMetalTextureCacheCreateTextureFromImage(const CVMetalTextureCacheRef& cache, const CVImageBufferRef& image, uint32_t pixelFormat,
                                                   int32_t width, int32_t height, size_t planeIndex, CVMetalTextureRef* textureOut)
{
    // The output is cleared before the other checks, so a later failure leaves it null and not
    // pointing at an earlier texture.
    if (textureOut == nullptr)
        return kCVReturnInvalidArgument;
    *textureOut = nullptr;
    if (!cache || !image || planeIndex != 0)
        return kCVReturnInvalidArgument;
    const auto format = static_cast<MTLPixelFormat>(pixelFormat);
    if (image->pixelFormat != kCVPixelFormatType_32BGRA || (format != MTLPixelFormatBGRA8Unorm && format != MTLPixelFormatBGRA8Unorm_sRGB))
        return kCVReturnInvalidPixelFormat;
    // The size must equal the image's exactly; a texture over part of the buffer is refused.
    if (width != image->width || height != image->height || width <= 0 || height <= 0)
        return kCVReturnInvalidSize;
    MTLRef<MTLTextureDescriptor> descriptor =
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, static_cast<uint32_t>(width), static_cast<uint32_t>(height), false);
    descriptor->setUsage(MTLTextureUsageShaderRead | MTLTextureUsageShaderWrite | MTLTextureUsageRenderTarget);
    // The texture keeps the pixel buffer, whose memory it is.
    MTLRef<MTLTexture> shared = MTLTexture::WrapMemory(*descriptor, image->bytes.data(), static_cast<size_t>(image->bytesPerRow), image);
    if (!shared)
        return kCVReturnInvalidArgument;
    auto texture = std::make_shared<CVMetalTexture>();
    // Counted as soon as the wrapper exists, because its destructor always counts one gone. A
    // failed WrapMemory returns earlier and touches neither count.
    corevideo_detail::CountTextureMade();
    texture->texture = std::move(shared);
    *textureOut = std::move(texture);
    return kCVReturnSuccess;
}

// The pointer is borrowed: keep the texture reference for as long as it is used.
MTLTexture* CVMetalTextureGetTexture(const CVMetalTextureRef& texture) { return texture ? texture->texture.get() : nullptr; }

// Nothing to do: the cache keeps no textures, and they use the buffer's own memory.
void CVMetalTextureCacheFlush(const CVMetalTextureCacheRef&, uint64_t) {}
