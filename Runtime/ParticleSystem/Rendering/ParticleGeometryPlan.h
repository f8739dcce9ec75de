#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// What one visible renderer needs of a camera's geometry chunk, gathered on
// the main thread before the jobs are scheduled.
struct ParticleGeometryNeed
{
    uint32_t particleCount = 0;
    uint32_t stride = 0;           // of the renderer's vertex layout
    int32_t renderMode = 0;        // 4: meshes, 5: trails only
    uint32_t meshVertexCount = 0;  // mesh mode: the batches' end
    uint32_t meshIndexCount = 0;
    uint32_t trailVertexCount = 0; // 0 without trails
    uint32_t trailStride = 0;
};

// One request of the shared chunk: what the device reserves for one job.
struct ParticleGeometryRequestSize
{
    uint32_t vertexCount;
    uint32_t indexCount; // 16-bit indices
    uint32_t stride;
    int32_t owner;       // index of the need, -1 for the shared quad list
};

// Where a renderer's geometry landed; request -1: none.
struct ParticleGeometryPlacement
{
    int32_t request = -1;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
    int32_t trailRequest = -1;
    uint32_t trailByteOffset = 0;
};

struct ParticleGeometryPlan
{
    dynamic_array<ParticleGeometryRequestSize> requests;      // triangle lists
    dynamic_array<ParticleGeometryRequestSize> trailRequests; // strips
    dynamic_array<ParticleGeometryPlacement> placements;      // one per need
    uint32_t largestQuadCount = 0;                            // padded, before the 16384 cap
};

// Lays every renderer of one camera into one chunk: each renderer's vertices
// start at the running byte total raised to its stride; billboard renderers
// ask for four vertices per particle padded to four particles and share one
// quad index list, requested last and sized by the largest of them; mesh
// renderers bring their own indices, placed before the shared list; trails
// go to a second, strip chunk. Renderers without particles get nothing.
void PlanParticleGeometry(const ParticleGeometryNeed* needs, size_t count, ParticleGeometryPlan& plan);
