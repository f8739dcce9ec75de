#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

class Texture2D;

// Encoded images (PNG or JPEG bytes in memory) decoded into a Texture2D's top
// level, bottom row first as textures store their rows. The caller owns the
// texture while it runs (it changes the pixel data); the decoders hold no
// shared state.

// Picks the decoder by the first byte (0xFF JPEG into RGB24, 0x89 PNG into
// ARGB32) and resizes the texture to the image. Data that cannot be decoded
// leaves the 8 x 8 RGB24 error picture in the texture and answers false, as
// does a texture that cannot take even that.
bool LoadImageIntoTexture(Texture2D& texture, const void* data, size_t size);
// The same, then rebuilds the mips and uploads whatever picture the texture
// now holds (the image or the error picture); answers the load's result.
bool LoadImageIntoTextureAndApply(Texture2D& texture, const void* data, size_t size);
// One decoder over the bytes into the texture's top level in the format;
// false when the header cannot be read, the texture cannot be prepared or
// the decode fails.
bool LoadJpegIntoTexture(Texture2D& texture, const void* data, size_t size, TextureFormat format);
bool LoadPngIntoTexture(Texture2D& texture, const void* data, size_t size, TextureFormat format);
