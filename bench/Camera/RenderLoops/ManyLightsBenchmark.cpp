/*
 * Sets up an OpenGL ES device on an off-screen context, builds one scene and renders it through
 * the camera render loop on either of two rendering paths. The constructor works in order of
 * dependency, from context and global systems to device, back buffer, shaders, geometry, lights
 * and camera, and raises its flag only at the end. Each run makes the scene's context and device
 * current again, draws one untimed frame to learn the draw count, then times repeated frames. The
 * scene is kept between runs, so both paths see the same nodes and lights.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdarg>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/FloatMath.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/KestuDisplaySurface.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Runtime/Camera/Lighting/ActiveLightTestSupport.h"
#include "Tests/Runtime/Camera/RenderLoops/MeshNodeSupport.h"
#include "bench/Support/BenchObjectModel.h"
#include "bench/Support/BenchShaders.h"

// Render/ManyLights: 100 point lights over a plane of 100 tiles of the game's
// lit shader, rendered by the per-camera loop on Mesa's OpenGL ES (llvmpipe,
// headless) into a 512 x 288 back buffer, each frame ending with a one-pixel
// read so that the rasteriser's work is inside it. "deferred" draws the
// tiles once into the G-buffer and each light as a volume over it; its peer
// "forward" draws every tile's base pass and one additive pass per light
// that reaches it. Items are frames; "draws" is the device's draws per frame.
// Skipped where no EGL display can be made.

namespace
{
constexpr int32_t kWidth = 512;
constexpr int32_t kHeight = 288;
constexpr int32_t kTileSide = 10;
constexpr int32_t kLightCount = 100;
constexpr float kTileSize = 2.0f;

bool QuietManyLightsLog(int, const char*, va_list)
{
    return false;
}

// A file that cannot be opened raises no error here and gives an empty string, so callers have to
// test what they build from the text.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reset runs before the object is handed out, so callers start from its reset state and then
// override what they need. The type must offer GetTypeRecordStatic.
template <class T>
T* NewObject()
{
    T* object = static_cast<T*>(Object::CreateFromType(T::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

// The vertex count is taken from positions alone, so normals must hold at least as many entries.
// All texture coordinates are zero, which is enough because the one texture used is plain white.
Mesh* MakeMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals, const std::vector<int32_t>& indices)
{
    Mesh* mesh = NewObject<Mesh>();
    const uint32_t count = static_cast<uint32_t>(positions.size());
    const std::vector<float> uvs(count * 2, 0.0f);
    mesh->SetVertices(positions.data(), count);
    mesh->SetNormals(normals.data(), count);
    mesh->SetUv(0, uvs.data(), 2, count);
    mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles, true);
    mesh->UpdateMeshBuffers();
    return mesh;
}

// The light volume: a unit sphere of rings and segments.
Mesh* MakeSphere()
{
    constexpr int kRings = 12;
    constexpr int kSegments = 16;
    std::vector<Vector3f> positions;
    std::vector<int32_t> indices;
    // Both bounds are inclusive, giving 13 rings of 17 vertices, 221 in all. The last vertex of a
    // ring lies on its first, at azimuth 2 pi, so the index loop needs no wrap-around.
    for (int r = 0; r <= kRings; ++r)
    {
        const float polar = kPI * static_cast<float>(r) / kRings;
        for (int s = 0; s <= kSegments; ++s)
        {
            const float azimuth = 2.0f * kPI * static_cast<float>(s) / kSegments;
            positions.emplace_back(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
        }
    }
    for (int r = 0; r < kRings; ++r)
    {
        for (int s = 0; s < kSegments; ++s)
        {
            // Here b is the vertex below a on the next ring: ring 1, segment 2 gives a = 19 and b
            // = 36. The loops emit 384 triangles; at either pole one of each pair collapses to no
            // area, because a whole ring meets there in one point.
            const int32_t a = r * (kSegments + 1) + s;
            const int32_t b = a + kSegments + 1;
            indices.insert(indices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    }
    // On a unit sphere about the origin each position is also its outward normal, so one array
    // serves as both.
    return MakeMesh(positions, positions, indices);
}

// One tile of the plane: a square of the tile's size facing up.
Mesh* MakeTile()
{
    // The tile reaches 1 unit either way and the nodes are spaced by the same constant, so
    // neighbouring tiles meet without gap or overlap.
    const float h = kTileSize * 0.5f;
    const std::vector<Vector3f> positions = {{-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, h}, {h, 0.0f, -h}};
    const std::vector<Vector3f> normals(4, Vector3f(0.0f, 1.0f, 0.0f));
    return MakeMesh(positions, normals, {0, 1, 2, 0, 2, 3});
}

// The device, the shaders, the tiles' nodes and the lights; made once.
struct ManyLightsScene
{
    ManyLightsScene()
    {
        // The chain stops at the first failure, and a context must be current before a GL device
        // can be made. On failure the flag stays false, with no device behind it.
        if (!EAGLIsAvailable() || (context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3)) == nullptr || !EAGLContext::SetCurrentContext(context))
            return;
        StartBenchObjectModel();
        if (GetJobQueue() == nullptr)
            CreateJobSystem();
        if (GetRenderTexturePool() == nullptr)
            CreateRenderTexturePool();
        if (GetGlobalPassContextPtr() == nullptr)
            CreateGlobalPassContext();
        if (!TextureIdMap::IsInitialized())
            TextureIdMap::Initialize();
        SetConsoleHook(&QuietManyLightsLog);
        device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        // The hook covers device creation alone. It comes off before the null test, so a failed
        // creation does not leave it installed.
        SetConsoleHook(nullptr);
        if (device == nullptr)
            return;
        // The steps below reach the device through the globals this sets, so it comes before
        // surfaces, shaders and meshes are made.
        MakeCurrent();
        GlesLayer& layer = device->GetLayer();
        const KestuSurfaceDescription description{kWidth, kHeight, 1, 1, true};
        // Colour and depth are plain renderbuffers of one size and share one description, so no
        // window is needed.
        RenderSurfaceGLES* color =
            device->CreateExternalSurface(nullptr, true, kTexDim2D, 0, layer.CreateRenderbuffer(0, GL_RGBA8, kWidth, kHeight), GL_RGBA8, 0, description);
        RenderSurfaceGLES* depth = device->CreateExternalSurface(nullptr, false, kTexDim2D, 0, layer.CreateRenderbuffer(0, GL_DEPTH24_STENCIL8, kWidth, kHeight),
                                                                 GL_DEPTH24_STENCIL8, 0, description);
        device->SetBackBufferColorDepthSurface(color, depth);
        device->InstallBackBufferSurfaces();
        StaticMeshVertexFormat::InitializeAll();
        SetGameManager(kManagerSlotScriptMapper, NewObject<ScriptMapper>());
        // Must run before hasDeferredShading is tested below.
        GetGraphicsCaps().ComputeDeferredSupport(0);

        const std::string shaders = std::string(KESTU_SOURCE_DIR) + "/Content/Shaders";
        Shader* lit = LoadBenchShaderFrom(shaders, ReadText(shaders + "/Kestu-Lit.json"));
        Shader* deferred = LoadBenchShaderFrom(shaders, ReadText(shaders + "/Internal-DeferredShading.json"));
        // Both paths need both shaders here: if either is unsupported, the forward benchmark is
        // skipped as well.
        if (lit == nullptr || deferred == nullptr || !lit->IsSupported() || !deferred->IsSupported() || !GetGraphicsCaps().hasDeferredShading)
            return;
        GraphicsSettings* settings = NewObject<GraphicsSettings>();
        // Every built-in entry is cleared first, so that the deferred one set below is the only
        // one naming a shader.
        for (int32_t type = 0; type < kBuiltinShaderTypeCount; ++type)
            settings->GetBuiltinShaderSettings(type).m_Shader = PPtr<Shader>();
        settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Shader = PPtr<Shader>(deferred->GetInstanceID());
        SetGameManager(kManagerSlotGraphicsSettings, settings);
        InstallDeferredRenderLoops();
        const InstanceID sphere = MakeSphere()->GetInstanceID();
        GetDeferredLightMeshes() = DeferredLightMeshes{sphere, sphere, kInstanceIDNone};

        Texture2D* white = NewObject<Texture2D>();
        white->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1);
        // Sixteen pixels match the 4 x 4 texture; the two sizes have to change together.
        const std::vector<ColorRGBA32> pixels(16, ColorRGBA32(255, 255, 255, 255));
        white->SetPixels32(0, pixels.data(), static_cast<int32_t>(pixels.size()));
        white->Apply();
        FastPropertyName colorName;
        colorName.Init("_Color");
        FastPropertyName textureName;
        textureName.Init("_MainTex");
        Material* material = Material::CreateMaterial(lit, 0);
        material->SetColor(colorName, ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
        material->SetTexture(textureName, white);
        // One slot serves all 100 nodes, which keep its address. It is a member for that reason,
        // and the scene must not be moved or copied.
        slot = RenderNodeMaterial{material->AcquireSharedMaterialData(), -1};

        // The plane, centred under the camera's view.
        Mesh& tile = *MakeTile();
        PageAllocator pages(queue.GetPagePool());
        for (int32_t i = 0; i < kTileSide * kTileSide; ++i)
        {
            // The offset 4.5 is (10 - 1) / 2, so it must change with kTileSide. Tile 37 has column
            // 7 and row 3 and sits at x = 5, z = -3. Centres run from -9 to 9, and the plane from
            // -10 to 10.
            const Vector3f position((static_cast<float>(i % kTileSide) - 4.5f) * kTileSize, 0.0f, (static_cast<float>(i / kTileSide) - 4.5f) * kTileSize);
            RenderNode& node = queue.GetNode(AppendMeshNode(queue, pages, tile, position));
            // A half-height of 0.01 gives the flat tile a box with some volume.
            node.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(kTileSize * 0.5f, 0.01f, kTileSize * 0.5f));
            node.worldAABB = AABB(position, Vector3f(kTileSize * 0.5f, 0.01f, kTileSize * 0.5f));
            node.lightmapIndex = 0xFFFF;
            node.lightmapIndexDynamic = 0xFFFF;
            node.sortOverrideWord = 0xFFFFF000u;
            node.proxyVolumeIndex = -1;
            node.materials = &slot;
            node.materialCount = 1;
        }
        // A 10 x 10 grid of coloured lamps just above the plane, each
        // reaching its own tile and its neighbours.
        for (int32_t i = 0; i < kLightCount; ++i)
        {
            // At height 0.6 a reach of 2.5 covers a circle of about 2.43 on the plane.
            // Neighbouring tiles begin 1 unit from the lamp and the next ones 3 units, so an inner
            // lamp touches nine tiles. With the edges counted that makes 784 pairs of tile and
            // light, against 100 light volumes.
            const Vector3f position((static_cast<float>(i % 10) - 4.5f) * kTileSize, 0.6f, (static_cast<float>(i / 10) - 4.5f) * kTileSize);
            SharedLightData& lamp = NewLightRecord(kLightPoint, position, 2.5f, 1.5f);
            // The remainder of i picks the channel raised from 0.3 to 1. Lamp 4 has remainder 1
            // and comes out green, (0.3, 1, 0.3).
            lamp.color = ColorRGBAf(0.3f + 0.7f * static_cast<float>(i % 3 == 0), 0.3f + 0.7f * static_cast<float>(i % 3 == 1),
                                    0.3f + 0.7f * static_cast<float>(i % 3 == 2), 1.0f);
            lamp.renderMode = kLightRenderModeImportant;
            // Derived from the record, so it follows the colour and mode set above.
            ComputeDerivedLightValues(lamp, LightGraphicsFlags(), false);
            // No culling pass runs here, so each light's screen rectangle is given by hand as the
            // full unit square.
            AppendActiveLight(cullResults.activeLights, lamp).screenRects[0] = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        }
        cullResults.activeLights.pointCount = kLightCount;

        cameraObject = CreateGameObject("Bench ManyLights Camera", true, 0, {"Transform", "Camera"});
        camera = cameraObject->QueryComponent<Camera>();
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0.05f, 0.05f, 0.1f, 1.0f));
        camera->SetFieldOfView(60.0f);
        camera->SetAspect(static_cast<float>(kWidth) / static_cast<float>(kHeight));
        Transform& transform = *cameraObject->QueryComponent<Transform>();
        transform.SetLocalPosition(Vector3f(0.0f, 14.0f, -16.0f));
        Quaternionf rotation;
        // The direction is the negated camera position, so the view is centred on the origin, the
        // middle of the plane.
        LookRotationToQuaternion(Normalize(Vector3f(0.0f, -14.0f, 16.0f)), Vector3f(0.0f, 1.0f, 0.0f), rotation);
        transform.SetLocalRotation(rotation);
        const RenderSurfaceHandle back = device->GetBackBufferColorSurface();
        camera->SetTargetBuffers(nullptr, 1, &back, device->GetBackBufferDepthSurface(), nullptr);
        valid = true;
    }
    void MakeCurrent()
    {
        // Run at construction and again before every benchmark, as others in the process may have
        // installed a different device. The context comes first because the device's GL calls go
        // to whichever one is current.
        EAGLContext::SetCurrentContext(context);
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        RegisterGlslGpuProgramsGLES();
    }

    // One frame as camera rendering draws it on the rendering path: the
    // lights' lists, the viewport and matrices, the loop; then a one-pixel read.
    // Gives the frame's draws.
    int32_t Frame(int32_t renderingPath)
    {
        device->BeginFrame();
        // The frame's draws are the difference of two readings, so the result does not depend on
        // the counter starting at zero.
        const int32_t before = device->GetFrameStats().GetDrawStats().draws.calls;
        device->GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        {
            // Lives to the end of this block, so the camera's rendering state is closed before the
            // temporary textures are released.
            CameraRenderingScope scope(*camera);
            camera->SetupShaderParameters(GetGlobalPassContext(), camera->GetCameraRenderState());
            CameraRenderLoop& loop = camera->GetRenderLoop();
            RenderLoopContext* loopContext = CreateRenderLoopContext(*camera, queue, loop);
            // The fence lives in the loop context, which therefore has to exist first. Nothing
            // waits on it here, and because the lists are scheduled every frame their cost is part
            // of the measured time.
            ScheduleRenderNodeLightLists(renderingPath, queue, cullResults.activeLights, loopContext->lightListFence);
            device->SetViewport({0, 0, kWidth, kHeight});
            SetCameraViewProjection(*camera, true);
            DoRenderLoop(loop, renderingPath, cullResults, nullptr, false);
            ReleaseRenderLoopContext(loop);
        }
        GetRenderTexturePool()->ReleaseAll();
        uint8_t pixel[4];
        device->ReadbackRGBA32(0, 0, 1, 1, pixel, 4);
        const int32_t draws = device->GetFrameStats().GetDrawStats().draws.calls - before;
        device->DynamicVBOEndFrame(DynamicVBO::NextMainThreadFrame());
        device->EndFrame();
        return draws;
    }

    EAGLContext* context = nullptr;
    GfxDeviceGLES* device = nullptr;
    RenderNodeQueue queue{kMemTempJobAlloc};
    RenderNodeMaterial slot{};
    CullResults cullResults;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    bool valid = false;
};

// Made on first use and never deleted, so no GL objects are torn down at process exit.
ManyLightsScene* s_Scene = nullptr;

void RenderManyLights(benchmark::State& state, int32_t renderingPath)
{
    if (s_Scene == nullptr)
        s_Scene = new ManyLightsScene();
    // A scene that failed is kept as well, so the second benchmark skips at once instead of trying
    // the setup again.
    if (!s_Scene->valid)
    {
        state.SkipWithError("no OpenGL ES device, or the lit or deferred shader did not build on it");
        return;
    }
    s_Scene->MakeCurrent();
    // This frame is not timed. It supplies the draws counter and takes first-use work, such as
    // filling caches, out of the measurement.
    const int32_t draws = s_Scene->Frame(renderingPath);
    for (auto _ : state)
        s_Scene->Frame(renderingPath);
    state.counters["draws"] = static_cast<double>(draws);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
// The last argument is the rendering path handed to Frame, 3 for deferred and 1 for forward. It
// steers both the light lists and the render loop.
BENCHMARK_CAPTURE(RenderManyLights, deferred, 3)->Name("Render/ManyLights/deferred")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderManyLights, forward, 1)->Name("Render/ManyLights/forward")->Unit(benchmark::kMillisecond);
} // namespace
