#pragma once
// The platform texture cache that wraps decoded frames as native textures
// for the selected rendering API. On OpenGL ES a cache texture is a GL
// texture holding the frame's BGRA pixels (uploaded on the current context);
// the Metal cache is not there yet, so on Metal no cache is made. Render
// thread (the main thread here).
#include <cstdint>
#include <memory>

#include "PlatformLayer/AVFoundation/CVPixelBuffer.h"

struct CVTextureCache;
struct CVTextureCacheTexture;
using CVTextureCacheRef = std::shared_ptr<CVTextureCache>;
using CVTextureCacheTextureRef = std::shared_ptr<CVTextureCacheTexture>;

// Null (with "Error at CVOpenGLESTextureCacheCreate: %d") when none can be made.
CVTextureCacheRef CreateCVTextureCache();
// Null (with "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d") when none can be made.
CVTextureCacheTextureRef CreateTextureFromCVTextureCache(const CVTextureCacheRef& cache, const CVImageBufferRef& image, int32_t width, int32_t height);
void FlushCVTextureCache(const CVTextureCacheRef& cache);
// The GL texture name widened to a pointer-sized value; 0 for none.
uintptr_t GetTextureFromCVTextureCache(const CVTextureCacheTextureRef& texture);
// Cache textures alive, and made so far (tests).
int32_t GetLiveCVTextureCount();
int64_t GetCVTexturesMade();
