/*
 * Times two ways of merging vertices with equal positions, each run on a fresh copy of one
 * generated mesh. MakeMesh builds the source once per benchmark, RunWeld copies it off the clock
 * because a weld rewrites the mesh in place, and the weld function is a template argument.
 * WeldWithMap leaves compacted positions, a remap from old to new index, and triangles that use
 * the new indices.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <unordered_map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Physics/CollisionMeshData.h"

// A 60000-vertex mesh whose quads each carry their own four corners (as a
// mesh with hard edges does), so most positions repeat: our welding against
// the same merge through std::unordered_map keyed by the positions' bits.
// Reports vertices per second.

namespace
{
constexpr int kQuadsPerSide = 122; // 122 x 122 quads x 4 corners = 59536 vertices
// 60000 stays below 65536, so a vertex index fits the uint16_t used in triangles and remap.
constexpr int kVertices = kQuadsPerSide * kQuadsPerSide * 4 + 464;

CollisionMeshData MakeMesh()
{
    CollisionMeshData data;
    for (int z = 0; z < kQuadsPerSide; ++z)
    {
        for (int x = 0; x < kQuadsPerSide; ++x)
        {
            const uint16_t first = static_cast<uint16_t>(data.positions.size() & 0xFFFF);
            for (int corner = 0; corner < 4; ++corner)
            {
                const float cx = static_cast<float>(x + (corner & 1)), cz = static_cast<float>(z + (corner >> 1));
                // The height comes from the quad, not the corner. Of the four quads around an
                // inner grid point, just the two with equal x + z agree on it, so four vertices
                // become three. That merges 121 x 121 = 14641 vertices and leaves 45359 of the
                // 60000.
                data.positions.push_back(Vector3f(cx * 0.5f, 0.1f * static_cast<float>((x + z) % 7), cz * 0.5f));
            }
            for (int i : {0, 1, 2, 2, 1, 3})
                data.triangles.push_back(static_cast<uint16_t>(first + i));
        }
    }
    // Fill up to 60000 with points of their own.
    while (data.positions.size() < static_cast<size_t>(kVertices))
        data.positions.push_back(Vector3f(static_cast<float>(data.positions.size()), -1.0f, 0.0f));
    return data;
}

// Compares bits rather than float values, so 0.0 and -0.0 would count as different positions.
struct BitsKey
{
    uint32_t x, y, z;
    bool operator==(const BitsKey& k) const { return x == k.x && y == k.y && z == k.z; }
};

struct BitsHash
{
    size_t operator()(const BitsKey& k) const { return (static_cast<size_t>(k.x) * 73856093u) ^ (static_cast<size_t>(k.y) * 19349663u) ^ (static_cast<size_t>(k.z) * 83492791u); }
};

void WeldWithMap(CollisionMeshData& data)
{
    std::unordered_map<BitsKey, uint16_t, BitsHash> seen;
    seen.reserve(data.positions.size());
    data.remap.resize_uninitialized(data.positions.size());
    size_t kept = 0;
    for (size_t i = 0; i < data.positions.size(); ++i)
    {
        const Vector3f p = data.positions[i];
        BitsKey key;
        std::memcpy(&key.x, &p.x, 4);
        std::memcpy(&key.y, &p.y, 4);
        std::memcpy(&key.z, &p.z, 4);
        // For a known key emplace keeps the old entry, so second is false and first gives the
        // index of the earlier vertex. Positions A, B, A give the remap 0, 1, 0 and kept = 2.
        auto inserted = seen.emplace(key, static_cast<uint16_t>(kept));
        // kept never passes i, so compacting in place cannot overwrite a position that is still to
        // be read.
        if (inserted.second)
            data.positions[kept++] = p;
        data.remap[i] = inserted.first->second;
    }
    data.positions.resize_uninitialized(kept);
    // Triangles still hold old indices here, so remap must be complete before this pass.
    for (uint16_t& index : data.triangles)
        index = data.remap[index];
}

template <void (*Weld)(CollisionMeshData&)>
void RunWeld(benchmark::State& state)
{
    const CollisionMeshData source = MakeMesh();
    for (auto _ : state)
    {
        state.PauseTiming();
        CollisionMeshData data;
        data.positions = source.positions;
        data.triangles = source.triangles;
        state.ResumeTiming();
        Weld(data);
        benchmark::DoNotOptimize(data.positions.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(source.positions.size()));
}

void WeldOurs(CollisionMeshData& data) { WeldVertices(data); }
}

BENCHMARK(RunWeld<WeldOurs>)->Name("Physics/WeldVertices/kestu");
BENCHMARK(RunWeld<WeldWithMap>)->Name("Physics/WeldVertices/unordered_map");
