#pragma once
// Shared by the skinning kernel implementations: record sizes and the table
// index of a (bones, layout) pair.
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

// The vectorised kernel, or null when this build has none.
SkinningKernel GetVectorFmaKernel(int boneSlot, int layout);
} // namespace skinning_detail
