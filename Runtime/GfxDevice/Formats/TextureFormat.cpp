/*
 * Answers questions about texture formats by id: the matching graphics format, bytes per pixel,
 * block layout, image and mip sizes, and the size a device texture needs. Lookups index constant
 * tables whose rows come from shared lists, and a compile-time check ties each row's position to
 * its id. Sizes build on one another: a mip chain sums its levels, a level clamps its dimensions,
 * and ComputeImageSize does the arithmetic for one image. The predicates compare ids or ranges of
 * ids, so a new or renumbered format means checking each of them. There is no mutable state.
 */
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

#include <cstring>

#include "Runtime/GfxDevice/Formats/FormatArithmetic.h"

namespace
{
// Serves both unused table rows and ids past the tables. The lookups below bind references to it,
// which works because it has static storage.
constexpr GraphicsFormatPair kNoFormat = {0, 0};

// Bytes per pixel by texture format 0..63; compressed and unused ids have 0.
constexpr uint8_t kBytesPerPixel[kTextureFormatCount] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2,  // 0-9
    0, 0, 0, 2, 4, 2, 4, 8, 4, 8,   // 10-19
    16, 2, 4, 12, 0, 0, 0, 0, 0, 0, // 20-29
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 30-39
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 40-49
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 50-59
    0, 0, 2, 1,                     // 60-63
};
// The CPU image formats ABGR32, Luminance8 and ARGB1555.
constexpr uint8_t kImageBytesPerPixel[kImageTextureFormatCount] = {4, 1, 2};

// Narrower than IsCompressedTextureFormat: ids 30 to 33 and 48 to 59 are compressed but not listed
// here, so GetTextureFormatBlockDimension gives 1 for them and GetGPUTextureSize does not round
// them to multiples of 4.
bool IsFourByFourBlockFormat(TextureFormat format)
{
    return TextureFormatInRange(format, 10, 12) || TextureFormatInRange(format, 24, 29) || TextureFormatInRange(format, 34, 36) || TextureFormatInRange(format, 41, 47);
}

// The exponent of the smallest power of two not below the value.
int CeilLog2(int value)
{
    int exponent = 0;
    // The bound of 31 keeps the shift within a signed int. A value of 5 passes 1, 2 and 4 and
    // stops at 8, giving 3; values of 1 or less give 0, and values above 2^30 give 31.
    while (exponent < 31 && (1 << exponent) < value)
        ++exponent;
    return exponent;
}

// Copies the highest set bit of value - 1 into all lower bits, then adds 1. For 5 that is 4, then
// 7, then 8. Subtracting first keeps exact powers: 8 becomes 7 and returns to 8. Zero wraps around
// and comes back as 0, as does a value above 2^31.
uint32_t NextPowerOfTwo(uint32_t value)
{
    value -= 1;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

// The block side of the ASTC formats, 4 for every other block format.
uint32_t BlockDimensionForCopy(TextureFormat format)
{
    const int side = GetAstcBlockSide(format);
    return side != 0 ? static_cast<uint32_t>(side) : 4u;
}

// The default takes in whatever is not listed, uncompressed ids included, so the answer has
// meaning only for block formats. ASTC belongs there because its blocks are 16 bytes at any side
// length.
uint32_t BlockBytesForCopy(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatBC4:
    case kTexFormatETC_RGB:
    case kTexFormatATC_RGB:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SNorm:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGB_Punchthrough:
        return 8;
    default:
        return 16;
    }
}
} // namespace

// Unused ids still produce a row; without it the later rows would slide down and the id would no
// longer be the index.
const GraphicsFormatPair kTextureFormatToGraphicsFormat[kTextureFormatCount] = {
#define TEXTURE_FORMAT(id, name, linear, srgb) {linear, srgb},
#define TEXTURE_FORMAT_UNUSED(id) kNoFormat,
#include "Runtime/GfxDevice/Formats/TextureFormats.inc"
#undef TEXTURE_FORMAT
#undef TEXTURE_FORMAT_UNUSED
};

