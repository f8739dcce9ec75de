/*
 * Checks particles emitted from meshes: the triangle table built when a mesh is resolved, the
 * three placement modes, and the offsets and colours taken from the mesh or its materials.
 * MeshShape resolves a mesh into a ShapeModule, and Emitted then prepares the geometry, emits and
 * lets the geometry go, which is the order the module needs. Placement 0 picks vertices, 1 edges
 * and 2 points within triangles. A Meshes object has to outlive the shapes that use its meshes, so
 * it is declared before them. The last tests go through a renderer and a whole particle system.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <set>
#include <tuple>
#include <vector>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_mesh_shape_tests
{
// Meshes made for one test and destroyed with it.
class Meshes
{
public:
    ~Meshes()
    {
        for (Mesh* mesh : m_Made)
            Object::DestroyObjectImmediately(mesh);
    }
    // Each inner list becomes one triangle sub-mesh. An empty outer list leaves the mesh without
    // any, for a test to add its own or to use as it is. The bounds come last, once positions and
    // indices are in place.
    Mesh& Make(std::initializer_list<Vector3f> positions, std::initializer_list<std::initializer_list<int32_t>> subMeshes)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(mesh);
        SetPositions(*mesh, positions);
        int32_t index = 0;
        for (std::initializer_list<int32_t> indices : subMeshes)
            SetIndices(*mesh, index++, kPrimitiveTriangles, indices);
        mesh->RecalculateBounds(false);
        return *mesh;
    }
    // The mesh goes now; its users hear of it.
    void Destroy(Mesh& mesh)
    {
        // Forgotten before it is destroyed, so the destructor does not destroy it a second time.
        // The mesh must have come from Make, or there is nothing for the search to find.
        m_Made.erase(std::find(m_Made.begin(), m_Made.end(), &mesh));
        Object::DestroyObjectImmediately(&mesh);
    }
    // Area 0.5; its points satisfy x >= 0, y >= 0 and x + y <= 1, which the sampling tests rely
    // on.
    Mesh& Triangle() { return Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}); }
    // Areas 3 (x below 5) and 1 (x from 10).
    Mesh& TwoTriangles() { return Make({{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {10, 0, 0}, {11, 0, 0}, {10, 2, 0}}, {{0, 1, 2}, {3, 4, 5}}); }

private:
    std::vector<Mesh*> m_Made;
};

// A mesh shape over `mesh` of the given placement, resolved and prepared as
// the main thread does before an update.
struct MeshShape
{
    MeshShape(Mesh* mesh, int32_t placement, const std::function<void(ShapeModule&)>& setup = {})
    {
        module.type = kShapeMesh;
        module.placementMode = placement;
        if (mesh != nullptr)
            module.m_Mesh = PPtr<Mesh>(mesh->GetInstanceID());
        // Runs before the mesh is resolved, so the settings count in the first table. Selection
        // settings changed after construction need a call to ResolveMesh.
        if (setup)
            setup(module);
        // There is no owning system here; the test at the end of the file passes one.
        module.AwakeMesh(nullptr);
    }
    ~MeshShape()
    {
        // The geometry is let go before the module drops its ties to the mesh.
        module.ReleaseMeshData();
        module.Cleanup();
    }
    ShapeModule module;
};

// `count` white particles at the origin placed by the prepared shape; the
// geometry is let go afterwards as the update's end does.
struct Emitted
{
    Emitted(ShapeModule& module, size_t count, uint32_t seed)
    {
        buffer = ParticleBuffer::Create(kMemParticles);
        // Rounded up to a multiple of 32: 3000 gives 3008, and 8 gives 32.
        buffer->Reserve((count + 31) & ~size_t{31});
        buffer->Resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            // With no velocity to begin with, any direction read later comes from the shape.
            for (int a = 0; a < 3; ++a)
                buffer->position[a][i] = buffer->velocity[a][i] = 0.0f;
            buffer->color[i] = ColorRGBA32(255, 255, 255, 255);
        }
        generator = SeedRandom4(seed);
        // Emit reads the geometry that this call takes hold of, so the emission has to lie between
        // preparing and releasing.
        module.PrepareMeshData(Matrix4x4f::identity);
        module.Emit(*buffer, generator, Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.0f, Matrix3x3f::identity, 0, true, count);
        module.ReleaseMeshData();
    }
    ~Emitted() { ParticleBuffer::Release(buffer); }
    Vector3f Position(size_t i) const { return {buffer->position[0][i], buffer->position[1][i], buffer->position[2][i]}; }
    Vector3f Direction(size_t i) const { return {buffer->velocity[0][i], buffer->velocity[1][i], buffer->velocity[2][i]}; }
    ColorRGBA32 Color(size_t i) const { return buffer->color[i]; }
    // Compares the generator with a fresh one of the same seed, which must be the seed given to
    // the constructor. Equal states mean that Emit drew no random number, so it gave up before
    // sampling.
    bool Untouched(uint32_t seed) const
    {
        const RandomState4 fresh = SeedRandom4(seed);
        return std::memcmp(&fresh, &generator, sizeof fresh) == 0;
    }

    ParticleBuffer* buffer = nullptr;
    RandomState4 generator;
};

std::set<std::tuple<int, int, int>> TableTriangles(const ShapeModule& module)
{
    // The set drops the table's order, which goes by area, but keeps the winding, since (2, 3, 4)
    // and (3, 2, 4) are different tuples.
    std::set<std::tuple<int, int, int>> out;
    for (const MeshShapeTriangle& t : module.meshTriangles)
        out.insert({t.index[0], t.index[1], t.index[2]});
    return out;
}

TEST(MeshShape, TheTableHoldsTheIncludedSubMeshesByAreaAndClampsTheMaterialIndex)
{
    Meshes meshes;
    Mesh& two = meshes.TwoTriangles();
    MeshShape all(&two, 2);
    ASSERT_EQ(all.module.meshTriangles.size(), 2u);
    EXPECT_EQ(all.module.meshTriangles[0].area, 3.0f) << "largest first";
    EXPECT_EQ(all.module.meshTriangles[0].subMesh, 0);
    EXPECT_EQ(all.module.meshTriangles[1].subMesh, 1);
    // 3 + 1, the areas of the two triangles.
    EXPECT_EQ(all.module.meshTotalArea, 4.0f);
    EXPECT_EQ(all.module.meshSubMeshColors.size(), 2u);
    EXPECT_EQ(all.module.meshBounds, two.GetSubMesh(0).localAABB) << "the first sub-mesh's bounds";

    MeshShape second(&two, 2, [](ShapeModule& m) {
        m.m_UseMeshMaterialIndex = true;
        m.m_MeshMaterialIndex = 1;
    });
    const ShapeModule& only = second.module;
    ASSERT_EQ(only.meshTriangles.size(), 1u);
    EXPECT_EQ(TableTriangles(only), (std::set<std::tuple<int, int, int>>{{3, 4, 5}}));
    // This is sub-mesh 1 of the mesh but the first one included. The ordinal has to fit the colour
    // list, which has a single entry here.
    EXPECT_EQ(only.meshTriangles[0].subMesh, 0) << "the ordinal counts included sub-meshes";
    EXPECT_EQ(only.meshSubMeshColors.size(), 1u);

    Mesh& three = meshes.Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}});
    struct Case
    {
        int32_t stored, resolved;
    };
    // Three sub-meshes allow the indices 0 to 2, so 7 falls back to 2 and -4 rises to 0.
    for (const Case c : {Case{7, 2}, Case{-4, 0}, Case{1, 1}})
    {
        MeshShape shape(&three, 2);
        shape.module.m_MeshMaterialIndex = c.stored;
        // Resolving writes the clamped index back into the setting itself.
        shape.module.ResolveMesh();
        EXPECT_EQ(shape.module.m_MeshMaterialIndex, c.resolved) << c.stored;
    }
}

TEST(MeshShape, AStripAddsItsNonDegenerateTrianglesWithAlternatingWinding)
{
    Meshes meshes;
    Mesh& strip = meshes.Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, {});
    // Six indices give four triangles. (1, 2, 2) and (2, 2, 3) repeat a vertex and are dropped.
    // (2, 3, 4) starts at the odd position 3, so its first two corners are swapped to (3, 2, 4),
    // which keeps it facing the same way as (0, 1, 2).
    SetIndices(strip, 0, kPrimitiveTriangleStrip, {0, 1, 2, 2, 3, 4});
    MeshShape shape(&strip, 2);
    EXPECT_EQ(TableTriangles(shape.module), (std::set<std::tuple<int, int, int>>{{0, 1, 2}, {3, 2, 4}}));
}

TEST(MeshShape, OneTriangleSamplesInsideOnEachEdgeAndAtEachCorner)
{
    Meshes meshes;
    Mesh& triangle = meshes.Triangle();
    constexpr size_t kCount = 3000;
    {
        MeshShape shape(&triangle, 2);
        const Emitted e(shape.module, kCount, 11);
        for (size_t i = 0; i < kCount; ++i)
        {
            const Vector3f p = e.Position(i);
            // The sum of x and y is given some slack for rounding; z has to stay exactly zero.
            EXPECT_TRUE(p.x >= 0.0f && p.y >= 0.0f && p.x + p.y <= 1.0f + 1e-6f && p.z == 0.0f) << i;
        }
    }
    {
        MeshShape shape(&triangle, 1);
        const Emitted e(shape.module, kCount, 12);
        int edges[3] = {};
        for (size_t i = 0; i < kCount; ++i)
        {
            const Vector3f p = e.Position(i);
            // The order settles the corners, which lie on two edges: (0, 0) and (1, 0) count for
            // the first edge and (0, 1) for the second. The slanted edge needs a tolerance because
            // x + y is rounded.
            if (p.y == 0.0f)
                ++edges[0];
            else if (std::fabs(p.x + p.y - 1.0f) < 1e-6f)
                ++edges[1];
            else if (p.x == 0.0f)
                ++edges[2];
            else
                ADD_FAILURE() << "off the edges: " << p.x << ", " << p.y;
        }
        // Edges are picked evenly and not by length. By length the slanted edge would get 1.414 /
        // 3.414 = 0.41 of the particles, outside the tolerance.
        for (int edge : edges)
            EXPECT_NEAR(edge / double(kCount), 1.0 / 3.0, 0.04);
    }
    {
        MeshShape shape(&triangle, 0);
        const Emitted e(shape.module, kCount, 13);
        int corners[3] = {};
        for (size_t i = 0; i < kCount; ++i)
        {
            const Vector3f p = e.Position(i);
            // Whatever is neither corner 1 nor corner 2 is counted as corner 0; the check below
            // makes sure that it really is a corner.
            corners[p == Vector3f(1, 0, 0) ? 1 : p == Vector3f(0, 1, 0) ? 2 : 0]++;
            EXPECT_TRUE(p == Vector3f(0, 0, 0) || p == Vector3f(1, 0, 0) || p == Vector3f(0, 1, 0)) << i;
        }
        for (int corner : corners)
            EXPECT_NEAR(corner / double(kCount), 1.0 / 3.0, 0.04);
    }
}

TEST(MeshShape, AreaWeightsTheEdgeAndTriangleModesAndNotTheVertexMode)
{
    Meshes meshes;
    Mesh& two = meshes.TwoTriangles();
    constexpr size_t kCount = 4000;
    struct Case
    {
        int32_t placement;
        double larger;
    };
    // The larger triangle has 3 of the 4 units of area, hence 0.75. Vertices are picked without
    // regard to area, and three of the six belong to it, hence 0.5.
    for (const Case c : {Case{2, 0.75}, Case{1, 0.75}, Case{0, 0.5}})
    {
        MeshShape shape(&two, c.placement);
        const Emitted e(shape.module, kCount, 21);
        size_t onLarger = 0;
        // No point of the larger triangle lies beyond x = 3 and none of the smaller one before x =
        // 10, so 5 separates them.
        for (size_t i = 0; i < kCount; ++i)
            onLarger += e.Position(i).x < 5.0f ? 1 : 0;
        EXPECT_NEAR(onLarger / double(kCount), c.larger, 0.03) << c.placement;
    }
}

TEST(MeshShape, TheNormalOffsetLiftsAlongTheNormalsWhichBecomeTheDirections)
{
    Meshes meshes;
    Mesh& quad = meshes.Make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    for (int32_t placement : {0, 1, 2})
    {
        MeshShape bare(&quad, placement);
        // The offset is read when particles are emitted, so it can be set after the mesh has been
        // resolved.
        bare.module.m_MeshNormalOffset = 0.5f;
        const Emitted flat(bare.module, 64, 3);
        for (size_t i = 0; i < 64; ++i)
        {
            EXPECT_EQ(flat.Position(i).z, 0.0f) << "without normals the offset does nothing";
            // The particles start without velocity and there is no normal to take its place, so
            // the direction falls back to a fixed axis instead of staying zero.
            EXPECT_EQ(flat.Direction(i), Vector3f(1, 0, 0)) << "a zero direction becomes +x";
        }
    }
    // All normals are alike, so any mix of them is again (0, 0, 1) and the directions can be
    // compared exactly.
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // The shapes of the first loop are gone by now; those below are built from the mesh with its
    // normals.
    quad.SetNormals(normals, 4);
    for (int32_t placement : {0, 1, 2})
    {
        MeshShape shape(&quad, placement);
        shape.module.m_MeshNormalOffset = 0.5f;
        const Emitted e(shape.module, 64, 4);
        for (size_t i = 0; i < 64; ++i)
        {
            EXPECT_FLOAT_EQ(e.Position(i).z, 0.5f) << placement << " " << i;
            EXPECT_EQ(e.Direction(i), Vector3f(0, 0, 1)) << placement << " " << i;
        }
    }
}

TEST(MeshShape, VertexColoursTintTheParticlesUnlessSwitchedOff)
{
    Meshes meshes;
    Mesh& triangle = meshes.Triangle();
    // One pure channel for each corner, so a particle's colour shows how much of each corner went
    // into it.
    const ColorRGBA32 colors[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    triangle.SetColors32(colors, 3);
    {
        MeshShape shape(&triangle, 0);
        const Emitted e(shape.module, 32, 5);
        for (size_t i = 0; i < 32; ++i)
        {
            const Vector3f p = e.Position(i);
            const ColorRGBA32 expected = p == Vector3f(1, 0, 0) ? colors[1] : p == Vector3f(0, 1, 0) ? colors[2] : colors[0];
            EXPECT_EQ(e.Color(i), expected) << "a vertex's own colour";
        }
    }
    {
        // Edge mode at a corner's weight of one mixes nothing else in; in
        // between, each channel is that corner's byte weight.
        MeshShape shape(&triangle, 1);
        const Emitted e(shape.module, 32, 6);
        for (size_t i = 0; i < 32; ++i)
        {
            const Vector3f p = e.Position(i);
            const ColorRGBA32 c = e.Color(i);
            // A weight of 0.3 gives 76.5 and 178.5, cut to 76 and 178, together 254. Two channels
            // lose less than one each, so the sum cannot fall below 253.
            const int sum = c.r + c.g + c.b;
            EXPECT_TRUE(sum >= 253 && sum <= 255) << "two weights summing to one, each truncated: " << int(c.r) << " " << int(c.g) << " " << int(c.b) << " at " << p.x << ", " << p.y;
            if (p.y == 0.0f)
                EXPECT_EQ(c.b, 0) << "the first edge mixes corners 0 and 1";
        }
    }
    {
        MeshShape off(&triangle, 0);
        off.module.m_UseMeshColors = false;
        // The constructor has already resolved the mesh with its colours, so the switch needs
        // another pass to take effect.
        off.module.ResolveMesh();
        const Emitted e(off.module, 32, 5);
        for (size_t i = 0; i < 32; ++i)
            EXPECT_EQ(e.Color(i), ColorRGBA32(255, 255, 255, 255)) << "white leaves the colour";
    }
    // Float colours read through the same rounding.
    const ColorRGBAf floats[3] = {{0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}};
    // 0.5 x 255 = 127.5, which rounds up to 128.
    triangle.SetColors(floats, 3);
    MeshShape shape(&triangle, 0);
    const Emitted e(shape.module, 8, 7);
    EXPECT_EQ(e.Color(0), ColorRGBA32(128, 128, 128, 255));
}

TEST(MeshShape, MeshesThatCannotBeReadSafelyEmitNothing)
{
    Meshes meshes;
    Mesh& halves = meshes.Triangle();
    // The positions become 16-bit floats, a format the shape does not sample from.
    halves.FormatChannel(kShaderChannelVertex, kVertexFormatFloat16, 3);
    Mesh& pastVertices = meshes.Triangle();
    // Written straight into the index buffer: vertex 7 of a mesh that has three.
    reinterpret_cast<uint16_t*>(pastVertices.GetWritableIndexBuffer().data())[2] = 7;
    Mesh& pastIndices = meshes.Triangle();
    // The sub-mesh now claims 300 indices while the buffer holds three.
    pastIndices.GetWritableSubMeshes()[0].indexCount = 300;
    // One vertex and no sub-mesh, so there are no triangles to list.
    Mesh& empty = meshes.Make({{0, 0, 0}}, {});
    for (Mesh* mesh : {&halves, &pastVertices, &pastIndices, &empty, static_cast<Mesh*>(nullptr)})
        for (int32_t placement : {0, 1, 2})
        {
            MeshShape shape(mesh, placement);
            EXPECT_TRUE(shape.module.meshTriangles.empty());
            EXPECT_EQ(shape.module.meshTotalArea, 0.0f);
            const Emitted e(shape.module, 8, 9);
            // The generator stays as it was, so a refused mesh does not shift the random numbers
            // that follow.
            EXPECT_TRUE(e.Untouched(9)) << placement;
            EXPECT_EQ(e.Position(5), Vector3f(0, 0, 0));
        }
    // A placement past the last emits nothing from a good mesh.
    MeshShape unknown(&meshes.Triangle(), 2);
    // Changed after the table was built from a good mesh, so the mode alone stops the emission.
    unknown.module.placementMode = 3;
    const Emitted e(unknown.module, 8, 9);
    EXPECT_TRUE(e.Untouched(9));
}

// Fixture for shapes that work through game objects: it makes mesh renderers and materials and
// owns the meshes and materials. The scene goes first, then the materials, and the meshes last
// with the fixture itself, so nothing is destroyed while a scene object still names it.
class MeshShapeSystem : public particle_test::ParticleSystemTest
{
protected:
    // A game object with a mesh filter naming `mesh` and a mesh renderer.
    MeshRenderer& MakeMeshRenderer(Mesh& mesh)
    {
        // Filter and renderer share an object because the shape names the renderer and reaches the
        // mesh through the filter beside it.
        GameObject& object = MakeGameObject("Surface", {"Transform", "MeshFilter", "MeshRenderer"});
        object.QueryComponent<MeshFilter>()->SetMesh(mesh.GetInstanceID());
        return *object.QueryComponent<MeshRenderer>();
    }
    Material& NewMaterial()
    {
        Material* material = Material::CreateEmpty();
        m_Materials.push_back(material);
        return *material;
    }
    void TearDown() override
    {
        // The base class removes the objects that use the materials before the loop destroys them.
        particle_test::ParticleSystemTest::TearDown();
        for (Material* material : m_Materials)
            Object::DestroyObjectImmediately(material);
    }
    Meshes meshes;

private:
    std::vector<Material*> m_Materials;
};

TEST_F(MeshShapeSystem, ARendererShapeTakesItsMaterialsColoursAndFollowsItsFiltersMesh)
{
    Mesh& first = meshes.Triangle();
    Mesh& second = meshes.TwoTriangles();
    MeshRenderer& renderer = MakeMeshRenderer(first);
    Material& tinted = NewMaterial();
    // Times 255 these are 127.5, 63.75 and 255, which round to 128, 64 and 255.
    tinted.SetVector(FastPropertyName::FromName("_TintColor"), Vector4f(0.5f, 0.25f, 1.0f, 1.0f));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(0, tinted.GetInstanceID());

    ShapeModule shape;
    shape.type = kShapeMeshRenderer;
    shape.placementMode = 2;
    shape.m_MeshRenderer = PPtr<MeshRenderer>(renderer.GetInstanceID());
    // Follows the renderer to its filter's mesh; m_Mesh is not set here.
    shape.AwakeMesh(nullptr);
    EXPECT_EQ(shape.resolvedMesh, &first);
    EXPECT_EQ(shape.meshTotalArea, 0.5f);
    {
        const Emitted e(shape, 8, 1);
        EXPECT_EQ(e.Color(0), ColorRGBA32(128, 64, 255, 255)) << "\"_TintColor\" without \"_Color\"";
    }
    // The shape is not resolved again after this change. The colours are read whenever the
    // geometry is prepared, so the next emission sees the new value.
    tinted.SetVector(FastPropertyName::FromName("_Color"), Vector4f(0.0f, 1.0f, 0.0f, 1.0f));
    {
        const Emitted e(shape, 8, 1);
        EXPECT_EQ(e.Color(0), ColorRGBA32(0, 255, 0, 255)) << "\"_Color\" first";
    }
    renderer.SetMaterial(0, kInstanceIDNone);
    {
        const Emitted e(shape, 8, 1);
        EXPECT_EQ(e.Color(0), ColorRGBA32(255, 255, 255, 255)) << "no material: white";
    }

    // The next preparation sees the filter's new mesh and builds its table.
    renderer.GetGameObject().QueryComponent<MeshFilter>()->SetMesh(second.GetInstanceID());
    // Called directly and not through Emitted, so that the reference count can be looked at before
    // the geometry is let go.
    shape.PrepareMeshData(Matrix4x4f::identity);
    EXPECT_EQ(shape.resolvedMesh, &second);
    EXPECT_EQ(shape.meshTotalArea, 4.0f);
    // One reference is the mesh's own and the other is the shape's.
    EXPECT_EQ(second.GetSharedMeshData().GetRefCount(), 2) << "held for the update";
    shape.ReleaseMeshData();
    EXPECT_EQ(second.GetSharedMeshData().GetRefCount(), 1);
    // This module is not wrapped in a MeshShape, so its cleanup is called by hand.
    shape.Cleanup();
}

TEST_F(MeshShapeSystem, ASystemsMeshShapeEmitsInItsUpdateAndHearsOfMeshChanges)
{
    Mesh& mesh = meshes.Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    ParticleSystem& system = MakeSystem();
    ShapeModule& shape = system.GetModules().shape;
    shape.type = kShapeMesh;
    shape.placementMode = 2;
    shape.m_Mesh = PPtr<Mesh>(mesh.GetInstanceID());
    // Without a start speed the particles stay where they were emitted, and their positions can be
    // held against the triangle.
    system.GetModules().initial.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
    // With the system as its owner the shape is told of changes to the mesh.
    shape.AwakeMesh(&system);
    EXPECT_EQ(shape.meshTotalArea, 0.5f);

    // A change of the geometry reaches the owner, which rebuilds the table.
    SetPositions(mesh, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
    // 2 x 2 / 2 = 2. The test has not resolved the shape again; the change alone brought the new
    // table.
    EXPECT_EQ(shape.meshTotalArea, 2.0f);

    system.Play();
    system.GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 200.0f);
    ParticleSystemManager& manager = GetParticleSystemManager();
    // The jobs run on this thread, within the frame calls below.
    manager.SetRunJobsInline(true);
    for (int frame = 0; frame < 3; ++frame)
    {
        manager.StartFrameUpdate();
        manager.FinishFrameUpdate();
    }
    const ParticleBuffer& buffer = system.GetParticles();
    // Without this check the loop below would pass on an empty buffer.
    ASSERT_GT(buffer.Count(), 0u);
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        const float x = buffer.position[0][i], y = buffer.position[1][i];
        // The limit is 2 and not 1: the particles come from the enlarged triangle.
        EXPECT_TRUE(x >= 0.0f && y >= 0.0f && x + y <= 2.0f + 1e-5f) << i;
    }
    EXPECT_EQ(mesh.GetSharedMeshData().GetRefCount(), 1) << "the update let the geometry go";

    // The mesh going leaves the shape without one.
    system.SyncJobs(false);
    meshes.Destroy(mesh);
    // The shape must drop its pointer when told that the mesh is going, or it would be left
    // pointing at a destroyed object.
    EXPECT_EQ(shape.resolvedMesh, nullptr);
}
} // namespace particle_mesh_shape_tests
