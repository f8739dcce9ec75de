/*
 * Checks mesh particles from the cut into batches to the written vertices, indices and batch
 * table. CutParticleMeshBatches works out how many particles fit and how much memory to reserve;
 * the fixture's Generate then gives GenerateMeshParticles exactly that much and keeps the result
 * in its members. In a fixture test the channels are set on a mesh first, MeshJob derives the
 * layout and stride from them, SourceOf takes the mesh data, and the cut and Generate follow in
 * that order. With several meshes a particle's random seed picks its mesh, so both sides must
 * agree on the size of each copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJobData.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMeshBatches.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMeshGeometry.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSorting.h"
#include "Runtime/ParticleSystem/Rendering/ParticleVertexStreams.h"
#include "Tests/Runtime/ParticleSystem/Rendering/ParticleRenderingTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace particle_mesh_particles_tests
{
// Particles at rest at x = i, size 1, age 10 %, seeds 1000 + 7919 i.
void FillParticles(ParticleBuffer& buffer, size_t count)
{
    // Rounds count + 4 up to a multiple of 32: 28 particles reserve 32, 29 reserve 64.
    buffer.Reserve((count + 35) & ~size_t(31));
    buffer.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            buffer.position[axis][i] = axis == 0 ? static_cast<float>(i) : 0.0f;
            buffer.velocity[axis][i] = 0.0f;
            buffer.animatedVelocity[axis][i] = 0.0f;
        }
        buffer.rotation[2][i] = 0.0f;
        buffer.size[0][i] = 1.0f;
        buffer.age[i] = 10.0f;
        // Fixed and distinct seeds keep the mesh picks the same from run to run.
        buffer.randomSeed[i] = 1000u + 7919u * static_cast<uint32_t>(i);
    }
}

// A mesh of the given vertex count without data: the cut reads only counts.
ParticleMeshSource CountOnly(uint32_t vertices, uint32_t indices)
{
    ParticleMeshSource source;
    source.vertexCount = vertices;
    source.indexCount = indices;
    return source;
}

// One cut with a single mesh. The two ends are the running totals stored for the last batch, so
// they also give the number of particles and vertices drawn.
struct BatchCase
{
    uint32_t meshVertices;
    size_t particles;
    uint16_t batches;
    int32_t lastParticleEnd;
    int32_t lastVertexEnd;
    bool warns;
};

TEST(ParticleMeshBatches, BatchesCloseBeforeSixtyFiveThousandFiveHundredAndThirtyFiveVerticesAndStopAtEight)
{
    // A batch must stay below 65535 vertices: 218 x 300 = 65400 fits and 219 x 300 = 65700 does
    // not, so 1000 particles need five batches. Two copies of 40000 never fit together, so eight
    // batches hold eight particles, and of 20 the other twelve are left out.
    const BatchCase cases[] = {
        {300, 1000, 5, 1000, 300000, false},  // 218 particles, 65400 vertices each
        {40000, 8, 8, 8, 320000, false},      // one particle per batch, all fit
        {40000, 20, 8, 8, 320000, true},      // the first eight drawn
        {24, 1, 1, 1, 24, false},
    };
    for (const BatchCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.meshVertices << " vertices, " << c.particles << " particles");
        ParticleBuffer particles;
        FillParticles(particles, c.particles);
        // Three indices per vertex, so the expected index ends are three times the vertex ends.
        const ParticleMeshSource mesh = CountOnly(c.meshVertices, 3 * c.meshVertices);
        ParticleMeshBatches batches;
        CapturedLog log;
        CutParticleMeshBatches(&mesh, 1, particles, false, batches);
        EXPECT_EQ(batches.meshCount, 1);
        EXPECT_EQ(batches.largestVertexCount, static_cast<int32_t>(c.meshVertices));
        ASSERT_EQ(batches.batchCount, c.batches);
        EXPECT_EQ(batches.particleEnd[c.batches - 1], c.lastParticleEnd);
        EXPECT_EQ(batches.vertexEnd[c.batches - 1], c.lastVertexEnd);
        EXPECT_EQ(batches.indexEnd[c.batches - 1], 3 * c.lastVertexEnd);
        EXPECT_EQ(batches.reservedVertices, static_cast<uint32_t>(c.lastVertexEnd));
        EXPECT_EQ(batches.reservedIndices, static_cast<uint32_t>(3 * c.lastVertexEnd));
        // vertexEnd is cumulative, so a batch's own size is the difference to the previous end,
        // with 0 before the first.
        for (int b = 0; b < batches.batchCount; ++b)
            EXPECT_LT(batches.vertexEnd[b] - (b > 0 ? batches.vertexEnd[b - 1] : 0), 65535);
        EXPECT_EQ(log.CountContaining("Mesh particle system has too many vertices - some particles will be ignored"), c.warns ? 1u : 0u);
        if (c.warns)
        {
            // The message gives the total wanted, 20 x 40000, against a limit of 8 x 65535.
            EXPECT_EQ(log.CountContaining("(800000 exceeds limit of 524280)"), 1u) << log.Console();
            EXPECT_EQ(log.Entries()[0].mode & kLogModeWarning, static_cast<uint32_t>(kLogModeWarning));
        }
    }

    // The first case again, now with the ends in between: four batches of 218 particles and a last
    // one with the remaining 128.
    ParticleBuffer particles;
    FillParticles(particles, 1000);
    const ParticleMeshSource mesh = CountOnly(300, 900);
    ParticleMeshBatches batches;
    CutParticleMeshBatches(&mesh, 1, particles, false, batches);
    const int32_t ends[] = {218, 436, 654, 872, 1000};
    for (int b = 0; b < 5; ++b)
    {
        EXPECT_EQ(batches.particleEnd[b], ends[b]);
        EXPECT_EQ(batches.vertexEnd[b], 300 * ends[b]);
    }
}

TEST(ParticleMeshBatches, TheMeshPickFollowsTheSeedIntoEqualBands)
{
    // r of seed - 1135456673: seed 1135456673 gives r(0), the middle of the range for 0x3FFFFF.
    EXPECT_EQ(ChooseParticleMesh(12345u, 1), 0u);
    size_t picks[4] = {0, 0, 0, 0};
    for (uint32_t seed = 0; seed < 4000; ++seed)
    {
        // The multiplication wraps around in 32 bits and spreads the small loop numbers over the
        // whole range of seeds.
        const uint32_t pick = ChooseParticleMesh(seed * 2654435761u, 4);
        ASSERT_LT(pick, 4u);
        ++picks[pick];
        // Draws the random number that the pick is based on: with four meshes, pick 2 means r lies
        // between 0.5 and 0.75. Both bounds are inclusive, so a value rounded onto the edge of a
        // band passes.
        const float r = ParticleStreamRandom(seed * 2654435761u - 1135456673u);
        EXPECT_LE(0.25f * static_cast<float>(pick), r);
        EXPECT_LE(r, 0.25f * static_cast<float>(pick + 1));
    }
    // An even share would be 1000 of the 4000 seeds; 800 leaves room for chance.
    for (size_t count : picks)
        EXPECT_GT(count, 800u) << "each of four meshes takes about a quarter";
}

// Meshes made for one test and destroyed with it.
class MeshParticleTest : public ::testing::Test
{
protected:
    ~MeshParticleTest() override
    {
        // Each SourceOf call added one reference and one entry here, so each reference is released
        // once, before the meshes are destroyed.
        for (ParticleMeshSource& source : m_Sources)
            source.data->Release();
        for (Mesh* mesh : m_Made)
            Object::DestroyObjectImmediately(mesh);
    }

    Mesh& MakeMesh(const std::vector<Vector3f>& positions, const std::vector<int32_t>& indices)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // Registered right after creation, so the destructor also destroys the mesh when a failed
        // assertion ends the test early.
        m_Made.push_back(mesh);
        mesh->SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles, true);
        return *mesh;
    }
    // A mesh of n vertices on a line, triangles (k, k+1, k+2) for every third k.
    Mesh& MakeLineMesh(uint32_t n)
    {
        std::vector<Vector3f> positions(n);
        // Vertex 0 sits at the origin, so the first vertex of an unturned copy has the x of its
        // particle; the tests with line meshes find the copies by that.
        for (uint32_t v = 0; v < n; ++v)
            positions[v] = Vector3f(static_cast<float>(v) * 0.001f, 0.0f, 0.0f);
        std::vector<int32_t> indices;
        // Written as k + 2 < n because n - 2 would wrap around for n below 2. A mesh of 30
        // vertices gets 10 triangles, hence as many indices as vertices.
        for (uint32_t k = 0; k + 2 < n; k += 3)
            indices.insert(indices.end(), {static_cast<int32_t>(k), static_cast<int32_t>(k + 1), static_cast<int32_t>(k + 2)});
        return MakeMesh(positions, indices);
    }
    // The job's view of the mesh, with a reference released by the fixture.
    ParticleMeshSource SourceOf(const Mesh& mesh)
    {
        ParticleMeshSource source;
        source.data = mesh.AcquireSharedMeshData();
        source.vertexCount = source.data->GetVertexCount();
        source.indexCount = source.data->GetIndexCount();
        source.indices = source.data->GetIndices();
        // The entry kept here stands for the same single reference as the returned source, so a
        // caller must not release it again.
        m_Sources.push_back(source);
        return source;
    }

    // The job for a mesh renderer with the default streams of the mesh's channels.
    ParticleGeometryJobData MeshJob(const Mesh& mesh, int32_t alignment = kParticleAlignWorld)
    {
        // Needs the mesh's channels in place, since the layout is derived from its channel mask,
        // and leaves the stride in m_Stride for Generate and the vertex accessors. Normals or UVs
        // set afterwards would not be in the job's layout.
        ParticleGeometryJobData job = MakeParticleTestJob();
        job.renderMode = kParticleRenderModeMesh;
        job.renderAlignment = alignment;
        ParticleVertexLayout layout;
        uint8_t streams[kParticleVertexStreamListBytes];
        SetDefaultParticleStreams(streams);
        UpdateParticleVertexLayout(layout, streams, false, kParticleRenderModeMesh, ParticleMeshChannels{true, mesh.GetChannelMask()});
        // The job gets its own copy of the built streams, as layout ends with this call.
        std::memcpy(job.builtStreams, layout.builtStreams, sizeof(job.builtStreams));
        job.uvStreamCount = layout.uvStreamCount;
        m_Stride = layout.stride;
        return job;
    }

    // Runs the generator into exactly the reserved memory (the sanitizer
    // sees any write past it).
    size_t Generate(const ParticleGeometryJobData& job, const ParticleBuffer& particles, const ParticleMeshBatches& batches,
                    const ParticleSortPair* order = nullptr, const float* frames = nullptr, ParticleSheetState sheet = {})
    {
        // One fixed particle colour, from which the colour test works out its expected bytes; four
        // entries beyond the particle count are filled as well.
        m_Colors.assign(particles.Count() + 4, ColorRGBA32(200, 100, 50, 255));
        ParticleGeometryScratch scratch;
        scratch.colors = m_Colors.data();
        scratch.sortPairs = order;
        scratch.sheetFrames = frames;
        // The fill patterns make values that the generator leaves untouched stand out. The cast
        // keeps the product of vertices and stride from wrapping in 32 bits.
        m_Vertices.assign(static_cast<size_t>(batches.reservedVertices) * m_Stride, 0xCD);
        m_Indices.assign(batches.reservedIndices, 0xCDCD);
        ParticleMeshOutput output;
        output.vertices = m_Vertices.data();
        output.vertexCount = batches.reservedVertices;
        output.stride = m_Stride;
        output.indices = m_Indices.data();
        output.indexCount = batches.reservedIndices;
        // Returns the number of vertices written, which a sorted draw may leave below the
        // reservation, and fills m_Table with the ends of each batch.
        return GenerateMeshParticles(output, job, sheet, particles, scratch, batches, m_Table);
    }

    // Counts in four-byte steps from the start of the vertex, so a packed colour takes up one
    // float slot: after position and normal it is slot 6, and the first UV pair starts at slot 7.
    const float* VertexFloats(size_t vertex) const { return reinterpret_cast<const float*>(m_Vertices.data() + vertex * m_Stride); }
    const uint8_t* VertexBytes(size_t vertex) const { return m_Vertices.data() + vertex * m_Stride; }

    std::vector<Mesh*> m_Made;
    std::vector<ParticleMeshSource> m_Sources;
    std::vector<ColorRGBA32> m_Colors;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    ParticleMeshBatchTable m_Table;
    // Zero until MeshJob runs; a test that builds its own layout has to overwrite it before
    // Generate.
    uint32_t m_Stride = 0;
};

TEST_F(MeshParticleTest, EachParticleWritesItsPlacedTurnedAndScaledCopyInTheMeshesLayout)
{
    // One vertex on each axis, so each expected position shows where one axis ended up.
    Mesh& mesh = MakeMesh({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2});
    const Vector3f normals[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh.SetNormals(normals, 3);
    const ColorRGBA32 colors[] = {ColorRGBA32(255, 128, 0, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(0, 0, 0, 0)};
    mesh.SetColors32(colors, 3);
    const float uvs[] = {0.25f, 0.5f, 1.0f, 0.0f, 0.0f, 1.0f};
    mesh.SetUv(0, uvs, 2, 3);
    const ParticleGeometryJobData job = MeshJob(mesh);
    ASSERT_EQ(m_Stride, 36u) << "position, normal, colour, one UV pair";

    ParticleBuffer particles;
    FillParticles(particles, 2);
    particles.EnableRotationAxis();
    // Particle 0 at (1, 2, 3), size 2, turned a quarter about z.
    particles.position[0][0] = 1.0f, particles.position[1][0] = 2.0f, particles.position[2][0] = 3.0f;
    particles.size[0][0] = 2.0f;
    // An axis of length 3 has to act like the unit z axis: the expected positions show no extra
    // scaling from it.
    particles.rotationAxis[0][0] = 0.0f, particles.rotationAxis[1][0] = 0.0f, particles.rotationAxis[2][0] = 3.0f;
    particles.rotation[2][0] = 1.57079632679f;
    ParticleMeshBatches batches;
    const ParticleMeshSource source = SourceOf(mesh);
    CutParticleMeshBatches(&source, 1, particles, false, batches);
    ASSERT_EQ(batches.reservedVertices, 6u);
    ASSERT_EQ(batches.reservedIndices, 6u);
    ASSERT_EQ(Generate(job, particles, batches), 6u);

    // (1, 0, 0) x 2 turned to (0, 2, 0), then moved: (1, 4, 3); (0, 1, 0) to (-2, 0, 0): (-1, 2, 3); (0, 0, 2): (1, 2, 5).
    const float expected[3][6] = {{1, 4, 3, 0, 1, 0}, {-1, 2, 3, -1, 0, 0}, {1, 2, 5, 0, 0, 1}};
    // Floats 3 to 5 are the normals. They turn with the particle but keep length 1 despite its
    // size of 2: (1, 0, 0) becomes (0, 1, 0).
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(VertexFloats(v)[k], expected[v][k], 1e-5f) << "vertex " << v << " float " << k;
    // Colours (particle x (vertex + 1)) >> 8 of (200, 100, 50, 255).
    const uint8_t expectedColors[3][4] = {{200, 50, 0, 255}, {200, 100, 50, 255}, {0, 0, 0, 0}};
    // The colour starts at byte 24, after position and normal. Green of vertex 0 is (100 x 129) >>
    // 8 = 50, while a vertex channel of 255 leaves the particle's value unchanged.
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(std::memcmp(VertexBytes(v) + 24, expectedColors[v], 4), 0) << "vertex " << v;
    EXPECT_FLOAT_EQ(VertexFloats(0)[7], 0.25f);
    EXPECT_FLOAT_EQ(VertexFloats(0)[8], 0.5f);
    // Particle 1 unturned at (1, 0, 0), size 1.
    EXPECT_FLOAT_EQ(VertexFloats(3)[0], 2.0f);
    // Vertex 5 is the second particle's copy of (0, 0, 1), so its z shows the size of 1.
    EXPECT_FLOAT_EQ(VertexFloats(5)[2], 1.0f);
    // Indices per particle, counted from the batch's start.
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5};
    // The second copy's triangle is 0, 1, 2 plus the three vertices written before it.
    EXPECT_TRUE(std::equal(indices, indices + 6, m_Indices.begin()));
    ASSERT_EQ(m_Table.batchCount, 1u);
    // ends holds two entries per batch, the vertex end and then the index end; here both happen to
    // be 6.
    EXPECT_EQ(m_Table.ends[0], 6u);
    EXPECT_EQ(m_Table.ends[1], 6u);
}

TEST_F(MeshParticleTest, CustomStreamsCarryTheMeshUVsTheCentreAndTheCornerIndexInTheirSlots)
{
    Mesh& mesh = MakeMesh({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2});
    const float uvs[] = {0.25f, 0.5f, 1.0f, 0.0f, 0.0f, 1.0f};
    mesh.SetUv(0, uvs, 2, 3);
    ParticleGeometryJobData job = MeshJob(mesh);
    ParticleVertexLayout layout;
    uint8_t streams[kParticleVertexStreamListBytes];
    // Fills the whole list with the end mark, so it stops right after the five entries copied in
    // below.
    std::memset(streams, kParticleStreamEnd, sizeof(streams));
    const uint8_t list[] = {kParticleStreamPosition, kParticleStreamColor, kParticleStreamUV0, kParticleStreamCenter, kParticleStreamCornerIndex};
    std::memcpy(streams, list, sizeof(list));
    UpdateParticleVertexLayout(layout, streams, true, kParticleRenderModeMesh, ParticleMeshChannels{true, mesh.GetChannelMask()});
    job.useCustomVertexStreams = true;
    // Replaces the default streams that MeshJob built. Streams, packed size and m_Stride have to
    // come from the same layout, or the generator and the accessors would disagree on where a
    // value lies.
    std::memcpy(job.builtStreams, layout.builtStreams, sizeof(job.builtStreams));
    job.packedStreamBytes = layout.packedBytes;
    m_Stride = layout.stride;
    // Position, colour, two floats of UV, three of centre and one of corner index make 40 bytes.
    // In float slots they start at 0, 3, 4, 6 and 9.
    ASSERT_EQ(m_Stride, 12u + 4u + 4u * (2u + 3u + 1u));

    ParticleBuffer particles;
    FillParticles(particles, 2);
    ParticleMeshBatches batches;
    const ParticleMeshSource source = SourceOf(mesh);
    CutParticleMeshBatches(&source, 1, particles, false, batches);
    ASSERT_EQ(Generate(job, particles, batches), 6u);
    // Particle 1's second vertex: at (1, 0, 0) + (0, 1, 0), its mesh UV, its centre, corner 1.
    const float* v = VertexFloats(4);
    const float expected[] = {1.0f, 1.0f, 0.0f};
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(v[k], expected[k]);
    EXPECT_FLOAT_EQ(v[4], 1.0f) << "UV0 u";
    EXPECT_FLOAT_EQ(v[5], 0.0f) << "UV0 v";
    EXPECT_FLOAT_EQ(v[6], 1.0f) << "centre x";
    EXPECT_FLOAT_EQ(v[7], 0.0f);
    EXPECT_FLOAT_EQ(v[9], 1.0f) << "corner index";
    // The corner index counts within the particle's own mesh, so it starts at 0 again at output
    // vertex 3.
    EXPECT_FLOAT_EQ(VertexFloats(3)[9], 0.0f);
}

TEST_F(MeshParticleTest, ADeadParticleCollapsesToItsPivotPoint)
{
    Mesh& mesh = MakeMesh({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2});
    const ParticleGeometryJobData job = MeshJob(mesh);
    ParticleBuffer particles;
    FillParticles(particles, 1);
    particles.position[0][0] = 4.0f;
    // Age is a percentage of the lifetime, so 100 means the life is over.
    particles.age[0] = 100.0f;
    ParticleMeshBatches batches;
    const ParticleMeshSource source = SourceOf(mesh);
    CutParticleMeshBatches(&source, 1, particles, false, batches);
    // Writing the collapsed copy keeps the vertex count equal to what the cut reserved for it.
    ASSERT_EQ(Generate(job, particles, batches), 3u) << "its mesh is still written";
    // The three corners all land on (4, 0, 0), so the triangle has no area. The comparison is
    // exact: nothing of the mesh's own offsets may remain.
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_EQ(VertexFloats(v)[0], 4.0f);
        EXPECT_EQ(VertexFloats(v)[1], 0.0f);
        EXPECT_EQ(VertexFloats(v)[2], 0.0f);
    }
}

TEST_F(MeshParticleTest, TheSheetMapsOnlyTheMaskedUVSetIntoItsTile)
{
    Mesh& mesh = MakeMesh({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2});
    const float uvs[] = {0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 1.0f};
    mesh.SetUv(0, uvs, 2, 3);
    mesh.SetUv(1, uvs, 2, 3);
    ParticleGeometryJobData job = MeshJob(mesh);
    ASSERT_EQ(m_Stride, 12u + 4u + 8u + 16u) << "position, colour, UV0 and the four floats of UV1";
    // A 4 x 4 grid, mask 1.
    job.sheetWord = 4u | (4u << 12) | (1u << 24) | kParticleSheetFrames;
    job.sheetFrameCount = 16.0f;
    job.sheetInverseTilesX = job.sheetInverseTilesY = 0.25f;
    ParticleBuffer particles;
    FillParticles(particles, 1);
    ParticleMeshBatches batches;
    const ParticleMeshSource source = SourceOf(mesh);
    CutParticleMeshBatches(&source, 1, particles, false, batches);
    // 0.5 of 16 frames is frame 8, and with four tiles to a row that is 2 x 4 + 0.
    const float frames[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    ASSERT_EQ(Generate(job, particles, batches, nullptr, frames), 3u);
    // Frame 8: column 0, row 2 of the grid, whose v runs from 0.25 to 0.5.
    const float expected[3][6] = {{0.125f, 0.375f, 0.5f, 0.5f, 0.0f, 0.0f}, {0.25f, 0.25f, 1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f}};
    // u becomes (0 + u) / 4 and v becomes 0.25 + v / 4, so (0.5, 0.5) maps to (0.125, 0.375). The
    // last four floats are UV1, which is outside the mask: its pair stays as it was, with two
    // zeros behind it.
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(VertexFloats(v)[4 + k], expected[v][k]) << "vertex " << v << " float " << k;
}

TEST_F(MeshParticleTest, TwoMeshesPickTheSameMeshOnBothSidesAndEveryFrame)
{
    Mesh& small = MakeLineMesh(3);
    Mesh& large = MakeLineMesh(30);
    // Made from one mesh but used for both: the two have the same channels, and so the same layout
    // and stride.
    const ParticleGeometryJobData job = MeshJob(small);
    ParticleBuffer particles;
    FillParticles(particles, 64);
    const ParticleMeshSource sources[] = {SourceOf(small), SourceOf(large)};
    ParticleMeshBatches batches;
    CutParticleMeshBatches(sources, 2, particles, false, batches);
    // The main thread's total, particle by particle.
    uint32_t expected = 0;
    size_t picked[2] = {0, 0};
    for (size_t i = 0; i < 64; ++i)
    {
        const uint32_t pick = ChooseParticleMesh(particles.randomSeed[i], 2);
        ++picked[pick];
        expected += sources[pick].vertexCount;
    }
    // Both meshes must be in play, or the totals would agree even if the picks were ignored.
    EXPECT_GT(picked[0], 0u);
    EXPECT_GT(picked[1], 0u);
    ASSERT_EQ(batches.reservedVertices, expected);
    for (int frame = 0; frame < 2; ++frame)
    {
        // Nothing changes between the two rounds, so the second must write the same amount at the
        // same places.
        ASSERT_EQ(Generate(job, particles, batches), expected) << "frame " << frame;
        // Each particle's copy starts at its own x: its vertex count is that of its pick.
        size_t vertex = 0;
        for (size_t i = 0; i < 64; ++i)
        {
            EXPECT_FLOAT_EQ(VertexFloats(vertex)[0], static_cast<float>(i));
            // Steps by the size of the expected mesh, 3 or 30 vertices. A different pick in the
            // generator would shift the copies after it, and the next x would not match.
            vertex += sources[ChooseParticleMesh(particles.randomSeed[i], 2)].vertexCount;
        }
    }
}

TEST_F(MeshParticleTest, SortedMeshesOfDifferentSizesNeverPassTheReservationAndTheTableIsWhatWasWritten)
{
    // A batch holds at most two large copies, 60000 vertices, with up to 18 small ones beside
    // them, so the position of the large meshes in the draw order decides where batches close.
    Mesh& small = MakeLineMesh(300);
    Mesh& large = MakeLineMesh(30000);
    const ParticleGeometryJobData job = MeshJob(small);
    ParticleBuffer particles;
    FillParticles(particles, 40);
    const ParticleMeshSource sources[] = {SourceOf(small), SourceOf(large)};
    // Draw orders that put the large meshes where buffer order has small ones.
    std::vector<ParticleSortPair> reversed(44), largeFirst(44);
    // Fills the 40 pairs that are drawn; the four spare entries behind them keep their default
    // value.
    for (uint32_t i = 0; i < 40; ++i)
        reversed[i] = {39 - i, 0.0f};
    std::vector<uint32_t> order(40);
    std::iota(order.begin(), order.end(), 0u);
    // Moves the particles with the large mesh to the front and keeps buffer order within both
    // groups, so the first batches fill up after two copies.
    std::stable_partition(order.begin(), order.end(), [&](uint32_t p) { return ChooseParticleMesh(particles.randomSeed[p], 2) == 1; });
    for (uint32_t i = 0; i < 40; ++i)
        largeFirst[i] = {order[i], 0.0f};

    for (const std::vector<ParticleSortPair>* draw : {&reversed, &largeFirst})
    {
        ParticleMeshBatches batches;
        CapturedLog log;
        // The cut is told that the particles are sorted but is not given the order, so its
        // reservation has to hold for both draw orders.
        CutParticleMeshBatches(sources, 2, particles, true, batches);
        const size_t written = Generate(job, particles, batches, draw->data());
        EXPECT_LE(written, batches.reservedVertices);
        ASSERT_GE(m_Table.batchCount, 1u);
        ASSERT_LE(m_Table.batchCount, 8u);
        uint32_t start = 0, indexStart = 0;
        for (uint32_t b = 0; b < m_Table.batchCount; ++b)
        {
            // The ends are cumulative, while indices count from the first vertex of their batch;
            // that is why they are compared with end - start and not with end.
            const uint32_t end = m_Table.ends[2 * b], indexEnd = m_Table.ends[2 * b + 1];
            EXPECT_LT(end - start, 65535u) << "batch " << b;
            EXPECT_LE(indexEnd, batches.reservedIndices);
            // Every index of the batch names one of its own vertices.
            for (uint32_t k = indexStart; k < indexEnd; ++k)
                ASSERT_LT(m_Indices[k], end - start) << "batch " << b << " index " << k;
            start = end;
            indexStart = indexEnd;
        }
        EXPECT_EQ(start, written) << "the last batch ends where the writing did";
        // The particles drawn are a prefix of the draw order.
        size_t vertex = 0;
        // Follows the draw order until the written vertices run out. The first x of each copy
        // names its particle, so a skipped or reordered particle fails here, while particles
        // missing at the tail are accepted.
        for (uint32_t i = 0; i < 40 && vertex < written; ++i)
        {
            const uint32_t p = (*draw)[i].index;
            EXPECT_FLOAT_EQ(VertexFloats(vertex)[0], static_cast<float>(p));
            vertex += sources[ChooseParticleMesh(particles.randomSeed[p], 2)].vertexCount;
        }
    }
}

} // namespace particle_mesh_particles_tests
