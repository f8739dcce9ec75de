/*
 * Two pairs of benchmarks run against a mesh built from SharedMeshData. StarField sets up a
 * counting device, a quad with its own buffers and 200 matrices; one benchmark sends the quads
 * through a dynamic batch and the other draws them singly, and both report the draws the device
 * counted. TransformScene holds a larger mesh and an output buffer, which one benchmark fills
 * through TransformBatchVertices and the other by memcpy. A benchmark call builds its own scene,
 * outside the timed loop, and the scene's destructor releases the mesh.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Graphics/Geometry/BatchVertexTransform.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"
#include "bench/Support/BenchCountingDevice.h"

// Dynamic batching per frame: 200 small quads (a star field) combined on the
// CPU into one streaming chunk and one draw, against one draw per quad from
// its own buffers; and the CPU vertex transform that does the combining,
// against memcpy of the same bytes.

namespace
{
constexpr int kQuads = 200;
constexpr uint32_t kQuadChannels = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;

// One quad of the star field: four vertices of position, colour and
// coordinates, its placement, and its own buffers for the one-by-one draws.
struct StarField
{
    StarField() : mesh(SharedMeshData::Create(kMemVertexData))
    {
        Thread::RecordMainThread();
        GetGfxDeviceServices().transformBatchVertices = &TransformBatchVertices;
        mesh->m_VertexData.Resize(4, kQuadChannels, ~kQuadChannels, kDefaultStreamChannels, kDefaultChannelFormats);
        // The order counts: the source's channels go into the layout, and the stride that comes
        // back sizes the vertex buffer below.
        MakeBatchVertexSource(*mesh, source, 0);
        stride = MakeBatchVertexLayout(source.channels, kQuadChannels, layout);
        const GfxBufferDesc vertexDesc{4u * stride, kGfxBufferTargetVertex, 0, stride, 0, 0, 0};
        // Eight bytes hold the four 16-bit indices, 2 bytes each.
        const GfxBufferDesc indexDesc{8, kGfxBufferTargetIndex, 0, 2, 0, 0, 0};
        vertexBuffer = device.CreateBuffer(vertexDesc, mesh->m_VertexData.GetDataPtr(), 0);
        // indices gets its value from its initializer in the class, so it is already set when the
        // constructor body runs.
        indexBuffer = device.CreateBuffer(indexDesc, indices, 0);
        declaration = device.GetVertexDeclaration(layout);
        // Twenty quads to a row, one unit apart: quad 45 lands at x 5, y 2.
        for (int i = 0; i < kQuads; ++i)
            matrices[i].SetTranslate(Vector3f(float(i % 20), float(i / 20), 0));
        device.ClearLog();
    }
    // The body runs before the members are destroyed, so the device is still there to take its
    // buffers back. The mesh is a plain pointer, so the reference from Create has to be released
    // by hand.
    ~StarField()
    {
        device.DeleteBuffer(vertexBuffer);
        device.DeleteBuffer(indexBuffer);
        mesh->Release();
    }

    CountingDevice device;
    SharedMeshData* mesh;
    DynamicBatchVertexSource source;
    VertexChannelsInfo layout;
    uint32_t stride = 0;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    VertexDeclaration* declaration = nullptr;
    const uint16_t indices[4] = {0, 1, 2, 3};
    Matrix4x4f matrices[kQuads];
};

void BM_StarQuadsBatched(benchmark::State& state)
{
    StarField field;
    for (auto _ : state)
    {
        // An iteration stands for one frame, with a new frame number for the dynamic vertex
        // buffer. The batch is then opened, given its 200 meshes and closed, in that order.
        field.device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        // The counts passed are 800 vertices and 800 indices, exactly what 200 quads of four add
        // up to.
        field.device.BeginDynamicBatching(kQuadChannels, kQuadChannels, field.stride, field.declaration, 4 * kQuads, 4 * kQuads, kPrimitiveQuads);
        for (int i = 0; i < kQuads; ++i)
            field.device.DynamicBatchMesh(field.matrices[i], field.source, 0, 4, field.indices, 4, 0, 0);
        field.device.EndDynamicBatching(0);
    }
    // kAvgIterations divides the device's total by the iterations, so the counter shows draws per
    // frame.
    state.counters["draws"] = benchmark::Counter(static_cast<double>(field.device.draws), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_StarQuadsBatched)->Name("Batching/StarQuads200/DynamicBatch");

void BM_StarQuadsOneByOne(benchmark::State& state)
{
    StarField field;
    // The stream and the range are the same for all quads, so they are set up once; only the world
    // matrix changes, and it has to be set before the draw it belongs to.
    const VertexStreamSource stream{field.vertexBuffer, field.stride, 0};
    DrawBuffersRange range = {};
    range.topology = kPrimitiveQuads;
    range.indexCount = 4;
    range.vertexCount = 4;
    for (auto _ : state)
    {
        for (int i = 0; i < kQuads; ++i)
        {
            field.device.SetWorldMatrixAndType(field.matrices[i], 0);
            field.device.DrawBuffers(field.indexBuffer, &stream, 1, &range, 1, field.declaration, kQuadChannels);
        }
    }
    state.counters["draws"] = benchmark::Counter(static_cast<double>(field.device.draws), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_StarQuadsOneByOne)->Name("Batching/StarQuads200/OneByOne");

// ---- the vertex transform against memcpy -----------------------------------------------

constexpr uint32_t kTransformVertices = 300;
constexpr uint32_t kTransformChannels = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTexCoord0;

struct TransformScene
{
    TransformScene() : mesh(SharedMeshData::Create(kMemVertexData))
    {
        mesh->m_VertexData.Resize(kTransformVertices, kTransformChannels, ~kTransformChannels, kDefaultStreamChannels, kDefaultChannelFormats);
        // Fills the whole vertex block as floats, whatever the channel; the values run from 0 to 4
        // in steps of 0.25 and repeat.
        float* values = reinterpret_cast<float*>(mesh->m_VertexData.GetDataPtr());
        for (uint64_t i = 0; i < mesh->m_VertexData.GetDataSize() / sizeof(float); ++i)
            values[i] = static_cast<float>(i % 17) * 0.25f;
        MakeBatchVertexSource(*mesh, source, 0);
        stride = MakeBatchVertexLayout(source.channels, kTransformChannels, layout);
        // Room for 300 vertices at the layout's stride. This size is also the byte count of the
        // memcpy benchmark and of both reported rates, so the two rates compare directly.
        out.resize(static_cast<size_t>(stride) * kTransformVertices);
        matrix.SetTranslate(Vector3f(1, 2, 3));
    }
    ~TransformScene() { mesh->Release(); }

    SharedMeshData* mesh;
    DynamicBatchVertexSource source;
    VertexChannelsInfo layout;
    uint32_t stride = 0;
    std::vector<uint8_t> out;
    Matrix4x4f matrix;
};

void BM_VertexTransformBatch(benchmark::State& state)
{
    TransformScene scene;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            TransformBatchVertices(scene.matrix, scene.source, 0, kTransformVertices, scene.layout, scene.stride, scene.out.data(), 0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(scene.out.size()));
}
BENCHMARK(BM_VertexTransformBatch)->Name("Batching/VertexTransform/TransformBatchVertices");

void BM_VertexTransformMemcpy(benchmark::State& state)
{
    TransformScene scene;
    for (auto _ : state)
    {
        // Copies as many bytes as the output buffer holds, so the mesh data must be at least
        // stride times 300 bytes long.
        std::memcpy(scene.out.data(), scene.mesh->m_VertexData.GetDataPtr(), scene.out.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(scene.out.size()));
}
BENCHMARK(BM_VertexTransformMemcpy)->Name("Batching/VertexTransform/memcpy");
} // namespace
