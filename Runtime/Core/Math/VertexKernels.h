#pragma once
#include <cstdint>

class Matrix4x4f;

// Hand-vectorised vertex-stream kernels.
//
// Table kernels: source points at the first vertex's position (three floats,
// followed by the normal for kinds 1 and 2) and advances by stride bytes
// until it equals sourceEnd (at least one vertex); the extra source and the
// tangent source (kind 2, four floats) advance by the same stride. The
// destination is written packed: position, normal (kinds 1, 2), the extra
// bytes, tangent (kind 2). Positions transform as points, normals and
// tangents as directions (no renormalisation); the tangent's w is copied.
//
// Memory rules callers rely on: loads read whole 16-byte groups (the bytes
// after a used field must be readable; strides and buffer padding guarantee
// it), while stores never pass the end of the output.
// Pure; any thread.

enum VertexTransformKind
{
    kVertexTransformPosition = 0,
    kVertexTransformPositionNormal = 1,
    kVertexTransformPositionNormalTangent = 2,
    kVertexTransformKindCount = 3,
};
constexpr int kVertexExtraByteVariants = 6;     // 0, 4, 8, 12, 16 or 20 extra bytes
constexpr int kVertexTransformKernelCount = kVertexTransformKindCount * kVertexExtraByteVariants;

using VertexTransformKernel = void (*)(const void* source, const void* sourceEnd, const void* extraSource, const Matrix4x4f& matrix,
                                       void* destination, int stride, const void* tangentSource);

// The kernel at kind * 6 + extraBytes / 4.
VertexTransformKernel GetVertexTransformKernel(int kind, int extraBytes);
// Bytes one output vertex takes.
int GetVertexTransformOutputSize(int kind, int extraBytes);

// Sprite vertices: 20-byte source vertices (position, texture coordinate);
// the source is checked against sourceEnd after each vertex.
// Output per vertex: position, colour, texture coordinate (24 bytes).
void TransformSpriteVertices(const void* source, const void* sourceEnd, const Matrix4x4f& matrix, void* destination, uint32_t color);
// Position, normal (-column 2 of the matrix), colour, texture coordinate (36 bytes).
void TransformSpriteVerticesWithNormal(const void* source, const void* sourceEnd, const Matrix4x4f& matrix, void* destination, uint32_t color);
// As above, then the tangent (column 0, w = -1) (52 bytes).
void TransformSpriteVerticesWithNormalTangent(const void* source, const void* sourceEnd, const Matrix4x4f& matrix, void* destination,
                                              uint32_t color);
