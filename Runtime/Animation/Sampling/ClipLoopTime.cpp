/*
 * Maps a normalised time to a clip time, a phase and a whole cycle count, by wrapping or clamping
 * and then reversing for negative speed.
 */
#include "Runtime/Animation/Sampling/ClipLoopTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/ClipMuscleConstant.h"

namespace gaitrix
{
ClipLoopTime GetClipLoopTime(const ClipMuscleConstant& constant, float normalizedTime, bool negativeTime, float cycleOffset, float speed)
{
    float phase;
    double cycles = 0.0;
    if (constant.m_LoopTime)
    {
        const float cycle = constant.m_CycleOffset + cycleOffset + normalizedTime;
        cycles = std::trunc(double(cycle));
        phase = cycle - float(cycles);
        // Truncation goes towards zero, so a cycle of -0.25 leaves phase -0.25 and count 0; this
        // step makes them 0.75 and -1.
        if (negativeTime)
        {
            phase += 1.0f;
            cycles -= 1.0;
        }
    }
    else
    {
        phase = std::clamp(normalizedTime, 0.0f, 1.0f);
    }
    if (std::signbit(speed))
        phase = 1.0f - phase;
    // Times far past any real playback saturate instead of overflowing.
    constexpr double kLimit = double(std::numeric_limits<int32_t>::max());
    // An infinite or NaN count becomes 0, since converting it to int32_t would be undefined.
    const double bounded = std::isfinite(cycles) ? std::clamp(cycles, -kLimit, kLimit) : 0.0;
    return {constant.m_StartTime + phase * (constant.m_StopTime - constant.m_StartTime), phase, int32_t(bounded)};
}
} // namespace gaitrix
