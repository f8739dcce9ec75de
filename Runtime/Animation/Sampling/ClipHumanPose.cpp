#include "Runtime/Animation/Sampling/ClipHumanPose.h"

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"

namespace gaitrix
{
void FinishClipHumanPose(const ClipMuscleConstant& constant, float phase, bool mirror, const RootMotionOutput& rootMotion, HumanPose& pose)
{
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        // The delta pose spreads the difference between the clip's ends over
        // the loop, so its end meets its start.
        HumanPose delta;
        HumanPose::Scale(delta, constant.m_DeltaPose, phase);
        HumanPose::Add(pose, pose, delta);
    }
    if (constant.m_Mirror != mirror)
        HumanPose::Mirror(pose);
    pose.m_RootX = rootMotion.bodyX;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = XformMul(pose.m_RootX, goal.m_X);
}
} // namespace gaitrix
