/*
 * Puts the Metal and OpenGL ES texture caches of CoreVideo behind one set of functions, each
 * choosing its branch by the rendering API selected at the time of the call. The references are
 * passed around as common types and cast back without a check, so a cache or texture must be used
 * under the API it was made with. A surface's video cache is built in steps: cache, pixel buffer,
 * then the texture over both. The surface record keeps all three in untyped fields, which Store
 * and Load box and unbox.
 */
#include "Classes/Kestu/CVTextureCache.h"

#include <memory>

#include "Classes/Kestu/GlesHelper.h"
#include "Classes/KestuAppController.h"
#include "PlatformLayer/EAGL/EAGL.h"
#include "PlatformLayer/Foundation/NSAssertionHandler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/Video/VideoTextureCache.h"

namespace
{
constexpr const char* kCVTextureCacheFile = "Classes/Kestu/CVTextureCache";
constexpr uint32_t kGLTexture2D = 0x0DE1;
constexpr int32_t kGLRGBA = 0x1908;
constexpr uint32_t kGLBGRA = 0x80E1;
constexpr uint32_t kGLUnsignedByte = 0x1401;
constexpr uint32_t kMetalBGRA8Unorm = 80;

bool MetalSelected()
{
    return KestuSelectedRenderingAPI() == apiMetal;
}

// A record field holds its own reference through a box.
template <class Ref>
void Store(void*& field, Ref value)
{
    // Deleting the old box drops its reference, and deleting null does nothing. The field has lost
    // its type, so Ref must be the very type it was stored with. An empty value leaves the field
    // null, not a box around nothing.
    delete static_cast<Ref*>(field);
    field = value ? new Ref(std::move(value)) : nullptr;
}

template <class Ref>
Ref Load(void* field)
{
    // The copy gives the caller a reference of its own, while the field keeps its one.
    return field != nullptr ? *static_cast<Ref*>(field) : Ref();
}
} // namespace

CVTextureCacheRef CreateCVTextureCache()
{
    CVReturn status = kCVReturnSuccess;
    CVTextureCacheRef cache;
    if (MetalSelected())
    {
        // The create call writes through a pointer to the API's own reference type, so a typed
        // local receives the result before it becomes the common type.
        CVMetalTextureCacheRef metal;
        status = CVMetalTextureCacheCreate(static_cast<MTLDevice*>(ShellMetalDevice()), &metal);
        cache = metal;
    }
    else
    {
        EAGLContext* context = ShellMainGLContext();
        CVOpenGLESTextureCacheRef gles;
        // Before there is a main context, the call gets the explicit no-context handle, and its
        // status decides the outcome.
        status = CVOpenGLESTextureCacheCreate(context != nullptr ? context->GetHandle() : EAGLContext::kNoContextHandle, &gles);
        cache = gles;
    }
    if (status != kCVReturnSuccess)
    {
        PrintConsoleMessage("Error at CVOpenGLESTextureCacheCreate: %d\n", status);
        return nullptr;
    }
    return cache;
}

void FlushCVTextureCache(const CVTextureCacheRef& cache)
{
    if (MetalSelected())
        CVMetalTextureCacheFlush(std::static_pointer_cast<CVMetalTextureCache>(cache), 0);
    else
        CVOpenGLESTextureCacheFlush(std::static_pointer_cast<CVOpenGLESTextureCache>(cache), 0);
}

CVTextureCacheTextureRef CreateTextureFromCVTextureCache(const CVTextureCacheRef& cache, const CVImageBufferRef& image, int32_t width, int32_t height)
{
    CVReturn status = kCVReturnSuccess;
    CVTextureCacheTextureRef texture;
    if (MetalSelected())
    {
        CVMetalTextureRef metal;
        status = CVMetalTextureCacheCreateTextureFromImage(std::static_pointer_cast<CVMetalTextureCache>(cache), image, kMetalBGRA8Unorm, width,
                                                           height, 0, &metal);
        texture = metal;
    }
    else
    {
        CVOpenGLESTextureRef gles;
        // The texture is RGBA inside GL, while the source is described as BGRA bytes to match the
        // pixel buffer's order.
        status = CVOpenGLESTextureCacheCreateTextureFromImage(std::static_pointer_cast<CVOpenGLESTextureCache>(cache), image, kGLTexture2D, kGLRGBA,
                                                              width, height, kGLBGRA, kGLUnsignedByte, 0, &gles);
        texture = gles;
    }
    if (status != kCVReturnSuccess)
    {
        PrintConsoleMessage("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", status);
        return nullptr;
    }
    return texture;
}

