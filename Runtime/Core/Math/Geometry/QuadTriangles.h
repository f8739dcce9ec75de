#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Simd/Float4.h"

// Quads laid out vertex after vertex, as the UI writes them: the quad whose
// first vertex is v has the triangles (v, v + 1, v + 2) and (v + 2, v + 3, v).

// The six indices of one quad.
inline void QuadTriangles(int32_t firstVertex, int32_t (&indices)[6])
{
    const int32_t v = firstVertex;
    const int32_t triangles[6] = {v, v + 1, v + 2, v + 2, v + 3, v};
    for (int i = 0; i < 6; ++i)
        indices[i] = triangles[i];
}

// Two quads at a time: their twelve indices are three lanes of four, and
// the next pair's are these moved on by eight vertices.
struct QuadTrianglePairs
{
    explicit QuadTrianglePairs(int32_t firstVertex)
        : lanes{simd::SetInt(firstVertex, firstVertex + 1, firstVertex + 2, firstVertex + 2),
                simd::SetInt(firstVertex + 3, firstVertex, firstVertex + 4, firstVertex + 5),
                simd::SetInt(firstVertex + 6, firstVertex + 6, firstVertex + 7, firstVertex + 4)}
    {
    }
    void Advance()
    {
        for (simd::Int4& lane : lanes)
            lane = simd::AddInt(lane, simd::SplatInt(8));
    }

    simd::Int4 lanes[3];
};
