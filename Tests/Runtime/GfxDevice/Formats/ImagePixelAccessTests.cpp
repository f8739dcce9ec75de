#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/Formats/ImagePixelAccess.h"
#include "Runtime/GfxDevice/Formats/TextureDecompression.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
const char kCrunchMessage[] = "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).";
const char kReadFormatMessage[] =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
const char kWriteFormatMessage[] = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

// A 4 x 4 RGBA32 level whose pixel (x, y) is (x, y, 0, 255) in 1/255 steps.
std::vector<uint8_t> Level4x4()
{
    std::vector<uint8_t> level(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* p = level.data() + (y * 4 + x) * 4;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 0;
            p[3] = 255;
        }
    return level;
}

int ByteOf(float channel) { return static_cast<int>(channel * 255.0f + 0.5f); }

// Errors logged, in order.
std::vector<std::string> Errors(const CapturedLog& log)
{
    std::vector<std::string> errors;
    for (const CapturedLog::Entry& entry : log.Entries())
        if ((entry.mode & kLogModeError) != 0)
            errors.push_back(entry.message);
    return errors;
}

// ETC blocks with distinct base colours (individual mode, grey-free index
// words), enough for an 8 x 12 image.
std::vector<uint8_t> EtcLevel(int width, int height)
{
    std::vector<uint8_t> blocks;
    const int count = ((width + 3) / 4) * ((height + 3) / 4);
    for (int i = 0; i < count; ++i)
    {
        const uint8_t base = static_cast<uint8_t>(i * 17);
        const uint8_t block[8] = {base, static_cast<uint8_t>(0xFF - base), 0x5A, 0x24, 0xCC, 0xCC, 0xAA, 0xAA};
        blocks.insert(blocks.end(), block, block + 8);
    }
    return blocks;
}

TEST(ImagePixelAccess, WrappedReadsRepeatOrClamp)
{
    const std::vector<uint8_t> level = Level4x4();
    const ColorRGBAf repeated = GetImagePixelWrapped(level.data(), 4, 4, kTexFormatRGBA32, 0, 0, -1, 5);
    EXPECT_EQ(ByteOf(repeated.r), 3);
    EXPECT_EQ(ByteOf(repeated.g), 1);
    const ColorRGBAf clamped = GetImagePixelWrapped(level.data(), 4, 4, kTexFormatRGBA32, 1, 1, -1, 5);
    EXPECT_EQ(ByteOf(clamped.r), 0);
    EXPECT_EQ(ByteOf(clamped.g), 3);
}

