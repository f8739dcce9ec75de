#pragma once
// The humanoid avatar's per-frame steps over its records: root motion moving
// the avatar with the feet pivot correction, the foot goals' stabilisation
// and spacing, and the conversions between root-motion velocities and a step
// transform. Inside one animator's job; nothing allocates. Every step but the
// conversions, ApplyRootMotionToAvatarX and ClearFirstEvaluation returns at
// once for an avatar that is not humanoid.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"

namespace gaitrix
{
// velocity x deltaTime, and the rotation of angularVelocity x deltaTime.
float4 GetRootMotionDeltaT(const RootMotionOutput& motion);
float4 GetRootMotionDeltaQ(const RootMotionOutput& motion);
xform GetRootMotionDeltaX(const RootMotionOutput& motion);
// The velocities that cover the step in deltaTime (0 for a deltaTime of 0).
void SetRootMotionFromDeltaX(RootMotionOutput& motion, const xform& step);
void SetAngularVelocityFromDelta(RootMotionOutput& motion, const float4& rotation);

bool IsHumanoidAvatar(const AvatarConstant& constant);
// x moved by the scratch's root motion, scaled by the body (and x's scale).
void ApplyRootMotionToAvatarX(const AvatarConstant& constant, const AvatarFrameInput& input, const AvatarScratch& scratch, xform& x);
// The avatar transform of the frame into the pose output, corrected so the
// pivot foot stays put, and the next pivot on the slower foot.
void EvaluateAvatarRootMotion(const AvatarConstant& constant, const AvatarFrameInput& input, AvatarMemory& memory, AvatarPoseOutput& output,
                              AvatarScratch& scratch);
// Foot 0 the left, 1 the right: the goal of the working pose (the scratch's
// second human pose) moves the remembered foot only as fast as the avatar and
// the foot move, then steps out by the feet spacing.
void StabilizeFootGoal(int32_t foot, const AvatarConstant& constant, const AvatarFrameInput& input, AvatarMemory& memory,
                       const AvatarPoseOutput& output, AvatarScratch& scratch);
// The working pose (the scratch's second) retargeted onto the human's local
// pose under the avatar; the body placement comes from it when
// bodyFromWorkingPose, else from the first pose. Clears the IK inputs and,
// with foot IK, stabilises both feet.
void RetargetAvatar(const AvatarConstant& constant, const AvatarFrameInput& input, AvatarScratch& scratch, AvatarMemory& memory,
                    AvatarPoseOutput& output, bool bodyFromWorkingPose);
// The IK pass on the working pose's targets (and automatic hints on request);
// the feet it leaves are remembered, the IK inputs cleared.
void EvaluateAvatarIK(const AvatarConstant& constant, const AvatarFrameInput& input, AvatarScratch& scratch, AvatarMemory& memory,
                      AvatarPoseOutput& output, bool computeHints);
// The human's pose, twists distributed, into the avatar's skeleton pose under
// the avatar transform; avatar nodes without a human node keep the avatar's pose.
void WriteAvatarSkeletonPose(const AvatarConstant& constant, const AvatarFrameInput& input, AvatarScratch& scratch, AvatarMemory& memory,
                             AvatarPoseOutput& output);
// The first evaluation lasts until a step with time.
void ClearFirstEvaluation(AvatarMemory& memory, float timeStep);
} // namespace gaitrix
