#pragma once
#include <cstddef>
#include <cstdint>

class ParticleBuffer;
class ParticleSystem;
class ParticleSystemRenderer;
class SharedMeshData;

// 16-bit indices address fewer than 65535 vertices per batch; eight batches
// per renderer and camera.
constexpr int32_t kMaxParticleMeshes = 4;
constexpr int32_t kMaxParticleMeshBatches = 8;
constexpr uint32_t kParticleMeshBatchVertexLimit = 65535;
constexpr uint32_t kMaxParticleMeshVertices = kMaxParticleMeshBatches * kParticleMeshBatchVertexLimit; // 524280

// One usable mesh as the job reads it, through a reference on its shared data.
struct ParticleMeshSource
{
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    const uint16_t* indices = nullptr; // a triangle list
    SharedMeshData* data = nullptr;    // one reference held while set
};

// The batches of one mesh-particle renderer, cut on the main thread in
// buffer order. The reservation is what the request asks for: the last
// batch's ends, or, when sorting may put meshes of different sizes in
// another order, the same walk with the largest mesh for every particle.
struct ParticleMeshBatches
{
    uint16_t meshCount = 0; // 0: not a mesh renderer
    uint16_t batchCount = 0;
    int32_t largestVertexCount = 0;
    int32_t particleEnd[kMaxParticleMeshBatches] = {};
    int32_t vertexEnd[kMaxParticleMeshBatches] = {};
    int32_t indexEnd[kMaxParticleMeshBatches] = {};
    ParticleMeshSource meshes[kMaxParticleMeshes];
    uint32_t reservedVertices = 0;
    uint32_t reservedIndices = 0;
};

// The batches as the job wrote them, in draw order: per batch its vertex end
// and index end, pairwise, as the draw callbacks read them.
struct ParticleMeshBatchTable
{
    uint32_t batchCount = 0;
    uint32_t ends[2 * kMaxParticleMeshBatches] = {};
};

// The mesh a particle of the given seed draws with among `meshCount`: the
// same pick on the main thread and in the job, and from frame to frame.
uint32_t ChooseParticleMesh(uint32_t randomSeed, uint32_t meshCount);

// Cuts the particles (in buffer order) into batches of the given meshes and
// sets the reservation; `sorted` asks for the worst-case reservation when
// the meshes differ in size. Logs the warning when the particles need more
// than 524280 vertices (the ones past the eighth batch are left out). The
// meshes are copied in as they are; no reference is taken.
void CutParticleMeshBatches(const ParticleMeshSource* meshes, uint32_t meshCount, const ParticleBuffer& particles, bool sorted,
                            ParticleMeshBatches& batches);

// The main-thread part for a mesh-mode renderer: the leading cached meshes
// with vertex data (at most four; a mesh whose indices reach past its
// vertices ends the list like one without vertices), one reference on each
// one's shared data, then the cut. Answers the mesh count.
uint32_t BuildMeshParticleBatches(const ParticleSystemRenderer& renderer, ParticleMeshBatches& batches, const ParticleSystem& system);
// Drops the references the batches hold (after the job ran).
void ReleaseMeshParticleBatches(ParticleMeshBatches& batches);
