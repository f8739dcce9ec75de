/*
 * Answers questions about pixel formats from one constant descriptor table in which the format id
 * is the row index: sizes, channel layout, numeric kind and display name. Ids outside the table
 * are read as descriptor 0, so a lookup by id stays inside the array. Display names are assembled
 * once from the descriptors and then handed out as pointers into static storage. Image conversion
 * takes its row lengths and image sizes from the same descriptors, then passes compressed sources
 * to the decompressor and other sources to the blitter through image views.
 */
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureDecompression.h"
#include "Runtime/GfxDevice/Formats/FormatArithmetic.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
// Short flag names, so that the rows of the table read like a format list.
namespace desc_flags
{
constexpr uint32_t Comp = kFormatFlagCompressed;
constexpr uint32_t Pack = kFormatFlagPacked;
constexpr uint32_t sRGB = kFormatFlagSRGB;
constexpr uint32_t Norm = kFormatFlagNormalized;
constexpr uint32_t Uns = kFormatFlagUnsigned;
constexpr uint32_t Sgn = kFormatFlagSigned;
constexpr uint32_t Int = kFormatFlagInteger;
constexpr uint32_t Flt = kFormatFlagFloat;
constexpr uint32_t Dep = kFormatFlagDepth;
constexpr uint32_t Stn = kFormatFlagStencil;
constexpr uint32_t BR = kFormatFlagBitRateSized;
} // namespace desc_flags

using namespace desc_flags;

// Constant-initialised: the table exists before any code runs, so concurrent
// first readers need no guard.
constexpr FormatDesc kFormatDescs[] = {
#define FORMAT_DESC(id, bytes, bw, bh, bd, c0, c1, c2, c3, fallback, alpha, tex, rt, colors, alphas, name, flags) \
    {bytes, bw, bh, bd, {c0, c1, c2, c3}, fallback, alpha, tex, rt, colors, alphas, name, flags},
#include "Runtime/GfxDevice/Formats/GraphicsFormatDescs.inc"
#undef FORMAT_DESC
};
// GetDesc clamps against kGraphicsFormatCount, not against the array's own length, so a missing
// row would let a valid id read past the end.
static_assert(sizeof(kFormatDescs) / sizeof(kFormatDescs[0]) == kGraphicsFormatCount, "one descriptor per graphics format");

// Expands the row list a second time and keeps only the ids, so each row turns into one comparison
// with a running counter. The table above drops the id column; without this check a misplaced row
// would describe the wrong format. A row with id 5 right after row 3 is compared with 4 and makes
// the result false.
constexpr bool RowsAreInIdOrder()
{
    uint32_t expected = 0;
#define FORMAT_DESC(id, ...) \
    if (id != expected++)    \
        return false;
#include "Runtime/GfxDevice/Formats/GraphicsFormatDescs.inc"
#undef FORMAT_DESC
    return true;
}
static_assert(RowsAreInIdOrder(), "descriptor rows are listed by id without gaps");

// Literal ids, with the range inclusive at both ends. The static_asserts do not tie them to
// particular rows, so renumbering rows means updating these too.
constexpr GraphicsFormat kPVRTCFirst = 103, kPVRTCLast = 110;
constexpr GraphicsFormat kYUVFormat = 136, kVideoFormat = 141;

// The first rule that applies, in this order.
const char* NumericKindSuffix(GraphicsFormat format, uint32_t flags)
{
    const bool isUnsigned = (flags & kFormatFlagUnsigned) != 0;
    const bool isSigned = (flags & kFormatFlagSigned) != 0;
    const bool isFloat = (flags & kFormatFlagFloat) != 0;
    const bool isNormalized = (flags & kFormatFlagNormalized) != 0;
    // Also true for float formats without the normalized flag, which is why the float tests come
    // before the integer ones below.
    const bool isUnnormalized = IsUnnormalizedFormat(format);
    // Tested first: an sRGB format that is also normalized and unsigned reads "sRGB", not "UNorm".
    if (flags & kFormatFlagSRGB)
        return " sRGB";
    if (isFloat && isUnsigned)
        return " UFloat";
    if (isFloat && isSigned)
        return " SFloat";
    if (isNormalized && isUnsigned)
        return " UNorm";
    if (isNormalized && isSigned)
        return " SNorm";
    if (isUnnormalized && isUnsigned)
        return " UInt";
    if (isUnnormalized && isSigned)
        return " SInt";
    return "";
}

