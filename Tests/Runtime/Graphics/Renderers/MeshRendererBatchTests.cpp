/*
 * Checks how a batch of mesh render nodes turns into draw calls, by reading the log and the
 * streaming chunks of a recording device. AddNode fills nodes in the queue directly, Draw hands a
 * list of node and sub-mesh pairs to RenderMeshRendererBatch, and the tests then look at what was
 * drawn. Three outcomes are told apart: index ranges merged for static batches, vertices combined
 * in a streaming chunk, and nodes drawn one by one through their own callback.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Renderers/MeshRendererBatch.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"
#include "Tests/Runtime/Graphics/Renderers/RendererTestSupport.h"

namespace
{
using Lines = std::vector<std::string>;

// Render nodes written directly, as the node fill of mesh renderers leaves
// them: a geometry snapshot of an uploaded mesh and the mesh draw callbacks.
class MeshRendererBatch : public RendererTest
{
protected:
    MeshRendererBatch() : m_Pages(queue.GetPagePool())
    {
        GetGraphicsCaps().hasNativeQuad = false;
        device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
    }
    // Runs before the base class is torn down, so the queue can let go of its nodes while the
    // members of RendererTest still exist.
    ~MeshRendererBatch() override { queue.Cleanup(); }

    // A strip of count vertices along x, one sub-mesh.
    Mesh& NewStrip(int count)
    {
        Mesh& mesh = NewMesh();
        FillTriangleStrip(mesh, count);
        return mesh;
    }
    int32_t AddNode(Mesh& mesh, const Vector3f& position = Vector3f(0, 0, 0), uint16_t staticBatch = 0)
    {
        // Uploads before the snapshot below is taken, since the node is drawn from that snapshot
        // and not from the mesh.
        mesh.UpdateMeshBuffers();
        const int32_t index = queue.AppendNodes(1);
        RenderNode& node = queue.GetNode(index);
        node.worldMatrix.SetTranslate(position);
        node.flags = kRendererMesh;
        node.meshKey = static_cast<int32_t>(mesh.GetMeshID());
        // First sub-mesh and sub-mesh count. The default count of 0 means that the node belongs to
        // no static batch.
        node.staticBatchInfo = StaticBatchInfo{0, staticBatch};
        // The snapshot lives in the queue's page memory and is not deleted here. It holds a
        // reference to the shared mesh data, which the release callback gives back.
        MeshRenderingData* data = new (m_Pages.Allocate(sizeof(MeshRenderingData))) MeshRenderingData();
        mesh.AcquireMeshRenderingData(*data);
        node.customData = data;
        node.singleDraw = &DrawRenderNodeMesh;
        node.release = &ReleaseRenderNodeMesh;
        return index;
    }
    void Draw(std::vector<RenderNodeBatchEntry> entries, bool dynamic = true)
    {
        // Both recordings are emptied, so a test that draws twice sees just the latest call.
        device.ClearLog();
        device.ClearChunks();
        const RenderNodeBatch batch{entries.data(), static_cast<int32_t>(entries.size()), dynamic};
        RenderMeshRendererBatch(queue, &batch, kShaderChannelMaskVertex);
    }
    Lines Draws() const { return device.LogOf({"DrawBuffers"}); }

    // Declared before m_Pages, because members are built in this order and the allocator takes its
    // page pool from the queue.
    RenderNodeQueue queue{kMemTempJobAlloc};

private:
    PageAllocator m_Pages;
};

struct StaticCase
{
    const char* name;
    std::vector<int32_t> subMeshes;
    Lines draws;
};

class StaticBatchRanges : public MeshRendererBatch, public ::testing::WithParamInterface<StaticCase>
{
};

// In these logs the second number of a range is the start in bytes and the third the index count.
// Sub-meshes 0, 1 and 2 join into 9 indices. With 1 missing, 0 stays alone with 3, while 2 and 3
// join into 6 indices that start at index 6, which is byte 12 with 16-bit indices. Both ranges
// still go out in one call.
TEST_P(StaticBatchRanges, AdjacentSubMeshesOfOneCombinedMeshMerge)
{
    Mesh& combined = NewMesh(4);
    std::vector<RenderNodeBatchEntry> entries;
    for (int32_t subMesh : GetParam().subMeshes)
        entries.push_back(RenderNodeBatchEntry{AddNode(combined, Vector3f(0, 0, 0), 1), subMesh});
    Draw(entries);
    EXPECT_EQ(Draws(), GetParam().draws);
    // The kind is set for the batch and put back to 0 afterwards, so it does not carry over into
    // later draws.
    EXPECT_EQ(device.LogOf({"SetDrawBatchKind"}), (Lines{"SetDrawBatchKind(1)", "SetDrawBatchKind(0)"}));
}

INSTANTIATE_TEST_SUITE_P(MeshRendererBatch, StaticBatchRanges,
                         ::testing::Values(StaticCase{"Adjacent", {0, 1, 2}, {"DrawBuffers(#4, [#2/12], [{0 0 9 0 0 9}], #6, 1)"}},
                                           StaticCase{"Gap", {0, 2, 3}, {"DrawBuffers(#4, [#2/12], [{0 0 3 0 0 3} {0 12 6 0 6 6}], #6, 1)"}}),
                         [](const ::testing::TestParamInfo<StaticCase>& info) { return info.param.name; });

TEST_F(MeshRendererBatch, ASingleEligibleEntryIsDrawnThroughItsOwnCallback)
{
    Mesh& mesh = NewMesh();
    const int32_t node = AddNode(mesh, Vector3f(5, 0, 0));
    Draw({{node, 0}});
    EXPECT_EQ(Draws(), (Lines{"DrawBuffers(#4, [#2/12], [{0 0 3 0 0 3}], #6, 1)"}));
    EXPECT_EQ(device.GetChunks().size(), 0u) << "no streaming chunk";
    // The node's position reaches the device as a world matrix here; no vertices are rewritten.
    EXPECT_EQ(device.LogOf({"SetWorldMatrixAndType"}).size(), 1u);
    EXPECT_EQ(device.LogOf({"SetDrawBatchKind"}), Lines{});
}

TEST_F(MeshRendererBatch, SmallMeshesAreCombinedInWorldSpace)
{
    Mesh& mesh = NewMesh();
    const int32_t a = AddNode(mesh, Vector3f(10, 0, 0));
    const int32_t b = AddNode(mesh, Vector3f(0, 20, 0));
    Draw({{a, 0}, {b, 0}});
    ASSERT_EQ(device.GetChunks().size(), 1u);
    const RecordingGfxDevice::RecordedChunk& chunk = device.GetChunks()[0];
    // The second mesh's indices are raised by the 3 vertices before it, so one index list serves
    // both triangles.
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    std::vector<float> positions(chunk.vertices.size() / sizeof(float));
    std::memcpy(positions.data(), chunk.vertices.data(), chunk.vertices.size());
    // Node positions are already added in: the corner (1, 0, 0) becomes (11, 0, 0) for the first
    // node and (1, 20, 0) for the second.
    EXPECT_EQ(positions, (std::vector<float>{10, 0, 0, 11, 0, 0, 10, 1, 1, 0, 20, 0, 1, 20, 0, 0, 21, 1}));
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(device.LogOf({"SetDrawBatchKind"}), (Lines{"SetDrawBatchKind(2)", "SetDrawBatchKind(0)"}));
    // One reference belongs to the mesh and one to each of the two nodes.
    EXPECT_EQ(mesh.GetSharedMeshData().GetRefCount(), 3) << "the batch's references are gone";

    Draw({{a, 0}, {b, 0}}, false);
    EXPECT_EQ(Draws().size(), 2u) << "a queue that forbids dynamic batching draws one by one";
}

TEST_F(MeshRendererBatch, MarkedAndOversizedMeshesAreDrawnAlone)
{
    Mesh& small = NewMesh();
    Mesh& large = NewStrip(302);
    const int32_t marked = AddNode(small);
    queue.GetNode(marked).batchingData[0] = kRenderNodeDoNotDynamicBatch;
    const int32_t plain = AddNode(small);
    const int32_t big = AddNode(large);
    const int32_t last = AddNode(small);
    // No two entries that could be combined are neighbours: the marked node comes before the plain
    // one and the large mesh separates it from the last. Each run is thus a single mesh, and four
    // separate draws result.
    Draw({{marked, 0}, {plain, 0}, {big, 0}, {last, 0}});
    EXPECT_EQ(Draws().size(), 4u);
    EXPECT_EQ(device.GetChunks().size(), 0u);
}

// 70 strips: a record holds 64 meshes, so two records share the chunk. Each
// starts its own strip run and is drawn as its own range; neither writes
// outside what it reserved (AddressSanitizer).
TEST_F(MeshRendererBatch, StripsOfSeveralJobRecordsStayInsideTheirRanges)
{
    Mesh& strip = NewStrip(5);
    std::vector<RenderNodeBatchEntry> entries;
    for (int i = 0; i < 70; ++i)
        entries.push_back(RenderNodeBatchEntry{AddNode(strip, Vector3f(float(i), 0, 0)), 0});
    Draw(entries);
    ASSERT_EQ(device.GetChunks().size(), 1u);
    const RecordingGfxDevice::RecordedChunk& chunk = device.GetChunks()[0];
    // Each mesh: 5 indices and a repeat; every mesh after a record's first: 2 joins.
    const uint32_t first = 64 * 6 + 63 * 2;
    // The first record needs 384 + 126 = 510 indices and the second 36 + 10 = 46, together 556.
    // The joins drop out for the first mesh of either record, as there is nothing before it to
    // connect to.
    const uint32_t second = 6 * 6 + 5 * 2;
    EXPECT_EQ(chunk.requestedIndices, first + second);
    ASSERT_EQ(chunk.indices.size(), first + second);
    // Vertex numbers run on through the whole chunk: 64 strips of 5 vertices come first, so the
    // second record begins at vertex 320.
    EXPECT_EQ(chunk.indices[first], 64 * 5) << "the second record starts with its own first vertex";
    EXPECT_EQ(chunk.indices[first - 1], 63 * 5 + 4) << "the first record ends with its last index repeated";
    ASSERT_EQ(chunk.draws.size(), 1u);
    ASSERT_EQ(chunk.draws[0].size(), 2u);
    EXPECT_EQ(chunk.draws[0][0].firstIndexByte, 0u);
    EXPECT_EQ(chunk.draws[0][0].indexCount, first);
    // Offsets are in bytes and an index takes two, so the second range starts at 1020.
    EXPECT_EQ(chunk.draws[0][1].firstIndexByte, 2 * first);
    EXPECT_EQ(chunk.draws[0][1].indexCount, second);
}

TEST_F(MeshRendererBatch, WithoutAChunkTheJobsWriteNothing)
{
    Mesh& mesh = NewMesh();
    const int32_t a = AddNode(mesh);
    const int32_t b = AddNode(mesh);
    device.failBufferWrites = true;
    Draw({{a, 0}, {b, 0}});
    EXPECT_EQ(Draws(), Lines{});
    // The failed request is recorded as well, which is why there is one chunk although nothing was
    // obtained or drawn.
    ASSERT_EQ(device.GetChunks().size(), 1u);
    EXPECT_FALSE(device.GetChunks()[0].obtained);
}
} // namespace