const GraphicsFormatPair kRenderTextureFormatToGraphicsFormat[kRenderTextureFormatCount] = {
#define RENDER_TEXTURE_FORMAT(id, linear, srgb) {linear, srgb},
#include "Runtime/GfxDevice/Formats/RenderTextureFormats.inc"
#undef RENDER_TEXTURE_FORMAT
};

namespace
{
// Includes the two format lists again with macros that expand each row into a comparison with a
// running counter, so a gap, a duplicate or a swapped pair makes the result false.
constexpr bool MapRowsAreInIdOrder()
{
    uint32_t expected = 0;
// Variadic, so that the unused-row macro can reuse it with just an id.
#define TEXTURE_FORMAT(id, ...) \
    if (id != expected++)       \
        return false;
#define TEXTURE_FORMAT_UNUSED(id) TEXTURE_FORMAT(id)
#include "Runtime/GfxDevice/Formats/TextureFormats.inc"
#undef TEXTURE_FORMAT
#undef TEXTURE_FORMAT_UNUSED
    // Catches rows missing at the end of the list, which the array declaration alone would
    // silently fill with zeros.
    if (expected != kTextureFormatCount)
        return false;
    // The render-texture list numbers its ids from 0 again.
    expected = 0;
#define RENDER_TEXTURE_FORMAT(id, ...) \
    if (id != expected++)              \
        return false;
#include "Runtime/GfxDevice/Formats/RenderTextureFormats.inc"
#undef RENDER_TEXTURE_FORMAT
    return expected == kRenderTextureFormatCount;
}
static_assert(MapRowsAreInIdOrder(), "format map rows are listed by id without gaps");
} // namespace

GraphicsFormat GetGraphicsFormat(TextureFormat format, int colorSpace)
{
    const GraphicsFormatPair& pair = format < kTextureFormatCount ? kTextureFormatToGraphicsFormat[format] : kNoFormat;
    // Any colorSpace other than 1 selects the linear member, and so does a format without an sRGB
    // variant.
    return colorSpace == 1 && pair.sRGB != 0 ? pair.sRGB : pair.linear;
}

GraphicsFormat GetGraphicsFormatForRenderTextureFormat(RenderTextureFormat format, bool sRGB)
{
    const GraphicsFormatPair& pair = format < kRenderTextureFormatCount ? kRenderTextureFormatToGraphicsFormat[format] : kNoFormat;
    return sRGB && pair.sRGB != 0 ? pair.sRGB : pair.linear;
}

int GetBytesPerPixel(TextureFormat format)
{
    if (format < kTextureFormatCount)
        return kBytesPerPixel[format];
    // CPU image ids lie far above the main table, so they are rebased to index a small table of
    // their own: kTexFormatLuminance8 reads the entry 1.
    if (format - kImageTextureFormatFirst < kImageTextureFormatCount)
        return kImageBytesPerPixel[format - kImageTextureFormatFirst];
    return 0;
}

// The width is widened before multiplying; 200,000,000 pixels of 16 bytes would overflow an int.
int64_t GetRowBytesForFormat(int width, TextureFormat format) { return static_cast<int64_t>(width) * GetBytesPerPixel(format); }

int GetUncompressedBytesPerPixel(TextureFormat format) { return IsCompressedTextureFormat(format) ? 0 : GetBytesPerPixel(format); }

int GetTextureFormatBlockDimension(TextureFormat format) { return IsFourByFourBlockFormat(format) ? 4 : 1; }

bool IsValidTextureFormat(TextureFormat format)
{
    // Rejects 0, 28, 29, 37 to 40 and everything above 63, including the CPU image ids. Ids 28 and
    // 29 nevertheless count as compressed and as 4 x 4 block formats in the other predicates.
    return TextureFormatInRange(format, 1, 27) || TextureFormatInRange(format, 30, 36) || TextureFormatInRange(format, 41, 63);
}