TEST(ImagePixelAccess, BilinearSamplesWithoutHalfTexelShift)
{
    const uint8_t level[2 * 2 * 4] = {0, 0, 0, 255, 200, 100, 50, 255, 10, 20, 30, 40, 0, 0, 0, 0};
    const ColorRGBAf corner = GetImagePixelBilinear(level, 2, 2, kTexFormatRGBA32, 0, 0, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(corner.r, 0.0f);
    EXPECT_FLOAT_EQ(corner.a, 1.0f);
    const ColorRGBAf between = GetImagePixelBilinear(level, 2, 2, kTexFormatRGBA32, 0, 0, 0.25f, 0.0f);
    EXPECT_FLOAT_EQ(between.r, 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(between.g, 50.0f / 255.0f);
    EXPECT_FLOAT_EQ(between.b, 25.0f / 255.0f);
    // Past the last column: repeat blends with column 0, clamp stays.
    const ColorRGBAf repeated = GetImagePixelBilinear(level, 2, 2, kTexFormatRGBA32, 0, 0, 0.75f, 0.0f);
    EXPECT_FLOAT_EQ(repeated.r, 100.0f / 255.0f);
    const ColorRGBAf clamped = GetImagePixelBilinear(level, 2, 2, kTexFormatRGBA32, 1, 1, 0.75f, 0.0f);
    EXPECT_FLOAT_EQ(clamped.r, 200.0f / 255.0f);
}

TEST(ImagePixelAccess, BilinearOfAnUndecodableFormatIsWhite)
{
    CapturedLog log;
    const std::vector<uint8_t> blocks(8, 0);
    const ColorRGBAf color = GetImagePixelBilinear(blocks.data(), 4, 4, kTexFormatDXT1, 0, 0, 0.5f, 0.5f);
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_EQ(color.a, 1.0f);
    EXPECT_EQ(Errors(log), std::vector<std::string>{kReadFormatMessage});
}

TEST(ImagePixelAccess, BilinearOfEtcBlendsDecodedPixels)
{
    const std::vector<uint8_t> blocks = EtcLevel(8, 8);
    std::vector<uint8_t> decoded(8 * 8 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC_RGB, kTexFormatRGBA32, 8, 8, blocks.data(), 8, 8, decoded.data()));
    // (3.5, 4.0) lies across the block boundary: the mean of (3, 4) and (4, 4).
    const ColorRGBAf color = GetImagePixelBilinear(blocks.data(), 8, 8, kTexFormatETC_RGB, 0, 0, 3.5f / 8.0f, 0.5f);
    const float expected = (decoded[(4 * 8 + 3) * 4] + decoded[(4 * 8 + 4) * 4]) / 2.0f / 255.0f;
    EXPECT_NEAR(color.r, expected, 1e-6f);
}

TEST(ImagePixelAccess, RectangleBoundsMessagesKeepTheLastFailingTest)
{
    const std::vector<uint8_t> level = Level4x4();
    ColorRGBAf colors[16];
    struct Case
    {
        int x, y, w, h;
        const char* message;
    };
    const Case kCases[] = {
        {3, 3, 2, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {-1, -2, 2, 2, "Texture rectangle is out of bounds (-2 < 0)"},
        {1, 0, 4, 1, "Texture rectangle is out of bounds (1 + 4 > 4)"},
        {0, 0, 0, 1, "Width and height must be positive"},
        {0x7FFFFFFF, 0, 1, 1, "Texture rectangle is out of bounds (2147483647 + 1 > 4)"},
    };
    for (const Case& c : kCases)
    {
        CapturedLog log;
        EXPECT_FALSE(GetImagePixels(level.data(), 4, 4, kTexFormatRGBA32, c.x, c.y, c.w, c.h, colors));
        EXPECT_EQ(Errors(log), std::vector<std::string>{c.message}) << c.x << ", " << c.y;
    }
}

TEST(ImagePixelAccess, CompressedRectangles)
{
    CapturedLog log;
    ColorRGBAf colors[64];
    // PVRTC decodes whole levels only.
    const std::vector<uint8_t> pvrtc(32, 0);
    EXPECT_TRUE(GetImagePixels(pvrtc.data(), 8, 8, kTexFormatPVRTC4BPP_RGB, 0, 0, 8, 8, colors));
    EXPECT_FALSE(GetImagePixels(pvrtc.data(), 8, 8, kTexFormatPVRTC4BPP_RGB, 0, 0, 4, 4, colors));
    const std::vector<uint8_t> dxt5(64, 0);
    EXPECT_FALSE(GetImagePixels(dxt5.data(), 8, 8, kTexFormatDXT5, 0, 0, 8, 8, colors));
    EXPECT_EQ(Errors(log), (std::vector<std::string>{kCrunchMessage, kCrunchMessage}));
}

TEST(ImagePixelAccess, EtcRectangleDecodesOnlyTheBlocksUnderIt)
{
    const std::vector<uint8_t> blocks = EtcLevel(8, 12);
    const DecompressedRegion region = DecompressImageRegion(blocks.data(), 8, 12, kTexFormatETC_RGB, 5, 6, 3, 3);
    ASSERT_TRUE(region.IsValid());
    EXPECT_EQ(region.GetFootprint(), 4);
    EXPECT_EQ(region.GetWidth(), 4);
    EXPECT_EQ(region.GetHeight(), 8);
    std::vector<uint8_t> decoded(8 * 12 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC_RGB, kTexFormatRGBA32, 8, 12, blocks.data(), 8, 12, decoded.data()));
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(region.PixelAt(x, y)[c], decoded[(y * 8 + x) * 4 + c]) << x << ", " << y;
    ColorRGBA32 colors[9];
    ASSERT_TRUE(GetImagePixels32(blocks.data(), 8, 12, kTexFormatETC_RGB, 5, 6, 3, 3, colors));
    for (int i = 0; i < 9; ++i)
    {
        const uint8_t* p = decoded.data() + ((6 + i / 3) * 8 + 5 + i % 3) * 4;
        EXPECT_EQ(colors[i], ColorRGBA32(p[0], p[1], p[2], p[3])) << i;
    }
}

TEST(ImagePixelAccess, ReadsConvertTexels)
{
    const uint8_t alpha = 0x80;
    ColorRGBA32 color32;
    ASSERT_TRUE(GetImagePixels32(&alpha, 1, 1, kTexFormatAlpha8, 0, 0, 1, 1, &color32));
    EXPECT_EQ(color32, ColorRGBA32(255, 255, 255, 128));
    // ARGB32 bytes are alpha first.
    const uint8_t argb[4] = {10, 20, 30, 40};
    ColorRGBAf color;
    ASSERT_TRUE(GetImagePixels(argb, 1, 1, kTexFormatARGB32, 0, 0, 1, 1, &color));
    EXPECT_EQ(ByteOf(color.r), 20);
    EXPECT_EQ(ByteOf(color.a), 10);
    // A format outside the rectangle set.
    CapturedLog log;
    const uint8_t texel[4] = {};
    EXPECT_FALSE(GetImagePixels(texel, 1, 1, kTexFormatRGBA4444, 0, 0, 1, 1, &color));
    EXPECT_EQ(Errors(log), std::vector<std::string>{kReadFormatMessage});
}

TEST(ImagePixelAccess, WritesCheckThenConvert)
{
    std::vector<uint8_t> level(4 * 4 * 4, 0);
    const std::vector<ColorRGBAf> colors(16, ColorRGBAf{1.0f, 0.5f, 0.0f, 0.25f});
    struct Case
    {
        TextureFormat format;
        int x, y, w, h, length;
        const char* message;
    };
    const Case kCases[] = {
        {kTexFormatRGBA32, 0, 0, 4, 4, 15, "Array size must be at least width*height"},
        {kTexFormatBGRA32, 0, 0, 4, 4, 16, kWriteFormatMessage},
        {kTexFormatETC_RGB, 0, 0, 4, 4, 16, kWriteFormatMessage},
        {kTexFormatRGBA32, 1, 1, 4, 4, 16, "Texture rectangle is out of bounds"},
        {kTexFormatRGBA32, 0, 0, -1, 4, 16, "Width and height must be positive"},
    };
    for (const Case& c : kCases)
    {
        CapturedLog log;
        EXPECT_FALSE(SetImagePixels(level.data(), 4, 4, c.format, c.x, c.y, c.w, c.h, c.length, colors.data()));
        EXPECT_EQ(Errors(log), std::vector<std::string>{c.message});
        EXPECT_EQ(level, std::vector<uint8_t>(4 * 4 * 4, 0));
    }
    ASSERT_TRUE(SetImagePixels(level.data(), 4, 4, kTexFormatRGBA32, 2, 3, 2, 1, 2, colors.data()));
    const uint8_t* p = level.data() + (3 * 4 + 2) * 4;
    EXPECT_EQ((std::vector<uint8_t>(p, p + 8)), (std::vector<uint8_t>{255, 128, 0, 64, 255, 128, 0, 64}));
    EXPECT_EQ(level[(3 * 4 + 1) * 4], 0);
    // Alpha8 keeps only the alpha.
    uint8_t alpha = 0;
    ASSERT_TRUE(SetImagePixels(&alpha, 1, 1, kTexFormatAlpha8, 0, 0, 1, 1, 1, colors.data()));
    EXPECT_EQ(alpha, 64);
}
} // namespace
