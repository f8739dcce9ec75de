/*
 * Passes a known sequence of commands from the test's own thread to a decoding thread. The writer
 * puts its loop counters into the commands and the visitor compares them with its own counts, so a
 * lost, repeated, swapped or torn command clears one flag. That flag and the counts belong to the
 * reader until the join, after which the test compares the totals.
 */
#include <gtest/gtest.h>

#include <thread>
#include <type_traits>

#include "Runtime/GfxDevice/threaded/GfxCommandDecoder.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"

// A writer and a reader thread through a ring much smaller than what
// passes: every command comes out whole and in order across the wraps, and
// streamed blocks larger than the ring pass in chunks.

namespace
{
struct CheckingReader
{
    uint32_t matrices = 0;
    uint32_t draws = 0;
    uint32_t uploads = 0;
    bool quit = false;
    bool inOrder = true;

    template <typename Command>
    void operator()(const Command& command)
    {
        if constexpr (std::is_same_v<Command, GfxCmdSetWorldMatrix>)
        {
            // The pair number is exact as a float, 2999 being far below 2^24. Element 15 is the 1
            // of the identity and shows that the end of the matrix arrived too.
            inOrder = inOrder && command.matrix.m_Data[0] == static_cast<float>(matrices) && command.matrix.m_Data[15] == 1.0f;
            ++matrices;
        }
        else if constexpr (std::is_same_v<Command, GfxCmdDrawNullGeometry>)
        {
            // Matrix k is already counted when draw k comes, so draws + 1 equals matrices just
            // between the two.
            inOrder = inOrder && command.vertexCount == draws && draws + 1 == matrices;
            ++draws;
        }
        else if constexpr (std::is_same_v<Command, GfxCmdSetComputeBufferData>)
        {
            bool intact = command.data.bytes.size() == command.size;
            // Upload n starts its byte pattern at n, so bytes left over from the upload before
            // would fail; in upload 1, byte 255 is 256, stored as 0.
            for (size_t index = 0; intact && index < command.data.bytes.size(); ++index)
                intact = command.data.bytes[index] == static_cast<uint8_t>(index + uploads);
            inOrder = inOrder && intact && command.buffer == uploads;
            ++uploads;
        }
        else if constexpr (std::is_same_v<Command, GfxCmdQuit>)
        {
            quit = true;
        }
        else
        {
            inOrder = false;
        }
    }
};
}

TEST(GfxStreamRingThreads, CommandsCrossASmallRingWholeAndInOrder)
{
    constexpr uint32_t kRingSize = 4096;
    constexpr uint32_t kPairs = 3000;
    // More than two rings long, and odd, so the block ends off any word boundary.
    constexpr uint32_t kUploadSize = 10001;
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, kRingSize);

    CheckingReader checked;
    bool decoded = true;
    std::thread reader([&] {
        GfxStreamReader gfxReader;
        gfxReader.stream = &stream;
        while (!checked.quit && decoded)
        {
            decoded = DecodeGfxCommand(gfxReader, checked);
            stream.PublishReads();
        }
    });

    GfxStreamWriter writer;
    writer.stream = &stream;
    std::vector<uint8_t> upload(kUploadSize);
    uint32_t uploads = 0;
    for (uint32_t pair = 0; pair < kPairs; ++pair)
    {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        matrix.m_Data[0] = static_cast<float>(pair);
        GfxEncode::SetWorldMatrix(writer, matrix);
        GfxEncode::DrawNullGeometry(writer, 0, pair, 1);
        if (pair % 500 == 0)
        {
            for (uint32_t index = 0; index < kUploadSize; ++index)
                upload[index] = static_cast<uint8_t>(index + uploads);
            GfxEncode::SetComputeBufferData(writer, uploads, kUploadSize, 0, upload.data());
            ++uploads;
        }
        if (pair % 64 == 0)
            writer.Publish();
    }
    GfxEncode::Quit(writer);
    reader.join();

    EXPECT_TRUE(decoded);
    EXPECT_TRUE(checked.inOrder);
    EXPECT_EQ(checked.matrices, kPairs);
    EXPECT_EQ(checked.draws, kPairs);
    EXPECT_EQ(checked.uploads, uploads);
    // The matrices alone make 3000 * 64 = 192000 bytes, above the 163840 of forty rings.
    EXPECT_GT(stream.GetWriterBase(), 40u * kRingSize);
}
