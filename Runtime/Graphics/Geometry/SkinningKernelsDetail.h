#pragma once
// Shared by the skinning kernel implementations: record sizes and the table
// index of a (bones, layout) pair.
#include <cstring>

#include "Runtime/Graphics/Geometry/SkinningKernels.h"

namespace skinning_detail
{
constexpr int kVertexStride[kSkinVertexLayoutCount] = {12, 24, 40};

template <int Bones>
constexpr int InfluenceStride()
{
    return Bones == 1 ? 4 : Bones * 8;
}

// 0, 1, 2 for 1, 2, 4 bones; -1 otherwise.
constexpr int BoneSlot(int bones)
{
    return bones == 1 ? 0 : bones == 2 ? 1 : bones == 4 ? 2 : -1;
}

// One vertex's influence record: Bones weights, then Bones indices (the
// 1-bone record is a lone index, weight 1).
template <int Bones>
struct Influence
{
    float weights[Bones];
    uint32_t indices[Bones];
};

template <int Bones>
inline Influence<Bones> ReadInfluence(const uint8_t* record)
{
    Influence<Bones> influence;
    if constexpr (Bones == 1)
    {
        influence.weights[0] = 1.0f;
        std::memcpy(influence.indices, record, sizeof(uint32_t));
    }
    else
    {
        std::memcpy(influence.weights, record, sizeof(influence.weights));
        std::memcpy(influence.indices, record + sizeof(influence.weights), sizeof(influence.indices));
    }
    return influence;
}

// The vectorised kernel, or null when this build has none.
SkinningKernel GetVectorFmaKernel(int boneSlot, int layout);
} // namespace skinning_detail
