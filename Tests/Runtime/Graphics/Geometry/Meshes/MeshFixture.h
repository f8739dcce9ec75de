/*
 * Fills meshes with small, fixed geometry that a caller can predict vertex by vertex. Two thin
 * helpers turn brace lists into setter calls, and two larger ones build a strip of a chosen length
 * and a mesh carrying many kinds of data. Positions go in first, because the per-vertex setters
 * expect as many elements as there are vertices and indices may refer only to existing vertices.
 */
#pragma once
#include <initializer_list>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Geometry/Mesh.h"

// Meshes built with the mesh's own operations, for tests, fuzz seeds and
// benchmarks.

inline void SetPositions(Mesh& mesh, std::initializer_list<Vector3f> positions)
{
    mesh.SetVertices(positions.begin(), static_cast<uint32_t>(positions.size()));
}

inline void SetIndices(Mesh& mesh, int32_t subMesh, int32_t topology, std::initializer_list<int32_t> indices)
{
    // Grows the sub-mesh count when needed but does not shrink it. With subMesh 2 on a mesh of one
    // sub-mesh the count becomes 3.
    if (subMesh >= mesh.GetSubMeshCount())
        mesh.SetSubMeshCount(static_cast<uint32_t>(subMesh + 1), false);
    mesh.SetIndices(indices.begin(), static_cast<uint32_t>(indices.size()), subMesh, topology, kMeshIndicesDefault);
}

// One triangle-strip sub-mesh of count vertices zig-zagging along x.
inline void FillTriangleStrip(Mesh& mesh, int count)
{
    std::vector<Vector3f> positions;
    std::vector<int32_t> indices;
    for (int i = 0; i < count; ++i)
    {
        // For i = 0 to 3 this gives (0, 0), (0, 1), (1, 0) and (1, 1): each pair of vertices
        // starts a new column.
        positions.push_back(Vector3f(float(i / 2), float(i % 2), 0));
        indices.push_back(i);
    }
    mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    mesh.SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangleStrip, kMeshIndicesDefault);
}

// Four vertices with normals, texture coordinates and colours, two triangle
// sub-meshes, one blend shape, two bind poses and a skin.
inline void FillFixtureMesh(Mesh& mesh)
{
    SetPositions(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    mesh.SetNormals(normals, 4);
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh.SetUv(0, uv, 2, 4);
    const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 40}};
    mesh.SetColors32(colors, 4);
    SetIndices(mesh, 0, kPrimitiveTriangles, {0, 1, 2});
    SetIndices(mesh, 1, kPrimitiveTriangles, {0, 2, 3});

    Matrix4x4f identity = {};
    for (int i = 0; i < 4; ++i)
        identity.Get(i, i) = 1.0f;
    Matrix4x4f moved = identity;
    moved.Get(0, 3) = 5.0f;
    mesh.GetWritableBindPoses().assign(&identity, &identity + 1);
    // Two bind poses match the bones 0 and 1 named by the skin and the two bone name hashes below.
    mesh.GetWritableBindPoses().push_back(moved);
    const BoneWeights4 skin[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                  {{0.4f, 0.3f, 0.2f, 0.1f}, {1, 0, 1, 0}}, {{0, 1, 0, 0}, {0, 1, 0, 0}}};
    mesh.GetWritableSkin().assign(skin, skin + 4);

    BlendShapeData& shapes = mesh.GetWritableBlendShapeData();
    // The counts here have to agree: one shape with one vertex entry, one channel with one frame,
    // and one full weight for that frame.
    shapes.vertices.push_back(BlendShapeVertex{{0, 0, 2}, {0, 0, 0}, {0, 0, 0}, 2});
    shapes.shapes.push_back(MeshBlendShape{0, 1, true, false});
    MeshBlendShapeChannel channel;
    channel.name.Assign("smile", kMemString);
    channel.nameHash = 77;
    channel.frameIndex = 0;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    mesh.GetWritableBoneNameHashes().push_back(11);
    mesh.GetWritableBoneNameHashes().push_back(22);
    mesh.SetRootBoneNameHash(33);
    // Comes after the positions and indices that the bounds depend on.
    mesh.RecalculateBounds(false);
}

