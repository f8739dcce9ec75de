#include "Runtime/Animation/ClipMuscleConstant.h"

namespace gaitrix
{
ClipMuscleConstant::ClipMuscleConstant()
{
    for (int32_t& index : m_IndexArray)
        index = -1;
}

bool ClipHasHumanCurves(const ClipMuscleConstant& constant)
{
    for (size_t i = kFirstHumanCurveIndex; i < kClipIndexArrayCapacity; ++i)
    {
        if (constant.m_IndexArray[i] != -1)
            return true;
    }
    return false;
}
} // namespace gaitrix
