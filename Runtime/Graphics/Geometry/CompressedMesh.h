#pragma once
#include <cstdint>

#include "Runtime/Graphics/Geometry/PackedBitVector.h"

class Mesh;

// Bit widths a compression level gives positions, normals and tangents,
// texture coordinates and colours; level 0 is not compressed.
struct MeshCompressionWidths
{
    int32_t vertex;
    int32_t normal;
    int32_t uv;
    int32_t color;
};
constexpr int kMeshCompressionLevelCount = 4;
extern const MeshCompressionWidths kMeshCompressionWidths[kMeshCompressionLevelCount];

// A mesh's geometry quantised into bit-packed arrays (fields in memory order).
struct CompressedMesh
{
    DECLARE_SERIALIZE(CompressedMesh)

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedIntVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_Weights;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    uint32_t m_UVInfo = 0;
};

template <class TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_FloatColors, "m_FloatColors");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_UVInfo, "m_UVInfo");
}

// Encodes the mesh's geometry with the widths of a level.
void CompressMesh(CompressedMesh& out, const Mesh& mesh, const MeshCompressionWidths& widths);
// Counts that agree with each other and with the bytes, widths of at most
// 32 bits, bounded sizes, and bone indices below the bind-pose count.
bool CheckCompressedMesh(const CompressedMesh& compressed, uint32_t bindPoseCount);
// Replaces the mesh's geometry; a record that fails the check is refused
// with "Corrupt compressed mesh" and the mesh keeps its geometry.
bool DecompressCompressedMesh(const CompressedMesh& compressed, Mesh& mesh);
