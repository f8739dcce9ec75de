/*
 * Builds one bloom scene, once and on demand, and lets two benchmarks draw with it. The scene's
 * constructor brings up the object model, the recording device, the script images and a nine-pass
 * shader, then activates a camera whose bloom component must come out with a material. Each timed
 * iteration restarts the streaming buffer, draws from one wrapped render texture to another and
 * clears the device's log. A scene that did not end up valid makes both benchmarks skip with an
 * error.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Scripts/Engine/Materials.h"
#include "Scripts/Game/Bloom.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchEngineImage.h"
#include "bench/Support/BenchObjectModel.h"
#include "bench/Support/BenchShaders.h"

// Bloom/Chain/<impl>: one frame's bloom of a 1136 x 640 camera image, high
// quality, on the recording device. kestu: the game's effect as the camera
// runs it (the sizes, the five constants and seven blits through temporary
// textures of the pool); blit: one full-screen blit of the same size with
// the same material, the least an image effect costs.

namespace
{
constexpr int32_t kWidth = 1136;
constexpr int32_t kHeight = 640;
constexpr int kBloomPasses = 9;

struct BloomScene
{
    // Held by the scene, which is static, so the device outlives the benchmark runs that draw on
    // it.
    RecordingGfxDevice device;
    Bloom_t* bloom = nullptr;
    KestuEngine::RenderTexture_t* source = nullptr;
    KestuEngine::RenderTexture_t* destination = nullptr;
    // Stays false on each early return of the constructor; only a complete build can set it.
    bool valid = false;

    BloomScene()
    {
        StartBenchObjectModel();
        Thread::RecordMainThread();
        UseBenchRecordingDevice(device);
        StaticMeshVertexFormat::InitializeAll();
        // The capabilities are set by hand before any texture is created; 4096 leaves room for the
        // 1136 x 640 images.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasNativeQuad = true;
        caps.npotRenderTextures = 2;
        caps.maxRenderTextureSize = 4096;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        device.activeShaderStages = 1u << kShaderVertex;
        RenderTexture::CreateSurfaceMap();
        // Pool and pass context are globals, so each is created only if none exists yet.
        if (GetRenderTexturePool() == nullptr)
            CreateRenderTexturePool();
        if (GetGlobalPassContextPtr() == nullptr)
            CreateGlobalPassContext();

        GetBenchEngineImage();
        RegisterInternalCallList();
        for (const char* name : {KestuEngine::UI::kUIImageName, "Assembly - Game.dll"})
        {
            VurdelAssembly* assembly = vurdel_domain_assembly_open(vurdel_domain_get(), name);
            if (assembly == nullptr)
            {
                std::fprintf(stderr, "%s is not in the bench binary\n", name);
                return;
            }
            AddBenchScriptImage(vurdel_assembly_get_image(assembly));
        }
        UseBenchScriptingManager();

        std::string passes;
        // The comma goes in front of each entry but the first: k = 0 gives P0 alone, k = 1 appends
        // a comma and P1, and so on up to P8, so the JSON list has no stray separator.
        for (int k = 0; k < kBloomPasses; ++k)
            passes += std::string(k == 0 ? "" : ", ") + "{\"name\": \"P" + std::to_string(k) + "\", \"variants\": [{\"glsl\": \"bloom.glsl\"}]}";
        Shader* shader = LoadBenchShader("kestu-bench-bloom", "{\"name\": \"Hidden/Kestu/Bloom\", \"subShaders\": [{\"passes\": [" + passes + "]}]}",
                                         {"bloom.glsl"});
        if (shader == nullptr)
            return;

        // Its shader set before it is enabled, as the scene sets it.
        GameObject* camera = CreateGameObject("Main Camera", false, 0, {"Transform"});
        auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(*camera, &NativeType::VurdelBehaviour, vurdel::ClassOf<Bloom_t>()));
        bloom = static_cast<Bloom_t*>(behaviour->GetInstance());
        // The script field takes the scripting wrapper of the native shader, not the shader
        // itself.
        bloom->shader = static_cast<KestuEngine::Shader_t*>(GetOrCreateScriptingWrapper(shader));
        camera->Activate();
        source = Texture(kWidth, kHeight);
        destination = Texture(kWidth, kHeight);
        // The effect's material is the sign that activation worked; the blit benchmark also draws
        // with it.
        valid = bloom->material != nullptr;
    }

    static KestuEngine::RenderTexture_t* Texture(int32_t width, int32_t height)
    {
        auto* texture = static_cast<RenderTexture*>(Object::CreateFromType(&NativeType::RenderTexture, kInstanceIDNone));
        // Reset comes first so that it cannot wipe the descriptor, which is in place before the
        // texture awakes.
        texture->Reset();
        RenderTextureDescriptor desc;
        desc.width = width;
        desc.height = height;
        texture->SetRenderTextureDesc(desc);
        texture->AwakeAfterLoad(4);
        return static_cast<KestuEngine::RenderTexture_t*>(GetOrCreateScriptingWrapper(texture));
    }

    // A frame of the device: its streaming buffer starts over.
    void BeginFrame() { device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame()); }
};

BloomScene* ReadyScene(benchmark::State& state)
{
    // The first benchmark to ask pays for the build, outside its timed loop.
    static BloomScene scene;
    if (!scene.valid)
    {
        state.SkipWithError("the bloom scene did not build");
        return nullptr;
    }
    // The constructor selects the device only once, so it is selected again at each entry.
    UseBenchRecordingDevice(scene.device);
    return &scene;
}

void BloomChainKestu(benchmark::State& state)
{
    BloomScene* scene = ReadyScene(state);
    if (scene == nullptr)
        return;
    for (auto _ : state)
    {
        scene->BeginFrame();
        Bloom_OnRenderImage(scene->bloom, scene->source, scene->destination);
        // Without this the recorded log would grow with the number of iterations.
        scene->device.ClearLog();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BloomChainKestu)->Name("Bloom/Chain/kestu");

void BloomChainBlit(benchmark::State& state)
{
    BloomScene* scene = ReadyScene(state);
    if (scene == nullptr)
        return;
    for (auto _ : state)
    {
        scene->BeginFrame();
        // Pass 8 is the last of the nine the scene's shader declares.
        KestuEngine::Graphics_Blit(scene->source, scene->destination, scene->bloom->material, 8);
        scene->device.ClearLog();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BloomChainBlit)->Name("Bloom/Chain/blit");
}
