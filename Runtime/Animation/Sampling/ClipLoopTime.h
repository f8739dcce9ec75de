#pragma once
#include <cstdint>

namespace gaitrix
{
struct ClipMuscleConstant;

// A normalised playback time mapped into the clip's cycle: the clip time
// (start time plus the phase across the clip), the phase, and the whole
// cycles before it.
struct ClipLoopTime
{
    float time;
    float phase;
    int32_t cycles;
};

// Looping clips wrap after adding both cycle offsets (a negative playback
// time counts from the end, one cycle earlier); others clamp to the clip and
// have no cycles. A negative speed reads the phase from the end. The one
// mapping of a time into the clip: sampling, root motion and event windows
// all go through it.
ClipLoopTime GetClipLoopTime(const ClipMuscleConstant& constant, float normalizedTime, bool negativeTime, float cycleOffset, float speed);
} // namespace gaitrix
