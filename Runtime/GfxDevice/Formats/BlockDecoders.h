#pragma once
// The block decoders behind DecompressNativeTextureFormat, one per family.
// Internal to the format code: callers use TextureDecompression.h. Each
// decodes a width x height image into 32-bit R, G, B, A rows of dstWidth
// pixels, writing only the pixels inside dstWidth x dstHeight, and reads
// only the blocks the image covers. No state between calls: any thread.
#include <cstdint>

namespace blockdecode
{
enum class EtcKind
{
    Rgb,             // ETC1 and ETC2 RGB: 8-byte blocks, alpha 255
    RgbPunchthrough, // ETC2 with one-bit alpha: 8-byte blocks
    Rgba,            // ETC2 RGBA: an EAC alpha block, then an ETC2 colour block
};

void DecodeEtc(EtcKind kind, int width, int height, const uint8_t* src, int dstWidth, int dstHeight, uint8_t* dst);
// bitsPerPixel 2 or 4.
void DecodePvrtc(int bitsPerPixel, int width, int height, const uint8_t* src, int dstWidth, int dstHeight, uint8_t* dst);
// Square blocks of blockSide pixels; false when the codec refuses.
bool DecodeAstc(int blockSide, int width, int height, const uint8_t* src, int dstWidth, int dstHeight, uint8_t* dst);

// The 4 x 4 pixels of one ETC2 RGB block (or punch-through block) as R, G, B,
// A bytes in raster order; and one EAC alpha block's 16 alphas, raster order.
void DecodeEtc2ColorBlock(uint64_t block, bool punchthrough, uint8_t out[64]);
void DecodeEacAlphaBlock(uint64_t block, uint8_t out[16]);
} // namespace blockdecode
