#pragma once
// The animation core's clip steps the clip playable calls after sampling a
// clip and reading its bound values: the humanoid root motion between the
// previous and the current time, the corrections of the sampled values
// (the additive layer's reference pose, the loop blend, the root-motion
// bone) and the humanoid pose. The core installs the table; a step it does
// not provide is skipped. The steps run inside the graph's evaluation, on a
// job or the main thread, and touch only the buffers and the output given.
#include <cstdint>

#include "Runtime/Animation/Playables/AnimationPlayableEvaluation.h"

namespace gaitrix
{
struct ClipMuscleConstant;
struct ClipSampleBuffer;
} // namespace gaitrix

// What one clip playable's evaluation hands each step.
struct ClipEvaluationArguments
{
    const gaitrix::ClipMuscleConstant* constant;
    const gaitrix::ClipCurveIndices* bindings; // where the set's values find the clip's curves
    const AnimationPlayableEvaluationConstant* context;
    float normalizedTime;
    float normalizedPreviousTime;
    float speed;      // its sign bit plays the clip backward
    uint8_t mirror;   // the state's flag byte
    float cycleOffset;
    float phase;      // where the current sample fell in the clip: the loop-blend weight
    bool additive;    // the clip plays in an additive layer
    bool loopBlend;   // the clip loops and blends its end into its start
    bool removeStartOffset;
    bool applyFootIK;
};

struct ClipEvaluationSteps
{
    // First pass: the root motion from the previous sample to the current one.
    void (*evaluateRootMotion)(const ClipEvaluationArguments& arguments, const gaitrix::ClipSampleBuffer& previous,
                               const gaitrix::ClipSampleBuffer& current, AnimationNodeOutput& output);
    // Second pass: the corrections of the values read from the current sample.
    void (*adjustValues)(const ClipEvaluationArguments& arguments, AnimationNodeOutput& output);
    // Second pass, humanoid: the pose from the sampled muscle values.
    void (*evaluateHumanPose)(const ClipEvaluationArguments& arguments, const gaitrix::ClipSampleBuffer& current, AnimationNodeOutput& output);
};

// Main thread, while no graph evaluates. Null removes the table.
void SetClipEvaluationSteps(const ClipEvaluationSteps* steps);
const ClipEvaluationSteps* GetClipEvaluationSteps();
