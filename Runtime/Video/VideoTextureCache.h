#pragma once
// The texture cache through which the video turns decoded frames into native
// textures for the selected rendering API. The functions are the shell's,
// installed at start-up; until then frames go to OpenGL ES cache textures
// on the current context and Metal has no cache. Render thread (the main
// thread here).
#include <cstdint>

#include "PlatformLayer/CoreVideo/CVTextureCaches.h"

struct VideoTextureCacheFunctions
{
    // Null (with "Error at CVOpenGLESTextureCacheCreate: %d") when none can be made.
    CVTextureCacheRef (*createCache)() = nullptr;
    // Null (with "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d") when none can be made.
    CVTextureCacheTextureRef (*createTexture)(const CVTextureCacheRef& cache, const CVImageBufferRef& image, int32_t width, int32_t height) = nullptr;
    void (*flush)(const CVTextureCacheRef& cache) = nullptr;
    // The native texture: the GL name widened, or the Metal texture object; 0 for none.
    uintptr_t (*texture)(const CVTextureCacheTextureRef& texture) = nullptr;
};
// The table is copied; null restores the defaults, and so does a null member.
void SetVideoTextureCacheFunctions(const VideoTextureCacheFunctions* functions);

CVTextureCacheRef CreateVideoTextureCache();
CVTextureCacheTextureRef CreateVideoCacheTexture(const CVTextureCacheRef& cache, const CVImageBufferRef& image, int32_t width, int32_t height);
void FlushVideoTextureCache(const CVTextureCacheRef& cache);
uintptr_t GetVideoCacheTexture(const CVTextureCacheTextureRef& texture);
