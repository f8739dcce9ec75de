#include "Runtime/Animation/ClipMuscleConstant.h"

namespace gaitrix
{
StoredHumanGoal ToStored(const HumanGoal& goal)
{
    return StoredHumanGoal{StoredXform{ToStored3(goal.m_X.t), ToStored4(goal.m_X.q), ToStored3(goal.m_X.s)}, goal.m_WeightT, goal.m_WeightR,
                           ToStored3(goal.m_HintT), goal.m_HintWeightT};
}

void FromStored(const StoredHumanGoal& stored, HumanGoal& goal)
{
    FromStored(stored.m_X.t, goal.m_X.t);
    FromStored(stored.m_X.q, goal.m_X.q);
    FromStored(stored.m_X.s, goal.m_X.s);
    goal.m_WeightT = stored.m_WeightT;
    goal.m_WeightR = stored.m_WeightR;
    FromStored(stored.m_HintT, goal.m_HintT);
    goal.m_HintWeightT = stored.m_HintWeightT;
}

ClipMuscleConstant::ClipMuscleConstant()
{
    HumanPose::Init(m_DeltaPose);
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
