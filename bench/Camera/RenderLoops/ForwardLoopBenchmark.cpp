/*
 * Builds a synthetic lit scene once, refills its node queue to the object count each benchmark
 * argument asks for, and times two ways of drawing it. Filling also runs the light list job to its
 * end, so both loops start from finished lists and neither pays for them. The light set is shared:
 * the render loop side swaps the light array into its own cull results and swaps it back
 * afterwards, because the naive side and the next fill read it from the scene. The device log
 * serves as the call counter and is emptied after every frame.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopLists.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Runtime/Camera/Lighting/ActiveLightTestSupport.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchObjectModel.h"
#include "bench/Support/BenchShaders.h"

// Render/Forward: one frame's opaque objects (10 materials of a lit shader
// with base and add passes, one directional and four point lights) drawn on
// the recording device by the forward loop, against a naive loop that, for
// each object and each of its light passes, applies the pass, sets the
// matrix and the light values and draws, with no sorting or batching. The
// device logs every call alike on both sides (counted, its lines never read
// out); "calls" is its calls per frame. Items are objects drawn.

namespace
{
constexpr int32_t kMaterialCount = 10;

// One draw call per node draw and one per batch: what a renderer's
// callbacks cost the device at the least.
void DrawOne(RenderNodeQueue&, int32_t, uint32_t channels, int32_t)
{
    // An empty range and null buffers make this a bare device call with no geometry behind it. The
    // naive loop calls this function directly, so both sides end in the same DrawBuffers call.
    const DrawBuffersRange range{};
    GetGfxDevice().DrawBuffers(nullptr, nullptr, 0, &range, 1, nullptr, channels);
}
void DrawBatch(RenderNodeQueue&, const void*, uint32_t channels)
{
    const DrawBuffersRange range{};
    GetGfxDevice().DrawBuffers(nullptr, nullptr, 0, &range, 1, nullptr, channels);
}

struct ForwardBenchScene
{
    ForwardBenchScene()
    {
        StartBenchObjectModel();
        // The job system and the pass context are process-wide, so each is made only if nothing
        // has made it yet.
        if (GetJobQueue() == nullptr)
            CreateJobSystem();
        UseBenchRecordingDevice(device);
        if (GetGlobalPassContextPtr() == nullptr)
            CreateGlobalPassContext();
        shader = LoadBenchShader("kestu-bench-forward", R"({"name": "Bench/Lit", "subShaders": [{"passes": [
            {"name": "Base", "tags": {"LightMode": "FORWARDBASE"}, "variants": [{"glsl": "lit.glsl"}]},
            {"name": "Add", "tags": {"LightMode": "FORWARDADD"}, "variants": [{"glsl": "lit.glsl"}]}]}]})",
                                 {"lit.glsl"});
        const Plexform::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        // The tests short-circuit, so a shader that failed to load gives false without being
        // dereferenced. Exactly two passes are required because the lines below take them by
        // position: 0 is the base pass, 1 the additive one.
        valid = runtime != nullptr && runtime->GetSubShaderCount() > 0 && runtime->GetSubShader(0)->GetPassCount() == 2;
        if (!valid)
            return;
        basePass = runtime->GetSubShader(0)->GetPass(0);
        addPass = runtime->GetSubShader(0)->GetPass(1);
        for (int32_t m = 0; m < kMaterialCount; ++m)
            materials.push_back(Material::CreateMaterial(shader, 0));

        GameObject* gameObject = CreateGameObject("Bench Camera", true, 0, {"Transform", "Camera"});
        camera = gameObject->QueryComponent<Camera>();
        camera->SetClearFlags(4);

        AppendActiveLight(lights, NewLightRecord(kLightDirectional, Vector3f(0.0f, 10.0f, 0.0f), 10.0f, 1.0f, Vector3f(0.3f, -1.0f, 0.4f)));
        const Vector3f points[] = {{20.0f, 1.0f, 30.0f}, {60.0f, 1.0f, 60.0f}, {120.0f, 1.0f, 90.0f}, {180.0f, 1.0f, 150.0f}};
        for (const Vector3f& position : points)
            AppendActiveLight(lights, NewLightRecord(kLightPoint, position, 6.0f));
        // These totals are written by hand and must agree with the five records appended above,
        // one directional and then four point lights.
        lights.hasMainLight = true;
        lights.directionalCount = 1;
        lights.pointCount = 4;
    }

    // N objects on a grid in front of the camera, material i % 10, with
    // their light lists.
    void Fill(int32_t count)
    {
        // The scene outlives each run, so nodes of an earlier run, perhaps of another count, are
        // dropped first.
        queue.Cleanup();
        queue.AppendNodes(count);
        // Material slots come from the queue's own page pool, which is why nothing here frees them
        // one by one.
        PageAllocator slots(queue.GetPagePool());
        for (int32_t i = 0; i < count; ++i)
        {
            RenderNode& node = queue.GetNode(i);
            // Rows hold 100 objects, 2 units apart; the integer division picks the row. Object 257
            // lands at x = 114, z = 9. A count of 100 is a single row at z = 5, while 10000 reach
            // back to z = 203, beyond the farthest point light at z = 150, so the count also
            // decides how many objects stand near the lights.
            const Vector3f center(static_cast<float>(i % 100) * 2.0f, 0.0f, 5.0f + static_cast<float>(i / 100) * 2.0f);
            node.worldMatrix.SetTranslate(center);
            node.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
            // The matrix only translates, so the world box is the local one moved to the centre,
            // with unchanged extents.
            node.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
            node.lightmapIndex = 0xFFFF;
            node.lightmapIndexDynamic = 0xFFFF;
            node.sortOverrideWord = 0xFFFFF000u;
            node.proxyVolumeIndex = -1;
            // Key and batching data are equal on all nodes, which leaves the material and the
            // position to tell them apart.
            node.meshKey = 1;
            node.batchingData[0] = 1;
            node.singleDraw = &DrawOne;
            node.batchDraw = &DrawBatch;
            auto* slot = static_cast<RenderNodeMaterial*>(slots.Allocate(sizeof(RenderNodeMaterial)));
            // Objects 3, 13 and 23 share material 3. Neighbours in the queue thus never share one,
            // and drawing in queue order changes material at every object.
            slot->material = materials[i % kMaterialCount]->AcquireSharedMaterialData();
            slot->customRenderQueue = -1;
            node.materials = slot;
            node.materialCount = 1;
        }
        JobFence fence;
        ScheduleRenderNodeLightLists(1, queue, lights, fence);
        // The job reads the queue and the lights and writes the lists. It must be finished before
        // a caller reads the offsets or swaps the light array away.
        SyncFence(fence);
    }

    // Members are destroyed in reverse order, so the device, declared first, outlives the queue
    // and the lights.
    RecordingGfxDevice device;
    Shader* shader = nullptr;
    Plexform::Pass* basePass = nullptr;
    Plexform::Pass* addPass = nullptr;
    std::vector<Material*> materials;
    Camera* camera = nullptr;
    ActiveLights lights;
    RenderNodeQueue queue{kMemTempJobAlloc};
    bool valid = false;
};

ForwardBenchScene& Scene()
{
    static ForwardBenchScene scene;
    return scene;
}

void RenderForwardKestu(benchmark::State& state)
{
    ForwardBenchScene& scene = Scene();
    if (!scene.valid)
    {
        state.SkipWithError("the bench shader did not build");
        return;
    }
    scene.Fill(static_cast<int32_t>(state.range(0)));
    CullResults results;
    // Comes after Fill, which needs the lights in the scene. From here until the swap back the
    // scene's own array is empty.
    std::swap(results.activeLights.lights, scene.lights.lights);
    results.activeLights.hasMainLight = true;
    size_t calls = 0;
    for (auto _ : state)
    {
        RenderLoopContext* context = CreateRenderLoopContext(*scene.camera, scene.queue, scene.camera->GetRenderLoop());
        SetupRenderLoopCamera(scene.camera->GetRenderLoop(), false, false);
        // Fills the context's object lists, so it has to run before the loop that is handed
        // opaqueObjects.
        BuildRenderObjectLists(*context, nullptr, 0);
        DoForwardShaderRenderLoop(*context, context->opaqueObjects, results, true, false, false, 0);
        ReleaseRenderLoopContext(scene.camera->GetRenderLoop());
        // Overwritten each iteration, so the counter reports the last frame and not an average.
        // Clearing the log keeps it from growing with the iteration count.
        calls = scene.device.GetLogSize();
        scene.device.ClearLog();
    }
    // Without this the lights would die with the local results, and later runs on the shared scene
    // would find none.
    std::swap(results.activeLights.lights, scene.lights.lights);
    state.counters["calls"] = static_cast<double>(calls);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(RenderForwardKestu)->Name("Render/Forward/kestu")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void RenderForwardNaive(benchmark::State& state)
{
    ForwardBenchScene& scene = Scene();
    if (!scene.valid)
    {
        state.SkipWithError("the bench shader did not build");
        return;
    }
    const int32_t count = static_cast<int32_t>(state.range(0));
    scene.Fill(count);
    ShaderPassContext& passContext = GetGlobalPassContext();
    GfxDevice& device = scene.device;
    dynamic_array<uint8_t> blocks(kMemTempJobAlloc);
    // The offsets and pairs belong to the queue and hold until it is filled again, so they are
    // fetched after Fill.
    const dynamic_array<uint32_t>& offsets = scene.queue.GetLightOffsets();
    const RenderNodeLightPair* pairs = scene.queue.GetLightPairs().data();
    const LightTextureInfo noTexture;
    size_t calls = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const RenderNode& node = scene.queue.GetNode(i);
            SharedMaterialData& material = *node.materials[0].material;
            // Emptied for each object so that its block starts at offset 0, where it is read back
            // below. The block reference points into this buffer and must not be used past the
            // next clear.
            blocks.clear();
            // The low 31 bits index the first pair and the top bit is a separate flag; the next
            // entry marks the end, so the array needs count + 1 entries. With 0x80000005 followed
            // by 7, the node owns pairs 5 and 6 and its flag is set.
            const uint32_t start = offsets[i] & 0x7FFFFFFFu;
            const uint32_t end = offsets[i + 1] & 0x7FFFFFFFu;
            ForwardLightSettings settings;
            BuildForwardLightsBlock(blocks, pairs + start, static_cast<int32_t>(end - start), scene.lights, node, (offsets[i] >> 31) != 0, settings, 0.0f);
            const ForwardLightsBlock& block = GetForwardLightsBlock(blocks, 0);

            const uint32_t channels = ApplyPass(*scene.basePass, material.stateHash, &material.properties, passContext, scene.shader, 0, nullptr);
            device.SetWorldMatrix(node.worldMatrix);
            SetupBaseLightParameters(block, passContext, &noTexture, &noTexture);
            DrawOne(scene.queue, i, channels, 0);
            // The additive pass is applied afresh for each light, even though only the light
            // values differ. An object with two additional lights costs three pass applications
            // and three draws.
            for (int32_t k = 0; k < block.additionalLightCount; ++k)
            {
                const ActiveLight& light = *block.GetAdditionalLight(k);
                const uint32_t addChannels = ApplyPass(*scene.addPass, material.stateHash, &material.properties, passContext, scene.shader, 1, nullptr);
                device.SetWorldMatrix(node.worldMatrix);
                SetupAdditionalLightParameters(*light.light, passContext, light.cookieInfo, &noTexture, &noTexture, 1.0f);
                DrawOne(scene.queue, i, addChannels, 0);
            }
        }
        calls = scene.device.GetLogSize();
        scene.device.ClearLog();
    }
    state.counters["calls"] = static_cast<double>(calls);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(RenderForwardNaive)->Name("Render/Forward/naive")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}
