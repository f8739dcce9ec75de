/*
 * Checks how a VertexData is written and read back, by comparing bytes, type tree nodes and the
 * layout a reader leaves behind. Tests of the present form build a layout, write it, and compare
 * the result with literal bytes or with what the readers return. Tests of older or faulty forms
 * fill a StoredVertexData by hand, turn it into bytes with WriteStored and pass them to Read, so
 * they can combine fields that do not agree. Faulty input must end in one logged report and a
 * wholly empty VertexData, which ExpectEmpty checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Geometry/VertexDataTransfer.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"
#include "Tests/Runtime/Graphics/Geometry/GeometryTestSupport.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// What a file may hold for a vertex data, written field by field.
struct StoredVertexData
{
    // Bit n stands for channel n. The mask need not agree with the records: the six-record test
    // leaves it 0 and still expects four channels.
    int32_t mask = 0;
    uint32_t vertexCount = 0;
    // The length of this vector is written as the record count, so it picks the stored form: none,
    // six, seven or eight records in these tests.
    std::vector<ChannelInfo> records;
    // Written as it stands and not derived from bytes, so that a test can store a size that is
    // wrong.
    int32_t dataSize = 0;
    std::vector<uint8_t> bytes; // follow the stored size; may be fewer than it claims
};

// Spells out the stored order by hand instead of going through VertexData, so it has to follow any
// change to that order. The record count precedes the records, and the data size precedes the raw
// bytes.
std::vector<uint8_t> WriteStored(const StoredVertexData& stored)
{
    return WriteStreamThrough([&](StreamWriteTransfer& transfer) {
        int32_t mask = stored.mask;
        uint32_t count = stored.vertexCount;
        int32_t records = static_cast<int32_t>(stored.records.size());
        transfer.Transfer(mask, "m_CurrentChannels");
        transfer.Transfer(count, "m_VertexCount");
        transfer.Transfer(records, "size");
        for (ChannelInfo record : stored.records)
        {
            transfer.Transfer(record.stream, "stream");
            transfer.Transfer(record.offset, "offset");
            transfer.Transfer(record.format, "format");
            transfer.Transfer(record.dimension, "dimension");
        }
        transfer.Align();
        int32_t size = stored.dataSize;
        transfer.TransferTypeless(size, "m_DataSize");
        // The count passed here is that of the bytes at hand, not dataSize. With fewer bytes than
        // claimed the stream ends early, which is what the SizePastTheData case relies on.
        transfer.TransferTypelessData(static_cast<int32_t>(stored.bytes.size()), stored.bytes.data());
    });
}

// Reads bytes into data with the stream reader; answers the bytes consumed.
size_t Read(const std::vector<uint8_t>& bytes, VertexData& data) { return ReadWith<StreamReadTransfer>(bytes, data); }

// Gives 1, 2, 3 and so on, so a byte tells its own place: the last of 80 bytes is 80. Values wrap
// to 0 at the 256th byte.
std::vector<uint8_t> Sequence(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}

// Checks the channel records and the pointer as well as the counts, so a half-cleared result with
// a stale layout or a leftover block fails too.
void ExpectEmpty(const VertexData& data)
{
    EXPECT_EQ(data.GetChannelMask(), 0u);
    EXPECT_EQ(data.GetVertexCount(), 0u);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetChannels(), VertexChannelsInfo{});
}

TEST(VertexDataTransfer, WritesTheFieldsInTheirStoredForm)
{
    VertexData data;
    MakeLayout(data, 2, kShaderChannelMaskVertex | kShaderChannelMaskColor);
    SetChannel<float>(data, kShaderChannelVertex, 0, {1, 2, 3});
    SetChannel<uint8_t>(data, kShaderChannelColor, 1, {0xA, 0xB, 0xC, 0xD});

    // Mask 5 is bit 0 for position and bit 2 for colour, followed by 2 vertices and 8 records.
    // Position takes 12 bytes and colour 4, so the colour record has offset 12 and the block is 2
    // * 16 = 32 bytes. Absent channels still write a record of four zeros.
    std::vector<uint8_t> expected = {5, 0, 0, 0, 2, 0, 0, 0, 8, 0, 0, 0};
    const std::vector<uint8_t> records = {0, 0, 0, 3, 0, 0, 0, 0, 0, 12, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    expected.insert(expected.end(), records.begin(), records.end());
    expected.insert(expected.end(), {32, 0, 0, 0});
    expected.insert(expected.end(), data.GetDataPtr(), data.GetDataPtr() + 32);
    EXPECT_EQ(Write(data), expected);

    // The 48 bytes are 12 for mask, vertex count and record count, 32 for eight empty records and
    // 4 for the size.
    VertexData empty;
    EXPECT_EQ(Write(empty).size(), 48u) << "no block: m_DataSize 0 and no bytes";
}

TEST(VertexDataTransfer, TheTypeTreeNamesEveryField)
{
    VertexData data;
    TypeTree tree;
    BuildTypeTree(tree, data, "VertexData");
    const std::vector<NodeDescription> nodes = Describe(tree);
    // A hard stop, because the checks below index nodes up to 13. Node 0 is the root and is not
    // checked further.
    ASSERT_EQ(nodes.size(), 14u);
    auto expectNode = [&](size_t i, int level, const char* type, const char* name, int32_t size) {
        EXPECT_EQ(nodes[i].depth, level) << i;
        EXPECT_EQ(nodes[i].type, type) << i;
        EXPECT_EQ(nodes[i].name, name) << i;
        EXPECT_EQ(nodes[i].byteSize, size) << i;
    };
    // Arguments are index, depth, type, name and byte size. A size of -1 marks nodes whose length
    // depends on the data, such as the vector and the typeless block; a ChannelInfo has a fixed
    // size of 4, one for each of its UInt8 fields.
    expectNode(1, 1, "int", "m_CurrentChannels", 4);
    expectNode(2, 1, "unsigned int", "m_VertexCount", 4);
    expectNode(3, 1, "vector", "m_Channels", -1);
    expectNode(4, 2, "Array", "Array", -1);
    expectNode(5, 3, "int", "size", 4);
    expectNode(6, 3, "ChannelInfo", "data", 4);
    expectNode(7, 4, "UInt8", "stream", 1);
    expectNode(8, 4, "UInt8", "offset", 1);
    expectNode(9, 4, "UInt8", "format", 1);
    expectNode(10, 4, "UInt8", "dimension", 1);
    expectNode(11, 1, "TypelessData", "m_DataSize", -1);
    expectNode(12, 2, "int", "size", 4);
    expectNode(13, 2, "UInt8", "data", 1);
    for (size_t i : {1u, 2u, 3u, 11u})
        EXPECT_NE(nodes[i].metaFlags & kMetaFlagHidden, 0u) << i;
}

TEST(VertexDataTransfer, EveryReaderGetsTheWrittenLayoutAndBytes)
{
    VertexData data;
    MakeLayout(data, 3, kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTangent, kSplitStreamChannels);
    for (uint32_t v = 0; v < 3; ++v)
        SetChannel<float>(data, kShaderChannelTangent, v, {1, 0, float(v), -1});
    const std::vector<uint8_t> bytes = Write(data);

    auto expectSame = [&](const VertexData& read, const char* reader) {
        EXPECT_EQ(read.GetChannels(), data.GetChannels()) << reader;
        EXPECT_EQ(read.GetStream(1), data.GetStream(1)) << reader;
        // The assertion leaves the lambda when the sizes differ, which keeps the memcmp below from
        // running past the end of a shorter block.
        ASSERT_EQ(read.GetDataSize(), data.GetDataSize()) << reader;
        EXPECT_EQ(std::memcmp(read.GetDataPtr(), data.GetDataPtr(), static_cast<size_t>(data.GetDataSize())), 0) << reader;
    };
    VertexData stream;
    // The target starts with another layout and vertex count, so the read has to replace old
    // contents and not merely fill an empty object.
    MakeLayout(stream, 9, kShaderChannelMaskNormal);
    EXPECT_EQ(Read(bytes, stream), bytes.size());
    expectSame(stream, "stream");

    TypeTree tree;
    BuildTypeTree(tree, data, "VertexData");
    VertexData typeTree;
    ReadByTypeTree(tree, bytes, typeTree, kTransferNoFlags, 16, "VertexData");
    expectSame(typeTree, "type tree");

    // The other byte order swaps the numbers, never the block.
    const std::vector<uint8_t> swappedBytes = WriteSwapped(data);
    VertexData swapped;
    ReadWith<SwappedStreamReadTransfer>(swappedBytes, swapped, 16, 0, SIZE_MAX, kTransferSwapEndianness);
    expectSame(swapped, "swapped");
}

TEST(VertexDataTransfer, MasksBeforeChannelRecordsGetTheDefaultLayout)
{
    StoredVertexData stored;
    // Mask 0x23 sets bits 0, 1 and 5. Bit 5 has to move to bit 7, which gives 0x83. No records are
    // stored, so offsets follow from default formats: position at 0, normal at 12, tangent at 24,
    // stride 24 + 16 = 40, and 2 * 40 = 80 bytes.
    stored.mask = 0x23; // position, normal, and the old tangent bit
    stored.vertexCount = 2;
    stored.dataSize = 80;
    stored.bytes = Sequence(80);
    VertexData data;
    Read(WriteStored(stored), data);
    EXPECT_EQ(data.GetChannelMask(), 0x83u);
    EXPECT_EQ(data.GetChannel(kShaderChannelNormal).offset, 12);
    EXPECT_EQ(data.GetChannel(kShaderChannelTangent), (ChannelInfo{0, 24, kVertexFormatFloat, 4}));
    EXPECT_EQ(data.GetStream(0).stride, 40);
    ASSERT_NE(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetDataPtr()[79], 80);
}

TEST(VertexDataTransfer, SixRecordsMapTheirTangentAndWidenTheColour)
{
    StoredVertexData stored;
    // Left at 0 to show that the resulting channel mask comes from the records that are present.
    stored.mask = 0;
    stored.vertexCount = 1;
    // Vertex, Normal (absent), Color x 1, TexCoord0 (absent), TexCoord1, Tangent.
    stored.records = {{0, 0, kVertexFormatFloat, 3}, {}, {0, 12, kVertexFormatColor, 1}, {}, {0, 13, kVertexFormatFloat, 2}, {0, 21, kVertexFormatFloat, 4}};
    // The colour counts as 4 bytes although its record says dimension 1. The stored offsets 13 and
    // 21 assume one byte; recomputed after widening they become 12 + 4 = 16 and 16 + 8 = 24, and
    // the tangent's 16 bytes end at 40.
    stored.dataSize = 12 + 4 + 8 + 16;
    stored.bytes = Sequence(40);
    VertexData data;
    Read(WriteStored(stored), data);
    EXPECT_EQ(data.GetChannelMask(), kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord1 | kShaderChannelMaskTangent);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor), (ChannelInfo{0, 12, kVertexFormatColor, 4}));
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord1).offset, 16) << "offsets are recomputed, never read";
    EXPECT_EQ(data.GetChannel(kShaderChannelTangent).offset, 24);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord2), ChannelInfo{});
}

TEST(VertexDataTransfer, AnUnknownRecordCountLeavesNoChannels)
{
    StoredVertexData stored;
    stored.mask = 1;
    stored.vertexCount = 1;
    // Seven matches none of the forms the other tests read. Mask, size and data fit a single
    // position channel, so the record count is the one thing left to object to.
    stored.records.assign(7, ChannelInfo{0, 0, kVertexFormatFloat, 3});
    stored.dataSize = 12;
    stored.bytes = Sequence(12);
    const std::vector<uint8_t> bytes = WriteStored(stored);
    CapturedLog log;
    VertexData data;
    EXPECT_EQ(Read(bytes, data), bytes.size()) << "the bytes are still consumed";
    EXPECT_EQ(log.CountContaining("Unknown shader channel count"), 1u);
    ExpectEmpty(data);
}

// One faulty input and the text its report must contain. The name becomes part of the test name,
// so it is limited to letters, digits and underscores.
struct BadLayoutCase
{
    const char* name;
    StoredVertexData stored;
    const char* message;
};

class BadStoredLayout : public ::testing::TestWithParam<BadLayoutCase>
{
};

// Builds the present eight-record form with position as the sole channel. dataSize is the claim
// and byteCount what is really there; they are separate so that a case can make them differ.
StoredVertexData EightRecords(uint32_t vertexCount, ChannelInfo position, int32_t dataSize, size_t byteCount)
{
    StoredVertexData stored;
    stored.mask = 1;
    stored.vertexCount = vertexCount;
    stored.records.assign(8, ChannelInfo{});
    stored.records[0] = position;
    stored.dataSize = dataSize;
    stored.bytes = Sequence(byteCount);
    return stored;
}

TEST_P(BadStoredLayout, IsLoggedAndLeavesTheVertexDataEmpty)
{
    const std::vector<uint8_t> bytes = WriteStored(GetParam().stored);
    // Already holding data: it goes too.
    VertexData data;
    MakeLayout(data, 4, kShaderChannelMaskVertex);
    CapturedLog log;
    const size_t consumed = Read(bytes, data);
    // Less or equal, because the reader may stop before the end when the stored size cannot be
    // satisfied.
    EXPECT_LE(consumed, bytes.size());
    EXPECT_EQ(log.CountContaining(GetParam().message), 1u) << log.Console();
    EXPECT_EQ(log.CountContaining("Vertex data"), 1u) << "one report of ours (the reader reports a count past its range itself)";
    ExpectEmpty(data);
}

// Cases vary one thing at a time. Stream 9 and format 200 keep the fitting size of 2 * 12 = 24
// bytes, and dimension 5 gets 2 * 20 = 40, so the size is not at fault there. ShortData and
// LongData miss 24 by four bytes either way. In the overflow case, 12884901888 is exactly three
// times 2^32: a product cut to 32 bits would be 0 and would match the stored size of 0, so the
// needed size has to be computed in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    VertexDataTransfer, BadStoredLayout,
    ::testing::Values(BadLayoutCase{"StreamNine", EightRecords(2, {9, 0, kVertexFormatFloat, 3}, 24, 24), "stream 9, format 0, dimension 3"},
                      BadLayoutCase{"Format200", EightRecords(2, {0, 0, 200, 3}, 24, 24), "stream 0, format 200, dimension 3"},
                      BadLayoutCase{"DimensionFive", EightRecords(2, {0, 0, kVertexFormatFloat, 5}, 40, 40), "dimension 5"},
                      BadLayoutCase{"ShortData", EightRecords(2, {0, 0, kVertexFormatFloat, 3}, 20, 20), "20 bytes does not match its layout (24 bytes"},
                      BadLayoutCase{"LongData", EightRecords(2, {0, 0, kVertexFormatFloat, 3}, 28, 28), "does not match its layout"},
                      // 0x40000000 vertices of 12 bytes need 12 GiB: the stored 32-bit size can never match.
                      BadLayoutCase{"VertexCountOverflows", EightRecords(0x40000000u, {0, 0, kVertexFormatFloat, 3}, 0, 0),
                                    "(12884901888 bytes for 1073741824 vertices)"},
                      // The stored size claims more than the data holds: nothing past it is read.
                      BadLayoutCase{"SizePastTheData", EightRecords(2, {0, 0, kVertexFormatFloat, 3}, 24, 8), "of 0 bytes does not match"}),
    [](const ::testing::TestParamInfo<BadLayoutCase>& info) { return info.param.name; });
} // namespace
