#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchObjectModel.h"

// Materials beside their peers:
// - Material/ApplyPassCached: one pass of a material whose form is built and
//   hashed, through Material::ApplyPass and a stand-in pass application that
//   makes the device calls of a pass whose variant and states are cached
//   (NotifySetPass, the material sheet, blend, depth, stencil and raster
//   state), against the same calls made by hand (passes per second);
// - Material/SetColorCopyOnWrite: a renderer holds the form, the material
//   changes a colour, which copies the form, and the renderer lets go;
//   against copying a sheet of the same size and setting the vector by hand
//   (operations per second).

namespace
{
// Counts the calls of a cached pass instead of recording them.
class PassCountingDevice : public RecordingGfxDevice
{
public:
    void NotifySetPass() override { ++passes; }
    void SetBlendState(const DeviceBlendState*) override { ++states; }
    void SetRasterState(const DeviceRasterState*) override { ++states; }
    void SetDepthState(const DeviceDepthState*) override { ++states; }
    void SetStencilState(const DeviceStencilState*, int32_t) override { ++states; }
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override
    {
        ++sheets;
        last = &properties;
    }
    int64_t passes = 0;
    int64_t sheets = 0;
    int64_t states = 0;
    const ShaderPropertySheet* last = nullptr;
};

// The runtime stand-in reads nothing of the context.
struct BenchPassContext
{
};

// A pass whose state objects were made for the material's state hash.
struct BenchPass
{
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceStencilState* stencil = nullptr;
    const DeviceRasterState* raster = nullptr;
};

void IssueCachedPassCalls(GfxDevice& device, const BenchPass& pass, const ShaderPropertySheet& material)
{
    device.NotifySetPass();
    device.SetShaderPropertiesShared(material);
    device.SetBlendState(pass.blend);
    device.SetDepthState(pass.depth);
    device.SetStencilState(pass.stencil, 0);
    device.SetRasterState(pass.raster);
}

// One shader whose runtime form has a material-sized default sheet; a pass
// application that does what a cached pass does on the device.
class BenchShaderRuntime : public MaterialShaderRuntime
{
public:
    BenchShaderRuntime() : defaults(KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader))
    {
        for (int i = 0; i < 24; ++i)
        {
            FastPropertyName name;
            name.Init(("_BenchMaterialProperty" + std::to_string(i)).c_str());
            if (i % 3 == 0)
                defaults->SetFloat(name, 0, static_cast<float>(i));
            else
                defaults->SetVector(name, Vector4f(static_cast<float>(i), 1, 2, 3), i % 3 == 1 ? kShaderPropertyColorFlag : 0);
        }
        color.Init("_BenchMaterialProperty1");
    }
    ~BenchShaderRuntime() override { defaults->Release(); }

    const void* GetRuntimeShader(const Shader&) override { return this; }
    const ShaderPropertySheet* GetDefaultProperties(const Shader&) override { return defaults; }
    uint32_t ApplyPass(Plexform::Pass& pass, const SharedMaterialData& material, ShaderPassContext&, Shader&, int) override
    {
        IssueCachedPassCalls(GetGfxDevice(), reinterpret_cast<const BenchPass&>(pass), material.properties);
        return 0;
    }

    ShaderPropertySheet* defaults;
    FastPropertyName color;
};

struct MaterialBenchSetUp
{
    MaterialBenchSetUp()
    {
        StartBenchObjectModel();
        SetGfxDevice(&device);
        SetMaterialShaderRuntime(&runtime);
        shader = static_cast<Shader*>(Object::CreateFromType(Shader::GetTypeRecordStatic(), kInstanceIDNone));
        material = Material::CreateMaterial(shader, 0);
        material->EnableKeyword("_BENCH_KEYWORD");
    }
    ~MaterialBenchSetUp()
    {
        Object::DestroyObjectImmediately(material);
        Object::DestroyObjectImmediately(shader);
        SetMaterialShaderRuntime(nullptr);
        SetGfxDevice(nullptr);
    }

    PassCountingDevice device;
    BenchShaderRuntime runtime;
    Shader* shader;
    Material* material;
    BenchPass pass;
    BenchPassContext context;
};

void ApplyPassCachedKestu(benchmark::State& state)
{
    MaterialBenchSetUp setUp;
    Plexform::Pass& pass = reinterpret_cast<Plexform::Pass&>(setUp.pass);
    ShaderPassContext& context = reinterpret_cast<ShaderPassContext&>(setUp.context);
    setUp.material->ApplyPass(pass, context, setUp.shader, 0); // builds and hashes once
    for (auto _ : state)
        benchmark::DoNotOptimize(setUp.material->ApplyPass(pass, context, setUp.shader, 0));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void ApplyPassCachedDirect(benchmark::State& state)
{
    MaterialBenchSetUp setUp;
    SharedMaterialData* data = setUp.material->AcquireSharedMaterialData();
    for (auto _ : state)
    {
        IssueCachedPassCalls(GetGfxDevice(), setUp.pass, data->properties);
        benchmark::ClobberMemory();
    }
    ReleaseSharedMaterialData(data);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void SetColorCopyOnWriteKestu(benchmark::State& state)
{
    MaterialBenchSetUp setUp;
    float red = 0.0f;
    for (auto _ : state)
    {
        SharedMaterialData* held = setUp.material->AcquireSharedMaterialData();
        red = red < 1.0f ? red + 0.001f : 0.0f;
        setUp.material->SetColor(setUp.runtime.color, ColorRGBAf(red, 0.5f, 0.5f, 1.0f));
        ReleaseSharedMaterialData(held);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void SetColorCopyOnWriteCopy(benchmark::State& state)
{
    MaterialBenchSetUp setUp;
    const ShaderPropertySheet& built = setUp.material->PeekSharedMaterialData()->properties;
    float red = 0.0f;
    for (auto _ : state)
    {
        auto* copy = KESTU_NEW(ShaderPropertySheet, kMemMaterial)(built, kMemMaterial);
        red = red < 1.0f ? red + 0.001f : 0.0f;
        copy->SetVector(setUp.runtime.color, Vector4f(red, 0.5f, 0.5f, 1.0f), 0);
        benchmark::DoNotOptimize(copy);
        copy->Release();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
}

BENCHMARK(ApplyPassCachedKestu)->Name("Material/ApplyPassCached/kestu");
BENCHMARK(ApplyPassCachedDirect)->Name("Material/ApplyPassCached/direct");
BENCHMARK(SetColorCopyOnWriteKestu)->Name("Material/SetColorCopyOnWrite/kestu");
BENCHMARK(SetColorCopyOnWriteCopy)->Name("Material/SetColorCopyOnWrite/copy");
