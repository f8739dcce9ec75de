#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleBillboards.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJobData.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSorting.h"
#include "Tests/Runtime/ParticleSystem/Rendering/ParticleRenderingTestSupport.h"

// The geometry of 100000 particles as one camera sees them. Billboards: the
// default 36-byte layout (14.4 MB) written by the view-aligned generator,
// against a memcpy of as many bytes, the least any writer can do. Sorting by
// distance: the engine's step (keys, radix passes, padding) against
// std::sort of the same (index, key) pairs with the same order.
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
        auto unit = [&random] { return static_cast<float>(random.Get() & 0xFFFFFF) / 16777216.0f; };
        for (size_t i = 0; i < kParticles; ++i)
        {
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
        job.normalVector = Vector3f(0.0f, 0.0f, 1.0f);
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

constexpr size_t kVertexBytes = 4 * kParticles * sizeof(ParticleVertex);

void ParticlesBillboardsKestu(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<uint8_t> vertices(kVertexBytes);
    ParticleGeometryScratch scratch;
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
    dynamic_array<ParticleSortPair> pairs;
    for (auto _ : state)
    {
        SortParticles(scene.job.modelViewMatrix, scene.job.inverseViewMatrix, scene.buffer, 1, pairs);
        benchmark::DoNotOptimize(pairs.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
}

void ParticlesSortStd(benchmark::State& state)
{
    Scene& scene = GetScene();
    dynamic_array<ParticleSortPair> keyed;
    SortParticles(scene.job.modelViewMatrix, scene.job.inverseViewMatrix, scene.buffer, 1, keyed);
    // Back in particle order, as the keys come.
    std::vector<ParticleSortPair> unsorted(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
        unsorted[keyed[i].index] = keyed[i];
    std::vector<ParticleSortPair> pairs(kParticles);
    for (auto _ : state)
    {
        std::copy(unsorted.begin(), unsorted.end(), pairs.begin());
        std::sort(pairs.begin(), pairs.end(), CompareParticleSortKeys);
        benchmark::DoNotOptimize(pairs.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
}

BENCHMARK(ParticlesBillboardsKestu)->Name("Particles/Billboards100k/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticlesBillboardsMemcpy)->Name("Particles/Billboards100k/memcpy")->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticlesSortKestu)->Name("Particles/Sort100k/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticlesSortStd)->Name("Particles/Sort100k/std-sort")->Unit(benchmark::kMicrosecond);
} // namespace particle_rendering_bench
