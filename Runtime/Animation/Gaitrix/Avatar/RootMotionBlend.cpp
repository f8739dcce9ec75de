/*
 * Blends root-motion records in two ways. A mixer's weighted sum starts with
 * ResetRootMotionOutputForBlend, takes one AddRootMotionOutput per input and ends with
 * NormalizeRootMotionOutput; until that last call the summed rotations are not unit quaternions.
 * LerpRootMotionOutput instead moves a finished record toward another and leaves it finished, so
 * it can be applied layer after layer. Both ways walk the same member-pointer lists and differ in
 * the step handed to them. Flags and mask must stay the same through one accumulation, or a part
 * gets added without being normalised.
 */
#include "Runtime/Animation/Gaitrix/Avatar/RootMotionBlend.h"

#include <algorithm>
#include <initializer_list>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"

namespace gaitrix
{
namespace
{
// Doubles as the zero quaternion, which is no rotation but the empty start of a weighted sum.
constexpr float4 kNoMotion{0, 0, 0, 0};
constexpr float4 kUnitScale{1, 1, 1, 1};

// The transforms of each part, as member pointers so one loop serves both records.
constexpr xform RootMotionOutput::*kRootTransforms[] = {&RootMotionOutput::bodyX, &RootMotionOutput::motionX, &RootMotionOutput::motionStartX,
                                                        &RootMotionOutput::motionStopX, &RootMotionOutput::extraX};
constexpr xform RootMotionOutput::*kLeftFootTransforms[] = {&RootMotionOutput::leftFootX, &RootMotionOutput::leftFootDeltaX};
constexpr xform RootMotionOutput::*kRightFootTransforms[] = {&RootMotionOutput::rightFootX, &RootMotionOutput::rightFootDeltaX};

// Add, Normalize and Lerp all ask this one question, so equal arguments select the same part in
// each.
bool RootPartTakesPart(bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    return rootMotion || (humanoid && mask.Test(HumanPoseMask::kRootBit));
}

void AddXform(xform& acc, const xform& input, float w)
{
    acc.t = acc.t + input.t * w;
    acc.q = acc.q + QuatAligned(input.q, acc.q) * w;
}

// Rotation is a normalised linear interpolation: cheap, and of unit length after each call, so
// calls can be chained. A translation of 0 moving toward 10 with w 0.25 becomes 2.5.
void LerpXform(xform& acc, const xform& input, float w)
{
    acc.t = acc.t + (input.t - acc.t) * w;
    acc.s = acc.s + (input.s - acc.s) * w;
    acc.q = QuatNormalize(acc.q + (QuatAligned(input.q, acc.q) - acc.q) * w);
}

// acc and input may be the same record, which is how NormalizeRootMotionOutput runs a step that
// needs no second operand.
template <size_t N, class Step>
void ForEachPartTransform(xform RootMotionOutput::*const (&members)[N], RootMotionOutput& acc, const RootMotionOutput& input, Step step)
{
    for (xform RootMotionOutput::*member : members)
        step(acc.*member, input.*member);
}

float Lerp(float a, float b, float w) { return a + w * (b - a); }

// The feet: each selected foot's transforms by `step`, its speeds the larger of the two.
template <class Step>
void BlendFeet(RootMotionOutput& acc, const RootMotionOutput& input, const HumanPoseMask& mask, Step step)
{
    if (mask.HasLeftFootGoal())
    {
        ForEachPartTransform(kLeftFootTransforms, acc, input, step);
        // The weight plays no part here: an input with speed 2 raises a speed of 1 to 2 even at w
        // 0.1. The result therefore needs no division by the weight sum later.
        acc.leftFootSpeedT = std::max(acc.leftFootSpeedT, input.leftFootSpeedT);
        acc.leftFootSpeedQ = std::max(acc.leftFootSpeedQ, input.leftFootSpeedQ);
    }
    if (mask.HasRightFootGoal())
    {
        ForEachPartTransform(kRightFootTransforms, acc, input, step);
        acc.rightFootSpeedT = std::max(acc.rightFootSpeedT, input.rightFootSpeedT);
        acc.rightFootSpeedQ = std::max(acc.rightFootSpeedQ, input.rightFootSpeedQ);
    }
}
} // namespace

void ResetRootMotionOutputPartial(RootMotionOutput& output)
{
    output.deltaTime = 0.0f;
    output.velocity = kNoMotion;
    output.angularVelocity = kNoMotion;
    // Identity makes these transforms readable as they stand, but a poor start for a sum: the
    // identity quaternion would count like an extra input of weight 1.
    for (xform* x : {&output.motionStartX, &output.motionStopX, &output.leftFootX, &output.rightFootX, &output.leftFootDeltaX,
                     &output.rightFootDeltaX, &output.extraX})
        *x = XformIdentity();
    output.leftFootSpeedT = output.leftFootSpeedQ = output.rightFootSpeedT = output.rightFootSpeedQ = 0.0f;
}

void ResetRootMotionOutputForBlend(RootMotionOutput& output)
{
    output.velocity = kNoMotion;
    output.angularVelocity = kNoMotion;
    // With nothing added, the zero rotation becomes identity in NormalizeRootMotionOutput, since
    // all of the weight is then missing.
    for (xform* x : {&output.bodyX, &output.motionX, &output.motionStartX, &output.motionStopX, &output.leftFootX, &output.rightFootX,
                     &output.leftFootDeltaX, &output.rightFootDeltaX, &output.extraX})
        *x = xform{kNoMotion, kNoMotion, kUnitScale};
    output.leftFootSpeedT = output.leftFootSpeedQ = output.rightFootSpeedT = output.rightFootSpeedQ = 0.0f;
    output.gravityWeight = 0.0f;
    output.pivotXZWeight = 0.0f;
}

void AddRootMotionOutput(RootMotionOutput& acc, const RootMotionOutput& input, bool rootMotion, bool humanoid, const HumanPoseMask& mask,
                         float w)
{
    auto add = [w](xform& a, const xform& b) { AddXform(a, b, w); };
    if (RootPartTakesPart(rootMotion, humanoid, mask))
    {
        acc.velocity = acc.velocity + input.velocity * w;
        acc.angularVelocity = acc.angularVelocity + input.angularVelocity * w;
        acc.gravityWeight += w * input.gravityWeight;
        ForEachPartTransform(kRootTransforms, acc, input, add);
    }
    if (!humanoid)
        return;
    BlendFeet(acc, input, mask, add);
    acc.pivotXZWeight += w * input.pivotXZWeight;
}

void NormalizeRootMotionOutput(RootMotionOutput& acc, bool rootMotion, bool humanoid, const HumanPoseMask& mask, float weightSum)
{
    const bool root = RootPartTakesPart(rootMotion, humanoid, mask);
    if (!root && !humanoid)
        return;
    // Inputs of weight 0.5 and 0.25 leave 0.25, which is added to the w component and pulls the
    // rotation toward identity. A sum above 1 leaves 0, and normalising the length is enough.
    const float missing = std::clamp(1.0f - weightSum, 0.0f, 1.0f);
    auto normalize = [missing](xform& x, const xform&) { x.q = QuatNormalize(x.q + float4{0, 0, 0, missing}); };
    if (root)
    {
        // Translations and velocities keep their weighted sums, so a lone clip at weight 0.5 moves
        // at half speed. This weight is a true average: 1 at weight 0.5 sums to 0.5 and is divided
        // back to 1. A zero sum skips the division.
        if (weightSum > 0.0f)
            acc.gravityWeight /= weightSum;
        ForEachPartTransform(kRootTransforms, acc, acc, normalize);
    }
    if (!humanoid)
        return;
    if (mask.HasLeftFootGoal())
        ForEachPartTransform(kLeftFootTransforms, acc, acc, normalize);
    if (mask.HasRightFootGoal())
        ForEachPartTransform(kRightFootTransforms, acc, acc, normalize);
    if (weightSum > 0.0f)
        acc.pivotXZWeight /= weightSum;
}

void LerpRootMotionOutput(RootMotionOutput& acc, const RootMotionOutput& input, bool rootMotion, bool humanoid, const HumanPoseMask& mask,
                          float w)
{
    // A full weight takes the copy path, so the interpolation below only runs with w below 1 and
    // cannot overshoot the input.
    if (w >= 1.0f)
    {
        AnimationNodeOutput to{nullptr, nullptr, &acc, 0, nullptr, nullptr, 0};
        // The node output holds a mutable pointer, hence the cast; input is handed over as the
        // source.
        AnimationNodeOutput from{nullptr, nullptr, const_cast<RootMotionOutput*>(&input), 0, nullptr, nullptr, 0};
        CopyRootMotion(&from, &to, rootMotion, humanoid, mask);
        return;
    }
    auto lerp = [w](xform& a, const xform& b) { LerpXform(a, b, w); };
    if (RootPartTakesPart(rootMotion, humanoid, mask))
    {
        acc.velocity = acc.velocity + (input.velocity - acc.velocity) * w;
        acc.angularVelocity = acc.angularVelocity + (input.angularVelocity - acc.angularVelocity) * w;
        acc.gravityWeight = Lerp(acc.gravityWeight, input.gravityWeight, w);
        ForEachPartTransform(kRootTransforms, acc, input, lerp);
    }
    if (!humanoid)
        return;
    BlendFeet(acc, input, mask, lerp);
    acc.pivotXZWeight = Lerp(acc.pivotXZWeight, input.pivotXZWeight, w);
}
} // namespace gaitrix
