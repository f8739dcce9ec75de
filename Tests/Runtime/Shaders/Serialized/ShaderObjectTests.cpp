/*
 * Reads whole Shader objects from streams and checks which program data they end up with. Most
 * streams come from WriteShaderObject, and the last test lays one out by hand to pin the field
 * order. The blob entry is chosen while the object is read, according to the real graphics device,
 * so each test puts a RealDevice in place before reading. ReadProgramData does the shared work of
 * reading, checking, copying the data out and destroying the shader.
 */
#include <gtest/gtest.h>

#include <lz4.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tools/ShaderWriter/ShaderWriter.h"

namespace
{
// A recording device of the renderer type as the real device while alive.
class RealDevice
{
public:
    // The previous device is saved in the initializer list, before the body replaces it.
    explicit RealDevice(GfxDeviceRenderer renderer) : m_Device(renderer), m_Previous(GetRealGfxDevicePtr()) { SetRealGfxDevice(&m_Device); }
    // Restores the earlier device before m_Device is destroyed, so the global pointer is not left
    // on a dead object. Nested instances must end in reverse order.
    ~RealDevice() { SetRealGfxDevice(m_Previous); }

private:
    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous;
};

std::vector<uint8_t> Program(uint8_t seed, size_t size)
{
    std::vector<uint8_t> bytes(size);
    // Repeats every 13 bytes, so it compresses well, and the first byte equals the seed, which
    // tells programs of equal length apart.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + (i % 13));
    return bytes;
}

SerializedShader ParsedForm()
{
    SerializedShader parsed;
    parsed.m_Name = "Test/Blob";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    // 6 sets bits 1 and 2, though just m_Programs[1] gets a sub-program.
    pass.m_ProgramMask = 6;
    pass.m_Programs[1].m_SubPrograms.emplace_back().m_BlobIndex = 0;
    return parsed;
}

// The program data a shader read from the writer's bytes holds.
std::vector<uint8_t> ReadProgramData(const std::vector<uint8_t>& bytes)
{
    Shader* shader = NewTestObject<Shader>();
    // Holds for damaged blobs as well: bad program data must not stop the reader from consuming
    // the rest of the stream.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*shader, bytes), bytes.size());
    // Copied because the shader that holds the data is destroyed before the return.
    std::vector<uint8_t> data(shader->GetProgramData().begin(), shader->GetProgramData().end());
    EXPECT_EQ(shader->GetParsedForm()->m_Name, "Test/Blob");
    EXPECT_TRUE(shader->IsBaked());
    Object::DestroyObjectImmediately(shader);
    return data;
}
}

TEST(ShaderObject, ReadsTheActivePlatformsEntry)
{
    const std::vector<uint8_t> gles = Program(1, 400), metal = Program(50, 900);
    SerializedShader parsed = ParsedForm();
    const std::vector<uint8_t> bytes = WriteShaderObject("Blob", parsed, {{5, gles}, {14, metal}});
    struct Case
    {
        GfxDeviceRenderer renderer;
        const std::vector<uint8_t>* expected;
        size_t messages;
    };
    // The same bytes are read under four devices. Metal takes platform 14 and OpenGL ES 2 takes 5.
    // OpenGL ES 3 looks for 9, which is absent, so it gets the first entry and logs once. The null
    // device gets the first entry silently.
    const Case cases[] = {{kGfxRendererMetal, &metal, 0}, {kGfxRendererOpenGLES20, &gles, 0}, {kGfxRendererOpenGLES3x, &gles, 1},
                          {kGfxRendererNull, &gles, 0}};
    for (const Case& c : cases)
    {
        // Must exist before the read below, which looks up the platform.
        RealDevice device(c.renderer);
        CapturedLog log;
        EXPECT_EQ(ReadProgramData(bytes), *c.expected) << c.renderer;
        EXPECT_EQ(log.CountContaining("Desired shader compiler platform 9 is not available in shader blob"), c.messages) << c.renderer;
    }
}

TEST(ShaderObject, FirstOfTwoEntriesOfOnePlatformWins)
{
    const std::vector<uint8_t> first = Program(1, 100), second = Program(2, 100);
    SerializedShader parsed = ParsedForm();
    RealDevice device(kGfxRendererOpenGLES3x);
    // Both programs are 100 bytes long, so their contents alone show which entry was taken.
    EXPECT_EQ(ReadProgramData(WriteShaderObject("Blob", parsed, {{9, first}, {9, second}})), first);
}

