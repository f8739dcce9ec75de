/*
 * Fills a list of 16-bit quad indices and splits a particle count into draw ranges that reuse it.
 * Later ranges move their vertex start forward but return to the same index byte, so indices count
 * from the range's own first vertex.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleQuadIndices.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

void WriteParticleQuadIndices(uint16_t* indices, size_t quadCount)
{
    Assert(quadCount <= kMaxParticleQuadsPerDraw);
    if (quadCount > kMaxParticleQuadsPerDraw)
        quadCount = kMaxParticleQuadsPerDraw;
    for (size_t q = 0; q < quadCount; ++q)
    {
        // The clamp above keeps q at 16383 or less, whose last corner is 65535, so the 16-bit
        // casts lose nothing.
        const uint16_t first = static_cast<uint16_t>(4 * q);
        uint16_t* out = indices + 6 * q;
        out[0] = first;
        out[1] = static_cast<uint16_t>(first + 1);
        out[2] = static_cast<uint16_t>(first + 2);
        out[3] = first;
        out[4] = static_cast<uint16_t>(first + 2);
        out[5] = static_cast<uint16_t>(first + 3);
    }
}

void AppendParticleQuadRanges(size_t particleCount, uint32_t stride, uint32_t vertexByteOffset, uint32_t indexByteOffset,
                              dynamic_array<DynamicVBODrawRange>& ranges)
{
    for (size_t first = 0; first < particleCount; first += kMaxParticleQuadsPerDraw)
    {
        const size_t left = particleCount - first;
        const uint32_t quads = static_cast<uint32_t>(left < kMaxParticleQuadsPerDraw ? left : kMaxParticleQuadsPerDraw);
        DynamicVBODrawRange range;
        range.stride = stride;
        // For 20000 particles the second range starts at vertex 65536 and holds the remaining 3616
        // quads: 14464 vertices and 21696 indices.
        range.firstVertexByte = vertexByteOffset + static_cast<uint32_t>(4 * first) * stride;
        range.vertexCount = 4 * quads;
        range.firstIndexByte = indexByteOffset;
        range.indexCount = 6 * quads;
        ranges.push_back(range);
    }
}
