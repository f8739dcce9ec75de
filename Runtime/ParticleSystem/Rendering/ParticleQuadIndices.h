#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct DynamicVBODrawRange;

// Every billboard renderer of a frame's geometry draws from one shared list
// of quad indices: quad q is the triangles (4q, 4q+1, 4q+2) and
// (4q, 4q+2, 4q+3). 16-bit indices reach 65536 vertices, so the list holds at
// most 16384 quads and larger renderers draw in several ranges.
constexpr size_t kMaxParticleQuadsPerDraw = 16384;

// Indices of the shared list for the largest renderer's padded quad count.
inline size_t ParticleSharedQuadIndexCount(size_t largestQuadCount)
{
    return 6 * (largestQuadCount < kMaxParticleQuadsPerDraw ? largestQuadCount : kMaxParticleQuadsPerDraw);
}

// Writes the list for that many quads (at most 16384).
void WriteParticleQuadIndices(uint16_t* indices, size_t quadCount);

// Appends the draw ranges of n particles written as quads at the vertex byte
// offset: ranges of at most 16384 quads, each reading the shared list at the
// index byte offset.
void AppendParticleQuadRanges(size_t particleCount, uint32_t stride, uint32_t vertexByteOffset, uint32_t indexByteOffset,
                              dynamic_array<DynamicVBODrawRange>& ranges);
