#include <benchmark/benchmark.h>

#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/Modules/MeshShapeTriangles.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

// Picking the triangles of 4096 particles by area on a mesh of 10000
// triangles of random areas, sorted largest first: the running-sum walk from
// the first record, and the binary search of the sums built once. Reports
// picks per second; both make the same picks (a test shows it).

namespace
{
constexpr int kTriangles = 10000;
constexpr int kPicks = 4096;

struct Mesh10k
{
    dynamic_array<MeshShapeTriangle> table{kMemTempAlloc};
    float total = 0.0f;
    float targets[kPicks];

    Mesh10k()
    {
        Rand random(77);
        for (int i = 0; i < kTriangles; ++i)
        {
            const float area = 0.01f + static_cast<float>(random.Get() % 10000) * 0.0001f;
            table.push_back(MeshShapeTriangle{area, {0, 1, 2}, 0});
            total += area;
        }
        SortTrianglesByArea(table);
        for (float& target : targets)
            target = total * (1.0f - RandomBitsToUnit(random.Get()));
    }
};

void TableWalk(benchmark::State& state)
{
    const Mesh10k mesh;
    for (auto _ : state)
        for (float target : mesh.targets)
            benchmark::DoNotOptimize(PickTriangleByWalk(mesh.table, target));
    state.SetItemsProcessed(state.iterations() * kPicks);
}

void PrefixSearch(benchmark::State& state)
{
    const Mesh10k mesh;
    MeshShapeTrianglePicker picker(kMemTempAlloc);
    picker.Build(mesh.table);
    for (auto _ : state)
        for (float target : mesh.targets)
            benchmark::DoNotOptimize(picker.Pick(target));
    state.SetItemsProcessed(state.iterations() * kPicks);
}
} // namespace

BENCHMARK(TableWalk)->Name("Particles/MeshShape10kTriangles/table-walk");
BENCHMARK(PrefixSearch)->Name("Particles/MeshShape10kTriangles/prefix-search");
