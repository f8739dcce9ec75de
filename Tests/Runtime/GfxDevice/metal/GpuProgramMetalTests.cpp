/*
 * Takes Metal shader programs from stored blob to bound parameters: compiling, reporting failures,
 * converting float values to other widths, and replaying a packed word stream. The fixture owns
 * the programs and is also the target they bind to, so the effects of ApplyParameters can be read
 * back from its byte buffer and call lists. It sets the device before a program is created and
 * clears it after they are deleted. A program that fails to build is still an object; the failure
 * shows through IsSupported and GetFunction.
 */
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Tests/Runtime/GfxDevice/metal/MetalTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// The entry point has to match the name most blobs carry, and the warning test looks for this
// include line in the log.
constexpr const char* kVertexSource = "#include <metal_stdlib>\nvertex float4 vmain(uint id [[vertex_id]]) { return float4(0); }\n";

// The blob as the asset stores it: u32 source offset, NUL-ended entry name at
// 4, padding up to the offset, then the source without a terminator.
std::vector<uint8_t> MakeBlob(uint32_t sourceOffset, const char* entry, const std::string& source)
{
    // The offset must leave room for the name, 4 + length + 1 bytes, or the copy below runs past
    // the vector. For "vmain" that is 10, so an offset of 12 leaves two zero bytes; for "vmai" 9
    // fits exactly.
    std::vector<uint8_t> blob(sourceOffset, 0);
    std::memcpy(blob.data(), &sourceOffset, 4);
    std::memcpy(blob.data() + 4, entry, std::strlen(entry) + 1);
    blob.insert(blob.end(), source.begin(), source.end());
    return blob;
}

class GpuProgramMetalTest : public MetalStateTest, public MetalProgramTarget
{
protected:
    GpuProgramMetalTest() { SetMetalDeviceObject(metalDevice.get()); }
    ~GpuProgramMetalTest() override
    {
        // Programs go first, while the device they were created under is still set.
        for (GpuProgram* program : made)
            DeleteGpuProgram(program);
        SetMetalDeviceObject(nullptr);
    }
    GpuProgramMetal* Create(int32_t type, const std::vector<uint8_t>& blob)
    {
        auto* program = static_cast<GpuProgramMetal*>(CreateGpuProgramMetal(type, blob.data(), blob.size()));
        // Failed programs are recorded as well, so the destructor frees them like the others.
        made.push_back(program);
        return program;
    }

    // Stage 2 is what a fragment program reports from GetStage, and slot 3 is the bindIndex used
    // by the stream test. Other pairs get null, so a wrong stage or slot cannot fill constants.
    uint8_t* ConstantBufferAddress(int32_t stage, int32_t slot) override { return stage == 2 && slot == 3 ? constants : nullptr; }
    void SetStageTextures(int32_t stage, int32_t count, const GfxTextureParam* textures) override
    {
        // Reads textures[0] whatever the count, so a call needs at least one texture.
        textureCalls.push_back({uint32_t(stage), uint32_t(count), uint32_t(textures[0].textureID)});
    }
    // Stored as stage, slot, buffer, which is not the parameter order; expected vectors follow the
    // stored order.
    void BindComputeBufferToStage(ComputeBufferID buffer, int32_t slot, int32_t stage, bool) override { bufferCalls.push_back({uint32_t(stage), uint32_t(slot), buffer}); }

    std::vector<GpuProgram*> made;
    uint8_t constants[256] = {};
    std::vector<std::vector<uint32_t>> textureCalls, bufferCalls;
};

TEST_F(GpuProgramMetalTest, BlobsCompileFromTheirSourceOffsetWithTheStoredEntryName)
{
    // The bytes between the name's end and offset 12 are not source: a
    // declaration there would be found if the compile started early.
    std::vector<uint8_t> blob = MakeBlob(12, "vmain", kVertexSource);
    GpuProgramMetal* program = Create(kGpuProgramMetalVS, blob);
    ASSERT_NE(nullptr, program->GetFunction());
    EXPECT_EQ("vmain", program->GetFunction()->name());
    EXPECT_EQ(1, program->GetStage());
    EXPECT_EQ(2, program->GetProgramKind());
    EXPECT_TRUE(program->IsSupported());

    // Created after the good compile, so the exact match below covers the second program. Its
    // source is the same and only the name is absent, which puts the failure in the lookup.
    CapturedLog log;
    GpuProgramMetal* missing = Create(kGpuProgramMetalFS, MakeBlob(12, "fmain", kVertexSource));
    EXPECT_EQ(nullptr, missing->GetFunction());
    EXPECT_FALSE(missing->IsSupported());
    EXPECT_EQ(2, missing->GetStage());
    EXPECT_EQ("Metal: Failed to get shader entry point 'fmain'\n", log.Console());
}

