#include <benchmark/benchmark.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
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
#include "Runtime/Core/Logging/LogAssert.h"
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
// The "-gles" pair runs the same frame on Mesa's OpenGL ES (llvmpipe,
// headless), with a real unlit program, each frame ending with a one-pixel
// read of the target so that the rasteriser's work is inside it; it is
// skipped where no EGL display can be made.

namespace
{
constexpr int32_t kCubeCount = 1000;
constexpr int32_t kCubeMaterialCount = 10;
constexpr int32_t kTargetWidth = 1136;
constexpr int32_t kTargetHeight = 640;
// The cubes' layers, the only ones their cameras draw: renderers that other
// benchmarks of the binary (and the other device's scene) leave in the
// scene stay out of the frame.
constexpr uint32_t kCubeLayer = 9;
constexpr uint32_t kGlesCubeLayer = 10;

constexpr const char kUnlitShader[] = R"({"name": "Bench/Unlit", "subShaders": [{"passes": [
    {"name": "Base", "tags": {"LightMode": "FORWARDBASE"}, "variants": [{"glsl": "unlit.glsl"}]}]}]})";
// The real program of the OpenGL ES frame: the cube in its material's colour.
constexpr const char kUnlitGlsl[] = R"(#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
void main() { gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0)); }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
layout(location = 0) out mediump vec4 fragColor;
void main() { fragColor = _Color; }
#endif
)";

size_t CountDraws(const std::vector<std::string>& log)
{
    size_t draws = 0;
    for (const std::string& line : log)
        draws += line.rfind("Draw", 0) == 0 ? 1 : 0;
    return draws;
}

bool QuietFrameBenchLog(int, const char*, va_list)
{
    return false;
}

// The cubes, their materials and mesh, the target and the camera, made with
// the current device.
struct CubeFrameScene
{
    bool Build(Shader* builtShader, uint32_t layer)
    {
        shader = builtShader;
        const Plexform::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(0)->GetPassCount() != 1)
            return false;
        pass = runtime->GetSubShader(0)->GetPass(0);
        FastPropertyName color;
        color.Init("_Color");
        for (int32_t m = 0; m < kCubeMaterialCount; ++m)
        {
            Material* material = Material::CreateMaterial(shader, 0);
            material->SetColor(color, ColorRGBAf(1.0f, 0.1f * static_cast<float>(m), 0.0f, 1.0f));
            materials.push_back(material);
        }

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
            gameObject->SetLayer(layer);
            const Vector3f position(static_cast<float>(i % 40 - 20) * 1.2f, static_cast<float>(i / 40 - 12) * 1.2f, 30.0f);
            gameObject->QueryComponent<Transform>()->SetLocalPosition(position);
            MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(*gameObject, MeshFilter::GetTypeRecordStatic()));
            filter.SetMesh(mesh->GetInstanceID());
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(*gameObject, MeshRenderer::GetTypeRecordStatic()));
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(0, materials[static_cast<size_t>(i % kCubeMaterialCount)]->GetInstanceID());
            renderers.push_back(&renderer);
        }
        GetRendererUpdateManagerPtr()->UpdateAll(GetRendererScenePtr());

        target = static_cast<RenderTexture*>(Object::CreateFromType(RenderTexture::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        target->Reset();
        RenderTextureDescriptor desc;
        desc.width = kTargetWidth;
        desc.height = kTargetHeight;
        target->SetRenderTextureDesc(desc);
        target->AwakeAfterLoad(4);
        GameObject* cameraObject = CreateGameObject("Bench Camera", true, 0, {"Transform", "Camera"});
        camera = cameraObject->QueryComponent<Camera>();
        camera->SetRenderingPath(kRenderPathForward);
        camera->SetCullingMask(1u << layer);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f));
        camera->SetTargetTexture(target);
        return true;
    }

    Shader* shader = nullptr;
    Plexform::Pass* pass = nullptr;
    std::vector<Material*> materials;
    Mesh* mesh = nullptr;
    std::vector<MeshRenderer*> renderers;
    RenderTexture* target = nullptr;
    Camera* camera = nullptr;
};

