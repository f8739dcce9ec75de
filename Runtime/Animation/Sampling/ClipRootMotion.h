#pragma once
// A clip's root motion between its previous and its current sample: the
// motion transform with its start and stop, the body and the foot goals in
// the motion's frame, the step's velocities and the feet's deltas and speeds.
// Plain functions inside one animator's job; nothing allocates.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Math/Xform.h"

namespace gaitrix
{
struct ClipMuscleConstant;
struct ClipSampleBuffer;
struct RootMotionOutput;

// What the clip playable hands one evaluation; times are normalised by the
// clip's length and may lie outside 0 to 1.
struct ClipMuscleInput
{
    float time = 0.0f;
    float previousTime = 0.0f;
    float speed = 1.0f;      // its sign plays backward, its size divides the step's duration
    bool mirror = false;
    float cycleOffset = 0.0f;
    bool accumulateCycles = false;
    bool removeStartOffset = false;
};

// Curves k to k+2 the translation, k+3 to k+6 the rotation (normalised), scale
// 1; a missing curve reads 0, a missing w 1. k is 0 (motion), 7 (root), 14
// and 21 (the foot goals).
xform GetClipValuesX(const ClipMuscleConstant& constant, const ClipSampleBuffer& values, int32_t k);
// The same from the values at the clip's first or last frame.
xform GetClipStartX(const ClipMuscleConstant& constant, int32_t k);
xform GetClipStopX(const ClipMuscleConstant& constant, int32_t k);
// x carried across n loop cycles (backward when exactly one of n and speed
// is negative).
xform ApplyLoopCycles(const xform& x, const xform& start, const xform& stop, int32_t n, float speed);
// Resets output and fills it; the gravity weight and extraX are left to the caller.
void EvaluateClipRootMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipSampleBuffer& previous,
                            const ClipSampleBuffer& current, RootMotionOutput& output, bool humanoid);
} // namespace gaitrix
