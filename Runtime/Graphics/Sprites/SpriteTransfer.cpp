/*
 * Serializes a sprite and works on the mesh data inside its render data. Three helpers act
 * directly on m_MeshData: one builds a mesh from stored vertex and index arrays, one drops indices
 * that point past the vertices, and one swaps the byte order of the indices. Sprite::Transfer
 * passes the fields themselves, for reading and writing alike.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderDataTransfer.h"
#include "Runtime/Graphics/Sprites/SpriteRenderDataKeyTransfer.h"

void SpriteRenderDataTransferAccess::ConvertStoredVertices(SpriteRenderData& data, const dynamic_array<StoredSpriteVertex>& vertices,
                                                           const dynamic_array<uint16_t>& indices)
{
    // With either array empty the mesh stays as it was.
    if (vertices.empty() || indices.empty())
        return;
    SharedMeshData& mesh = *data.m_MeshData;
    data.ResizeIndices(static_cast<uint32_t>(indices.size()));
    // Indices are 16 bits wide, hence two bytes each. They are copied as they come;
    // CheckLoadedIndices is the function that tests them against the vertex count.
    std::memcpy(mesh.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    const uint32_t vertexCount = static_cast<uint32_t>(std::min<size_t>(vertices.size(), kMaxCompressedMeshVertexCount));
    data.ResizeVertices(vertexCount, kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
    const VertexChannelData positions = mesh.m_VertexData.GetChannelData(kShaderChannelVertex);
    const VertexChannelData uvs = mesh.m_VertexData.GetChannelData(kShaderChannelTexCoord0);
    for (uint32_t i = 0; i < vertexCount && positions.pointer != nullptr && uvs.pointer != nullptr; ++i)
    {
        // Each channel is stepped by its own stride, as its values need not be adjacent: with a
        // stride of 20, vertex 3 lies 60 bytes after the channel's pointer.
        std::memcpy(positions.pointer + static_cast<size_t>(i) * positions.stride, &vertices[i].pos, sizeof(Vector3f));
        std::memcpy(uvs.pointer + static_cast<size_t>(i) * uvs.stride, &vertices[i].uv, sizeof(Vector2f));
    }
    // One submesh covers the whole mesh; the zeroed fields make it start at byte 0.
    SubMesh subMesh = {};
    subMesh.indexCount = static_cast<uint32_t>(indices.size());
    subMesh.topology = kPrimitiveTriangles;
    subMesh.vertexCount = vertexCount;
    mesh.m_SubMeshes.clear();
    mesh.m_SubMeshes.push_back(subMesh);
}

void SpriteRenderDataTransferAccess::CheckLoadedIndices(SpriteRenderData& data)
{
    SharedMeshData& mesh = *data.m_MeshData;
    const uint32_t vertexCount = mesh.GetVertexCount();
    const uint32_t indexCount = mesh.GetIndexCount();
    const uint16_t* indices = mesh.GetIndices();
    uint32_t bad = 0;
    // Stops at the first index out of range. With 4 vertices the indices 0 1 2 2 1 4 stop it at 5,
    // since 4 is already one too many.
    while (bad < indexCount && indices[bad] < vertexCount)
        ++bad;
    if (bad == indexCount)
        return;
    ErrorString(FormatString("Sprite render data: index %u is %u, past its %u vertices; the indices are dropped", bad, indices[bad], vertexCount));
    mesh.m_IndexBuffer.clear();
    // All indices go, not just the bad one, so no submesh may still claim a range of the emptied
    // buffer.
    for (SubMesh& subMesh : mesh.m_SubMeshes)
    {
        subMesh.firstByte = 0;
        subMesh.indexCount = 0;
    }
}

void SpriteRenderDataTransferAccess::SwapIndexBytes(SpriteRenderData& data)
{
    dynamic_array<uint8_t>& bytes = data.m_MeshData->m_IndexBuffer;
    // Testing i + 1 leaves an odd last byte alone and also copes with an empty buffer.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

template <class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Pivot, "m_Pivot");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    transfer.Transfer(m_RenderDataKey, "m_RenderDataKey");
    transfer.Transfer(m_AtlasTags, "m_AtlasTags");
    transfer.Align();
    transfer.Transfer(m_SpriteAtlas, "m_SpriteAtlas");
    transfer.Align();
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    transfer.Transfer(m_PhysicsShape, "m_PhysicsShape");
    transfer.Align();
    // A clone rebuilds its own UVs and buffers.
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.HasFlag(kTransferMemoryCloneRead))
            m_RD.SetDirty();
    }
}

KESTU_IMPLEMENT_TRANSFER(Sprite)
