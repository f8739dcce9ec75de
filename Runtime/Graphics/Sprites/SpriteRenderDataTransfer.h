#pragma once
// The stored form of SpriteRenderData, for the sources that instantiate it
// (the sprite's transfer).
#include "Runtime/Graphics/Geometry/MeshTransfer.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"

// A vertex of older render data: a position, and up to version 1 a UV.
struct StoredSpriteVertex
{
    DECLARE_SERIALIZE(SpriteVertex)
    Vector3f pos{0.0f, 0.0f, 0.0f};
    Vector2f uv{0.0f, 0.0f};
};

template <class TransferFunction>
void StoredSpriteVertex::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(pos, "pos");
    if (transfer.StoredVersionAtMost(1))
        transfer.Transfer(uv, "uv");
}

struct SpriteRenderDataTransferAccess
{
    // Older data kept vertices and indices as two arrays; both must hold
    // something to replace the geometry.
    static void ConvertStoredVertices(SpriteRenderData& data, const dynamic_array<StoredSpriteVertex>& vertices, const dynamic_array<uint16_t>& indices);
    // Indices that reach past the vertices would be read outside them when
    // drawn: such a set is dropped (logged).
    static void CheckLoadedIndices(SpriteRenderData& data);
    static void SwapIndexBytes(SpriteRenderData& data);
};

template <class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if constexpr (!TransferFunction::IsRemapReferenceTransfer())
    {
        constexpr bool kReading = TransferFunction::IsReading();
        UnshareMeshData();
        SharedMeshData& mesh = *m_MeshData;
        if (transfer.StoredVersionAtMost(1))
        {
            dynamic_array<StoredSpriteVertex> vertices(kMemTempAlloc);
            dynamic_array<uint16_t> indices(kMemTempAlloc);
            transfer.Transfer(vertices, "vertices");
            transfer.Transfer(indices, "indices");
            if constexpr (kReading)
                SpriteRenderDataTransferAccess::ConvertStoredVertices(*this, vertices, indices);
        }
        else
        {
            transfer.Transfer(mesh.m_SubMeshes, "m_SubMeshes", kMetaFlagHidden);
            transfer.Align();
            transfer.Transfer(mesh.m_IndexBuffer, "m_IndexBuffer", kMetaFlagHidden);
            transfer.Align();
            if (transfer.ConvertEndianness() && kReading)
                SpriteRenderDataTransferAccess::SwapIndexBytes(*this);
            transfer.Transfer(mesh.m_VertexData, "m_VertexData", kMetaFlagHidden);
            if (transfer.ConvertEndianness() && kReading)
                mesh.m_VertexData.SwapEndianness();
            transfer.Align();
        }
        if constexpr (kReading)
            SpriteRenderDataTransferAccess::CheckLoadedIndices(*this);
    }
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(atlasRectOffset, "atlasRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
    transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
}
