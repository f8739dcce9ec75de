/*
 * Follows geometry from points and indices to cooked bytes, from bytes to triangle and convex
 * meshes, and from meshes to raycasts, distance queries and a simulated scene. The fixture adds a
 * cooking object to the shared physics world, and two in-memory streams carry the bytes between
 * them. Bytes laid out by hand pin down the format without the cooker, and damaged copies of them
 * show what the reader refuses. Quads, cubes and a sphere give answers that can be worked out on
 * paper. Tests release the meshes they make, since a mesh is reference counted.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformLayer/PhysX/PxCookedMeshFormat.h"
#include "PlatformLayer/PhysX/PxCharacter.h"
#include "PlatformLayer/PhysX/PxCookedMeshes.h"
#include "Tests/PlatformLayer/PhysX/KitTestWorld.h"

// Cooking, the cooked bytes, meshes made from them and queries on them.
namespace
{
using namespace physx;
using kittest::KitWorld;

class ByteSink : public PxOutputStream
{
public:
    // Appends, so the several writes of one cooking run end up in order in one block. It reports
    // the full count, which tells the writer that nothing was lost.
    PxU32 write(const void* source, PxU32 count) override
    {
        bytes.insert(bytes.end(), static_cast<const PxU8*>(source), static_cast<const PxU8*>(source) + count);
        return count;
    }
    std::vector<PxU8> bytes;
};

class ByteSource : public PxInputStream
{
public:
    explicit ByteSource(const std::vector<PxU8>& bytes) : m_Bytes(bytes) {}
    // Hands out at most what is left: a request for 36 bytes with 10 remaining copies 10 and
    // returns 10, and the next one returns 0. This short count is how a reader learns that its
    // input was cut off.
    PxU32 read(void* destination, PxU32 count) override
    {
        const PxU32 left = static_cast<PxU32>(m_Bytes.size()) - m_Position;
        const PxU32 n = count < left ? count : left;
        // An empty vector may have a null data pointer, which must not reach memcpy. The cut of
        // length 0 in DamagedBytesMakeNoMesh comes this way.
        if (n == 0)
            return 0;
        std::memcpy(destination, m_Bytes.data() + m_Position, n);
        m_Position += n;
        return n;
    }

private:
    // Only a reference is kept, so the vector must stay alive and unchanged while the source is
    // read.
    const std::vector<PxU8>& m_Bytes;
    PxU32 m_Position = 0;
};

// One triangle, laid out by hand from the format's table.
std::vector<PxU8> HandMadeTriangle(bool bigEndian)
{
    // The header takes 20 bytes: the magic at 0, byte order at 4, kind at 5, version at 6, flags
    // at 8, vertex count at 12 and triangle count at 16. The damage table below relies on these
    // offsets.
    std::vector<PxU8> bytes = {'K', 'C', 'M', 'H', static_cast<PxU8>(bigEndian ? 1 : 0), 0};
    // Reverses the bytes of one value for big-endian output, which presumes a little-endian host.
    // The vertex count 3 becomes 03 00 00 00 or 00 00 00 03.
    auto put = [&](const void* value, size_t size) {
        const PxU8* p = static_cast<const PxU8*>(value);
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(bigEndian ? p[size - 1 - i] : p[i]);
    };
    const PxU16 version = 1;
    const PxU32 flags = 0, vertices = 3, triangles = 1;
    put(&version, 2);
    put(&flags, 4);
    put(&vertices, 4);
    put(&triangles, 4);
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (float f : positions)
        put(&f, 4);
    // The indices begin at byte 56, after the header and 36 bytes of positions, and bring the
    // total to 62. In the order 0, 2, 1 the triangle faces up, towards +y.
    const PxU16 indices[3] = {0, 2, 1};
    for (PxU16 i : indices)
        put(&i, 2);
    return bytes;
}

class Cooking : public KitWorld
{
protected:
    void SetUp() override
    {
        KitWorld::SetUp();
        // Needs the foundation that KitWorld::SetUp has just made, so the base setup runs first.
        // TearDown goes the other way round and releases the cooking object before the world.
        cooking = PxCreateCooking(PX_PHYSICS_VERSION, *foundation, PxCookingParams(PxTolerancesScale()));
        ASSERT_NE(cooking, nullptr);
    }
    void TearDown() override
    {
        if (cooking != nullptr)
            cooking->release();
        KitWorld::TearDown();
    }

    std::vector<PxU8> CookTriangles(const std::vector<PxVec3>& points, const std::vector<PxU16>& indices, PxMeshFlags flags = 0)
    {
        PxTriangleMeshDesc desc;
        desc.points = {static_cast<PxU32>(points.size()), sizeof(PxVec3), points.data()};
        // Three 16-bit indices make a stride of 6 bytes. The 16-bit flag is added below whatever
        // the caller passes, because the stride and the index type have to agree.
        desc.triangles = {static_cast<PxU32>(indices.size() / 3), 6, indices.data()};
        desc.flags = flags | PxMeshFlag::e16_BIT_INDICES;
        ByteSink sink;
        EXPECT_TRUE(cooking->cookTriangleMesh(desc, sink));
        return sink.bytes;
    }

    // Returns no bytes when cooking is refused and raises no failure itself, so a test can check
    // for a refusal. CookTriangles, in contrast, expects success.
    std::vector<PxU8> CookHull(const std::vector<PxVec3>& points, bool inflate = false)
    {
        PxConvexMeshDesc desc;
        desc.points = {static_cast<PxU32>(points.size()), sizeof(PxVec3), points.data()};
        desc.flags = PxConvexFlag::eCOMPUTE_CONVEX | (inflate ? PxConvexFlag::eINFLATE_CONVEX : 0);
        ByteSink sink;
        if (!cooking->cookConvexMesh(desc, sink))
            sink.bytes.clear();
        return sink.bytes;
    }

    // Returns null for refused bytes. Otherwise the caller owns a reference and has to release it.
    PxTriangleMesh* MakeMesh(const std::vector<PxU8>& bytes)
    {
        ByteSource source(bytes);
        return physics->createTriangleMesh(source);
    }

    // A 2 x 2 quad in the y = 0 plane facing up, as two triangles.
    std::vector<PxU8> Quad(PxMeshFlags flags = 0)
    {
        // The shared diagonal runs from vertex 0 to vertex 2. Triangle 0 covers the half where x
        // is greater than z and triangle 1 the half where z is greater than x, which decides the
        // face index expected in the raycasts.
        return CookTriangles({PxVec3(-1, 0, -1), PxVec3(1, 0, -1), PxVec3(1, 0, 1), PxVec3(-1, 0, 1)}, {0, 2, 1, 0, 3, 2}, flags);
    }

    PxCooking* cooking = nullptr;
};

TEST_F(Cooking, HandMadeBytesMakeAMeshInBothByteOrders)
{
    for (bool big : {false, true})
    {
        const std::vector<PxU8> bytes = HandMadeTriangle(big);
        // Null is the good result here: the check returns something only when it objects to the
        // bytes.
        EXPECT_EQ(PxCheckCookedMesh(bytes.data(), static_cast<PxU32>(bytes.size()), PxCookedMeshKind::eTRIANGLE_MESH), nullptr);
        PxTriangleMesh* mesh = MakeMesh(bytes);
        ASSERT_NE(mesh, nullptr) << big;
        ASSERT_EQ(mesh->getNbVertices(), 3u);
        EXPECT_EQ(mesh->getVertices()[1], PxVec3(1, 0, 0));
        ASSERT_EQ(mesh->getNbTriangles(), 1u);
        const PxU16* triangles = static_cast<const PxU16*>(mesh->getTriangles());
        // The indices must arrive in host order from both inputs. Left unswapped, the big-endian 2
        // would read as 512.
        EXPECT_EQ(triangles[1], 2);
        EXPECT_EQ(triangles[2], 1);
        mesh->release();
    }
}

TEST_F(Cooking, CookedBytesRoundTripInBothByteOrders)
{
    const std::vector<PxU8> little = Quad();
    EXPECT_EQ(little.size(), kCookedMeshHeaderSize + 4 * 12 + 2 * 6);
    PxCookingParams params = cooking->getParams();
    // Choosing this platform makes the cooker write big-endian. The setting stays on the cooking
    // object, so the little-endian quad is cooked before it.
    params.targetPlatform = PxPlatform::ePLAYSTATION3;
    cooking->setParams(params);
    const std::vector<PxU8> big = Quad();
    ASSERT_EQ(big.size(), little.size());
    EXPECT_EQ(little[4], 0);
    EXPECT_EQ(big[4], 1);
    // The vertex count, byte-swapped.
    EXPECT_EQ(little[12], 4);
    // The count takes bytes 12 to 15. Its low byte comes first in the little-endian bytes and last
    // in the big-endian ones.
    EXPECT_EQ(big[15], 4);
    for (const std::vector<PxU8>* bytes : {&little, &big})
    {
        PxCookedMeshData data;
        ByteSource source(*bytes);
        ASSERT_EQ(PxReadCookedMesh(source, PxCookedMeshKind::eTRIANGLE_MESH, data), nullptr);
        EXPECT_EQ(data.positions[2], PxVec3(1, 0, 1));
        EXPECT_EQ(data.indices, (std::vector<PxU16>{0, 2, 1, 0, 3, 2}));
    }
}

TEST_F(Cooking, DamagedBytesMakeNoMesh)
{
    const std::vector<PxU8> good = HandMadeTriangle(false);
    struct Damage
    {
        const char* name;
        size_t offset;
        PxU8 value;
    };
    // Each entry changes one byte of the valid triangle. Nine vertices would need 108 bytes of
    // positions where 36 exist, three triangles 18 bytes of indices where 6 exist, and index 3
    // points past vertices 0 to 2.
    const Damage damages[] = {
        {"magic", 0, 'X'},        {"byte order", 4, 2},   {"kind", 5, 1},         {"version", 6, 2},
        {"no vertices", 12, 0},   {"more vertices", 12, 9}, {"triangle count", 16, 3}, {"index", 20 + 36, 3},
        {"NaN position", 20 + 3, 0xFF},
    };
    for (const Damage& damage : damages)
    {
        std::vector<PxU8> bytes = good;
        bytes[damage.offset] = damage.value;
        // One byte is not enough for a NaN: 0xFF alone at the top gives 0xFF000000, a large but
        // finite number. The byte below it has to change too.
        if (std::strcmp(damage.name, "NaN position") == 0)
            bytes[20 + 2] = 0xC0; // 0xFFC00000: a NaN
        EXPECT_NE(PxCheckCookedMesh(bytes.data(), static_cast<PxU32>(bytes.size()), PxCookedMeshKind::eTRIANGLE_MESH), nullptr) << damage.name;
        // Cleared for each entry, so that an error found afterwards was raised by this attempt to
        // make the mesh.
        errors.codes.clear();
        EXPECT_EQ(MakeMesh(bytes), nullptr) << damage.name;
        EXPECT_FALSE(errors.codes.empty()) << damage.name;
    }
    // Tries each length from 0 to 61, so the cut falls inside the header, the positions and the
    // indices, and also on the borders between them.
    for (size_t length = 0; length < good.size(); ++length)
    {
        const std::vector<PxU8> cut(good.begin(), good.begin() + static_cast<long>(length));
        EXPECT_EQ(MakeMesh(cut), nullptr) << length;
        EXPECT_NE(PxCheckCookedMesh(cut.data(), static_cast<PxU32>(cut.size()), PxCookedMeshKind::eTRIANGLE_MESH), nullptr) << length;
    }
    std::vector<PxU8> longer = good;
    longer.push_back(0);
    EXPECT_NE(PxCheckCookedMesh(longer.data(), static_cast<PxU32>(longer.size()), PxCookedMeshKind::eTRIANGLE_MESH), nullptr);
}

TEST_F(Cooking, MeshRaycastsHitFrontFacesWithTheirFaceIndex)
{
    PxTriangleMesh* mesh = MakeMesh(Quad());
    ASSERT_NE(mesh, nullptr);
    const PxTriangleMeshGeometry geometry(mesh);
    // The pose lifts the quad to y = 1, so a ray from y = 5 straight down travels 4.
    const PxTransform pose(PxVec3(0, 1, 0));
    PxRaycastHit hit;
    // (0.5, -0.5) lies in the first triangle (0, 2, 1).
    ASSERT_EQ(PxGeometryQuery::raycast(PxVec3(0.5f, 5, -0.5f), PxVec3(0, -1, 0), geometry, pose, 10, PxHitFlag::eDEFAULT | PxHitFlag::eUV, 1, &hit), 1u);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_EQ(hit.faceIndex, 0u);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    // position = (1 - u - v) v0 + u v2 + v v1
    const PxVec3 rebuilt = PxVec3(-1, 0, -1) * (1 - hit.u - hit.v) + PxVec3(1, 0, 1) * hit.u + PxVec3(1, 0, -1) * hit.v;
    // Here u is 0.25 and v is 0.5, which leaves 0.25 for v0: x is -0.25 + 0.25 + 0.5 = 0.5.
    // Swapping u and v would give z = 0 and fail.
    EXPECT_NEAR(rebuilt.x, 0.5f, 1e-5f);
    EXPECT_NEAR(rebuilt.z, -0.5f, 1e-5f);
    ASSERT_EQ(PxGeometryQuery::raycast(PxVec3(-0.5f, 5, 0.5f), PxVec3(0, -1, 0), geometry, pose, 10, PxHitFlag::eDEFAULT, 1, &hit), 1u);
    EXPECT_EQ(hit.faceIndex, 1u);
    // From behind only with both sides, with the normal facing the ray.
    EXPECT_EQ(PxGeometryQuery::raycast(PxVec3(0.5f, -5, -0.5f), PxVec3(0, 1, 0), geometry, pose, 10, PxHitFlag::eDEFAULT, 1, &hit), 0u);
    ASSERT_EQ(PxGeometryQuery::raycast(PxVec3(0.5f, -5, -0.5f), PxVec3(0, 1, 0), geometry, pose, 10, PxHitFlag::eDEFAULT | PxHitFlag::eMESH_BOTH_SIDES,
                                       1, &hit),
              1u);
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-5f);
    // A scaled mesh: twice as wide.
    const PxTriangleMeshGeometry wide(mesh, PxMeshScale(PxVec3(2, 1, 1), PxQuat(PxIdentity)));
    // Scaled, the quad reaches from -2 to 2 in x, so a ray at 1.5 hits it. The same ray misses the
    // unscaled quad, which ends at 1.
    EXPECT_EQ(PxGeometryQuery::raycast(PxVec3(1.5f, 5, -0.5f), PxVec3(0, -1, 0), wide, pose, 10, PxHitFlag::eDEFAULT, 1, &hit), 1u);
    EXPECT_EQ(PxGeometryQuery::raycast(PxVec3(1.5f, 5, -0.5f), PxVec3(0, -1, 0), geometry, pose, 10, PxHitFlag::eDEFAULT, 1, &hit), 0u);
    mesh->release();
}

TEST_F(Cooking, FlippedNormalsTurnTheFrontFace)
{
    PxTriangleMesh* mesh = MakeMesh(Quad(PxMeshFlag::eFLIPNORMALS));
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->flipsNormals());
    PxRaycastHit hit;
    const PxTriangleMeshGeometry geometry(mesh);
    // The same ray from above hits the unflipped quad; with the flag it meets a back face and
    // finds nothing.
    EXPECT_EQ(PxGeometryQuery::raycast(PxVec3(0.5f, 5, -0.5f), PxVec3(0, -1, 0), geometry, PxTransform(PxIdentity), 10, PxHitFlag::eDEFAULT, 1, &hit), 0u);
    ASSERT_EQ(PxGeometryQuery::raycast(PxVec3(0.5f, -5, -0.5f), PxVec3(0, 1, 0), geometry, PxTransform(PxIdentity), 10, PxHitFlag::eDEFAULT, 1, &hit), 1u);
    EXPECT_EQ(hit.faceIndex, 0u);
    mesh->release();
}

TEST_F(Cooking, MeshShapesTakePartInSceneQueriesAndHoldTheirMesh)
{
    PxTriangleMesh* mesh = MakeMesh(Quad());
    ASSERT_NE(mesh, nullptr);
    PxRigidStatic* ground = physics->createRigidStatic(PxTransform(PxIdentity));
    ASSERT_NE(ground->createShape(PxTriangleMeshGeometry(mesh), *material), nullptr);
    scene->addActor(*ground);
    // One reference is the test's own and one is the shape's. After the release below, the shape
    // alone keeps the mesh alive for the raycast and the falling ball.
    EXPECT_EQ(mesh->getReferenceCount(), 2u);
    mesh->release();
    PxRaycastBuffer buffer;
    ASSERT_TRUE(scene->raycast(PxVec3(0.2f, 3, 0.7f), PxVec3(0, -1, 0), 10, buffer));
    // At (0.2, 0.7) z is greater than x, so the hit lies in the second triangle.
    EXPECT_EQ(buffer.block.faceIndex, 1u);
    // A ball falls onto it and rests.
    PxRigidDynamic* ball = AddBody(PxSphereGeometry(0.25f), PxVec3(0, 1, 0));
    Step(0.02f, 100);
    // At rest the centre is one radius, 0.25, above the plane at y = 0. The tolerance leaves room
    // for a small overlap or gap at the contact.
    EXPECT_NEAR(ball->getGlobalPose().p.y, 0.25f, 0.05f);
}

TEST_F(Cooking, ConvexHullsKeepTheirCorners)
{
    std::vector<PxVec3> cube;
    // The three low bits of i choose the signs of x, y and z: i = 5 gives (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        cube.push_back(PxVec3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f));
    // This ninth point lies inside the cube and must not become a vertex of the hull.
    cube.push_back(PxVec3(0.1f, 0.2f, 0.3f));
    const std::vector<PxU8> bytes = CookHull(cube);
    ASSERT_FALSE(bytes.empty());
    ByteSource source(bytes);
    PxConvexMesh* hull = physics->createConvexMesh(source);
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getNbVertices(), 8u);
    const PxConvexMeshGeometry geometry(hull, PxMeshScale(PxVec3(2, 1, 1), PxQuat(PxIdentity)));
    PxRaycastHit hit;
    ASSERT_EQ(PxGeometryQuery::raycast(PxVec3(-5, 0.5f, 0), PxVec3(1, 0, 0), geometry, PxTransform(PxIdentity), 10, PxHitFlag::eDEFAULT, 1, &hit), 1u);
    // The scale moves the face at x = -1 to x = -2, and from -5 to there is 3.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    PxVec3 closest;
    // The result is a squared distance: the point is 2 above the top face at y = 1, which gives 4.
    EXPECT_NEAR(PxGeometryQuery::pointDistance(PxVec3(0, 3, 0), geometry, PxTransform(PxIdentity), &closest), 4.0f, 1e-3f);
    EXPECT_NEAR(closest.y, 1.0f, 1e-3f);
    hull->release();
    // Flat points make no hull.
    EXPECT_TRUE(CookHull({PxVec3(0, 0, 0), PxVec3(1, 0, 0), PxVec3(0, 0, 1), PxVec3(1, 0, 1)}).empty());
}

TEST_F(Cooking, HullsAreReducedAndInflated)
{
    std::vector<PxVec3> ball;
    for (int i = 0; i < 600; ++i)
    {
        // Points on a sphere along a spiral.
        const PxReal y = 1.0f - 2.0f * (static_cast<PxReal>(i) + 0.5f) / 600.0f;
        // The ring is the sphere's radius at height y, so each point lies at distance 1 from the
        // origin. y stays within about 0.998 of zero, so the root is never taken of a negative
        // number.
        const PxReal ring = std::sqrt(1.0f - y * y), angle = 2.39996323f * static_cast<PxReal>(i);
        ball.push_back(PxVec3(ring * std::cos(angle), y, ring * std::sin(angle)));
    }
    std::vector<PxU8> bytes = CookHull(ball);
    ASSERT_FALSE(bytes.empty());
    {
        ByteSource source(bytes);
        PxConvexMesh* hull = physics->createConvexMesh(source);
        ASSERT_NE(hull, nullptr);
        // The hull has to fit the vertex limit and still keep the shape: the topmost of the 600
        // points is at about 0.998, and the reduced hull must reach above 0.95.
        EXPECT_LE(hull->getNbVertices(), kCookedHullMaxVertices);
        EXPECT_GT(hull->getLocalBounds().maximum.y, 0.95f);
        hull->release();
    }
    PxCookingParams params = cooking->getParams();
    params.skinWidth = 0.1f;
    cooking->setParams(params);
    std::vector<PxVec3> cube;
    for (int i = 0; i < 8; ++i)
        cube.push_back(PxVec3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f));
    bytes = CookHull(cube, true);
    ASSERT_FALSE(bytes.empty());
    ByteSource source(bytes);
    PxConvexMesh* hull = physics->createConvexMesh(source);
    ASSERT_NE(hull, nullptr);
    // The skin width pushes each face outwards by 0.1, so the half width of 1 becomes 1.1. It
    // needs both the parameter set above and the inflate flag passed to CookHull.
    EXPECT_NEAR(hull->getLocalBounds().maximum.x, 1.1f, 1e-4f);
    hull->release();
}
}

namespace
{
using CookingObjects = kittest::KitWorld;

TEST_F(CookingObjects, HeightFieldsAndControllerManagersAreMadeAndReleased)
{
    // One sample for each crossing of a row and a column, hence four for a 2 x 2 field.
    const physx::PxU32 samples[4] = {1, 2, 3, 4};
    physx::PxHeightFieldDesc desc;
    desc.nbRows = 2;
    desc.nbColumns = 2;
    desc.samples = samples;
    physx::PxHeightField* field = physics->createHeightField(desc);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getNbRows(), 2u);
    field->release();
    // A single row has no cells between rows, and the field is refused with null.
    desc.nbRows = 1;
    EXPECT_EQ(physics->createHeightField(desc), nullptr);
    physx::PxControllerManager* manager = physx::PxCreateControllerManager(*scene);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(&manager->getScene(), scene);
    EXPECT_EQ(manager->getNbControllers(), 0u);
    // Released here, while the scene it refers to still exists; the fixture takes the world down
    // only after the test body.
    manager->release();
}
}
