#pragma once
#include <cstdint>

// Limits and fixed values of the texture classes and the asynchronous upload.

constexpr int32_t kMaxTextureInitSize = 16384;        // largest width or height InitTexture accepts
constexpr int32_t kTextureAllocationAlignment = 32;   // pixel buffers of textures
constexpr int32_t kDefaultUserMinAniso = 1;           // anisotropy limits of the per-texture mode
constexpr int32_t kDefaultUserMaxAniso = 16;
constexpr int32_t kForcedMinAniso = 9;                // limits of the forced mode
constexpr int32_t kForcedMaxAniso = 16;
constexpr int32_t kMaxAnisoLevel = 16;                // SetGlobalAnisoLimits clamps into 1..16
constexpr int32_t kTexture2DMemorySize = 232;         // the memory-size query's fixed answer
constexpr int32_t kUploadSkipMinimumSize = 8;         // master limit never skips a level below 8 pixels
constexpr int32_t kTexture2DClassVersion = 2;
constexpr int32_t kGLTextureSettingsVersion = 2;
constexpr int32_t kLightmapFormatPadOnly = 6;         // usage mode that pads instead of scaling

// Cubemaps, arrays and volumes.
constexpr int32_t kCubemapFaceCount = 6;              // faces of a cubemap, and per cubemap of a cube array
constexpr uint32_t kTexture3DMaxSize = 2048;          // largest volume side, compared unsigned
constexpr int32_t kTexture3DClassVersion = 2;         // version 1 stored a mip flag instead of the count
constexpr uint64_t kTextureBufferSizeLimit = uint64_t{1} << 31; // array, cube-array and volume buffers stay below 2 GB

// Built-in textures.
constexpr int kBuiltinTexture2DHideFlags = 125;       // the generic 2D built-ins
constexpr int kBuiltinTextureHideFlags = 61;          // cubemaps, dither masks and the other dimensions' defaults

// Asynchronous upload manager.
constexpr int32_t kAsyncUploadSlotCount = 32;         // read slots in flight
constexpr int32_t kAsyncUploadPoolPrealloc = 32;      // commands and queue nodes made up front
constexpr int32_t kAsyncUploadSyncStepMs = 2;         // the time slice of a waiting caller
constexpr uint32_t kMebibyte = 1048576;

// Render textures and the temporary pool.
constexpr int32_t kRenderTextureMinReducedSize = 4;   // size reduction halves down to 4 x 4, then gives up
constexpr int32_t kRenderTextureMaxAntiAliasing = 32; // samples searched from at most 32
constexpr int32_t kRenderTextureDimensionMin = 2;     // 2D
constexpr int32_t kRenderTextureDimensionMax = 6;     // cube array
constexpr int32_t kRenderTextureMaxDepthFormat = 2;   // 24-bit
constexpr int32_t kRenderTexturePoolMaxAge = 15;      // ageing passes a free temporary texture survives each frame
constexpr int32_t kRenderTexturePoolHideFlags = 61;   // temporary textures are hidden and never saved
constexpr uint32_t kRenderTexturePoolMatchFlags = 0x154; // flag bits a free temporary texture must share with a request
constexpr uint32_t kRenderTexturePoolBubbleSize = 4096;  // bytes of each block bubble of the free entries
constexpr int kCreatedFromCodeAwakeMode = 4;          // the awake mode of objects the engine makes in code
