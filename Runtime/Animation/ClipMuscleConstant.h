#pragma once
// The compiled muscle clip of an animation clip: the blob the animator
// evaluates, with its stored form ("ClipMuscleConstant" version 3). Every
// record here is plain data allocated from the clip's chained allocator and
// linked by OffsetPtr fields and counted arrays.
#include <cstdint>

#include "Runtime/Animation/ConstantBlobTransfer.h"
#include "Runtime/Animation/Gaitrix/Math/Xform.h"
#include "Runtime/Animation/Gaitrix/Memory/BlobTransfer.h"
#include "Runtime/Animation/Gaitrix/Memory/OffsetPtr.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
// Entries of the index array: one per human value (the root and motion
// values first, then the muscles and goals).
constexpr size_t kClipIndexArrayCapacity = 161;
constexpr size_t kFirstHumanCurveIndex = 14; // entries before it are root and motion values
constexpr size_t kClipGoalCount = 4;           // goals of a pose
constexpr size_t kClipMuscleCount = 55;        // degrees of freedom of a pose
constexpr size_t kClipTranslationDoFCount = 8; // translation degrees of freedom of a pose
constexpr size_t kClipHandDoFCount = 20;       // degrees of freedom of a hand

inline xform IdentityXform() { return xform{{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}}; }

// A goal of the clip's delta pose.
struct ClipHumanGoal
{
    static const char* GetTypeString() { return "HumanGoal"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    xform m_X = IdentityXform();
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    float4 m_HintT = {0, 0, 0, 0};
    float m_HintWeightT = 0.0f;
};

// A hand of the clip's delta pose.
struct ClipHandPose
{
    static const char* GetTypeString() { return "HandPose"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    xform m_GrabX = IdentityXform();
    float m_DoFArray[kClipHandDoFCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;
};

// The pose difference the clip applies over its length ("HumanPose").
struct ClipHumanPose
{
    static const char* GetTypeString() { return "HumanPose"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    xform m_RootX = IdentityXform();
    float4 m_LookAtPosition = {0, 0, 0, 0};
    float4 m_LookAtWeight = {0, 0, 0, 0};
    ClipHumanGoal m_GoalArray[kClipGoalCount];
    ClipHandPose m_LeftHandPose;
    ClipHandPose m_RightHandPose;
    float m_DoFArray[kClipMuscleCount] = {};
    float4 m_TDoFArray[kClipTranslationDoFCount] = {};
};

// Curves sampled from a stream of 32-bit words.
struct StreamedClip
{
    DECLARE_SERIALIZE(StreamedClip)
    uint32_t dataSize = 0;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;
};

// Curves sampled at a fixed rate: m_FrameCount frames of m_CurveCount values.
struct DenseClip
{
    DECLARE_SERIALIZE(DenseClip)
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t m_SampleArraySize = 0;
    OffsetPtr<float> m_SampleArray;
};

// One value per constant curve.
struct ConstantClip
{
    DECLARE_SERIALIZE(ConstantClip)
    uint32_t dataSize = 0;
    OffsetPtr<float> data;
};

// The curves of a clip, numbered streamed first, then dense, then constant,
// and the values they drive.
struct Clip
{
    DECLARE_SERIALIZE(Clip)
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
};

// A value's range over the clip.
struct ValueDelta
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(ValueDelta)
    float m_Start = 0.0f;
    float m_Stop = 0.0f;
};

struct ClipMuscleConstant
{
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    ClipMuscleConstant();

    ClipHumanPose m_DeltaPose;
    xform m_StartX = IdentityXform();
    xform m_StopX = IdentityXform();
    xform m_LeftFootStartX = IdentityXform();
    xform m_RightFootStartX = IdentityXform();
    float4 m_AverageSpeed = {0, 0, 0, 0};
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kClipIndexArrayCapacity];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_StartAtOrigin = true;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
};

static_assert(sizeof(ClipMuscleConstant) == 2032 && alignof(ClipMuscleConstant) == 16, "the muscle clip's fixed part");

// An entry of the index array among the human muscles and goals is bound.
bool ClipHasHumanCurves(const ClipMuscleConstant& constant);

template <class TransferFunction>
void ClipHumanGoal::Transfer(TransferFunction& transfer)
{
    TransferXform(transfer, m_X, "m_X");
    transfer.Transfer(m_WeightT, "m_WeightT");
    transfer.Transfer(m_WeightR, "m_WeightR");
    TransferFloat3(transfer, m_HintT, "m_HintT");
    transfer.Transfer(m_HintWeightT, "m_HintWeightT");
}

template <class TransferFunction>
void ClipHandPose::Transfer(TransferFunction& transfer)
{
    TransferXform(transfer, m_GrabX, "m_GrabX");
    TransferFixedArray(transfer, m_DoFArray, "m_DoFArray");
    transfer.Transfer(m_Override, "m_Override");
    transfer.Transfer(m_CloseOpen, "m_CloseOpen");
    transfer.Transfer(m_InOut, "m_InOut");
    transfer.Transfer(m_Grab, "m_Grab");
}

template <class TransferFunction>
void ClipHumanPose::Transfer(TransferFunction& transfer)
{
    TransferXform(transfer, m_RootX, "m_RootX");
    TransferFloat3(transfer, m_LookAtPosition, "m_LookAtPosition");
    TransferFloat4(transfer, m_LookAtWeight, "m_LookAtWeight");
    TransferFixedArray<TransferFunction, ClipHumanGoal>(
        transfer, m_GoalArray, "m_GoalArray", [](const ClipHumanGoal& goal) { return goal; },
        [](const ClipHumanGoal& stored, ClipHumanGoal& goal) { goal = stored; });
    transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
    transfer.Transfer(m_RightHandPose, "m_RightHandPose");
    TransferFixedArray(transfer, m_DoFArray, "m_DoFArray");
    TransferFixedArray<TransferFunction, StoredFloat3>(
        transfer, m_TDoFArray, "m_TDoFArray", [](const float4& v) { return ToStored3(v); },
        [](const StoredFloat3& stored, float4& v) { FromStored(stored, v); });
}

template <class TransferFunction>
void StreamedClip::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, dataSize, data, "dataSize", "data");
    transfer.Transfer(curveCount, "curveCount");
}

