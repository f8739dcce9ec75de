/*
 * Moves four mesh vertices at a time by blend shapes and then by bones, working from a snapshot of
 * the skinning input. SkinMeshShapeCorners indexes influences and bones without checks, so
 * MeshShapeSkinningFits has to accept the snapshot against the geometry first.
 * GatherMeshShapeBlendWeights prepares the weights it takes, where an empty array means no blend
 * shapes.
 */
#include "Runtime/ParticleSystem/Modules/MeshShapeSkinning.h"

#include <algorithm>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Geometry/BlendShapeData.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/SkinJobRecord.h"

namespace
{
bool Skins(const SkinJobRecord& snapshot) { return snapshot.boneCount > 0 && snapshot.bonesPerVertex != 0 && snapshot.boneMatrices != nullptr; }

bool BoneFits(int32_t bone, int32_t boneCount) { return bone >= 0 && bone < boneCount; }

// The influence records of the snapshot's bones-per-vertex value (1, 2, any
// other value four) and how many the geometry holds.
template <class Record>
bool RecordsFit(const SkinJobRecord& snapshot, const dynamic_array<Record>& records, uint32_t vertexCount)
{
    // The skinning casts the snapshot's influence pointer by bones-per-vertex, so it has to point
    // at this very array, with a record for each vertex.
    if (snapshot.boneInfluences != records.data() || records.size() < vertexCount)
        return false;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        if constexpr (sizeof(Record) == sizeof(int32_t))
        {
            if (!BoneFits(records[v], snapshot.boneCount))
                return false;
        }
        else
        {
            // Bones of weight zero are checked too, because the skinning reads their matrices
            // whatever the weight.
            for (int32_t bone : records[v].boneIndex)
                if (!BoneFits(bone, snapshot.boneCount))
                    return false;
        }
    }
    return true;
}

// m += w x source, all sixteen elements.
void AddWeighted(float m[16], const Matrix4x4f& source, float w)
{
    for (int e = 0; e < 16; ++e)
        m[e] += w * source[e];
}
} // namespace

bool MeshShapeSkinningFits(const SkinJobRecord& snapshot, const SharedMeshData& geometry)
{
    if (!Skins(snapshot))
        return true;
    const uint32_t vertexCount = geometry.GetVertexCount();
    if (snapshot.bonesPerVertex == 1)
        return RecordsFit(snapshot, geometry.m_OneBoneInfluences, vertexCount);
    if (snapshot.bonesPerVertex == 2)
        return RecordsFit(snapshot, geometry.m_TwoBoneInfluences, vertexCount);
    return RecordsFit(snapshot, geometry.m_Skin, vertexCount);
}

void GatherMeshShapeBlendWeights(const SkinJobRecord& snapshot, dynamic_array<float>& weights)
{
    weights.resize_uninitialized(0);
    if (snapshot.blendShapeWeightCount <= 0 || snapshot.blendShapeWeights == nullptr || snapshot.blendShapeData == nullptr)
        return;
    const size_t channels = snapshot.blendShapeData->channels.size();
    // One weight per channel: 3 weights for 5 channels leave the last two at 0, and weights beyond
    // the channels are dropped.
    weights.resize_initialized(channels, 0.0f);
    std::copy(snapshot.blendShapeWeights, snapshot.blendShapeWeights + std::min<size_t>(channels, static_cast<size_t>(snapshot.blendShapeWeightCount)),
              weights.begin());
}

void SkinMeshShapeCorners(const SkinJobRecord& snapshot, const dynamic_array<float>& blendWeights, const uint32_t vertices[4], float positions[12],
                          float normals[12])
{
    // The data pointer is not tested here, so the weights must have been gathered from this same
    // snapshot. Blending comes first because the bones move the blended shape.
    if (!blendWeights.empty())
        ApplyBlendShapesToVertices(blendWeights.data(), *snapshot.blendShapeData, vertices, positions, normals);
    if (!Skins(snapshot))
        return;
    const Matrix4x4f* bones = snapshot.boneMatrices;
    for (int l = 0; l < 4; ++l)
    {
        // The bone matrices are summed by weight into one; nothing here scales the weights to a
        // sum of 1.
        float m[16] = {};
        const uint32_t v = vertices[l];
        if (snapshot.bonesPerVertex == 1)
            AddWeighted(m, bones[static_cast<const int32_t*>(snapshot.boneInfluences)[v]], 1.0f);
        else if (snapshot.bonesPerVertex == 2)
        {
            const BoneWeights2& w = static_cast<const BoneWeights2*>(snapshot.boneInfluences)[v];
            for (int k = 0; k < 2; ++k)
                AddWeighted(m, bones[w.boneIndex[k]], w.weight[k]);
        }
        else
        {
            const BoneWeights4& w = static_cast<const BoneWeights4*>(snapshot.boneInfluences)[v];
            for (int k = 0; k < 4; ++k)
                AddWeighted(m, bones[w.boneIndex[k]], w.weight[k]);
        }
        // Corner l has x, y and z at l, 4 + l and 8 + l, so corner 2 uses 2, 6 and 10. All are
        // read before the loop overwrites them row by row.
        const float px = positions[l], py = positions[4 + l], pz = positions[8 + l];
        const float nx = normals[l], ny = normals[4 + l], nz = normals[8 + l];
        for (int row = 0; row < 3; ++row)
        {
            // Elements 12 to 14 hold the translation, which normals leave out.
            positions[4 * row + l] = m[row] * px + m[4 + row] * py + m[8 + row] * pz + m[12 + row];
            normals[4 * row + l] = m[row] * nx + m[4 + row] * ny + m[8 + row] * nz;
        }
    }
}