TEST(ShaderObject, BadBlobsLeaveProgramDataEmpty)
{
    const ShaderBlobFault faults[] = {ShaderBlobFault::kZeroLength,    ShaderBlobFault::kOffsetPastBlob, ShaderBlobFault::kRangePastBlob,
                                      ShaderBlobFault::kUnequalCounts, ShaderBlobFault::kCorruptEntry,   ShaderBlobFault::kLengthTooLong};
    RealDevice device(kGfxRendererOpenGLES3x);
    for (ShaderBlobFault fault : faults)
    {
        SerializedShader parsed = ParsedForm();
        // ReadProgramData also checks the name, the baked flag and the stream length, so a fault
        // may cost the program data but nothing else it looks at.
        EXPECT_TRUE(ReadProgramData(WriteShaderObject("Blob", parsed, {{9, Program(3, 256)}}, fault)).empty())
            << static_cast<int>(fault);
    }
}

TEST(ShaderObject, StreamedWriteCarriesNoBlob)
{
    RealDevice device(kGfxRendererOpenGLES3x);
    SerializedShader parsed = ParsedForm();
    Shader* shader = NewTestObject<Shader>();
    ReadObject<StreamReadTransfer>(*shader, WriteShaderObject("Blob", parsed, {{9, Program(3, 64)}}));
    // Makes sure there was program data to lose; otherwise the empty result further down would
    // prove nothing.
    ASSERT_EQ(shader->GetProgramData().size(), 64u);
    const std::vector<uint8_t> written = WriteObject(*shader);
    Shader* again = NewTestObject<Shader>();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*again, written), written.size());
    EXPECT_TRUE(again->GetProgramData().empty());
    // The baked flag and the parsed form must survive the write, though the program data does not.
    EXPECT_TRUE(again->IsBaked());
    EXPECT_EQ(again->GetParsedForm()->m_SubShaders.size(), 1u);
    Object::DestroyObjectImmediately(shader);
    Object::DestroyObjectImmediately(again);
}

TEST(ShaderObject, ReadsTheFieldsAsLaidOut)
{
    const std::vector<uint8_t> program = Program(9, 40);
    std::vector<char> block(128);
    // LZ4 needs at most 56 bytes for an input of 40, so the block of 128 is large enough. The
    // function returns 0 on failure, hence the assertion.
    const int compressed = LZ4_compress_default(reinterpret_cast<const char*>(program.data()), block.data(), 40, 128);
    ASSERT_GT(compressed, 0);
    std::vector<uint8_t> bytes;
    auto word = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto align = [&bytes] {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    };
    // The comma operator runs its parts from left to right, so each line appends its fields in
    // reading order.
    word(1), bytes.push_back('S'), align();              // m_Name
    word(0), word(0), word(0), word(0), word(0), word(0); // empty parsed form: props, sub-shaders, three names, dependencies
    bytes.push_back(1), align();                          // m_DisableNoSubshadersMessage
    // 9 is the platform that the OpenGL ES 3 device below looks for, so the single entry is a
    // match and not the fallback.
    word(1), word(9);                                     // platforms
    word(1), word(0);                                     // offsets
    word(1), word(static_cast<uint32_t>(compressed));     // compressedLengths
    word(1), word(40);                                    // decompressedLengths
    // The blob is a byte array: its count comes first, and the padding follows the data because a
    // compressed length need not be a multiple of four.
    word(static_cast<uint32_t>(compressed));              // compressedBlob
    bytes.insert(bytes.end(), block.begin(), block.begin() + compressed);
    align();
    word(0);                                              // m_Dependencies
    // Stored as 0, while the streams from WriteShaderObject read back as baked, so both values of
    // the flag are covered.
    bytes.push_back(0), align();                          // m_ShaderIsBaked

    RealDevice device(kGfxRendererOpenGLES3x);
    Shader* shader = NewTestObject<Shader>();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*shader, bytes), bytes.size());
    EXPECT_STREQ(shader->GetName(), "S");
    EXPECT_TRUE(shader->GetParsedForm()->m_DisableNoSubshadersMessage);
    EXPECT_EQ(std::vector<uint8_t>(shader->GetProgramData().begin(), shader->GetProgramData().end()), program);
    EXPECT_FALSE(shader->IsBaked());
    Object::DestroyObjectImmediately(shader);
}
