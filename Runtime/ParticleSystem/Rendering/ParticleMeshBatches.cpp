/*
 * Decides which mesh each particle draws with and how the copies split into batches that 16-bit
 * indices can address. BuildMeshParticleBatches collects the usable meshes, takes a reference on
 * each one's data and passes them to CutParticleMeshBatches, which walks the particles and records
 * batch ends and the buffer reservation. The mesh choice depends only on a particle's seed and the
 * mesh count, so the geometry job can repeat it later. ReleaseMeshParticleBatches gives the
 * references back and must follow once the job no longer reads the meshes.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleMeshBatches.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleVertexStreams.h"

namespace
{
// Shifts the seed before the mesh draw, with unsigned wrap-around. Another value would give
// existing particles other meshes.
constexpr uint32_t kMeshChoiceOffset = 1135456673u;

struct BatchWalk
{
    uint32_t batchCount = 0;
    bool stopped = false;
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
};

// The walk over the particles in buffer order: a batch closes before the
// particle that would bring it to 65535 vertices; the eighth close stops it.
// meshOf(k) answers particle k's mesh.
template <class MeshOf>
BatchWalk WalkBatches(size_t count, MeshOf meshOf, ParticleMeshBatches* record)
{
    BatchWalk walk;
    // Running totals: e counts vertices over all batches, f is e at the start of the open batch, s
    // counts indices.
    uint32_t e = 0, f = 0, s = 0;
    for (size_t k = 0; k < count; ++k)
    {
        const ParticleMeshSource& mesh = meshOf(k);
        const uint32_t v = mesh.vertexCount;
        // The sum is taken in 64 bits so that it cannot wrap. With a 24-vertex mesh, 2730
        // particles make 65520 vertices; the next would make 65544, so the batch closes at
        // particleEnd 2730.
        if (static_cast<uint64_t>(e) + v >= static_cast<uint64_t>(f) + kParticleMeshBatchVertexLimit)
        {
            if (record != nullptr)
            {
                record->particleEnd[walk.batchCount] = static_cast<int32_t>(k);
                record->vertexEnd[walk.batchCount] = static_cast<int32_t>(e);
                record->indexEnd[walk.batchCount] = static_cast<int32_t>(s);
            }
            if (++walk.batchCount == kMaxParticleMeshBatches)
            {
                walk.stopped = true;
                break;
            }
            f = e;
        }
        e += v;
        s += mesh.indexCount;
    }
    if (!walk.stopped)
    {
        if (record != nullptr)
        {
            record->particleEnd[walk.batchCount] = static_cast<int32_t>(count);
            record->vertexEnd[walk.batchCount] = static_cast<int32_t>(e);
            record->indexEnd[walk.batchCount] = static_cast<int32_t>(s);
        }
        ++walk.batchCount;
    }
    // At least one batch exists here, even for zero particles, so last cannot wrap below zero. The
    // totals come from the record and stay zero without one.
    const uint32_t last = walk.batchCount - 1;
    walk.vertexTotal = record != nullptr ? static_cast<uint32_t>(record->vertexEnd[last]) : 0u;
    walk.indexTotal = record != nullptr ? static_cast<uint32_t>(record->indexEnd[last]) : 0u;
    return walk;
}

// Whether every index names one of the mesh's vertices.
bool IndicesFit(const uint16_t* indices, uint32_t count, uint32_t vertexCount)
{
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] >= vertexCount)
            return false;
    return true;
}
} // namespace

uint32_t ChooseParticleMesh(uint32_t randomSeed, uint32_t meshCount)
{
    if (meshCount <= 1)
        return 0;
    const float r = ParticleStreamRandom(randomSeed - kMeshChoiceOffset);
    const float step = 1.0f / static_cast<float>(meshCount);
    // Cuts 0 to 1 into equal intervals, closed at both ends, so a value on a border goes to the
    // lower mesh. With four meshes, 0.5 picks mesh 1 and 0.6 picks mesh 2. A value that rounding
    // leaves outside them all gets the last mesh.
    for (uint32_t l = 0; l < meshCount; ++l)
        if (step * static_cast<float>(l) <= r && r <= step * static_cast<float>(l + 1))
            return l;
    return meshCount - 1;
}

void CutParticleMeshBatches(const ParticleMeshSource* meshes, uint32_t meshCount, const ParticleBuffer& particles, bool sorted,
                            ParticleMeshBatches& batches)
{
    meshCount = std::min<uint32_t>(meshCount, kMaxParticleMeshes);
    batches.meshCount = static_cast<uint16_t>(meshCount);
    batches.batchCount = 0;
    batches.largestVertexCount = 0;
    batches.reservedVertices = 0;
    batches.reservedIndices = 0;
    if (meshCount == 0)
        return;
    ParticleMeshSource largest;
    bool mixed = false;
    for (uint32_t m = 0; m < meshCount; ++m)
    {
        batches.meshes[m] = meshes[m];
        // The two maxima are taken apart and may come from different meshes: 100 vertices with 300
        // indices and 80 with 600 give a largest of 100 and 600.
        largest.vertexCount = std::max(largest.vertexCount, meshes[m].vertexCount);
        largest.indexCount = std::max(largest.indexCount, meshes[m].indexCount);
        mixed |= meshes[m].vertexCount != meshes[0].vertexCount || meshes[m].indexCount != meshes[0].indexCount;
    }
    batches.largestVertexCount = static_cast<int32_t>(largest.vertexCount);

    const size_t count = particles.Count();
    const uint32_t* seeds = particles.randomSeed.data();
    const BatchWalk walk = WalkBatches(count, [&](size_t k) -> const ParticleMeshSource& { return meshes[ChooseParticleMesh(seeds[k], meshCount)]; },
                                       &batches);
    batches.batchCount = static_cast<uint16_t>(walk.batchCount);
    batches.reservedVertices = walk.vertexTotal;
    batches.reservedIndices = walk.indexTotal;
    if (walk.stopped)
    {
        // The estimate counts the first mesh for every particle, which can fall below the limit
        // when that mesh is the small one; the lower bound of 524281 keeps the message true.
        const size_t estimate = std::max<size_t>(count * meshes[0].vertexCount, kMaxParticleMeshVertices + 1);
        WarningString(Format("Mesh particle system has too many vertices - some particles will be ignored (%zu exceeds limit of %d)", estimate,
                             static_cast<int>(kMaxParticleMeshVertices)));
    }
    // In draw order meshes of different sizes fall into other batches: the
    // job cuts its own within the largest mesh's walk.
    if (sorted && mixed)
    {
        ParticleMeshBatches worst;
        // Only the totals of this walk are used; the recorded batch ends stay those of the buffer
        // order.
        const BatchWalk bound = WalkBatches(count, [&](size_t) -> const ParticleMeshSource& { return largest; }, &worst);
        batches.reservedVertices = std::max(batches.reservedVertices, bound.vertexTotal);
        batches.reservedIndices = std::max(batches.reservedIndices, bound.indexTotal);
    }
}

uint32_t BuildMeshParticleBatches(const ParticleSystemRenderer& renderer, ParticleMeshBatches& batches, const ParticleSystem& system)
{
    ParticleMeshSource sources[kMaxParticleMeshes];
    uint32_t meshCount = 0;
    for (; meshCount < static_cast<uint32_t>(kMaxParticleMeshes); ++meshCount)
    {
        // The first unusable slot ends the list, so mesh numbers stay contiguous: usable, null,
        // usable gives a count of one.
        const Mesh* mesh = renderer.GetCachedMesh(static_cast<int>(meshCount));
        if (mesh == nullptr)
            break;
        const SharedMeshData& shared = mesh->GetSharedMeshData();
        if (shared.GetVertexCount() == 0 || !shared.m_VertexData.HasData())
            break;
        const dynamic_array<uint16_t>& list = renderer.GetMeshTriangleList(static_cast<int>(meshCount));
        ParticleMeshSource& source = sources[meshCount];
        source.vertexCount = shared.GetVertexCount();
        source.indices = list.empty() ? shared.GetIndices() : list.data();
        source.indexCount = list.empty() ? shared.GetIndexCount() : static_cast<uint32_t>(list.size());
        // An index past the vertices would draw another particle's copy, or
        // past the chunk.
        if (!IndicesFit(source.indices, source.indexCount, source.vertexCount))
            break;
    }
    // References are taken only for meshes that passed every check, so the loop above can break
    // without releasing anything.
    for (uint32_t m = 0; m < meshCount; ++m)
    {
        SharedMeshData* shared = renderer.GetCachedMesh(static_cast<int>(m))->AcquireSharedMeshData();
        sources[m].data = shared;
    }
    CutParticleMeshBatches(sources, meshCount, system.GetParticles(), renderer.GetSortMode() != 0, batches);
    return meshCount;
}

void ReleaseMeshParticleBatches(ParticleMeshBatches& batches)
{
    for (ParticleMeshSource& mesh : batches.meshes)
    {
        if (mesh.data != nullptr)
            mesh.data->Release();
        // Clearing the pointer makes a second call harmless to the reference count.
        mesh.data = nullptr;
    }
}
