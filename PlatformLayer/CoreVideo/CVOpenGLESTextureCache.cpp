/*
 * Copies BGRA pixel buffers into OpenGL ES textures and keeps the texture counts shared with the
 * Metal cache. Creating a cache ties it to the current context and records whether that context
 * accepts BGRA uploads. Each texture holds its image, and the cache remembers the texture weakly,
 * so a flush can upload the image again into the textures still in use. Creating textures and
 * flushing require the cache's context to be current.
 */
#include "PlatformLayer/CoreVideo/CVTextureCaches.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/GLESCalls.h"

namespace
{
constexpr uint32_t kGLTexture2D = 0x0DE1;
constexpr uint32_t kGLTextureBinding2D = 0x8069;
constexpr uint32_t kGLRGBA = 0x1908;
constexpr uint32_t kGLBGRA = 0x80E1;
constexpr uint32_t kGLUnsignedByte = 0x1401;
constexpr uint32_t kGLExtensions = 0x1F03;

// Relaxed order is enough, as these are plain counts and no other data is published through them.
std::atomic<int32_t> s_LiveTextures{0};
std::atomic<int64_t> s_TexturesMade{0};

// Asks the current context, so one must be current; a null answer counts as no support.
bool HasBGRAUpload(const GLESCalls& gl)
{
    const auto* extensions = reinterpret_cast<const char*>(gl.glGetString(kGLExtensions));
    return extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
}
} // namespace

namespace corevideo_detail
{
void CountTextureMade()
{
    s_LiveTextures.fetch_add(1, std::memory_order_relaxed);
    s_TexturesMade.fetch_add(1, std::memory_order_relaxed);
}
void CountTextureGone() { s_LiveTextures.fetch_sub(1, std::memory_order_relaxed); }
} // namespace corevideo_detail

struct CVOpenGLESTexture
{
    uint32_t name = 0;
    // Keeps the pixels alive for as long as the texture, since a flush reads them again.
    CVImageBufferRef image;
    ~CVOpenGLESTexture()
    {
        if (name != 0)
            GetGLESCalls().glDeleteTextures(1, &name);
        corevideo_detail::CountTextureGone();
    }
};

struct CVOpenGLESTextureCache
{
    uint64_t context = EAGLContext::kNoContextHandle;
    bool bgraUpload = false;
    std::mutex lock;
    // Weak, so the cache does not prolong a texture's life; expired entries are dropped on the
    // next create or flush.
    std::vector<std::weak_ptr<CVOpenGLESTexture>> textures;
};

namespace
{
// The image's rows packed together (a GLES 2 upload has no row length), with
// red and blue swapped when the upload cannot take BGRA.
std::vector<uint8_t> PackedRows(const CVPixelBuffer& image, bool swapRedBlue)
{
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> packed(row * static_cast<size_t>(image.height));
    // With width 3 and 16 bytes per row, a packed row is 12 bytes: row 1 is read from offset 16
    // and written at offset 12, leaving the padding behind.
    for (int32_t y = 0; y < image.height; ++y)
        std::memcpy(packed.data() + static_cast<size_t>(y) * row, image.bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(image.bytesPerRow), row);
    for (size_t i = 0; swapRedBlue && i + 3 < packed.size(); i += 4)
        std::swap(packed[i], packed[i + 2]);
    return packed;
}

// The image's pixels into the texture, read by the buffer's row pitch.
void Upload(const CVOpenGLESTextureCache& cache, const CVOpenGLESTexture& texture)
{
    const GLESCalls& gl = GetGLESCalls();
    const CVPixelBuffer& image = *texture.image;
    int32_t previous = 0;
    // The caller's 2D texture binding is saved here and put back at the end, so an upload does not
    // disturb its drawing state.
    gl.glGetIntegerv(kGLTextureBinding2D, &previous);
    gl.glBindTexture(kGLTexture2D, texture.name);
    const uint32_t format = cache.bgraUpload ? kGLBGRA : kGLRGBA;
    std::vector<uint8_t> packed;
    const uint8_t* pixels = image.bytes.data();
    // The image's memory is passed directly only if the format is accepted and the rows have no
    // padding. The packed copy is declared outside this block because it must live until
    // glTexImage2D has read it.
    if (!cache.bgraUpload || image.bytesPerRow != image.width * 4)
    {
        packed = PackedRows(image, !cache.bgraUpload);
        pixels = packed.data();
    }
    // OpenGL ES 2 wants the internal format to equal the pixel format, so one value serves for
    // both.
    gl.glTexImage2D(kGLTexture2D, 0, static_cast<int32_t>(format), image.width, image.height, 0, format, kGLUnsignedByte, pixels);
    gl.glBindTexture(kGLTexture2D, static_cast<uint32_t>(previous));
}
} // namespace

