/*
 * Checks which input the mesh setters accept, what they log and what state they leave. The first
 * table runs each row on a fresh triangle mesh and then looks at the log and the mesh. Later tests
 * hold Mesh_SetUIVertexStreams to one standard: one mesh is built by clearing it and calling each
 * setter, another is written in a single call, and ExpectSameGeometry compares them. Some also
 * keep a reference to the mesh's shared data, to see that a write moves the mesh to another block,
 * new or spare, and leaves the held one alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Geometry/MeshScripting.h"
#include "Runtime/Graphics/Geometry/SpareMeshData.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using MeshScripting = MeshTest;

// Lays the points out in rows of 256, so that even 70000 of them have distinct positions with
// small whole coordinates. Point 300, for example, lies at (44, 1, 0).
std::vector<Vector3f> Grid(uint32_t count)
{
    std::vector<Vector3f> positions(count);
    for (uint32_t i = 0; i < count; ++i)
        positions[i] = Vector3f(static_cast<float>(i % 256), static_cast<float>(i / 256), 0.0f);
    return positions;
}

// A three-vertex mesh whose one triangle uses vertex 2, with colours and normals.
void MakeTriangle(Mesh& mesh)
{
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const Vector3f normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.SetNormals(normals, 3);
    const ColorRGBA32 colors[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    mesh.SetColors32(colors, 3);
    // The indices come after the vertices, because they are checked against the vertex count the
    // mesh has at that moment.
    SetIndices(mesh, 0, kPrimitiveTriangles, {0, 1, 2});
}

// One row of the table below: act runs on a fresh MakeTriangle mesh, then error is compared with
// the log, and check looks at what became of the mesh.
struct ScriptCase
{
    const char* name;
    std::function<void(Mesh&)> act;
    // The one error logged, or empty for none.
    std::string error;
    std::function<void(const Mesh&)> check;
};

TEST_F(MeshScripting, SettersCheckTheirInputAndChangeNothingWhenRefused)
{
    const std::vector<ScriptCase> cases = {
        {"65535 vertices are accepted",
         [](Mesh& mesh) {
             // 65535 is the highest count accepted; the next row has the first count that is
             // refused.
             const std::vector<Vector3f> positions = Grid(65535);
             mesh.SetVertices(positions.data(), 65535);
         },
         "", [](const Mesh& mesh) { EXPECT_EQ(mesh.GetVertexCount(), 65535u); }},
        {"65536 vertices are refused",
         [](Mesh& mesh) {
             const std::vector<Vector3f> positions = Grid(65536);
             mesh.SetVertices(positions.data(), 65536);
         },
         "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.",
         [](const Mesh& mesh) { EXPECT_EQ(mesh.GetVertexCount(), 3u); }},
        {"fewer vertices than the triangles use",
         [](Mesh& mesh) {
             // The triangle uses vertex 2, so with two vertices its index would point past the
             // end. The whole call is refused and the three old vertices stay.
             const std::vector<Vector3f> positions = Grid(2);
             mesh.SetVertices(positions.data(), 2);
         },
         "Mesh.vertices is too small. The supplied array has less vertices than are referenced by the triangles array.",
         [](const Mesh& mesh) { EXPECT_EQ(mesh.GetVertexCount(), 3u); }},
        {"growing to 5 vertices gives white colours and zero normals",
         [](Mesh& mesh) {
             // Growing keeps the data of the old vertices and needs values for the new ones: white
             // for colours, zero for normals. Vertex 2 is the last old vertex, 3 and 4 are new.
             const std::vector<Vector3f> positions = Grid(5);
             mesh.SetVertices(positions.data(), 5);
         },
         "",
         [](const Mesh& mesh) {
             dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
             mesh.GetColors32(colors);
             ASSERT_EQ(colors.size(), 5u);
             EXPECT_EQ(colors[2], ColorRGBA32(9, 10, 11, 12));
             EXPECT_EQ(colors[3], ColorRGBA32(255, 255, 255, 255));
             EXPECT_EQ(colors[4], ColorRGBA32(255, 255, 255, 255));
             dynamic_array<uint8_t> normals(kMemTempAlloc);
             Mesh_GetArrayFromChannel(mesh, kShaderChannelNormal, 0, 3, normals);
             // The channel comes back as raw bytes, three floats to a vertex: n[2] is the z of
             // vertex 0 and n[4 * 3 + 2], or n[14], the z of vertex 4.
             const float* n = reinterpret_cast<const float*>(normals.data());
             EXPECT_EQ(n[2], 1.0f);
             EXPECT_EQ(n[4 * 3 + 2], 0.0f);
             EXPECT_EQ(mesh.GetIndexCount(), 3u);
         }},
        {"normals of the wrong count",
         [](Mesh& mesh) {
             // Two normals for three vertices. The refusal must not cost the mesh the normals it
             // already has, unlike the empty array in the next row, which is a request to remove
             // them.
             const Vector3f normals[2] = {{1, 0, 0}, {1, 0, 0}};
             mesh.SetNormals(normals, 2);
         },
         "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
         [](const Mesh& mesh) { EXPECT_TRUE(mesh.GetVertexData().HasChannel(kShaderChannelNormal)); }},
        {"empty normals remove the channel", [](Mesh& mesh) { mesh.SetNormals(nullptr, 0); }, "",
         [](const Mesh& mesh) { EXPECT_FALSE(mesh.GetVertexData().HasChannel(kShaderChannelNormal)); }},
        {"4 triangle indices are refused",
         [](Mesh& mesh) {
             // The same count of four is refused for triangles and accepted for lines in the next
             // row, as 4 is a multiple of 2 but not of 3. The rule follows the topology, not the
             // setter.
             const int32_t indices[4] = {0, 1, 2, 0};
             EXPECT_EQ(mesh.SetIndices(indices, 4, 0, kPrimitiveTriangles, kMeshIndicesDefault), 0);
         },
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
         [](const Mesh& mesh) { EXPECT_EQ(mesh.GetIndexCount(), 3u); }},
        {"4 line indices are accepted",
         [](Mesh& mesh) {
             const int32_t indices[4] = {0, 1, 1, 2};
             EXPECT_EQ(mesh.SetIndices(indices, 4, 0, kPrimitiveLines, kMeshIndicesDefault), 1);
         },
         "",
         [](const Mesh& mesh) {
             EXPECT_EQ(mesh.GetIndexCount(), 4u);
             EXPECT_EQ(mesh.GetSubMesh(0).topology, kPrimitiveLines);
         }},
        {"an index past the vertices",
         [](Mesh& mesh) {
             // With three vertices the highest valid index is 2, so 3 is the first one out of
             // range.
             const int32_t indices[3] = {0, 1, 3};
             mesh.SetTriangles(indices, 3, 0, kPrimitiveTriangles, true);
         },
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 3",
         [](const Mesh& mesh) { EXPECT_EQ(IndicesOf(mesh), (std::vector<uint16_t>{0, 1, 2})); }},
        {"a sub-mesh out of range",
         [](Mesh& mesh) {
             // The mesh has one sub-mesh, so 1 is already out of range. The setter does not add
             // sub-meshes by itself; the SetIndices helper of these tests does that before it
             // calls the mesh.
             const int32_t indices[3] = {0, 1, 2};
             mesh.SetTriangles(indices, 3, 1, kPrimitiveTriangles, true);
         },
         "Failed setting triangles. Submesh index is out of bounds.", [](const Mesh& mesh) { EXPECT_EQ(mesh.GetSubMeshCount(), 1); }},
        {"null indices", [](Mesh& mesh) { mesh.SetIndices(nullptr, 3, 0, kPrimitiveTriangles, kMeshIndicesDefault); },
         "failed setting triangles. triangles is NULL", [](const Mesh& mesh) { EXPECT_EQ(mesh.GetIndexCount(), 3u); }},
        {"SetTrianglesImpl with sub-mesh -1 leaves one sub-mesh",
         [](Mesh& mesh) {
             // The helper first grows the mesh to three sub-meshes, so that the drop to one can be
             // seen. With -1 the six indices replace the geometry of the whole mesh instead of one
             // sub-mesh.
             SetIndices(mesh, 2, kPrimitiveTriangles, {2, 1, 0});
             const int32_t indices[6] = {0, 1, 2, 2, 1, 0};
             Mesh_SetTrianglesImpl(mesh, -1, indices, 6, true);
         },
         "",
         [](const Mesh& mesh) {
             EXPECT_EQ(mesh.GetSubMeshCount(), 1);
             EXPECT_EQ(IndicesOf(mesh), (std::vector<uint16_t>{0, 1, 2, 2, 1, 0}));
         }},
        {"uv of dimension 3 read back with dimension 2",
         [](Mesh& mesh) {
             // Reading fewer components than are stored drops the rest of each vertex: of 1, 2, 3
             // only 1 and 2 are returned, so 3, 6 and 9 are missing from the result. The stored
             // channel keeps its dimension of 3.
             const float uv[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
             Mesh_SetArrayForChannel(mesh, kShaderChannelTexCoord1, 0, 3, uv, 3);
         },
         "",
         [](const Mesh& mesh) {
             EXPECT_EQ(mesh.GetVertexData().GetChannel(kShaderChannelTexCoord1).dimension, 3);
             dynamic_array<uint8_t> bytes(kMemTempAlloc);
             ASSERT_TRUE(Mesh_GetArrayFromChannel(mesh, kShaderChannelTexCoord1, 0, 2, bytes));
             ASSERT_EQ(bytes.size(), 3 * 2 * sizeof(float));
             const float* uv = reinterpret_cast<const float*>(bytes.data());
             EXPECT_EQ(std::vector<float>(uv, uv + 6), (std::vector<float>{1, 2, 4, 5, 7, 8}));
         }},
        {"uv of dimension 5 does nothing",
         [](Mesh& mesh) {
             // Unlike the refusals above, this one logs nothing; it shows only in the channel not
             // being there.
             const float uv[15] = {};
             Mesh_SetArrayForChannel(mesh, kShaderChannelTexCoord0, 0, 5, uv, 3);
         },
         "", [](const Mesh& mesh) { EXPECT_FALSE(Mesh_HasChannel(mesh, kShaderChannelTexCoord0)); }},
        {"float colours replace the byte colours",
         [](Mesh& mesh) {
             // The format changes from bytes to floats, and the flag for device order has to go
             // with the byte colours. Reading as bytes converts on the way out: the alpha of 0.5
             // is 127.5 of 255 and comes back as 128.
             const ColorRGBAf colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}};
             mesh.SetColors(colors, 3);
         },
         "",
         [](const Mesh& mesh) {
             EXPECT_EQ(mesh.GetVertexData().GetChannel(kShaderChannelColor).format, kVertexFormatFloat);
             EXPECT_EQ(mesh.GetState() & kMeshColorsInDeviceOrder, 0);
             dynamic_array<ColorRGBA32> bytes(kMemTempAlloc);
             mesh.GetColors32(bytes);
             EXPECT_EQ(bytes[2], ColorRGBA32(0, 0, 255, 128));
         }},
    };
    for (const ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& mesh = NewMesh();
        MakeTriangle(mesh);
        // The log is opened after MakeTriangle, so that it is act whose messages are counted.
        CapturedLog log;
        c.act(mesh);
        // The streamed front() is evaluated only when the expectation fails, which means there is
        // an entry to show; on an empty log it is not reached.
        if (c.error.empty())
            EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
        else
        {
            ASSERT_EQ(log.Entries().size(), 1u);
            EXPECT_EQ(log.Entries()[0].message, c.error);
        }
        c.check(mesh);
    }
}

TEST_F(MeshScripting, RefusalsNameTheMeshAndReadsOutOfRangeLog)
{
    Mesh& mesh = NewMesh("Rock");
    MakeTriangle(mesh);
    CapturedLog log;
    const std::vector<Vector3f> positions = Grid(70000);
    mesh.SetVertices(positions.data(), 70000);
    ASSERT_EQ(log.Entries().size(), 1u);
    // The entry carries the instance ID, which ties the message to the mesh it is about.
    EXPECT_EQ(log.Entries()[0].instanceID, mesh.GetInstanceID());
    log.Clear();
    dynamic_array<int32_t> indices(kMemTempAlloc);
    // The mesh has one sub-mesh, so 4 is out of range. The read logs and leaves the output empty.
    mesh.GetIndices(indices, 4);
    EXPECT_TRUE(indices.empty());
    // These two are called directly and log although the mesh is still readable here. The sets are
    // numbered from one in the message, so kShaderChannelTexCoord2, the third set, appears as uv3.
    Mesh_PrintErrorCantAccessMesh(mesh, kShaderChannelTexCoord2);
    Mesh_PrintErrorCantAccessMeshForIndices(mesh);
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_EQ(log.Entries()[0].message, "Failed getting indices. Submesh index is out of bounds.");
    EXPECT_EQ(log.Entries()[1].message, "Not allowed to access uv3 on mesh 'Rock' (isReadable is false; Read/Write must be enabled in import settings)");
    EXPECT_EQ(log.Entries()[2].message,
              "Not allowed to access triangles/indices on mesh 'Rock' (isReadable is false; Read/Write must be enabled in import settings)");
    log.Clear();
    // Comes last, because the checks above are made on a readable mesh.
    mesh.SetIsReadable(false);
    Mesh_RecalculateBounds(mesh);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Not allowed to call RecalculateBounds() on mesh 'Rock'");
}

TEST_F(MeshScripting, SettersMarkTheMeshDirtyAndClearKeepsTheLayoutWhenAsked)
{
    Mesh& mesh = NewMesh();
    MakeTriangle(mesh);
    // Updating the buffers leaves nothing dirty, so the flags seen after SetTangents come from
    // that call alone.
    mesh.UpdateMeshBuffers();
    ASSERT_FALSE(mesh.HasDirtyBuffers());
    const Vector4f tangents[3] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}};
    mesh.SetTangents(tangents, 3);
    // Masking with both flags proves two things at once: the vertices are marked dirty and the
    // indices are not, since tangents do not touch the index buffer.
    EXPECT_EQ(mesh.GetState() & (kMeshVerticesDirty | kMeshIndicesDirty), kMeshVerticesDirty);
    const uint32_t channels = mesh.GetChannelMask();
    // Keeping the layout means the channels stay while vertices and indices go, and one empty
    // sub-mesh remains. The mesh is filled again below, so that Clear(false) has channels to drop.
    mesh.Clear(true);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_EQ(mesh.GetChannelMask(), channels);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1);
    EXPECT_EQ(mesh.GetIndexCount(), 0u);
    MakeTriangle(mesh);
    mesh.Clear(false);
    EXPECT_EQ(mesh.GetChannelMask(), 0u);
}
// A renderer still holds the block: Clear leaves that block whole and gives
// the mesh one that keeps only what Clear keeps.
TEST_F(MeshScripting, ClearWhileAnotherHolderReadsTheBlockLeavesThatBlockAsItWas)
{
    for (const bool keepLayout : {true, false})
    {
        SCOPED_TRACE(keepLayout ? "keeping the layout" : "dropping the layout");
        Mesh& mesh = NewMesh();
        MakeTriangle(mesh);
        // Bind poses are among the things Clear keeps, so this one shows whether the mesh's new
        // block received them.
        mesh.GetWritableBindPoses().push_back(Matrix4x4f::identity);
        const uint32_t channels = mesh.GetChannelMask();
        // With a second reference on the block, Clear may not empty it in place. The reference
        // belongs to the test, which gives it back with held->Release() once it has finished
        // looking.
        SharedMeshData* held = mesh.AcquireSharedMeshData();

        mesh.Clear(keepLayout);
        EXPECT_NE(&mesh.GetSharedMeshData(), held);
        EXPECT_EQ(held->GetVertexCount(), 3u);
        EXPECT_EQ(held->GetIndexCount(), 3u);
        EXPECT_EQ(held->m_VertexData.GetChannelMask(), channels);
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
        EXPECT_EQ(mesh.GetIndexCount(), 0u);
        EXPECT_EQ(mesh.GetSubMeshCount(), 1);
        EXPECT_EQ(mesh.GetChannelMask(), keepLayout ? channels : 0u);
        EXPECT_EQ(mesh.GetSharedMeshData().m_BindPose.size(), 1u);
        // A count of 1 shows that the new block belongs to the mesh alone; held is a different
        // block with its own count.
        EXPECT_EQ(mesh.GetSharedMeshData().GetRefCount(), 1);

        // Filled again, the kept layout takes the same channels.
        MakeTriangle(mesh);
        EXPECT_EQ(mesh.GetChannelMask(), channels);
        EXPECT_EQ(held->GetVertexCount(), 3u);
        held->Release();
    }
}

// Four vertices of a quad in every stream the UI writes, two triangles.
struct UIQuad
{
    // Vertex 2 is the only one with z = 1 and vertex 3 the only one with z = -1, so leaving either
    // out of the bounds changes the box.
    Vector3f positions[4] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 1}, {0, 3, -1}};
    ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    Vector2f uvs[4][4] = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}}, {{4, 0}, {5, 0}, {5, 1}, {4, 1}}, {{6, 6}, {7, 6}, {7, 7}, {6, 7}}};
    Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    Vector4f tangents[4] = {{1, 0, 0, -1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    int32_t indices[6] = {0, 1, 2, 2, 3, 0};

    // The returned struct points into this quad and copies none of the arrays. The quad has to
    // outlive it, and a later change to the quad shows through streams that were built before.
    MeshUIVertexStreams Streams(uint32_t indexCount = 6) const
    {
        MeshUIVertexStreams streams;
        streams.positions = positions;
        streams.colors = colors;
        for (int set = 0; set < 4; ++set)
            streams.uvs[set] = uvs[set];
        streams.normals = normals;
        streams.tangents = tangents;
        streams.vertexCount = 4;
        streams.indices = indices;
        streams.indexCount = indexCount;
        return streams;
    }
    // What the UI wrote before the one write: clear, each stream, the
    // triangles without their own bounds, then the bounds.
    void WriteStepByStep(Mesh& mesh) const
    {
        // This sequence is the yardstick for the single write. The vertices come directly after
        // Clear, because the setters below need a vertex count of 4 to match.
        mesh.Clear(true);
        mesh.SetVertices(positions, 4);
        mesh.SetColors32(colors, 4);
        // SetUv takes floats and a dimension, so each set is passed from the x of its first
        // element. This relies on a Vector2f being two floats in a row.
        for (int set = 0; set < 4; ++set)
            mesh.SetUv(set, &uvs[set][0].x, 2, 4);
        mesh.SetNormals(normals, 4);
        mesh.SetTangents(tangents, 4);
        Mesh_SetTrianglesImpl(mesh, 0, indices, 6, false);
        Mesh_RecalculateBounds(mesh);
    }
};

// Nine vertices with float colours and two sub-meshes, the second drawing one triangle.
void MakeOtherGeometry(Mesh& mesh)
{
    const std::vector<Vector3f> positions = Grid(9);
    mesh.SetVertices(positions.data(), 9);
    const std::vector<ColorRGBAf> colors(9, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    mesh.SetColors(colors.data(), 9);
    // The setter refuses a sub-mesh that does not exist, so the count is raised before sub-mesh 1
    // is filled. Its triangle uses vertex 8, the last of the nine.
    mesh.SetSubMeshCount(2, false);
    const int32_t triangles[] = {0, 1, 8};
    mesh.SetTriangles(triangles, 3, 1, kPrimitiveTriangles, true);
}

// No tolerance is given, so both ways of writing a mesh have to arrive at the same numbers.
void ExpectSameBox(const AABB& a, const AABB& b, const char* what)
{
    EXPECT_EQ(a.GetCenter(), b.GetCenter()) << what;
    EXPECT_EQ(a.GetExtent(), b.GetExtent()) << what;
}

// The vertex data, layout, indices, sub-mesh, bounds and state of two meshes agree.
void ExpectSameGeometry(const Mesh& a, const Mesh& b)
{
    const VertexData& va = a.GetVertexData();
    const VertexData& vb = b.GetVertexData();
    ASSERT_EQ(va.GetVertexCount(), vb.GetVertexCount());
    ASSERT_EQ(va.GetChannelMask(), vb.GetChannelMask());
    // Equal bytes mean equal vertices only when each channel has the same stream, offset, format
    // and dimension, so the layout is compared before the data.
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& ca = va.GetChannel(channel);
        const ChannelInfo& cb = vb.GetChannel(channel);
        EXPECT_EQ(ca.stream, cb.stream) << channel;
        EXPECT_EQ(ca.offset, cb.offset) << channel;
        EXPECT_EQ(ca.format, cb.format) << channel;
        EXPECT_EQ(ca.dimension, cb.dimension) << channel;
    }
    // The sizes are asserted first, as memcmp reads the size of the first block from both. A
    // failed ASSERT leaves just this helper; the test that called it goes on with its next
    // statement.
    ASSERT_EQ(va.GetDataSize(), vb.GetDataSize());
    EXPECT_EQ(std::memcmp(va.GetDataPtr(), vb.GetDataPtr(), va.GetDataSize()), 0);
    ASSERT_EQ(a.GetSubMeshCount(), b.GetSubMeshCount());
    const SubMesh& sa = a.GetSubMesh(0);
    const SubMesh& sb = b.GetSubMesh(0);
    EXPECT_EQ(sa.indexCount, sb.indexCount);
    EXPECT_EQ(sa.topology, sb.topology);
    EXPECT_EQ(sa.firstVertex, sb.firstVertex);
    EXPECT_EQ(sa.vertexCount, sb.vertexCount);
    ExpectSameBox(sa.localAABB, sb.localAABB, "sub-mesh bounds");
    ExpectSameBox(a.GetLocalAABB(), b.GetLocalAABB(), "mesh bounds");
    EXPECT_EQ(a.GetSharedMeshData().m_IndexBuffer.size(), b.GetSharedMeshData().m_IndexBuffer.size());
    EXPECT_EQ(std::memcmp(a.GetSharedMeshData().m_IndexBuffer.data(), b.GetSharedMeshData().m_IndexBuffer.data(), a.GetSharedMeshData().m_IndexBuffer.size()), 0);
    // The dirty flags are part of the result: a write that left them unset would not ask for the
    // same buffer updates as the steps. The mask leaves the other state bits out of the
    // comparison.
    EXPECT_EQ(a.GetState() & (kMeshVerticesDirty | kMeshIndicesDirty | kMeshColorsInDeviceOrder),
              b.GetState() & (kMeshVerticesDirty | kMeshIndicesDirty | kMeshColorsInDeviceOrder));
}

// From an empty mesh, a mesh of other geometry (float colours, more vertices,
// two sub-meshes, a blend shape), and a mesh that already holds the quad, the
// one write leaves what the steps leave; over a fitting layout it keeps the block.
TEST_F(MeshScripting, TheUIStreamsInOneWriteLeaveWhatClearAndEachSetterLeave)
{
    const UIQuad quad;
    struct Start
    {
        const char* name;
        std::function<void(Mesh&)> make;
    };
    const Start starts[] = {
        {"an empty mesh", [](Mesh&) {}},
        {"other geometry",
         [](Mesh& mesh) {
             MakeOtherGeometry(mesh);
             mesh.GetWritableBlendShapeData().vertices.push_back(BlendShapeVertex{});
         }},
        {"the quad already", [&quad](Mesh& mesh) { quad.WriteStepByStep(mesh); }},
        {"two streams", [](Mesh& mesh) { mesh.ResizeVertices(4, kShaderChannelMaskAll, 0, kDefaultChannelFormats, kSplitStreamChannels); }},
    };
    for (const Start& start : starts)
    {
        SCOPED_TRACE(start.name);
        // Both meshes get the same start, because the steps begin with Clear(true), which keeps
        // the old layout. What they leave can therefore depend on what was there before.
        Mesh& expected = NewMesh();
        start.make(expected);
        quad.WriteStepByStep(expected);
        Mesh& written = NewMesh();
        start.make(written);
        // Taken before the write, to be compared after it. The quad and the two-stream mesh
        // already have four vertices, so their block has to be written over in place. The empty
        // mesh and the one of nine vertices carry no such demand.
        const uint8_t* blockBefore = written.GetVertexData().GetDataPtr();
        const bool fitted = written.GetVertexCount() == 4;
        ASSERT_TRUE(Mesh_SetUIVertexStreams(written, quad.Streams()));
        ExpectSameGeometry(written, expected);
        EXPECT_TRUE(written.GetBlendShapeData().vertices.empty());
        if (fitted)
            EXPECT_EQ(written.GetVertexData().GetDataPtr(), blockBefore) << "the block is kept";
    }
}

// The sub-mesh's bounds cover the vertices its triangles use, whatever the
// order the triangles first use them in, as the steps find them.
TEST_F(MeshScripting, TheUIStreamsWriteBoundsTheSubMeshByTheVerticesItsTrianglesUse)
{
    struct Order
    {
        const char* name;
        int32_t indices[6];
    };
    // The last two rows leave a vertex out. In {0, 1, 2, 0, 2, 1} it is vertex 3, the last, so the
    // used vertices are still a run from 0. In {0, 1, 3, 3, 1, 0} it is vertex 2, which leaves a
    // gap between the used ones. Since vertices 2 and 3 are the extremes in z, the box shows which
    // of them were counted.
    const Order orders[] = {
        {"every vertex in order", {0, 1, 2, 2, 3, 0}},
        {"every vertex out of order", {2, 1, 0, 0, 3, 2}},
        {"three vertices in order", {0, 1, 2, 0, 2, 1}},
        {"three vertices skipping one", {0, 1, 3, 3, 1, 0}},
    };
    for (const Order& order : orders)
    {
        SCOPED_TRACE(order.name);
        UIQuad quad;
        std::copy(order.indices, order.indices + 6, quad.indices);
        Mesh& expected = NewMesh();
        quad.WriteStepByStep(expected);
        Mesh& written = NewMesh();
        ASSERT_TRUE(Mesh_SetUIVertexStreams(written, quad.Streams()));
        ExpectSameGeometry(written, expected);
    }
}

// Quads written one after another, as a text's glyphs are, and the same
// quads with one vertex left unused (its every index moved to its quad's
// neighbour, its position far outside the others): the sub-mesh's range and
// bounds are those the steps find, for every vertex of one to five quads.
TEST_F(MeshScripting, TheUIStreamsWriteBoundsQuadsInVertexOrderAndQuadsMissingAVertex)
{
    // A dropped value of -1 stands for no vertex. Each number of quads thus gets 4 * quads + 1
    // rounds, 65 in total for one to five quads.
    for (uint32_t quads = 1; quads <= 5; ++quads)
        for (int32_t dropped = -1; dropped < static_cast<int32_t>(quads * 4); ++dropped)
        {
            SCOPED_TRACE("quads " + std::to_string(quads) + " dropped " + std::to_string(dropped));
            const uint32_t count = quads * 4;
            // At most 20 vertices are needed, which fall in the first row of the grid, so vertex i
            // lies at (i, 0, 0). The ends of the box then tell which first and last vertex were
            // counted.
            std::vector<Vector3f> positions = Grid(count);
            const std::vector<ColorRGBA32> colors(count, ColorRGBA32(1, 2, 3, 4));
            const std::vector<Vector2f> uvs(count, Vector2f(0.5f, 0.25f));
            const std::vector<Vector3f> normals(count, Vector3f(0, 0, -1));
            const std::vector<Vector4f> tangents(count, Vector4f(1, 0, 0, -1));
            std::vector<int32_t> indices;
            // Two triangles to a quad: the quad that starts at vertex 4 gives 4, 5, 6, 6, 7, 4.
            for (int32_t first = 0; first < static_cast<int32_t>(count); first += 4)
                for (const int32_t corner : {0, 1, 2, 2, 3, 0})
                    indices.push_back(first + corner);
            if (dropped >= 0)
            {
                positions[static_cast<size_t>(dropped)] = Vector3f(1000.0f, -1000.0f, 1000.0f);
                // Flipping the lowest bit swaps 0 with 1 and 2 with 3 within a quad, and cannot
                // leave the quad since each starts at a multiple of 4: index 6 becomes 7, and 5
                // becomes 4. Some triangles then name a vertex twice, which both ways of writing
                // have to accept.
                for (int32_t& index : indices)
                    if (index == dropped)
                        index = dropped ^ 1;
            }
            MeshUIVertexStreams streams;
            streams.positions = positions.data();
            streams.colors = colors.data();
            for (int set = 0; set < 4; ++set)
                streams.uvs[set] = uvs.data();
            streams.normals = normals.data();
            streams.tangents = tangents.data();
            streams.vertexCount = count;
            streams.indices = indices.data();
            streams.indexCount = static_cast<uint32_t>(indices.size());

            // The same order of calls as UIQuad::WriteStepByStep, spelled out because that one is
            // fixed at four vertices and six indices.
            Mesh& expected = NewMesh();
            expected.Clear(true);
            expected.SetVertices(positions.data(), count);
            expected.SetColors32(colors.data(), count);
            for (int set = 0; set < 4; ++set)
                expected.SetUv(set, &uvs[0].x, 2, count);
            expected.SetNormals(normals.data(), count);
            expected.SetTangents(tangents.data(), count);
            Mesh_SetTrianglesImpl(expected, 0, indices.data(), streams.indexCount, false);
            Mesh_RecalculateBounds(expected);
            Mesh& written = NewMesh();
            ASSERT_TRUE(Mesh_SetUIVertexStreams(written, streams));
            ExpectSameGeometry(written, expected);
        }
}

// Where the steps would log or refuse, the one write declines and leaves the
// mesh as it was; a block another holder reads stays that holder's.
TEST_F(MeshScripting, TheUIStreamsWriteDeclinesWhatTheStepsWouldRefuseAndLeavesAHeldBlock)
{
    const UIQuad quad;
    struct Refusal
    {
        const char* name;
        // Receives both the mesh and the streams, since the reason to decline can lie in either.
        std::function<void(Mesh&, MeshUIVertexStreams&)> spoil;
    };
    // The streams keep just a pointer, so these arrays live outside the table and are still there
    // when the write reads them. With four vertices, 4 is the first index too high. The -1 needs a
    // check of its own, because a signed comparison with the upper bound alone would let it pass.
    int32_t outOfRange[6] = {0, 1, 4, 0, 1, 2};
    int32_t negative[6] = {0, 1, -1, 0, 1, 2};
    const Refusal refusals[] = {
        {"an unreadable mesh", [](Mesh& mesh, MeshUIVertexStreams&) { mesh.SetIsReadable(false); }},
        {"no vertices", [](Mesh&, MeshUIVertexStreams& s) { s.vertexCount = 0; }},
        {"more vertices than a mesh takes", [](Mesh&, MeshUIVertexStreams& s) { s.vertexCount = 65536; }},
        {"indices not in triangles", [](Mesh&, MeshUIVertexStreams& s) { s.indexCount = 5; }},
        {"an index past the vertices", [&](Mesh&, MeshUIVertexStreams& s) { s.indices = outOfRange; }},
        {"a negative index", [&](Mesh&, MeshUIVertexStreams& s) { s.indices = negative; }},
        {"a missing stream", [](Mesh&, MeshUIVertexStreams& s) { s.uvs[2] = nullptr; }},
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.name);
        Mesh& mesh = NewMesh();
        MakeTriangle(mesh);
        const uint32_t channels = mesh.GetChannelMask();
        MeshUIVertexStreams streams = quad.Streams();
        refusal.spoil(mesh, streams);
        CapturedLog log;
        // Declining is told by the return value alone: nothing is logged, and the triangle mesh
        // keeps its counts and its channels.
        EXPECT_FALSE(Mesh_SetUIVertexStreams(mesh, streams));
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(mesh.GetVertexCount(), 3u);
        EXPECT_EQ(mesh.GetIndexCount(), 3u);
        EXPECT_EQ(mesh.GetChannelMask(), channels);
    }

    Mesh& mesh = NewMesh();
    quad.WriteStepByStep(mesh);
    SharedMeshData* held = mesh.AcquireSharedMeshData();
    // The bytes are copied out before the write, as comparing the held block with itself
    // afterwards would prove nothing.
    const std::vector<uint8_t> heldBytes(held->m_VertexData.GetDataPtr(), held->m_VertexData.GetDataPtr() + held->m_VertexData.GetDataSize());
    UIQuad moved;
    moved.positions[0] = Vector3f(-5, -5, -5);
    ASSERT_TRUE(Mesh_SetUIVertexStreams(mesh, moved.Streams()));
    EXPECT_NE(&mesh.GetSharedMeshData(), held);
    EXPECT_EQ(std::vector<uint8_t>(held->m_VertexData.GetDataPtr(), held->m_VertexData.GetDataPtr() + held->m_VertexData.GetDataSize()), heldBytes);
    EXPECT_EQ(held->GetIndexCount(), 6u);
    // The box of the moved quad runs from -5 to 2 in x, -5 to 3 in y and -5 to 1 in z, which puts
    // its centre at (-1.5, -1, -2). Before the move the centre was (1, 1.5, 0), so bounds left
    // over from the first write would show.
    EXPECT_EQ(mesh.GetLocalAABB().GetCenter(), Vector3f(-1.5f, -1.0f, -2.0f));
    EXPECT_EQ(mesh.GetSharedMeshData().GetRefCount(), 1);
    held->Release();
}
// A block given up by its mesh while the caller still holds it: a spare once
// returned (count 1, the old contents).
SharedMeshData* GiveUpBlock(Mesh& mesh)
{
    // The reference is taken before the clear: with a second holder, Clear moves the mesh to
    // another block and leaves this one filled, whereas clearing first would lose the contents.
    // The caller then owns the one remaining reference and has to return or release it.
    SharedMeshData* data = mesh.AcquireSharedMeshData();
    mesh.Clear(false);
    return data;
}

// Does nothing when called. What counts for the test is that a listener is registered at all.
struct QuietListener : MeshListener
{
    void OnMeshDeleted(Mesh&) override {}
    void OnMeshBoundsRecomputed(Mesh&) override {}
};

// A mesh whose block a holder still reads writes the UI streams into a spare
// block when there is one, and the result is what clearing and each setter
// leave: the layout of the mesh (not of the spare), the mesh's own bind poses,
// none of the spare's skin, sub-meshes or indices. A spare of the same size
// keeps its block. A spare under another label is not taken, nor is any by a
// mesh whose changes a listener hears or whose vertices lost their block.
TEST_F(MeshScripting, AHeldMeshWritesTheUIStreamsIntoASpareAsTheStepsWould)
{
    // The store of spares outlives a single test, so leftovers would upset the count of 1 asserted
    // in each round.
    SpareMeshData_ReleaseAll();
    UIQuad quad;
    UIQuad other;
    // The spare made from this quad differs from the written one in its positions and one colour,
    // so bytes left over from the spare would show in the comparison.
    for (Vector3f& position : other.positions)
        position = position * 7.0f + Vector3f(1, 2, 3);
    other.colors[1] = ColorRGBA32(200, 100, 50, 25);
    auto withBindPoses = [&quad](Mesh& mesh) {
        quad.WriteStepByStep(mesh);
        // The second pose is marked with a 5 so that it differs from the identity poses of the
        // spare of other geometry. Poses taken from the spare instead of the mesh would fail the
        // comparison below.
        mesh.GetWritableBindPoses().resize_initialized(2, Matrix4x4f::identity);
        mesh.GetWritableBindPoses()[1].Get(0, 3) = 5.0f;
    };
    auto twoStreams = [](Mesh& mesh) {
        // Spreads the channels over two vertex streams. This is used once as the mesh and once as
        // the spare, to show that the layout follows the mesh in both directions.
        mesh.ResizeVertices(4, kShaderChannelMaskAll, 0, kDefaultChannelFormats, kSplitStreamChannels);
        SetIndices(mesh, 0, kPrimitiveTriangles, {0, 1, 2});
    };
    auto sameSize = [this, &other]() {
        Mesh& giver = NewMesh("giver");
        other.WriteStepByStep(giver);
        return GiveUpBlock(giver);
    };
    auto otherGeometry = [this]() {
        Mesh& giver = NewMesh("giver");
        MakeOtherGeometry(giver);
        // Skin and a third bind pose are data that the steps would not leave on the written mesh,
        // so they must not come along with the spare's block.
        giver.GetWritableSkin().resize_initialized(9, BoneWeights4{{1, 0, 0, 0}, {0, 0, 0, 0}});
        giver.GetWritableBindPoses().resize_initialized(3, Matrix4x4f::identity);
        return GiveUpBlock(giver);
    };
    auto twoStreamSpare = [this, &twoStreams]() {
        Mesh& giver = NewMesh("giver");
        twoStreams(giver);
        return GiveUpBlock(giver);
    };
    // Creates a block under another memory label than the meshes use. It starts with a count of 1,
    // as a block given up by a mesh has.
    auto otherLabel = []() { return SharedMeshData::Create(kMemTempAlloc); };
    auto noBlock = [&quad](Mesh& mesh) {
        quad.WriteStepByStep(mesh);
        // Lets go of the vertex data after the quad was written, so a later look at its pointer
        // may find null.
        mesh.GetWritableVertexData().ReleaseData();
    };
    // The start makes the mesh, and spare makes the block to put in the store. The flag listened
    // adds a listener to the mesh before the write, and taken tells whether the mesh should end up
    // on the spare.
    struct Case
    {
        const char* name;
        std::function<void(Mesh&)> start;
        std::function<SharedMeshData*()> spare;
        bool listened;
        bool taken;
    };
    const Case cases[] = {
        {"a spare of the same size", withBindPoses, sameSize, false, true},
        {"a spare of other geometry", withBindPoses, otherGeometry, false, true},
        {"a spare in two streams", withBindPoses, twoStreamSpare, false, true},
        {"a mesh in two streams", twoStreams, sameSize, false, true},
        {"an empty mesh", [](Mesh&) {}, otherGeometry, false, true},
        {"a spare under another label", withBindPoses, otherLabel, false, false},
        {"a mesh a listener hears", withBindPoses, sameSize, true, false},
        {"vertices without their block", noBlock, sameSize, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& expected = NewMesh();
        c.start(expected);
        // The expected mesh is held as well, so the steps run under the same condition and have to
        // move to another block too.
        SharedMeshData* expectedHeld = expected.AcquireSharedMeshData();
        quad.WriteStepByStep(expected);

        Mesh& written = NewMesh();
        c.start(written);
        SharedMeshData* held = written.AcquireSharedMeshData();
        // Vertex data without a block counts as an empty list of bytes, which lets the comparison
        // before and after the write cover that case too.
        auto bytesOf = [](const SharedMeshData& data) {
            const uint8_t* block = data.m_VertexData.GetDataPtr();
            return block != nullptr ? std::vector<uint8_t>(block, block + data.m_VertexData.GetDataSize()) : std::vector<uint8_t>();
        };
        const std::vector<uint8_t> heldBytes = bytesOf(*held);
        QuietListener listener;
        if (c.listened)
            written.AddListener(listener);
        SharedMeshData* spare = c.spare();
        ASSERT_EQ(spare->GetRefCount(), 1);
        // Read before the spare is returned, because the return gives up the test's reference.
        // From then on the two pointers are compared but not followed.
        const uint8_t* spareBlock = spare->m_VertexData.GetDataPtr();
        // A vertex of the quad takes 76 bytes: 12 for the position, 12 for the normal, 16 for the
        // tangent, 4 for the colour and 8 for each of four texture coordinate sets. Four vertices
        // make 304 bytes.
        const bool spareFits = spare->m_VertexData.GetDataSize() == 4u * 76u;
        SpareMeshData_Return(spare);
        ASSERT_EQ(SpareMeshData_Count(), 1);

        ASSERT_TRUE(Mesh_SetUIVertexStreams(written, quad.Streams()));
        ExpectSameGeometry(written, expected);
        const dynamic_array<Matrix4x4f>& bindPoses = written.GetSharedMeshData().m_BindPose;
        const dynamic_array<Matrix4x4f>& expectedBindPoses = expected.GetSharedMeshData().m_BindPose;
        ASSERT_EQ(bindPoses.size(), expectedBindPoses.size());
        for (size_t i = 0; i < bindPoses.size(); ++i)
            EXPECT_EQ(std::memcmp(&bindPoses[i], &expectedBindPoses[i], sizeof(Matrix4x4f)), 0) << "bind pose " << i;
        EXPECT_TRUE(written.GetSharedMeshData().m_Skin.empty());
        EXPECT_EQ(written.GetSharedMeshData().GetRefCount(), 1);
        // The address and the count have to tell the same story. A taken spare is now the mesh's
        // own block and the store is empty; otherwise the mesh uses some other block and the spare
        // is still in the store.
        EXPECT_EQ(&written.GetSharedMeshData() == spare, c.taken);
        EXPECT_EQ(SpareMeshData_Count(), c.taken ? 0 : 1);
        // The block address can stay the same only if the size already fits. A spare of another
        // size may need a new block, so nothing is asked of it here.
        if (c.taken && spareFits)
            EXPECT_EQ(written.GetVertexData().GetDataPtr(), spareBlock) << "the spare's block is written over";
        EXPECT_EQ(bytesOf(*held), heldBytes) << "the held block is left as it was";
        // Gives back both references taken in this round and empties the store, which still has
        // the spare in the rounds that did not take it. The next round counts on starting from
        // zero.
        held->Release();
        expectedHeld->Release();
        SpareMeshData_ReleaseAll();
    }
}
} // namespace