// What both devices' scenes need from the engine first.
void StartFrameEngine()
{
    StartBenchObjectModel();
    if (GetJobQueue() == nullptr)
        CreateJobSystem();
    RenderTexture::CreateSurfaceMap();
    if (GetRenderTexturePool() == nullptr)
        CreateRenderTexturePool();
    if (GetGlobalPassContextPtr() == nullptr)
        CreateGlobalPassContext();
}

// Render textures of every format and size the frame asks for.
void AllowEveryRenderTexture()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 4096;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    caps.npotRenderTextures = 2;
}

struct RecordingFrameScene
{
    RecordingFrameScene()
    {
        StartFrameEngine();
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        UseBenchRecordingDevice(device);
        AllowEveryRenderTexture();
        valid = scene.Build(LoadBenchShader("kestu-bench-cubes", kUnlitShader, {"unlit.glsl"}), kCubeLayer);
    }
    void MakeCurrent() { UseBenchRecordingDevice(device); }

    RecordingGfxDevice device;
    CubeFrameScene scene;
    bool valid = false;
};

// Mesa's OpenGL ES 3 device with a back buffer of the target's size; the
// scene's shader compiled into a real program.
struct GlesFrameScene
{
    GlesFrameScene()
    {
        if (!EAGLIsAvailable() || (context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3)) == nullptr || !EAGLContext::SetCurrentContext(context))
            return;
        StartFrameEngine();
        if (!TextureIdMap::IsInitialized())
            TextureIdMap::Initialize();
        SetConsoleHook(&QuietFrameBenchLog);
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        SetConsoleHook(nullptr);
        if (device == nullptr)
            return;
        MakeCurrent();
        GlesLayer& layer = device->GetLayer();
        const KestuSurfaceDescription description{kTargetWidth, kTargetHeight, 1, 1, true};
        RenderSurfaceGLES* color = device->CreateExternalSurface(nullptr, true, kTexDim2D, 0, layer.CreateRenderbuffer(0, GL_RGBA8, kTargetWidth, kTargetHeight),
                                                                 GL_RGBA8, 0, description);
        RenderSurfaceGLES* depth = device->CreateExternalSurface(
            nullptr, false, kTexDim2D, 0, layer.CreateRenderbuffer(0, GL_DEPTH24_STENCIL8, kTargetWidth, kTargetHeight), GL_DEPTH24_STENCIL8, 0, description);
        device->SetBackBufferColorDepthSurface(color, depth);
        device->InstallBackBufferSurfaces();
        const std::string folder = (std::filesystem::temp_directory_path() / "kestu-bench-cubes-gles").string();
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/unlit.glsl") << kUnlitGlsl;
        valid = scene.Build(LoadBenchShaderFrom(folder, kUnlitShader), kGlesCubeLayer);
    }
    void MakeCurrent()
    {
        EAGLContext::SetCurrentContext(context);
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        RegisterGlslGpuProgramsGLES();
    }

    EAGLContext* context = nullptr;
    GfxDeviceGLES* device = nullptr;
    CubeFrameScene scene;
    bool valid = false;
};

RecordingFrameScene* s_Recording = nullptr;
GlesFrameScene* s_Gles = nullptr;

// The scene of the device with that device current and its camera the only
// one of the two enabled; null (the run skipped) when it could not be made.
CubeFrameScene* ReadyScene(benchmark::State& state, bool gles)
{
    if (gles && s_Gles == nullptr)
        s_Gles = new GlesFrameScene();
    if (!gles && s_Recording == nullptr)
        s_Recording = new RecordingFrameScene();
    const bool valid = gles ? s_Gles->valid : s_Recording->valid;
    if (!valid)
    {
        state.SkipWithError(gles ? "no OpenGL ES device, or the bench shader did not build on it" : "the bench shader did not build");
        return nullptr;
    }
    if (s_Recording != nullptr && s_Recording->valid)
        s_Recording->scene.camera->SetEnabled(!gles);
    if (s_Gles != nullptr && s_Gles->valid)
        s_Gles->scene.camera->SetEnabled(gles);
    if (gles)
        s_Gles->MakeCurrent();
    else
        s_Recording->MakeCurrent();
    return gles ? &s_Gles->scene : &s_Recording->scene;
}

