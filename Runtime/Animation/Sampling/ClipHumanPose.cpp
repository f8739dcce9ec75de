/*
 * Turns a clip's sampled curves into a humanoid pose and finishes it for playback. One template
 * reads the pose through the clip's index array, from sampled values or from first-frame delta
 * values. FinishClipHumanPose then applies loop blend, mirroring, body transform and goals in that
 * order, each step building on the one before.
 */
#include "Runtime/Animation/Sampling/ClipHumanPose.h"

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Sampling/ClipRootMotion.h"
#include "Runtime/Animation/Sampling/ClipSampling.h"

namespace gaitrix
{
namespace
{
// Offsets into m_IndexArray, laid end to end: the body takes 7 to 13, four goals of seven curves
// fill 14 to 41, and each hand has 20 entries.
constexpr int32_t kBodyCurves = 7;
constexpr int32_t kPoseGoalCurves = 14;   // seven per goal
constexpr int32_t kPoseMuscleCurves = 42;
constexpr int32_t kPoseLeftHandCurves = 97;
constexpr int32_t kPoseRightHandCurves = 117;
constexpr int32_t kPoseTDoFCurves = 137;  // three per translation DoF

template <class Read>
void ReadPoseCurves(const ClipMuscleConstant& constant, uint32_t count, Read read, HumanPose& pose)
{
    const auto curve = [&](int32_t k, float fallback) {
        const int32_t index = constant.m_IndexArray[k];
        // An index that is negative or past the count gives the fallback, so a count of 0 yields a
        // complete default pose without calling read.
        return index >= 0 && uint32_t(index) < count ? read(uint32_t(index)) : fallback;
    };
    const auto translation = [&](int32_t k) { return float4{curve(k, 0.0f), curve(k + 1, 0.0f), curve(k + 2, 0.0f), 0.0f}; };
    // Components are separate curves and needn't form a unit quaternion, hence the normalising.
    // With all four missing the result is (0, 0, 0, 1), the identity.
    const auto rotation = [&](int32_t k) { return QuatNormalize(float4{curve(k, 0.0f), curve(k + 1, 0.0f), curve(k + 2, 0.0f), curve(k + 3, 1.0f)}); };
    pose.m_RootX = xform{translation(kBodyCurves), rotation(kBodyCurves + 3), {1, 1, 1, 1}};
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
    {
        // Goal 2, for example, has its translation at 28 to 30 and its rotation at 31 to 34.
        pose.m_GoalArray[g].m_X.t = translation(kPoseGoalCurves + 7 * g);
        pose.m_GoalArray[g].m_X.q = rotation(kPoseGoalCurves + 7 * g + 3);
    }
    for (int32_t m = 0; m < kHumanMuscleCount; ++m)
        pose.m_DoFArray[m] = curve(kPoseMuscleCurves + m, 0.0f);
    for (int32_t f = 0; f < kHandDoFCount; ++f)
    {
        pose.m_LeftHandPose.m_DoFArray[f] = curve(kPoseLeftHandCurves + f, 0.0f);
        pose.m_RightHandPose.m_DoFArray[f] = curve(kPoseRightHandCurves + f, 0.0f);
    }
    for (int32_t t = 0; t < kHumanTDoFCount; ++t)
        pose.m_TDoFArray[t] = translation(kPoseTDoFCurves + 3 * t);
}
} // namespace

void ReadHumanPose(const ClipMuscleConstant& constant, const float* values, uint32_t count, HumanPose& pose)
{
    ReadPoseCurves(constant, values != nullptr ? count : 0, [values](uint32_t i) { return values[i]; }, pose);
}

void ReadHumanPoseFromDeltaStart(const ClipMuscleConstant& constant, HumanPose& pose)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    ReadPoseCurves(constant, deltas != nullptr ? constant.m_ValueArrayDeltaCount : 0, [deltas](uint32_t i) { return deltas[i].m_Start; }, pose);
}

void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipSampleBuffer& values,
                           const RootMotionOutput& rootMotion, HumanPose& pose)
{
    const float phase = ClipPosePhase(constant, input.time, input.speed, input.cycleOffset);
    ReadHumanPose(constant, values.values, values.valueCount, pose);
    FinishClipHumanPose(constant, phase, input.mirror, rootMotion, pose);
}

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
    // Mirroring follows the loop blend because the delta pose belongs to the clip's unmirrored
    // curves. Two mirror flags cancel out.
    if (constant.m_Mirror != mirror)
        HumanPose::Mirror(pose);
    // Replaces the root read from the curves. It is set after mirroring, which therefore doesn't
    // flip it, and before the goals, which are multiplied by it.
    pose.m_RootX = rootMotion.bodyX;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = XformMul(pose.m_RootX, goal.m_X);
}
} // namespace gaitrix