TEST_F(GpuProgramMetalTest, WarningsAreReportedAndLeaveTheProgramUsable)
{
    CapturedLog log;
    const std::string source = std::string("#warning slow path\n") + kVertexSource;
    GpuProgramMetal* program = Create(kGpuProgramMetalVS, MakeBlob(16, "vmain", source));
    EXPECT_TRUE(program->IsSupported());
    EXPECT_NE(nullptr, program->GetFunction());
    EXPECT_NE(std::string::npos, log.Console().find("slow path"));
    // This text comes from the source and not from the warning, so the log must carry source text
    // too.
    EXPECT_NE(std::string::npos, log.Console().find("#include <metal_stdlib>"));

    GpuProgramMetal* failed = Create(kGpuProgramMetalVS, MakeBlob(16, "vmain", std::string("#error broken\n") + kVertexSource));
    EXPECT_FALSE(failed->IsSupported());
}

TEST_F(GpuProgramMetalTest, BlobsWhoseOffsetsLieOutsideFailTheProgram)
{
    std::vector<uint8_t> blob = MakeBlob(12, "vmain", kVertexSource);
    // One more than the blob's length. The entry name stays intact, so the offset alone is the
    // reason to reject.
    const uint32_t past = static_cast<uint32_t>(blob.size() + 1);
    std::memcpy(blob.data(), &past, 4);
    GpuProgramMetal* program = Create(kGpuProgramMetalVS, blob);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(nullptr, program->GetFunction());

    // A name running into the source (no terminator before the offset).
    std::vector<uint8_t> unterminated = MakeBlob(9, "vmai", kVertexSource);
    // Overwrites the NUL at byte 8, so the name reads "vmain" and runs straight into the '#' at
    // offset 9.
    unterminated[8] = 'n';
    EXPECT_FALSE(Create(kGpuProgramMetalVS, unterminated)->IsSupported());
    const uint8_t tiny[2] = {};
    // Two bytes cannot hold the four-byte offset. This bypasses Create, so the program has to be
    // added to made by hand to be deleted.
    auto* small = static_cast<GpuProgramMetal*>(CreateGpuProgramMetal(kGpuProgramMetalVS, tiny, sizeof(tiny)));
    made.push_back(small);
    EXPECT_FALSE(small->IsSupported());
}

TEST(MetalConstantValuesTest, TypesWriteTheirWidths)
{
    const float values[] = {1.0f, 0.0f, -2.7f, 70000.0f};
    uint8_t out[16] = {};
    EXPECT_EQ(4u, WriteMetalConstantValues(2, values, 4, out)); // bool4
    // Any nonzero value becomes 1, including -2.7, at one byte per component.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 1, 1}), std::vector<uint8_t>(out, out + 4));
    EXPECT_EQ(2u, WriteMetalConstantValues(3, values, 1, out));
    uint16_t half;
    std::memcpy(&half, out, 2);
    // 0x3C00 is 1.0 as a 16-bit half float.
    EXPECT_EQ(0x3C00, half);
    EXPECT_EQ(16u, WriteMetalConstantValues(1, values, 4, out));
    int32_t ints[4];
    std::memcpy(ints, out, 16);
    // Conversion truncates toward zero: -2.7 gives -2, not -3.
    EXPECT_EQ(-2, ints[2]);
    EXPECT_EQ(8u, WriteMetalConstantValues(4, values, 4, out));
    uint16_t shorts[4];
    std::memcpy(shorts, out, 8);
    // 70000 does not fit in 16 bits; the low bits are kept (70000 - 65536 = 4464) rather than
    // clamped.
    EXPECT_EQ(static_cast<uint16_t>(70000 & 0xFFFF), shorts[3]);
    EXPECT_EQ(8u, WriteMetalConstantValues(9, values, 2, out)); // unknown types are ints
}

