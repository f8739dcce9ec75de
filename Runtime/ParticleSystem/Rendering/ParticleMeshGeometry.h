#pragma once
#include <cstddef>
#include <cstdint>

class ParticleBuffer;
struct ParticleGeometryJobData;
struct ParticleGeometryScratch;
struct ParticleMeshBatches;
struct ParticleMeshBatchTable;
struct ParticleSheetState;

// The memory one mesh-particle request reserved.
struct ParticleMeshOutput
{
    void* vertices = nullptr;
    uint32_t vertexCount = 0; // reserved
    uint32_t stride = 0;
    uint16_t* indices = nullptr;
    uint32_t indexCount = 0; // reserved
};

// Writes, particle by particle in draw order, the placed, turned and scaled
// copy of each particle's mesh and its triangle indices (relative to the
// batch), cutting batches in draw order and stopping at the eighth batch or
// before the first particle that would pass the reservation. The batches it
// wrote go to `table`, which the draw callbacks read. One mesh uses it for
// every particle, two to four pick by the particle's seed as the main thread
// did. A layout whose vertex size is not the stride writes nothing. Answers
// the vertices written.
size_t GenerateSingleMeshParticles(const ParticleMeshOutput& output, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                                   const ParticleBuffer& particles, const ParticleGeometryScratch& scratch, const ParticleMeshBatches& batches,
                                   ParticleMeshBatchTable& table);
size_t GenerateRandomMeshParticles(const ParticleMeshOutput& output, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                                   const ParticleBuffer& particles, const ParticleGeometryScratch& scratch, const ParticleMeshBatches& batches,
                                   ParticleMeshBatchTable& table);
// The one of the two the batches' mesh count picks (nothing without meshes).
size_t GenerateMeshParticles(const ParticleMeshOutput& output, const ParticleGeometryJobData& job, const ParticleSheetState& sheet,
                             const ParticleBuffer& particles, const ParticleGeometryScratch& scratch, const ParticleMeshBatches& batches,
                             ParticleMeshBatchTable& table);
