#pragma once
// Evaluating a state's blend tree for the controller's current parameters:
// the leaves with a positive weight (clip, weight, speed, mirror, cycle
// offset) and the state's blended duration.
#include "Runtime/Animation/Gaitrix/Blend/BlendTreeData.h"
#include "Runtime/Animation/Gaitrix/Blend/BlendTreeScratch.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"

namespace gaitrix
{
// Entry k of `clips` holds the clip of clip ID k (its length weighs the
// duration). An inner node whose parameter is missing or whose blend type is
// unknown gives its children no weight. A tree larger than the scratch
// yields no leaves.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeLeafList& leaves, BlendTreeScratch& scratch,
                       const ClipSetCurveIndices& clips);
} // namespace gaitrix
