#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Math/Xform.h"
#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"
#include "Runtime/Animation/Gaitrix/Memory/OffsetPtr.h"

namespace gaitrix
{
// A node of a skeleton: its parent (-1 for the root; always a lower index)
// and its muscle frame (-1 for none).
struct SkeletonNode
{
    DECLARE_SERIALIZE(SkeletonNode)
    int32_t parentIndex;
    int32_t axesIndex;
};

template <class TransferFunction>
void SkeletonNode::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(parentIndex, "parentIndex");
    transfer.Transfer(axesIndex, "axesIndex");
}

// A node's muscle frame: the frame relative to the parent's and to the
// node's own, the axis signs (sign bits of x, y, z), the angles reached at
// muscle values -1 and +1, the bone length and the decomposition
// (0 combined, 1 swing-times-twist, 2 twist-times-swing, 3 Euler ZYX).
struct SkeletonAxes
{
    DECLARE_SERIALIZE(SkeletonAxes)
    float4 preRotation;
    float4 postRotation;
    float4 sign;
    float4 limitMin;
    float4 limitMax;
    float length;
    int32_t decomposition;
};

template <class TransferFunction>
void SkeletonAxes::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(preRotation, "preRotation");
    transfer.Transfer(postRotation, "postRotation");
    transfer.Transfer(sign, "sign");
    transfer.Transfer(limitMin, "limitMin");
    transfer.Transfer(limitMax, "limitMax");
    transfer.Transfer(length, "length");
    transfer.Transfer(decomposition, "decomposition");
}

// A node hierarchy: nodes with parents before children, one ID per node (the
// CRC-32 of its transform path) and the muscle frames.
struct Skeleton
{
    DECLARE_SERIALIZE(Skeleton)
    uint32_t m_NodeCount;
    OffsetPtr<SkeletonNode> m_Nodes;
    uint32_t m_NodeIDCount;
    OffsetPtr<uint32_t> m_NodeIDs;
    uint32_t m_AxesCount;
    OffsetPtr<SkeletonAxes> m_Axes;
};

template <class TransferFunction>
void Skeleton::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_NodeCount, m_Nodes, "m_NodeCount", "m_Nodes");
    TransferCountedArray(transfer, m_NodeIDCount, m_NodeIDs, "m_NodeIDCount", "m_NodeIDs");
    TransferCountedArray(transfer, m_AxesCount, m_Axes, "m_AxesCount", "m_Axes");
}

// One transform per node of the skeleton it was made for.
struct SkeletonPose
{
    DECLARE_SERIALIZE(SkeletonPose)
    uint32_t m_Count;
    OffsetPtr<xform> m_X;
};

template <class TransferFunction>
void SkeletonPose::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_Count, m_X, "m_Count", "m_X");
}

// An affine 4x4 matrix as four float4 columns, the fourth the translation.
struct alignas(16) Matrix4
{
    float4 column[4];
};

struct SkeletonMatrixPose
{
    uint32_t m_Count;
    OffsetPtr<Matrix4> m_Matrices;
};

struct SkeletonMaskElement
{
    DECLARE_SERIALIZE(SkeletonMaskElement)
    uint32_t m_PathHash;
    float m_Weight;
};

template <class TransferFunction>
void SkeletonMaskElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PathHash, "m_PathHash");
    transfer.Transfer(m_Weight, "m_Weight");
}

// The weighted transform paths of an avatar-masked layer.
struct SkeletonMask
{
    DECLARE_SERIALIZE(SkeletonMask)
    uint32_t m_Count;
    OffsetPtr<SkeletonMaskElement> m_Data;
};

template <class TransferFunction>
void SkeletonMask::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, m_Count, m_Data, "m_Count", "m_Data");
}
} // namespace gaitrix
