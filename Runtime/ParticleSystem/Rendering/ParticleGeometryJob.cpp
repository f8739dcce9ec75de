#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"

#include "Runtime/ParticleSystem/Rendering/ParticleBillboards.h"
#include "Runtime/ParticleSystem/Rendering/ParticleQuadIndices.h"

void ParticleGeometryJob(void* items, uint32_t index)
{
    ParticleGeometryJobItem& item = *reinterpret_cast<ParticleGeometryJobItem*>(static_cast<GeometryJobChunkItem**>(items)[index]);
    if (item.job == nullptr)
    {
        if (item.head.indexPointer != nullptr && item.head.indexCount > 0)
            WriteParticleQuadIndices(item.head.indexPointer, static_cast<size_t>(item.head.indexCount) / 6);
        return;
    }
    if (item.head.vertexPointer == nullptr || item.particles == nullptr)
        return;
    const size_t reserved = static_cast<size_t>(item.head.vertexCount) * static_cast<size_t>(item.head.vertexStride);
    GenerateBillboardVertices(item.head.vertexPointer, reserved, *item.job, item.sheet, *item.particles, item.scratch);
}
