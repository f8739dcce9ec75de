/*
 * Prepares a recording device for shader benchmarks and turns shader source into a live Shader
 * object. The device set-up swaps in a stub program constructor, and the loaders pass the source
 * through the same binary form a stored shader is read from.
 */
#include "bench/Support/BenchShaders.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/GpuProgram.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tools/ShaderWriter/ShaderSource.h"

namespace
{
class BenchGpuProgram : public GpuProgram
{
};

// Ignores the source it is given, so no GLSL is compiled.
GpuProgram* MakeBenchGpuProgram(int32_t, const void*, size_t, CreateGpuProgramOutput&)
{
    return KESTU_NEW(BenchGpuProgram, kMemGfxDevice)();
}
}

void UseBenchRecordingDevice(RecordingGfxDevice& device)
{
    device.SetLogSink(nullptr);
    SetGfxDevice(&device);
    SetRealGfxDevice(&device);
    InstallGpuProgramServices();
    RegisterGlslGpuProgramConstructor(&MakeBenchGpuProgram);
    GraphicsCaps& caps = GetGraphicsCaps();
    // The count and the array go together: one supported program type, in the first slot.
    caps.gles.shaderProgramTypeCount = 1;
    caps.gles.shaderProgramTypes[0] = kGpuProgramGLES3;
    caps.activeTier = kGraphicsTier3;
    caps.maxTexUnits = 8;
}

Shader* LoadBenchShader(const std::string& folderName, const std::string& json, std::initializer_list<const char*> glslFiles)
{
    const std::string folder = (std::filesystem::temp_directory_path() / folderName).string();
    std::filesystem::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the source is parsed. Existing files of the same name are overwritten.
    for (const char* file : glslFiles)
        std::ofstream(folder + "/" + file) << "#ifdef VERTEX\nvoid main() {}\n#endif\n";
    return LoadBenchShaderFrom(folder, json);
}

Shader* LoadBenchShaderFrom(const std::string& folder, const std::string& json)
{
    ShaderSourceBuild build;
    std::string error;
    // Source that does not parse gives a null shader, which the caller must check for.
    if (!ParseShaderSource(json, folder, build, error))
        return nullptr;
    const std::vector<uint8_t> bytes = WriteShaderSourceObject(build);
    Shader* shader = static_cast<Shader*>(Object::CreateFromType(Shader::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ReadThrough<StreamReadTransfer>(bytes, [shader](StreamReadTransfer& reader) { shader->VirtualTransfer(reader); }, kTransferNoFlags, kMemBaseObject);
    // Runs after the transfer, when the shader's fields have been read.
    shader->AwakeAfterLoad(0);
    return shader;
}
