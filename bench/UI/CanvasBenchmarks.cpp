#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasBatchData.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/CanvasGeometry.h"
#include "Runtime/UI/CanvasLimits.h"
#include "Runtime/UI/CanvasUpdate.h"
#include "Runtime/UI/CanvasVertexFormat.h"
#include "Tests/Runtime/UI/CanvasQuadMesh.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchObjectModel.h"

// A canvas of 1000 images per frame: the whole rebuild (bounds, overlap
// sort, batches, vertices) on the calling thread and on 1 and 4 workers,
// against a straightforward loop doing the same steps (a pairwise overlap
// test instead of the grid); the overlap sort alone against the pairwise
// test; and the vertex writing, in the smallest and the largest vertex
// layout, against memcpy of the same bytes.

using namespace UI;

namespace
{
constexpr int32_t kImages = 1000;
constexpr int32_t kColumns = 40;
constexpr float kCell = 12.0f;

// 1000 quads of 10 x 10 on a 40-column grid, every third of a second
// material, plus a few wide panels lying across their neighbours (as a
// window background under its buttons), as the update pass would have
// collected them.
class CanvasScene
{
public:
    explicit CanvasScene(int32_t images = kImages)
    {
        SetGfxDevice(&device);
        m_Materials[0] = Material::CreateEmpty();
        m_Materials[1] = Material::CreateEmpty();
        instructions.resize(static_cast<size_t>(images));
        for (int32_t i = 0; i < images; ++i)
        {
            RenderInstruction& instruction = instructions[i];
            std::memset(static_cast<void*>(&instruction), 0, sizeof(instruction));
            instruction.Initialize(i);
            // Each image its own mesh, as each renderer has.
            instruction.meshData = MakeQuadMeshData(Rectf(0, 0, 10, 10));
            const SubMesh& sub = instruction.meshData->m_SubMeshes[0];
            instruction.subMeshes[0] = {sub.localAABB, sub.firstByte, sub.indexCount, sub.topology, sub.firstVertex, sub.vertexCount};
            instruction.subMeshCount = 1;
            instruction.materials[0] = m_Materials[i % 3 == 0 ? 1 : 0]->GetInstanceID();
            instruction.color = ColorRGBAf(1, 1, 1, 1);
            instruction.groupAlpha = 1.0f;
            const bool panel = i % 50 == 25;
            const Vector3f scale = panel ? Vector3f(6, 1, 1) : Vector3f(1, 1, 1);
            instruction.matrix.SetTRS(Vector3f(static_cast<float>(i % kColumns) * kCell, static_cast<float>(i / kColumns) * kCell, 0),
                                      Quaternionf::identity, scale);
            instruction.localAABB = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(10, 10, 0));
            instruction.UpdateCanvasBounds();
        }
        vertexTotal = 4 * images;
        indexTotal = 6 * images;
        parameters = {true, kCanvasDefaultNormalizedBucketSize, ComputeMinimumBucketSize(800, 600, kCanvasDefaultNormalizedBucketSize, true), 0, 1.0f};
    }
    ~CanvasScene()
    {
        UI::ReleaseCanvasBatchData(batchData);
        for (RenderInstruction& instruction : instructions)
            instruction.ReleaseMeshData();
        for (Material* material : m_Materials)
            Object::DestroyObjectImmediately(material);
        SetGfxDevice(nullptr);
    }

    void Rebuild()
    {
        ScheduleCanvasJobs(batchData, static_cast<int32_t>(instructions.size()), instructions.data(), vertexTotal, indexTotal, parameters);
        EndCanvasGeometryJob(batchData);
        device.ClearLog();
    }
    // The elements the bounds job would make, in collection order.
    std::vector<CanvasElement> Elements()
    {
        std::vector<CanvasElement> elements(kImages);
        for (int32_t i = 0; i < kImages; ++i)
        {
            instructions[i].liveMaterials = 1;
            BuildCanvasElement(instructions[i], 0, true, elements[i]);
            elements[i].index = i;
        }
        return elements;
    }

    // The object model before anything else is made.
    bool started = (StartBenchObjectModel(), true);
    RecordingGfxDevice device;
    std::vector<RenderInstruction> instructions;
    CanvasBatchData batchData;
    CanvasJobParameters parameters{};
    int32_t vertexTotal = 0;
    int32_t indexTotal = 0;

private:
    Material* m_Materials[2] = {};
};

// The job system with the given worker count (none: no job system, every
// step on the calling thread); the usual one is put back afterwards.
class Workers
{
public:
    explicit Workers(int count)
    {
        DestroyJobSystem();
        if (count > 0)
            CreateJobSystemWithWorkers(count);
    }
    ~Workers()
    {
        DestroyJobSystem();
        CreateJobSystem();
    }
};