TEST_F(GpuProgramMetalTest, ValueStreamsFillTheStagesConstantBuffer)
{
    GpuProgramMetal* program = Create(kGpuProgramMetalFS, MakeBlob(12, "fmain", "fragment half4 fmain() { return 0; }\n"));
    ASSERT_TRUE(program->IsSupported());
    GpuProgramParameters parameters;
    parameters.ResizeConstantBuffers(1);
    parameters.GetConstantBuffer(0).bindIndex = 3;
    parameters.GetConstantBuffer(0).size = 64;
    parameters.AddVectorParam(101, 0, 3, kGpuValueFloat, 1, 0, nullptr);  // float[3] at 0
    parameters.AddVectorParam(102, 16, 0, kGpuValueBool, 4, 0, nullptr); // bool4 at 16
    parameters.AddVectorParam(103, 24, 2, kGpuValueFloat, 2, 0, nullptr); // float2[2] at 24
    parameters.AddBufferParam(104, 5, nullptr, -1, -1);
    parameters.MakeReady();
    const auto& list = parameters.GetConstantBuffers()[0].values.params;
    // Value headers name a parameter by its position in the list, so positions are looked up after
    // MakeReady instead of assumed from the order of the Add calls.
    auto position = [&](int32_t name) {
        for (uint32_t i = 0; i < list.size(); ++i)
            if (list[i].name == name)
                return i;
        // The u suffix keeps both returns the same type, as the deduced lambda return type
        // requires.
        return 0u;
    };

    std::vector<uint32_t> words = {0xFFFF}; // no loose values
    auto push = [&](std::initializer_list<float> floats) {
        for (float f : floats)
        {
            uint32_t w;
            // Copies the bits unchanged; a plain assignment would convert 1.0f to the integer 1.
            std::memcpy(&w, &f, 4);
            words.push_back(w);
        }
    };
    // The first header argument is the element count: 3 for float[3], 1 for the lone bool4, 2 for
    // float2[2].
    words.push_back(ParameterValueStream::MakeValueHeader(3, position(101)));
    push({1.0f, 2.0f, 3.0f});
    words.push_back(ParameterValueStream::MakeValueHeader(1, position(102)));
    push({1.0f, 0.0f, 5.0f, 0.0f});
    words.push_back(ParameterValueStream::MakeValueHeader(2, position(103)));
    // Each float2 element takes four words in the stream, while the one-component array above
    // takes one per element. The 99s are filler that must not reach the buffer.
    push({7.0f, 8.0f, 99.0f, 99.0f, 9.0f, 10.0f, 99.0f, 99.0f});
    // Ends this constant buffer's values, as the first 0xFFFF ended the empty loose list.
    words.push_back(0xFFFF);
    words.insert(words.end(), {1, 0, 0, 0x55}); // one texture
    // Buffer 0x77 for the parameter at index 0, then the end marker. Slot 5 is not in the stream;
    // it comes from AddBufferParam.
    words.insert(words.end(), {0, 0x77, 0xFFFFFFFF});

    // A nonzero fill makes untouched bytes visible, which zeros would hide.
    std::memset(constants, 0xEE, sizeof(constants));
    const uint8_t* end = program->ApplyParameters(*this, parameters, reinterpret_cast<const uint8_t*>(words.data()));
    // The returned pointer must land exactly on the end, so a section read too short or too long
    // fails here.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(words.data() + words.size()), end);
    float floats[3];
    std::memcpy(floats, constants, 12);
    EXPECT_EQ(3.0f, floats[2]);
    EXPECT_EQ(0xEE, constants[12]); // 12 bytes for the float array, nothing after
    // The 5.0 is stored as 1, and byte 20 keeps its fill because a bool4 takes four bytes, not
    // sixteen.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 1, 0, 0xEE}), std::vector<uint8_t>(constants + 16, constants + 21));
    float pairs[4];
    std::memcpy(pairs, constants + 24, 16);
    EXPECT_EQ((std::vector<float>{7, 8, 9, 10}), std::vector<float>(pairs, pairs + 4));
    ASSERT_EQ(1u, textureCalls.size());
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 0x55}), textureCalls[0]);
    ASSERT_EQ(1u, bufferCalls.size());
    EXPECT_EQ((std::vector<uint32_t>{2, 5, 0x77}), bufferCalls[0]);
}
} // namespace