int GetAstcBlockSide(TextureFormat format)
{
    // Without this range test a format outside ASTC would return its own descriptor's block width
    // instead of 0, and callers use 0 to mean "not ASTC".
    if (!TextureFormatInRange(format, kTexFormatASTC4X4_RGB, kTexFormatASTC12X12_RGB) &&
        !TextureFormatInRange(format, kTexFormatASTC4X4_RGBA, kTexFormatASTC12X12_RGBA))
        return 0;
    return GetDesc(GetGraphicsFormat(format, 0)).blockWidth;
}

bool IsCompressedTextureFormat(TextureFormat format)
{
    return TextureFormatInRange(format, 10, 12) || TextureFormatInRange(format, 24, 36) || TextureFormatInRange(format, 41, 59);
}

bool IsFloat32TextureFormat(TextureFormat format)
{
    return format == kTexFormatARGBFloat || TextureFormatInRange(format, kTexFormatRFloat, kTexFormatRGBAFloat) || format == kTexFormatRGBFloat;
}

bool IsHalfTextureFormat(TextureFormat format) { return TextureFormatInRange(format, kTexFormatRHalf, kTexFormatRGBAHalf); }

bool IsFloatTextureFormat(TextureFormat format)
{
    // The range from kTexFormatRHalf to kTexFormatRGBAFloat spans both the half and the 32-bit
    // runs.
    return format == kTexFormatARGBFloat || TextureFormatInRange(format, kTexFormatRHalf, kTexFormatRGBAFloat) || TextureFormatInRange(format, 22, 24);
}

bool HasAlphaTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case 1: case 2: case 4: case 5: case 6: case 9: case 11: case 12: case 13: case 14: case 17: case 20: case 25:
    case 31: case 33: case 36: case 46: case 47: case 54: case 55: case 56: case 57: case 58: case 59: case 61:
        return true;
    default:
        return false;
    }
}

bool IsDepthRenderTextureFormat(RenderTextureFormat format) { return format == 1 || format == 3; }

bool IsFloatRenderTextureFormat(RenderTextureFormat format)
{
    switch (format)
    {
    case 2: case 13: case 15:          // half
    case 11: case 12: case 14: case 22: // float
        return true;
    default:
        return false;
    }
}

