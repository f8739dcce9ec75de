/*
 * Runs one geometry request on a job thread and picks one of three paths from what the item
 * carries. Without job data it writes the shared quad indices; without modules it generates
 * vertices from the scratch the item already holds; with modules it first computes render colours,
 * sheet frames and draw order into temporary arrays. Both vertex paths end in GenerateRequest,
 * which chooses between meshes and billboards.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleHooks.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Rendering/ParticleBillboards.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMeshGeometry.h"
#include "Runtime/ParticleSystem/Rendering/ParticleQuadIndices.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSorting.h"

namespace
{
void GenerateRequest(ParticleGeometryJobItem& item, size_t reserved, const ParticleGeometryScratch& scratch)
{
    if (item.meshes.meshCount == 0)
    {
        GenerateBillboardVertices(item.head.vertexPointer, reserved, *item.job, item.sheet, *item.particles, scratch);
        return;
    }
    ParticleMeshOutput output;
    output.vertices = item.head.vertexPointer;
    output.vertexCount = static_cast<uint32_t>(item.head.vertexCount);
    output.stride = static_cast<uint32_t>(item.head.vertexStride);
    output.indices = item.head.indexPointer;
    output.indexCount = static_cast<uint32_t>(item.head.indexCount);
    // The batches are cut into a local table and stored in one assignment, so an item without a
    // table needs no other path.
    ParticleMeshBatchTable written;
    GenerateMeshParticles(output, *item.job, item.sheet, *item.particles, scratch, item.meshes, written);
    if (item.meshTable != nullptr)
        *item.meshTable = written;
}
} // namespace

void ParticleGeometryJob(void* items, uint32_t index)
{
    // The list holds pointers to heads; the cast works because head is the first member of the
    // item, so both share one address.
    ParticleGeometryJobItem& item = *reinterpret_cast<ParticleGeometryJobItem*>(static_cast<GeometryJobChunkItem**>(items)[index]);
    if (item.job == nullptr)
    {
        // A quad takes six indices, so 24 reserved indices give 4 quads.
        if (item.head.indexPointer != nullptr && item.head.indexCount > 0)
            WriteParticleQuadIndices(item.head.indexPointer, static_cast<size_t>(item.head.indexCount) / 6);
        return;
    }
    if (item.head.vertexPointer == nullptr || item.particles == nullptr)
        return;
    const size_t reserved = static_cast<size_t>(item.head.vertexCount) * static_cast<size_t>(item.head.vertexStride);
    if (item.modules == nullptr)
    {
        GenerateRequest(item, reserved, item.scratch);
        return;
    }

    // The per-particle scratch of this request, from the job allocator.
    const ParticleBuffer& particles = *item.particles;
    // Rounds up to whole groups of four: 5 particles give 8 entries, and entries 5 to 7 later copy
    // entry 4. With no particles this is 0 and the padding loop below does not run, so it never
    // reads index -1.
    const size_t padded = (particles.Count() + 3) & ~size_t(3);
    dynamic_array<ColorRGBA32> colors(kMemTempJobAlloc);
    colors.resize_uninitialized(padded);
    dynamic_array<float> frames(kMemTempJobAlloc);
    if (item.modules->uv.WantsFrameValues())
        frames.resize_uninitialized(padded);
    RunParticleColorPass(*item.modules, particles, colors.data(), frames.empty() ? nullptr : frames.data());
    // The lanes past the count repeat the last particle, as the generators read whole groups.
    for (size_t i = particles.Count(); i < padded; ++i)
    {
        colors[i] = colors[particles.Count() - 1];
        if (!frames.empty())
            frames[i] = frames[particles.Count() - 1];
    }
    dynamic_array<ParticleSortPair> order(kMemTempJobAlloc);
    if (item.job->sortMode != 0)
    {
        Matrix4x4f inverseModelView;
        Matrix4x4f::InvertAffine(item.job->modelViewMatrix, inverseModelView);
        SortParticles(item.job->modelViewMatrix, inverseModelView, particles, item.job->sortMode, order);
    }
    // The scratch only points into the local arrays, so the generators have to finish before this
    // function returns. Empty arrays become null, which stands for no frames or no sorting.
    ParticleGeometryScratch scratch;
    scratch.colors = colors.data();
    scratch.sheetFrames = frames.empty() ? nullptr : frames.data();
    scratch.sortPairs = order.empty() ? nullptr : order.data();
    GenerateRequest(item, reserved, scratch);
}
