#include "Runtime/Animation/ClipMuscleConstant.h"

#include "Runtime/Animation/Gaitrix/Checks/ConstantChecks.h"

namespace gaitrix
{
ClipMuscleConstant::ClipMuscleConstant()
{
    HumanPose::Init(m_DeltaPose);
    for (int32_t& index : m_IndexArray)
        index = -1;
}

namespace
{
bool AnyIndexBound(const ClipMuscleConstant& constant, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i)
    {
        if (constant.m_IndexArray[i] != -1)
            return true;
    }
    return false;
}
} // namespace

bool ClipHasMotionCurves(const ClipMuscleConstant& constant)
{
    return AnyIndexBound(constant, kFirstMotionCurveIndex, kFirstRootCurveIndex);
}

bool ClipHasRootCurves(const ClipMuscleConstant& constant)
{
    return AnyIndexBound(constant, kFirstRootCurveIndex, kFirstHumanCurveIndex);
}

bool ClipHasHumanCurves(const ClipMuscleConstant& constant)
{
    return AnyIndexBound(constant, kFirstHumanCurveIndex, kClipIndexArrayCapacity);
}

uint32_t ClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.dataSize;
}

uint32_t ClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip != nullptr ? ClipCurveCount(*clip) : 0;
}

void CheckClipMuscleConstant(ConstantChecker& checker, const ClipMuscleConstant& constant)
{
    checker.Array(constant.m_ValueArrayDeltaCount, constant.m_ValueArrayDelta, "m_ValueArrayDelta");
    checker.Array(constant.m_ValueArrayReferencePoseCount, constant.m_ValueArrayReferencePose, "m_ValueArrayReferencePose");
    uint64_t curves = 0;
    if (const Clip* clip = checker.Target(constant.m_Clip, "m_Clip"))
    {
        checker.Array(clip->m_StreamedClip.dataSize, clip->m_StreamedClip.data, "m_StreamedClip");
        const DenseClip& dense = clip->m_DenseClip;
        checker.Array(dense.m_SampleArraySize, dense.m_SampleArray, "m_DenseClip");
        if (dense.m_FrameCount < 0 || uint64_t(dense.m_FrameCount) * dense.m_CurveCount > dense.m_SampleArraySize)
            checker.Fail("m_DenseClip", "has fewer samples than frames times curves");
        checker.Array(clip->m_ConstantClip.dataSize, clip->m_ConstantClip.data, "m_ConstantClip");
        if (const ValueArrayConstant* binding = checker.Target(clip->m_Binding, "m_Binding"))
            CheckValueArrayConstant(checker, *binding, "m_Binding");
        curves = uint64_t(clip->m_StreamedClip.curveCount) + dense.m_CurveCount + clip->m_ConstantClip.dataSize;
    }
    const uint32_t curveCount = curves > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(curves);
    for (int32_t entry : constant.m_IndexArray)
    {
        if (!checker.Index(entry, curveCount, "m_IndexArray"))
            return;
    }
}
} // namespace gaitrix
