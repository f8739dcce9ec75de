#pragma once
// What follows reading a clip's humanoid pose from its samples at a phase
// (ClipPosePhase): the loop-blend correction, mirroring, the body transform
// of the clip's root motion, and the goals carried into the body's frame.
namespace gaitrix
{
struct ClipMuscleConstant;
struct HumanPose;
struct RootMotionOutput;

// A looping clip with loop blend adds its delta pose weighted by the phase;
// the pose is mirrored when exactly one of the clip and the player mirrors;
// the root becomes rootMotion's bodyX and each goal is expressed from it.
void FinishClipHumanPose(const ClipMuscleConstant& constant, float phase, bool mirror, const RootMotionOutput& rootMotion, HumanPose& pose);
} // namespace gaitrix
