/*
 * Reads and writes the pixels of a CPU mip level: one addressed pixel, a bilinear blend of four,
 * or a rectangle. Uncompressed texels are found by byte address and handed to the texel
 * conversions; block-compressed data is first decoded to RGBA32 by DecompressImageRegion and read
 * from that temporary buffer. Both rectangle readers run through ReadRectangle, and the bilinear
 * sampler borrows one of them for block formats so that four neighbours need one decode. On
 * failure the single-colour readers log an error and give opaque white, while the rectangle
 * functions log and return false.
 */
#include "Runtime/GfxDevice/Formats/ImagePixelAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TexelConversions.h"
#include "Runtime/GfxDevice/Formats/TextureDecompression.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
const char kUnsupportedReadFormat[] =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
const char kUnsupportedWriteFormat[] = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char kNotPartiallyDecompressible[] =
    "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).";
const char kNotPositive[] = "Width and height must be positive";

const ColorRGBAf kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Relies on the PVRTC values lying next to each other in the format numbering.
bool IsPvrtc(TextureFormat format) { return format >= kTexFormatPVRTC2BPP_RGB && format <= kTexFormatPVRTC4BPP_RGBA; }

// The uncompressed formats ReadRectangle accepts. The single-pixel path does not consult this
// list; there the ImageReference constructor decides, by dropping the pixel pointer of a format it
// cannot handle.
bool IsRectangleFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32: case kTexFormatRGB565:
    case kTexFormatBGRA32: case kTexFormatRGBAHalf: case kTexFormatRGBAFloat: case kTexFormatRGB9E5:
        return true;
    default:
        return false;
    }
}

// Not the same set as IsRectangleFormat: BGRA32 is only in the read list, while RHalf, RGHalf,
// RFloat and RGFloat are only here. A new format has to be considered for both.
bool IsWriteFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32: case kTexFormatRGB565:
    case kTexFormatRHalf: case kTexFormatRGHalf: case kTexFormatRGBAHalf: case kTexFormatRFloat: case kTexFormatRGFloat:
    case kTexFormatRGBAFloat: case kTexFormatRGB9E5:
        return true;
    default:
        return false;
    }
}

// The block side of a partially decompressible format.
int BlockFootprint(TextureFormat format)
{
    // A side of 0 is taken to mean a format other than ASTC. DecompressImageRegion has by then let
    // through only ETC, ETC2 and ASTC, so the rest use 4 x 4 blocks.
    const int side = GetAstcBlockSide(format);
    return side != 0 ? side : 4;
}

// Places a coordinate outside 0 .. n - 1 back on the axis.
int Address(int c, int n, int clamp)
{
    if (c >= 0 && c < n)
        return c;
    // Clamping with n = 4 turns -3 into 0 and 9 into 3. An empty axis gives 0, which is no valid
    // pixel either; the callers' later size checks catch it.
    if (clamp != 0)
        return (n < 1 || c < 0) ? 0 : std::min(c, n - 1);
    if (n == 0)
        return 0;
    // The remainder takes the sign of c, so a negative one is moved up by n: with n = 4, -1 gives
    // -1 and then 3, while 9 gives 1.
    const int r = c % n;
    return r < 0 ? r + n : r;
}

// A sample position as a pixel coordinate, kept where floor and the
// neighbour's + 1 cannot overflow.
float SafeCoordinate(float value)
{
    // NaN and infinity have no int value, and converting them would be undefined, so they sample
    // at 0. The limit below is 2^30, which leaves room in an int for the neighbour's + 1.
    if (!std::isfinite(value))
        return 0.0f;
    return std::clamp(value, -1073741824.0f, 1073741824.0f);
}

ColorRGBAf FromBytes(const uint8_t* p) { return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}; }

// The const_cast is only there because ImageReference holds a mutable pointer; the views made here
// must be used for reading alone.
ImageReference LevelView(const uint8_t* data, int width, int height, TextureFormat format)
{
    return ImageReference(width, height, static_cast<int>(GetRowBytesForFormat(width, format)), format, const_cast<uint8_t*>(data));
}

