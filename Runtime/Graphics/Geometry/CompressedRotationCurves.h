#pragma once
#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Graphics/Geometry/PackedBitVector.h"

// A rotation curve with the path of the transform it drives.
struct QuaternionCurve
{
    QuaternionCurve() : path(kMemAnimation) {}
    AnimationCurveQuat curve;
    core::string path;
};

// A rotation curve in its compressed stored form (fields in memory order).
struct CompressedAnimationCurve
{
    DECLARE_SERIALIZE(CompressedAnimationCurve)

    CompressedAnimationCurve() : m_Path(kMemAnimation) {}

    PackedIntVector m_Times;   // hundredths of a second between keys
    PackedQuatVector m_Values; // one quaternion per key
    PackedFloatVector m_Slopes; // in-slopes, then out-slopes when any is NaN
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
    core::string m_Path;
};

template <class TransferFunction>
void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    transfer.Transfer(m_Times, "m_Times");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Slopes, "m_Slopes");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}

void CompressRotationCurve(CompressedAnimationCurve& out, const QuaternionCurve& curve);
// A record whose items disagree with its bytes gives an empty curve (false).
bool DecompressRotationCurve(const CompressedAnimationCurve& record, QuaternionCurve& out);

// What an animation clip does with its rotation curves: one record per curve
// in order; a curve with a key before -1e-5 s logs the negative-time note once
// per call, naming the clip and carrying its instance ID.
void CompressRotationCurves(const char* clipName, const dynamic_array<QuaternionCurve>& curves, dynamic_array<CompressedAnimationCurve>& out,
                            int32_t clipInstanceID = 0);
void DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& records, dynamic_array<QuaternionCurve>& out);
