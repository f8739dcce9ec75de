#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/GfxDevice/Formats/BlitPixelLayout.h"
#include "Runtime/GfxDevice/Formats/ImageBlitting.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// Pixels of one format, rows packed.
struct Pixels
{
    TextureFormat format;
    int width, height;
    Bytes bytes;

    Pixels(TextureFormat format_, int width_, int height_, Bytes bytes_ = {})
        : format(format_), width(width_), height(height_), bytes(std::move(bytes_))
    {
        bytes.resize(static_cast<size_t>(width * height * GetBytesPerPixel(format)), 0xEE);
    }
    int RowBytes() const { return width * GetBytesPerPixel(format); }
    ImageReference View() { return ImageReference(width, height, RowBytes(), format, bytes.data()); }
};

Bytes Words16(std::initializer_list<uint16_t> words)
{
    Bytes bytes;
    for (uint16_t w : words)
    {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

Bytes Floats(std::initializer_list<float> values)
{
    Bytes bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

Bytes Blit(Pixels source, Pixels destination, BlitMode mode = BlitMode::NoScale)
{
    BlitImageData(source.View(), destination.View(), mode);
    return destination.bytes;
}

struct ConversionCase
{
    const char* name;
    TextureFormat src;
    Bytes srcBytes;
    TextureFormat dst;
    Bytes expected;
};

TEST(Blitter, ConvertsOnePixelBetweenFormats)
{
    const ConversionCase kCases[] = {
        {"565 green to ARGB32", kTexFormatRGB565, Words16({0x07E0}), kTexFormatARGB32, {255, 0, 255, 0}},
        {"ARGB32 red to 565", kTexFormatARGB32, {255, 255, 0, 0}, kTexFormatRGB565, Words16({0xF800})},
        {"4444 widened", kTexFormatARGB4444, Words16({0xF8C4}), kTexFormatARGB32, {255, 0x88, 0xCC, 0x44}},
        {"RGB24 gets opaque alpha", kTexFormatRGB24, {1, 2, 3}, kTexFormatARGB32, {255, 1, 2, 3}},
        {"Alpha8 is black with alpha", kTexFormatAlpha8, {0x80}, kTexFormatARGB32, {0x80, 0, 0, 0}},
        {"ARGB32 keeps alpha in Alpha8", kTexFormatARGB32, {0x40, 1, 2, 3}, kTexFormatAlpha8, {0x40}},
        {"1555 to RGBA32", kTexFormatARGB1555, Words16({0x8000 | (31 << 10) | 1}), kTexFormatRGBA32, {255, 0, 8, 255}},
        {"RGBA32 alpha 200 sets the 1555 bit", kTexFormatRGBA32, {0, 0, 0, 200}, kTexFormatARGB1555, Words16({0x8000})},
        {"RGBA32 alpha 100 clears it", kTexFormatRGBA32, {255, 0, 0, 100}, kTexFormatARGB1555, Words16({31 << 10})},
        {"565 to 4444 keeps top bits", kTexFormatRGB565, Words16({0xFFFF}), kTexFormatARGB4444, Words16({0xFFFF})},
        {"through ARGB32: 565 to RGBA4444", kTexFormatRGB565, Words16({0xF800}), kTexFormatRGBA4444, Words16({0xF00F})},
        {"through ARGB32: BGR24 to 565", kTexFormatBGR24, {0, 0, 255}, kTexFormatRGB565, Words16({0xF800})},
        {"byte order: BGRA32 to ABGR32", kTexFormatBGRA32, {1, 2, 3, 4}, kTexFormatABGR32, {4, 1, 2, 3}},
        {"byte order: ABGR32 to RGB24", kTexFormatABGR32, {4, 1, 2, 3}, kTexFormatRGB24, {3, 2, 1}},
        {"RFloat half to ARGB32", kTexFormatRFloat, Floats({0.5f}), kTexFormatARGB32, {255, 128, 255, 255}},
        {"RFloat below 0", kTexFormatRFloat, Floats({-1.0f}), kTexFormatARGB32, {255, 0, 255, 255}},
        {"RFloat above 1", kTexFormatRFloat, Floats({2.0f}), kTexFormatARGB32, {255, 255, 255, 255}},
        {"RFloat NaN", kTexFormatRFloat, Floats({NAN}), kTexFormatARGB32, {255, 0, 255, 255}},
        {"RGFloat through ARGB32 to RGB24", kTexFormatRGFloat, Floats({1.0f, 0.0f}), kTexFormatRGB24, {255, 0, 255}},
        {"RGBAHalf to ARGB32", kTexFormatRGBAHalf, Words16({0x3C00, 0x3800, 0, 0x3C00}), kTexFormatARGB32, {255, 255, 128, 0}},
        {"ARGB32 to RGBAHalf", kTexFormatARGB32, {255, 255, 0, 0}, kTexFormatRGBAHalf, Words16({0x3C00, 0, 0, 0x3C00})},
        {"565 to RFloat", kTexFormatRGB565, Words16({0xF800}), kTexFormatRFloat, Floats({255 * 0.003921569f})},
        {"RGFloat to RGBAFloat fills 1", kTexFormatRGFloat, Floats({0.25f, 0.5f}), kTexFormatRGBAFloat, Floats({0.25f, 0.5f, 1, 1})},
        {"ARGBFloat to RHalf keeps red", kTexFormatARGBFloat, Floats({1, 0.5f, 0, 0}), kTexFormatRHalf, Words16({0x3800})},
        {"RHalf to RGHalf fills 1", kTexFormatRHalf, Words16({0x3400}), kTexFormatRGHalf, Words16({0x3400, 0x3C00})},
    };
    for (const ConversionCase& c : kCases)
        EXPECT_EQ(Blit(Pixels(c.src, 1, 1, c.srcBytes), Pixels(c.dst, 1, 1)), c.expected) << c.name;
}

TEST(Blitter, NoScaleFillsTheOverlapOnly)
{
    Pixels source(kTexFormatRGB24, 4, 4);
    for (size_t i = 0; i < source.bytes.size(); ++i)
        source.bytes[i] = static_cast<uint8_t>(i);
    Pixels destination(kTexFormatARGB32, 8, 8);
    const Bytes out = Blit(source, destination, BlitMode::NoScale);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* pixel = out.data() + (y * 8 + x) * 4;
            if (x < 4 && y < 4)
            {
                const uint8_t* rgb = source.bytes.data() + (y * 4 + x) * 3;
                EXPECT_EQ(Bytes(pixel, pixel + 4), Bytes({255, rgb[0], rgb[1], rgb[2]})) << x << ", " << y;
            }
            else
                EXPECT_EQ(Bytes(pixel, pixel + 4), Bytes(4, 0xEE)) << x << ", " << y;
        }
}

struct ScaleCase
{
    const char* name;
    BlitMode mode;
    Pixels source;
    Pixels destination;
    Bytes expected;
};

TEST(Blitter, ScalesRows)
{
    const ScaleCase kCases[] = {
        {"bilinear 4 to 2 samples 0.5 and 2.5", BlitMode::Bilinear, Pixels(kTexFormatAlpha8, 4, 1, {0, 100, 200, 40}),
         Pixels(kTexFormatAlpha8, 2, 1), {50, 120}},
        {"bilinear 2 to 3 lands on both ends", BlitMode::Bilinear, Pixels(kTexFormatAlpha8, 2, 1, {0, 101}),
         Pixels(kTexFormatAlpha8, 3, 1), {0, 50, 101}},
        {"point 4 to 2 takes columns 1 and 3", BlitMode::Point, Pixels(kTexFormatAlpha8, 4, 1, {10, 11, 12, 13}),
         Pixels(kTexFormatAlpha8, 2, 1), {11, 13}},
        {"point 2 to 4 repeats", BlitMode::Point, Pixels(kTexFormatRGB24, 2, 1, {1, 2, 3, 4, 5, 6}), Pixels(kTexFormatRGB24, 4, 1),
         {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}},
        {"bilinear 1 to 3 rows", BlitMode::Bilinear, Pixels(kTexFormatAlpha8, 1, 2, {0, 200}), Pixels(kTexFormatAlpha8, 1, 3),
         {0, 100, 200}},
        {"565 blends five and six bits", BlitMode::Bilinear, Pixels(kTexFormatRGB565, 2, 1, Words16({0xF800 | 0x07E0, 0})),
         Pixels(kTexFormatRGB565, 1, 1), Words16({(15 << 11) | (31 << 5)})},
        {"4444 blends nibbles", BlitMode::Bilinear, Pixels(kTexFormatRGBA4444, 2, 1, Words16({0xF00F, 0})),
         Pixels(kTexFormatRGBA4444, 1, 1), Words16({0x7007})},
        {"four bytes blend per channel", BlitMode::Bilinear, Pixels(kTexFormatRGBA32, 2, 1, {255, 0, 100, 3, 1, 200, 50, 255}),
         Pixels(kTexFormatRGBA32, 1, 1), {128, 100, 75, 129}},
        {"1555 scales through ARGB32", BlitMode::Bilinear, Pixels(kTexFormatARGB1555, 2, 1, Words16({0xFFFF, 0x8000})),
         Pixels(kTexFormatARGB1555, 1, 1), Words16({0xBDEF})},
        {"RGB24 to ARGB32 converts rows first", BlitMode::Bilinear, Pixels(kTexFormatRGB24, 2, 1, {0, 0, 0, 200, 100, 50}),
         Pixels(kTexFormatARGB32, 1, 1), {255, 100, 50, 25}},
        {"point ARGB32 to 565 scales then converts", BlitMode::Point, Pixels(kTexFormatARGB32, 2, 1, {255, 0, 0, 0, 255, 255, 0, 0}),
         Pixels(kTexFormatRGB565, 1, 1), Words16({0xF800})},
        {"YUV point scales by its layout", BlitMode::Point, Pixels(kTexFormatYUV, 2, 1, Words16({0x1234, 0x5678})),
         Pixels(kTexFormatYUV, 1, 1), Words16({0x5678})},
        {"float bilinear", BlitMode::Bilinear, Pixels(kTexFormatRFloat, 2, 1, Floats({0.25f, 0.75f})), Pixels(kTexFormatRFloat, 1, 1),
         Floats({0.5f})},
        {"float point scales bilinearly", BlitMode::Point, Pixels(kTexFormatRFloat, 2, 1, Floats({0.25f, 0.75f})),
         Pixels(kTexFormatRFloat, 1, 1), Floats({0.5f})},
        {"half bilinear", BlitMode::Bilinear, Pixels(kTexFormatRHalf, 2, 1, Words16({0x3C00, 0})), Pixels(kTexFormatRHalf, 1, 1),
         Words16({0x3800})},
        {"float scaled, then converted", BlitMode::Bilinear, Pixels(kTexFormatRFloat, 2, 1, Floats({0.0f, 1.0f})),
         Pixels(kTexFormatARGB32, 1, 1), {255, 128, 255, 255}},
        {"converted, then float scaled", BlitMode::Bilinear, Pixels(kTexFormatAlpha8, 2, 1, {0, 255}), Pixels(kTexFormatRGBAFloat, 1, 1),
         Floats({0, 0, 0, 0.5f * 255 * 0.003921569f})},
    };
    for (const ScaleCase& c : kCases)
        EXPECT_EQ(Blit(c.source, c.destination, c.mode), c.expected) << c.name;
}

// Source rows converted once and kept two at a time give what converting the
// whole image first gives.
TEST(Blitter, ConvertedRowCacheMatchesConvertingFirst)
{
    Pixels source(kTexFormatRGB24, 5, 7);
    for (size_t i = 0; i < source.bytes.size(); ++i)
        source.bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    Pixels converted(kTexFormatARGB32, 5, 7);
    BlitImageData(source.View(), converted.View(), BlitMode::NoScale);
    for (auto [width, height] : {std::pair{9, 16}, std::pair{3, 3}, std::pair{5, 2}, std::pair{12, 7}})
    {
        const Bytes direct = Blit(source, Pixels(kTexFormatARGB32, width, height), BlitMode::Bilinear);
        const Bytes viaConverted = Blit(converted, Pixels(kTexFormatARGB32, width, height), BlitMode::Bilinear);
        EXPECT_EQ(direct, viaConverted) << width << " x " << height;
    }
}

TEST(Blitter, PairsWithoutAKernelLogAndWriteNothing)
{
    struct Case
    {
        const char* name;
        Pixels source;
        Pixels destination;
        BlitMode mode;
        const char* message;
    };
    const Case kCases[] = {
        {"RG16 to ARGB32", Pixels(kTexFormatRG16, 2, 2), Pixels(kTexFormatARGB32, 2, 2), BlitMode::NoScale, "is not supported"},
        {"RGBA32 to RGB9E5", Pixels(kTexFormatRGBA32, 2, 2), Pixels(kTexFormatRGB9E5, 2, 2), BlitMode::NoScale, "is not supported"},
        {"R8 bilinear", Pixels(kTexFormatR8, 4, 4), Pixels(kTexFormatR8, 2, 2), BlitMode::Bilinear, "is not supported"},
        {"YUV to RFloat", Pixels(kTexFormatYUV, 2, 2), Pixels(kTexFormatRFloat, 2, 2), BlitMode::NoScale, "is not supported"},
        {"float formats differ while scaling", Pixels(kTexFormatRGBAFloat, 4, 4), Pixels(kTexFormatRGBAHalf, 2, 2), BlitMode::Bilinear,
         "Bilinear floating-point blitter is not supported for different pixel formats"},
    };
    for (Case c : kCases)
    {
        CapturedLog log;
        const Bytes before = c.destination.bytes;
        EXPECT_EQ(Blit(c.source, c.destination, c.mode), before) << c.name;
        ASSERT_EQ(log.Entries().size(), 1u) << c.name;
        EXPECT_NE(log.Entries()[0].message.find(c.message), std::string::npos) << c.name;
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError) << c.name;
    }

    // The same float pair at one size converts.
    CapturedLog log;
    const Bytes out = Blit(Pixels(kTexFormatRGBAFloat, 1, 1, Floats({1, 0.5f, 0, 1})), Pixels(kTexFormatRGBAHalf, 1, 1));
    EXPECT_EQ(out, Words16({0x3C00, 0x3800, 0, 0x3C00}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(Blitter, BlitAtTakesTheSourceFromItsClippedColumn)
{
    Pixels destination(kTexFormatAlpha8, 4, 1);
    Pixels source(kTexFormatAlpha8, 4, 1, {1, 2, 3, 4});
    BlitImageDataAt(source.View(), destination.View(), -2, 0);
    EXPECT_EQ(destination.bytes, Bytes({3, 4, 0xEE, 0xEE}));
    BlitImageDataAt(source.View(), destination.View(), 3, 0);
    EXPECT_EQ(destination.bytes, Bytes({3, 4, 0xEE, 1}));
}

TEST(Blitter, FlippedSourcesReadBottomRowFirst)
{
    Pixels source(kTexFormatAlpha8, 2, 3, {1, 2, 3, 4, 5, 6});
    Pixels destination(kTexFormatAlpha8, 2, 3);
    BlitImageDataFlipped(source.View(), destination.View(), BlitMode::NoScale);
    EXPECT_EQ(destination.bytes, Bytes({5, 6, 3, 4, 1, 2}));
    Pixels placed(kTexFormatAlpha8, 2, 2);
    BlitImageDataAtFlipped(source.View(), placed.View(), 0, -1);
    EXPECT_EQ(placed.bytes, Bytes({3, 4, 1, 2}));
}

TEST(Blitter, ClearsThroughTheLayout)
{
    Pixels rgb565(kTexFormatRGB565, 2, 1);
    ClearImageData(rgb565.View(), ColorRGBA32(255, 128, 0, 255), kClearImageAll);
    EXPECT_EQ(rgb565.bytes, Words16({0xFC00, 0xFC00}));

    Pixels argb(kTexFormatARGB32, 1, 1, {1, 2, 3, 4});
    ClearImageData(argb.View(), ColorRGBA32(10, 20, 30, 40), kClearImageAlpha);
    EXPECT_EQ(argb.bytes, Bytes({40, 2, 3, 4}));
    ClearImageData(argb.View(), ColorRGBA32(10, 20, 30, 40), kClearImageColor);
    EXPECT_EQ(argb.bytes, Bytes({40, 10, 20, 30}));

    Pixels argb1555(kTexFormatARGB1555, 1, 1);
    ClearImageData(argb1555.View(), ColorRGBA32(255, 0, 0, 128), kClearImageAll);
    EXPECT_EQ(argb1555.bytes, Words16({0xFC00}));

    Pixels rg16(kTexFormatRG16, 1, 1);
    ClearImageData(rg16.View(), ColorRGBA32(0x12, 0x34, 0x56, 0x78), kClearImageAll);
    EXPECT_EQ(rg16.bytes, Words16({0x1234}));

    CapturedLog log;
    Pixels floats(kTexFormatRFloat, 1, 1);
    const Bytes before = floats.bytes;
    ClearImageData(floats.View(), ColorRGBA32(1, 2, 3, 4), kClearImageAll);
    EXPECT_EQ(floats.bytes, before);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Clearing float images not supported in player");
}

TEST(Blitter, FlipsRowsInPlace)
{
    Pixels image(kTexFormatRGB24, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    FlipImageDataY(image.View());
    EXPECT_EQ(image.bytes, Bytes({7, 8, 9, 4, 5, 6, 1, 2, 3}));

    Pixels halves(kTexFormatRGHalf, 1, 2, Words16({1, 2, 3, 4}));
    FlipImageDataY(halves.View());
    EXPECT_EQ(halves.bytes, Words16({3, 4, 1, 2}));

    // A view walking bottom row first is left alone.
    Pixels upward(kTexFormatAlpha8, 1, 2, {1, 2});
    FlipImageDataY(ImageReference(1, 2, -1, kTexFormatAlpha8, upward.bytes.data() + 1));
    EXPECT_EQ(upward.bytes, Bytes({1, 2}));
}

TEST(Blitter, LayoutsDescribeThePixels)
{
    const BlitPixelLayout& argb1555 = GetBlitFormatLayout(kTexFormatARGB1555);
    EXPECT_TRUE(argb1555.isInteger);
    EXPECT_EQ(argb1555.bytesPerPixel, 2u);
    EXPECT_EQ(argb1555.alpha.mask, 0x8000u);
    EXPECT_EQ(argb1555.red.mask, 0x7C00u);
    const BlitPixelLayout& rgbaHalf = GetBlitFormatLayout(kTexFormatRGBAHalf);
    EXPECT_TRUE(rgbaHalf.isHalf);
    EXPECT_EQ(rgbaHalf.alpha.shift, 3u);
    EXPECT_EQ(rgbaHalf.alpha.mask, 8u);
    // Ids without a record of their own get RGBA32's.
    EXPECT_EQ(&GetBlitFormatLayout(kTexFormatRGB9E5), &GetBlitFormatLayout(kTexFormatRGBA32));
    EXPECT_EQ(&GetBlitFormatLayout(kTexFormatDXT1), &GetBlitFormatLayout(kTexFormatRGBA32));
}

TEST(Blitter, ConvertImagesBetweenGraphicsFormats)
{
    // Two 2 x 1 RGBA8 images to BGRA8 (texture formats RGBA32 and BGRA32).
    const Bytes source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Bytes destination(16, 0);
    EXPECT_TRUE(ConvertImages(8, source.data(), 66, destination.data(), 2, 1, 2));
    EXPECT_EQ(destination, Bytes({3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}));
    // A format without CPU image support is skipped, and said to be.
    Bytes untouched(16, 0xEE);
    EXPECT_FALSE(ConvertImages(56, source.data(), 8, untouched.data(), 2, 1, 2));
    EXPECT_EQ(untouched, Bytes(16, 0xEE));
    EXPECT_FALSE(ConvertImages(8, nullptr, 66, untouched.data(), 2, 1, 2));
    // A compressed source without a decoder (ATC RGB) writes nothing.
    const Bytes atc(8, 0x5A);
    Bytes undecoded(4 * 4 * 4, 0xEE);
    EXPECT_FALSE(ConvertImages(GetGraphicsFormat(kTexFormatATC_RGB, 0), atc.data(), 8, undecoded.data(), 4, 4, 1));
    EXPECT_EQ(undecoded, Bytes(4 * 4 * 4, 0xEE));
}
} // namespace