// The bounds check of the rectangle readers; each failing test replaces the
// message of the one before.
bool CheckReadBounds(int width, int height, int x, int y, int w, int h)
{
    // Summed in 64 bits, so that a large x plus a large w cannot wrap round and pass the test.
    const int64_t right = int64_t{x} + w;
    const int64_t bottom = int64_t{y} + h;
    if (x >= 0 && y >= 0 && right <= width && bottom <= height)
        return true;
    char message[256] = "Texture rectangle is out of bounds";
    if (x < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    // With a 4 x 4 level, x = -1, y = 3, w = 2 and h = 2, the text for x is written first and then
    // replaced here below by "(3 + 2 > 4)", the only one logged.
    if (right > width)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, w, width);
    if (bottom > height)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, h, height);
    ErrorString(message);
    return false;
}

// The common path of both rectangle readers; Store(out index, region pixel
// bytes) and Read(out index, texel pointer) fill one colour.
template <class Color, class StoreDecoded, class ReadTexel>
bool ReadRectangle(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h, Color* out,
                   StoreDecoded storeDecoded, ReadTexel readTexel)
{
    if (w <= 0 || h <= 0)
    {
        ErrorString(kNotPositive);
        return false;
    }
    // Has to precede both paths: neither the region decoder nor the texel loop checks the
    // rectangle against the level again.
    if (!CheckReadBounds(width, height, x, y, w, h))
        return false;
    if (IsCompressedTextureFormat(format))
    {
        // PVRTC is accepted only when the rectangle is the full level, since its decoder below has
        // no way to start at a block.
        const bool wholePvrtc = IsPvrtc(format) && x == 0 && y == 0 && w == width && h == height;
        if (!IsPartiallyDecompressibleFormat(format) && !wholePvrtc)
        {
            ErrorString(kNotPartiallyDecompressible);
            return false;
        }
        const DecompressedRegion region = DecompressImageRegion(data, width, height, format, x, y, w, h);
        if (!region.IsValid())
        {
            ErrorString(kNotPartiallyDecompressible);
            return false;
        }
        // PixelAt takes level coordinates and subtracts the region's origin itself, so x and y are
        // added here. The output index counts from the rectangle's own corner.
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column)
                storeDecoded(out[static_cast<size_t>(row) * w + column], region.PixelAt(x + column, y + row));
        return true;
    }
    if (!IsRectangleFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return false;
    }
    // The stride comes from the level's width, not from w, so each row starts at the right place
    // however narrow the rectangle is.
    const int64_t rowBytes = GetRowBytesForFormat(width, format);
    const int bytesPerPixel = GetBytesPerPixel(format);
    for (int row = 0; row < h; ++row)
    {
        const uint8_t* texel = data + (y + row) * rowBytes + static_cast<int64_t>(x) * bytesPerPixel;
        for (int column = 0; column < w; ++column, texel += bytesPerPixel)
            readTexel(out[static_cast<size_t>(row) * w + column], texel);
    }
    return true;
}
} // namespace

bool IsPartiallyDecompressibleFormat(TextureFormat format)
{
    return format == kTexFormatETC_RGB || (format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA) ||
           (format >= kTexFormatASTC4X4_RGB && format <= kTexFormatASTC12X12_RGBA);
}

// ---- regions

DecompressedRegion::DecompressedRegion(DecompressedRegion&& other) noexcept
    : m_Pixels(other.m_Pixels), m_X0(other.m_X0), m_Y0(other.m_Y0), m_Width(other.m_Width), m_Height(other.m_Height),
      m_Footprint(other.m_Footprint)
{
    // Leaves one owner of the buffer; otherwise both destructors would free it.
    other.m_Pixels = nullptr;
}

DecompressedRegion::~DecompressedRegion()
{
    if (m_Pixels != nullptr)
        KESTU_FREE(kMemTempAlloc, m_Pixels);
}

