#pragma once
// The animation core's steps for a clip playable after it sampled a clip:
// sampling at a normalised time, and the corrections of the sampled values
// for an additive layer (the clip's reference pose subtracted), for loop
// blending (the clip ends on its own start) and for the root-motion bone
// (re-expressed under the moved root). Inside the graph's evaluation, on a
// job or the main thread; temporaries come from TempJobAlloc and are freed
// before a step returns.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"

namespace gaitrix
{
struct ClipCurveIndices;
struct ClipMuscleConstant;
struct ClipMuscleInput;
struct ClipSampleBuffer;
struct ClipSamplingState;
struct ValueArrayConstant;

// The clip's curves at the time's place in the clip; answers the phase.
float SampleClipAtTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input, ClipSamplingState& state, ClipSampleBuffer& buffer,
                       float normalizedTime);
// The clip's humanoid pose into the output's first pose (and its copy into
// the second): in an additive layer made relative to the clip's reference
// pose, the goals then identity. Needs the output's root motion of the
// first pass for the body.
void EvaluateHumanClip(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipSampleBuffer& values,
                       AnimationNodeOutput& output, bool additive);
void AdjustClipFloatValues(const ClipMuscleConstant& constant, const ValueArrayConstant& values, const ClipCurveIndices& entry,
                           AnimationNodeOutput& output, bool additive, bool loopBlend, float phase);
void AdjustClipRootTransform(const XformValueSlots& slots, const ClipMuscleConstant& constant, const ClipCurveIndices& entry,
                             AnimationNodeOutput& output, bool additive, bool loopBlend, float phase);
// nodeBindings: three slots (position, rotation, scale; -1 for none) per
// avatar skeleton node.
void AdjustClipValues(const ClipMuscleConstant& constant, const ValueArrayConstant& values, const ClipCurveIndices& entry,
                      const AvatarConstant* avatar, const int32_t* nodeBindings, AnimationNodeOutput& output, bool rootMotion, bool additive,
                      bool loopBlend, float phase);
// The root-motion bone kept where it was while its root takes the motion
// transform: in output, and with loop blend in start and stop too.
void RebaseRootMotionBone(const AvatarConstant& avatar, const int32_t* nodeBindings, const RootMotionOutput& motion, ValueArray& output,
                          ValueArray* start, ValueArray* stop, bool loopBlend);
} // namespace gaitrix