// The last frame's device calls and draws, taken from the recording
// device's log, which is cleared; on OpenGL ES a one-pixel read of the
// target instead, which waits for the frame's rasterising.
void FinishFrame(CubeFrameScene& scene, bool gles, size_t& calls, size_t& draws)
{
    if (gles)
    {
        RenderTexture::SetActive(scene.target, 0, -1, 0, 0);
        uint8_t pixel[4];
        GetGfxDevice().ReadbackRGBA32(0, 0, 1, 1, pixel, 4);
        return;
    }
    RecordingGfxDevice& device = s_Recording->device;
    calls = device.GetLog().size();
    draws = CountDraws(device.GetLog());
    device.ClearLog();
}

void ReportFrames(benchmark::State& state, bool gles, size_t calls, size_t draws)
{
    if (!gles)
    {
        state.counters["calls"] = static_cast<double>(calls);
        state.counters["draws"] = static_cast<double>(draws);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCubeCount);
}

void FrameCubesKestu(benchmark::State& state, bool gles)
{
    CubeFrameScene* scene = ReadyScene(state, gles);
    if (scene == nullptr)
        return;
    size_t calls = 0;
    size_t draws = 0;
    PlayerRenderFrame(false);
    FinishFrame(*scene, gles, calls, draws);
    if (!gles && draws == 0)
    {
        state.SkipWithError("the frame drew nothing");
        return;
    }
    for (auto _ : state)
    {
        PlayerRenderFrame(false);
        FinishFrame(*scene, gles, calls, draws);
    }
    ReportFrames(state, gles, calls, draws);
}
BENCHMARK_CAPTURE(FrameCubesKestu, recording, false)->Name("Frame/Cubes1000/kestu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameCubesKestu, gles, true)->Name("Frame/Cubes1000/kestu-gles")->Unit(benchmark::kMillisecond);

void FrameCubesNaive(benchmark::State& state, bool gles)
{
    CubeFrameScene* found = ReadyScene(state, gles);
    if (found == nullptr)
        return;
    CubeFrameScene& scene = *found;
    ShaderPassContext& passContext = GetGlobalPassContext();
    GfxDevice& device = GetGfxDevice();
    size_t calls = 0;
    size_t draws = 0;
    for (auto _ : state)
    {
        if (gles)
            device.BeginFrame();
        RenderTexture::SetActive(scene.target, 0, -1, 0, 0);
        if (gles)
            device.Clear(kGfxClearAll, ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f), 1.0f, 0);
        device.SetViewMatrix(scene.camera->GetWorldToCameraMatrix());
        device.SetProjectionMatrix(scene.camera->GetProjectionMatrix());
        for (size_t i = 0; i < scene.renderers.size(); ++i)
        {
            const MeshRenderer* renderer = scene.renderers[i];
            Material& material = *scene.materials[i % kCubeMaterialCount];
            SharedMaterialData* shared = material.AcquireSharedMaterialData();
            const uint32_t channels = ApplyPass(*scene.pass, shared->stateHash, &shared->properties, passContext, scene.shader, 0, nullptr);
            ReleaseSharedMaterialData(shared);
            const Transform& transform = *static_cast<const Transform*>(renderer->GetGameObject().GetTransformComponent());
            DrawMeshNow(channels, *scene.mesh, 0, transform.GetLocalToWorldMatrix(), 0);
        }
        FinishFrame(scene, gles, calls, draws);
        if (gles)
            device.EndFrame();
    }
    ReportFrames(state, gles, calls, draws);
}
BENCHMARK_CAPTURE(FrameCubesNaive, recording, false)->Name("Frame/Cubes1000/naive")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameCubesNaive, gles, true)->Name("Frame/Cubes1000/naive-gles")->Unit(benchmark::kMillisecond);
}