CVReturn CVOpenGLESTextureCacheCreate(uint64_t context, CVOpenGLESTextureCacheRef* cacheOut)
{
    if (cacheOut == nullptr)
        return kCVReturnInvalidArgument;
    *cacheOut = nullptr;
    // The context must be current because the extension test below asks whichever context is
    // current.
    if (context == EAGLContext::kNoContextHandle || EAGLContext::CurrentContextHandle() != context)
        return kCVReturnInvalidArgument;
    auto cache = std::make_shared<CVOpenGLESTextureCache>();
    cache->context = context;
    cache->bgraUpload = HasBGRAUpload(GetGLESCalls());
    *cacheOut = std::move(cache);
    return kCVReturnSuccess;
}

CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(const CVOpenGLESTextureCacheRef& cache, const CVImageBufferRef& image, uint32_t target,
                                                      int32_t, int32_t width, int32_t height, uint32_t format, uint32_t type, size_t planeIndex,
                                                      CVOpenGLESTextureRef* textureOut)
{
    if (textureOut == nullptr)
        return kCVReturnInvalidArgument;
    *textureOut = nullptr;
    if (!cache || !image || target != kGLTexture2D || planeIndex != 0 || EAGLContext::CurrentContextHandle() != cache->context)
        return kCVReturnInvalidArgument;
    // Callers always ask for BGRA, even where Upload has to swap the channels and send RGBA. The
    // internal format argument is ignored.
    if (image->pixelFormat != kCVPixelFormatType_32BGRA || format != kGLBGRA || type != kGLUnsignedByte)
        return kCVReturnInvalidPixelFormat;
    if (width != image->width || height != image->height || width <= 0 || height <= 0)
        return kCVReturnInvalidSize;
    auto texture = std::make_shared<CVOpenGLESTexture>();
    corevideo_detail::CountTextureMade();
    // Must be set before Upload, which reads the pixels through the texture.
    texture->image = image;
    GetGLESCalls().glGenTextures(1, &texture->name);
    Upload(*cache, *texture);
    std::lock_guard<std::mutex> guard(cache->lock);
    // Clearing expired entries on each create keeps the list from growing with every frame's
    // texture.
    std::erase_if(cache->textures, [](const std::weak_ptr<CVOpenGLESTexture>& held) { return held.expired(); });
    cache->textures.push_back(texture);
    *textureOut = std::move(texture);
    return kCVReturnSuccess;
}

uint32_t CVOpenGLESTextureGetName(const CVOpenGLESTextureRef& texture) { return texture ? texture->name : 0; }

// The textures hold copies, so pixels written to a buffer after its texture was made show up only
// after this call. With another context current it does nothing.
void CVOpenGLESTextureCacheFlush(const CVOpenGLESTextureCacheRef& cache, uint64_t)
{
    if (!cache || EAGLContext::CurrentContextHandle() != cache->context)
        return;
    // Strong references are collected under the lock and keep the textures alive during the
    // uploads, which run after the lock is released.
    std::vector<CVOpenGLESTextureRef> live;
    {
        std::lock_guard<std::mutex> guard(cache->lock);
        std::erase_if(cache->textures, [](const std::weak_ptr<CVOpenGLESTexture>& held) { return held.expired(); });
        for (const std::weak_ptr<CVOpenGLESTexture>& held : cache->textures)
            if (CVOpenGLESTextureRef texture = held.lock())
                live.push_back(std::move(texture));
    }
    for (const CVOpenGLESTextureRef& texture : live)
        Upload(*cache, *texture);
}

int32_t GetLiveCVTextureCount() { return s_LiveTextures.load(std::memory_order_relaxed); }

int64_t GetCVTexturesMade() { return s_TexturesMade.load(std::memory_order_relaxed); }
