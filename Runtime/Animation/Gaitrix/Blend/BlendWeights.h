#pragma once
// How an inner blend-tree node divides its weight among its `count`
// children for the parameter values x (and y): one weight per child into
// `weights`. The weights of one-dimensional nodes need not add up to 1 (equal
// thresholds share); the others do, except where a function says otherwise.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Blend/BlendTreeData.h"

namespace gaitrix
{
// Linear between the two thresholds around x, x limited to the first and last.
void ComputeBlend1dWeights(const Blend1dDataConstant& data, uint32_t count, float x, float* weights);

// The two children whose directions bracket (x, y), with the rest of the
// weight to the child at the origin (or shared by all without one). Two
// children at the origin leave every weight 0 for a non-zero input; without
// positions nothing is written.
void ComputeSimpleDirectionalWeights(const Blend2dDataConstant& data, uint32_t count, float x, float y, float* weights);

// Gradient bands in polar space (angle, magnitude); `samples` is scratch of
// one pair per child.
void ComputeFreeformDirectionalWeights(const Blend2dDataConstant& data, uint32_t count, float x, float y, Vector2f* samples,
                                       float* weights);

// Gradient bands in the plane; all children 0 when every band excludes the
// input (no division by a zero sum).
void ComputeFreeformCartesianWeights(const Blend2dDataConstant& data, uint32_t count, float x, float y, Vector2f* samples,
                                     float* weights);

// Direct blending: each child's weight is its own parameter value, limited
// below by 0, divided by the total of the values when the node normalises
// and that total exceeds 1. `values[j]` is child j's parameter (0 when none);
// `values` may be `weights`.
void ComputeDirectWeights(const BlendDirectDataConstant& data, uint32_t count, const float* values, float* weights);
} // namespace gaitrix

namespace gaitrix
{
struct BlendTreeNodeConstant;
struct BlendTreeScratch;

// An inner node of types 0 to 3 at parameter values x, y (y unused by type
// 0): one weight per child into `childWeights`, with `scratch`'s samples as
// work space. Returns false, writing nothing, for any other type or blend
// data that is missing.
bool ComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeScratch& scratch, float* childWeights, float x, float y);
} // namespace gaitrix
