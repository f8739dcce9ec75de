#pragma once
// The compiled muscle clip of an animation clip: the blob the animator
// evaluates, with its stored form ("ClipMuscleConstant" version 3). Every
// record here is plain data allocated from the clip's chained allocator and
// linked by OffsetPtr fields and counted arrays.
#include <cstdint>

#include "Runtime/Animation/ConstantBlobTransfer.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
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

    HumanPose m_DeltaPose;
    xform m_StartX = XformIdentity();
    xform m_StopX = XformIdentity();
    xform m_LeftFootStartX = XformIdentity();
    xform m_RightFootStartX = XformIdentity();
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

// Entries 0-6 of the index array are the motion values, 7-13 the root values.
constexpr size_t kFirstMotionCurveIndex = 0;
constexpr size_t kFirstRootCurveIndex = 7;

// Whether an entry of the index array in that range is bound.
bool ClipHasMotionCurves(const ClipMuscleConstant& constant);
bool ClipHasRootCurves(const ClipMuscleConstant& constant);
// An entry of the index array among the human muscles and goals is bound.
bool ClipHasHumanCurves(const ClipMuscleConstant& constant);
// Streamed, dense and constant curves together; 0 without a clip.
uint32_t ClipCurveCount(const Clip& clip);
uint32_t ClipCurveCount(const ClipMuscleConstant& constant);

class ConstantChecker;
// The check a muscle clip read from an asset passes before evaluation may
// touch it: its records and arrays inside the blob, the dense samples
// covering frames times curves, the binding's slots within their tables and
// every index-array entry -1 or a curve of the clip.
void CheckClipMuscleConstant(ConstantChecker& checker, const ClipMuscleConstant& constant);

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
    transfer.Transfer(m_StartX, "m_StartX");
    transfer.Transfer(m_StopX, "m_StopX");
    transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
    TransferVector3(transfer, m_AverageSpeed, "m_AverageSpeed");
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
