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

// Asynchronous upload manager.
constexpr int32_t kAsyncUploadSlotCount = 32;         // read slots in flight
constexpr int32_t kAsyncUploadPoolPrealloc = 32;      // commands and queue nodes made up front
constexpr int32_t kAsyncUploadSyncStepMs = 2;         // the time slice of a waiting caller
constexpr uint32_t kMebibyte = 1048576;
