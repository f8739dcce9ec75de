#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

// The shape of a camera-facing ribbon through a list of points (a particle
// trail): the points in camera space, the length of the segment ending at
// each, a unit side vector across the ribbon per point and, at every inner
// point, the offset that bends the ribbon's edges at the corner. The caller
// owns every array, sized for `count` points (joins: count - 2).
struct LineBuildData
{
    Vector4f* points = nullptr;
    float* lengths = nullptr;
    Vector2f* sides = nullptr;
    Vector2f* joins = nullptr;
    size_t count = 0; // at least 2
};

// Fills the arrays from the points taken through the matrix and answers the
// total length, at least 1e-6. A point whose segment runs along the line of
// sight takes the previous point's side vector ((1, 0) for the first).
float BuildLineGeometry(LineBuildData& data, const Matrix4x4f& matrix, const Vector3f* points);
// The corner offset between two edges, given the negated side vectors of
// the segments that meet; at most 4 long.
Vector2f ComputeLineJoinOffset(const Vector2f& a, const Vector2f& b);

constexpr size_t kLineVertexBytes = 24;
constexpr size_t kLineVertexWithTangentBytes = 52;
// One 24-byte vertex: position (through the matrix), colour, u, v.
uint8_t* WriteLineVertex(uint8_t* out, const Matrix4x4f& matrix, const Vector3f& position, uint32_t color, float u, float v);
// One 52-byte vertex: position, normal (the matrix's third column), colour,
// u, v, tangent (first column x side.y + second column x side.x, w = 1).
uint8_t* WriteLineVertexWithTangent(uint8_t* out, const Matrix4x4f& matrix, const Vector3f& position, uint32_t color, float u, const Vector2f& side,
                                    float v);
