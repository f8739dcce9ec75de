/*
 * Checks the conversion of vertex channels from one format to another, and what happens when a
 * pair of formats is not supported. Each ConversionCase goes through Convert, which wraps two byte
 * vectors as views of one vertex and copies between them, and the resulting bytes are compared.
 * The log must stay empty there, because a refused pair reports an error and leaves the
 * destination alone. The other tests cover the byte-to-half table, the error text and a masked
 * copy between two full layouts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Graphics/Geometry/VertexDataConversion.h"
#include "Tests/Runtime/Graphics/Geometry/GeometryTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// One channel converted between two wrapped buffers of one vertex.
struct ConversionCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // plain letters and digits.
    const char* name;
    int channel;
    VertexChannelFormat from;
    std::vector<uint8_t> source;
    VertexChannelFormat to;
    std::vector<uint8_t> expected;
};

template <class T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values)
{
    // The values keep the machine's own byte order, so a table row can give a half as a number
    // such as 0x3C00.
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

std::vector<uint8_t> Convert(int channel, VertexChannelFormat from, std::vector<uint8_t> source, VertexChannelFormat to, size_t destinationBytes)
{
    // Starts at zero, so a component that is not written reads back as 0 and a refused conversion
    // returns nothing but zeros.
    std::vector<uint8_t> destination(destinationBytes, 0);
    VertexData in;
    VertexData out;
    // The views point into the two vectors, which must therefore stay alive and keep their size
    // until the copy is done. Taking source by value gives the wrap a writable buffer of its own.
    in.WrapSingleChannel(source.data(), 1, channel, from);
    out.WrapSingleChannel(destination.data(), 1, channel, to);
    CopyVertexChannels(1, 1u << channel, in, out);
    return destination;
}

class VertexConversion : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(VertexConversion, GivesTheTableValue)
{
    const ConversionCase& c = GetParam();
    CapturedLog log;
    // The length of the expected bytes also sets the size of the destination.
    EXPECT_EQ(Convert(c.channel, c.from, c.source, c.to, c.expected.size()), c.expected);
    EXPECT_TRUE(log.Entries().empty());
}

// Some rows worked through: colour 0.5 * 255 = 127.5 gives 128, while 2 and -1 clamp to 255 and 0.
// For signed bytes -0.5 * 127 = -63.5 rounds up to -63, and -0.504 * 127 = -64.008 gives -64. The
// byte -128 becomes about -1.0079 as a float or a half, not -1. The half 0x7E00 is not a number
// and becomes 0. A position gets 1 as its fourth component when the format changes, but 0 when
// both sides are floats.
INSTANTIATE_TEST_SUITE_P(
    VertexConversion, VertexConversion,
    ::testing::Values(
        // The fourth component of a widened channel is 1 for positions only.
        ConversionCase{"ColourFloatsToBytes", kShaderChannelColor, {kVertexFormatFloat, 3}, Bytes<float>({0.5f, 2.0f, -1.0f}), {kVertexFormatColor, 4},
                       {128, 255, 0, 0}},
        ConversionCase{"PositionToHalves", kShaderChannelVertex, {kVertexFormatFloat, 3}, Bytes<float>({1, -2, 0.5f}), {kVertexFormatFloat16, 4},
                       Bytes<uint16_t>({0x3C00, 0xC000, 0x3800, 0x3C00})},
        ConversionCase{"PositionSameFormatZeroFills", kShaderChannelVertex, {kVertexFormatFloat, 3}, Bytes<float>({1, 2, 3}), {kVertexFormatFloat, 4},
                       Bytes<float>({1, 2, 3, 0})},
        ConversionCase{"NormalHalvesToFloatsNoFill", kShaderChannelNormal, {kVertexFormatFloat16, 2}, Bytes<uint16_t>({0x3C00, 0xBC00}),
                       {kVertexFormatFloat, 4}, Bytes<float>({1, -1, 0, 0})},
        ConversionCase{"SignedBytesRoundHalvesUp", kShaderChannelNormal, {kVertexFormatFloat, 3}, Bytes<float>({-0.5f, -0.504f, 1.5f}),
                       {kVertexFormatSNorm8, 3}, Bytes<int8_t>({-63, -64, 127})},
        ConversionCase{"SignedByteToFloatIsNotClamped", kShaderChannelNormal, {kVertexFormatSNorm8, 1}, Bytes<int8_t>({-128}), {kVertexFormatFloat, 1},
                       Bytes<float>({-128 * 0.007874016f})},
        ConversionCase{"SignedByteToHalfByTable", kShaderChannelTangent, {kVertexFormatSNorm8, 2}, Bytes<int8_t>({-128, 127}), {kVertexFormatFloat16, 2},
                       Bytes<uint16_t>({0xBC08, 0x3C00})},
        ConversionCase{"ColourBytesToFloatsAndHalves", kShaderChannelColor, {kVertexFormatColor, 2}, {255, 51}, {kVertexFormatFloat, 2},
                       Bytes<float>({1.0f, 51 / 255.0f})},
        ConversionCase{"ColourBytesToHalves", kShaderChannelColor, {kVertexFormatUNorm8, 1}, {51}, {kVertexFormatFloat16, 1}, Bytes<uint16_t>({0x3266})},
        ConversionCase{"PositionToSignedBytesFillsOne", kShaderChannelVertex, {kVertexFormatFloat, 3}, Bytes<float>({0, 0, 0}), {kVertexFormatSNorm8, 4},
                       Bytes<int8_t>({0, 0, 0, 127})},
        ConversionCase{"HalvesToBytes", kShaderChannelColor, {kVertexFormatFloat16, 2}, Bytes<uint16_t>({0x3800, 0x7E00}), {kVertexFormatUNorm8, 2},
                       {128, 0}},
        ConversionCase{"NarrowingKeepsLowBits", kShaderChannelTexCoord0, {kVertexFormatUInt16, 1}, Bytes<uint16_t>({0xFFFF}), {kVertexFormatSInt8, 1},
                       Bytes<int8_t>({-1})},
        ConversionCase{"SignedWidensBySign", kShaderChannelTexCoord0, {kVertexFormatSInt16, 1}, Bytes<int16_t>({-2}), {kVertexFormatUInt32, 1},
                       Bytes<uint32_t>({4294967294u})},
        ConversionCase{"SignedByteToUnsigned16", kShaderChannelTexCoord0, {kVertexFormatSInt8, 2}, Bytes<int8_t>({-1, 5}), {kVertexFormatUInt16, 3},
                       Bytes<uint16_t>({0xFFFF, 5, 0})},
        ConversionCase{"UnsignedWidensByZeros", kShaderChannelVertex, {kVertexFormatUInt8, 1}, {0xF0}, {kVertexFormatSInt32, 2},
                       Bytes<int32_t>({0xF0, 0})}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

TEST(VertexConversionTables, ByteTablesHoldTheNearestHalves)
{
    // One table of 512 halves: the first 256 are for bytes read as i / 255, the next 256 for the
    // same bit patterns read as signed and divided by 127.
    const uint16_t* table = GetByteToHalfTable();
    for (int i = 0; i < 256; ++i)
    {
        const float value = HalfToFloat(table[i]);
        // A half keeps 10 fraction bits, so the nearest one is within 2^-11 of the value in
        // relative terms. The small constant leaves room for float rounding and keeps the
        // tolerance above 0 at zero.
        EXPECT_NEAR(value, i / 255.0f, std::ldexp(1.0f, -11) * (i / 255.0f) + 1e-7f) << i;
        // Turns the bit pattern into its signed value: 127 stays 127, 128 becomes -128 and 255
        // becomes -1.
        const int s = i < 128 ? i : i - 256;
        EXPECT_NEAR(HalfToFloat(table[256 + i]), s / 127.0f, std::ldexp(1.0f, -11) * std::fabs(s / 127.0f) + 1e-7f) << s;
    }
}

TEST(VertexConversionErrors, AnUnsupportedPairIsReportedAndLeftAlone)
{
    CapturedLog log;
    EXPECT_EQ(Convert(kShaderChannelTexCoord0, {kVertexFormatUNorm16, 2}, Bytes<uint16_t>({1, 2}), {kVertexFormatFloat, 2}, 8),
              std::vector<uint8_t>(8, 0));
    // Stops the test here if the count is wrong, since the next lines index the first entry.
    ASSERT_EQ(log.Entries().size(), 1u);
    // The 5 and the 0 are the numeric values of the two formats, so renumbering the formats
    // changes this text.
    EXPECT_EQ(log.Entries()[0].message, "Unsupported conversion of vertex data (format 5 to 0, dimensions 2 to 2)");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);

    log.Clear();
    // Both sides hold four single bytes, yet the pair is refused and the bytes are not copied
    // across.
    EXPECT_EQ(Convert(kShaderChannelColor, {kVertexFormatColor, 4}, {1, 2, 3, 4}, {kVertexFormatUNorm8, 4}, 4), std::vector<uint8_t>(4, 0))
        << "two byte formats";
    EXPECT_EQ(Convert(kShaderChannelTexCoord0, {kVertexFormatUInt8, 1}, {1}, {kVertexFormatFloat, 1}, 4), std::vector<uint8_t>(4, 0))
        << "integer to float";
    EXPECT_EQ(log.Entries().size(), 2u);
}

TEST(VertexConversionChannels, OnlyTheMaskedChannelsAreWrittenAndTheOthersGoOn)
{
    VertexData source;
    VertexChannelFormat formats[kShaderChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    // Gives the second texture coordinate a format that has no conversion to float, so one channel
    // of the copy below must fail.
    formats[kShaderChannelTexCoord1] = {kVertexFormatUNorm16, 2};
    const uint32_t channels = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord1;
    MakeLayout(source, 2, channels, kDefaultStreamChannels, formats);
    SetChannel<float>(source, kShaderChannelVertex, 1, {1, 2, 3});
    SetChannel<uint8_t>(source, kShaderChannelColor, 1, {1, 2, 3, 4});

    VertexData destination;
    formats[kShaderChannelTexCoord1] = {kVertexFormatFloat, 2};
    formats[kShaderChannelVertex] = {kVertexFormatFloat16, 3};
    MakeLayout(destination, 2, channels, kSplitStreamChannels, formats);
    SetChannel<uint8_t>(destination, kShaderChannelColor, 1, {9, 9, 9, 9});

    CapturedLog log;
    CopyVertexChannels(2, kShaderChannelMaskVertex | kShaderChannelMaskTexCoord1, source, destination);
    // One report for the channel, although two vertices were to be copied.
    EXPECT_EQ(log.CountContaining("Unsupported conversion of vertex data (format 5 to 0"), 1u);
    // 1, 2 and 3 as halves: the position is converted even though the other masked channel is
    // refused.
    EXPECT_EQ(GetChannel<uint16_t>(destination, kShaderChannelVertex, 1, 3), (std::vector<uint16_t>{0x3C00, 0x4000, 0x4200}));
    EXPECT_EQ(GetChannel<uint8_t>(destination, kShaderChannelColor, 1, 4), (std::vector<uint8_t>{9, 9, 9, 9})) << "outside the mask";

    log.Clear();
    // The pair is float to half, which is supported, so an empty copy passes in silence.
    CopyVertexChannels(0, kShaderChannelMaskVertex, source, destination);
    EXPECT_TRUE(log.Entries().empty()) << "no vertices, nothing to report for a supported pair";
}
} // namespace
