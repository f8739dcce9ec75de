/*
 * Encodes single commands into a test stream and compares the written bytes with words assembled
 * by hand, then dumps the same stream and compares the text. The cases cover alignment, padding,
 * chunk markers, payload forms and the jump at the ring's end, followed by the command table and
 * the dumper's errors. Encoder and reader must agree on each of these rules, because a stream
 * stores no field boundaries of its own.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/threaded/GfxCommand.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Tests/Runtime/GfxDevice/threaded/GfxStreamTestSupport.h"

// The byte layout of commands, checked against bytes laid out by hand, and
// the dumper's text of the same streams.

namespace
{
// The values run 1, 8, 15 and so on, wrapping at 256 (index 36 gives 253, index 37 gives 4). They
// repeat only after 256 bytes, so shifted or lost bytes show up in a comparison.
std::vector<uint8_t> StreamedBytes(uint32_t size)
{
    std::vector<uint8_t> data(size);
    for (uint32_t index = 0; index < size; ++index)
        data[index] = static_cast<uint8_t>(index * 7 + 1);
    return data;
}
}

TEST(GfxStreamFormat, ClearIsTheIdAndTwentyEightBytes)
{
    TestStream test;
    GfxEncode::Clear(test.writer, GfxClearRecord{7, 1.0f, 0.5f, 0.25f, 1.0f, 1.0f, 3});
    // Eight words with no gaps put the red value at byte 8. Display list patches address values by
    // such offsets, so a layout change here moves them too.
    EXPECT_EQ(WrittenBytes(test.stream), Words({10003, 7, FloatBits(1.0f), FloatBits(0.5f), FloatBits(0.25f), FloatBits(1.0f), FloatBits(1.0f), 3}));
    EXPECT_EQ(DumpStream(test.stream),
              std::vector<std::string>{"10003 Clear clear={clearFlags=7 r=1 g=0.5 b=0.25 a=1 depth=1 stencil=3}"});
}

TEST(GfxStreamFormat, SetWorldMatrixIsTheIdAndSixtyFourBytes)
{
    TestStream test;
    Matrix4x4f matrix;
    // Sixteen different values, so swapped or transposed elements cannot go unnoticed.
    for (int index = 0; index < 16; ++index)
        matrix.m_Data[index] = static_cast<float>(index);
    GfxEncode::SetWorldMatrix(test.writer, matrix);
    std::vector<uint8_t> expected = Words({10017});
    for (int index = 0; index < 16; ++index)
        AppendWords(expected, {FloatBits(static_cast<float>(index))});
    EXPECT_EQ(WrittenBytes(test.stream), expected);
    EXPECT_EQ(DumpStream(test.stream), std::vector<std::string>{"10017 SetWorldMatrix matrix=(0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15)"});
}

TEST(GfxStreamFormat, AnAlignedPointerSkipsFourZeroBytesOnlyWhenItMust)
{
    int record = 0;
    {
        // The id ends at 4: the pointer goes to 8, over four zero bytes.
        TestStream test;
        // Replaces the zeros TestStream filled in, so the zero word expected below proves that the
        // encoder writes the skipped bytes instead of leaving old ring contents there.
        std::memset(const_cast<void*>(test.stream.GetBuffer()), 0xAB, 64);
        GfxEncode::CreateBlendState(test.writer, &record);
        std::vector<uint8_t> expected = Words({10008, 0});
        AppendPointer(expected, &record);
        EXPECT_EQ(WrittenBytes(test.stream), expected);
    }
    {
        // After a bare id the next id ends at 8: the pointer follows at once.
        TestStream test;
        GfxEncode::BlendBarrier(test.writer);
        GfxEncode::CreateBlendState(test.writer, &record);
        std::vector<uint8_t> expected = Words({10007, 10008});
        AppendPointer(expected, &record);
        EXPECT_EQ(WrittenBytes(test.stream), expected);
        // The dump prints #1 in place of the address, so the expected text does not depend on
        // where the record lies in memory.
        EXPECT_EQ(DumpStream(test.stream), (std::vector<std::string>{"10007 BlendBarrier", "10008 CreateBlendState record=#1"}));
    }
}

TEST(GfxStreamFormat, StreamedBlocksGoInChunksOfFourKilobytesEachFollowedByAMarker)
{
    struct Case
    {
        uint32_t size;
        std::vector<uint32_t> chunks;
    };
    // 4096 bytes fit exactly and must not be followed by an empty chunk; one byte more opens a
    // second chunk.
    const Case cases[] = {{4096, {4096}}, {4097, {4096, 1}}, {1, {1}}};
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.size);
        TestStream test;
        const std::vector<uint8_t> data = StreamedBytes(item.size);
        GfxEncode::SetComputeBufferData(test.writer, 5, item.size, 0, data.data());
        // id, buffer, the two 64-bit values at 8 and 16, the total, then the chunks.
        std::vector<uint8_t> expected = Words({10151, 5, item.size, 0, 0, 0, item.size});
        uint32_t offset = 0;
        for (uint32_t chunk : item.chunks)
        {
            expected.insert(expected.end(), data.begin() + offset, data.begin() + offset + chunk);
            // Rounds up to the next multiple of 4 with zeros. For 4097 bytes, the 28-byte header,
            // the first chunk and its marker end at 4128; the single byte left ends at 4129, is
            // padded to 4132, and the second marker ends at 4136.
            expected.resize((expected.size() + 3) & ~size_t(3), 0);
            AppendWords(expected, {1234});
            offset += chunk;
        }
        EXPECT_EQ(WrittenBytes(test.stream), expected);
        const std::vector<std::string> lines = DumpStream(test.stream);
        ASSERT_EQ(lines.size(), 1u);
        const std::string size = std::to_string(item.size);
        // Only the beginning is compared: the total size and the first data byte, which is 01 in
        // the pattern.
        EXPECT_EQ(lines[0].rfind("10151 SetComputeBufferData buffer=5 size=" + size + " offset=0 data=" + size + ":01", 0), 0u) << lines[0];
    }
}

TEST(GfxStreamFormat, AnEmptyUploadThatIsNotHandedOverIsAnEmptyInlineBlock)
{
    TestStream test;
    const GfxUpload2DRecord upload{9, kTexDim2D, 0, 4, 4, 1, 1, 0, 0};
    GfxEncode::UploadTexture2D(test.writer, upload, nullptr);
    // The ten words are the id and the 36-byte record. Size 0 with upload flags 0 adds neither a
    // pointer nor a chunk marker.
    EXPECT_EQ(WrittenBytes(test.stream), Words({10074, 9, 2, 0, 4, 4, 1, 1, 0, 0}));
    EXPECT_EQ(DumpStream(test.stream), std::vector<std::string>{"10074 UploadTexture2D upload={texture=9 dimension=2 dataSize=0 width=4 height=4 "
                                                                "format=1 mipCount=1 uploadFlags=0 usageMode=0} data=0:"});
}

TEST(GfxStreamFormat, PayloadsTakeTheFormTheirOwnerAndTheStreamAsk)
{
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    {
        // Handed over: only the pointer travels, 8-aligned after the 36-byte block.
        TestStream test;
        // The eighth field, the upload flags, is 1 here and 0 in the recorded case below. Id and
        // record end at byte 40, already a multiple of 8, so no zeros precede the pointer.
        GfxEncode::UploadTexture2D(test.writer, GfxUpload2DRecord{9, kTexDim2D, 6, 1, 1, 1, 1, 1, 0}, data);
        std::vector<uint8_t> expected = Words({10074, 9, 2, 6, 1, 1, 1, 1, 1, 0});
        AppendPointer(expected, data);
        EXPECT_EQ(WrittenBytes(test.stream), expected);
    }
    {
        // Recorded: copied inline, rounded up to 4 with zeros.
        TestStream test(0, ThreadedStreamBuffer::kModeGrowable);
        GfxEncode::UploadTexture2D(test.writer, GfxUpload2DRecord{9, kTexDim2D, 6, 1, 1, 1, 1, 0, 0}, data);
        std::vector<uint8_t> expected = Words({10074, 9, 2, 6, 1, 1, 1, 1, 0, 0});
        // Bytes 5 and 6 become the word 0x0605, whose upper half is the zero padding. No chunk
        // marker follows in a recording.
        AppendWords(expected, {0x04030201, 0x0605});
        EXPECT_EQ(WrittenBytes(test.stream), expected);
        EXPECT_EQ(DumpStream(test.stream, true).back().substr(0, 10), "10074 Uplo");
    }
}

TEST(GfxStreamFormat, AnItemThatNoLongerFitsBeforeTheRingsEndStartsAtItsBeginning)
{
    TestStream test(64);
    // Fourteen bare ids fill 56 of the 64 bytes. The next id still fits at 56, but the 16-byte
    // rectangle would run from 60 to 76, so it is written whole at 0 and the four bytes at the end
    // stay unused.
    for (int index = 0; index < 14; ++index)
        GfxEncode::BlendBarrier(test.writer);
    EXPECT_EQ(DumpStream(test.stream).size(), 14u); // frees the ring for the next lap
    GfxEncode::SetViewport(test.writer, GfxRectRecord{1, 2, 3, 4});
    // The ring is read directly because WrittenBytes covers the first lap only.
    const uint8_t* ring = static_cast<const uint8_t*>(test.stream.GetBuffer());
    EXPECT_EQ(std::vector<uint8_t>(ring + 56, ring + 60), Words({10027}));
    EXPECT_EQ(std::vector<uint8_t>(ring, ring + 16), Words({1, 2, 3, 4}));
    // The reader has to make the same jump, or it would take the four unused bytes for the start
    // of the rectangle.
    EXPECT_EQ(DumpStream(test.stream), std::vector<std::string>{"10027 SetViewport rect={x=1 y=2 width=3 height=4}"});
}

TEST(GfxStreamFormat, RepeatedGroupsAndConditionalItemsFollowTheirCounts)
{
    TestStream test;
    const void* buffers[2] = {&test, nullptr};
    const uint32_t sizes[2] = {16, 32};
    const uint32_t offsets[2] = {0, 16};
    const uint32_t bindPoints[2] = {3, 4};
    const uint8_t data[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    GfxEncode::UpdateComputeConstantBuffers(test.writer, 2, 3, buffers, sizes, offsets, bindPoints, 8, data);
    // Each group is written whole, pointer, size, offset, bind point, before the next one, while
    // the dump gathers the values by field. Pointers are 8-aligned: the first goes to 16 after a
    // zero word at 12, the second to 40 after one at 36. The second group ends at 60, and another
    // zero word brings the data size to 64. The streamed total, the eight data bytes and the
    // marker follow.
    std::vector<uint8_t> expected = Words({10163, 2, 3, 0});
    AppendPointer(expected, &test);
    AppendWords(expected, {16, 0, 3, 0});
    AppendPointer(expected, nullptr);
    AppendWords(expected, {32, 16, 4, 0, 8, 0, 8, 0x09090909, 0x09090909, 1234});
    EXPECT_EQ(WrittenBytes(test.stream), expected);
    EXPECT_EQ(DumpStream(test.stream), std::vector<std::string>{"10163 UpdateComputeConstantBuffers count=2 dirtyMask=3 buffers=[#1,null] "
                                                                "sizes=[16,32] offsets=[0,16] bindPoints=[3,4] dataSize=8 data=8:0909090909090909"});
}

TEST(GfxStreamFormat, TheTableNamesEveryIdWithItsGateAndWhatFollows)
{
    struct Case
    {
        uint32_t id;
        const char* name;
        GfxCommandGate gate;
        GfxCommandThen then;
        // True for UploadTexture2D, which fits the display list test where a recording with an
        // upload is played once and not kept.
        bool notReplayable;
    };
    const Case cases[] = {
        {10003, "Clear", kGfxGateSerializing, kGfxThenPublish, false},
        {10034, "SetTextureParams", kGfxGateEither, kGfxThenPublish, false},
        {10074, "UploadTexture2D", kGfxGateEither, kGfxThenNothing, true},
        {10091, "FlushCommands", kGfxGateSerializing, kGfxThenPublishAndWait, false},
        {10118, "DrawBuffers", kGfxGateThreaded, kGfxThenPublish, false},
        {10173, "DestroyGpuProgram", kGfxGateThreaded, kGfxThenNothing, true},
    };
    for (const Case& item : cases)
    {
        const GfxCommandInfo* info = FindGfxCommandInfo(item.id);
        ASSERT_NE(info, nullptr) << item.id;
        EXPECT_STREQ(info->name, item.name);
        EXPECT_EQ(info->gate, item.gate) << item.name;
        EXPECT_EQ(info->then, item.then) << item.name;
        EXPECT_EQ(info->notReplayable, item.notReplayable) << item.name;
    }
    // Gaps in the numbering must give null, not a neighbouring entry; the dumper test below uses
    // 10021 as its unknown id.
    for (uint32_t unused : {10021u, 10040u, 10117u, 10125u, 10172u, 10179u})
        EXPECT_EQ(FindGfxCommandInfo(unused), nullptr) << unused;
}

TEST(GfxStreamFormat, TheDumperStopsWithAnErrorAtWhatItCannotRead)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* lastLine;
    };
    // A complete 4-byte block whose closing word is 4321 where the marker 1234 belongs.
    std::vector<uint8_t> brokenMarker = Words({10151, 1, 4, 0, 0, 0, 4, 0x11111111, 4321});
    // The truncated viewport has two of its four words. The wrong size case gives 4 in the command
    // but 8 as the streamed total, with a valid marker, so only the sizes disagree.
    const Case cases[] = {
        {"unknown id", Words({10007, 10021}), "Gfx command not handled: 10021 (Last command: 10007)"},
        {"truncated item", Words({10007, 10027, 1, 2}), "error: the stream ends inside a command"},
        {"broken marker", brokenMarker, "error: a streamed block lost its chunk marker"},
        {"wrong streamed size", Words({10151, 1, 4, 0, 0, 0, 8, 0, 0, 1234}), "error: a streamed block does not have the size its command gives"},
        {"buffer upload without objects", Words({10113, 0, 0, 0, 1, 0}), "error: a buffer upload is sized by its buffer, which this reader cannot see"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.name);
        ThreadedStreamBuffer stream;
        stream.CreateReadOnly(item.bytes.data(), static_cast<uint32_t>(item.bytes.size()));
        // Unlike DumpStream, this leaves the reader's objects unset, which the buffer upload case
        // depends on.
        GfxStreamReader reader;
        reader.stream = &stream;
        std::vector<std::string> lines;
        EXPECT_FALSE(DumpGfxStream(reader, lines));
        ASSERT_FALSE(lines.empty());
        // Only the last line is compared, since commands read before the failure can add lines of
        // their own.
        EXPECT_EQ(lines.back(), item.lastLine);
    }
}
