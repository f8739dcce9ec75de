/*
 * Follows a render mesh on its way to a physics mesh: extraction into positions and 16-bit
 * triangles, welding of equal positions, cooking to bytes or straight to a kit mesh, and loading
 * those bytes again. The extraction tests compare index lists and the logged errors; the cooking
 * tests inspect the PhysX objects that come out. Kit meshes created here directly must be released
 * by the test, while the baked ones fetched from a Mesh are not. The last test covers the memory
 * stream by itself, without the physics world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "PlatformLayer/PhysX/PxCookedMeshFormat.h"
#include "PlatformLayer/PhysX/PxCookedMeshes.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Tests/Runtime/Physics/PhysicsTestWorld.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Builds on the physics world fixture, which supplies MakeMesh and the cube corners. The points
// are static lists, so a test can take a copy and alter it.
class CollisionMeshes : public PhysicsWorld
{
protected:
    // Five distinct points: a strip and a fan both fit.
    static std::vector<Vector3f> Points()
    {
        return {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(0, 1, 2)};
    }
    static std::vector<Vector3f> Cube() { return CubeCorners(); }
};

// Copies into a standard vector so that the index lists can be compared with literal ones.
std::vector<uint16_t> Triangles(const CollisionMeshData& data) { return std::vector<uint16_t>(data.triangles.begin(), data.triangles.end()); }

// Triangle i of a strip uses indices i, i+1 and i+2, and the odd ones swap their first two to keep
// the same facing: 0 1 2, then 1 2 3 written as 2 1 3, then 2 3 4. The five points are distinct,
// so welding removes none.
TEST_F(CollisionMeshes, AStripOfFiveIndicesGivesThreeAlternatelyWoundTriangles)
{
    Mesh& mesh = MakeMesh(Points(), {{kPrimitiveTriangleStrip, {0, 1, 2, 3, 4}}});
    CollisionMeshData data;
    ASSERT_TRUE(ExtractCollisionMeshData(mesh, data));
    EXPECT_EQ(Triangles(data), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 2, 3, 4}));
    EXPECT_EQ(data.positions.size(), 5u);
}

TEST_F(CollisionMeshes, UnsupportedTopologiesFailNamingThemAndTheMesh)
{
    struct Case
    {
        int32_t topology;
        std::vector<uint16_t> indices;
        const char* name;
        // True where the message must also carry the import settings advice, which applies to
        // quads alone.
        bool hint;
    };
    const Case cases[] = {{kPrimitiveQuads, {0, 1, 3, 2}, "Quads", true}, {kPrimitiveLines, {0, 1}, "Lines", false}, {kPrimitivePoints, {0}, "Points", false}};
    for (const Case& c : cases)
    {
        // Submesh 0 is valid and the bad topology sits in submesh 1, so the message proves that
        // the index is that of the offending submesh and that one bad submesh fails the whole
        // mesh.
        Mesh& mesh = MakeMesh(Points(), {{kPrimitiveTriangles, {0, 1, 2}}, {c.topology, c.indices}});
        CapturedLog log;
        CollisionMeshData data;
        EXPECT_FALSE(ExtractCollisionMeshData(mesh, data));
        ASSERT_EQ(log.Entries().size(), 1u) << c.name;
        const std::string expected = std::string("Failed to extract collision data: Submesh 1 uses unsupported primitive type \"") + c.name +
                                     "\". Please use either \"TriangleStrip\" or \"Triangles\"." +
                                     (c.hint ? " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings." : "") +
                                     " Mesh asset path \"\" Mesh name \"Rock\"";
        EXPECT_EQ(log.Entries()[0].message, expected);
        EXPECT_EQ(log.Entries()[0].instanceID, mesh.GetInstanceID());
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }
}

TEST_F(CollisionMeshes, EqualPositionsWeldAndANaNFailsFirst)
{
    // Vertex 3 repeats vertex 1 (a seam with another normal, say).
    std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)};
    Mesh& mesh = MakeMesh(positions, {{kPrimitiveTriangles, {0, 1, 2, 2, 3, 0}}});
    CollisionMeshData data;
    ASSERT_TRUE(ExtractCollisionMeshData(mesh, data));
    EXPECT_EQ(data.positions.size(), 3u);
    // Vertex 3 became vertex 1, so the second triangle 2 3 0 reads 2 1 0. The remap has an entry
    // for each of the four source vertices, 0 1 2 1, and gives its welded index.
    EXPECT_EQ(Triangles(data), (std::vector<uint16_t>{0, 1, 2, 2, 1, 0}));
    EXPECT_EQ(std::vector<uint16_t>(data.remap.begin(), data.remap.end()), (std::vector<uint16_t>{0, 1, 2, 1}));

    // Just vertex 1 is damaged; its old twin, vertex 3, stays finite. The message must give the
    // index in the source mesh and the coordinates as found.
    positions[1].y = std::numeric_limits<float>::quiet_NaN();
    Mesh& broken = MakeMesh(positions, {{kPrimitiveTriangles, {0, 1, 2}}});
    CapturedLog log;
    EXPECT_FALSE(ExtractCollisionMeshData(broken, data));
    ASSERT_EQ(log.Entries().size(), 1u);
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // prefix and leaves the rest of the message free.
    EXPECT_EQ(log.Entries()[0].message.rfind("Failed extracting collision mesh because vertex at index 1 contains a non-finite value (1.000000, nan, 0.000000).", 0),
              0u)
        << log.Entries()[0].message;
}

TEST_F(CollisionMeshes, WeldingRefusesMoreDistinctPositionsThanSixteenBitIndicesReach)
{
    CollisionMeshData data;
    // 70000 different x values cannot weld, and 16-bit indices reach 65536 vertices at most.
    for (int i = 0; i < 70000; ++i)
        data.positions.push_back(Vector3f(static_cast<float>(i), 0.0f, 0.0f));
    data.triangles.push_back(0);
    data.triangles.push_back(1);
    data.triangles.push_back(2);
    EXPECT_FALSE(WeldVertices(data));
    // As many again, but every one twice: welds to 35000.
    CollisionMeshData twice;
    // Integer division gives neighbours the same position: vertices 60000 and 60001 both lie at x
    // = 30000 and weld to index 30000. The limit therefore applies to the count after welding, not
    // to the 70000 that went in.
    for (int i = 0; i < 70000; ++i)
        twice.positions.push_back(Vector3f(static_cast<float>(i / 2), 1.0f, 2.0f));
    twice.triangles.push_back(60001);
    ASSERT_TRUE(WeldVertices(twice));
    EXPECT_EQ(twice.positions.size(), 35000u);
    EXPECT_EQ(Triangles(twice), std::vector<uint16_t>{30000});
}

TEST_F(CollisionMeshes, MeshesWithoutTheirCpuCopyOrIndicesFail)
{
    Mesh& mesh = MakeMesh(Points(), {{kPrimitiveTriangles, {0, 1, 2}}});
    // Drops the vertex data but leaves the submesh in place, so the failure comes from the missing
    // copy and not from an empty mesh.
    mesh.GetWritableVertexData().ReleaseData();
    CapturedLog log;
    CollisionMeshData data;
    EXPECT_FALSE(ExtractCollisionMeshData(mesh, data));
    EXPECT_EQ(log.CountContaining("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible."), 1u);
    // No vertices: silently nothing.
    Mesh& empty = MakeMesh({}, {});
    // The earlier error must go first, or the check for an empty log below would see it.
    log.Clear();
    EXPECT_FALSE(ExtractCollisionMeshData(empty, data));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(CollisionMeshes, CookedBytesRoundTripInBothByteOrders)
{
    Mesh& mesh = MakeMesh(Points(), {{kPrimitiveTriangleStrip, {0, 1, 2, 3, 4}}});
    for (bool big : {false, true})
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        CookMeshToBytes(mesh, false, false, big, bytes);
        // Five positions of three floats (60 bytes) and three triangles of three 16-bit indices
        // (18 bytes) follow the header.
        ASSERT_EQ(bytes.size(), physx::kCookedMeshHeaderSize + 5 * 12 + 3 * 6);
        // The byte at offset 4 records the byte order, which lets the loader accept both kinds.
        EXPECT_EQ(bytes[4], big ? 1 : 0);
        ASSERT_NE(GetIPhysics(), nullptr);
        // The first argument selects triangle mesh or convex hull. The result carries no type of
        // its own, so the cast has to agree with that flag.
        auto* kitMesh = static_cast<physx::PxTriangleMesh*>(GetIPhysics()->CreateMeshFromCookedData(false, bytes.data(), static_cast<uint32_t>(bytes.size())));
        ASSERT_NE(kitMesh, nullptr);
        EXPECT_EQ(kitMesh->getNbVertices(), 5u);
        EXPECT_EQ(kitMesh->getNbTriangles(), 3u);
        GetIPhysics()->ReleaseKitMesh(kitMesh);
        // The same bytes are no convex hull, and cut bytes are nothing.
        CapturedLog log;
        EXPECT_EQ(CreateKitMeshFromCookedData(true, bytes.data(), static_cast<uint32_t>(bytes.size())), nullptr);
        EXPECT_EQ(CreateKitMeshFromCookedData(false, bytes.data(), static_cast<uint32_t>(bytes.size() - 1)), nullptr);
        // The log lives inside the loop, so the two refusals are counted afresh for each byte
        // order.
        EXPECT_EQ(log.CountContaining("Could not create a collision mesh from its cooked data"), 2u);
    }
    dynamic_array<uint8_t> hull(kMemTempAlloc);
    // Three triangles do not close the cube, but their nine indices touch each of the eight
    // corners, and that is enough for a hull with eight vertices.
    Mesh& cube = MakeMesh(Cube(), {{kPrimitiveTriangles, {0, 1, 2, 4, 5, 6, 7, 3, 1}}});
    CookMeshToBytes(cube, true, false, false, hull);
    ASSERT_FALSE(hull.empty());
    auto* convex = static_cast<physx::PxConvexMesh*>(CreateKitMeshFromCookedData(true, hull.data(), static_cast<uint32_t>(hull.size())));
    ASSERT_NE(convex, nullptr);
    EXPECT_EQ(convex->getNbVertices(), 8u);
    ReleaseCookedConvexMesh(convex);
}

TEST_F(CollisionMeshes, AMirroringTransformFlipsTheNormalsOfTheCookedTriangles)
{
    Mesh& mesh = MakeMesh(Points(), {{kPrimitiveTriangles, {0, 2, 1}}});
    Matrix4x4f mirror = Matrix4x4f::identity;
    mirror.Get(0, 0) = -1.0f;
    // The type flags, not the matrix, decide whether the transform is applied. Here vertex 1 moves
    // from x = 1 to -1 and the normals are marked as flipped; the second call passes the same
    // matrix with flags 0 and gets the mesh unchanged.
    auto* flipped = static_cast<physx::PxTriangleMesh*>(CreateCookedMesh(mesh, false, false, mirror, kOddNegativeScaleTransform | kNonUniformScaleTransform, 0.0f));
    ASSERT_NE(flipped, nullptr);
    EXPECT_TRUE(flipped->flipsNormals());
    EXPECT_EQ(flipped->getVertices()[1].x, -1.0f);
    ReleaseCookedTriangleMesh(flipped);
    auto* plain = static_cast<physx::PxTriangleMesh*>(CreateCookedMesh(mesh, false, false, mirror, 0, 0.0f));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->flipsNormals());
    EXPECT_EQ(plain->getVertices()[1].x, 1.0f) << "no type flags: no transform";
    ReleaseCookedTriangleMesh(plain);
}

TEST_F(CollisionMeshes, TheMeshBakesItsCollisionMeshThroughThePhysicsModule)
{
    Mesh& mesh = MakeMesh(Cube(), {{kPrimitiveTriangles, {0, 1, 2, 4, 5, 6, 7, 3, 1}}});
    // The test releases neither result, unlike the meshes it would get from CreateCookedMesh: they
    // are reached through the mesh, which shares them with colliders.
    auto* triangles = static_cast<physx::PxTriangleMesh*>(mesh.GetBakedCollisionMesh(kBakedTriangleMesh));
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->getNbTriangles(), 3u);
    auto* hull = static_cast<physx::PxConvexMesh*>(mesh.GetBakedCollisionMesh(kBakedConvexMesh));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getNbVertices(), 8u);
}

TEST(CollisionMeshStream, GrowsItsOwnBlockAndNeverWritesPastACallersBuffer)
{
    MemoryStream owned(nullptr, 0, kMemTempAlloc);
    std::vector<uint8_t> payload(5000, 7);
    EXPECT_EQ(owned.write(payload.data(), 10), 10u);
    // The second write does not fit behind the first ten bytes in a small block, so the stream
    // must grow and still keep what it had: 10 + 5000 = 5010.
    EXPECT_EQ(owned.write(payload.data(), 5000), 5000u);
    EXPECT_EQ(owned.GetWrittenLength(), 5010u);
    uint8_t back[6000];
    // Reading has its own position, which starts at zero despite the writes. A request is cut to
    // the bytes left, and at the end it returns 0.
    EXPECT_EQ(owned.read(back, 6000), 5010u);
    EXPECT_EQ(owned.read(back, 10), 0u);

    uint8_t callers[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    MemoryStream over(callers, sizeof(callers), kMemTempAlloc);
    // A write that does not fit is refused whole: nine bytes into eight store nothing, and the
    // first byte stays 1 instead of the payload's 7.
    EXPECT_EQ(over.write(payload.data(), 9), 0u);
    EXPECT_EQ(callers[0], 1);
    EXPECT_EQ(over.GetCapacity(), 8u);
    uint8_t read[16];
    // The caller's eight bytes can be read in full although nothing was written through the
    // stream.
    EXPECT_EQ(over.read(read, 16), 8u);
    EXPECT_EQ(read[7], 8);
}
}
