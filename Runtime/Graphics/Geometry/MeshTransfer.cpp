/*
 * Empties the parts of a freshly read mesh that would index outside its buffers, then instantiates
 * the transfer. Mesh::Transfer runs both checks at the end of a read, sub-meshes first: that check
 * can reset the vertex data, and the skin is then measured against the count that remains.
 */
#include "Runtime/Graphics/Geometry/MeshTransfer.h"

#include "Runtime/Core/Objects/TransferBackEnds.h"

void MeshTransferAccess::CheckLoadedSubMeshes(Mesh& mesh)
{
    SharedMeshData& data = *mesh.m_SharedData;
    // A vertex count without channels carries nothing, and nothing in the
    // file bounds it: such vertex data reads as empty.
    if (data.m_VertexData.GetVertexCount() != 0 && data.m_VertexData.GetChannelMask() == 0)
    {
        ErrorStringObject(FormatString("Mesh '%s': %u vertices without channels; the vertex data is left empty", mesh.GetName(),
                                       data.m_VertexData.GetVertexCount()),
                          mesh.GetInstanceID());
        data.m_VertexData.Reset();
    }
    const uint64_t byteCount = data.m_IndexBuffer.size();
    // Read after the reset above, so sub-meshes that still hold indices then fail against a count
    // of 0.
    const uint32_t vertexCount = data.GetVertexCount();
    for (size_t i = 0; i < data.m_SubMeshes.size(); ++i)
    {
        SubMesh& subMesh = data.m_SubMeshes[i];
        if (subMesh.indexCount == 0)
            continue;
        // Summed in 64 bits so that a huge indexCount cannot wrap past the test. With firstByte 12
        // and 6 indices the range ends at byte 24, which a 24-byte buffer just holds.
        const uint64_t end = static_cast<uint64_t>(subMesh.firstByte) + 2ull * subMesh.indexCount;
        bool valid = (subMesh.firstByte & 1u) == 0 && end <= byteCount;
        if (valid)
        {
            const uint16_t* indices = reinterpret_cast<const uint16_t*>(data.m_IndexBuffer.data() + subMesh.firstByte);
            for (uint32_t k = 0; k < subMesh.indexCount && valid; ++k)
                valid = indices[k] < vertexCount;
        }
        if (valid)
            continue;
        ErrorStringObject(FormatString("Mesh '%s': sub-mesh %d reads outside its index buffer or vertices (first byte %u, %u indices, %u vertices); "
                                       "it is left empty",
                                       mesh.GetName(), static_cast<int>(i), subMesh.firstByte, subMesh.indexCount, vertexCount),
                          mesh.GetInstanceID());
        // The converted range goes too, or a draw could still pick it up.
        subMesh.indexCount = 0;
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        subMesh.convertedFirstByte = 0;
        subMesh.convertedIndexCount = 0;
    }
}

void MeshTransferAccess::CheckLoadedSkin(Mesh& mesh)
{
    SharedMeshData& data = *mesh.m_SharedData;
    if (data.m_Skin.empty())
        return;
    const uint32_t vertexCount = data.GetVertexCount();
    const size_t boneCount = data.m_BindPose.size();
    core::string problem;
    if (data.m_Skin.size() != vertexCount)
        problem = FormatString("%zu skin records for %u vertices", data.m_Skin.size(), vertexCount);
    // The break leaves only the inner loop; the problem text then ends this one. Bones of zero
    // weight are checked as well, and without bind poses no index passes.
    for (size_t v = 0; v < data.m_Skin.size() && problem.empty(); ++v)
        for (int32_t bone : data.m_Skin[v].boneIndex)
            if (bone < 0 || static_cast<size_t>(bone) >= boneCount)
            {
                problem = FormatString("vertex %zu names bone %d of %zu", v, bone, boneCount);
                break;
            }
    if (problem.empty())
        return;
    ErrorStringObject(FormatString("Mesh '%s': %s; the skin is left out", mesh.GetName(), problem.c_str()), mesh.GetInstanceID());
    data.m_Skin.clear_dealloc();
}

KESTU_IMPLEMENT_TRANSFER(Mesh)
