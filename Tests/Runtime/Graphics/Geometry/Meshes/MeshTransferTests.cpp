/*
 * Checks how a Mesh is stored and read back. A test usually fills a fixture mesh of four vertices,
 * two bind poses and two sub-meshes of three 16-bit indices, writes it to bytes, and reads those
 * bytes into a second mesh, either as a plain stream or by a type tree. Small structs with their
 * own Transfer stand in for the stored side: one picks out the geometry fields by name, others lay
 * out older versions. The later tests damage the source mesh or cut the bytes, then check what the
 * reader drops, what it logs and what it keeps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Graphics/Geometry/MeshTransfer.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
using MeshTransfer = MeshTest;

// Copies the value in the byte order of the running machine, which is also what the non-swapping
// StreamReadTransfer expects. No padding is added, so callers append any alignment bytes
// themselves.
template <class T>
void Append(std::vector<uint8_t>& bytes, T value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

// The last eight bytes: the two collision arrays' counts of a mesh written empty.
uint64_t LastEightBytes(const std::vector<uint8_t>& bytes)
{
    // Starts as all ones so that a buffer shorter than eight bytes cannot pass for two zero
    // counts.
    uint64_t value = ~0ull;
    if (bytes.size() >= 8)
        std::memcpy(&value, bytes.data() + bytes.size() - 8, 8);
    return value;
}

// The raw and compressed geometry fields of a stored mesh, found by name.
struct StoredGeometry
{
    // The names given in Transfer must match those the mesh stores, because the type-tree reader
    // pairs fields by name. Fields of the mesh that are not listed here are passed over.
    dynamic_array<uint8_t> indexBuffer{kMemTempAlloc};
    dynamic_array<BoneWeights4> skin{kMemTempAlloc};
    VertexData vertexData;
    CompressedMesh compressed;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(vertexData, "m_VertexData");
        transfer.Transfer(compressed, "m_CompressedMesh");
    }
};

// The tree is built from the mesh with the given flags and then drives the read into geometry. The
// flags must be the ones the bytes were written with, or the tree would describe another layout
// than the bytes have.
void ReadStoredGeometry(Mesh& mesh, const std::vector<uint8_t>& bytes, StoredGeometry& geometry, int32_t flags = kTransferNoFlags)
{
    TypeTree tree;
    BuildObjectTree(tree, mesh, flags);
    ReadByTypeTreeThrough(tree, bytes, [&](TypeTreeReadTransfer& reader) { reader.TransferRoot(geometry, "Mesh"); });
}

TEST_F(MeshTransfer, TheTypeTreeListsTheStoredFieldsInOrder)
{
    Mesh& mesh = NewMesh();
    TypeTree tree;
    BuildObjectTree(tree, mesh);
    const std::vector<NodeDescription> nodes = Describe(tree);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].type, "Mesh");
    EXPECT_EQ(nodes[0].version, 8);
    std::vector<std::pair<std::string, std::string>> fields;
    // Depth 1 holds the direct fields of the root; deeper nodes such as array elements are skipped
    // here and looked at in the second loop. The pairs are compared as a whole, so a field that is
    // added, missing, renamed or moved fails the test.
    for (const NodeDescription& node : nodes)
    {
        if (node.depth != 1)
            continue;
        fields.emplace_back(node.name, node.type);
        if (node.name != "m_Name")
        {
            EXPECT_NE(node.metaFlags & kMetaFlagHidden, 0u) << node.name;
        }
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"m_Name", "string"}, {"m_SubMeshes", "vector"}, {"m_Shapes", "BlendShapeData"}, {"m_BindPose", "vector"},
        {"m_BoneNameHashes", "vector"}, {"m_RootBoneNameHash", "unsigned int"}, {"m_MeshCompression", "UInt8"}, {"m_IsReadable", "bool"},
        {"m_KeepVertices", "bool"}, {"m_KeepIndices", "bool"}, {"m_IndexBuffer", "vector"}, {"m_Skin", "vector"},
        {"m_VertexData", "VertexData"}, {"m_CompressedMesh", "CompressedMesh"}, {"m_LocalAABB", "AABB"}, {"m_MeshUsageFlags", "int"},
        {"m_BakedConvexCollisionMesh", "vector"}, {"m_BakedTriangleCollisionMesh", "vector"}};
    EXPECT_EQ(fields, expected);
    // Without these flags the size checks below would pass unseen if the tree held no such node.
    bool sawSubMesh = false, sawMatrix = false;
    for (const NodeDescription& node : nodes)
    {
        if (node.type == "SubMesh")
        {
            sawSubMesh = true;
            EXPECT_EQ(node.version, 2);
            // Five 4-byte integers and six floats for the bounds: 20 + 24 = 44.
            EXPECT_EQ(node.byteSize, 44);
        }
        if (node.type == "Matrix4x4f")
        {
            sawMatrix = true;
            // Sixteen floats of four bytes.
            EXPECT_EQ(node.byteSize, 64);
        }
    }
    EXPECT_TRUE(sawSubMesh);
    EXPECT_TRUE(sawMatrix);
}

TEST_F(MeshTransfer, AMeshReadBackRewritesByteForByteAndKeepsEveryRecord)
{
    Mesh& written = NewMesh();
    FillFixtureMesh(written);
    const std::vector<uint8_t> bytes = WriteObject(written);

    // The different name shows that the read replaces it: GetName must give "Fixture" afterwards.
    Mesh& read = NewMesh("Other");
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    // Comparing the rewritten bytes covers each stored field at once; the checks after it pin
    // single values, so that a fault shared by writer and reader still shows.
    EXPECT_EQ(WriteObject(read), bytes);
    EXPECT_STREQ(read.GetName(), "Fixture");
    EXPECT_EQ(IndicesOf(read), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(read.GetSubMeshCount(), 2);
    // The second sub-mesh starts after three indices of two bytes, at byte 6. firstByte counts
    // bytes, not indices.
    EXPECT_EQ(read.GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(read.GetSharedMeshData().m_Skin[2], written.GetSharedMeshData().m_Skin[2]);
    // Row 0, column 3 is the x translation of the second bind pose.
    EXPECT_EQ(read.GetSharedMeshData().m_BindPose[1].Get(0, 3), 5.0f);
    ASSERT_EQ(read.GetBlendShapeData().channels.size(), 1u);
    EXPECT_STREQ(read.GetBlendShapeData().channels[0].name.c_str(), "smile");
    EXPECT_EQ(read.GetRootBoneNameHash(), 33u);
    EXPECT_EQ(read.GetLocalAABB(), written.GetLocalAABB());
    // Both bits must be set, since the mask is compared with the full pair. A mesh just read has
    // vertices and indices that still have to go to the graphics buffers.
    EXPECT_EQ(read.GetState() & (kMeshVerticesDirty | kMeshIndicesDirty), kMeshVerticesDirty | kMeshIndicesDirty);

    // The type-tree reader of the same layout reads the same mesh.
    TypeTree tree;
    BuildObjectTree(tree, written);
    Mesh& byTree = NewMesh("Third");
    ReadObjectByTree(byTree, tree, bytes);
    EXPECT_EQ(WriteObject(byTree), bytes);
}

// The index buffer is stored as an array of single bytes, which a swapping writer has no reason to
// reorder. The twin's indices and vertex data are therefore swapped in memory first, while the
// writer swaps the typed fields such as the bind poses. The reader has to undo both to match the
// native mesh.
TEST_F(MeshTransfer, TheTwinOfTheOtherByteOrderReadsEqualIndicesAndFloats)
{
    Mesh& native = NewMesh();
    FillFixtureMesh(native);
    Mesh& twin = NewMesh();
    FillFixtureMesh(twin);
    // What a machine of the other byte order holds in memory.
    twin.SwapIndexBytes();
    twin.GetWritableVertexData().SwapEndianness();
    const std::vector<uint8_t> bytes = WriteSwappedThrough([&](SwappingWriteTransfer& writer) { twin.Transfer(writer); });

    Mesh& read = NewMesh();
    ReadObject<SwappedStreamReadTransfer>(read, bytes, kTransferSwapEndianness);
    EXPECT_EQ(IndicesOf(read), IndicesOf(native));
    EXPECT_EQ(PositionsOf(read), PositionsOf(native));
    EXPECT_EQ(read.GetSharedMeshData().m_BindPose[1].Get(0, 3), 5.0f);
    EXPECT_EQ(read.GetSharedMeshData().m_Skin[2], native.GetSharedMeshData().m_Skin[2]);

    TypeTree tree;
    BuildObjectTree(tree, native);
    Mesh& byTree = NewMesh();
    // The tree describes the layout and not the byte order, so one built from the native mesh
    // serves here; the flag tells the reader to swap.
    ReadObjectByTree(byTree, tree, bytes, kTransferSwapEndianness);
    EXPECT_EQ(IndicesOf(byTree), IndicesOf(native));
    EXPECT_EQ(PositionsOf(byTree), PositionsOf(native));
}

// With compression set, the geometry moves to m_CompressedMesh and the raw fields are still
// present but empty. The first half looks at the stored fields, the second at what a reader makes
// of them.
TEST_F(MeshTransfer, ACompressedMeshStoresEmptyRawFieldsAndReadsBackDecompressed)
{
    Mesh& mesh = NewMesh();
    FillFixtureMesh(mesh);
    mesh.SetMeshCompression(2);
    const std::vector<uint8_t> bytes = WriteObject(mesh);
    StoredGeometry stored;
    ReadStoredGeometry(mesh, bytes, stored);
    EXPECT_TRUE(stored.indexBuffer.empty());
    EXPECT_TRUE(stored.skin.empty());
    EXPECT_EQ(stored.vertexData.GetVertexCount(), 0u);
    EXPECT_EQ(stored.vertexData.GetChannelMask(), 0u);
    EXPECT_EQ(stored.vertexData.GetDataSize(), 0u);
    // Four vertices of three coordinates give 12 items, each packed in 16 bits. The six triangle
    // items are the indices of two triangles.
    EXPECT_EQ(stored.compressed.m_Vertices.m_NumItems, 12u);
    EXPECT_EQ(stored.compressed.m_Vertices.m_BitSize, 16);
    EXPECT_EQ(stored.compressed.m_Triangles.m_NumItems, 6u);

    Mesh& read = NewMesh();
    ReadObject<StreamReadTransfer>(read, bytes);
    EXPECT_EQ(IndicesOf(read), IndicesOf(mesh));
    const std::vector<float> positions = PositionsOf(read), expected = PositionsOf(mesh);
    ASSERT_EQ(positions.size(), expected.size());
    // Positions are quantized, so they come back close but not equal. Sixteen bits divide a range
    // into 65535 steps; over a range of 1 a step is about 0.000015, well within the tolerance.
    // Indices are compared exactly above, because they must not lose anything.
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_NEAR(positions[i], expected[i], 1e-4f) << i;
    EXPECT_EQ(read.GetChannelMask(), mesh.GetChannelMask());
    EXPECT_EQ(read.GetSharedMeshData().m_Skin.size(), 4u);
    EXPECT_EQ(read.GetSharedMeshData().m_Skin[0].weight[0], 1.0f);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    read.GetColors32(colors);
    EXPECT_EQ(colors[0], ColorRGBA32(255, 0, 0, 255));
}

TEST_F(MeshTransfer, TheRawGeometryOptionWritesTheFullFieldsAndAnEmptyCompressedMesh)
{
    Mesh& mesh = NewMesh();
    FillFixtureMesh(mesh);
    mesh.SetMeshCompression(2);
    // The flag takes precedence over the mesh's compression setting, which stays at 2. The same
    // flag goes to ReadStoredGeometry below so that the tree fits the bytes.
    const std::vector<uint8_t> bytes = WriteObject(mesh, kTransferMeshRawGeometry);
    StoredGeometry stored;
    ReadStoredGeometry(mesh, bytes, stored, kTransferMeshRawGeometry);
    // Six indices of two bytes each.
    EXPECT_EQ(stored.indexBuffer.size(), 12u);
    EXPECT_EQ(stored.skin.size(), 4u);
    EXPECT_EQ(stored.vertexData.GetVertexCount(), 4u);
    EXPECT_EQ(stored.compressed.m_Vertices.m_NumItems, 0u);
    EXPECT_EQ(stored.compressed.m_Triangles.m_NumItems, 0u);
}

// A mesh of version 5: one array per channel instead of the vertex data.
struct StoredMeshV5
{
    // The three arrays have independent lengths. The test below uses that to store fewer colors
    // than vertices.
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    dynamic_array<Vector2f> uv{kMemTempAlloc};
    dynamic_array<LegacyMeshColor> colors{kMemTempAlloc};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // This version is recorded in the stored layout and is what sends the reader down its path
        // for old meshes; the current layout is version 8.
        transfer.SetVersion(5);
        core::string name("Old", kMemString);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(uv, "m_UV");
        transfer.Transfer(colors, "m_Colors");
    }
};

TEST_F(MeshTransfer, AVersion5MeshGetsItsChannelsFromTheOldArrays)
{
    StoredMeshV5 stored;
    stored.vertices = dynamic_array<Vector3f>({Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)});
    stored.uv = dynamic_array<Vector2f>({Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)});
    LegacyMeshColor red, green;
    red.rgba = 0xFF0000FFu;
    green.rgba = 0xFF00FF00u;
    // Two colors for three vertices: the third vertex has to come out as (0, 0, 0, 0), and the
    // short array must not be read past its end.
    stored.colors = dynamic_array<LegacyMeshColor>({red, green});
    Mesh& mesh = NewMesh();
    ReadObjectUnderStoredLayout(mesh, stored);
    EXPECT_STREQ(mesh.GetName(), "Old");
    EXPECT_EQ(mesh.GetVertexCount(), 3u);
    // The mask is compared exactly, so a channel is made for each stored array and for nothing
    // else.
    EXPECT_EQ(mesh.GetChannelMask(), kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0);
    // Positions are listed as flat floats, so entry 8 is vertex 2, component 2 (2 * 3 + 2): the z
    // of (7, 8, 9).
    EXPECT_EQ(PositionsOf(mesh)[8], 9.0f);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    mesh.GetColors32(colors);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0], ColorRGBA32(0xFF, 0, 0, 0xFF));
    EXPECT_EQ(colors[2], ColorRGBA32(0, 0, 0, 0));
}

struct StoredSubMeshV1
{
    // A value other than 0 and 1 makes sure that the reader tests for non-zero instead of
    // comparing with 1 or taking the number as a topology.
    uint32_t isTriStrip = 7;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        uint32_t firstByte = 6, indexCount = 4;
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(isTriStrip, "isTriStrip");
    }
};

TEST_F(MeshTransfer, AVersion1SubMeshTakesItsTopologyFromIsTriStrip)
{
    for (uint32_t isTriStrip : {7u, 0u})
    {
        StoredSubMeshV1 stored;
        stored.isTriStrip = isTriStrip;
        SubMesh read = {};
        // Quads are neither of the two expected results, so a reader that leaves the topology
        // alone fails in both rounds.
        read.topology = kPrimitiveQuads;
        ReadUnderStoredLayout(stored, read);
        EXPECT_EQ(read.topology, isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles);
        EXPECT_EQ(read.firstByte, 6u);
        EXPECT_EQ(read.indexCount, 4u);
    }
}

// Bytes laid out by hand pin the stored format itself. A round trip could not do that, since a
// writer and reader that changed together would still agree.
TEST_F(MeshTransfer, HandLaidSubMeshAndMatrixBytesReadTheirFields)
{
    std::vector<uint8_t> subMeshBytes;
    // In order: firstByte, indexCount, topology, firstVertex, vertexCount. The six floats that
    // follow are the center and then the extent of the bounds.
    for (uint32_t value : {6u, 3u, 1u, 2u, 3u})
        Append(subMeshBytes, value);
    for (float value : {1.0f, 2.0f, 3.0f, 0.5f, 0.25f, 0.125f})
        Append(subMeshBytes, value);
    ASSERT_EQ(subMeshBytes.size(), 44u);
    SubMesh subMesh = {};
    EXPECT_EQ(ReadWith<StreamReadTransfer>(subMeshBytes, subMesh), 44u);
    EXPECT_EQ(subMesh.firstByte, 6u);
    EXPECT_EQ(subMesh.indexCount, 3u);
    EXPECT_EQ(subMesh.topology, kPrimitiveTriangleStrip);
    EXPECT_EQ(subMesh.firstVertex, 2u);
    EXPECT_EQ(subMesh.vertexCount, 3u);
    EXPECT_EQ(subMesh.localAABB.GetExtent(), Vector3f(0.5f, 0.25f, 0.125f));

    // Rows in order: e00 e01 e02 e03 e10 ...
    std::vector<uint8_t> matrixBytes;
    // Slots 0, 5, 10 and 15 are the diagonal of ones, and slot 3 is row 0, column 3. The result is
    // an identity matrix that moves by 5 along x.
    for (int i = 0; i < 16; ++i)
        Append(matrixBytes, i == 3 ? 5.0f : (i % 5 == 0 ? 1.0f : 0.0f));
    Matrix4x4f matrix{};
    ReadThrough<StreamReadTransfer>(matrixBytes, [&](StreamReadTransfer& reader) { SerializeTraits<Matrix4x4f>::Transfer(matrix, reader); });
    EXPECT_EQ(matrix.GetPosition(), Vector3f(5, 0, 0));
    EXPECT_EQ(matrix.Get(0, 3), 5.0f);
    // Memory holds columns one after another, so row 0, column 3 lies at 3 * 4 + 0 = 12. A plain
    // copy of the stored rows would leave the 5 in m_Data[3].
    EXPECT_EQ(matrix.m_Data[12], 5.0f);
}

TEST_F(MeshTransfer, CollisionMeshesAreCreatedFromStoredBytesAndWrittenEmpty)
{
    Mesh& mesh = NewMesh();
    FillFixtureMesh(mesh);
    std::vector<uint8_t> bytes = WriteObject(mesh);
    ASSERT_EQ(LastEightBytes(bytes), 0u);
    // The two zero counts at the end are replaced by arrays with content, the convex mesh first.
    // Each array is a count followed by that many bytes.
    bytes.erase(bytes.end() - 8, bytes.end());
    Append(bytes, int32_t(4));
    Append(bytes, uint32_t(0xC0DEC0DE));
    Append(bytes, int32_t(2));
    Append(bytes, uint16_t(0xBEEF));
    // Padding: the second array has only two bytes, and the reader goes on to the next multiple of
    // four. The read below must consume these two as well to reach bytes.size().
    Append(bytes, uint16_t(0));
    RecordingPhysics physics;
    Mesh& read = NewMesh();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    EXPECT_EQ(physics.createdFromCooked[kBakedConvexMesh], 1);
    EXPECT_EQ(physics.createdFromCooked[kBakedTriangleMesh], 1);
    EXPECT_TRUE(read.GetBakedCollisionMesh(kBakedConvexMesh) != nullptr);
    const std::vector<uint8_t> rewritten = WriteObject(read);
    // Written empty although the mesh now holds both collision meshes.
    EXPECT_EQ(LastEightBytes(rewritten), 0u);
    ReadObject<StreamReadTransfer>(read, bytes);
    EXPECT_EQ(physics.convexReleases, 1) << "a read replaces the meshes it held";
    EXPECT_EQ(physics.triangleReleases, 1);
}

struct MalformedCase
{
    // emptiedSubMesh is the index of the one sub-mesh the reader must empty; the other has to keep
    // its three indices.
    const char* name;
    void (*corrupt)(Mesh&);
    int emptiedSubMesh;
};

TEST_F(MeshTransfer, SubMeshesReadingOutsideAreEmptiedWithAnErrorNamingTheMesh)
{
    // Each case breaks a single rule. 1000 indices from byte 6 end at 2006 in a 12-byte buffer.
    // 0x7FFFFFF0 is even, so only its range is wrong. First byte 3 ends at 9, inside the buffer,
    // but splits 16-bit indices. Index 4 is one past the last of four vertices, and since it sits
    // in slot 1 it belongs to sub-mesh 0.
    const MalformedCase cases[] = {
        {"range past the index buffer", [](Mesh& mesh) { mesh.GetWritableSubMeshes()[1].indexCount = 1000; }, 1},
        {"first byte past the index buffer", [](Mesh& mesh) { mesh.GetWritableSubMeshes()[1].firstByte = 0x7FFFFFF0; }, 1},
        {"odd first byte", [](Mesh& mesh) { mesh.GetWritableSubMeshes()[1].firstByte = 3; }, 1},
        {"index at the vertex count", [](Mesh& mesh) { reinterpret_cast<uint16_t*>(mesh.GetWritableIndexBuffer().data())[1] = 4; }, 0},
    };
    for (const MalformedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& source = NewMesh("Broken");
        FillFixtureMesh(source);
        c.corrupt(source);
        const std::vector<uint8_t> bytes = WriteObject(source);
        Mesh& read = NewMesh();
        // Opened after the write, so that the single expected entry can only come from the read.
        CapturedLog log;
        ReadObject<StreamReadTransfer>(read, bytes);
        ASSERT_EQ(log.Entries().size(), 1u);
        // The message carries the stored name, while the instance ID checked below is that of the
        // mesh being read, not of the source.
        EXPECT_NE(log.Entries()[0].message.find("Mesh 'Broken': sub-mesh " + std::to_string(c.emptiedSubMesh)), std::string::npos)
            << log.Entries()[0].message;
        EXPECT_EQ(log.Entries()[0].instanceID, read.GetInstanceID());
        EXPECT_EQ(read.GetSubMesh(c.emptiedSubMesh).indexCount, 0u);
        EXPECT_EQ(read.GetSubMesh(1 - c.emptiedSubMesh).indexCount, 3u);
        // Bounds, uploads and draws of what is left stay inside.
        read.RecalculateBounds(true);
        read.UpdateMeshBuffers();
        MeshDrawStreams streams;
        EXPECT_TRUE(read.GetVertexStreams(streams, kShaderChannelMaskVertex, nullptr, 0));
        EXPECT_EQ(read.GetSubMeshDrawRange(c.emptiedSubMesh, false).indexCount, 0u);
    }
}

TEST_F(MeshTransfer, ASkinNamingABoneOutsideTheBindPosesOrNotOnePerVertexIsDroppedWithAnError)
{
    struct Case
    {
        const char* name;
        std::function<void(Mesh&)> corrupt;
        const char* problem;
    };
    // With two bind poses the valid bones are 0 and 1, so 2 is the first bad one. The index is
    // checked whatever its weight, as the zero-weight case shows. The last case has valid bones
    // but only three records for four vertices.
    const Case cases[] = {
        {"a bone at the bind-pose count", [](Mesh& m) { m.GetWritableSkin()[2].boneIndex[3] = 2; }, "vertex 2 names bone 2 of 2"},
        {"a negative bone", [](Mesh& m) { m.GetWritableSkin()[0].boneIndex[1] = -1; }, "vertex 0 names bone -1 of 2"},
        {"a huge bone of zero weight", [](Mesh& m) { m.GetWritableSkin()[3].boneIndex[2] = 0x7FFFFFFF; }, "vertex 3 names bone 2147483647 of 2"},
        {"no bind poses", [](Mesh& m) { m.GetWritableBindPoses().clear(); }, "vertex 0 names bone 0 of 0"},
        {"fewer records than vertices", [](Mesh& m) { m.GetWritableSkin().resize_uninitialized(3); }, "3 skin records for 4 vertices"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& source = NewMesh("Skinned");
        FillFixtureMesh(source);
        c.corrupt(source);
        const std::vector<uint8_t> bytes = WriteObject(source);
        Mesh& read = NewMesh();
        CapturedLog log;
        ReadObject<StreamReadTransfer>(read, bytes);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, std::string("Mesh 'Skinned': ") + c.problem + "; the skin is left out");
        EXPECT_EQ(log.Entries()[0].instanceID, read.GetInstanceID());
        EXPECT_TRUE(read.GetSharedMeshData().m_Skin.empty());
        // With the skin gone, asking for four influences per vertex gives null instead of a
        // pointer to missing records.
        EXPECT_EQ(read.GetBoneInfluences(4), nullptr);
        EXPECT_EQ(read.GetVertexCount(), 4u) << "the rest of the mesh stays";
    }
    // The intact fixture keeps its skin, silently.
    Mesh& source = NewMesh("Skinned");
    FillFixtureMesh(source);
    Mesh& read = NewMesh();
    CapturedLog log;
    ReadObject<StreamReadTransfer>(read, WriteObject(source));
    // Guards against a check so strict that it drops valid skins or logs about them.
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(read.GetSharedMeshData().m_Skin.size(), 4u);
}

TEST_F(MeshTransfer, AVertexCountWithoutChannelsReadsAsEmpty)
{
    Mesh& source = NewMesh("Hollow");
    SetPositions(source, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Positions are the only channel here. Removing them leaves the vertex count at 3, which gives
    // the contradictory state that is then stored.
    source.RemoveChannel(kShaderChannelVertex);
    ASSERT_EQ(source.GetVertexCount(), 3u);
    const std::vector<uint8_t> bytes = WriteObject(source);
    Mesh& read = NewMesh();
    CapturedLog log;
    ReadObject<StreamReadTransfer>(read, bytes);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Mesh 'Hollow': 3 vertices without channels; the vertex data is left empty");
    EXPECT_EQ(read.GetVertexCount(), 0u);
}

TEST_F(MeshTransfer, TruncatedDataLeavesAConsistentMesh)
{
    Mesh& source = NewMesh();
    FillFixtureMesh(source);
    const std::vector<uint8_t> bytes = WriteObject(source);
    // The lengths range from nothing to almost everything. The last cuts off both collision counts
    // and one byte of m_MeshUsageFlags, the field before them.
    for (size_t length : {size_t(0), size_t(7), bytes.size() / 3, bytes.size() / 2, bytes.size() - 9})
    {
        CapturedLog log;
        Mesh& read = NewMesh();
        ReadObject<StreamReadTransfer>(read, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        read.UpdateMeshBuffers();
        for (int32_t i = 0; i < read.GetSubMeshCount(); ++i)
        {
            const SubMesh& subMesh = read.GetSubMesh(i);
            // An empty sub-mesh draws nothing, so its firstByte is not held to the buffer size.
            if (subMesh.indexCount != 0)
            {
                // Two bytes per index. The 2ull makes the sum 64 bits wide, so a large firstByte
                // cannot wrap round and pass.
                EXPECT_LE(subMesh.firstByte + 2ull * subMesh.indexCount, read.GetSharedMeshData().m_IndexBuffer.size()) << length;
            }
        }
    }
}
} // namespace