uint32_t GetGLTextureFromCVTextureCache(const CVTextureCacheTextureRef& texture)
{
    // This must come before the cast below: under Metal the object is a Metal texture, and reading
    // it as an OpenGL ES one would be undefined.
    if (MetalSelected())
        NSAssertionStop("GetGLTextureFromCVTextureCache", kCVTextureCacheFile, __LINE__, "KestuSelectedRenderingAPI() != apiMetal");
    return CVOpenGLESTextureGetName(std::static_pointer_cast<CVOpenGLESTexture>(texture));
}

MTLTexture* GetMetalTextureFromCVTextureCache(const CVTextureCacheTextureRef& texture)
{
    if (!MetalSelected())
        NSAssertionStop("GetMetalTextureFromCVTextureCache", kCVTextureCacheFile, __LINE__, "KestuSelectedRenderingAPI() == apiMetal");
    return CVMetalTextureGetTexture(std::static_pointer_cast<CVMetalTexture>(texture));
}

uintptr_t GetTextureFromCVTextureCache(const CVTextureCacheTextureRef& texture)
{
    // The result is a bare pointer or a widened GL name and holds no reference, so the caller
    // keeps the texture reference for as long as it uses the value.
    if (MetalSelected())
        return reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return GetGLTextureFromCVTextureCache(texture);
}

CVPixelBufferRef CreatePixelBufferForTextureCache(int32_t width, int32_t height)
{
    // Every buffer here is BGRA CPU memory that either API's cache can take.
    if (width <= 0 || height <= 0)
        return nullptr;
    return CVPixelBufferCreate(width, height);
}

CVTextureCacheTextureRef CreateCVTextureCacheTarget(const CVTextureCacheRef& cache, int32_t width, int32_t height, CVPixelBufferRef* pixelBuffer)
{
    CVPixelBufferRef buffer = CreatePixelBufferForTextureCache(width, height);
    // The buffer is handed out before the texture is tried, so the caller receives it even when no
    // texture results. A width or height of zero or less makes it null.
    if (pixelBuffer != nullptr)
        *pixelBuffer = buffer;
    return CreateTextureFromCVTextureCache(cache, buffer, width, height);
}

CVTextureCacheTextureRef MakeSurfaceVideoCache(KestuDisplaySurfaceBase& surface, int32_t width, int32_t height)
{
    // The old cache goes first, so when no new one can be made the surface is left with empty
    // fields, not stale ones.
    ReleaseSurfaceVideoCache(surface);
    CVTextureCacheRef cache = CreateCVTextureCache();
    if (!cache)
        return nullptr;
    CVPixelBufferRef buffer;
    CVTextureCacheTextureRef texture = CreateCVTextureCacheTarget(cache, width, height, &buffer);
    // These are stored even when the texture is null; the cache and buffer then stay with the
    // surface until the next make or release.
    Store(surface.textureCache, cache);
    Store(surface.pixelBuffer, buffer);
    Store(surface.cacheTexture, texture);
    return texture;
}

void ReleaseSurfaceVideoCache(KestuDisplaySurfaceBase& surface)
{
    // The texture goes before the buffer and cache it was made from. A second release finds null
    // fields and does nothing.
    Store(surface.cacheTexture, CVTextureCacheTextureRef());
    Store(surface.pixelBuffer, CVPixelBufferRef());
    Store(surface.textureCache, CVTextureCacheRef());
}

CVPixelBufferRef SurfaceVideoPixelBuffer(const KestuDisplaySurfaceBase& surface) { return Load<CVPixelBufferRef>(surface.pixelBuffer); }

CVTextureCacheRef SurfaceVideoTextureCache(const KestuDisplaySurfaceBase& surface) { return Load<CVTextureCacheRef>(surface.textureCache); }

void InstallVideoTextureCacheFunctions()
{
    // The entries are matched by position, so their order must follow the struct's fields. The
    // last one serves either API.
    const VideoTextureCacheFunctions functions = {&CreateCVTextureCache, &CreateTextureFromCVTextureCache, &FlushCVTextureCache,
                                                  &GetTextureFromCVTextureCache};
    SetVideoTextureCacheFunctions(&functions);
}

void RemoveVideoTextureCacheFunctions() { SetVideoTextureCacheFunctions(nullptr); }
