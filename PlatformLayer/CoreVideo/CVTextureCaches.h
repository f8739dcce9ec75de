#pragma once
// CoreVideo's texture caches: textures made from BGRA pixel buffers for
// OpenGL ES or Metal. A Metal cache texture shares the pixel buffer's
// memory. An OpenGL ES cache texture is a GL texture on the cache's context
// (current while it is made, flushed and released) that gets the buffer's
// pixels when it is made and again at each flush of its cache.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "PlatformLayer/AVFoundation/CVPixelBuffer.h"

class MTLDevice;
class MTLTexture;

using CVReturn = int32_t;
constexpr CVReturn kCVReturnSuccess = 0;
constexpr CVReturn kCVReturnInvalidArgument = -6661;
constexpr CVReturn kCVReturnInvalidPixelFormat = -6680;
constexpr CVReturn kCVReturnInvalidSize = -6681;

struct CVOpenGLESTextureCache;
struct CVOpenGLESTexture;
struct CVMetalTextureCache;
struct CVMetalTexture;
using CVOpenGLESTextureCacheRef = std::shared_ptr<CVOpenGLESTextureCache>;
using CVOpenGLESTextureRef = std::shared_ptr<CVOpenGLESTexture>;
using CVMetalTextureCacheRef = std::shared_ptr<CVMetalTextureCache>;
using CVMetalTextureRef = std::shared_ptr<CVMetalTexture>;

// A cache or cache texture of either API, told apart by the rendering API
// that made it.
using CVTextureCacheRef = std::shared_ptr<void>;
using CVTextureCacheTextureRef = std::shared_ptr<void>;

// The context is an EAGLContext handle (EAGLContext::GetHandle).
CVReturn CVOpenGLESTextureCacheCreate(uint64_t context, CVOpenGLESTextureCacheRef* cacheOut);
// Target GL_TEXTURE_2D, format BGRA (0x80E1), type GL_UNSIGNED_BYTE, plane 0,
// the image's own size; the cache's context must be current.
CVReturn CVOpenGLESTextureCacheCreateTextureFromImage(const CVOpenGLESTextureCacheRef& cache, const CVImageBufferRef& image, uint32_t target,
                                                      int32_t internalFormat, int32_t width, int32_t height, uint32_t format, uint32_t type,
                                                      size_t planeIndex, CVOpenGLESTextureRef* textureOut);
uint32_t CVOpenGLESTextureGetName(const CVOpenGLESTextureRef& texture);
// Gives every live texture of the cache its pixel buffer's current pixels.
void CVOpenGLESTextureCacheFlush(const CVOpenGLESTextureCacheRef& cache, uint64_t options);

CVReturn CVMetalTextureCacheCreate(MTLDevice* device, CVMetalTextureCacheRef* cacheOut);
// A four-byte BGRA format (80 or 81), plane 0, the image's own size.
CVReturn CVMetalTextureCacheCreateTextureFromImage(const CVMetalTextureCacheRef& cache, const CVImageBufferRef& image, uint32_t pixelFormat,
                                                   int32_t width, int32_t height, size_t planeIndex, CVMetalTextureRef* textureOut);
// The texture stays valid while the cache texture is held.
MTLTexture* CVMetalTextureGetTexture(const CVMetalTextureRef& texture);
// The textures share their buffers' memory: nothing to bring in step.
void CVMetalTextureCacheFlush(const CVMetalTextureCacheRef& cache, uint64_t options);

// Cache textures of either kind alive, and made so far (tests).
int32_t GetLiveCVTextureCount();
int64_t GetCVTexturesMade();

namespace corevideo_detail
{
void CountTextureMade();
void CountTextureGone();
} // namespace corevideo_detail