// Joins up to three parts: channel letters or stored name, then bits per channel or the compressed
// layout, then the numeric kind. A four-byte, four-channel descriptor with components 0, 1, 2, 3
// that is normalized and unsigned gives "RGBA", then 4 * 8 / 4 = 8, then " UNorm".
void BuildFormatName(GraphicsFormat format, char (&name)[kFormatNameCapacity])
{
    if (format == 0)
    {
        std::snprintf(name, sizeof(name), "None");
        return;
    }
    if (format == kYUVFormat || format == kVideoFormat)
    {
        std::snprintf(name, sizeof(name), "YUV");
        return;
    }
    const FormatDesc& desc = kFormatDescs[format];
    size_t length = 0;
    auto append = [&](const char* text) {
        // snprintf returns the length the text needed, not what it wrote, so length is a valid
        // offset only while the entire name fits. A longer name in the table calls for a larger
        // kFormatNameCapacity.
        length += static_cast<size_t>(std::snprintf(name + length, sizeof(name) - length, "%s", text));
    };
    if (desc.flags & kFormatFlagPacked)
        append(desc.name);
    else if (IsAlphaOnlyFormat(format))
        append("Alpha");
    else
    {
        // Indexed by FormatComponent; the constant slots 4 and 5 add no letter.
        static const char* const kChannelLetters[] = {"R", "G", "B", "A", "", ""};
        for (uint8_t component : desc.components)
            append(kChannelLetters[component]);
    }

    if (desc.flags & kFormatFlagCompressed)
    {
        append(" Compressed ");
        append(desc.name);
    }
    else if (!(desc.flags & kFormatFlagPacked))
    {
        const uint32_t channels = desc.colorComponents + desc.alphaComponents;
        char bits[8];
        // A descriptor without channels prints 0 instead of dividing by zero.
        std::snprintf(bits, sizeof(bits), "%u", channels == 0 ? 0u : desc.blockSize * 8u / channels);
        append(bits);
    }

    if (!(desc.flags & (kFormatFlagDepth | kFormatFlagStencil)))
        append(NumericKindSuffix(format, desc.flags));
}

struct FormatNames
{
    char names[kGraphicsFormatCount][kFormatNameCapacity];

    FormatNames()
    {
        for (GraphicsFormat format = 0; format < kGraphicsFormatCount; ++format)
            BuildFormatName(format, names[format]);
    }
};

// Bytes of one tightly packed row. The product is formed in 64 bits before the division so that it
// cannot overflow int, and a block width of 0 gives 0 instead of a division by zero.
int NaturalRowBytes(GraphicsFormat format, int width)
{
    const FormatDesc& desc = GetDesc(format);
    if (desc.blockWidth == 0)
        return 0;
    return static_cast<int>(static_cast<int64_t>(width) * desc.blockSize / desc.blockWidth);
}
} // namespace

const FormatDesc& GetDesc(GraphicsFormat format)
{
    return kFormatDescs[format < kGraphicsFormatCount ? format : 0];
}

// Infers the component width by integer division: 16 bytes over 4 channels give 4. A float layout
// that packs 3 channels into 4 bytes gives 1, so it counts as neither single nor half.
bool IsFloat32Format(GraphicsFormat format)
{
    const FormatDesc& desc = GetDesc(format);
    const uint32_t channels = desc.colorComponents + desc.alphaComponents;
    return (desc.flags & kFormatFlagFloat) && channels != 0 && desc.blockSize / channels == 4;
}

bool IsHalfFormat(GraphicsFormat format)
{
    const FormatDesc& desc = GetDesc(format);
    const uint32_t channels = desc.colorComponents + desc.alphaComponents;
    return (desc.flags & kFormatFlagFloat) && channels != 0 && desc.blockSize / channels == 2;
}

bool IsAlphaOnlyFormat(GraphicsFormat format)
{
    const FormatDesc& desc = GetDesc(format);
    return desc.alphaComponents == 1 && desc.colorComponents == 0;
}

bool IsUnnormalizedFormat(GraphicsFormat format)
{
    const uint32_t flags = GetDesc(format).flags;
    return !(flags & kFormatFlagNormalized) || (flags & kFormatFlagInteger);
}

uint32_t GetMinimumDimension(GraphicsFormat format)
{
    const FormatDesc& desc = GetDesc(format);
    if (!(desc.flags & kFormatFlagBitRateSized))
        return 1;
    uint32_t largest = desc.blockWidth > desc.blockHeight ? desc.blockWidth : desc.blockHeight;
    return largest > desc.blockDepth ? largest : desc.blockDepth;
}

