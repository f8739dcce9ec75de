/*
 * Routes the cache operations of the video through s_Functions, a table that starts with OpenGL ES
 * defaults and can be replaced in whole or in part. The public functions deal with null caches and
 * textures themselves, so the table's functions do not receive them.
 */
#include "Runtime/Video/VideoTextureCache.h"

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Settings/GfxDeviceSetup/GfxDeviceSetup.h"
#include "Runtime/Video/VideoGLConstants.h"

namespace
{
CVTextureCacheRef CurrentContextCache()
{
    CVOpenGLESTextureCacheRef cache;
    // Metal gets an error status without any call, so it takes the same path of message and null
    // as a real failure.
    const CVReturn status =
        GetSelectedRenderingAPI() == kRenderingAPIMetal ? kCVReturnInvalidArgument : CVOpenGLESTextureCacheCreate(EAGLContext::CurrentContextHandle(), &cache);
    if (status != kCVReturnSuccess)
    {
        PrintConsoleMessage("Error at CVOpenGLESTextureCacheCreate: %d\n", status);
        return nullptr;
    }
    return cache;
}

CVTextureCacheTextureRef CurrentContextTexture(const CVTextureCacheRef& cache, const CVImageBufferRef& image, int32_t width, int32_t height)
{
    // The BGRA source format matches the 32BGRA frames that the asset reader is asked for; the
    // texture itself is RGBA.
    CVOpenGLESTextureRef texture;
    const CVReturn status = CVOpenGLESTextureCacheCreateTextureFromImage(std::static_pointer_cast<CVOpenGLESTextureCache>(cache), image, kGLTexture2D,
                                                                         static_cast<int32_t>(kGLRGBA), width, height, kGLBGRA, kGLUnsignedByte, 0, &texture);
    if (status != kCVReturnSuccess)
    {
        PrintConsoleMessage("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", status);
        return nullptr;
    }
    return texture;
}

void CurrentContextFlush(const CVTextureCacheRef& cache) { CVOpenGLESTextureCacheFlush(std::static_pointer_cast<CVOpenGLESTextureCache>(cache), 0); }

// The static casts here check nothing, so a texture or cache must come from the same table that
// later handles it. Replace the table only while none is alive.
uintptr_t CurrentContextName(const CVTextureCacheTextureRef& texture)
{
    return CVOpenGLESTextureGetName(std::static_pointer_cast<CVOpenGLESTexture>(texture));
}

const VideoTextureCacheFunctions kDefaults = {&CurrentContextCache, &CurrentContextTexture, &CurrentContextFlush, &CurrentContextName};
VideoTextureCacheFunctions s_Functions = kDefaults;

template <class Function>
void FillFunction(Function& field, Function given, Function fallback)
{
    field = given != nullptr ? given : fallback;
}
} // namespace

// Each member falls back by itself: a table with only createCache set keeps the defaults for the
// other three.
void SetVideoTextureCacheFunctions(const VideoTextureCacheFunctions* functions)
{
    const VideoTextureCacheFunctions& given = functions != nullptr ? *functions : kDefaults;
    FillFunction(s_Functions.createCache, given.createCache, kDefaults.createCache);
    FillFunction(s_Functions.createTexture, given.createTexture, kDefaults.createTexture);
    FillFunction(s_Functions.flush, given.flush, kDefaults.flush);
    FillFunction(s_Functions.texture, given.texture, kDefaults.texture);
}

CVTextureCacheRef CreateVideoTextureCache() { return s_Functions.createCache(); }

CVTextureCacheTextureRef CreateVideoCacheTexture(const CVTextureCacheRef& cache, const CVImageBufferRef& image, int32_t width, int32_t height)
{
    // A missing cache fails here with the message of a failed creation, once for each frame tried.
    if (!cache)
    {
        PrintConsoleMessage("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kCVReturnInvalidArgument);
        return nullptr;
    }
    return s_Functions.createTexture(cache, image, width, height);
}

void FlushVideoTextureCache(const CVTextureCacheRef& cache)
{
    if (cache)
        s_Functions.flush(cache);
}

// Null gives 0, which callers take as no texture.
uintptr_t GetVideoCacheTexture(const CVTextureCacheTextureRef& texture) { return texture ? s_Functions.texture(texture) : 0; }