uint64_t ComputeImageSize(int width, int height, TextureFormat format)
{
    // Also makes the unsigned casts below lossless.
    if (width <= 0 || height <= 0)
        return 0;
    const uint64_t w = static_cast<uint32_t>(width);
    const uint64_t h = static_cast<uint32_t>(height);
    // Partial blocks count as whole ones: a 5 x 5 image covers 2 x 2 blocks, so 32 bytes with
    // 8-byte blocks and 64 with 16-byte ones. A 1 x 1 mip still takes a full block.
    const uint64_t blocks4 = uint64_t{CeilDiv(static_cast<uint32_t>(width), 4)} * CeilDiv(static_cast<uint32_t>(height), 4);
    switch (format)
    {
    // 8-byte 4 x 4 blocks. ETC and the 8-byte EAC and ETC2 formats take whole
    // blocks too: their decoders and the block copy read 4 x 4 blocks.
    case kTexFormatDXT1: case kTexFormatBC4: case kTexFormatATC_RGB:
    case kTexFormatETC_RGB: case kTexFormatEAC_R: case kTexFormatEAC_R_SNorm: case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGB_Punchthrough: case kTexFormatETC_RGB_Alt:
        return blocks4 * 8;
    // 16-byte 4 x 4 blocks.
    case kTexFormatDXT3: case kTexFormatDXT5: case kTexFormatBC6H: case kTexFormatBC7: case kTexFormatBC5: case kTexFormatATC_RGBA:
    case kTexFormatEAC_RG: case kTexFormatEAC_RG_SNorm: case kTexFormatETC2_RGBA: case kTexFormatETC2_RGBA_Alt:
    case kTexFormatASTC4X4_RGB: case kTexFormatASTC4X4_RGBA:
        return blocks4 * 16;
    case kTexFormatPVRTC2BPP_RGB: case kTexFormatPVRTC2BPP_RGBA:
        // PVRTC data never goes below 2 x 2 blocks, so small sizes are raised to 16 x 8 here and 8
        // x 8 in the 4-bit case. A 4 x 4 image therefore takes 32 bytes in either; adding 7 rounds
        // bits up to bytes.
        return ((w > 16 ? w : 16) * (h > 8 ? h : 8) * 2 + 7) / 8;
    case kTexFormatPVRTC4BPP_RGB: case kTexFormatPVRTC4BPP_RGBA:
        return ((w > 8 ? w : 8) * (h > 8 ? h : 8) * 4 + 7) / 8;
    case kTexFormatYUV:
        return w * h * 2;
    case kTexFormatASTC5X5_RGB: case kTexFormatASTC6X6_RGB: case kTexFormatASTC8X8_RGB: case kTexFormatASTC10X10_RGB:
    case kTexFormatASTC12X12_RGB: case kTexFormatASTC5X5_RGBA: case kTexFormatASTC6X6_RGBA: case kTexFormatASTC8X8_RGBA:
    case kTexFormatASTC10X10_RGBA: case kTexFormatASTC12X12_RGBA:
    {
        const uint32_t side = BlockDimensionForCopy(format);
        // Blocks are 16 bytes whatever their side: 100 x 100 pixels in 6 x 6 blocks is 17 x 17 x
        // 16 = 4624 bytes.
        return uint64_t{CeilDiv(static_cast<uint32_t>(width), side)} * CeilDiv(static_cast<uint32_t>(height), side) * 16;
    }
    default:
        // Rows are tightly packed, without alignment. A format with 0 bytes per pixel, such as an
        // unused id, ends up with size 0.
        return h * static_cast<uint64_t>(GetRowBytesForFormat(width, format));
    }
}

uint64_t ComputeMipLevelSize(int width, int height, TextureFormat format, int level)
{
    // Shifting a 32-bit int by a negative count or by 32 and more is undefined, so the level is
    // clamped first.
    if (level < 0 || level > 31)
        level = level < 0 ? 0 : 31;
    const int levelWidth = width >> level;
    const int levelHeight = height >> level;
    // The short side stops at 1 while the long one keeps halving: 8 x 2 at level 2 is 2 x 1. A
    // width or height of 0 also becomes 1 here, so ComputeImageSize's own zero check does not see
    // it.
    return ComputeImageSize(levelWidth > 1 ? levelWidth : 1, levelHeight > 1 ? levelHeight : 1, format);
}

uint64_t ComputeMipChainSize(int width, int height, TextureFormat format, int count)
{
    // Needed because ComputeMipLevelSize would count an empty image as 1 pixel wide or high.
    if (width == 0 || height == 0)
        return 0;
    uint64_t size = 0;
    for (int level = 0; level < count; ++level)
        size += ComputeMipLevelSize(width, height, format, level);
    return size;
}

