#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Human/HumanNames.h"
#include "Runtime/Animation/Gaitrix/Math/Xform.h"
#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"

namespace gaitrix
{
// Selects parts of a human pose: bit 0 the body transform, 1 + i muscle i,
// 56 + g goal g's transform, 60 and 61 the left and right fingers, 62 + k
// translation DoF k. Bit n is bit n % 32 of word n / 32.
struct HumanPoseMask
{
    DECLARE_SERIALIZE(HumanPoseMask)
    uint32_t word0;
    uint32_t word1;
    uint32_t word2;

    static constexpr int kRootBit = 0;
    static constexpr int kFirstMuscleBit = 1;
    static constexpr int kFirstGoalBit = 56;
    static constexpr int kLeftHandBit = 60;
    static constexpr int kRightHandBit = 61;
    static constexpr int kFirstTDoFBit = 62;

    static HumanPoseMask Full() { return HumanPoseMask{0xFFFFFFFFu, 0xFFFFFFFFu, 63u}; }
    static HumanPoseMask Empty() { return HumanPoseMask{0, 0, 0}; }

    bool Test(int bit) const { return (Word(bit) >> (bit % 32) & 1u) != 0; }
    void Set(int bit, bool on)
    {
        uint32_t& word = bit < 32 ? word0 : bit < 64 ? word1 : word2;
        word = on ? word | (1u << (bit % 32)) : word & ~(1u << (bit % 32));
    }
    bool IsFull() const { return word0 == 0xFFFFFFFFu && word1 == 0xFFFFFFFFu && word2 == 63u; }
    bool HasLeftFootGoal() const { return Test(kFirstGoalBit + kLeftFootGoal); }
    bool HasRightFootGoal() const { return Test(kFirstGoalBit + kRightFootGoal); }

private:
    uint32_t Word(int bit) const { return bit < 32 ? word0 : bit < 64 ? word1 : word2; }
};

template <class TransferFunction>
void HumanPoseMask::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(word0, "word0");
    transfer.Transfer(word1, "word1");
    transfer.Transfer(word2, "word2");
}

// The target of a limb's end: its transform, position and rotation weights
// and the hint for the chain's middle joint.
struct HumanGoal
{
    DECLARE_SERIALIZE(HumanGoal)
    xform m_X;
    float m_WeightT;
    float m_WeightR;
    float4 m_HintT;
    float m_HintWeightT;
};

template <class TransferFunction>
void HumanGoal::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_WeightT, "m_WeightT");
    transfer.Transfer(m_WeightR, "m_WeightR");
    TransferVector3(transfer, m_HintT, "m_HintT");
    transfer.Transfer(m_HintWeightT, "m_HintWeightT");
}

// A hand's finger muscles (finger f at 4f .. 4f + 3) and grab settings.
struct HandPose
{
    DECLARE_SERIALIZE(HandPose)
    xform m_GrabX;
    float m_DoFArray[kHandDoFCount];
    float m_Override;
    float m_CloseOpen;
    float m_InOut;
    float m_Grab;
};

template <class TransferFunction>
void HandPose::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GrabX, "m_GrabX");
    TransferFixedArray(transfer, m_DoFArray, "m_DoFArray");
    transfer.Transfer(m_Override, "m_Override");
    transfer.Transfer(m_CloseOpen, "m_CloseOpen");
    transfer.Transfer(m_InOut, "m_InOut");
    transfer.Transfer(m_Grab, "m_Grab");
}

// The skeleton-independent pose of a humanoid. Transform parts are the body
// transform and the goals' transforms; value parts the muscles, the finger
// muscles and the translation DoFs. The operations work in place and
// allocate nothing; dst may be one of the inputs.
struct HumanPose
{
    DECLARE_SERIALIZE(HumanPose)
    xform m_RootX;
    float4 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kHumanGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kHumanMuscleCount];
    float4 m_TDoFArray[kHumanTDoFCount];

    static void Init(HumanPose& pose);
    static void SetIdentity(HumanPose& pose);
    static void ClearForAccumulation(HumanPose& pose);
    static void Copy(HumanPose& dst, const HumanPose& src, bool partial);
    static void CopyMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask);
    static void ApplyMask(HumanPose& pose, const HumanPoseMask& mask);
    static void Add(HumanPose& dst, const HumanPose& a, const HumanPose& b);
    static void Subtract(HumanPose& dst, const HumanPose& a, const HumanPose& b);
    static void Scale(HumanPose& dst, const HumanPose& src, float w);
    static void Mirror(HumanPose& pose);
    static void AccumulateWeighted(HumanPose& acc, const HumanPose& src, float w);
    static void NormalizeAccumulated(HumanPose& acc, float weightSum);
    static void BlendMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w);
    static void AddMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w);
};

template <class TransferFunction>
void HumanPose::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    TransferVector3(transfer, m_LookAtPosition, "m_LookAtPosition");
    transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
    TransferFixedArray(transfer, m_GoalArray, "m_GoalArray");
    transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
    transfer.Transfer(m_RightHandPose, "m_RightHandPose");
    TransferFixedArray(transfer, m_DoFArray, "m_DoFArray");
    TransferFixedArray<Float3Value>(transfer, m_TDoFArray, "m_TDoFArray", ToFloat3Value, FromFloat3Value);
}

// The fixed rotation of a goal's axes frame.
float4 GetGoalAxesRotation(int goal);
} // namespace gaitrix
