#pragma once
#include "Runtime/Core/Math/AnimationCurve.h"

class MinMaxCurve;

// The lowest and highest value something takes; empty is (+inf, -inf).
struct MinMaxCurveRange
{
    float min;
    float max;

    static MinMaxCurveRange Empty();
    void Encapsulate(float value);
    void Encapsulate(const MinMaxCurveRange& other);
};

// Over normalized age 0 to 1, the range of the integral from 0 (exact: at
// the segment ends and the integrand's roots) and of the double integral
// (sampled at twenty ages). Every range includes 0, the value at birth.
MinMaxCurveRange GetIntegralRange(MinMaxCurve& curve);
MinMaxCurveRange GetDoubleIntegralRange(MinMaxCurve& curve);

// range widened by every value curve takes between its first and last key.
MinMaxCurveRange ExtendCurveValueRange(MinMaxCurveRange range, const AnimationCurve& curve);

// The lowest and highest value the curve takes: a constant with 0, two
// constants, or the curves' values between their first and last keys times
// the scalar (a negative scalar leaves the ends swapped).
MinMaxCurveRange GetValueRange(const MinMaxCurve& curve);

// speed * scale + offset maps range onto [0, 1].
struct SpeedScaleOffset
{
    float scale;
    float offset;
};
SpeedScaleOffset SpeedRangeToScaleOffset(const MinMaxCurveRange& range);
