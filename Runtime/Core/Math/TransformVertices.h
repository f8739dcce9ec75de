#pragma once
#include <cstdint>

class Matrix4x4f;

// Copies a run of vertices into a packed destination while transforming
// them by a matrix: positions as points, normals and tangents as directions
// (not renormalised), every other attribute as raw bytes. Used to
// pre-transform geometry into streaming buffers (dynamic batching, sprites).
//
// Source vertex: position (3 floats) at offset 0, the normal (3 floats) and
// the tangent (4 floats) at their offsets (negative: absent). The extra block
// (colour and texture coordinates) is read from extraData, advancing by its
// own stride, and copied in whole 4-byte words.
//
// Output vertex, packed, each part only in the case given:
//   position (12 bytes), always;
//   normal (12), when the source has one or kTransformDefaultNormal is set;
//   colour (4), with kTransformConstantColor: the top 32 bits of the flags;
//   zero block (8), with kTransformZeroBlock;
//   extra block (extra size / 4 words), when extraData is given;
//   tangent (16), when the source has one or kTransformDefaultTangent is set.
//
// Generated normals are s * (column 2 of the normal matrix), generated
// tangents (column 0 of the matrix, s), with s = -1 under
// kTransformNegativeDefaults, else +1.
//
// Reads: the fast kernels load whole 16-byte groups, so 4 bytes after the
// last vertex's position or normal must be readable (vertex data blocks keep
// 16 spare bytes). Stores never pass the end of the output. Pure; any thread.
enum TransformVerticesFlags : uint32_t
{
    kTransformDefaultNormal = 0x01,
    kTransformConstantColor = 0x02,
    kTransformZeroBlock = 0x04,
    kTransformDefaultTangent = 0x08,
    kTransformInverseTransposeNormals = 0x10, // normals by the inverse transpose of the upper 3 x 3
    kTransformNegativeDefaults = 0x20,        // also lets sprite vertices take the vectorised kernels
    kTransformMirrorX = 0x40,                 // positions mirrored on x before the transformation
    kTransformMirrorY = 0x80,
};

// The extra-layout word: size of the extra block in bytes (high 32 bits), its stride (low 32 bits).
inline uint64_t MakeTransformExtraLayout(uint32_t extraBytes, uint32_t extraStride)
{
    return (static_cast<uint64_t>(extraBytes) << 32) | extraStride;
}
// The flags word: the flag bits, and the constant colour's four bytes as stored.
inline uint64_t MakeTransformFlags(uint32_t flags, uint32_t packedColor) { return (static_cast<uint64_t>(packedColor) << 32) | flags; }

// Picks a kernel: the vectorised sprite kernels (kTransformNegativeDefaults
// and a constant colour over 20-byte position and texture-coordinate
// vertices), the specialised kernels (flags 0, up to 5 extra words), else
// the generic one. The sprite kernels differ from the generic one in that
// they take the generated tangent from the mirrored matrix, write no zero
// block and ignore kTransformInverseTransposeNormals, and always copy the 8
// bytes after the position as the extra block.
void TransformVertices(void* destination, const Matrix4x4f& matrix, int32_t count, const void* source, int32_t normalOffset, int32_t tangentOffset,
                       int32_t stride, const void* extraData, uint64_t extraLayout, uint64_t flags);

// The reference kernel, for every combination.
void TransformVerticesGeneric(void* destination, const Matrix4x4f& matrix, int32_t count, const void* source, int32_t normalOffset,
                              int32_t tangentOffset, int32_t stride, const void* extraData, uint64_t extraLayout, uint64_t flags);

// Bytes of one output vertex for those inputs.
uint32_t GetTransformedVertexSize(bool hasNormal, bool hasTangent, bool hasExtraData, uint32_t extraBytes, uint32_t flags);
