/*
 * Checks the render data a sprite keeps: its default state, the UV pass, the sharing of its mesh
 * block, its GPU buffers and the reading of an old stored layout. Two dirty flags link these
 * steps. A geometry change asks for new UVs, which are written once a texture is there, and
 * buffers are then made from the result. Mesh blocks and buffer records are reference counted, so
 * the tests hold one as a render node would and check that later changes go to a new object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Sprites/SpriteRenderDataTransfer.h"
#include "Runtime/Serialize/SerializeTraitsStdVector.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteTestSupport.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"

namespace
{
using SpriteRenderDataTest = SpriteTest;

TEST_F(SpriteRenderDataTest, ANewRenderDataHasItsDefaults)
{
    SpriteRenderData data;
    EXPECT_EQ(data.atlasRectOffset, Vector2f(-1, -1));
    // The UV transform is scale and offset for x, then scale and offset for y, so this default
    // changes nothing.
    EXPECT_EQ(data.uvTransform, Vector4f(1, 0, 1, 0));
    EXPECT_EQ(data.downscaleMultiplier, 1.0f);
    EXPECT_EQ(data.settingsRaw, 0u);
    // New data starts with both flags set, although the mesh block and the buffer record already
    // exist as objects.
    EXPECT_TRUE(data.IsGeometryDirty());
    EXPECT_TRUE(data.AreBuffersDirty());
    ASSERT_NE(data.GetSharedMeshData(), nullptr);
    EXPECT_NE(data.GetMeshBuffers(), nullptr);
}

TEST_F(SpriteRenderDataTest, UVsMapPositionsThroughTheTransformAndThePackingRotation)
{
    struct Case
    {
        Vector2f position;
        float downscale;
        int32_t rotation;
        Vector2f uv;
    };
    // Texture 200 x 100, uvTransform (100, 50, 100, 25), rectangle 100 wide
    // with its pivot at 0: the packed rectangle spans u 0.25 to 0.75 and v
    // 0.25 to 0.75.
    const Case cases[] = {
        {{0.5f, 0.25f}, 1.0f, 0, {0.5f, 0.5f}}, {{0.5f, 0.25f}, 0.5f, 0, {0.25f, 0.25f}}, {{0.1f, 0.25f}, 1.0f, 1, {0.7f, 0.5f}},
        {{0.5f, 0.35f}, 1.0f, 2, {0.5f, 0.4f}}, {{0.1f, 0.35f}, 1.0f, 3, {0.7f, 0.4f}},  {{0.1f, 0.35f}, 1.0f, 4, {9.0f, 9.0f}},
    };
    for (const Case& c : cases)
    {
        const SpriteUVParams params{Vector2f(0, 0), Rectf(0, 0, 100, 50), Vector4f(100, 50, 100, 25), Rectf(0, 0, 100, 50), Vector2f(0, 0),
                                    c.downscale, c.rotation};
        const float position[3] = {c.position.x, c.position.y, 0.0f};
        // The value 9 lies outside any expected result, so a UV that was not written can be told
        // from one that was.
        float uv[2] = {9.0f, 9.0f};
        GenerateSpriteUVs(reinterpret_cast<const uint8_t*>(position), sizeof(position), reinterpret_cast<uint8_t*>(uv), sizeof(uv), 1, 200.0f,
                          100.0f, params);
        EXPECT_NEAR(uv[0], c.uv.x, 1e-6f) << "rotation " << c.rotation;
        EXPECT_NEAR(uv[1], c.uv.y, 1e-6f) << "rotation " << c.rotation;
    }
}

TEST_F(SpriteRenderDataTest, UpdateMeshWritesUVsOnceAndAsksForBuffers)
{
    SpriteRenderData data;
    SetQuad(data, {{0.5f, 0.25f}, {0, 0}}, {0, 1, 0});
    data.uvTransform = Vector4f(100, 50, 100, 25);
    // Without a texture there is no size to divide by, so the call must leave the geometry flag
    // set and the work is done by a later call.
    data.UpdateMesh(Vector2f(0, 0), Rectf(0, 0, 100, 50));
    EXPECT_TRUE(data.IsGeometryDirty()) << "no texture yet";
    data.texture = NewTexture(200, 100);
    data.UpdateMesh(Vector2f(0, 0), Rectf(0, 0, 100, 50));
    EXPECT_FALSE(data.IsGeometryDirty());
    // New UVs are in the mesh but not on the GPU, so the buffer flag stays set when the geometry
    // flag clears.
    EXPECT_TRUE(data.AreBuffersDirty());
    EXPECT_EQ(UVOf(data, 0), Vector2f(0.5f, 0.5f));
    // Changing the transform by hand does not set the flag, so the next update keeps the old UVs.
    // Code that edits this field has to mark the geometry as changed too.
    data.uvTransform = Vector4f(1, 0, 1, 0);
    data.UpdateMesh(Vector2f(0, 0), Rectf(0, 0, 100, 50));
    EXPECT_EQ(UVOf(data, 0), Vector2f(0.5f, 0.5f)) << "the geometry flag was clear";
}

TEST_F(SpriteRenderDataTest, AChangeCopiesABlockANodeHolds)
{
    SpriteRenderData data;
    SetQuad(data, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2});
    // Acquiring adds a reference for the caller, as a render node does. The block now has two
    // owners, and that is what makes the next change copy it.
    SharedMeshData* held = data.AcquireSharedMeshData();
    data.ResizeIndices(6);
    EXPECT_NE(data.GetSharedMeshData(), held);
    EXPECT_EQ(held->GetIndexCount(), 3u) << "the node's block is unchanged";
    EXPECT_EQ(data.GetSharedMeshData()->GetIndexCount(), 6u);
    // The data let go of the old block when it moved to its copy, so the test's reference is the
    // last one.
    EXPECT_EQ(held->GetRefCount(), 1);
    SharedMeshData* own = data.GetSharedMeshData();
    data.ResizeIndices(3);
    EXPECT_EQ(data.GetSharedMeshData(), own) << "an unshared block is edited in place";
    held->Release();

    // Writing never touches a held block either.
    SharedMeshData* again = data.AcquireSharedMeshData();
    WriteStreamThrough([&data](StreamWriteTransfer& writer) { data.Transfer(writer); });
    EXPECT_EQ(again->GetIndexCount(), 3u);
    again->Release();
}

TEST_F(SpriteRenderDataTest, BuffersAreMadeFromTheStreamsAndTheIndices)
{
    SpriteRenderData data;
    SetQuad(data, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 1, 2, 2, 1, 3});
    data.CreateMeshBuffers();
    EXPECT_FALSE(data.AreBuffersDirty());
    const MeshBuffers& buffers = *data.GetMeshBuffers();
    ASSERT_NE(buffers.m_Streams[0].buffer, nullptr);
    // The vertex buffer holds four vertices of the stream's stride, and the index buffer six
    // indices of two bytes, 12 in all.
    EXPECT_EQ(buffers.m_Streams[0].buffer->GetDesc().size, 4u * buffers.m_Streams[0].stride);
    ASSERT_NE(buffers.m_IndexBuffer, nullptr);
    EXPECT_EQ(buffers.m_IndexBuffer->GetDesc().size, 12u);
    EXPECT_NE(buffers.m_VertexFormat, nullptr);
    EXPECT_EQ(Calls("SetBufferName").size(), 2u);

    // No vertices: no vertex buffers, the index buffer all the same.
    SpriteRenderData indicesOnly;
    // This object has an index count but no vertices, so just one buffer can be made.
    indicesOnly.ResizeIndices(3);
    indicesOnly.CreateMeshBuffers();
    EXPECT_EQ(indicesOnly.GetMeshBuffers()->m_Streams[0].buffer, nullptr);
    EXPECT_NE(indicesOnly.GetMeshBuffers()->m_IndexBuffer, nullptr);
    int vertexBuffers = 0, indexBuffers = 0;
    // The device log still has the calls of both objects: a vertex and an index buffer from the
    // first, and one index buffer from the second.
    for (const std::string& line : device.LogOf({"SetBufferName"}))
    {
        vertexBuffers += line.find("Sprite-Mesh-VB") != std::string::npos;
        indexBuffers += line.find("Sprite-Mesh-IB") != std::string::npos;
    }
    EXPECT_EQ(vertexBuffers, 1);
    EXPECT_EQ(indexBuffers, 2);

    // A node keeps drawing the old record; a change gives the data a new one.
    data.GetMeshBuffers();
    MeshBuffers* held = const_cast<MeshBuffers*>(data.GetMeshBuffers());
    // The extra reference stands for a node that still draws with this record. It forces the
    // change below to give the data a new record and leave the buffers in this one alone.
    held->AddRef();
    data.MarkGeometryChanged();
    EXPECT_NE(data.GetMeshBuffers(), held);
    EXPECT_NE(held->m_IndexBuffer, nullptr);
    EXPECT_TRUE(data.IsGeometryDirty());
    held->ReleaseAll();
    held->Release();
}

// Render data as older versions stored it.
struct StoredVertexV1
{
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
    Vector3f pos;
    Vector2f uv;
};

// The version 1 render data, with plain vertex and index lists and no sub meshes. It reports the
// same type name as the current class, under which it is then read.
struct StoredRenderDataV1
{
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(texture, "texture");
        transfer.Transfer(alphaTexture, "alphaTexture");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Transfer(textureRect, "textureRect");
    }
    PPtr<Texture2D> texture, alphaTexture;
    std::vector<StoredVertexV1> vertices;
    std::vector<uint16_t> indices;
    // Four different values, so that a swapped or skipped field would show after reading.
    Rectf textureRect{1, 2, 3, 4};
};

TEST_F(SpriteRenderDataTest, VersionOneDataReadsAsOneSubMesh)
{
    StoredRenderDataV1 stored;
    for (int i = 0; i < 4; ++i)
        stored.vertices.push_back(StoredVertexV1{Vector3f(static_cast<float>(i), 1, 0), Vector2f(0.5f, static_cast<float>(i))});
    stored.indices = {0, 1, 2, 2, 1, 3};
    SpriteRenderData data;
    ReadUnderStoredLayout(stored, data);
    const SharedMeshData& mesh = *data.GetSharedMeshData();
    ASSERT_EQ(mesh.m_SubMeshes.size(), 1u);
    EXPECT_EQ(mesh.m_SubMeshes[0].indexCount, 6u);
    EXPECT_EQ(mesh.m_SubMeshes[0].vertexCount, 4u);
    EXPECT_EQ(mesh.m_SubMeshes[0].firstByte, 0u);
    EXPECT_EQ(mesh.m_SubMeshes[0].topology, 0);
    // The bounds are not worked out from the vertices while reading: x runs from 0 to 3 here, yet
    // the extent is zero.
    EXPECT_EQ(mesh.m_SubMeshes[0].localAABB.m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(mesh.m_VertexData.GetChannelMask(), kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
    EXPECT_EQ(mesh.GetIndexCount(), 6u);
    EXPECT_EQ(UVOf(data, 3), Vector2f(0.5f, 3));
    EXPECT_EQ(data.textureRect, Rectf(1, 2, 3, 4));

    // Without indices the geometry stays as it was.
    StoredRenderDataV1 noIndices = stored;
    noIndices.indices.clear();
    // Reads into the object that already holds the first mesh, so the six indices found afterwards
    // are the ones from before.
    ReadUnderStoredLayout(noIndices, data);
    EXPECT_EQ(data.GetSharedMeshData()->GetIndexCount(), 6u);
}

TEST_F(SpriteRenderDataTest, IndicesPastTheVerticesAreDropped)
{
    StoredRenderDataV1 stored;
    for (int i = 0; i < 3; ++i)
        stored.vertices.push_back(StoredVertexV1{Vector3f(0, 0, 0), Vector2f(0, 0)});
    // Three vertices allow indices 0 to 2, so the 3 is one too far.
    stored.indices = {0, 1, 3};
    SpriteRenderData data;
    ReadUnderStoredLayout(stored, data);
    // One bad index drops the whole list, not just its triangle, and the message is logged once.
    EXPECT_EQ(data.GetSharedMeshData()->GetIndexCount(), 0u);
    EXPECT_EQ(log.CountContaining("past its 3 vertices"), 1u);
}

} // namespace
