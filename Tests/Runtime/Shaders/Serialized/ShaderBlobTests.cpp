/*
 * Checks how one entry of a shader blob is chosen and unpacked. The first test maps renderer types
 * to positions in a platform list, the others decompress entries from a blob built here with LZ4.
 * Compress and Entry supply the data, and CapturedLog shows whether a fallback was reported.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Files/Compression/Lz4Decompressor.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/Serialized/ShaderBlob.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
ShaderVector<uint32_t> Platforms(std::initializer_list<uint32_t> values)
{
    return ShaderVector<uint32_t>(values);
}

// The compressed bytes of data.
ShaderVector<uint8_t> Compress(const std::vector<uint8_t>& data)
{
    Lz4Compressor compressor;
    // The output starts at the worst-case size and is cut to the real one below, since the entry
    // lengths in these tests are taken from size().
    ShaderVector<uint8_t> out(compressor.GetMaxCompressedSize(data.size()));
    size_t size = out.size();
    EXPECT_TRUE(compressor.Compress(data.data(), data.size(), out.data(), &size));
    out.resize(size);
    return out;
}

std::vector<uint8_t> Entry(uint8_t seed, size_t size)
{
    std::vector<uint8_t> bytes(size);
    // Each value is held for seven bytes, so the data has runs to compress yet still changes along
    // its length: seed 1 gives seven 1s, then seven 2s.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i / 7);
    return bytes;
}
}

TEST(ShaderBlob, RendererTypesPickTheirPlatformsEntry)
{
    struct Case
    {
        int32_t renderer;
        std::initializer_list<uint32_t> platforms;
        uint32_t index;
        bool logs;
    };
    // The index is a position in the list, not a platform number: renderer 17 finds 15 at index 2
    // of {5, 9, 15}. With duplicates the first match counts, so {5, 9, 9} gives 1. A missing
    // platform gives 0 and a message, and the null device gives 0 without one, even for an empty
    // list.
    const Case cases[] = {
        {16, {5, 14}, 1, false}, // Metal
        {8, {5, 14}, 0, false},  // OpenGL ES 2
        {11, {5, 14}, 0, true},  // OpenGL ES 3 wants 9: missing, the first entry
        {17, {5, 9, 15}, 2, false},
        {11, {9, 9}, 0, false}, // the first of two
        {11, {5, 9, 9}, 1, false},
        {4, {14, 5}, 0, false}, // the null device never looks
        {4, {}, 0, false},
    };
    for (const Case& c : cases)
    {
        CapturedLog log;
        EXPECT_EQ(FindShaderBlobPlatformIndexForRenderer(c.renderer, Platforms(c.platforms)), c.index) << c.renderer;
        EXPECT_EQ(log.CountContaining("Desired shader compiler platform 9 is not available in shader blob"), c.logs ? 1u : 0u)
            << c.renderer;
    }
    // A headless run has no device at all: shaders load as for the null one.
    if (GetRealGfxDevicePtr() == nullptr)
    {
        CapturedLog log;
        EXPECT_EQ(FindShaderBlobPlatformIndex(Platforms({14, 5})), 0u);
        EXPECT_EQ(log.CountContaining("Desired shader compiler platform"), 0u);
    }
    EXPECT_EQ(kRendererToShaderCompilerPlatform[0], 20u);
    EXPECT_EQ(kRendererToShaderCompilerPlatform[18], 4u);
    EXPECT_EQ(kRendererToShaderCompilerPlatform[22], 19u);
}

TEST(ShaderBlob, DecompressesOneEntryByteForByte)
{
    const std::vector<uint8_t> first = Entry(1, 300), second = Entry(90, 1000);
    ShaderVector<uint8_t> blob = Compress(first);
    // Taken before the second entry is appended, so it is both the offset of the second entry and
    // the compressed length of the first.
    const uint32_t secondOffset = static_cast<uint32_t>(blob.size());
    const ShaderVector<uint8_t> compressedSecond = Compress(second);
    for (uint8_t byte : compressedSecond)
        blob.push_back(byte);

    Lz4Decompressor lz4;
    dynamic_array<uint8_t> programData;
    DecompressShaderBlobEntry(lz4, blob, programData, 1000, static_cast<uint32_t>(compressedSecond.size()), secondOffset);
    EXPECT_EQ(std::vector<uint8_t>(programData.begin(), programData.end()), second);
    // Reuses the array that holds 1000 bytes, so the call must also shrink it to 300.
    DecompressShaderBlobEntry(lz4, blob, programData, 300, secondOffset, 0);
    EXPECT_EQ(std::vector<uint8_t>(programData.begin(), programData.end()), first);
}

TEST(ShaderBlob, BadEntriesLeaveNoUndefinedBytes)
{
    const std::vector<uint8_t> data = Entry(3, 200);
    const ShaderVector<uint8_t> blob = Compress(data);
    const uint32_t size = static_cast<uint32_t>(blob.size());
    struct Case
    {
        const char* what;
        uint32_t decompressed, compressed, offset;
        bool keepsOld; // else empty
    };
    // A zero length or an offset at the end returns before the output is touched. The later cases
    // get further and must leave it empty. The real length is 200, and both 199 and 201 are
    // refused, so the declared length has to match exactly.
    const Case cases[] = {
        {"zero decompressed length", 0, size, 0, true},
        {"zero compressed length", 200, 0, 0, true},
        {"offset at the end", 200, size, size, true},
        {"range past the end", 200, size, 1, false},
        {"range wrapping around", 200, 0xFFFFFFF0u, 8, false},
        {"declared length too long", 201, size, 0, false},
        {"declared length too short", 199, size, 0, false},
        {"declared length beyond any expansion", 0xFFFFFFFFu, size, 0, false},
    };
    Lz4Decompressor lz4;
    for (const Case& c : cases)
    {
        // Two old bytes make an untouched array distinguishable from an emptied one.
        dynamic_array<uint8_t> programData{7, 7};
        DecompressShaderBlobEntry(lz4, blob, programData, c.decompressed, c.compressed, c.offset);
        if (c.keepsOld)
            EXPECT_EQ(programData.size(), 2u) << c.what;
        else
            EXPECT_TRUE(programData.empty()) << c.what;
        // A length read from a damaged file must not size an allocation.
        EXPECT_LE(programData.capacity(), 256u) << c.what;
    }
}
