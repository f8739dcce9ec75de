#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Renderers/RendererUpdateManager.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchObjectModel.h"
#include "bench/Support/BenchShaders.h"

// Frame/Cubes1000: a whole player frame (the registry's camera walk, the
// camera's clear, cull, render loop and clean-up) of 1000 mesh renderers
// drawing one cube in 10 materials of a one-pass shader, all in front of a
// camera with a 1136x640 target, on the recording device; against the naive
// loop of the forward-loop benchmark driven by the same camera: its matrices
// set, then for each renderer its pass applied, its world matrix set and its
// mesh drawn, with no cull, sorting or batching. The device logs every call
// alike on both sides; "calls" is its calls per frame, "draws" its draws.

namespace
{
constexpr int32_t kCubeCount = 1000;
constexpr int32_t kMaterialCount = 10;
// The cubes' layer, the only one the camera draws: renderers that other
// benchmarks of the binary leave in the scene stay out of its frame.
constexpr uint32_t kCubeLayer = 9;

size_t CountDraws(const std::vector<std::string>& log)
{
    size_t draws = 0;
    for (const std::string& line : log)
        draws += line.rfind("Draw", 0) == 0 ? 1 : 0;
    return draws;
}

struct CubeFrameScene
{
    CubeFrameScene()
    {
        StartBenchObjectModel();
        if (GetJobQueue() == nullptr)
            CreateJobSystem();
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        UseBenchRecordingDevice(device);
        // Render textures of every format and size the frame asks for.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.npotRenderTextures = 2;
        RenderTexture::CreateSurfaceMap();
        if (GetRenderTexturePool() == nullptr)
            CreateRenderTexturePool();
        if (GetGlobalPassContextPtr() == nullptr)
            CreateGlobalPassContext();
        shader = LoadBenchShader("kestu-bench-cubes", R"({"name": "Bench/Unlit", "subShaders": [{"passes": [
            {"name": "Base", "tags": {"LightMode": "FORWARDBASE"}, "variants": [{"glsl": "unlit.glsl"}]}]}]})",
                                 {"unlit.glsl"});
        const Plexform::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(0)->GetPassCount() != 1)
            return;
        pass = runtime->GetSubShader(0)->GetPass(0);
        for (int32_t m = 0; m < kMaterialCount; ++m)
            materials.push_back(Material::CreateMaterial(shader, 0));

        mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        const Vector3f corners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                     {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
        mesh->SetVertices(corners, 8);
        const int32_t indices[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        mesh->SetIndices(indices, 36, 0, kPrimitiveTriangles, kMeshIndicesDefault);
        mesh->RecalculateBounds(false);
        mesh->UpdateMeshBuffers();

        // A 40 x 25 wall of cubes 30 units in front of the camera, inside its view.
        for (int32_t i = 0; i < kCubeCount; ++i)
        {
            GameObject* gameObject = CreateGameObjectWithComponents("Bench Cube", {"Transform"});
            gameObject->SetLayer(kCubeLayer);
            const Vector3f position(static_cast<float>(i % 40 - 20) * 1.2f, static_cast<float>(i / 40 - 12) * 1.2f, 30.0f);
            gameObject->QueryComponent<Transform>()->SetLocalPosition(position);
            MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(*gameObject, MeshFilter::GetTypeRecordStatic()));
            filter.SetMesh(mesh->GetInstanceID());
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(*gameObject, MeshRenderer::GetTypeRecordStatic()));
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(0, materials[static_cast<size_t>(i % kMaterialCount)]->GetInstanceID());
            renderers.push_back(&renderer);
        }
        GetRendererUpdateManagerPtr()->UpdateAll(GetRendererScenePtr());

        target = static_cast<RenderTexture*>(Object::CreateFromType(RenderTexture::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        target->Reset();
        RenderTextureDescriptor desc;
        desc.width = 1136;
        desc.height = 640;
        target->SetRenderTextureDesc(desc);
        target->AwakeAfterLoad(4);
        GameObject* cameraObject = CreateGameObject("Bench Camera", true, 0, {"Transform", "Camera"});
        camera = cameraObject->QueryComponent<Camera>();
        camera->SetRenderingPath(kRenderPathForward);
        camera->SetCullingMask(1u << kCubeLayer);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f));
        camera->SetTargetTexture(target);
        valid = true;
    }

    RecordingGfxDevice device;
    Shader* shader = nullptr;
    Plexform::Pass* pass = nullptr;
    std::vector<Material*> materials;
    Mesh* mesh = nullptr;
    std::vector<MeshRenderer*> renderers;
    RenderTexture* target = nullptr;
    Camera* camera = nullptr;
    bool valid = false;
};