DecompressedRegion DecompressImageRegion(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h)
{
    DecompressedRegion region;
    if (data == nullptr || width <= 0 || height <= 0 || w <= 0 || h <= 0)
        return region;
    if (IsPvrtc(format))
    {
        // The origin stays at 0, 0 and the footprint at 1, so PixelAt works unchanged on a level
        // decoded whole.
        region.m_Width = width;
        region.m_Height = height;
        region.m_Pixels = static_cast<uint8_t*>(KESTU_MALLOC(kMemTempAlloc, static_cast<size_t>(width) * static_cast<size_t>(height) * 4));
        if (!DecompressNativeTextureFormat(format, kTexFormatRGBA32, width, height, data, width, height, region.m_Pixels))
        {
            KESTU_FREE(kMemTempAlloc, region.m_Pixels);
            region.m_Pixels = nullptr;
        }
        return region;
    }
    if (!IsPartiallyDecompressibleFormat(format))
        return region;
    const int b = BlockFootprint(format);
    region.m_Footprint = b;
    // The origin is rounded down and the far edge up to whole blocks. With b = 4, x = 3 and w = 2
    // the origin is 0 and the width (3 + 2 - 0 + 3) / 4 * 4 = 8, covering both blocks touched; x =
    // 5 and w = 2 give origin 4 and width 4.
    region.m_X0 = x / b * b;
    region.m_Y0 = y / b * b;
    region.m_Width = (x + w - region.m_X0 + b - 1) / b * b;
    region.m_Height = (y + h - region.m_Y0 + b - 1) / b * b;
    const size_t rowPixels = static_cast<size_t>(region.m_Width);
    region.m_Pixels = static_cast<uint8_t*>(KESTU_MALLOC(kMemTempAlloc, rowPixels * static_cast<size_t>(region.m_Height) * 4));
    // One block row per step, because the blocks of the next row are not adjacent in the data
    // unless the region spans the level's width.
    for (int k = 0; k * b < region.m_Height; ++k)
    {
        // Bytes of all block rows above, plus those of the blocks to the left in this row. With b
        // = 4, m_Y0 = 4 and k = 1, the first term is the size of an image 8 rows high. A level
        // narrower than a block still stores a whole one, hence the max.
        const uint64_t offset = ComputeImageSize(std::max(width, b), region.m_Y0 + k * b, format) + ComputeImageSize(region.m_X0, b, format);
        uint8_t* rows = region.m_Pixels + static_cast<size_t>(k) * static_cast<size_t>(b) * rowPixels * 4;
        if (!DecompressNativeTextureFormat(format, kTexFormatRGBA32, region.m_Width, b, data + offset, region.m_Width, b, rows))
        {
            // One refused row discards the whole region, so a valid region is always completely
            // decoded.
            KESTU_FREE(kMemTempAlloc, region.m_Pixels);
            region.m_Pixels = nullptr;
            return region;
        }
    }
    return region;
}

// ---- single pixels

ColorRGBAf GetImagePixel(const ImageReference& image, int x, int y)
{
    // Whatever ReadTexelFloat leaves unwritten stays 1. The coordinates are not checked here, so
    // the caller must pass a pixel inside the image.
    ColorRGBAf color = kWhite;
    if (image.GetImageData() == nullptr)
    {
        ErrorString(kUnsupportedReadFormat);
        return color;
    }
    ReadTexelFloat(image.GetRowPtr(y) + static_cast<intptr_t>(x) * GetBytesPerPixel(image.GetFormat()), image.GetFormat(), color);
    return color;
}

