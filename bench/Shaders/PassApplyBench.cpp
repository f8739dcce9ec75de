#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/GpuProgram.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Runtime/Serialize/TransferTestSupport.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tools/ShaderWriter/ShaderSource.h"
#include "bench/Support/BenchObjectModel.h"

// Pass/Apply: one normal pass with its variant and state entry cached,
// applied to the recording device through ApplyPass, against the same
// device calls (set-pass notice, programs, blend, depth, raster, stencil)
// issued by hand with what ApplyPass found. The device records both alike.
// Items are passes applied.

namespace
{
class BenchGpuProgram : public GpuProgram
{
};

GpuProgram* MakeBenchGpuProgram(int32_t, const void*, size_t, CreateGpuProgramOutput&)
{
    return KESTU_NEW(BenchGpuProgram, kMemGfxDevice)();
}

struct PassApplyBenchSetup
{
    PassApplyBenchSetup()
    {
        StartBenchObjectModel();
        device.SetLogSink(nullptr);
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        InstallGpuProgramServices();
        RegisterGlslGpuProgramConstructor(&MakeBenchGpuProgram);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.shaderProgramTypeCount = 1;
        caps.gles.shaderProgramTypes[0] = kGpuProgramGLES3;
        caps.activeTier = kGraphicsTier3;
        caps.maxTexUnits = 8;

        const std::string folder = (std::filesystem::temp_directory_path() / "kestu-bench-pass-apply").string();
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/bench.glsl") << "#ifdef VERTEX\nvoid main() {}\n#endif\n";
        std::string json = R"({"name": "Bench/Apply", "subShaders": [{"passes": [{"name": "P", "variants": [{"glsl": "bench.glsl"}],
            "state": {"blend": {"srcBlend": 5, "destBlend": 10}, "zWrite": 0, "stencilRef": 1}}]}]})";
        ShaderSourceBuild build;
        std::string error;
        ParseShaderSource(json, folder, build, error);
        const std::vector<uint8_t> bytes = WriteShaderSourceObject(build);
        shader = static_cast<Shader*>(Object::CreateFromType(Shader::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        ReadThrough<StreamReadTransfer>(bytes, [this](StreamReadTransfer& reader) { shader->VirtualTransfer(reader); }, kTransferNoFlags,
                                        kMemBaseObject);
        shader->AwakeAfterLoad(0);
        pass = shader->GetRuntimeShader() != nullptr && shader->GetRuntimeShader()->GetSubShaderCount() > 0
                   ? shader->GetRuntimeShader()->GetSubShader(0)->GetPass(0)
                   : nullptr;
    }

    RecordingGfxDevice device;
    ShaderPassContext context;
    Shader* shader = nullptr;
    Plexform::Pass* pass = nullptr;
};

PassApplyBenchSetup& Setup()
{
    static PassApplyBenchSetup setup;
    return setup;
}

void PassApplyKestu(benchmark::State& state)
{
    PassApplyBenchSetup& setup = Setup();
    if (setup.pass == nullptr)
    {
        state.SkipWithError("the bench shader did not build");
        return;
    }
    ApplyPass(*setup.pass, 0, nullptr, setup.context, setup.shader, 0, nullptr); // variant and state cached
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ApplyPass(*setup.pass, 0, nullptr, setup.context, setup.shader, 0, nullptr));
        setup.device.ClearLog();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(PassApplyKestu)->Name("Pass/Apply/kestu");

void PassApplyDirect(benchmark::State& state)
{
    PassApplyBenchSetup& setup = Setup();
    if (setup.pass == nullptr)
    {
        state.SkipWithError("the bench shader did not build");
        return;
    }
    ShaderSubProgram* variants[kShaderStageCount] = {};
    ApplyPass(*setup.pass, 0, nullptr, setup.context, setup.shader, 0, variants);
    const PassStateEntry& entry = setup.pass->GetRenderState().GetEntries()[0];
    GfxDevice& device = setup.device;
    for (auto _ : state)
    {
        device.NotifySetPass();
        device.SetShadersMainThread(reinterpret_cast<SubProgram* const*>(variants), nullptr, nullptr);
        device.SetBlendState(entry.blend);
        device.SetDepthState(entry.depth);
        device.SetRasterState(entry.raster);
        device.SetStencilState(entry.stencil, 1);
        benchmark::DoNotOptimize(variants[kShaderVertex]->GetChannelMask());
        setup.device.ClearLog();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(PassApplyDirect)->Name("Pass/Apply/direct");
} // namespace
