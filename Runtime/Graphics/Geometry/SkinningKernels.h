#pragma once
// CPU skinning: each vertex is moved by the weighted sum of up to four bone
// matrices of a palette (column-major Matrix4x4f).
//
// Every kernel takes (palette, first input vertex, end of input, influence
// records, output) and runs until the input reaches its end. Input and
// output share one layout:
//   Position               12 bytes: x, y, z
//   PositionNormal         24 bytes: position, normal
//   PositionNormalTangent  40 bytes: position, normal, tangent (w copied)
// Influence records, one per vertex:
//   1 bone   uint32 bone index
//   2 bones  BoneWeights2 (two weights, two indices)
//   4 bones  BoneWeights4 (four weights, four indices)
//
// The blended matrix is w0 x P[i0], then + w1 x P[i1] and so on, each step a
// fused multiply-add; weights are used as stored (not normalised). Points
// and directions are column 0 x x, then + column 1 x y, + column 2 x z (fused),
// then + column 3 for points. Normals and tangents are not renormalised.
// Results are the same bit for bit on every implementation. Indices are
// trusted: the mesh checks them against its bind poses when it loads.
// Each vertex reads only its own records and writes only its own output.
// Pure; any thread.
#include <cstdint>

class Matrix4x4f;

using SkinningKernel = void (*)(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences, void* destination);

void SkinVertices1BonePosition(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences, void* destination);
void SkinVertices1BonePositionNormal(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences,
                                     void* destination);
void SkinVertices1BonePositionNormalTangent(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences,
                                            void* destination);
void SkinVertices2BonesPosition(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences, void* destination);
void SkinVertices2BonesPositionNormal(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences,
                                      void* destination);
void SkinVertices2BonesPositionNormalTangent(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences,
                                             void* destination);
void SkinVertices4BonesPosition(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences, void* destination);
void SkinVertices4BonesPositionNormal(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences,
                                      void* destination);
void SkinVertices4BonesPositionNormalTangent(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences,
                                             void* destination);

enum SkinVertexLayout : int
{
    kSkinPosition = 0,
    kSkinPositionNormal = 1,
    kSkinPositionNormalTangent = 2,
    kSkinVertexLayoutCount = 3,
};

// How a kernel computes: the portable form (std::fma per lane), or four lanes
// with the processor's fused multiply-add when it has one.
enum SkinKernelImplementation : int
{
    kSkinKernelPortable = 0,
    kSkinKernelVectorFma = 1,
};

// Bytes of one vertex in the layout.
int GetSkinVertexStride(SkinVertexLayout layout);
// Whether this processor can run the vectorised form.
bool HasSkinKernelVectorFma();
// The kernel for 1, 2 or 4 bones in the layout, in the given form; null for
// other bone counts, an unknown layout, or a form this processor lacks. The
// nine named kernels above pick the fastest form the processor runs.
SkinningKernel GetSkinningKernel(int bonesPerVertex, SkinVertexLayout layout, SkinKernelImplementation implementation);