ColorRGBAf GetImagePixelWrapped(const uint8_t* data, int width, int height, TextureFormat format, int clampX, int clampY, int x, int y)
{
    x = Address(x, width, clampX);
    y = Address(y, height, clampY);
    if (IsPartiallyDecompressibleFormat(format))
    {
        // Decodes a whole block for one pixel on every call; use GetImagePixels for neighbouring
        // pixels.
        const DecompressedRegion region = DecompressImageRegion(data, width, height, format, x, y, 1, 1);
        if (!region.IsValid())
        {
            ErrorString(kUnsupportedReadFormat);
            return kWhite;
        }
        return FromBytes(region.PixelAt(x, y));
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return kWhite;
    }
    return GetImagePixel(LevelView(data, width, height, format), x, y);
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, int clampU, int clampV, float u, float v)
{
    const float fx = SafeCoordinate(static_cast<float>(width) * u);
    const float fy = SafeCoordinate(static_cast<float>(height) * v);
    // floor, unlike a cast, rounds towards minus infinity and keeps the weights in 0 .. 1. With
    // width 4 and u = -0.125, fx is -0.5, x0 is -1 and tx is 0.5: repeating blends columns 3 and
    // 0, clamping uses column 0 twice.
    const float floorX = std::floor(fx), floorY = std::floor(fy);
    const int x0 = static_cast<int>(floorX), y0 = static_cast<int>(floorY);
    const float tx = fx - floorX, ty = fy - floorY;
    ColorRGBAf c[4]; // (x0, y0), (x0 + 1, y0), (x0, y0 + 1), (x0 + 1, y0 + 1)
    const bool inside = x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height;
    if (IsPartiallyDecompressibleFormat(format))
    {
        // The rectangle reader fills c in the same order, row after row, from one decode. At an
        // edge, where the rectangle would leave the level, or if that read fails, each pixel is
        // addressed and decoded separately.
        if (!inside || !GetImagePixels(data, width, height, format, x0, y0, 2, 2, c))
            for (int i = 0; i < 4; ++i)
                c[i] = GetImagePixelWrapped(data, width, height, format, clampU, clampV, x0 + (i & 1), y0 + (i >> 1));
    }
    else if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return kWhite;
    }
    else
    {
        const ImageReference level = LevelView(data, width, height, format);
        for (int i = 0; i < 4; ++i)
        {
            // Bit 0 of i selects the column and bit 1 the row, so i = 2 is (x0, y0 + 1).
            int x = x0 + (i & 1), y = y0 + (i >> 1);
            if (!inside)
            {
                x = Address(x, width, clampU);
                y = Address(y, height, clampV);
            }
            c[i] = GetImagePixel(level, x, y);
        }
    }
    const auto lerp = [](const ColorRGBAf& a, const ColorRGBAf& b, float t) {
        return ColorRGBAf{a.r * (1.0f - t) + b.r * t, a.g * (1.0f - t) + b.g * t, a.b * (1.0f - t) + b.b * t, a.a * (1.0f - t) + b.a * t};
    };
    // Blends along x in both rows, then along y. With tx = 0.25 and ty = 0.5 the four weights are
    // 0.375, 0.125, 0.375 and 0.125.
    return lerp(lerp(c[0], c[1], tx), lerp(c[2], c[3], tx), ty);
}

// ---- rectangles

bool GetImagePixels(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h, ColorRGBAf* out)
{
    return ReadRectangle(
        data, width, height, format, x, y, w, h, out, [](ColorRGBAf& color, const uint8_t* rgba) { color = FromBytes(rgba); },
        [format](ColorRGBAf& color, const uint8_t* texel) { ReadTexelFloat(texel, format, color); });
}

bool GetImagePixels32(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h, ColorRGBA32* out)
{
    return ReadRectangle(
        data, width, height, format, x, y, w, h, out, [](ColorRGBA32& color, const uint8_t* rgba) { color = {rgba[0], rgba[1], rgba[2], rgba[3]}; },
        [format](ColorRGBA32& color, const uint8_t* texel) {
            // The shared-exponent format has its own conversion to bytes; the other accepted
            // formats go through ReadTexel32.
            if (format == kTexFormatRGB9E5)
                color = RGB9E5ToColor32(texel);
            else
                ReadTexel32(texel, format, color);
        });
}

bool SetImagePixels(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h, int arrayLength,
                    const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    if (w <= 0 || h <= 0)
    {
        ErrorString(kNotPositive);
        return false;
    }
    // The product is taken in 64 bits: 65536 x 65536 would overflow an int. All checks come before
    // the first write, so a refused call leaves the level unchanged.
    if (int64_t{arrayLength} < int64_t{w} * h)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t{x} + w > width || int64_t{y} + h > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsWriteFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    const int64_t rowBytes = GetRowBytesForFormat(width, format);
    const int bytesPerPixel = GetBytesPerPixel(format);
    for (int row = 0; row < h; ++row)
    {
        uint8_t* texel = data + (y + row) * rowBytes + static_cast<int64_t>(x) * bytesPerPixel;
        for (int column = 0; column < w; ++column, texel += bytesPerPixel)
            WriteTexelFloat(texel, colors[static_cast<size_t>(row) * w + column], format);
    }
    return true;
}