void BM_CanvasRebuild(benchmark::State& state)
{
    CanvasScene scene;
    Workers workers(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.Rebuild();
    state.counters["draws"] = static_cast<double>(scene.batchData.drawCallCount);
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_CanvasRebuild)->Name("Canvas/Rebuild1000/CallingThread")->Arg(0)->UseRealTime();
BENCHMARK(BM_CanvasRebuild)->Name("Canvas/Rebuild1000/Jobs1")->Arg(1)->UseRealTime();
BENCHMARK(BM_CanvasRebuild)->Name("Canvas/Rebuild1000/Jobs4")->Arg(4)->UseRealTime();

// The same rebuild at other sizes, on the calling thread and on 4 workers:
// where the workers start to pay.
void BM_CanvasRebuildSized(benchmark::State& state)
{
    const int32_t images = static_cast<int32_t>(state.range(1));
    CanvasScene scene(images);
    Workers workers(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.Rebuild();
    state.SetItemsProcessed(state.iterations() * images);
}
BENCHMARK(BM_CanvasRebuildSized)->Name("Canvas/RebuildSized/CallingThread")->ArgNames({"workers", "images"})->ArgsProduct({{0}, {2000, 4000, 6000, 8000, 16000}})->UseRealTime();
BENCHMARK(BM_CanvasRebuildSized)->Name("Canvas/RebuildSized/Jobs4")->ArgNames({"workers", "images"})->ArgsProduct({{4}, {2000, 4000, 6000, 8000, 16000}})->UseRealTime();

// The peer's overlap order: an element goes one above every earlier element
// it overlaps and cannot share a draw with, or level with the highest
// earlier one it could share with; then a stable sort by depth and material.
void PairwiseOrder(const CanvasElement* elements, int32_t count, std::vector<int32_t>& depth, std::vector<int32_t>& order)
{
    depth.assign(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t d = 0;
        for (int32_t j = 0; j < i; ++j)
        {
            if (!OverlapStrictly(elements[i].overlap, elements[j].overlap))
                continue;
            const int32_t needed = GetBreakReason(elements[j], elements[i]) == kBreakNone ? depth[j] : depth[j] + 1;
            d = std::max(d, needed);
        }
        depth[i] = d;
    }
    order.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return depth[a] != depth[b] ? depth[a] < depth[b] : elements[a].material < elements[b].material;
    });
}

// The straightforward rebuild on the calling thread: canvas boxes from the
// local boxes, the pairwise order, then each quad's four vertices through
// its matrix into the 24-byte layout and its six indices.
void BM_CanvasRebuildPeer(benchmark::State& state)
{
    CanvasScene scene;
    std::vector<CanvasElement> elements = scene.Elements();
    const SharedMeshData& mesh = *scene.instructions[0].meshData;
    const uint16_t* quad = reinterpret_cast<const uint16_t*>(mesh.m_IndexBuffer.data());
    std::vector<uint8_t> vertices(24u * 4u * kImages);
    std::vector<uint16_t> indices(6u * kImages);
    std::vector<int32_t> depth;
    std::vector<int32_t> order;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kImages; ++i)
        {
            MinMaxAABB box;
            TransformAABBCorners(scene.instructions[i].localAABB, scene.instructions[i].matrix, box);
            elements[i].canvasAABB = box;
            elements[i].overlap = MakeOverlapRects(box);
        }
        PairwiseOrder(elements.data(), kImages, depth, order);
        uint8_t* out = vertices.data();
        uint16_t* outIndex = indices.data();
        uint16_t base = 0;
        for (int32_t k : order)
        {
            const CanvasElement& element = elements[k];
            for (uint32_t v = 0; v < 4; ++v)
            {
                Vector3f position;
                std::memcpy(&position, mesh.m_VertexData.GetChannelData(kShaderChannelVertex, v).pointer, sizeof(position));
                const Vector3f moved = element.matrix.MultiplyPoint3(position);
                std::memcpy(out, &moved, 12);
                std::memcpy(out + 12, mesh.m_VertexData.GetChannelData(kShaderChannelColor, v).pointer, 4);
                std::memcpy(out + 16, mesh.m_VertexData.GetChannelData(kShaderChannelTexCoord0, v).pointer, 8);
                out += 24;
            }
            for (int n = 0; n < 6; ++n)
                *outIndex++ = static_cast<uint16_t>(base + quad[n]);
            base = static_cast<uint16_t>(base + 4);
        }
        benchmark::ClobberMemory();
    }
    for (CanvasElement& element : elements)
        if (element.valid != 0 && element.meshData != nullptr)
            element.meshData->Release();
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_CanvasRebuildPeer)->Name("Canvas/Rebuild1000/PairwiseLoop");