CubeFrameScene& Scene()
{
    static CubeFrameScene scene;
    return scene;
}

// The scene with its device current; null (the run skipped) when its shader
// did not build.
CubeFrameScene* ReadyScene(benchmark::State& state)
{
    CubeFrameScene& scene = Scene();
    if (!scene.valid)
    {
        state.SkipWithError("the bench shader did not build");
        return nullptr;
    }
    UseBenchRecordingDevice(scene.device);
    return &scene;
}

// The last frame's device calls and draws, taken from the log, which is cleared.
void TakeFrameLog(RecordingGfxDevice& device, size_t& calls, size_t& draws)
{
    calls = device.GetLog().size();
    draws = CountDraws(device.GetLog());
    device.ClearLog();
}

void ReportFrames(benchmark::State& state, size_t calls, size_t draws)
{
    state.counters["calls"] = static_cast<double>(calls);
    state.counters["draws"] = static_cast<double>(draws);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCubeCount);
}

void FrameCubesKestu(benchmark::State& state)
{
    CubeFrameScene* scene = ReadyScene(state);
    if (scene == nullptr)
        return;
    size_t calls = 0;
    size_t draws = 0;
    PlayerRenderFrame(false);
    TakeFrameLog(scene->device, calls, draws);
    if (draws == 0)
    {
        state.SkipWithError("the frame drew nothing");
        return;
    }
    for (auto _ : state)
    {
        PlayerRenderFrame(false);
        TakeFrameLog(scene->device, calls, draws);
    }
    ReportFrames(state, calls, draws);
}
BENCHMARK(FrameCubesKestu)->Name("Frame/Cubes1000/kestu")->Unit(benchmark::kMillisecond);

void FrameCubesNaive(benchmark::State& state)
{
    CubeFrameScene* found = ReadyScene(state);
    if (found == nullptr)
        return;
    CubeFrameScene& scene = *found;
    ShaderPassContext& passContext = GetGlobalPassContext();
    GfxDevice& device = scene.device;
    size_t calls = 0;
    size_t draws = 0;
    for (auto _ : state)
    {
        RenderTexture::SetActive(scene.target, 0, -1, 0, 0);
        device.SetViewMatrix(scene.camera->GetWorldToCameraMatrix());
        device.SetProjectionMatrix(scene.camera->GetProjectionMatrix());
        for (size_t i = 0; i < scene.renderers.size(); ++i)
        {
            const MeshRenderer* renderer = scene.renderers[i];
            Material& material = *scene.materials[i % kMaterialCount];
            SharedMaterialData* shared = material.AcquireSharedMaterialData();
            const uint32_t channels = ApplyPass(*scene.pass, shared->stateHash, &shared->properties, passContext, scene.shader, 0, nullptr);
            ReleaseSharedMaterialData(shared);
            const Transform& transform = *static_cast<const Transform*>(renderer->GetGameObject().GetTransformComponent());
            DrawMeshNow(channels, *scene.mesh, 0, transform.GetLocalToWorldMatrix(), 0);
        }
        TakeFrameLog(scene.device, calls, draws);
    }
    ReportFrames(state, calls, draws);
}
BENCHMARK(FrameCubesNaive)->Name("Frame/Cubes1000/naive")->Unit(benchmark::kMillisecond);
}
