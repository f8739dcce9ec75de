#pragma once
// The node-output steps the animation playables' passes share: the root
// values (the binding root's position, rotation and scale slots) apart from
// the rest, and the empty results. They allocate nothing.
#include "Runtime/Animation/Playables/AnimationPlayableEvaluation.h"

// Root values marked unwritten.
void ClearRootValues(const AnimationPlayableEvaluationConstant& context, AnimationNodeOutput& output);
// Root values taken from `defaults` and marked written.
void WriteRootDefaults(const AnimationPlayableEvaluationConstant& context, const gaitrix::ValueArray* defaults, AnimationNodeOutput& output);
// Every value but the root's taken from `defaults` and marked written.
void WriteDefaultsExceptRoot(const AnimationPlayableEvaluationConstant& context, const gaitrix::ValueArray* defaults,
                             AnimationNodeOutput& output);
// The written root values of `src` (and their marks) into `dst`; `allowed`,
// when given, limits which are copied.
void CopyRootValues(const AnimationPlayableEvaluationConstant& context, const AnimationNodeOutput& src, AnimationNodeOutput& dst,
                    const gaitrix::ValueArrayMask* allowed);

// What a playable with nothing to play writes in the first pass: root
// values unwritten, the generic marks cleared when generic values are
// wanted, the root-motion state reset.
void WriteEmptyRootMotion(const AnimationPlayableEvaluationConstant& context, const AnimationPlayableEvaluationInput& input,
                          AnimationNodeOutput& output);
// ... and in the second: every mark cleared, the humanoid poses reset.
void WriteEmptyAnimation(AnimationNodeOutput& output);