// ---- the overlap sort alone ------------------------------------------------------------

void BM_CanvasSortGrid(benchmark::State& state)
{
    CanvasScene scene;
    std::vector<CanvasElement> elements = scene.Elements();
    std::vector<CanvasElement> sorted(elements.size());
    MinMaxAABB bounds;
    for (const CanvasElement& element : elements)
    {
        bounds.Encapsulate(element.canvasAABB.m_Min);
        bounds.Encapsulate(element.canvasAABB.m_Max);
    }
    const int32_t bucket = ComputeCanvasBucketSize(bounds, kImages, scene.parameters.normalizedBucketSize, scene.parameters.minimumBucketSize);
    for (auto _ : state)
    {
        SortCanvasRenderersForBatching(elements.data(), kImages, sorted.data(), bucket);
        benchmark::ClobberMemory();
    }
    for (CanvasElement& element : elements)
        if (element.valid != 0 && element.meshData != nullptr)
            element.meshData->Release();
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_CanvasSortGrid)->Name("Canvas/Sort1000/Grid");

void BM_CanvasSortPairwise(benchmark::State& state)
{
    CanvasScene scene;
    std::vector<CanvasElement> elements = scene.Elements();
    std::vector<int32_t> depth;
    std::vector<int32_t> order;
    for (auto _ : state)
    {
        PairwiseOrder(elements.data(), kImages, depth, order);
        benchmark::ClobberMemory();
    }
    for (CanvasElement& element : elements)
        if (element.valid != 0 && element.meshData != nullptr)
            element.meshData->Release();
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_CanvasSortPairwise)->Name("Canvas/Sort1000/Pairwise");

// ---- vertex writing against memcpy -----------------------------------------------------

// Draw records of the 1000 quads and buffers for the layout of the flags.
struct GeometryScene
{
    explicit GeometryScene(int32_t flags) : started((StartBenchObjectModel(), true)), mesh(MakeQuadMeshData(Rectf(0, 0, 10, 10)))
    {
        records.resize(kImages);
        for (int32_t i = 0; i < kImages; ++i)
        {
            CanvasDrawRecord& record = records[i];
            std::memset(static_cast<void*>(&record), 0, sizeof(record));
            record.meshData = mesh;
            record.vertexCount = 4;
            record.indexCount = 6;
            record.matrix.SetTranslate(Vector3f(static_cast<float>(i % kColumns) * kCell, static_cast<float>(i / kColumns) * kCell, 0));
            record.finalColor = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
            record.drawCallFirstVertex = 0;
            record.valid = 1;
        }
        vertices.resize(static_cast<size_t>(GetCanvasVertexStride(flags)) * 4u * kImages);
        indices.resize(6u * kImages);
        source.resize(vertices.size() + indices.size() * 2);
    }
    ~GeometryScene() { mesh->Release(); }

    bool started;
    SharedMeshData* mesh;
    std::vector<CanvasDrawRecord> records;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint8_t> source;
};

void BM_CanvasGeometry(benchmark::State& state)
{
    const int32_t flags = static_cast<int32_t>(state.range(0));
    GeometryScene scene(flags);
    for (auto _ : state)
    {
        WriteCanvasGeometry(scene.records.data(), kImages, flags, false, scene.vertices.data(), scene.vertices.size(), scene.indices.data(),
                            scene.indices.size() * 2);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(scene.vertices.size() + scene.indices.size() * 2));
}
BENCHMARK(BM_CanvasGeometry)->Name("Canvas/Geometry24/WriteCanvasGeometry")->Arg(0);
BENCHMARK(BM_CanvasGeometry)->Name("Canvas/Geometry76/WriteCanvasGeometry")->Arg(31);

void BM_CanvasGeometryMemcpy(benchmark::State& state)
{
    GeometryScene scene(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
    {
        std::memcpy(scene.vertices.data(), scene.source.data(), scene.vertices.size());
        std::memcpy(scene.indices.data(), scene.source.data() + scene.vertices.size(), scene.indices.size() * 2);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(scene.vertices.size() + scene.indices.size() * 2));
}
BENCHMARK(BM_CanvasGeometryMemcpy)->Name("Canvas/Geometry24/memcpy")->Arg(0);
BENCHMARK(BM_CanvasGeometryMemcpy)->Name("Canvas/Geometry76/memcpy")->Arg(31);
} // namespace
