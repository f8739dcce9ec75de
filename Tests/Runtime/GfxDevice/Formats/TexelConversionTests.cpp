/*
 * Converts single texels between packed formats and the two colour types, in both directions, and
 * looks up decode values by lightmap format. Reads start from bytes laid out by hand and compare
 * the unpacked colour; writes start from a colour and compare the packed word. Store and Load move
 * those words in and out of byte buffers, so words and byte lists both follow the host's byte
 * order, low byte first here. Formats without a conversion must log an error and leave the
 * destination as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Math/SharedExponentColor.h"
#include "Runtime/GfxDevice/Formats/TexelConversions.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Copying bytes lets a value of any size go into a byte buffer without alignment or aliasing
// trouble. T decides how many bytes change, so callers name it explicitly for 16-bit words.
template <typename T>
void Store(uint8_t* texel, T value)
{
    std::memcpy(texel, &value, sizeof(T));
}

template <typename T>
T Load(const uint8_t* texel)
{
    T value;
    std::memcpy(&value, texel, sizeof(T));
    return value;
}

// The expected colour is in red, green, blue, alpha order whatever the texel's layout. Formats
// shorter than four bytes list only the bytes they have, and the rest are zero.
struct Read32Case
{
    TextureFormat format;
    uint8_t texel[4];
    ColorRGBA32 expected;
};

TEST(TexelConversions, Read32)
{
    // Narrow fields widen by repeating their top bits. The bytes 0x10, 0x84 form 0x8410, with
    // fields 16, 32 and 16: red is (16 << 3) | (16 >> 2) = 132 and green is (32 << 2) | (32 >> 4)
    // = 130. A 4-bit field doubles its digit, so 0x8 becomes 0x88.
    const Read32Case kCases[] = {
        {kTexFormatRGB565, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {kTexFormatRGB565, {0x10, 0x84}, {132, 130, 132, 255}},
        {kTexFormatAlpha8, {0x80}, {255, 255, 255, 128}},
        {kTexFormatARGB4444, {0xC4, 0xF8}, {0x88, 0xCC, 0x44, 0xFF}},
        {kTexFormatRGBA4444, {0x21, 0x43}, {0x44, 0x33, 0x22, 0x11}},
        {kTexFormatBGR24, {1, 2, 3}, {3, 2, 1, 255}},
        {kTexFormatARGB32, {4, 1, 2, 3}, {1, 2, 3, 4}},
        {kTexFormatBGRA32, {3, 2, 1, 4}, {1, 2, 3, 4}},
        {kTexFormatABGR32, {4, 3, 2, 1}, {1, 2, 3, 4}},
        {kTexFormatLuminance8, {9}, {9, 9, 9, 255}},
        {kTexFormatARGB1555, {0x1F, 0x80}, {0, 0, 255, 255}},
        {kTexFormatARGB1555, {0x00, 0x7C}, {255, 0, 0, 0}},
    };
    for (const Read32Case& c : kCases)
    {
        ColorRGBA32 out(0, 0, 0, 0);
        ReadTexel32(c.texel, c.format, out);
        EXPECT_EQ(out, c.expected) << c.format;
    }
    // Float formats read through floats, clamped.
    uint8_t texel[16];
    Store<float>(texel, 2.0f);
    ColorRGBA32 out;
    // Red 2.0 is limited to 1 and so reads as 255. The channels this format lacks also read as
    // 255.
    ReadTexel32(texel, kTexFormatRFloat, out);
    EXPECT_EQ(out, ColorRGBA32(255, 255, 255, 255));
}

TEST(TexelConversions, ReadFloat)
{
    uint8_t texel[16] = {};
    ColorRGBAf out;
    // The nibbles from the top are alpha, red, green and blue: F, 0, F, 0.
    Store<uint16_t>(texel, 0xF0F0);
    ReadTexelFloat(texel, kTexFormatARGB4444, out);
    EXPECT_EQ(out, ColorRGBAf(0, 1, 0, 1));

    // 0x3C00 is 1.0 as a 16-bit float.
    Store<uint16_t>(texel, 0x3C00);
    ReadTexelFloat(texel, kTexFormatRHalf, out);
    EXPECT_EQ(out, ColorRGBAf(1, 1, 1, 1));

    // Mantissas 256, exponent 15: 256 x 2^(15 - 24).
    Store<uint32_t>(texel, 256u | (256u << 9) | (256u << 18) | (15u << 27));
    ReadTexelFloat(texel, kTexFormatRGB9E5, out);
    EXPECT_EQ(out, ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    // 0.5 x 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(RGB9E5ToColor32(texel), ColorRGBA32(128, 128, 128, 255));

    Store<uint16_t>(texel, 0xFFFF);
    ReadTexelFloat(texel, kTexFormatRGB565, out);
    // Expected channels are written as a field times a reciprocal, since such a float product need
    // not equal a literal 1.
    EXPECT_EQ(out, ColorRGBAf(31 * (1.0f / 31), 63 * (1.0f / 63), 31 * (1.0f / 31), 1));

    const float floats[3] = {0.1f, 0.2f, 0.3f};
    std::memcpy(texel, floats, sizeof(floats));
    ReadTexelFloat(texel, kTexFormatRGBFloat, out);
    EXPECT_EQ(out, ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    // The third float is still in the buffer, but a two-channel read must ignore it and give blue
    // 1, not 0.3.
    ReadTexelFloat(texel, kTexFormatRGFloat, out);
    EXPECT_EQ(out, ColorRGBAf(0.1f, 0.2f, 1, 1));
}

TEST(TexelConversions, WriteFloatQuantizes)
{
    uint8_t texel[16] = {};
    // Values are limited to 0..1 before scaling and then rounded: 1.2 gives 255, -0.1 gives 0 and
    // 0.5 gives 128. Red lands in the lowest byte.
    WriteTexelFloat(texel, ColorRGBAf(1.2f, -0.1f, 0.5f, 0.5f), kTexFormatRGBA32);
    EXPECT_EQ(Load<uint32_t>(texel), 255u | (0u << 8) | (128u << 16) | (128u << 24));

    // One bit of alpha rounds as well: 0.4 leaves it clear and 0.5 sets it.
    WriteTexelFloat(texel, ColorRGBAf(1, 0, 1, 0.4f), kTexFormatARGB1555);
    EXPECT_EQ(Load<uint16_t>(texel), (31 << 10) | 31);
    WriteTexelFloat(texel, ColorRGBAf(0, 0, 0, 0.5f), kTexFormatARGB1555);
    EXPECT_EQ(Load<uint16_t>(texel), 0x8000);

    // Green has six bits, so 0.5 x 63 = 31.5 rounds to 32.
    WriteTexelFloat(texel, ColorRGBAf(1, 0.5f, 0, 1), kTexFormatRGB565);
    EXPECT_EQ(Load<uint16_t>(texel), (31 << 11) | (32 << 5));

    WriteTexelFloat(texel, ColorRGBAf(0.5f, 0.5f, 0.5f, 1), kTexFormatRGB9E5);
    EXPECT_EQ(Load<uint32_t>(texel), 256u | (256u << 9) | (256u << 18) | (15u << 27));

    // Float formats store values outside 0..1 unchanged, so the round trip must give back -2 and
    // 3.5.
    const ColorRGBAf colour(0.1f, -2.0f, 3.5f, 0.25f);
    WriteTexelFloat(texel, colour, kTexFormatARGBFloat);
    ColorRGBAf back;
    ReadTexelFloat(texel, kTexFormatARGBFloat, back);
    EXPECT_EQ(back, colour);
}

// Writes from 8-bit colours to packed formats drop the low bits instead of rounding. Alpha 200 has
// its top bit set and 100 does not; 0x88, 0xCC and 0x44 shorten to 8, C and 4.
TEST(TexelConversions, Write32KeepsTopBits)
{
    uint8_t texel[16] = {};
    WriteTexel32(texel, ColorRGBA32(0, 0, 0, 200), kTexFormatARGB1555);
    EXPECT_EQ(Load<uint16_t>(texel) & 0x8000, 0x8000);
    WriteTexel32(texel, ColorRGBA32(0, 0, 0, 100), kTexFormatARGB1555);
    EXPECT_EQ(Load<uint16_t>(texel) & 0x8000, 0);

    WriteTexel32(texel, ColorRGBA32(0x88, 0xCC, 0x44, 0xFF), kTexFormatARGB4444);
    EXPECT_EQ(Load<uint16_t>(texel), 0xF8C4);
    WriteTexel32(texel, ColorRGBA32(0x44, 0x33, 0x22, 0x11), kTexFormatRGBA4444);
    EXPECT_EQ(Load<uint16_t>(texel), 0x4321);

    WriteTexel32(texel, ColorRGBA32(255, 0, 0, 0), kTexFormatLuminance8);
    EXPECT_EQ(texel[0], 76); // 76.245: the integer part

    WriteTexel32(texel, ColorRGBA32(255, 0, 0, 0), kTexFormatRGHalf);
    EXPECT_EQ(Load<uint16_t>(texel), 0x3C00);
    WriteTexel32(texel, ColorRGBA32(0, 0, 0, 255), kTexFormatRGBAFloat);
    // Alpha is the fourth float, 12 bytes in. The expected value repeats the scaling by 1/255 so
    // that it rounds the same way.
    EXPECT_EQ(Load<float>(texel + 12), 255 * 0.003921569f);
}

TEST(TexelConversions, UnsupportedFormatsLogAndKeepTheOutput)
{
    uint8_t texel[16];
    // A known pattern in the whole buffer shows a stray write at any byte.
    std::memset(texel, 0x5A, sizeof(texel));
    CapturedLog log;
    WriteTexelFloat(texel, ColorRGBAf(1, 1, 1, 1), kTexFormatAlpha16);
    WriteTexel32(texel, ColorRGBA32(1, 1, 1, 1), kTexFormatDXT1);
    for (uint8_t byte : texel)
        EXPECT_EQ(byte, 0x5A);
    // Each rejected call adds one entry, and the count is asserted because the next check indexes
    // the list. The two reads below bring it to four, so entry 2 is the first read's message.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats");

    ColorRGBA32 out(1, 2, 3, 4);
    ReadTexel32(texel, kTexFormatDXT5, out);
    EXPECT_EQ(out, ColorRGBA32(1, 2, 3, 4));
    ColorRGBAf outFloat(1, 2, 3, 4);
    ReadTexelFloat(texel, kTexFormatYUV, outFloat);
    EXPECT_EQ(outFloat, ColorRGBAf(1, 2, 3, 4));
    ASSERT_EQ(log.Entries().size(), 4u);
    EXPECT_EQ(log.Entries()[2].message,
              "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported "
              "compressed formats.");
}

TEST(TextureDecodeValues, ByLightmapFormat)
{
    EXPECT_EQ(GetTextureDecodeValues(0, 0), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(GetTextureDecodeValues(1, 0), Vector4f(2, 1, 0, 0));
    EXPECT_EQ(GetTextureDecodeValues(7, 1), Vector4f(4.594794f, 1, 0, 0));
    // 34.493244 is 5 to the power 2.2; with the second argument 0 the scale for format 5 is a
    // plain 5.
    EXPECT_EQ(GetTextureDecodeValues(2, 1), Vector4f(34.493244f, 2.2f, 0, 1));
    EXPECT_EQ(GetTextureDecodeValues(5, 0), Vector4f(5, 1, 0, 1));
    EXPECT_EQ(GetTextureDecodeValues(4, 1), Vector4f(2, 1, -1, 0));
    EXPECT_EQ(GetTextureDecodeValues(9, 1), Vector4f(1, 1, 0, 0));

    // With format 0 the third argument selects whether the intensity is converted to linear: 0.5
    // becomes 0.214 with 1 and stays 0.5 with 0.
    const Vector4f linear = GetTextureDecodeValuesWithIntensity(0, 0, 1, 0.5f);
    EXPECT_NEAR(linear.x, 0.21404114f, 1e-6f);
    EXPECT_EQ(linear.y, 1.0f);
    EXPECT_EQ(GetTextureDecodeValuesWithIntensity(0, 0, 0, 0.5f), Vector4f(0.5f, 1, 0, 0));
    EXPECT_EQ(GetTextureDecodeValuesWithIntensity(1, 0, 1, 0.5f), Vector4f(1, 1, 0, 0));
    // The intensity multiplies the format's own scale: 5 x 0.5 = 2.5.
    EXPECT_EQ(GetTextureDecodeValuesWithIntensity(2, 0, 0, 0.5f), Vector4f(2.5f, 1, 0, 1));
    EXPECT_EQ(GetTextureDecodeValuesWithIntensity(2, 1, 1, 1.0f), Vector4f(34.493244f, 2.2f, 0, 1));
    // The curve has three parts: division by 12.92 near zero, the sRGB curve up to 1, and a plain
    // power of 2.2 above it. The sRGB formula would give about 4.95 for 2.0, not 4.594794.
    EXPECT_EQ(GammaToLinearSpace(0.0404f), 0.0404f / 12.92f);
    EXPECT_EQ(GammaToLinearSpace(1.0f), 1.0f);
    EXPECT_NEAR(GammaToLinearSpace(2.0f), 4.594794f, 1e-5f);
}
} // namespace
