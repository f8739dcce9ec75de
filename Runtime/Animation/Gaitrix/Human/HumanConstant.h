#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Human/HumanNames.h"
#include "Runtime/Animation/Gaitrix/Math/Xform.h"
#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"

namespace gaitrix
{
constexpr int kHandBoneCount = kHumanFingerCount * kHumanPhalanxCount;

// The skeleton nodes of a hand's finger bones: finger f's proximal,
// intermediate and distal phalanx at 3f .. 3f + 2, -1 where absent.
struct HumanHand
{
    DECLARE_SERIALIZE(HumanHand)
    int32_t fingerNode[kHandBoneCount];
};

template <class TransferFunction>
void HumanHand::Transfer(TransferFunction& transfer)
{
    TransferFixedArray(transfer, fingerNode, "fingerNode");
}

// The humanoid description an avatar constant holds: the body frame, the
// human's skeleton and reference pose, the hands, where each body bone lies
// in the skeleton (-1 for an optional bone the character lacks) and its mass,
// the scale, twist shares, stretch limits and feet spacing.
struct HumanConstant
{
    DECLARE_SERIALIZE(HumanConstant)
    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<HumanHand> m_LeftHand;
    OffsetPtr<HumanHand> m_RightHand;
    int32_t humanBoneNode[kHumanBoneCount];
    float humanBoneMass[kHumanBoneCount];
    float bodyScale;
    float upperArmTwistShare;
    float forearmTwistShare;
    float upperLegTwistShare;
    float lowerLegTwistShare;
    float armStretchLimit;
    float legStretchLimit;
    float feetSpacing;
    bool hasLeftHand;
    bool hasRightHand;
    bool hasTranslationDoF;
};

template <class TransferFunction>
void HumanConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    transfer.Transfer(m_Skeleton, "m_Skeleton");
    transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
    transfer.Transfer(m_LeftHand, "m_LeftHand");
    transfer.Transfer(m_RightHand, "m_RightHand");
    TransferFixedArray(transfer, humanBoneNode, "humanBoneNode");
    TransferFixedArray(transfer, humanBoneMass, "humanBoneMass");
    transfer.Transfer(bodyScale, "bodyScale");
    transfer.Transfer(upperArmTwistShare, "upperArmTwistShare");
    transfer.Transfer(forearmTwistShare, "forearmTwistShare");
    transfer.Transfer(upperLegTwistShare, "upperLegTwistShare");
    transfer.Transfer(lowerLegTwistShare, "lowerLegTwistShare");
    transfer.Transfer(armStretchLimit, "armStretchLimit");
    transfer.Transfer(legStretchLimit, "legStretchLimit");
    transfer.Transfer(feetSpacing, "feetSpacing");
    transfer.Transfer(hasLeftHand, "hasLeftHand");
    transfer.Transfer(hasRightHand, "hasRightHand");
    transfer.Transfer(hasTranslationDoF, "hasTranslationDoF");
    transfer.Align();
}
} // namespace gaitrix
