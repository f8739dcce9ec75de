#pragma once
#include "Runtime/Core/Math/AnimationCurve.h"

// A curve of up to three keys spanning 0 to 1 as two cubics, a multiplier
// folded in: segment 0 at t for t <= split, segment 1 at t - split after.
// Coefficients a, b, c, d of ((a x + b) x + c) x + d.
struct alignas(16) SplitCubicCurve
{
    float segment[2][4];
    float split;
};

// Fills form from curve times multiplier when the curve qualifies (at most
// three keys, the first within 1e-4 of 0 and the last of 1); false leaves
// form as it was. No keys give zero segments.
bool BuildSplitCubicCurve(const AnimationCurve& curve, float multiplier, SplitCubicCurve& form);

// The form at one time, by the rule above.
float EvaluateSplitCubic(const SplitCubicCurve& form, float t);