uint64_t ComputeFullMipChainSize(int width, int height, TextureFormat format)
{
    // An 8 x 8 DXT1 texture has 4 levels of 32, 8, 8 and 8 bytes, 56 in total.
    return ComputeMipChainSize(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    int largest = width > height ? width : height;
    largest = largest > depth ? largest : depth;
    int count = 1;
    // Halves until 1 remains: 256 x 64 x 1 gives 9 levels. Sizes of 1 or less give one level.
    while (largest > 1)
    {
        largest >>= 1;
        ++count;
    }
    return count;
}

int CalculateMipLevelForSize(int width, int height, int targetWidth, int targetHeight)
{
    // With width 1000 and target 256 the exponents are 10 and 8, so two levels are skipped and 250
    // pixels remain. The axis that needs more skipping decides.
    const int byWidth = CeilLog2(width) - CeilLog2(targetWidth);
    const int byHeight = CeilLog2(height) - CeilLog2(targetHeight);
    const int level = byWidth > byHeight ? byWidth : byHeight;
    return level > 0 ? level : 0;
}

int GetMinimumMipSizeForFormat(TextureFormat format)
{
    if (format == kTexFormatPVRTC2BPP_RGB || format == kTexFormatPVRTC2BPP_RGBA)
        return 16;
    if (format == kTexFormatPVRTC4BPP_RGB || format == kTexFormatPVRTC4BPP_RGBA || format == kTexFormatETC_RGB_Alt ||
        format == kTexFormatETC2_RGBA_Alt)
        return 8;
    if (TextureFormatInRange(format, 10, 12) || TextureFormatInRange(format, 24, 27) || TextureFormatInRange(format, 34, 36) || TextureFormatInRange(format, 41, 47))
        return 4;
    return 1;
}

void CopyBlockImageWithPadding(TextureFormat format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth,
                               int dstHeight, bool clearPadding)
{
    // Returns before any clearing, so an empty source leaves the destination untouched even with
    // clearPadding.
    if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return;
    const uint32_t side = BlockDimensionForCopy(format);
    const uint32_t blockBytes = BlockBytesForCopy(format);
    // Rows are counted in blocks: 6 pixels of DXT1 make 2 blocks, 16 bytes.
    const size_t srcRowBytes = size_t{CeilDiv(static_cast<uint32_t>(srcWidth), side)} * blockBytes;
    const size_t dstRowBytes = size_t{CeilDiv(static_cast<uint32_t>(dstWidth), side)} * blockBytes;
    const uint32_t srcRows = CeilDiv(static_cast<uint32_t>(srcHeight), side);
    const uint32_t dstRows = CeilDiv(static_cast<uint32_t>(dstHeight), side);
    // Taking the smaller extent on both axes also covers a destination smaller than the source.
    const size_t copyBytes = srcRowBytes < dstRowBytes ? srcRowBytes : dstRowBytes;
    const uint32_t copyRows = srcRows < dstRows ? srcRows : dstRows;
    for (uint32_t row = 0; row < copyRows; ++row)
    {
        // Source and destination rows have different lengths, so each side advances by its own.
        // The two buffers must not overlap, as memcpy requires.
        uint8_t* dstRow = dst + row * dstRowBytes;
        std::memcpy(dstRow, src + row * srcRowBytes, copyBytes);
        if (clearPadding)
            std::memset(dstRow + copyBytes, 0, dstRowBytes - copyBytes);
    }
    // The remaining rows are contiguous, so one call clears them. Going from 4 x 4 to 8 x 8 in
    // DXT1, the loop copies 8 bytes and clears 8, then this clears a row of 16.
    if (clearPadding && dstRows > copyRows)
        std::memset(dst + copyRows * dstRowBytes, 0, (dstRows - copyRows) * dstRowBytes);
}

bool HasNonPowerOfTwoSupport(bool hasMips, const TextureSizeCaps& caps)
{
    // Depends on the enum values rising with the level of support.
    return hasMips ? caps.npotSupport == kNPOTFull : caps.npotSupport > kNPOTNone;
}

int GetGPUTextureSize(int size, bool hasMips, TextureFormat format, const TextureSizeCaps& caps)
{
    // A negative size becomes 0, and 0 passes through all the roundings below unchanged.
    uint32_t result = size > 0 ? static_cast<uint32_t>(size) : 0;
    // Done before the power-of-two steps, whose results then stay multiples of 4: 2 becomes 4, and
    // 100 stays 100 before possibly rising to 128.
    if (IsFourByFourBlockFormat(format))
        result = (result + 3) & ~3u;
    if (IsCompressedTextureFormat(format) && caps.npotSupport <= kNPOTRestricted && caps.compressedTexturesNeedPowerOfTwo)
        result = NextPowerOfTwo(result);
    // May follow the rounding above; a size that is already a power of two does not change again.
    if (!HasNonPowerOfTwoSupport(hasMips, caps))
        result = NextPowerOfTwo(result);
    return static_cast<int>(result);
}
