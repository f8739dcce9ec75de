/*
 * Packs a short keyframe curve into two cubics, so that evaluation takes one comparison and one
 * polynomial. BuildSplitCubicCurve fills a local form and copies it out only after the curve has
 * passed both checks. EvaluateSplitCubic then picks the segment by split.
 */
#include "Runtime/ParticleSystem/SplitCubicCurve.h"

#include <cmath>

namespace
{
constexpr float kEndTolerance = 1e-4f;
constexpr size_t kMaxSplitKeys = 3;

void SetSegment(const Keyframe& k0, const Keyframe& k1, float (&coeff)[4])
{
    HermiteSegmentCoefficients(k0.time, k0.value, k0.outSlope, k1.time, k1.value, k1.inSlope, coeff);
}
} // namespace

bool BuildSplitCubicCurve(const AnimationCurve& curve, float multiplier, SplitCubicCurve& form)
{
    const size_t count = curve.GetKeyCount();
    if (count > kMaxSplitKeys)
        return false;
    // A single key is exempt: its time is not read, since its value holds for the whole curve.
    if (count >= 2 && (std::fabs(curve.GetKey(0).time) > kEndTolerance || std::fabs(curve.GetKey(count - 1).time - 1.0f) > kEndTolerance))
        return false;

    SplitCubicCurve built = {};
    built.split = 1.0f;
    if (count == 1)
    {
        built.segment[0][3] = built.segment[1][3] = curve.GetKey(0).value;
    }
    else if (count >= 2)
    {
        SetSegment(curve.GetKey(0), curve.GetKey(1), built.segment[0]);
        if (count == 3)
        {
            SetSegment(curve.GetKey(1), curve.GetKey(2), built.segment[1]);
            built.split = curve.GetKey(1).time;
        }
        else
        {
            for (int i = 0; i < 4; ++i)
                built.segment[1][i] = built.segment[0][i];
        }
    }
    // Scaling all four coefficients scales the curve's value, so evaluation needs no multiplier.
    for (auto& segment : built.segment)
        for (float& c : segment)
            c *= multiplier;
    form = built;
    return true;
}

float EvaluateSplitCubic(const SplitCubicCurve& form, float t)
{
    const bool second = t > form.split;
    const float* c = form.segment[second ? 1 : 0];
    // With keys at 0, 0.4 and 1, time 0.7 reads segment 1 at 0.3, while 0.4 itself still reads
    // segment 0.
    const float x = second ? t - form.split : t;
    return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}
