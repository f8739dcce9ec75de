// Arbitrary bytes as a stored shader. The first byte picks the real device's
// renderer type; the rest is the Shader object's stream data. The program
// data it decompressed, and the raw bytes themselves, are then read as binary
// sub-program blobs, and every stored sub-program is made into a variant
// through the program data's entry table. Nothing may crash, hang or leak.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Serialized/SubProgramBlob.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderProgramData.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/ShaderWriter/ShaderWriter.h"

namespace
{
// The position in this table is part of the input format: the first byte modulo 5 indexes it, so a
// byte of 7 picks entry 2, kGfxRendererOpenGLES3x. Reordering the entries changes what every
// stored input means.
const GfxDeviceRenderer kRenderers[] = {kGfxRendererNull, kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererMetal,
                                        kGfxRendererOpenGLCore};
// One device per entry of kRenderers, at the same index, made once and reused by every input. The
// 5 here, in both loops and in the modulo has to follow the length of that table.
std::unique_ptr<RecordingGfxDevice> s_Devices[5];

// Three faults, five renderers and two program layouts give 30 files, shader0 to shader29. The
// folder has to exist already as far as this function is concerned: it only joins names onto it.
void WriteSeeds(const std::string& folder)
{
    SubProgramBlobSource source;
    source.programType = 4;
    source.keywords = {"FUZZ_ON"};
    source.code = "void main() {}";
    source.channels = {{0, 12}, {3, 13}};
    source.constantBuffers = {{"", 0, {{"_Color", 0, 1, 4, 0, 1, 0}}}, {"Globals", 64, {{"_World", 0, 4, 4, 1, 1, 0}}}};
    source.bindings = {{"_MainTex", 0, 0, 0x002}, {"Globals", 1, 0, 0}, {"", 4, 0, 7}};
    const std::vector<uint8_t> blob = WriteSubProgramBlob(source);
    SerializedShader parsed;
    parsed.m_Name = "Fuzz/Seed";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_ProgramMask = 6;
    pass.m_NameIndices = {{"_Color", 0}};
    // Index 0 is the first entry of the table written by WriteProgramData below, which holds the
    // same blob twice.
    pass.m_Programs[1].m_SubPrograms.emplace_back().m_BlobIndex = 0;
    const ShaderBlobFault faults[] = {ShaderBlobFault::kNone, ShaderBlobFault::kRangePastBlob, ShaderBlobFault::kCorruptEntry};
    int n = 0;
    for (ShaderBlobFault fault : faults)
    {
        for (uint8_t renderer = 0; renderer < 5; ++renderer)
        {
            // Raw blobs, and program data with an entry table.
            const std::vector<uint8_t> table = WriteProgramData({blob, blob});
            for (const std::vector<uint8_t>* program : {&blob, &table})
            {
                const std::vector<uint8_t> bytes = WriteShaderObject("Seed", parsed, {{5, *program}, {9, *program}, {14, *program}}, fault);
                // The selector byte goes before the object's bytes, mirroring how
                // LLVMFuzzerTestOneInput splits its input.
                std::string data(1, static_cast<char>(renderer));
                data.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                TemporaryFolder::WriteFile(folder + "/shader" + std::to_string(n++), data);
            }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartObjectModelForTests();
    for (int i = 0; i < 5; ++i)
    {
        s_Devices[i] = std::make_unique<RecordingGfxDevice>(kRenderers[i]);
        s_Devices[i]->SetLogSink(nullptr);
    }
    if (const char* seeds = std::getenv("KESTU_FUZZ_SEED_DIR"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a first byte there is no renderer to pick, and data[0] would read past the input.
    if (size == 0)
        return 0;
    CapturedLog quiet;
    // The device is set before the shader exists, so reading and variant creation both run with
    // it. Only a raw pointer is passed: s_Devices keeps ownership.
    SetRealGfxDevice(s_Devices[data[0] % 5].get());
    // An input of one byte leaves this empty, so the shader is then read from an empty stream.
    const std::vector<uint8_t> bytes(data + 1, data + size);
    Shader* shader = static_cast<Shader*>(Object::CreateFromType(Shader::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ReadThrough<StreamReadTransfer>(bytes, [shader](StreamReadTransfer& reader) { shader->VirtualTransfer(reader); });
    // This refers to storage inside the shader, so it may be used only until the shader is
    // destroyed below.
    const dynamic_array<uint8_t>& program = shader->GetProgramData();
    // The caller owns the returned blob. Deleting a null result does nothing, so input that yields
    // no blob needs no branch.
    delete ReadSubProgramBlob(program.data(), program.data() + program.size());
    GetBlobGpuProgramType(program.data(), program.data() + program.size());
    delete ReadSubProgramBlob(bytes.data(), bytes.data() + bytes.size());
    if (const SerializedShader* parsed = shader->GetParsedForm())
    {
        for (const SerializedSubShader& subShader : parsed->m_SubShaders)
            for (const SerializedPass& pass : subShader.m_Passes)
                for (const SerializedProgram& stage : pass.m_Programs)
                    for (const SerializedSubProgram& record : stage.m_SubPrograms)
                    {
                        PropertyNameSet names;
                        // Each variant is freed at once, while the name set, the record and the
                        // shader it was made from are all still alive.
                        KESTU_DELETE(CreateSubProgram(record, &names, shader), kMemShader);
                    }
    }
    // The shader goes first, while its device is still the real one; only then is the device
    // pointer cleared for the next input.
    Object::DestroyObjectImmediately(shader);
    SetRealGfxDevice(nullptr);
    return 0;
}
