/*
 * Describes the stored form of a mesh field by field, so that one template serves reading and
 * writing in each back end. Mesh::Transfer drives it: it makes the shared data private, transfers
 * sub-meshes, skeleton data and settings, then the geometry either raw or packed in a
 * CompressedMesh, and last the bounds and baked collision data. When reading, older versions are
 * converted on the way, the loaded ranges and skin are checked, and the buffers are marked for
 * upload. The order of the transfer calls is the stored order, so moving one changes the format.
 */
#pragma once
// The transfer of Mesh and its records, for the sources that instantiate it
// for a back end; MeshTransfer.cpp instantiates the engine's six.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Geometry/CompressedMesh.h"
#include "Runtime/Graphics/Geometry/GeometryLimits.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/VertexDataTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// "Matrix4x4f": "e00" ... "e33", row by row; in memory column-major, so not
// copied in bulk.
template <>
struct SerializeTraits<Matrix4x4f>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return false; }
    // Sixteen elements of four bytes each.
    static constexpr size_t kMinimumStreamSize = 64;

    template <class TransferFunction>
    static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        // Names and elements are both addressed by row and column, whatever the memory order: row
        // 1, column 2 is kNames[6], "e12".
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
    }
};

// "ColorRGBA" of old meshes: the four bytes of "rgba" as stored.
struct LegacyMeshColor
{
    DECLARE_SERIALIZE(ColorRGBA)
    uint32_t rgba = 0;
};

template <class TransferFunction>
void LegacyMeshColor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(rgba, "rgba");
}

template <class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    // Version 1 stored a strip flag where version 2 stores the topology, so the branch below must
    // sit at this place in the field order.
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    if (transfer.StoredVersionAtMost(1))
    {
        // Only strips and plain triangle lists can come out of the old flag: 0 gives triangles,
        // another value a strip.
        uint32_t isTriStrip = 0;
        transfer.Transfer(isTriStrip, "isTriStrip");
        topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
    }
    else
        transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
}

template <class TransferFunction>
void BoneWeights4::Transfer(TransferFunction& transfer)
{
    // Each element is a named field of its own, the four weights before the four bone indices, so
    // the record is stored without an array header.
    transfer.Transfer(weight[0], "weight[0]");
    transfer.Transfer(weight[1], "weight[1]");
    transfer.Transfer(weight[2], "weight[2]");
    transfer.Transfer(weight[3], "weight[3]");
    transfer.Transfer(boneIndex[0], "boneIndex[0]");
    transfer.Transfer(boneIndex[1], "boneIndex[1]");
    transfer.Transfer(boneIndex[2], "boneIndex[2]");
    transfer.Transfer(boneIndex[3], "boneIndex[3]");
}

// What the transfer does to a mesh beyond moving bytes.
struct MeshTransferAccess
{
    // Old meshes stored one array per channel in place of the vertex data.
    template <class TransferFunction>
    static void TransferLegacyVertices(Mesh& mesh, TransferFunction& transfer);
    // Sub-meshes whose range passes the index buffer or whose indices reach
    // the vertex count are emptied (logged), so nothing reads outside.
    static void CheckLoadedSubMeshes(Mesh& mesh);
    // A skin that is not one record per vertex, or that names a bone outside
    // the bind poses, is logged and dropped: the skinning kernels index the
    // bone palette with it unchecked.
    static void CheckLoadedSkin(Mesh& mesh);
};

