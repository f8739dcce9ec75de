/*
 * Defines the field order of a stored clip, with one function serving both reading and writing.
 * Transfer handles the flags first, then the curves, the muscle clip with its bindings, and the
 * events. Steps that depend on earlier fields or on the stored version sit between them, so moving
 * a field can change how old data is read.
 */
#pragma once
// The clip's one transfer function, for every back end (and the tests'
// writers of the other byte order). Included where it is instantiated.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/ConstantBlobTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// The stored form keeps one of the two forms of the rotation curves; the
// other is transferred as an empty array (or, compressed under the option,
// left out).
template <class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    if (!m_Compressed)
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaFlagHidden);
        transfer.Align();
        // Keeps the field present in the stored layout; whatever is read into it is discarded.
        dynamic_array<CompressedAnimationCurve> none(kMemTempAlloc);
        transfer.Transfer(none, "m_CompressedRotationCurves", kMetaFlagHidden);
        transfer.Align();
        return;
    }
    dynamic_array<QuaternionCurve> plain(kMemTempAlloc);
    transfer.Transfer(plain, "m_RotationCurves", kMetaFlagHidden);
    transfer.Align();
    // Leaving here also spares the work of compressing the curves.
    if (transfer.HasFlag(kTransferOmitCompressedRotations))
        return;
    dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
    // Only a writer fills the array beforehand; a reader starts with it empty.
    if constexpr (TransferFunction::IsWriting())
        CompressRotationCurves(compressed);
    transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaFlagHidden);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // Without this test, data lacking the field would have the empty array decompressed over
        // the curves the clip already holds.
        if (transfer.DidReadLastField())
            DecompressRotationCurves(compressed);
    }
}

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kAnimationClipVersion);
    transfer.Transfer(m_Legacy, "m_Legacy");
    // Must come before TransferRotationCurves, which branches on the value just read.
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaFlagRecorded0x10);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kMetaFlagRecorded0x10);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kMetaFlagHidden);
    transfer.Align();
    // Needs the float curves already transferred, since both the test and the renaming go through
    // them. The muscle clip comes later, so in a freshly made clip those curves alone decide the
    // test.
    if (transfer.StoredVersionAtMost(4) && !HasHumanoidCurves())
        RenameMotionCurvesToRoot();
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    if (transfer.StoredVersionAtMost(5))
    {
        // Starts as legacy, so a value the transfer leaves untouched still counts as legacy. For
        // this older data the result replaces the m_Legacy handled above: a stored 1 gives true, a
        // stored 2 gives false.
        int32_t animationType = kClipLegacyAnimationType;
        transfer.Transfer(animationType, "m_AnimationType");
        m_Legacy = animationType == kClipLegacyAnimationType;
    }
    // Passes the clip's own allocator along, as the muscle clip's memory belongs there. What is
    // read here is checked later, in AwakeAfterLoad.
    gaitrix::TransferConstant(transfer, m_Allocator, m_MuscleClipSize, m_MuscleClip, "m_MuscleClipSize", "m_MuscleClip");
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", kMetaFlagHidden);
    transfer.Align();
}

