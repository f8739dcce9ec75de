#pragma once
#include <cstdint>

// What follows reading a clip's humanoid pose from its samples at a phase
// (ClipPosePhase): reading it, the loop-blend correction, mirroring, the body transform
// of the clip's root motion, and the goals carried into the body's frame.
namespace gaitrix
{
struct ClipMuscleConstant;
struct ClipMuscleInput;
struct ClipSampleBuffer;
struct HumanPose;
struct RootMotionOutput;

// A human pose from a clip's values through its index array: the body from
// the root curves, each goal's translation and rotation (its scale and
// weights untouched), the muscles, the fingers and the translation DoFs; a
// missing curve reads 0 (a missing rotation w 1).
void ReadHumanPose(const ClipMuscleConstant& constant, const float* values, uint32_t count, HumanPose& pose);
// The same from the first-frame values of the clip's delta pairs.
void ReadHumanPoseFromDeltaStart(const ClipMuscleConstant& constant, HumanPose& pose);
// The clip's pose at the input's time from its sampled values, finished as below.
void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipSampleBuffer& values,
                           const RootMotionOutput& rootMotion, HumanPose& pose);

// A looping clip with loop blend adds its delta pose weighted by the phase;
// the pose is mirrored when exactly one of the clip and the player mirrors;
// the root becomes rootMotion's bodyX and each goal is expressed from it.
void FinishClipHumanPose(const ClipMuscleConstant& constant, float phase, bool mirror, const RootMotionOutput& rootMotion, HumanPose& pose);
} // namespace gaitrix
