/*
 * Writes generated meshes to serialized files and loads them back through persistent pointers. One
 * test covers the built-in resource file: names, sizes, channels and triangle direction. The other
 * stores the same sphere at each compression level and measures how far the vertices moved. Both
 * find a mesh again by the path ID it was written under.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tools/Content/MeshWriter.h"

namespace
{
class MeshWriterTest : public DataFolderTest
{
protected:
    Mesh* Load(const std::string& file, int64_t pathID)
    {
        return PPtr<Mesh>(GetPersistentManager().GetInstanceIDForPath(file.c_str(), pathID)).Get();
    }
};

struct BuiltinCase
{
    const char* name;
    uint32_t vertices;
    uint32_t indices;
};

TEST_F(MeshWriterTest, TheBuiltinResourcesHoldTheFourGeneratedMeshes)
{
    std::string error;
    ASSERT_TRUE(WriteBuiltinResources(FullPath("kestu default resources"), error)) << error;
    // Path IDs as the built-in resource table gives them.
    EXPECT_EQ(BuiltinMeshPathID("Cube.fbx"), 10202);
    EXPECT_EQ(BuiltinMeshPathID("icosphere.fbx"), 10211);
    EXPECT_EQ(BuiltinMeshPathID("icosahedron.fbx"), 10212);
    EXPECT_EQ(BuiltinMeshPathID("pyramid.fbx"), 10213);
    // The cube has 6 faces of 4 vertices and 12 triangles, so 24 and 36. The icosahedron's 20
    // triangles give 60 indices; 16 times as many triangles give the icosphere 320, or 960
    // indices.
    const BuiltinCase cases[] = {
        {"Cube.fbx", 24, 36}, {"icosahedron.fbx", 12, 60}, {"icosphere.fbx", 162, 960}, {"pyramid.fbx", 16, 18}};
    for (const BuiltinCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = Load("kestu default resources", BuiltinMeshPathID(c.name));
        ASSERT_NE(mesh, nullptr);
        EXPECT_STREQ(mesh->GetName(), c.name);
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh->GetIndexCount(), c.indices);
        EXPECT_EQ(mesh->GetChannelMask(), kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTexCoord0);
        // The extent is half the size, so 0.5 stands for a height of 1.
        EXPECT_LE(mesh->GetLocalAABB().GetExtent().y, 0.5f) << "unit size";
        EXPECT_GE(mesh->GetLocalAABB().GetExtent().y, 0.4f) << "unit size";
        // Every triangle faces away from the centre.
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        mesh->GetVertices(positions);
        dynamic_array<int32_t> indices(kMemTempAlloc);
        mesh->GetIndices(indices, 0);
        for (size_t t = 0; t < indices.size(); t += 3)
        {
            const Vector3f& a = positions[static_cast<size_t>(indices[t])];
            const Vector3f& b = positions[static_cast<size_t>(indices[t + 1])];
            const Vector3f& d = positions[static_cast<size_t>(indices[t + 2])];
            const Vector3f u(b.x - a.x, b.y - a.y, b.z - a.z), v(d.x - a.x, d.y - a.y, d.z - a.z);
            // The cross product of two edges, dotted with the triangle's centre, is positive when
            // the winding faces away from the origin. For (-0.5, -0.5, -0.5), (-0.5, 0.5, -0.5),
            // (0.5, 0.5, -0.5) the normal is (0, 0, -1), the centre's z is -0.5 and the dot
            // product is 0.5.
            const Vector3f n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
            const Vector3f centre((a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3, (a.z + b.z + d.z) / 3);
            // Seen from outside in a left-handed frame, clockwise.
            EXPECT_GT(n.x * centre.x + n.y * centre.y + n.z * centre.z, 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST_F(MeshWriterTest, AnyMeshStoresCompressedAndLoadsDecompressed)
{
    SerializedFileWriter writer;
    Mesh* sphere = Make<Mesh>();
    ASSERT_TRUE(BuildBuiltinMesh("icosphere.fbx", *sphere));
    for (int level = 0; level <= 3; ++level)
    {
        // Each level gets a mesh of its own, so nothing one write might do to its mesh reaches the
        // next. Level n is stored under path ID n + 1.
        Mesh* copy = Make<Mesh>();
        BuildBuiltinMesh("icosphere.fbx", *copy);
        EXPECT_TRUE(AddMesh(writer, level + 1, *copy, level));
    }
    // Level 3 is the highest one accepted; 4 must be refused.
    EXPECT_FALSE(AddMesh(writer, 9, *sphere, 4));
    Write("meshes.assets", writer);

    dynamic_array<Vector3f> expected(kMemTempAlloc);
    sphere->GetVertices(expected);
    // Level 0 must come back exactly; the allowed error grows with each level after it.
    const float tolerance[4] = {0.0f, 1e-5f, 1e-4f, 2e-3f};
    for (int level = 0; level <= 3; ++level)
    {
        SCOPED_TRACE(level);
        Mesh* mesh = Load("meshes.assets", level + 1);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetMeshCompression(), level);
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        mesh->GetVertices(positions);
        ASSERT_EQ(positions.size(), expected.size());
        // Vertices are paired by index, so compression must keep their order as well as their
        // number.
        for (size_t i = 0; i < positions.size(); ++i)
            EXPECT_NEAR(positions[i].y, expected[i].y, tolerance[level]) << i;
        EXPECT_EQ(mesh->GetIndexCount(), 960u);
    }
}
} // namespace
