/*
 * Checks how VertexData lays out its channels in one block of memory, and that contents survive a
 * change of layout. Most tests build a layout, write a few vertices, then resize, copy, swap or
 * fill and read the vertices back. The expected numbers follow from a few rules: channels are
 * packed inside a stream, a later stream starts on a multiple of 16, and zeroed padding follows
 * the data. The last two tests deal with ownership, where a wrapped buffer belongs to the caller
 * and is not taken over as the object's own block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Runtime/Graphics/Geometry/GeometryLimits.h"
#include "Tests/Runtime/Graphics/Geometry/GeometryTestSupport.h"

namespace
{
// In the default formats this is 12 + 12 + 8 = 32 bytes a vertex.
constexpr uint32_t kVertexNormalUV = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTexCoord0;

TEST(VertexDataLayout, OneStreamPacksChannelsInChannelOrder)
{
    VertexData data;
    MakeLayout(data, 3, kVertexNormalUV);
    EXPECT_EQ(data.GetChannel(kShaderChannelVertex).offset, 0);
    EXPECT_EQ(data.GetChannel(kShaderChannelNormal).offset, 12);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 24);
    EXPECT_EQ(data.GetStream(0).stride, 32);
    EXPECT_EQ(data.GetVertexSize(), 32u);
    // 3 vertices of 32 bytes. The padding behind them is not counted in the data size.
    EXPECT_EQ(data.GetDataSize(), 96u);
    EXPECT_EQ(data.GetChannelMask(), kVertexNormalUV);
    // The block itself is aligned to 32 bytes, which is stricter than the 16 used between streams.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32, 0u);
    // The 16 bytes after the data belong to the block and are zero.
    for (int i = 96; i < 112; ++i)
        EXPECT_EQ(data.GetDataPtr()[i], 0) << i;
    for (int channel : {kShaderChannelColor, kShaderChannelTangent})
        EXPECT_EQ(data.GetChannel(channel), ChannelInfo{}) << "absent channels are four zero bytes";
}

TEST(VertexDataLayout, SplitStreamsStartOnMultiplesOf16)
{
    VertexData data;
    MakeLayout(data, 5, kShaderChannelMaskVertex | kShaderChannelMaskColor, kSplitStreamChannels);
    EXPECT_EQ(data.GetStream(0).offset, 0u);
    EXPECT_EQ(data.GetStream(0).stride, 12);
    EXPECT_EQ(data.GetStream(1).offset, 64u) << "60 raised to 64";
    EXPECT_EQ(data.GetStream(1).stride, 4);
    // Stream 1, offset 0, then format and dimension. The offset counts from the start of the
    // stream's own vertex, not from the block.
    EXPECT_EQ(data.GetChannel(kShaderChannelColor), (ChannelInfo{1, 0, kVertexFormatColor, 4}));
    // 64 + 5 * 4 = 84: the last stream is not rounded up.
    EXPECT_EQ(data.GetDataSize(), 84u);
    EXPECT_EQ(data.GetStream(2).stride, 0) << "empty streams take no space";
}

TEST(VertexDataLayout, GrowingOneStreamKeepsTheBytesAndZeroesTheTail)
{
    VertexData data;
    MakeLayout(data, 2, kShaderChannelMaskVertex | kShaderChannelMaskColor);
    SetChannel<float>(data, kShaderChannelVertex, 1, {1, 2, 3});
    SetChannel<uint8_t>(data, kShaderChannelColor, 1, {9, 8, 7, 6});
    // The stride stays 16, so the old 32 bytes keep their place and the block grows to 64.
    MakeLayout(data, 4, kShaderChannelMaskVertex | kShaderChannelMaskColor);
    EXPECT_EQ(data.GetDataSize(), 64u);
    EXPECT_EQ(GetChannel<float>(data, kShaderChannelVertex, 1, 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(GetChannel<uint8_t>(data, kShaderChannelColor, 1, 4), (std::vector<uint8_t>{9, 8, 7, 6}));
    // From the first new vertex to the end of the padding, bytes 32 to 79.
    for (uint64_t i = 32; i < data.GetDataSize() + 16; ++i)
        EXPECT_EQ(data.GetDataPtr()[i], 0) << i;
}

TEST(VertexDataLayout, GrowingTwoStreamsConvertsIntoTheMovedStream)
{
    VertexData data;
    MakeLayout(data, 5, kShaderChannelMaskVertex | kShaderChannelMaskColor, kSplitStreamChannels);
    for (uint32_t v = 0; v < 5; ++v)
    {
        SetChannel<float>(data, kShaderChannelVertex, v, {float(v), 0, 1});
        SetChannel<uint8_t>(data, kShaderChannelColor, v, {uint8_t(v), 1, 2, 3});
    }
    // The colour stream moves from offset 64 to 80 while its stride stays the same. Keeping the
    // old bytes in place, as with one stream, would leave the colours at the wrong offset, so each
    // vertex is read back.
    MakeLayout(data, 6, kShaderChannelMaskVertex | kShaderChannelMaskColor, kSplitStreamChannels);
    EXPECT_EQ(data.GetStream(1).offset, 80u) << "72 raised to 80";
    for (uint32_t v = 0; v < 5; ++v)
    {
        EXPECT_EQ(GetChannel<float>(data, kShaderChannelVertex, v, 3), (std::vector<float>{float(v), 0, 1}));
        EXPECT_EQ(GetChannel<uint8_t>(data, kShaderChannelColor, v, 4), (std::vector<uint8_t>{uint8_t(v), 1, 2, 3}));
    }
    EXPECT_EQ(GetChannel<uint8_t>(data, kShaderChannelColor, 5, 4), (std::vector<uint8_t>{0, 0, 0, 0})) << "new vertices are zero";
}

TEST(VertexDataLayout, AddingAndRemovingChannelsKeepsTheOthers)
{
    VertexData data;
    MakeLayout(data, 2, kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
    SetChannel<float>(data, kShaderChannelTexCoord0, 1, {0.5f, 0.25f});
    // The second argument lists the channels to add and the third those to remove. Channels in
    // neither, here the texture coordinate, keep their data.
    data.Resize(2, kShaderChannelMaskNormal, kShaderChannelMaskVertex, kDefaultStreamChannels, kDefaultChannelFormats);
    EXPECT_EQ(data.GetChannelMask(), kShaderChannelMaskNormal | kShaderChannelMaskTexCoord0);
    // Still 12, as the new normal fills the three floats that the position gave up.
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 12);
    EXPECT_EQ(GetChannel<float>(data, kShaderChannelTexCoord0, 1, 2), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(GetChannel<float>(data, kShaderChannelNormal, 1, 3), (std::vector<float>{0, 0, 0}));
}

TEST(VertexDataLayout, NoVerticesMeansNoBlockAndNoChannelData)
{
    VertexData data;
    MakeLayout(data, 3, kVertexNormalUV);
    // Going to zero vertices releases the block, although the same channels are still asked for.
    MakeLayout(data, 0, kVertexNormalUV);
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    const VertexChannelData none = data.GetChannelData(kShaderChannelVertex);
    EXPECT_EQ(none.pointer, nullptr);
    // The stride of a missing channel is 1, not 0, so test the pointer to learn whether there is
    // data.
    EXPECT_EQ(none.stride, 1u);

    MakeLayout(data, 3, kVertexNormalUV);
    EXPECT_EQ(data.GetChannelData(kShaderChannelColor).pointer, nullptr) << "absent channel";
    EXPECT_EQ(data.GetChannelData(kShaderChannelNone).pointer, nullptr);
    const VertexChannelData uv = data.GetChannelData(kShaderChannelTexCoord0, 2);
    // Vertex 2 starts at 2 * 32 = 64, and the texture coordinate lies 24 bytes into it, at byte
    // 88.
    EXPECT_EQ(uv.pointer, data.GetDataPtr() + 2 * 32 + 24);
    EXPECT_EQ(uv.stride, 32u);
}

// One channel switched to another format, with the others left at their defaults, and the expected
// answer.
struct BatchableCase
{
    int channel;
    VertexChannelFormat format;
    bool batchable;
};

class BatchableLayout : public ::testing::TestWithParam<BatchableCase>
{
};

TEST_P(BatchableLayout, NeedsFloatPositionsAndWholeWordTexCoords)
{
    VertexChannelFormat formats[kShaderChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    // One entry is changed, so the answer depends on this format alone.
    formats[GetParam().channel] = GetParam().format;
    VertexData data;
    // When the channel under test is the position, both mask bits are the same and the layout
    // holds just that channel.
    MakeLayout(data, 1, kShaderChannelMaskVertex | (1u << GetParam().channel), kDefaultStreamChannels, formats);
    EXPECT_EQ(data.IsBatchableLayout(), GetParam().batchable);
}

// Two halves fill 4 bytes and pass, while three take 6 and fail. A normal in four signed bytes
// fails although it fills a whole word, and a colour of three bytes passes.
INSTANTIATE_TEST_SUITE_P(VertexDataLayout, BatchableLayout,
                         ::testing::Values(BatchableCase{kShaderChannelVertex, {kVertexFormatFloat16, 3}, false},
                                           BatchableCase{kShaderChannelNormal, {kVertexFormatSNorm8, 4}, false},
                                           BatchableCase{kShaderChannelTexCoord0, {kVertexFormatFloat16, 2}, true},
                                           BatchableCase{kShaderChannelTexCoord0, {kVertexFormatFloat16, 3}, false},
                                           BatchableCase{kShaderChannelColor, {kVertexFormatUNorm8, 3}, true}));

TEST(VertexDataLayout, DefaultValuesAreWhiteColoursAndZeros)
{
    VertexData data;
    MakeLayout(data, 3, kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0);
    for (uint32_t v = 0; v < 3; ++v)
    {
        SetChannel<uint8_t>(data, kShaderChannelColor, v, {1, 2, 3, 4});
        SetChannel<float>(data, kShaderChannelTexCoord0, v, {5, 6});
    }
    // Starts at vertex 1 and asks for more vertices than the three that exist, so the fill has to
    // stop at the vertex count. Vertex 0 must keep its values.
    data.FillDefaultValues(1, 5, kShaderChannelMaskColor | kShaderChannelMaskTexCoord0);
    EXPECT_EQ(GetChannel<uint8_t>(data, kShaderChannelColor, 0, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(GetChannel<uint8_t>(data, kShaderChannelColor, 2, 4), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(GetChannel<float>(data, kShaderChannelTexCoord0, 1, 2), (std::vector<float>{0, 0}));
}

TEST(VertexDataLayout, CopiesTakeTheSourceLayoutForTheirChannels)
{
    VertexData source;
    MakeLayout(source, 2, kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTangent, kSplitStreamChannels);
    SetChannel<float>(source, kShaderChannelVertex, 1, {1, 2, 3});
    SetChannel<uint8_t>(source, kShaderChannelColor, 1, {4, 5, 6, 7});
    SetChannel<float>(source, kShaderChannelTangent, 1, {1, 0, 0, -1});

    VertexData same;
    same.CopyWithChannels(source, source.GetChannelMask());
    EXPECT_EQ(same.GetDataSize(), source.GetDataSize());
    // Compares the whole data range, so gaps between streams have to match as well as the
    // vertices.
    EXPECT_EQ(std::memcmp(same.GetDataPtr(), source.GetDataPtr(), static_cast<size_t>(source.GetDataSize())), 0);

    VertexData fewer;
    // The tangent is left out, so the data can no longer be taken over as one piece and the kept
    // channels are read back one by one.
    fewer.CopyWithChannels(source, kShaderChannelMaskVertex | kShaderChannelMaskColor);
    EXPECT_EQ(fewer.GetChannelMask(), kShaderChannelMaskVertex | kShaderChannelMaskColor);
    EXPECT_EQ(fewer.GetStream(1).channelMask, kShaderChannelMaskColor) << "the source's stream assignment";
    EXPECT_EQ(GetChannel<float>(fewer, kShaderChannelVertex, 1, 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(GetChannel<uint8_t>(fewer, kShaderChannelColor, 1, 4), (std::vector<uint8_t>{4, 5, 6, 7}));
}

TEST(VertexDataLayout, SwappingEndiannessTouchesOnlyFloatFormats)
{
    VertexChannelFormat formats[kShaderChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    formats[kShaderChannelTexCoord0] = {kVertexFormatFloat16, 2};
    VertexData data;
    MakeLayout(data, 1, kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0, kDefaultStreamChannels, formats);
    // Written as raw bytes, so the order after the swap can be seen directly.
    SetChannel<uint8_t>(data, kShaderChannelVertex, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    SetChannel<uint8_t>(data, kShaderChannelColor, 0, {1, 2, 3, 4});
    SetChannel<uint8_t>(data, kShaderChannelTexCoord0, 0, {1, 2, 3, 4});
    data.SwapEndianness();
    // Each 4-byte float is reversed on its own, and the three floats keep their order. Halves are
    // reversed in pairs, and colours are single bytes with nothing to swap.
    EXPECT_EQ(GetChannel<uint8_t>(data, kShaderChannelVertex, 0, 12), (std::vector<uint8_t>{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}));
    EXPECT_EQ(GetChannel<uint8_t>(data, kShaderChannelColor, 0, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(GetChannel<uint8_t>(data, kShaderChannelTexCoord0, 0, 4), (std::vector<uint8_t>{2, 1, 4, 3}));
}

TEST(VertexDataLayout, AWrappedBufferIsOneChannelAndStaysTheCallers)
{
    uint16_t values[6] = {1, 2, 3, 4, 5, 6};
    VertexData view;
    // Three vertices of two halves make 12 bytes. The array lives on the stack, so the view must
    // not free it.
    view.WrapSingleChannel(values, 3, kShaderChannelTexCoord1, {kVertexFormatFloat16, 2});
    EXPECT_EQ(view.GetChannelMask(), kShaderChannelMaskTexCoord1);
    EXPECT_EQ(view.GetDataSize(), 12u);
    // Each vertex takes two values, so vertex 2 begins at values + 4.
    EXPECT_EQ(view.GetChannelData(kShaderChannelTexCoord1, 2).pointer, reinterpret_cast<uint8_t*>(values + 4));
    // A layout without a position passes too, as its one texture coordinate fills a whole word.
    EXPECT_TRUE(view.IsBatchableLayout());

    VertexData other;
    // Swapping hands over the pointer and the vertex count, and view is left with what other held,
    // which is no block.
    other.Swap(view);
    EXPECT_EQ(view.GetDataPtr(), nullptr);
    EXPECT_EQ(other.GetVertexCount(), 3u);
}
// A layout for writing over: exactly the channels asked, in the table's
// formats (a float colour becomes bytes), the block kept while the size
// holds, the padding after the data zero, a wrapped buffer never written.
TEST(VertexDataLayout, ALayoutForOverwritingTakesExactlyItsChannelsAndKeepsABlockOfTheSameSize)
{
    VertexData data;
    VertexChannelFormat floatColour[kShaderChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, floatColour);
    floatColour[kShaderChannelColor] = {kVertexFormatFloat, 4};
    // Begins with a layout that differs in count, channels and colour format, so leftovers from it
    // would show below. The tangent in particular has to go, though nothing asks for its removal.
    data.Resize(3, kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTangent, 0, kDefaultStreamChannels, floatColour);

    const uint32_t wanted = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
    data.ResizeForOverwrite(4, wanted, kDefaultStreamChannels, kDefaultChannelFormats);
    EXPECT_EQ(data.GetChannelMask(), wanted);
    EXPECT_EQ(data.GetVertexCount(), 4u);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).format, kVertexFormatColor);
    // 12 bytes of position, 4 of colour and 8 of texture coordinate.
    EXPECT_EQ(data.GetDataSize(), 4u * 24u);
    for (uint64_t i = data.GetDataSize(); i < data.GetDataSize() + kVertexDataPadding; ++i)
        EXPECT_EQ(data.GetDataPtr()[i], 0) << i;

    // Good for the one comparison below. Later calls may replace the block, so the pointer is not
    // used after that.
    const uint8_t* block = data.GetDataPtr();
    data.ResizeForOverwrite(4, wanted, kDefaultStreamChannels, kDefaultChannelFormats);
    EXPECT_EQ(data.GetDataPtr(), block) << "the same size keeps the block";
    // The same count and channels in another format or another stream are laid out anew.
    data.ResizeForOverwrite(4, wanted, kDefaultStreamChannels, floatColour);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).format, kVertexFormatFloat);
    // Four floats of colour take 16 bytes in place of 4, which makes 24 into 36.
    EXPECT_EQ(data.GetDataSize(), 4u * 36u);
    // A copy of the default streams with the colour bit moved from stream 0 to stream 1. The bit
    // must leave one entry as it enters the other, or the channel would belong to two streams.
    uint32_t colourApart[kMaxVertexStreams] = {};
    std::copy(kDefaultStreamChannels, kDefaultStreamChannels + kMaxVertexStreams, colourApart);
    colourApart[0] &= ~kShaderChannelMaskColor;
    colourApart[1] |= kShaderChannelMaskColor;
    // Moving the colour apart still gives 96 bytes for four vertices. Equal size, count and
    // channels therefore do not prove equal layouts, and the streams have to be compared too.
    data.ResizeForOverwrite(4, wanted, colourApart, kDefaultChannelFormats);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).stream, 1);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).format, kVertexFormatColor);
    data.ResizeForOverwrite(4, wanted, kDefaultStreamChannels, kDefaultChannelFormats);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).stream, 0);
    EXPECT_EQ(data.GetDataSize(), 4u * 24u);
    data.ResizeForOverwrite(5, wanted, kDefaultStreamChannels, kDefaultChannelFormats);
    EXPECT_EQ(data.GetDataSize(), 5u * 24u);
    // The vertices themselves are for the caller to write, but the padding must be zero again at
    // its new place.
    for (uint64_t i = data.GetDataSize(); i < data.GetDataSize() + kVertexDataPadding; ++i)
        EXPECT_EQ(data.GetDataPtr()[i], 0) << i;
    data.ResizeForOverwrite(0, wanted, kDefaultStreamChannels, kDefaultChannelFormats);
    EXPECT_EQ(data.GetDataPtr(), nullptr);

    float values[12] = {};
    VertexData view;
    view.WrapSingleChannel(values, 4, kShaderChannelVertex, {kVertexFormatFloat, 3});
    // The wrapped buffer already has the count, channel, format and size that are asked for.
    // Without regard to who owns the memory, the rule that keeps a block of the same size would
    // hand the caller's array out for writing.
    view.ResizeForOverwrite(4, kShaderChannelMaskVertex, kDefaultStreamChannels, kDefaultChannelFormats);
    EXPECT_NE(view.GetDataPtr(), reinterpret_cast<uint8_t*>(values)) << "a wrapped buffer stays the caller's";
}
} // namespace
