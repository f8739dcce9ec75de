#pragma once
// The per-node blend data of a blend tree: thresholds for one-dimensional
// nodes, child positions with their precomputed pair terms for the
// two-dimensional ones, and per-child parameter IDs for direct nodes.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/OffsetPtr.h"
#include "Runtime/Core/Math/Vector2.h"

namespace gaitrix
{
struct Blend1dDataConstant
{
    uint32_t m_ChildThresholdCount;
    OffsetPtr<float> m_ChildThresholdArray; // ascending
};

// The children that bound one child in a freeform blend.
struct MotionNeighborList
{
    uint32_t m_NeighborCount;
    OffsetPtr<uint32_t> m_NeighborArray;
};

// Pair (i, j) of n children is at index i + n j of the pair arrays.
struct Blend2dDataConstant
{
    uint32_t m_ChildPositionCount;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
};

constexpr uint32_t kNoBlendParameter = 0xFFFFFFFFu;

struct BlendDirectDataConstant
{
    uint32_t m_ChildBlendEventIDCount;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray; // kNoBlendParameter for none
    bool m_NormalizedBlendValues;
};
} // namespace gaitrix
