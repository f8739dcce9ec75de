/*
 * Two timed loops share one scene, built on first use, that holds the counting device, a mesh, a
 * material and an encoded command buffer. One loop replays the buffer through
 * ExecuteCommandBuffer; the other walks the scene's matrix array and issues the same work by hand.
 * Scene construction reports failure through a flag, which both loops test before they touch the
 * material, mesh or buffer. Both zero the device's draw tally before timing and divide it by the
 * iterations, so the counter shows whether the two sides drew equally often.
 */
#include <benchmark/benchmark.h>

#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderLoops/CommandBufferExecute.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Camera/CommandBuffers/CommandBufferEncoder.h"
#include "bench/Support/BenchCountingDevice.h"
#include "bench/Support/BenchObjectModel.h"
#include "bench/Support/BenchShaders.h"

// A command buffer of 1000 SetGlobalVector and 1000 DrawMesh records (one
// cube, one one-pass material, each draw under its own matrix) executed on
// the counting device, against the same global sets, passes and mesh draws
// made directly. Both sides pay the same device; what differs is the
// interpreter: reading the records, the node per draw and the saved state.

namespace
{
constexpr int kRecords = 1000;

constexpr const char kShader[] = R"({"name": "Bench/CommandBuffer", "subShaders": [{"passes": [
    {"name": "Base", "variants": [{"glsl": "cb.glsl"}]}]}]})";

struct CommandBufferScene
{
    CommandBufferScene() : queue(kMemTempAlloc)
    {
        StartBenchObjectModel();
        UseBenchRecordingDevice(device);
        if (GetGlobalPassContextPtr() == nullptr)
            CreateGlobalPassContext();
        shader = LoadBenchShader("kestu-bench-commandbuffer", kShader, {"cb.glsl"});
        // Leaves valid false and the material, mesh and buffer null; the destructor tests each of
        // these pointers for that reason.
        if (shader == nullptr)
            return;
        material = Material::CreateMaterial(shader, 0);
        mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        const Vector3f corners[4] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
        mesh->SetVertices(corners, 4);
        const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles, kMeshIndicesDefault);
        mesh->UpdateMeshBuffers();

        name = FastPropertyName::FromName("_BenchVector");
        buffer = KESTU_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer);
        CommandBufferEncoder encoder;
        // Records alternate, one set and then one draw, 2000 in all. Record pair 7 sets the vector
        // (7, 0, 0, 1) and draws at x = 7. The direct loop repeats these values in this order, so
        // a change here has to be made there too.
        for (int i = 0; i < kRecords; ++i)
        {
            matrices[i].SetTranslate(Vector3f(static_cast<float>(i), 0.0f, 0.0f));
            encoder.Add(CommandSetGlobalVector{.name = name.index, .value = Vector4f(static_cast<float>(i), 0.0f, 0.0f, 1.0f)});
            // Mesh and material go in by instance ID, so both objects must stay alive for as long
            // as the buffer is replayed.
            encoder.Add(CommandDrawMesh{
                .matrix = matrices[i], .mesh = mesh->GetInstanceID(), .material = material->GetInstanceID(), .subMesh = 0, .pass = 0, .sheet = -1});
        }
        encoder.WriteTo(*buffer);
        // Set last, so that true means every step above has run.
        valid = true;
    }
    ~CommandBufferScene()
    {
        if (buffer != nullptr)
            buffer->Release();
        queue.Cleanup();
        if (mesh != nullptr)
            Object::DestroyObjectImmediately(mesh);
        if (material != nullptr)
            Object::DestroyObjectImmediately(material);
    }

    CountingDevice device;
    RenderNodeQueue queue;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Mesh* mesh = nullptr;
    RenderingCommandBuffer* buffer = nullptr;
    FastPropertyName name;
    Matrix4x4f matrices[kRecords];
    bool valid = false;
};

CommandBufferScene& Scene()
{
    static CommandBufferScene* scene = new CommandBufferScene();
    // Installed on every call and not just at construction, because another benchmark in the same
    // process may have put its own device in place since.
    UseBenchRecordingDevice(scene->device);
    return *scene;
}

void CommandBufferExecuteKestu(benchmark::State& state)
{
    CommandBufferScene& scene = Scene();
    if (!scene.valid)
    {
        state.SkipWithError("the benchmark shader did not build");
        return;
    }
    ShaderPassContext& passContext = GetGlobalPassContext();
    scene.device.draws = 0;
    for (auto _ : state)
    {
        ExecuteCommandBuffer(*scene.buffer, passContext, scene.queue, 0, nullptr);
        // Both calls sit inside the timed region, so ending the buffer's frame and emptying the
        // queue count as interpreter cost. The next iteration then starts on an empty queue.
        scene.buffer->EndFrame();
        scene.queue.Cleanup();
    }
    state.counters["draws"] = static_cast<double>(scene.device.draws) / static_cast<double>(state.iterations());
}

void CommandBufferExecuteDirect(benchmark::State& state)
{
    CommandBufferScene& scene = Scene();
    if (!scene.valid)
    {
        state.SkipWithError("the benchmark shader did not build");
        return;
    }
    ShaderPassContext& passContext = GetGlobalPassContext();
    GfxDevice& device = GetGfxDevice();
    // Looked up once, outside the timed loop.
    const int32_t subShader = scene.shader->GetActiveSubShaderIndex();
    scene.device.draws = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kRecords; ++i)
        {
            passContext.properties->SetVector(scene.name, Vector4f(static_cast<float>(i), 0.0f, 0.0f, 1.0f), 0);
            device.SetWorldMatrixAndType(scene.matrices[i], 0);
            const uint32_t channels = scene.material->SetPass(0, passContext, subShader);
            // With all bits set no draw is made, and the draws counter then falls below 1000.
            if (channels != 0xFFFFFFFFu)
                DrawMeshSubMeshNow(channels, *scene.mesh, 0);
        }
    }
    state.counters["draws"] = static_cast<double>(scene.device.draws) / static_cast<double>(state.iterations());
}
} // namespace

BENCHMARK(CommandBufferExecuteKestu)->Name("CommandBuffer/Execute/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(CommandBufferExecuteDirect)->Name("CommandBuffer/Execute/direct")->Unit(benchmark::kMicrosecond);
