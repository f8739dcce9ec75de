#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Human/HumanConstant.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Math/Xform.h"
#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
// The avatar an animator evaluates against: its skeleton and poses, an
// optional human with the index maps between the human's skeleton and the
// avatar's, and an optional root-motion bone with its own skeleton.
struct AvatarConstant
{
    DECLARE_SERIALIZE(AvatarConstant)
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount;
    OffsetPtr<uint32_t> m_SkeletonNameIDs;
    OffsetPtr<HumanConstant> m_Human;
    uint32_t m_HumanSkeletonIndexCount;
    OffsetPtr<int32_t> m_HumanSkeletonIndices;
    uint32_t m_HumanSkeletonReverseIndexCount;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndices;
    int32_t m_RootMotionBoneIndex;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndices;
};

static_assert(sizeof(AvatarConstant) == 176 && alignof(AvatarConstant) == 16, "the avatar constant's layout");

template <class TransferFunction>
void AvatarConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
    transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
    transfer.Transfer(m_DefaultPose, "m_DefaultPose");
    TransferCountedArray(transfer, m_SkeletonNameIDCount, m_SkeletonNameIDs, "m_SkeletonNameIDCount", "m_SkeletonNameIDs");
    transfer.Transfer(m_Human, "m_Human");
    TransferCountedArray(transfer, m_HumanSkeletonIndexCount, m_HumanSkeletonIndices, "m_HumanSkeletonIndexCount",
                         "m_HumanSkeletonIndices");
    TransferCountedArray(transfer, m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndices, "m_HumanSkeletonReverseIndexCount",
                         "m_HumanSkeletonReverseIndices");
    transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
    transfer.Transfer(m_RootMotionSkeleton, "m_RootMotionSkeleton");
    transfer.Transfer(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
    TransferCountedArray(transfer, m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndices, "m_RootMotionSkeletonIndexCount",
                         "m_RootMotionSkeletonIndices");
}

// What the animator hands the avatar evaluation each frame.
struct AvatarFrameInput
{
    float m_DeltaTime;
    int32_t m_TargetIndex;
    float m_Reserved;
    float m_FeetPivotActive;
    uint8_t m_StabilizeFeet;
    uint8_t m_NoSecondHumanPose;
    uint8_t m_LinearVelocityBlending;
    uint8_t m_ApplyFootIK;
};

static_assert(sizeof(AvatarFrameInput) == 20, "the frame input's layout");

// The avatar's state that lives from frame to frame; packed with CopyBlob.
struct alignas(16) AvatarMemory
{
    DECLARE_SERIALIZE(AvatarMemory)
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot;
    float m_PivotWeight;
    bool m_FirstEval;
    bool m_SkeletonPoseOutputReady;
};

static_assert(sizeof(AvatarMemory) == 176, "the avatar memory's layout");

template <class TransferFunction>
void AvatarMemory::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AvatarX, "m_AvatarX");
    transfer.Transfer(m_LeftFootX, "m_LeftFootX");
    transfer.Transfer(m_RightFootX, "m_RightFootX");
    transfer.Transfer(m_Pivot, "m_Pivot");
    transfer.Transfer(m_PivotWeight, "m_PivotWeight");
    transfer.Transfer(m_FirstEval, "m_FirstEval");
    transfer.Transfer(m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
}

// The root motion and feet of one evaluation.
struct alignas(16) RootMotionOutput
{
    float deltaTime;
    float4 velocity;
    float4 angularVelocity;
    xform bodyX;
    xform motionX;
    xform motionStartX;
    xform motionStopX;
    xform leftFootX;
    xform rightFootX;
    xform leftFootDeltaX;
    xform rightFootDeltaX;
    float leftFootSpeedT;
    float leftFootSpeedQ;
    float rightFootSpeedT;
    float rightFootSpeedQ;
    float gravityWeight;
    float pivotXZWeight;
    xform extraX;
};

static_assert(sizeof(RootMotionOutput) == 512, "the root motion output's layout");

// Work areas of one avatar evaluation; the value array, its mask and the
// root motion are attached separately.
struct AvatarScratch
{
    ValueArray* m_Values;
    ValueArrayMask* m_ValueMask;
    SkeletonPose* m_SkeletonPose;
    SkeletonMatrixPose* m_SkeletonMatrixPose;
    RootMotionOutput* m_RootMotion;
    HumanPose* m_HumanPose;
    HumanPose* m_HumanPoseBase;
    uint64_t m_Reserved;
};

static_assert(sizeof(AvatarScratch) == 64, "the avatar scratch's layout");

struct alignas(16) AvatarPoseOutput
{
    SkeletonPose* m_SkeletonPose;
    SkeletonPose* m_SkeletonPoseA;
    SkeletonPose* m_SkeletonPoseB;
    xform m_MotionX;
    uint8_t m_ComputeHints; // the IK pass places the hints itself
    uint8_t m_RunIKPass;    // the finish stage runs IK and writes the skeleton pose
    uint8_t m_Flag;
};

static_assert(sizeof(AvatarPoseOutput) == 96, "the avatar pose output's layout");

// What an animation playable produces.
struct AnimationNodeOutput
{
    ValueArray* m_Values;
    ValueArrayMask* m_ValueMask;
    RootMotionOutput* m_RootMotion;
    uint32_t m_Status;
    HumanPose* m_HumanPose;
    HumanPose* m_HumanPoseBase;
    uint64_t m_Reserved;
};

static_assert(sizeof(AnimationNodeOutput) == 56, "the node output's layout");
} // namespace gaitrix
