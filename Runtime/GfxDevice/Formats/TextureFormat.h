#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

// Texture formats: the format ids stored in texture assets and passed by the
// texture classes, the image code and script calls, with the sizes and
// predicates they share. Ids 1000 to 1002 exist only for CPU images.

enum : TextureFormat
{
#define TEXTURE_FORMAT(id, name, linear, srgb) kTexFormat##name = id,
#define TEXTURE_FORMAT_UNUSED(id)
#include "Runtime/GfxDevice/Formats/TextureFormats.inc"
#undef TEXTURE_FORMAT
#undef TEXTURE_FORMAT_UNUSED
    kTexFormatABGR32 = 1000,
    kTexFormatLuminance8 = 1001,
    kTexFormatARGB1555 = 1002,
};

// A format in its two colour spaces; an sRGB member of 0 means the linear
// member serves both.
struct GraphicsFormatPair
{
    GraphicsFormat linear;
    GraphicsFormat sRGB;
};

extern const GraphicsFormatPair kTextureFormatToGraphicsFormat[kTextureFormatCount];
extern const GraphicsFormatPair kRenderTextureFormatToGraphicsFormat[kRenderTextureFormatCount];

// The descriptor of a texture format in a colour space (0 linear, 1 sRGB).
// An id outside the table (from a file) gives 0, "None".
GraphicsFormat GetGraphicsFormat(TextureFormat format, int colorSpace);
// The descriptor of a render-texture format; an id outside the table gives 0.
GraphicsFormat GetGraphicsFormatForRenderTextureFormat(RenderTextureFormat format, bool sRGB);

// --- bytes and rows

// Bytes per pixel of an uncompressed format; 0 for compressed and unused ids.
int GetBytesPerPixel(TextureFormat format);
// width x bytes per pixel, in 64 bits; 0 for compressed formats.
int64_t GetRowBytesForFormat(int width, TextureFormat format);
// 0 for the compressed formats, else GetBytesPerPixel.
int GetUncompressedBytesPerPixel(TextureFormat format);
// 4 for the 4 x 4 block formats, else 1.
int GetTextureFormatBlockDimension(TextureFormat format);
// The block side of an ASTC format (its descriptor's square block); 0 for
// every other format.
int GetAstcBlockSide(TextureFormat format);

// --- predicates

// Whether format lies in the id range [first, last] (families are runs of ids).
constexpr bool TextureFormatInRange(TextureFormat format, TextureFormat first, TextureFormat last) { return format >= first && format <= last; }

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
bool IsFloat32TextureFormat(TextureFormat format);
bool IsHalfTextureFormat(TextureFormat format);
// Float and half formats, RGB9E5, BC6H.
bool IsFloatTextureFormat(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);
bool IsDepthRenderTextureFormat(RenderTextureFormat format);
bool IsFloatRenderTextureFormat(RenderTextureFormat format);

// --- image sizes, in 64 bits: every upload, copy, decoder and serialized
// form sizes its data with these.

uint64_t ComputeImageSize(int width, int height, TextureFormat format);
// ComputeImageSize of max(width >> level, 1) by max(height >> level, 1).
uint64_t ComputeMipLevelSize(int width, int height, TextureFormat format, int level);
// Levels 0..count-1; 0 when width or height is 0.
uint64_t ComputeMipChainSize(int width, int height, TextureFormat format, int count);
uint64_t ComputeFullMipChainSize(int width, int height, TextureFormat format);
// 1 + floor(log2(max(width, height, depth))).
int CalculateMipMapCount3D(int width, int height, int depth);
// Levels to skip so that the size fits the target: the larger difference of
// the rounded-up exponents of width and height, at least 0.
int CalculateMipLevelForSize(int width, int height, int targetWidth, int targetHeight);
// The smallest mip size the Metal back end creates for the format.
int GetMinimumMipSizeForFormat(TextureFormat format);
// Zeroed bytes the image code allocates past an image's pixels.
inline int GetImageAllocationPadding() { return kImageAllocationPadding; }

// Copies a block-compressed image into a larger block image, row of blocks by
// row of blocks; with clearPadding the rest of each destination block row and
// the block rows below the source are zeroed. Never writes past the
// destination's own blocks.
void CopyBlockImageWithPadding(TextureFormat format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth,
                               int dstHeight, bool clearPadding);

// --- device texture sizes

enum NonPowerOfTwoSupport : int32_t
{
    kNPOTNone = 0,
    kNPOTRestricted = 1,
    kNPOTFull = 2,
};

// The device answers that decide texture sizes. The device fills one from its
// capabilities; the format code depends on nothing above the core.
struct TextureSizeCaps
{
    int32_t npotSupport = kNPOTFull;
    bool compressedTexturesNeedPowerOfTwo = false;
};

// Whether the device takes non-power-of-two sizes: with mips only full
// support, without mips any.
bool HasNonPowerOfTwoSupport(bool hasMips, const TextureSizeCaps& caps);
// The size (width or height alone) of the device texture that holds data of
// the given size: whole 4 x 4 blocks, then powers of two where the device
// needs them.
int GetGPUTextureSize(int size, bool hasMips, TextureFormat format, const TextureSizeCaps& caps);
