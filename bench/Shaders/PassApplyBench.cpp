/*
 * Compares the cost of ApplyPass on an already cached pass with that of the bare device calls it
 * leads to. Both benchmarks share one lazily built setup, holding a recording device, a small
 * shader and its first pass, and skip when that pass is null. Each applies the pass once before
 * timing, so the timed loops don't include the first-use work.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchObjectModel.h"
#include "bench/Support/BenchShaders.h"

// Pass/Apply: one normal pass with its variant and state entry cached,
// applied to the recording device through ApplyPass, against the same
// device calls (set-pass notice, programs, blend, depth, raster, stencil)
// issued by hand with what ApplyPass found. The device records both alike.
// Items are passes applied.

namespace
{
struct PassApplyBenchSetup
{
    PassApplyBenchSetup()
    {
        StartBenchObjectModel();
        UseBenchRecordingDevice(device);
        shader = LoadBenchShader("kestu-bench-pass-apply", R"({"name": "Bench/Apply", "subShaders": [{"passes": [{"name": "P", "variants": [{"glsl": "bench.glsl"}],
            "state": {"blend": {"srcBlend": 5, "destBlend": 10}, "zWrite": 0, "stencilRef": 1}}]}]})",
                                 {"bench.glsl"});
        // Each link is checked before the next is followed, so a shader that failed to load or has
        // no subshader leaves pass null instead of crashing here.
        pass = shader != nullptr && shader->GetRuntimeShader() != nullptr && shader->GetRuntimeShader()->GetSubShaderCount() > 0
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
        // The device logs each call, so without this the log would grow with every iteration. The
        // direct loop clears it as well, which puts the same cost on both sides.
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
    // This call fills variants with the chosen programs, and the state entry read next is the one
    // it uses. It must therefore come before GetEntries()[0].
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
        // The reference value 1 repeats the stencilRef in the shader's JSON; change the two
        // together.
        device.SetStencilState(entry.stencil, 1);
        // Keeps a read through the vertex program in the loop, so the compiler can't drop it.
        benchmark::DoNotOptimize(variants[kShaderVertex]->GetChannelMask());
        setup.device.ClearLog();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(PassApplyDirect)->Name("Pass/Apply/direct");
} // namespace
