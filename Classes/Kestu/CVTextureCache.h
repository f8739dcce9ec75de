#pragma once
// The CoreVideo texture caches of the selected rendering API: a display
// surface that renders into a pixel buffer and the video frames use them. A
// pixel buffer is BGRA memory; a Metal cache texture shares it, an OpenGL ES
// cache texture is a GL texture that the cache's flush brings in step with
// it. Caches are made over the shell's Metal device or the main display's
// OpenGL ES context.
#include <cstdint>

#include "PlatformLayer/CoreVideo/CVTextureCaches.h"

class MTLTexture;
struct KestuDisplaySurfaceBase;

// Null, with "Error at CVOpenGLESTextureCacheCreate: %d" under either API,
// when none can be made.
CVTextureCacheRef CreateCVTextureCache();
void FlushCVTextureCache(const CVTextureCacheRef& cache);
// A texture for the whole image (BGRA, plane 0); null, with "Error at
// CVOpenGLESTextureCacheCreateTextureFromImage: %d", when none can be made.
CVTextureCacheTextureRef CreateTextureFromCVTextureCache(const CVTextureCacheRef& cache, const CVImageBufferRef& image, int32_t width, int32_t height);
// The GL name; stops the process under Metal.
uint32_t GetGLTextureFromCVTextureCache(const CVTextureCacheTextureRef& texture);
// The Metal texture; stops the process under OpenGL ES.
MTLTexture* GetMetalTextureFromCVTextureCache(const CVTextureCacheTextureRef& texture);
// The texture of the selected API as a pointer-sized value.
uintptr_t GetTextureFromCVTextureCache(const CVTextureCacheTextureRef& texture);
// A BGRA buffer compatible with the selected API; null when none can be made.
CVPixelBufferRef CreatePixelBufferForTextureCache(int32_t width, int32_t height);
// A pixel buffer (in the out argument) and the cache texture over it.
CVTextureCacheTextureRef CreateCVTextureCacheTarget(const CVTextureCacheRef& cache, int32_t width, int32_t height, CVPixelBufferRef* pixelBuffer);

// A surface's video cache: the record's textureCache, cacheTexture and
// pixelBuffer each hold one reference. Making releases the old ones first;
// the cache texture is null when anything failed (the message printed).
CVTextureCacheTextureRef MakeSurfaceVideoCache(KestuDisplaySurfaceBase& surface, int32_t width, int32_t height);
void ReleaseSurfaceVideoCache(KestuDisplaySurfaceBase& surface);
CVPixelBufferRef SurfaceVideoPixelBuffer(const KestuDisplaySurfaceBase& surface);
CVTextureCacheRef SurfaceVideoTextureCache(const KestuDisplaySurfaceBase& surface);

// The video's frames go through these caches from then on.
void InstallVideoTextureCacheFunctions();
void RemoveVideoTextureCacheFunctions();
