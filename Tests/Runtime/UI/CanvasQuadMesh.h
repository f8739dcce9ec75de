/*
 * Builds small meshes in memory with known sizes and counts for the canvas tests: the four
 * vertices are written channel by channel, then each submesh appends six indices and a record that
 * says where they start.
 */
#pragma once
#include <cstring>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/VertexLayout.h"
#include "Tests/Runtime/Graphics/Geometry/GeometryTestSupport.h"

// A quad mesh of the rectangle at z: four vertices (positions, white
// colours, texture coordinates 0..1) and two triangles per submesh, every
// submesh drawing the same quad. The caller owns the one reference.
inline SharedMeshData* MakeQuadMeshData(const Rectf& rect, int subMeshes = 1, float z = 0.0f)
{
    SharedMeshData* data = SharedMeshData::Create(kMemGeometry);
    const uint32_t channels = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
    // The layout has to exist before the loop below asks for pointers into its channels.
    MakeLayout(data->m_VertexData, 4, channels);
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    // The corners run round the rectangle, so the triangles 0, 1, 2 and 2, 3, 0 share the diagonal
    // from corner 0 to corner 2.
    const float positions[4][3] = {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}};
    const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (uint32_t v = 0; v < 4; ++v)
    {
        std::memcpy(data->m_VertexData.GetChannelData(kShaderChannelVertex, v).pointer, positions[v], sizeof(positions[v]));
        std::memcpy(data->m_VertexData.GetChannelData(kShaderChannelColor, v).pointer, white, sizeof(white));
        std::memcpy(data->m_VertexData.GetChannelData(kShaderChannelTexCoord0, v).pointer, uvs[v], sizeof(uvs[v]));
    }
    const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
    for (int s = 0; s < subMeshes; ++s)
    {
        // The buffer counts bytes, and its size before growing is the new submesh's offset: 0,
        // then 12, then 24.
        const size_t at = data->m_IndexBuffer.size();
        data->m_IndexBuffer.resize_initialized(at + sizeof(quad), 0);
        std::memcpy(data->m_IndexBuffer.data() + at, quad, sizeof(quad));
        SubMesh subMesh{};
        subMesh.localAABB = AABB(MinMaxAABB(Vector3f(x0, y0, z), Vector3f(x1, y1, z)));
        subMesh.firstByte = static_cast<uint32_t>(at);
        subMesh.indexCount = 6;
        subMesh.topology = kPrimitiveTriangles;
        // The indices are not shifted per submesh, so each record covers the same vertices 0 to 3.
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 4;
        data->m_SubMeshes.push_back(subMesh);
    }
    return data;
}
