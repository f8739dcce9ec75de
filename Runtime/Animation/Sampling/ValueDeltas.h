#pragma once
// A clip's start, stop and reference values of the slots it feeds, read
// from its per-curve value ranges through its binding-set entry, for the
// additive and loop-blend corrections.
#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
struct ClipMuscleConstant;

// Positions, quaternions, scales and floats of the slots `readMask` selects
// and the clip feeds; the others keep their values. Without a reference
// pose (or where it is shorter than the curves) the reference is the start.
void ReadValueDeltas(const ClipMuscleConstant& constant, const ClipCurveIndices& entry, const ValueArrayMask& readMask, ValueArray& start,
                     ValueArray& stop, ValueArray& reference);
// The float slots alone.
void ReadFloatDeltas(const ClipMuscleConstant& constant, const ClipCurveIndices& entry, const ValueArrayMask& readMask, ValueArray& start,
                     ValueArray& stop, ValueArray& reference);
} // namespace gaitrix
