/*
 * Adapts the playables' evaluation arguments to the animation core and offers the three resulting
 * steps as one constant table. The root motion and human pose steps build the same muscle input,
 * while the value step forwards the bindings and the clip set. Root motion reads its gravity
 * weight from the output's values, so those must have been sampled before it runs.
 */
#include "Runtime/Animation/Sampling/CoreClipSteps.h"

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"
#include "Runtime/Animation/Playables/ClipEvaluationSteps.h"
#include "Runtime/Animation/Sampling/ClipEvaluationCore.h"
#include "Runtime/Animation/Sampling/ClipRootMotion.h"

namespace
{
gaitrix::ClipMuscleInput MuscleInput(const ClipEvaluationArguments& arguments)
{
    gaitrix::ClipMuscleInput input;
    input.time = arguments.normalizedTime;
    input.previousTime = arguments.normalizedPreviousTime;
    input.speed = arguments.speed;
    input.mirror = arguments.mirror != 0;
    input.cycleOffset = arguments.cycleOffset;
    input.removeStartOffset = arguments.removeStartOffset;
    // The cycle accumulation flag keeps its default of false, so the motion transform stays within
    // one cycle.
    return input;
}

void EvaluateRootMotion(const ClipEvaluationArguments& arguments, const gaitrix::ClipSampleBuffer& previous, const gaitrix::ClipSampleBuffer& current,
                        AnimationNodeOutput& output)
{
    if (output.m_RootMotion == nullptr)
        return;
    const AnimationPlayableEvaluationConstant& context = *arguments.context;
    gaitrix::RootMotionOutput& motion = *output.m_RootMotion;
    // Has to run before the gravity weight is written, because it resets the whole motion output.
    gaitrix::EvaluateClipRootMotion(*arguments.constant, MuscleInput(arguments), previous, current, motion, context.IsHumanoid());
    // The clip's "GravityWeight" curve, read into the values before this step.
    const int32_t gravity = context.clipSet != nullptr ? context.clipSet->gravityWeightIndex : -1;
    // A negative index means the clip set has no such curve; the weight then keeps what the reset
    // gave it.
    if (gravity >= 0 && output.m_Values != nullptr && uint32_t(gravity) < output.m_Values->m_FloatCount)
        motion.gravityWeight = output.m_Values->m_FloatValues[gravity];
    // Blended as displacements, the animator divides by its own delta time.
    if (!context.linearVelocityBlending)
    {
        // Velocity 2 over a step of 0.5 s becomes a displacement of 1. With a zero step both
        // velocities are already zero.
        motion.velocity = motion.velocity * motion.deltaTime;
        motion.angularVelocity = motion.angularVelocity * motion.deltaTime;
    }
}

void AdjustValues(const ClipEvaluationArguments& arguments, AnimationNodeOutput& output)
{
    const AnimationPlayableEvaluationConstant& context = *arguments.context;
    // Without bindings or a value constant the sampled values are left as they are.
    if (arguments.bindings == nullptr || context.clipSet == nullptr || context.clipSet->valueConstant == nullptr)
        return;
    gaitrix::AdjustClipValues(*arguments.constant, *context.clipSet->valueConstant, *arguments.bindings, context.avatar, context.nodeBindings, output,
                              context.rootMotion, arguments.additive, arguments.loopBlend, arguments.phase);
}

void EvaluateHumanPose(const ClipEvaluationArguments& arguments, const gaitrix::ClipSampleBuffer& current, AnimationNodeOutput& output)
{
    gaitrix::EvaluateHumanClip(*arguments.constant, MuscleInput(arguments), current, output, arguments.additive);
}

// The entries follow the order of the struct's fields. Their signatures differ, so a swapped pair
// would not compile.
const ClipEvaluationSteps kCoreSteps = {&EvaluateRootMotion, &AdjustValues, &EvaluateHumanPose};
} // namespace

const ClipEvaluationSteps& GetCoreClipEvaluationSteps() { return kCoreSteps; }
