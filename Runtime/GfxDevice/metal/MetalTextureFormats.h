#pragma once
#include <cstdint>

#include "PlatformLayer/Metal/MTLTypes.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

// A texture format's Metal pixel format and the engine format its pixels
// are uploaded in (itself, unless Metal lacks the layout).
struct MetalTextureFormat
{
    MTLPixelFormat pixelFormat; // 0 (invalid) for formats Metal cannot make
    TextureFormat uploadFormat;
};
MetalTextureFormat TextureFormatToMetalPixelFormat(TextureFormat format, bool sRGB);
// The pixel format of a render-texture format; 0 for formats without one.
MTLPixelFormat RenderTextureFormatToMetalPixelFormat(RenderTextureFormat format, bool sRGB);
bool IsRenderTexturePixelFormat(MTLPixelFormat format);
// The side of a compressed format's block (PVRTC 2 bpp: 16), 1 for the others.
uint32_t GetPixelFormatBlockDimension(MTLPixelFormat format);
// The smallest level side a format stores: 16 for PVRTC 2 bpp, 8 for PVRTC
// 4 bpp, 4 for the 4 x 4 block families, 1 for ASTC and uncompressed formats.
int GetMinimumTextureSize(TextureFormat format);