uint64_t ComputeMipmapSize(int width, int height, GraphicsFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    const FormatDesc& desc = GetDesc(format);
    const uint64_t w = static_cast<uint32_t>(width);
    const uint64_t h = static_cast<uint32_t>(height);
    // Tested before the compressed flag, so these formats are sized by bits per pixel and not by
    // whole blocks. With a 16 x 8 block of 32 bytes, 256 / 16 / 8 is 2 bits per pixel; an 8 x 8
    // image is raised to 16 x 8 and takes 2 * 128 / 8 = 32 bytes.
    if (format >= kPVRTCFirst && format <= kPVRTCLast)
    {
        // Each side is raised to the block's own side: a 2 bpp image is at
        // least 16 x 8 pixels, as the texture-format sizes count it.
        const uint64_t bitsPerPixel = desc.blockSize * 8u / desc.blockWidth / desc.blockHeight;
        const uint64_t paddedWidth = w > desc.blockWidth ? w : desc.blockWidth;
        const uint64_t paddedHeight = h > desc.blockHeight ? h : desc.blockHeight;
        return (bitsPerPixel * paddedWidth * paddedHeight + 7) / 8;
    }
    // Partial blocks at the edges count in full: 5 x 5 pixels in 4 x 4 blocks of 8 bytes take 2 *
    // 2 * 8 = 32 bytes. The first factor is widened so that the entire product is 64-bit.
    if (desc.flags & kFormatFlagCompressed)
        return uint64_t{CeilDiv(static_cast<uint32_t>(height), desc.blockHeight)} * CeilDiv(static_cast<uint32_t>(width), desc.blockWidth) *
               desc.blockSize;
    return w * h * desc.blockSize;
}

uint64_t ComputeTextureSize(int width, int height, int depth, GraphicsFormat format)
{
    return depth <= 0 ? 0 : ComputeMipmapSize(width, height, format) * static_cast<uint32_t>(depth);
}

const char* GetFormatName(GraphicsFormat format)
{
    // Built by the first caller; the language makes concurrent first calls wait for the
    // constructor. The array is constant afterwards, so returned pointers stay valid and need no
    // lock.
    static const FormatNames s_Names;
    return s_Names.names[format < kGraphicsFormatCount ? format : 0];
}

void WarnFormatNotSupported(GraphicsFormat format)
{
    PrintConsoleMessage("WARNING: %s format is not supported, decompressing texture\n", GetFormatName(format));
}

bool ConvertImages(GraphicsFormat srcFormat, const void* srcData, GraphicsFormat dstFormat, void* dstData, int dstRowBytes, int width,
                   int height, int count)
{
    // The same width and height are passed for both sides, so nothing is scaled. Neither
    // dstRowBytes nor count reaches the decompressor.
    if (IsCompressedFormat(srcFormat))
        return DecompressNativeTextureFormat(GetTextureFormat(srcFormat), GetTextureFormat(dstFormat), width, height, srcData, width, height,
                                             dstData);
    const int srcRowBytes = NaturalRowBytes(srcFormat, width);
    const uint64_t srcImageSize = ComputeMipmapSize(width, height, srcFormat);
    const uint64_t dstImageSize = ComputeMipmapSize(width, height, dstFormat);
    const TextureFormat srcTextureFormat = GetTextureFormat(srcFormat);
    const TextureFormat dstTextureFormat = GetTextureFormat(dstFormat);
    // Views drop the pointer of a format the image code does not handle, so
    // such images are skipped; a missing buffer is never offset.
    uint64_t srcOffset = 0, dstOffset = 0;
    for (int image = 0; image < count && srcData != nullptr && dstData != nullptr; ++image)
    {
        const ImageReference source(width, height, srcRowBytes, srcTextureFormat,
                                    const_cast<uint8_t*>(static_cast<const uint8_t*>(srcData)) + srcOffset);
        ImageReference destination(width, height, dstRowBytes, dstTextureFormat, static_cast<uint8_t*>(dstData) + dstOffset);
        // The formats are the same for each image, so a dropped pointer shows on the first pass,
        // before anything is written.
        if (source.GetImageData() == nullptr || destination.GetImageData() == nullptr)
            return false;
        destination.BlitImage(source, BlitMode::NoScale);
        srcOffset += srcImageSize;
        dstOffset += dstImageSize;
    }
    return count > 0 && srcData != nullptr && dstData != nullptr;
}

bool ConvertImages(GraphicsFormat srcFormat, const void* srcData, GraphicsFormat dstFormat, void* dstData, int width, int height,
                   int count)
{
    return ConvertImages(srcFormat, srcData, dstFormat, dstData, NaturalRowBytes(dstFormat, width), width, height, count);
}

FormatUsageBits GetFormatUsageBits(uint32_t usage)
{
    static constexpr FormatUsageBits kUsageBits[kFormatUsageCount] = {{3, 1}, {4, 2}, {5, 4}, {6, 8}};
    // An unknown usage is told by its flag of 0, since the four real entries have nonzero flags;
    // usage 2, for instance, gives bit 5 and flag 4.
    return usage < kFormatUsageCount ? kUsageBits[usage] : FormatUsageBits{0, 0};
}
