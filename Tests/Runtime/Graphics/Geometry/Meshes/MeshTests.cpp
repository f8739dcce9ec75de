/*
 * Checks meshes through three views: their CPU data, the buffers and call log of the recording
 * device, and the draw ranges worked out from both. Most upload tests follow one path: set
 * positions and indices, which marks the mesh dirty, call UpdateMeshBuffers, then read the index
 * buffer back or count the logged calls. The log accumulates, so tests clear it just before the
 * step they measure. The blend shape test needs no device and works on plain arrays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshTestSupport.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Reads a buffer back through the write mapping, relying on the recording device to expose the
// stored bytes there. The size is in bytes, hence the division by two for 16-bit indices. The copy
// is made before the mapping ends.
std::vector<uint16_t> BufferIndices(RecordingGfxDevice& device, GfxBuffer* buffer)
{
    const uint16_t* data = static_cast<const uint16_t*>(device.BeginBufferWrite(buffer, 0, 0));
    std::vector<uint16_t> indices(data, data + buffer->GetBufferSize() / 2);
    device.EndBufferWrite(buffer, 0);
    return indices;
}

struct DrawOf
{
    bool drawn;
    DrawBuffersRange range;
};

// Takes the same steps as a render node: acquire a snapshot, derive the draw from it, release it.
// The range is held by value and outlives the snapshot. Without the release the shared data would
// keep an extra reference, and the next change to the mesh would have to move to a new block.
DrawOf Draw(Mesh& mesh, int32_t subMesh)
{
    MeshRenderingData data;
    mesh.AcquireMeshRenderingData(data);
    MeshDrawStreams streams;
    DrawOf result = {};
    result.drawn = Mesh::PrepareSubMeshDrawParams(data, kShaderChannelMaskVertex, subMesh, streams, result.range, 0);
    data.Release();
    return result;
}

using MeshLifecycle = MeshTest;
using MeshUpload = MeshTest;

TEST_F(MeshLifecycle, ANewMeshHasOneEmptyTriangleSubMeshBothDirtyBitsAndNothingToDraw)
{
    Mesh& mesh = NewMesh();
    ASSERT_EQ(mesh.GetSubMeshCount(), 1);
    EXPECT_EQ(mesh.GetSubMesh(0).topology, kPrimitiveTriangles);
    EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    // Both bits start set although there is no data, so the first update treats vertices and
    // indices as not yet uploaded.
    EXPECT_EQ(mesh.GetState() & (kMeshVerticesDirty | kMeshIndicesDirty), kMeshVerticesDirty | kMeshIndicesDirty);
    EXPECT_EQ(mesh.GetMeshBuffers().m_IndexBuffer, nullptr);
    EXPECT_EQ(mesh.GetMeshBuffers().m_VertexFormat, nullptr);
    MeshDrawStreams streams;
    EXPECT_FALSE(mesh.GetVertexStreams(streams, kShaderChannelMaskVertex, nullptr, 0));
    EXPECT_EQ(streams.streams.streamCount, 0);
}

TEST_F(MeshLifecycle, SubMeshIndexPointerIsNullAtTheEndOfTheIndexBuffer)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    SetIndices(mesh, 0, kPrimitiveTriangles, {0, 1, 2});
    mesh.SetSubMeshCount(2, false);
    // Three indices of two bytes put the new, empty submesh at byte 6, which is exactly the end of
    // the index data. Its pointer is null rather than one past the end, and so is that of submesh
    // 2, which does not exist.
    EXPECT_EQ(mesh.GetSubMesh(1).firstByte, 6u);
    EXPECT_NE(mesh.GetSubMeshIndexPointer(0), nullptr);
    EXPECT_EQ(mesh.GetSubMeshIndexPointer(1), nullptr);
    EXPECT_EQ(mesh.GetSubMeshIndexPointer(2), nullptr);
}

TEST_F(MeshLifecycle, TwoBoneInfluencesRenormaliseTheFirstTwoWeights)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}});
    // The first vertex keeps 0.5 and 0.25 of its weights, a sum of 0.75, giving 2/3 and 1/3. The
    // second keeps 0 and 0, where dividing by the sum is impossible.
    const BoneWeights4 skin[2] = {{{0.5f, 0.25f, 0.25f, 0}, {3, 4, 5, 0}}, {{0, 0, 0.5f, 0.5f}, {6, 7, 8, 9}}};
    mesh.GetWritableSkin().assign(skin, skin + 2);
    const BoneWeights2* two = static_cast<const BoneWeights2*>(mesh.GetBoneInfluences(2));
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two[0].weight[0], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 1.0f / 3.0f);
    EXPECT_EQ(two[0].boneIndex[0], 3);
    EXPECT_EQ(two[0].boneIndex[1], 4);
    // No weight on the first two bones: all of it goes to the first.
    EXPECT_EQ(two[1].weight[0], 1.0f);
    EXPECT_EQ(two[1].weight[1], 0.0f);
    // The one-bone form holds bare bone indices without weights. It takes the first bone, here 6,
    // even though that bone's weight is zero.
    const int32_t* one = static_cast<const int32_t*>(mesh.GetBoneInfluences(1));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one[1], 6);
    // Four influences is the stored layout, so the skin array itself is returned instead of a
    // converted copy. Three has no layout and gives null.
    EXPECT_EQ(mesh.GetBoneInfluences(4), mesh.GetSharedMeshData().m_Skin.data());
    EXPECT_EQ(mesh.GetBoneInfluences(3), nullptr);
}

TEST_F(MeshLifecycle, LoadingDropsTheCPUCopyOfANonReadableMeshUnlessItIsSkinned)
{
    Mesh& plain = NewMesh();
    FillFixtureMesh(plain);
    // The fixture mesh comes with skin weights; they have to go for this mesh to count as
    // unskinned.
    plain.GetWritableSkin().clear();
    plain.SetIsReadable(false);
    plain.AwakeAfterLoad(0);
    EXPECT_FALSE(plain.GetVertexData().HasData());
    EXPECT_EQ(plain.GetIndexCount(), 0u);
    EXPECT_NE(plain.GetMeshBuffers().m_IndexBuffer, nullptr) << "uploaded before the copy went";
    EXPECT_NE(plain.GetMeshID(), 0u);

    Mesh& skinned = NewMesh();
    FillFixtureMesh(skinned);
    skinned.SetIsReadable(false);
    skinned.AwakeAfterLoad(0);
    // Skinned data stays on the CPU even when the mesh is marked as not readable.
    EXPECT_TRUE(skinned.GetVertexData().HasData());
    EXPECT_EQ(skinned.GetIndexCount(), 6u);
    EXPECT_NE(skinned.GetMeshID(), plain.GetMeshID());
}

TEST_F(MeshLifecycle, BoundsCoverVerticesAndBlendShapesAndSubMeshesTheirIndices)
{
    Mesh& mesh = NewMesh();
    FillFixtureMesh(mesh);
    mesh.RecalculateBounds(true);
    // The base vertices lie flat at z 0 and the blend shape reaches z 2, so z runs from 0 to 2:
    // centre 1, extent 1. Extents are half sizes.
    EXPECT_EQ(mesh.GetLocalAABB().GetCenter(), Vector3f(0.5f, 0.5f, 1.0f)) << "vertex 2 moved to z 2 by its blend shape";
    EXPECT_EQ(mesh.GetLocalAABB().GetExtent(), Vector3f(0.5f, 0.5f, 1.0f));
    // Submesh boxes take in the base vertices alone, so this one stays flat at z 0 while the
    // mesh's box grows.
    EXPECT_EQ(mesh.GetSubMesh(1).localAABB.GetCenter(), Vector3f(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(mesh.GetSubMesh(1).firstVertex, 0u);
    EXPECT_EQ(mesh.GetSubMesh(1).vertexCount, 4u);
    EXPECT_EQ(mesh.GetPrimitiveCount(), 2);
}

TEST_F(MeshUpload, AStripUploadsItsIndicesAndATriangleListDrawnOnlyUnderTessellation)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}});
    SetIndices(mesh, 0, kPrimitiveTriangleStrip, {0, 1, 2, 3, 4});
    mesh.UpdateMeshBuffers();
    GfxBuffer* indexBuffer = mesh.GetMeshBuffers().m_IndexBuffer;
    ASSERT_NE(indexBuffer, nullptr);
    // Five strip indices make three triangles. The second is 1, 2, 3 in strip order and is written
    // as 2, 1, 3, because the winding alternates along a strip and a list needs it uniform.
    EXPECT_EQ(BufferIndices(device, indexBuffer), (std::vector<uint16_t>{0, 1, 2, 3, 4, 0, 1, 2, 2, 1, 3, 2, 3, 4}));

    DrawOf strip = Draw(mesh, 0);
    ASSERT_TRUE(strip.drawn);
    EXPECT_EQ(strip.range.topology, kPrimitiveTriangleStrip);
    EXPECT_EQ(strip.range.firstIndexByte, 0u);
    EXPECT_EQ(strip.range.indexCount, 5u);

    for (ShaderType stage : {kShaderHull, kShaderDomain})
    {
        // The stages are a bit mask, and either tessellation stage alone is enough to switch to
        // the list. It starts after the strip, at 5 * 2 = 10 bytes, and has 3 * 3 = 9 indices.
        device.activeShaderStages = 1u << stage;
        DrawOf list = Draw(mesh, 0);
        EXPECT_EQ(list.range.topology, kPrimitiveTriangles) << stage;
        EXPECT_EQ(list.range.firstIndexByte, 10u) << stage;
        EXPECT_EQ(list.range.indexCount, 9u) << stage;
    }
}

TEST_F(MeshUpload, DegenerateStripTrianglesAreLeftOut)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The strip yields 0, 1, 1 and 1, 1, 2, which have no area. No list is appended, leaving only
    // the four strip indices, 8 bytes.
    SetIndices(mesh, 0, kPrimitiveTriangleStrip, {0, 1, 1, 2});
    mesh.UpdateMeshBuffers();
    EXPECT_EQ(mesh.GetMeshBuffers().m_IndexBuffer->GetBufferSize(), 8u) << "both strip triangles repeat an index";
}

TEST_F(MeshUpload, QuadsAreDrawnAsTrianglesUnlessTessellating)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    SetIndices(mesh, 0, kPrimitiveQuads, {0, 1, 2, 3, 1, 4, 5, 2});
    mesh.UpdateMeshBuffers();
    const std::vector<uint16_t> uploaded = BufferIndices(device, mesh.GetMeshBuffers().m_IndexBuffer);
    ASSERT_EQ(uploaded.size(), 20u);
    // A quad a, b, c, d is split along a-c into a, b, c and a, c, d, so 1, 4, 5, 2 becomes 1, 4, 5
    // and 1, 5, 2. The lists follow the 8 original indices, which places them at byte 16.
    EXPECT_EQ(std::vector<uint16_t>(uploaded.begin() + 8, uploaded.end()), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2}));
    DrawOf triangles = Draw(mesh, 0);
    EXPECT_EQ(triangles.range.topology, kPrimitiveTriangles);
    EXPECT_EQ(triangles.range.firstIndexByte, 16u);
    EXPECT_EQ(triangles.range.indexCount, 12u);
    // With a hull stage active the original four-corner primitives are drawn, the reverse of
    // strips, where tessellation selects the appended list.
    device.activeShaderStages = 1u << kShaderHull;
    DrawOf quads = Draw(mesh, 0);
    EXPECT_EQ(quads.range.topology, kPrimitiveQuads);
    EXPECT_EQ(quads.range.indexCount, 8u);
}

TEST_F(MeshUpload, ARenderNodesSnapshotKeepsTheBlockTheMeshHadWhenItWasTaken)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    MeshRenderingData held;
    mesh.AcquireMeshRenderingData(held);
    // One reference is the mesh's and one the snapshot's. Writing while the block is shared makes
    // the mesh move to a block of its own, which leaves the snapshot as the sole holder of the old
    // one.
    EXPECT_EQ(held.sharedData->GetRefCount(), 2);
    SetPositions(mesh, {{-1, -1, -1}, {0, 0, 0}, {1, 1, 1}});
    EXPECT_NE(held.sharedData, &mesh.GetSharedMeshData());
    EXPECT_EQ(held.sharedData->GetRefCount(), 1);
    const VertexChannelData old = held.sharedData->m_VertexData.GetChannelData(kShaderChannelVertex, 2);
    float values[3];
    std::memcpy(values, old.pointer, sizeof(values));
    EXPECT_EQ(values[0], 7.0f);
    EXPECT_EQ(PositionsOf(mesh)[6], 1.0f);
    held.Release();
}

TEST_F(MeshUpload, ADynamicMeshUpdatesInPlaceAtTheSameCountAndRecreatesOtherwise)
{
    Mesh& mesh = NewMesh();
    mesh.SetDynamic(true);
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.UpdateMeshBuffers();
    GfxBuffer* first = mesh.GetMeshBuffers().m_Streams[0].buffer;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDesc().usage, kGfxBufferUsageDynamic);

    device.ClearLog();
    // The count is still three, so the new positions fit the existing buffer. The mesh has no
    // indices, so the vertex stream accounts for the whole log.
    SetPositions(mesh, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    mesh.UpdateMeshBuffers();
    EXPECT_EQ(mesh.GetMeshBuffers().m_Streams[0].buffer, first);
    EXPECT_EQ(device.LogOf({"UpdateBuffer"}).size(), 1u);
    EXPECT_TRUE(device.LogOf({"CreateBuffer"}).empty());

    device.ClearLog();
    // A fourth vertex changes the size to 4 * 12 = 48 bytes, and the old buffer is deleted and
    // replaced.
    SetPositions(mesh, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
    mesh.UpdateMeshBuffers();
    EXPECT_EQ(device.LogOf({"DeleteBuffer"}).size(), 1u);
    EXPECT_EQ(device.LogOf({"CreateBuffer"}).size(), 1u);
    EXPECT_EQ(mesh.GetMeshBuffers().m_Streams[0].buffer->GetBufferSize(), 48u);
}

TEST_F(MeshUpload, StaticMeshesRecreateTheirBuffersAndNameThemAfterTheMesh)
{
    Mesh& mesh = NewMesh("Crate");
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    SetIndices(mesh, 0, kPrimitiveTriangles, {0, 1, 2});
    mesh.UpdateMeshBuffers();
    device.ClearLog();
    SetPositions(mesh, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    mesh.UpdateMeshBuffers();
    // UpdateBuffer is in the filter so that an in-place update would show up as an unexpected
    // line. Only the vertices changed, so there is a single creation, followed by its naming and
    // the release of the shared data.
    const std::vector<std::string> lines = device.LogOf({"CreateBuffer", "UpdateBuffer", "SetBufferName", "ReleaseSharedMeshData"});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("CreateBuffer(", 0), 0u);
    EXPECT_NE(lines[1].find("Crate"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].rfind("ReleaseSharedMeshData(", 0), 0u);
    EXPECT_EQ(mesh.GetState() & (kMeshVerticesDirty | kMeshIndicesDirty), 0);
}

TEST_F(MeshUpload, StreamsOfADrawCarryTheFormatAndDefaultStreamsForMissingChannels)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    SetIndices(mesh, 0, kPrimitiveTriangles, {0, 1, 2});
    MeshDrawStreams streams;
    // No UpdateMeshBuffers call comes first, so asking for streams has to bring the buffers up to
    // date itself.
    ASSERT_TRUE(mesh.GetVertexStreams(streams, kShaderChannelMaskVertex | kShaderChannelMaskNormal, nullptr, 0));
    EXPECT_NE(streams.streams.indexBuffer, nullptr);
    EXPECT_EQ(streams.streams.streamCount, 2) << "the mesh's stream and a default one for the normals";
    EXPECT_EQ(streams.streams.streams[0].stride, 12u);
    // Only channels the mesh really has are reported; the normals filled in by the default stream
    // are not among them.
    EXPECT_EQ(streams.availableChannels, kShaderChannelMaskVertex);
    EXPECT_NE(streams.declaration, nullptr);
}

TEST_F(MeshUpload, AMeshWithoutSubMeshesDrawsNothing)
{
    Mesh& mesh = NewMesh();
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.SetSubMeshCount(0, false);
    mesh.UpdateMeshBuffers();
    EXPECT_FALSE(Draw(mesh, 0).drawn);
    EXPECT_EQ(mesh.GetSubMeshDrawRange(0, false).indexCount, 0u);
}

TEST_F(MeshLifecycle, CleanUpTellsListenersAndReleasesBuffersAndCollisionMeshes)
{
    struct Listener : MeshListener
    {
        int deleted = 0, bounds = 0;
        void OnMeshDeleted(Mesh&) override { ++deleted; }
        void OnMeshBoundsRecomputed(Mesh&) override { ++bounds; }
    } listener;
    // Must outlive the mesh, whose destruction hands its collision meshes back to the installed
    // module.
    RecordingPhysics physics;
    // Made directly instead of through NewMesh, because the test destroys it and the fixture would
    // do so again.
    Mesh* mesh = NewTestObject<Mesh>();
    mesh->AddListener(listener);
    SetPositions(*mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(listener.bounds, 1) << "the vertex count changed";
    mesh->SetMeshUsageFlags(kMeshUsageBakeConvex | kMeshUsageBakeTriangles);
    mesh->CreateBakedCollisionMeshes();
    mesh->UpdateMeshBuffers();
    device.ClearLog();
    Object::DestroyObjectImmediately(mesh);
    EXPECT_EQ(listener.deleted, 1);
    // The listener lives on the stack beyond the mesh, so it must be unlinked by the time the mesh
    // is gone.
    EXPECT_FALSE(listener.IsLinked());
    EXPECT_EQ(physics.bakes[0], 1);
    EXPECT_EQ(physics.bakes[1], 1);
    EXPECT_EQ(physics.triangleReleases, 1);
    EXPECT_EQ(physics.convexReleases, 1);
    EXPECT_EQ(device.LogOf({"DeleteBuffer"}).size(), 1u);
}
TEST_F(MeshLifecycle, ATransformedCopyMovesPointsAndTurnsDirections)
{
    Mesh& source = NewMesh();
    SetPositions(source, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    const Vector3f normals[3] = {{1, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    source.SetNormals(normals, 3);
    const Vector4f tangents[3] = {{1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    source.SetTangents(tangents, 3);
    SetIndices(source, 0, kPrimitiveTriangles, {0, 1, 2});
    Matrix4x4f matrix{};
    // Doubles x and moves points by 10 along y. The point 0, 1, 0 becomes 0, 11, 0, while normals
    // and tangents ignore the move.
    matrix.Get(0, 0) = 2.0f;
    matrix.Get(1, 1) = 1.0f;
    matrix.Get(2, 2) = 1.0f;
    matrix.Get(3, 3) = 1.0f;
    matrix.Get(1, 3) = 10.0f;

    Mesh& copy = NewMesh();
    // Filling the copy beforehand gives it other content, so the mask comparison shows that the
    // copy replaces its channels instead of adding to them.
    FillFixtureMesh(copy);
    copy.CopyTransformed(source, matrix);
    EXPECT_EQ(copy.GetChannelMask(), source.GetChannelMask());
    EXPECT_EQ(PositionsOf(copy), (std::vector<float>{2, 10, 0, 0, 11, 0, 0, 10, 1}));
    EXPECT_EQ(IndicesOf(copy), IndicesOf(source));
    // The bounds are the source's, although the points have moved.
    EXPECT_EQ(copy.GetLocalAABB(), source.GetLocalAABB());
    float normal[3];
    std::memcpy(normal, copy.GetVertexData().GetChannelData(kShaderChannelNormal, 0).pointer, sizeof(normal));
    // The inverse transpose halves x before renormalising.
    EXPECT_NEAR(normal[0], 0.5f / std::sqrt(1.25f), 1e-6f);
    EXPECT_NEAR(normal[1], 1.0f / std::sqrt(1.25f), 1e-6f);
    std::memcpy(normal, copy.GetVertexData().GetChannelData(kShaderChannelNormal, 2).pointer, sizeof(normal));
    EXPECT_EQ(normal[0], 0.0f) << "a zero normal stays zero";
    float tangent[4];
    std::memcpy(tangent, copy.GetVertexData().GetChannelData(kShaderChannelTangent, 0).pointer, sizeof(tangent));
    // The doubled x is brought back to unit length, and the fourth component, the sign of the
    // bitangent, passes through unchanged.
    EXPECT_EQ(tangent[0], 1.0f);
    EXPECT_EQ(tangent[3], -1.0f);
}

TEST(MeshBlendShapes, ChannelWeightsBlendTheFramesAroundThem)
{
    BlendShapeData shapes;
    shapes.vertices.push_back(BlendShapeVertex{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 5});
    shapes.vertices.push_back(BlendShapeVertex{{0, 2, 0}, {0, 0, 0}, {0, 0, 0}, 2});
    shapes.vertices.push_back(BlendShapeVertex{{0, 0, 4}, {0, 0, 0}, {0, 0, 0}, 5});
    // The first shape is one entry with normals; the second is the next two entries, without them.
    // As frames of the channel they reach full effect at weights 50 and 100.
    shapes.shapes.push_back(MeshBlendShape{0, 1, true, false});
    shapes.shapes.push_back(MeshBlendShape{1, 2, false, false});
    MeshBlendShapeChannel channel;
    channel.frameIndex = 0;
    channel.frameCount = 2;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(50.0f);
    shapes.fullWeights.push_back(100.0f);
    // The mesh vertices to evaluate, one per output slot. Vertex 5 appears twice and both slots
    // must receive its offset.
    const uint32_t vertices[4] = {5, 2, 7, 5};

    struct WeightCase
    {
        float weight;
        float x5, y2, z5, normalY5;
    };
    // At 25 the first frame applies by 25 / 50 = 0.5. At 75 both frames apply by half, so y is 1
    // and z is 2. A tiny weight counts as zero, and 150 holds the last frame at full strength
    // instead of extrapolating.
    for (const WeightCase& c : {WeightCase{25.0f, 0.5f, 0.0f, 0.0f, 0.5f}, WeightCase{75.0f, 0.5f, 1.0f, 2.0f, 0.5f},
                                WeightCase{0.00001f, 0.0f, 0.0f, 0.0f, 0.0f}, WeightCase{150.0f, 0.0f, 2.0f, 4.0f, 0.0f}})
    {
        // Output is grouped by component: four x values, then four y, then four z. Element 4 + 1
        // is therefore the y of slot 1, and 8 + 0 the z of slot 0.
        float positions[12] = {};
        float normals[12] = {};
        ApplyBlendShapesToVertices(&c.weight, shapes, vertices, positions, normals);
        EXPECT_FLOAT_EQ(positions[0], c.x5) << c.weight;
        EXPECT_FLOAT_EQ(positions[3], c.x5) << c.weight;
        EXPECT_FLOAT_EQ(positions[4 + 1], c.y2) << c.weight;
        EXPECT_FLOAT_EQ(positions[8 + 0], c.z5) << c.weight;
        EXPECT_FLOAT_EQ(normals[4 + 0], c.normalY5) << c.weight;
        EXPECT_EQ(positions[2], 0.0f) << "vertex 7 moves in no frame";
    }
}

TEST_F(MeshUpload, GeometryBuffersAreReusedOnlyWhenTheirsAlone)
{
    GfxBufferDesc desc = {};
    desc.size = 64;
    desc.target = kGfxBufferTargetVertex;
    GeometryBuffer* first = GeometryBuffer::Prepare(nullptr, desc, false);
    ASSERT_NE(first->buffer, nullptr);
    EXPECT_EQ(GeometryBuffer::Prepare(first, desc, false), first);
    GfxBufferDesc smaller = desc;
    smaller.size = 32;
    // The last argument lets a larger buffer serve: the 64-byte one is kept for a 32-byte request.
    EXPECT_EQ(GeometryBuffer::Prepare(first, smaller, true), first) << "large enough";
    first->AddRef();
    // With two references, Prepare gives up the caller's one and returns a new buffer. The count
    // of 1 left on the first belongs to the other holder, so both objects need a release of their
    // own.
    GeometryBuffer* second = GeometryBuffer::Prepare(first, desc, false);
    EXPECT_NE(second, first) << "another holder draws from the first";
    EXPECT_EQ(first->refCount.load(), 1);
    first->Release();
    second->Release();
    EXPECT_EQ(device.LogOf({"DeleteBuffer"}).size(), 2u);
}
} // namespace
