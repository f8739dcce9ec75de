#pragma once
// Blending the root motion of several clips: the mixers accumulate and
// normalise their inputs' records, the layer mixers interpolate toward a
// layer's. Each operation takes part of the record only as told: the root
// part (velocities, gravity weight, the body, motion, start, stop and extra
// transforms) with the root-motion flag, or with the humanoid flag and mask
// bit 0; the feet (bits 56 and 57) and the pivot weight with the humanoid
// flag alone. deltaTime is never touched.
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"

namespace gaitrix
{
// Velocities and deltaTime 0; start, stop, feet and extra transforms
// identity; foot speeds 0. The body and motion transforms and the two
// weights stay.
void ResetRootMotionOutputPartial(RootMotionOutput& output);
// Zero translations and rotations, unit scales and zero weights and speeds,
// ready for AddRootMotionOutput.
void ResetRootMotionOutputForBlend(RootMotionOutput& output);
// acc += w x input; rotations added in input's hemisphere; foot speeds the larger.
void AddRootMotionOutput(RootMotionOutput& acc, const RootMotionOutput& input, bool rootMotion, bool humanoid, const HumanPoseMask& mask,
                         float w);
// Ends an accumulation of total weight `weightSum`: the weight missing from
// 1 goes to the identity rotation, the gravity and pivot weights are averaged.
void NormalizeRootMotionOutput(RootMotionOutput& acc, bool rootMotion, bool humanoid, const HumanPoseMask& mask, float weightSum);
// acc moves by w toward input; w of 1 or more copies it.
void LerpRootMotionOutput(RootMotionOutput& acc, const RootMotionOutput& input, bool rootMotion, bool humanoid, const HumanPoseMask& mask,
                          float w);
} // namespace gaitrix
