#pragma once
#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Simd/Float4.h"

class MinMaxCurve;

constexpr int kPiecewiseCubicMaxSegments = 8;
// The last segment reaches past 1 so that t = 1 always falls inside one.
constexpr float kPiecewiseCubicLastEnd = 1.01f;

// What CheckPiecewiseCubicSupport finds.
enum PiecewiseCubicSupport : int
{
    kPiecewiseCubicSupported = 0,
    kPiecewiseCubicWrapsBeforeFirstKey = 1, // first key not at 0 with loop or ping-pong before it
    kPiecewiseCubicWrapsAfterLastKey = 2,   // last key not at 1 with loop or ping-pong after it
    kPiecewiseCubicTooManySegments = 3,     // more than eight segments
};
int CheckPiecewiseCubicSupport(const AnimationCurve& curve);

// A curve over normalized age as up to eight consecutive cubics, each
// a x^3 + b x^2 + c x + d from its own start, for integrating per particle.
// After Integrate or DoubleIntegrate the same slots hold the integrated
// coefficients and the offsets hold the integrals at each segment's start.
struct alignas(16) PiecewiseCubicCurve
{
    float coefficients[kPiecewiseCubicMaxSegments][4];
    float integralOffsets[kPiecewiseCubicMaxSegments];
    float secondIntegralOffsets[kPiecewiseCubicMaxSegments];
    float endTimes[kPiecewiseCubicMaxSegments];
    int32_t segmentCount;

    // The curve times multiplier: leading and trailing constants where the
    // keys do not reach 0 and 1. A curve needing more than eight segments is
    // not built: false, and the record is left empty (no segments).
    bool Build(const AnimationCurve& curve, float multiplier);
    void Integrate();
    void DoubleIntegrate();

    float SegmentStart(int segment) const { return segment == 0 ? 0.0f : endTimes[segment - 1]; }

    // Integral from 0 (once or twice integrated) at four times: each lane in
    // the first segment ending at or after it, the last for lanes past every
    // end. No segments, or every lane past the last end, give 1.0.
    simd::Float4 EvaluateIntegral4(simd::Float4 t) const;
    simd::Float4 EvaluateDoubleIntegral4(simd::Float4 t) const;
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;
};

// [0] from the max curve, [1] from the min curve in the two-curve state, else
// a copy of [0]; both times `scalar`.
struct MinMaxPiecewiseCubics
{
    PiecewiseCubicCurve curves[2];

    // False when a curve needs more than eight segments.
    bool Build(MinMaxCurve& curve);
    void Integrate();
    void DoubleIntegrate();
};
