/*
 * Times drawing the same field of 1000 quads in two ways and reports how many device draws a frame
 * took. A SpriteField owns the mesh, the render nodes and the counting device, and is built before
 * the timed loop, so setup stays out of the timings. Each iteration starts a new dynamic vertex
 * buffer frame, then hands the nodes either to the batch draw as a single batch or to the single
 * draw one by one. The device's draw count reaches the results through Report.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <vector>

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Graphics/Sprites/SpriteRenderNodes.h"
#include "Runtime/Shaders/Instancing/InstancingProps.h"
#include "bench/Support/BenchCountingDevice.h"
#include "bench/Support/BenchObjectModel.h"

// 1000 small sprites per frame (a quad each, tinted, every other one
// mirrored) through the sprite nodes' batch draw, which combines them into
// dynamic batches, against one streamed draw per sprite, on the counting
// recording device.

namespace
{
constexpr int kSprites = 1000;
constexpr uint32_t kSpriteChannels = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;

class SpriteField
{
public:
    SpriteField() : m_Mesh(SharedMeshData::Create(kMemVertexData)), m_Pages(m_Queue.GetPagePool())
    {
        StartBenchObjectModel();
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        SetGfxDevice(&device);
        ResizeSpriteMeshVertices(*m_Mesh, 4, kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
        // Four corners of five floats, x y z then u v, matching the two channels asked for above.
        // The copy is 4 * 5 * 4 = 80 bytes, so the mesh layout has to stay interleaved in this
        // order.
        const float vertices[4][5] = {{-0.5f, -0.5f, 0, 0, 0}, {0.5f, -0.5f, 0, 1, 0}, {-0.5f, 0.5f, 0, 0, 1}, {0.5f, 0.5f, 0, 1, 1}};
        std::memcpy(m_Mesh->m_VertexData.GetDataPtr(), vertices, sizeof(vertices));
        const uint16_t indices[6] = {0, 2, 1, 2, 3, 1};
        m_Mesh->m_IndexBuffer.resize_initialized(sizeof(indices), 0);
        std::memcpy(m_Mesh->m_IndexBuffer.data(), indices, sizeof(indices));
        SubMesh subMesh = {};
        subMesh.indexCount = 6;
        subMesh.vertexCount = 4;
        m_Mesh->m_SubMeshes.push_back(subMesh);

        const int32_t first = m_Queue.AppendNodes(kSprites);
        for (int i = 0; i < kSprites; ++i)
        {
            RenderNode& node = m_Queue.GetNode(first + i);
            // Lays the sprites out in 40 columns and 25 rows: node 41 lands at x = 1, y = 1.
            node.worldMatrix.SetTranslate(Vector3f(float(i % 40), float(i / 40), 0));
            node.flags = kRendererSprite;
            SpriteNodeDrawData* data = new (m_Pages.Allocate(sizeof(SpriteNodeDrawData))) SpriteNodeDrawData();
            // One reference per node, on top of the one the constructor holds in m_Mesh and the
            // destructor drops.
            m_Mesh->AddRef();
            data->meshData = m_Mesh;
            // The mesh carries no colours, so the tint comes from here. Green steps through
            // sevenths: node 8 gets 1/7.
            data->color = ColorRGBAf(1.0f, float(i % 7) / 7.0f, 0.5f, 1.0f);
            data->flipX = (i & 1) != 0;
            node.customData = data;
            node.singleDraw = &DrawSpriteRenderNode;
            node.batchDraw = &DrawSpriteRenderNodeBatch;
            node.release = &ReleaseSpriteRenderNode;
            m_Entries.push_back(RenderNodeBatchEntry{first + i, 0});
        }
    }
    ~SpriteField()
    {
        // The nodes go first, while the mesh reference and the global device are still in place.
        // The global pointer is cleared last, as it points at a member that dies with this object.
        m_Queue.Cleanup();
        m_Mesh->Release();
        SetGfxDevice(nullptr);
    }

    // Has to run before the draws of an iteration, so that they stream into a fresh frame of the
    // dynamic buffer.
    void BeginFrame() { device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame()); }

    void DrawBatched()
    {
        BatchRendererBatch descriptor;
        descriptor.batch = RenderNodeBatch{m_Entries.data(), static_cast<int32_t>(m_Entries.size()), true};
        descriptor.mayMerge = true;
        descriptor.instancing = nullptr;
        DrawSpriteRenderNodeBatch(m_Queue, &descriptor, kSpriteChannels);
    }

    // The matrix is set on the device before each draw, whereas DrawBatched passes the nodes in
    // one call and sets none itself.
    void DrawOneEach()
    {
        for (const RenderNodeBatchEntry& entry : m_Entries)
        {
            device.SetWorldMatrixAndType(m_Queue.GetNode(entry.nodeIndex).worldMatrix, 0);
            DrawSpriteRenderNode(m_Queue, entry.nodeIndex, kSpriteChannels, 0);
        }
    }

    CountingDevice device;

private:
    SharedMeshData* m_Mesh;
    RenderNodeQueue m_Queue{kMemTempJobAlloc};
    // Built from the queue's page pool, so m_Queue must stay declared above it: members are
    // constructed in declaration order.
    PageAllocator m_Pages;
    std::vector<RenderNodeBatchEntry> m_Entries;
};

void Report(benchmark::State& state, const SpriteField& field)
{
    // kAvgIterations divides the total by the iterations: 50000 draws over 50 frames show as 1000.
    state.counters["draws"] = benchmark::Counter(static_cast<double>(field.device.draws), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_SpritesBatched(benchmark::State& state)
{
    SpriteField field;
    for (auto _ : state)
    {
        field.BeginFrame();
        field.DrawBatched();
    }
    Report(state, field);
}
BENCHMARK(BM_SpritesBatched)->Name("Sprites/Draw1000/DynamicBatch");

void BM_SpritesOneEach(benchmark::State& state)
{
    SpriteField field;
    for (auto _ : state)
    {
        field.BeginFrame();
        field.DrawOneEach();
    }
    Report(state, field);
}
BENCHMARK(BM_SpritesOneEach)->Name("Sprites/Draw1000/OneDrawEach");
} // namespace
