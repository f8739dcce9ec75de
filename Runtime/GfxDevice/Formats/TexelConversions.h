#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

// One texel of a texture format to a colour and back, for the CPU pixel
// operations. The texel pointer must be valid for the format's bytes per
// pixel. A format without a reader or writer logs an error and leaves the
// output (or the texel) unchanged. No state: any thread.

void ReadTexel32(const void* texel, TextureFormat format, ColorRGBA32& out);
void ReadTexelFloat(const void* texel, TextureFormat format, ColorRGBAf& out);
void WriteTexel32(void* texel, ColorRGBA32 color, TextureFormat format);
void WriteTexelFloat(void* texel, const ColorRGBAf& color, TextureFormat format);

// A shared-exponent texel (RGB9E5) as 8-bit channels, clamped.
ColorRGBA32 RGB9E5ToColor32(const void* texel);
