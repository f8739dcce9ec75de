#include "Runtime/Video/VideoTextureCache.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/EAGL/GLESCalls.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/Video/VideoGLConstants.h"

namespace
{
// Our status codes: no context to upload on, no image of the cache's kind.
constexpr int32_t kStatusNoContext = -6660;
constexpr int32_t kStatusNoImage = -6661;

std::atomic<int32_t> s_LiveTextures{0};
std::atomic<int64_t> s_TexturesMade{0};

bool HasBGRAUpload(const GLESCalls& gl)
{
    const auto* extensions = reinterpret_cast<const char*>(gl.glGetString(kGLExtensions));
    return extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
}
} // namespace

struct CVTextureCache
{
    uint64_t context = 0;
    bool bgraUpload = false;
};

struct CVTextureCacheTexture
{
    uint32_t name = 0;
    ~CVTextureCacheTexture()
    {
        if (name != 0)
            GetGLESCalls().glDeleteTextures(1, &name);
        s_LiveTextures.fetch_sub(1, std::memory_order_relaxed);
    }
};

CVTextureCacheRef CreateCVTextureCache()
{
    const uint64_t context = EAGLContext::CurrentContextHandle();
    if (GetSelectedRenderingAPI() == kRenderingAPIMetal || context == EAGLContext::kNoContextHandle)
    {
        PrintConsoleMessage("Error at CVOpenGLESTextureCacheCreate: %d\n", kStatusNoContext);
        return nullptr;
    }
    auto cache = std::make_shared<CVTextureCache>();
    cache->context = context;
    cache->bgraUpload = HasBGRAUpload(GetGLESCalls());
    return cache;
}

CVTextureCacheTextureRef CreateTextureFromCVTextureCache(const CVTextureCacheRef& cache, const CVImageBufferRef& image, int32_t width, int32_t height)
{
    if (!cache || !image || image->pixelFormat != kCVPixelFormatType_32BGRA || width != image->width || height != image->height ||
        EAGLContext::CurrentContextHandle() != cache->context)
    {
        PrintConsoleMessage("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", cache ? kStatusNoImage : kStatusNoContext);
        return nullptr;
    }
    const GLESCalls& gl = GetGLESCalls();
    auto texture = std::make_shared<CVTextureCacheTexture>();
    s_LiveTextures.fetch_add(1, std::memory_order_relaxed);
    s_TexturesMade.fetch_add(1, std::memory_order_relaxed);
    gl.glGenTextures(1, &texture->name);
    int32_t previous = 0;
    gl.glGetIntegerv(kGLTextureBinding2D, &previous);
    gl.glBindTexture(kGLTexture2D, texture->name);
    if (cache->bgraUpload)
    {
        gl.glTexImage2D(kGLTexture2D, 0, static_cast<int32_t>(kGLBGRA), width, height, 0, kGLBGRA, kGLUnsignedByte, image->bytes.data());
    }
    else
    {
        // Without the BGRA upload the channels are swapped here, once per frame.
        std::vector<uint8_t> rgba(image->bytes.begin(), image->bytes.end());
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            std::swap(rgba[i], rgba[i + 2]);
        gl.glTexImage2D(kGLTexture2D, 0, static_cast<int32_t>(kGLRGBA), width, height, 0, kGLRGBA, kGLUnsignedByte, rgba.data());
    }
    gl.glBindTexture(kGLTexture2D, static_cast<uint32_t>(previous));
    return texture;
}

void FlushCVTextureCache(const CVTextureCacheRef&)
{
    // Cache textures free their GL names when released; nothing is held back to flush.
}

uintptr_t GetTextureFromCVTextureCache(const CVTextureCacheTextureRef& texture) { return texture ? static_cast<uintptr_t>(texture->name) : 0; }

int32_t GetLiveCVTextureCount() { return s_LiveTextures.load(std::memory_order_relaxed); }

int64_t GetCVTexturesMade() { return s_TexturesMade.load(std::memory_order_relaxed); }
