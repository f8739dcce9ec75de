/*
 * Sets the particle geometry and sorting code against simple baselines on fixed scenes. GetScene
 * builds the particles once and the billboard and sort benchmarks read them; GetMeshScene takes
 * the first particles of that scene and adds a cube mesh, its batches and a vertex layout. Scenes
 * and output buffers are made before the timed loops, so the loops hold little beyond the work
 * compared. The byte rates of a pair can be compared because both sides count the same number of
 * bytes.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleBillboards.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJobData.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMeshBatches.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMeshGeometry.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSorting.h"
#include "Tests/Runtime/ParticleSystem/Rendering/ParticleRenderingTestSupport.h"

// The geometry of 100000 particles as one camera sees them. Billboards: the
// default 36-byte layout (14.4 MB) written by the view-aligned generator,
// against a memcpy of as many bytes, the least any writer can do. Sorting by
// distance: the engine's step (keys, radix passes, padding) against
// std::sort of the same (index, key) pairs with the same order. Mesh
// particles: 10000 copies of a 24-vertex cube (positions, normals, one UV
// set: 36-byte vertices, 8.6 MB) turned about each particle's axis, against
// a memcpy of as many vertex bytes.
namespace particle_rendering_bench
{
constexpr size_t kParticles = 100000;

struct Scene
{
    ParticleBuffer buffer;
    std::vector<ColorRGBA32> colors;
    ParticleGeometryJobData job;

    Scene() : colors(kParticles)
    {
        buffer.Reserve(kParticles);
        buffer.Resize(kParticles);
        Rand random(4321);
        // Keeps 24 random bits and divides by 2^24. A float holds any 24-bit integer exactly, so
        // the result stays below 1: the largest is 16777215 / 16777216.
        auto unit = [&random] { return static_cast<float>(random.Get() & 0xFFFFFF) / 16777216.0f; };
        for (size_t i = 0; i < kParticles; ++i)
        {
            // x and y fall between -10 and 10 and z between -5 and -55, which gives the distance
            // sort a wide spread of keys in random order.
            buffer.position[0][i] = unit() * 20.0f - 10.0f;
            buffer.position[1][i] = unit() * 20.0f - 10.0f;
            buffer.position[2][i] = -5.0f - unit() * 50.0f;
            for (int axis = 0; axis < 3; ++axis)
                buffer.velocity[axis][i] = buffer.animatedVelocity[axis][i] = 0.0f;
            buffer.size[0][i] = 0.2f + unit();
            buffer.rotation[2][i] = unit() * 6.2831853f;
            buffer.age[i] = unit() * 100.0f;
            buffer.randomSeed[i] = random.Get();
            colors[i] = ColorRGBA32(255, 128, 32, 255);
        }
        job = MakeParticleTestJob();
        // Has to follow the line above, which replaces the whole job.
        job.normalVector = Vector3f(0.0f, 0.0f, 1.0f);
    }
};

// Builds the scene on the first call and hands out the same object afterwards. The benchmarks must
// leave it unchanged, or the results would depend on which of them ran earlier.
Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// Four vertices per particle: 4 * 100000 * 36 = 14400000 bytes with the 36-byte vertex.
constexpr size_t kVertexBytes = 4 * kParticles * sizeof(ParticleVertex);

// Writes into one vector that is filled with zeros before timing starts, so its first-touch page
// faults stay out of the measurement.
void ParticlesBillboardsKestu(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<uint8_t> vertices(kVertexBytes);
    ParticleGeometryScratch scratch;
    // A plain pointer into the static scene, which outlives the scratch.
    scratch.colors = scene.colors.data();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GenerateBillboardVertices(vertices.data(), vertices.size(), scene.job, ParticleSheetState{}, scene.buffer, scratch));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kVertexBytes));
}

void ParticlesBillboardsMemcpy(benchmark::State& state)
{
    // Both vectors are written in full here, so the copy runs on memory that is already mapped.
    std::vector<uint8_t> source(kVertexBytes, 1), vertices(kVertexBytes);
    for (auto _ : state)
    {
        std::memcpy(vertices.data(), source.data(), kVertexBytes);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kVertexBytes));
}

void ParticlesSortKestu(benchmark::State& state)
{
    Scene& scene = GetScene();
    // Kept across iterations so that its storage can be reused after the first sort.
    dynamic_array<ParticleSortPair> pairs;
    for (auto _ : state)
    {
        // The argument 1 is the same in ParticlesSortStd, so both sides order the same keys.
        SortParticles(scene.job.modelViewMatrix, scene.job.inverseViewMatrix, scene.buffer, 1, pairs);
        benchmark::DoNotOptimize(pairs.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
}

// Gets its keys from one untimed SortParticles call, undoes the order and then times std::sort.
// Building the keys is thus part of the engine's time but not of this one.
void ParticlesSortStd(benchmark::State& state)
{
    Scene& scene = GetScene();
    dynamic_array<ParticleSortPair> keyed;
    SortParticles(scene.job.modelViewMatrix, scene.job.inverseViewMatrix, scene.buffer, 1, keyed);
    // Back in particle order, as the keys come.
    std::vector<ParticleSortPair> unsorted(kParticles);
    // Stores a pair at its particle's index: if the first sorted pair has index 731, it goes to
    // unsorted[731]. The loop stops at kParticles, so padding after the real pairs is not read.
    for (size_t i = 0; i < kParticles; ++i)
        unsorted[keyed[i].index] = keyed[i];
    std::vector<ParticleSortPair> pairs(kParticles);
    for (auto _ : state)
    {
        // Brings back the unsorted input; without it std::sort would get sorted data from the
        // second iteration on. The copy is counted in the time.
        std::copy(unsorted.begin(), unsorted.end(), pairs.begin());
        std::sort(pairs.begin(), pairs.end(), CompareParticleSortKeys);
        benchmark::DoNotOptimize(pairs.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
}

// A cube of 24 vertices (four per face) and 36 indices as the job reads it.
struct CubeMesh
{
    // The cube holds this reference from creation until its destructor releases it.
    SharedMeshData* data = SharedMeshData::Create(kMemDefault);
    std::vector<uint16_t> indices;

    CubeMesh()
    {
        const uint32_t channels = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTexCoord0;
        // All three channels share stream 0, with 12 + 12 + 8 = 32 bytes of data per vertex.
        const uint32_t streams[kMaxVertexStreams] = {channels, 0, 0, 0};
        VertexChannelFormat formats[kShaderChannelCount] = {};
        formats[kShaderChannelVertex] = {kVertexFormatFloat, 3};
        formats[kShaderChannelNormal] = {kVertexFormatFloat, 3};
        formats[kShaderChannelTexCoord0] = {kVertexFormatFloat, 2};
        VertexData& vertices = data->m_VertexData;
        // Sets the vertex count and layout, which must be in place before GetChannelData can give
        // addresses to write to.
        vertices.Resize(24, channels, 0, streams, formats);
        for (uint32_t face = 0; face < 6; ++face)
        {
            // Faces 0 and 1 lie on x, 2 and 3 on y, 4 and 5 on z; the even one of a pair is on the
            // positive side.
            const int axis = static_cast<int>(face / 2);
            const float side = face % 2 == 0 ? 1.0f : -1.0f;
            for (uint32_t corner = 0; corner < 4; ++corner)
            {
                // Face 3, corner 2 is vertex 14: axis 1 and side -1 give position (0.5, -0.5,
                // -0.5), normal (0, -1, 0) and UV (0, 1).
                const uint32_t v = 4 * face + corner;
                float position[3], normal[3] = {0.0f, 0.0f, 0.0f};
                // This and the next two lines set all three components, since axis, axis + 1 and
                // axis + 2 modulo 3 are distinct; the array has no initial values.
                position[axis] = 0.5f * side;
                position[(axis + 1) % 3] = corner & 1 ? 0.5f : -0.5f;
                position[(axis + 2) % 3] = corner & 2 ? 0.5f : -0.5f;
                normal[axis] = side;
                const float uv[2] = {corner & 1 ? 1.0f : 0.0f, corner & 2 ? 1.0f : 0.0f};
                // The byte counts here and below must agree with the formats set above: three
                // floats are 12 bytes, two are 8.
                std::memcpy(vertices.GetChannelData(kShaderChannelVertex, v).pointer, position, 12);
                std::memcpy(vertices.GetChannelData(kShaderChannelNormal, v).pointer, normal, 12);
                std::memcpy(vertices.GetChannelData(kShaderChannelTexCoord0, v).pointer, uv, 8);
            }
            // Two triangles share the diagonal from corner 0 to corner 3. Face 2 starts at vertex
            // 8 and adds 8, 9, 11 and 8, 11, 10.
            const uint16_t b = static_cast<uint16_t>(4 * face);
            indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 3), b, static_cast<uint16_t>(b + 3),
                                           static_cast<uint16_t>(b + 2)});
        }
    }
    ~CubeMesh() { data->Release(); }
};

// Must not exceed kParticles, because the mesh scene reads the positions and colours of the big
// scene at the same indices.
constexpr size_t kMeshParticles = 10000;

// Prepares everything a mesh pass reads: particles, cube, batches, job and stride. The batches are
// cut from the filled buffer and the cube, so that step comes after both. As cube is declared
// before batches, it is also destroyed after them.
struct MeshScene
{
    ParticleBuffer buffer;
    CubeMesh cube;
    ParticleMeshBatches batches;
    ParticleGeometryJobData job;
    uint32_t stride = 0;

    MeshScene()
    {
        const Scene& source = GetScene();
        buffer.Reserve(kMeshParticles);
        buffer.Resize(kMeshParticles);
        // Comes before the loop because the loop writes the rotationAxis arrays.
        buffer.EnableRotationAxis();
        for (size_t i = 0; i < kMeshParticles; ++i)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                buffer.position[axis][i] = source.buffer.position[axis][i];
                buffer.velocity[axis][i] = buffer.animatedVelocity[axis][i] = 0.0f;
                // Uses the position with its components shifted by one as the axis: a particle at
                // (3, -2, -20) turns about (-2, -20, 3). z is at most -5, so the axis can't have
                // zero length.
                buffer.rotationAxis[axis][i] = source.buffer.position[(axis + 1) % 3][i];
            }
            buffer.size[0][i] = source.buffer.size[0][i];
            buffer.rotation[2][i] = source.buffer.rotation[2][i];
            buffer.age[i] = source.buffer.age[i];
            buffer.randomSeed[i] = source.buffer.randomSeed[i];
        }
        ParticleMeshSource mesh;
        mesh.vertexCount = 24;
        mesh.indexCount = static_cast<uint32_t>(cube.indices.size());
        mesh.indices = cube.indices.data();
        // The source borrows the indices and vertex data from cube, which lives as long as the
        // scene.
        mesh.data = cube.data;
        CutParticleMeshBatches(&mesh, 1, buffer, false, batches);

        job = MakeParticleTestJob();
        job.renderMode = kParticleRenderModeMesh;
        job.renderAlignment = kParticleAlignWorld;
        ParticleVertexLayout layout;
        uint8_t streams[kParticleVertexStreamListBytes];
        SetDefaultParticleStreams(streams);
        // Works out the layout for the default streams and the channels the cube has. The job then
        // gets the built streams and the benchmark the stride from this one result, so the
        // generator and the output buffer agree on the vertex size.
        UpdateParticleVertexLayout(layout, streams, false, kParticleRenderModeMesh, ParticleMeshChannels{true, cube.data->m_VertexData.GetChannelMask()});
        std::memcpy(job.builtStreams, layout.builtStreams, sizeof(job.builtStreams));
        job.uvStreamCount = layout.uvStreamCount;
        stride = layout.stride;
    }
};

// The first call also builds the big scene through GetScene. That one is complete earlier, so at
// exit it is destroyed later.
MeshScene& GetMeshScene()
{
    static MeshScene scene;
    return scene;
}

// 10000 cubes * 24 vertices * 36 bytes = 8640000 bytes. The 36 is written out here and checked
// against the real layout in ParticlesMeshesKestu.
constexpr size_t kMeshVertexBytes = kMeshParticles * 24 * 36;

void ParticlesMeshesKestu(benchmark::State& state)
{
    MeshScene& scene = GetMeshScene();
    // Sized by what the batches reserved and by the computed stride, not by kMeshVertexBytes, so
    // the output fits even if the layout changes.
    std::vector<uint8_t> vertices(static_cast<size_t>(scene.batches.reservedVertices) * scene.stride);
    std::vector<uint16_t> indices(scene.batches.reservedIndices);
    ParticleGeometryScratch scratch;
    // The colours belong to the big scene; the mesh particles correspond to its first 10000.
    scratch.colors = GetScene().colors.data();
    ParticleMeshOutput output;
    output.vertices = vertices.data();
    output.vertexCount = scene.batches.reservedVertices;
    output.stride = scene.stride;
    output.indices = indices.data();
    output.indexCount = scene.batches.reservedIndices;
    ParticleMeshBatchTable table;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GenerateMeshParticles(output, scene.job, ParticleSheetState{}, scene.buffer, scratch, scene.batches, table));
        benchmark::ClobberMemory();
    }
    // The byte rate below assumes kMeshVertexBytes. With another stride it would be wrong, so the
    // run is reported as an error instead.
    if (vertices.size() != kMeshVertexBytes)
        state.SkipWithError("the layout is not the 36-byte one");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMeshVertexBytes));
}

void ParticlesMeshesMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> source(kMeshVertexBytes, 1), vertices(kMeshVertexBytes);
    for (auto _ : state)
    {
        std::memcpy(vertices.data(), source.data(), kMeshVertexBytes);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMeshVertexBytes));
}

// The two sides of a comparison share a name prefix, so a filter on Particles/Sort100k runs both
// sorts.
BENCHMARK(ParticlesBillboardsKestu)->Name("Particles/Billboards100k/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticlesBillboardsMemcpy)->Name("Particles/Billboards100k/memcpy")->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticlesSortKestu)->Name("Particles/Sort100k/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticlesSortStd)->Name("Particles/Sort100k/std-sort")->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticlesMeshesKestu)->Name("Particles/MeshParticles10k/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticlesMeshesMemcpy)->Name("Particles/MeshParticles10k/memcpy")->Unit(benchmark::kMicrosecond);
} // namespace particle_rendering_bench