template <class TransferFunction>
void DenseClip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FrameCount, "m_FrameCount");
    transfer.Transfer(m_CurveCount, "m_CurveCount");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_BeginTime, "m_BeginTime");
    TransferCountedArray(transfer, m_SampleArraySize, m_SampleArray, "m_SampleArraySize", "m_SampleArray");
}

template <class TransferFunction>
void ConstantClip::Transfer(TransferFunction& transfer)
{
    TransferCountedArray(transfer, dataSize, data, "dataSize", "data");
}

template <class TransferFunction>
void Clip::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StreamedClip, "m_StreamedClip");
    transfer.Transfer(m_DenseClip, "m_DenseClip");
    transfer.Transfer(m_ConstantClip, "m_ConstantClip");
    transfer.Transfer(m_Binding, "m_Binding");
}

template <class TransferFunction>
void ValueDelta::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Stop, "m_Stop");
}

template <class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_DeltaPose, "m_DeltaPose");
    TransferXform(transfer, m_StartX, "m_StartX");
    TransferXform(transfer, m_StopX, "m_StopX");
    TransferXform(transfer, m_LeftFootStartX, "m_LeftFootStartX");
    TransferXform(transfer, m_RightFootStartX, "m_RightFootStartX");
    TransferFloat3(transfer, m_AverageSpeed, "m_AverageSpeed");
    transfer.Transfer(m_Clip, "m_Clip");
    transfer.Transfer(m_StartTime, "m_StartTime");
    transfer.Transfer(m_StopTime, "m_StopTime");
    transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(m_Level, "m_Level");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
    TransferFixedArray(transfer, m_IndexArray, "m_IndexArray");
    TransferCountedArray(transfer, m_ValueArrayDeltaCount, m_ValueArrayDelta, "m_ValueArrayDeltaCount", "m_ValueArrayDelta");
    TransferCountedArray(transfer, m_ValueArrayReferencePoseCount, m_ValueArrayReferencePose, "m_ValueArrayReferencePoseCount",
                         "m_ValueArrayReferencePose");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Transfer(m_LoopTime, "m_LoopTime");
    transfer.Transfer(m_LoopBlend, "m_LoopBlend");
    // Version 1 had one flag for both.
    if (transfer.StoredVersionAtMost(1))
        m_LoopTime = m_LoopBlend;
    transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(m_StartAtOrigin, "m_StartAtOrigin");
    transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
    // Version 2 lacked three human values before entry 52.
    if (transfer.StoredVersionAtMost(2))
    {
        for (size_t i = 157; i >= 49; --i)
            m_IndexArray[i + 3] = m_IndexArray[i];
    }
}
} // namespace gaitrix
