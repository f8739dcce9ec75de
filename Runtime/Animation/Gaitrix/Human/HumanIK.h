#pragma once
// The humanoid IK pass: the look-at of body, head and eyes, the limbs bent
// toward their goals' positions and hints and turned to their rotations, on
// the human's local and global skeleton poses. Inside one animator's job;
// nothing allocates. Degenerate limbs (straight, zero length) and opposite
// vectors leave the rotation they would define unchanged.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Math/Xform.h"

namespace gaitrix
{
struct HumanConstant;
struct HumanPose;
struct Skeleton;
struct SkeletonPose;

// global must hold local's global transforms on entry.
void SolveHumanIK(const HumanConstant& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& workspace);
float4 ComputeAutoHintPosition(const HumanConstant& human, const SkeletonPose& global, int32_t goal);
float4 LookAtRotation(const xform& bone, const float4& pivot, const float4& frame, const float4& axis, const float4& target, float weight);
void StretchLimb(const Skeleton* skeleton, int32_t top, int32_t middle, int32_t end, const float4& target, float stretch, SkeletonPose& local,
                 const SkeletonPose& global);
void SolveTwoBoneIK(const Skeleton* skeleton, int32_t top, int32_t middle, int32_t end, const float4& target, SkeletonPose& local,
                    SkeletonPose& global, float weight);
void ApplyLimbHint(const Skeleton* skeleton, int32_t top, int32_t middle, int32_t end, const float4& hint, SkeletonPose& local,
                   SkeletonPose& global, float weight, float activation);
void SetGoalRotation(const HumanConstant& human, const float4& rotation, int32_t goal, SkeletonPose& local, const SkeletonPose& global,
                     SkeletonPose& workspace);
void TransferEndTwist(const HumanConstant& human, SkeletonPose& local, SkeletonPose& workspace, int32_t middleBone, int32_t endBone,
                      float thresholdDegrees);
} // namespace gaitrix
