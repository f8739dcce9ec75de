/*
 * Feeds LZ4 and LZMA wrappers with data from reference compressors and checks output, byte counts
 * and refusals. RoundTripCases supplies the inputs shared by both round trips. The size arguments
 * work in both directions: on entry they give the input available and the output capacity, on
 * return the bytes consumed and produced, so tests set them again before a call that needs new
 * limits.
 */
#include <gtest/gtest.h>

#include <lz4.h>
#include <random>
#include <string>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/Compression/Compression.h"
#include "Runtime/Files/Compression/CompressionLimits.h"
#include "Runtime/Files/Compression/Lz4Decompressor.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"
#include "Tests/Support/CapturedLog.h"
#include "Tools/ArchiveWriter/ReferenceCompressors.h"

namespace
{
// The fixed seed gives the same bytes on each run, so a failure can be repeated. Such data hardly
// compresses, which exercises output larger than the input.
std::string RandomBytes(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Appends a 20-character phrase until the size is reached, then cuts the excess: for 4096, 205
// copies make 4100 bytes and 4 are dropped.
std::string Repetitive(size_t size)
{
    std::string bytes;
    while (bytes.size() < size)
        bytes += "kestu archive block ";
    bytes.resize(size);
    return bytes;
}

struct RoundTripCase
{
    const char* name;
    std::string input;
};

// Covers the empty and one-byte edges, data that hardly compresses, and data that compresses very
// well.
std::vector<RoundTripCase> RoundTripCases()
{
    return {{"empty", std::string()}, {"one byte", std::string("x")}, {"1 MiB random", RandomBytes(1 << 20, 7)},
            {"repetitive", Repetitive(300000)}};
}
}

TEST(DecompressorFactory, MakesTheDecompressorOfEachKind)
{
    CapturedLog log;
    // No compression means no decompressor, and this null is not an error: the log must still be
    // empty at the end.
    EXPECT_EQ(CreateDecompressor(kCompressionNone, kMemTempAlloc), nullptr);
    for (int kind : {kCompressionLzma, kCompressionLz4, kCompressionLz4HC})
    {
        IDecompressor* decompressor = CreateDecompressor(kind, kMemTempAlloc);
        ASSERT_NE(decompressor, nullptr);
        // LZ4HC differs from LZ4 only in how the encoder searches; the block format is the same,
        // so one decompressor serves both and reports plain LZ4.
        EXPECT_EQ(decompressor->GetCompressionType(), kind == kCompressionLzma ? kCompressionLzma : kCompressionLz4);
        KESTU_DELETE(decompressor, kMemTempAlloc);
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST(DecompressorFactory, RefusesAnUnsupportedKindWithItsNumber)
{
    CapturedLog log;
    EXPECT_EQ(CreateDecompressor(4, kMemTempAlloc), nullptr);
    // Stops the test if nothing was logged, since the next lines index the first entry.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Decompressing this format (4) is not supported on this platform.");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
}

TEST(Lz4Decompressor, RefusesACapacityOfIntMaxWithoutCallingTheLibrary)
{
    // Input that the library would reject at once if it were called: the
    // two capacities differ only in whether the library runs.
    const std::string compressed = CompressLz4("abc", 3);
    std::string out(16, '\0');
    Lz4Decompressor decompressor;
    size_t consumed = compressed.size();
    size_t produced = 0x7FFFFFFF;
    EXPECT_FALSE(decompressor.Decompress(compressed.data(), &consumed, out.data(), &produced));
    EXPECT_EQ(produced, 0x7FFFFFFFu); // untouched: the library never ran

    // The limit itself is still accepted, so now the library runs and both counts are replaced by
    // real ones.
    produced = kLz4MaxBufferSize;
    EXPECT_TRUE(decompressor.Decompress(compressed.data(), &consumed, out.data(), &produced));
    EXPECT_EQ(produced, 3u);
    EXPECT_EQ(out.substr(0, 3), "abc");
    EXPECT_EQ(consumed, compressed.size());
}

TEST(Lz4Decompressor, CorruptInputFailsWithNothingProduced)
{
    std::string compressed = CompressLz4(Repetitive(4096).data(), 4096);
    // Damages the first token, which holds the literal and match lengths; cutting the block in
    // half then removes its proper ending.
    compressed[0] = static_cast<char>(0xFF);
    compressed.resize(compressed.size() / 2);
    std::string out(4096, '\0');
    Lz4Decompressor decompressor;
    size_t consumed = compressed.size();
    size_t produced = out.size();
    EXPECT_FALSE(decompressor.Decompress(compressed.data(), &consumed, out.data(), &produced));
    // A failure inside the library sets the count to 0, whereas a refused capacity leaves it as it
    // was.
    EXPECT_EQ(produced, 0u);
}

TEST(Lz4Decompressor, RoundTripsTheLibrarysOwnEncoder)
{
    for (const RoundTripCase& test : RoundTripCases())
    {
        SCOPED_TRACE(test.name);
        Lz4Compressor compressor;
        // Sized for the worst case, because random input can grow. The buffer is cut to the real
        // length after compressing, as the decompressor must not see the unused tail.
        std::string compressed(compressor.GetMaxCompressedSize(test.input.size()), '\0');
        size_t written = compressed.size();
        ASSERT_TRUE(compressor.Compress(test.input.data(), test.input.size(), compressed.data(), &written));
        compressed.resize(written);
        // The wrapper has to give the same bytes as the reference encoder, not merely something
        // that decompresses.
        EXPECT_EQ(compressed, CompressLz4(test.input.data(), test.input.size()));

        std::string out(test.input.size(), '\0');
        Lz4Decompressor decompressor;
        size_t consumed = compressed.size();
        size_t produced = out.size();
        const bool ok = decompressor.Decompress(compressed.data(), &consumed, out.data(), &produced);
        // Empty data decompresses to 0 bytes, which the wrapper counts as failure.
        EXPECT_EQ(ok, !test.input.empty());
        // This holds for the empty case too: the call reports failure, but produced is 0 and both
        // sides are empty.
        EXPECT_EQ(out.substr(0, produced), test.input);
    }
}

TEST(Lz4Compressor, RefusesOversizedBuffersAndHasNoStreams)
{
    Lz4Compressor compressor;
    char out[16];
    // Only the claimed capacity is too large; three input bytes would easily fit into the real
    // buffer.
    size_t capacity = 0x7FFFFFFF;
    EXPECT_FALSE(compressor.Compress("abc", 3, out, &capacity));
    void* state = nullptr;
    EXPECT_FALSE(compressor.CreateStreamState(state));
    EXPECT_EQ(compressor.GetCompressionType(), kCompressionLz4);
}

TEST(LzmaDecompressor, RoundTripsTheSdksOwnEncoderWholeAndStreamed)
{
    for (const RoundTripCase& test : RoundTripCases())
    {
        SCOPED_TRACE(test.name);
        const std::string compressed = CompressLzma(test.input.data(), test.input.size());
        // The property bytes lead the data, so even empty input compresses to at least that many.
        ASSERT_GE(compressed.size(), kLzmaPropertiesSize);
        LzmaDecompressor decompressor;

        std::string whole(test.input.size(), '\0');
        size_t consumed = compressed.size();
        size_t produced = whole.size();
        // Unlike the LZ4 wrapper, this one counts empty data as success.
        ASSERT_TRUE(decompressor.Decompress(compressed.data(), &consumed, whole.data(), &produced));
        EXPECT_EQ(produced, test.input.size());
        EXPECT_EQ(whole, test.input);

        // Streamed in pieces of 1000 input bytes into 4096-byte windows.
        DecompressorStreamState* state = nullptr;
        ASSERT_TRUE(decompressor.CreateStreamState(state));
        std::string streamed;
        size_t at = 0;
        // Empty input never enters the loop, so there the stream state is just created and
        // destroyed.
        while (streamed.size() < test.input.size())
        {
            const size_t piece = std::min<size_t>(1000, compressed.size() - at);
            char window[4096];
            size_t in = piece;
            // The last window shrinks to what is missing: with 992 bytes left, the capacity is 992
            // and not 4096, so the decoder can't be asked for more than the data holds.
            size_t out = std::min<size_t>(sizeof(window), test.input.size() - streamed.size());
            // Final only with the last input and the window that ends the data.
            const bool final = at + piece == compressed.size() && streamed.size() + out == test.input.size();
            ASSERT_TRUE(decompressor.DecompressStream(state, compressed.data() + at, &in, window, &out, final));
            // A call that neither takes input nor gives output would repeat forever, so it ends
            // the test.
            ASSERT_TRUE(in != 0 || out != 0);
            // Advances by what was consumed, not by the piece offered; leftover input is offered
            // again with the next window.
            at += in;
            streamed.append(window, out);
        }
        EXPECT_EQ(streamed, test.input);
        decompressor.DestroyStreamState(state);
    }
}

TEST(LzmaDecompressor, AStreamNeedsItsFivePropertyBytesFirst)
{
    const std::string compressed = CompressLzma("hello", 5);
    LzmaDecompressor decompressor;
    DecompressorStreamState* state = nullptr;
    ASSERT_TRUE(decompressor.CreateStreamState(state));
    char out[16];
    // One byte short of the five properties, so the decoder can't be set up and the call fails.
    size_t in = 4;
    size_t produced = sizeof(out);
    EXPECT_FALSE(decompressor.DecompressStream(state, compressed.data(), &in, out, &produced, false));

    in = 5;
    produced = sizeof(out);
    EXPECT_TRUE(decompressor.DecompressStream(state, compressed.data(), &in, out, &produced, false));
    // The properties alone are a valid first piece: they are consumed and no output appears yet.
    EXPECT_EQ(in, 5u);
    EXPECT_EQ(produced, 0u);

    // Reset for a new stream, then the rest in one go.
    ASSERT_TRUE(decompressor.CreateStreamState(state));
    in = compressed.size();
    // The exact size of "hello", since this call is final. The input starts at the property bytes
    // again because the reset stream expects them anew.
    produced = 5;
    EXPECT_TRUE(decompressor.DecompressStream(state, compressed.data(), &in, out, &produced, true));
    EXPECT_EQ(std::string(out, produced), "hello");
    decompressor.DestroyStreamState(state);
    // Destroying a null state is allowed, while decompressing with one fails.
    decompressor.DestroyStreamState(nullptr);
    EXPECT_FALSE(decompressor.DecompressStream(nullptr, compressed.data(), &in, out, &produced, true));
}

TEST(LzmaDecompressor, CorruptOrShortInputFails)
{
    LzmaDecompressor decompressor;
    char out[64];
    // Three bytes can't hold the five property bytes.
    size_t in = 3;
    size_t produced = sizeof(out);
    EXPECT_FALSE(decompressor.Decompress("abc", &in, out, &produced));
    // The first LZMA property byte must be below 9 * 5 * 5 = 225, so 0xFF (255) is rejected
    // although the input is long enough.
    const std::string badProperties(32, '\xFF');
    in = badProperties.size();
    produced = sizeof(out);
    EXPECT_FALSE(decompressor.Decompress(badProperties.data(), &in, out, &produced));
}