template <class TransferFunction>
void MeshTransferAccess::TransferLegacyVertices(Mesh& mesh, TransferFunction& transfer)
{
    // The old arrays are read into temporary memory first, because the channels to allocate are
    // known only once it is clear which of them hold something.
    dynamic_array<Vector3f> vertices(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<Vector2f> uv(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<LegacyMeshColor> colors(kMemTempAlloc);
    transfer.Transfer(vertices, "m_Vertices");
    transfer.Transfer(uv, "m_UV");
    transfer.Transfer(uv1, "m_UV1");
    transfer.Transfer(tangents, "m_Tangents");
    transfer.Transfer(normals, "m_Normals");
    transfer.Transfer(colors, "m_Colors");

    // The position array sets the vertex count, capped at the limit. The other arrays never extend
    // it: 100 positions with 120 normals give 100 vertices.
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(vertices.size(), kMaxCompressedMeshVertexCount));
    uint32_t channels = 0;
    // An array that is empty gets no channel, so the new vertex data holds just what the old mesh
    // stored.
    channels |= vertices.empty() ? 0u : kShaderChannelMaskVertex;
    channels |= normals.empty() ? 0u : kShaderChannelMaskNormal;
    channels |= colors.empty() ? 0u : kShaderChannelMaskColor;
    channels |= uv.empty() ? 0u : kShaderChannelMaskTexCoord0;
    channels |= uv1.empty() ? 0u : kShaderChannelMaskTexCoord1;
    channels |= tangents.empty() ? 0u : kShaderChannelMaskTangent;
    uint32_t layout[kMaxVertexStreams];
    mesh.GetStreamsLayout(layout);
    // Has to come before the copies, which write into the block this call lays out.
    mesh.ResizeVertices(count, channels, 0, kDefaultChannelFormats, layout);

    // Copies one tightly packed array into its channel. It does nothing when the channel is absent
    // or its format or dimension differs from the source, since the bytes are moved without
    // conversion.
    auto copyInto = [&mesh, count](int channel, uint8_t format, uint8_t dimension, const void* values, size_t valueCount, size_t size) {
        const VertexData& data = mesh.GetVertexData();
        const ChannelInfo& info = data.GetChannel(channel);
        if (!data.HasChannel(channel) || info.format != format || info.dimension != dimension)
            return;
        const VertexChannelData target = data.GetChannelData(channel);
        // A short array fills only the first vertices: 80 values for 100 vertices leave the last
        // 20 as the resize made them.
        const size_t copied = std::min<size_t>(count, valueCount);
        // The target steps by the stream's stride and the source by its own element size, as
        // channels may be interleaved. With a stride of 32, the third normal goes from source byte
        // 24 to target byte 64 past the channel's start.
        for (size_t i = 0; i < copied && target.pointer != nullptr; ++i)
            std::memcpy(target.pointer + i * target.stride, static_cast<const uint8_t*>(values) + i * size, size);
    };
    copyInto(kShaderChannelVertex, kVertexFormatFloat, 3, vertices.data(), vertices.size(), sizeof(Vector3f));
    copyInto(kShaderChannelNormal, kVertexFormatFloat, 3, normals.data(), normals.size(), sizeof(Vector3f));
    copyInto(kShaderChannelTexCoord0, kVertexFormatFloat, 2, uv.data(), uv.size(), sizeof(Vector2f));
    copyInto(kShaderChannelTexCoord1, kVertexFormatFloat, 2, uv1.data(), uv1.size(), sizeof(Vector2f));
    copyInto(kShaderChannelTangent, kVertexFormatFloat, 4, tangents.data(), tangents.size(), sizeof(Vector4f));
    // The colour is moved as four stored bytes, which is why its source is the packed record and
    // not four floats.
    copyInto(kShaderChannelColor, kVertexFormatColor, 4, colors.data(), colors.size(), sizeof(LegacyMeshColor));
}

// The mesh's stored form, version 8. Every back end first makes the shared
// data private, so a transfer never changes another holder's geometry.
template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    // Such a back end needs nothing past the base class here, and returning now also spares it the
    // copy that unsharing can make.
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
        return;

    // Must precede the reference to m_SharedData taken below, since unsharing may put another
    // object in its place.
    UnshareMeshData();
    constexpr bool kReading = TransferFunction::IsReading();
    const bool colorsInDeviceOrder = (m_State & kMeshColorsInDeviceOrder) != 0;
    if constexpr (!kReading)
        RestoreColorByteOrder(true);
    SharedMeshData& data = *m_SharedData;

    transfer.Transfer(data.m_SubMeshes, "m_SubMeshes", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_Shapes, "m_Shapes", kMetaFlagHidden);
    transfer.Transfer(data.m_BindPose, "m_BindPose", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kMetaFlagHidden);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", kMetaFlagHidden);
    transfer.Transfer(m_IsReadable, "m_IsReadable", kMetaFlagHidden);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", kMetaFlagHidden);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kMetaFlagHidden);
    transfer.Align();

    // Decided from the compression value transferred just above, so when reading it is the stored
    // value that counts. The flag forces raw geometry whatever the compression.
    const bool raw = m_MeshCompression == 0 || transfer.HasFlag(kTransferMeshRawGeometry);
    // Applies to reading only, and to the two fields that travel as plain bytes: the index buffer
    // and the vertex data.
    const bool swap = transfer.ConvertEndianness() && kReading;
    if (raw)
    {
        transfer.Transfer(data.m_IndexBuffer, "m_IndexBuffer", kMetaFlagHidden);
        transfer.Align();
        // The buffer is transferred as bytes, so the back end cannot know that they form 16-bit
        // indices. They are swapped here, before CheckLoadedSubMeshes compares them with the
        // vertex count.
        if (swap)
            SwapIndexBytes();
        transfer.Transfer(data.m_Skin, "m_Skin", kMetaFlagHidden);
        transfer.Align();
        // Up to version 5 the separate arrays stand at this place in the stream; later versions
        // have the vertex data there.
        if (transfer.StoredVersionAtMost(5))
            MeshTransferAccess::TransferLegacyVertices(*this, transfer);
        else
        {
            transfer.Transfer(data.m_VertexData, "m_VertexData", kMetaFlagHidden);
            if (swap)
                data.m_VertexData.SwapEndianness();
        }
        transfer.Align();
    }
    else
    {
        // With compression the same three fields are still transferred, but through empty
        // temporaries. This keeps the field order equal to the raw form, and on a write the mesh's
        // own geometry stays untouched.
        dynamic_array<uint8_t> indexBuffer(kMemTempAlloc);
        dynamic_array<BoneWeights4> skin(kMemTempAlloc);
        VertexData vertexData;
        transfer.Transfer(indexBuffer, "m_IndexBuffer", kMetaFlagHidden);
        transfer.Align();
        transfer.Transfer(skin, "m_Skin", kMetaFlagHidden);
        transfer.Align();
        transfer.Transfer(vertexData, "m_VertexData", kMetaFlagHidden);
        transfer.Align();
    }

    transfer.Align();
    {
        // Transferred in both forms, empty when the geometry is raw, so the fields after it keep
        // their place.
        CompressedMesh compressed;
        if constexpr (!kReading)
        {
            // The level is capped at the last entry of the width table, so a larger stored value
            // uses the strongest row the table ends with.
            if (!raw)
                CompressMesh(compressed, *this, kMeshCompressionWidths[std::min<int>(m_MeshCompression, kMeshCompressionLevelCount - 1)]);
        }
        transfer.Transfer(compressed, "m_CompressedMesh", kMetaFlagHidden);
        if constexpr (kReading)
        {
            // If the field was not in the stream there is nothing to unpack, and the mesh is left
            // as it stands.
            if (!raw && transfer.DidReadLastField())
                DecompressCompressedMesh(compressed, *this);
        }
    }

    transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMetaFlagHidden);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMetaFlagHidden);

    dynamic_array<uint8_t> convex(kMemTempAlloc), triangles(kMemTempAlloc);
    transfer.Transfer(convex, "m_BakedConvexCollisionMesh", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh", kMetaFlagHidden);
    transfer.Align();

    if constexpr (kReading)
    {
        // The old baked meshes go first, so a field that reads empty leaves no collision shape
        // from the earlier geometry.
        ReleaseBakedCollisionMeshes();
        if (!convex.empty())
            m_BakedCollision[kBakedConvexMesh] = CreateCollisionMeshFromCookedData(kBakedConvexMesh, convex.data(), static_cast<uint32_t>(convex.size()));
        if (!triangles.empty())
            m_BakedCollision[kBakedTriangleMesh] =
                CreateCollisionMeshFromCookedData(kBakedTriangleMesh, triangles.data(), static_cast<uint32_t>(triangles.size()));
        // Runs only now because the geometry may have come from the raw fields, the old arrays or
        // the decompression, and the checks must see the final result.
        MeshTransferAccess::CheckLoadedSubMeshes(*this);
        MeshTransferAccess::CheckLoadedSkin(*this);
        // Both buffers now differ from what was read, so the next UpdateMeshBuffers uploads
        // vertices and indices again.
        m_State |= kMeshVerticesDirty | kMeshIndicesDirty;
    }
    else if (colorsInDeviceOrder)
        m_State |= kMeshColorsInDeviceOrder;
}
