#pragma once
// The per-node blend data of a blend tree: thresholds for one-dimensional
// nodes, child positions with their precomputed pair terms for the
// two-dimensional ones, and per-child parameter IDs for direct nodes.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/OffsetPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Core/Math/Vector2.h"

namespace gaitrix
{
struct Blend1dDataConstant
{
    DECLARE_SERIALIZE(Blend1dDataConstant)
    uint32_t m_ChildThresholdCount;
    OffsetPtr<float> m_ChildThresholdArray; // ascending
};

// The children that bound one child in a freeform blend.
struct MotionNeighborList
{
    DECLARE_SERIALIZE(MotionNeighborList)
    uint32_t m_NeighborCount;
    OffsetPtr<uint32_t> m_NeighborArray;
};

// Pair (i, j) of n children is at index i + n j of the pair arrays.
struct Blend2dDataConstant
{
    DECLARE_SERIALIZE(Blend2dDataConstant)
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
    DECLARE_SERIALIZE(BlendDirectDataConstant)
    uint32_t m_ChildBlendEventIDCount;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray; // kNoBlendParameter for none
    bool m_NormalizedBlendValues;
};
enum BlendType : uint32_t
{
    kBlend1d = 0,
    kBlendSimpleDirectional = 1,
    kBlendFreeformDirectional = 2,
    kBlendFreeformCartesian = 3,
    kBlendDirect = 4,
};

constexpr uint32_t kNoBlendClip = 0xFFFFFFFFu;

// A node of a blend tree: a leaf playing one clip, or an inner node whose
// children share its weight by m_BlendType; the one blend data that type
// needs is set.
struct BlendTreeNodeConstant
{
    DECLARE_SERIALIZE(BlendTreeNodeConstant)
    uint32_t m_BlendType = kBlend1d;
    uint32_t m_BlendEventID = kNoBlendParameter;  // the float parameter of the first axis
    uint32_t m_BlendEventYID = kNoBlendParameter; // and of the second
    uint32_t m_ChildIndicesCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoBlendClip; // kNoBlendClip for an inner node, else the clip's index among the controller's
    float m_Duration = 0.0f;          // the leaf plays at 1 / m_Duration (1 when 0)
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
};

// Node 0 is the root; every node comes after its parent.
struct BlendTreeConstant
{
    DECLARE_SERIALIZE(BlendTreeConstant)
    uint32_t m_NodeCount;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};
} // namespace gaitrix
