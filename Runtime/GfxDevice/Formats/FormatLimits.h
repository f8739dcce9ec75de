#pragma once
#include <cstdint>

// Sizes of the pixel-format tables and the image code.

constexpr uint32_t kGraphicsFormatCount = 142;       // format descriptors, GraphicsFormat 0..141
constexpr uint32_t kTextureFormatCount = 64;         // texture formats stored in assets, 0..63
constexpr uint32_t kRenderTextureFormatCount = 26;   // render-texture formats 0..25
constexpr uint32_t kRenderTextureFormatNone = 26;    // a descriptor without a render-texture format
constexpr uint32_t kImageTextureFormatFirst = 1000;  // the CPU-only image formats 1000..1002
constexpr uint32_t kImageTextureFormatCount = 3;
constexpr uint32_t kFormatUsageCount = 4;            // usages of GetFormatUsageBits
constexpr int kImageAllocationPadding = 16;          // zeroed bytes allocated past an image's pixels
constexpr int kFormatNameCapacity = 48;              // longest display name plus its terminator, rounded up
