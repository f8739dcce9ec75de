/*
 * Computes the lowest and highest values a curve, its integral or its double integral reaches over
 * a particle's life. Constants are answered in closed form. For curves, the integral functions
 * take split cubics when the curve is ready, piecewise cubics when those can be built, and numeric
 * steps otherwise. Each form has to be built before it is integrated, and only then is it
 * evaluated. Results gather in a MinMaxCurveRange that only ever widens, so the two halves or
 * curves can be merged in either order.
 */
#include "Runtime/ParticleSystem/CurveRanges.h"

#include <cmath>

#include "Runtime/Core/Math/FloatMath.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxSplitCubics.h"
#include "Runtime/ParticleSystem/PiecewiseCubicCurve.h"
#include "Runtime/ParticleSystem/SolveCubic.h"

namespace
{
// Samples are taken four at a time, so the count has to stay a multiple of four, and count times
// step has to stay 1 for the last sample to fall on the end of life: 20 x 0.05 = 1.
constexpr int kDoubleIntegralSamples = 20;
constexpr float kDoubleIntegralStep = 0.05f;
// Curves too long for the piecewise form are integrated numerically.
constexpr int kNumericSteps = 256;
constexpr float kDerivativeEpsilon = 1e-5f;

// Adds the integral where the integrand c (x measured from start) changes
// sign inside [start, end), then at end; integralAt gives the integral at a time.
template <class IntegralAt>
void EncapsulateSegment(MinMaxCurveRange& range, const float (&integrated)[4], float start, float end, IntegralAt integralAt)
{
    float roots[3];
    // The coefficients are already those of the integral, so the factors undo kIntegrateFactors to
    // get the integrand back: an a of 8 is held as 2, and 2 x 4 is 8 again. The integral can only
    // turn where the integrand is zero.
    const int count = SolveCubic(integrated[0] * 4.0f, integrated[1] * 3.0f, integrated[2] * 2.0f, integrated[3], roots);
    for (int i = 0; i < count; ++i)
    {
        const float time = roots[i] + start;
        if (time >= start && time < end)
            range.Encapsulate(integralAt(time));
    }
    // The start needs no call of its own: the range begins with 0, and the segment before has
    // added its end at the same time.
    range.Encapsulate(integralAt(end));
}

MinMaxCurveRange SplitIntegralRange(const MinMaxSplitCubics::Half& half)
{
    MinMaxCurveRange range = {0.0f, 0.0f};
    const auto at = [&half](float t) { return simd::GetLane0(EvaluateSplitIntegral4(half, simd::Splat(t))); };
    EncapsulateSegment(range, half.segment[0], 0.0f, half.split, at);
    EncapsulateSegment(range, half.segment[1], half.split, 1.0f, at);
    return range;
}

MinMaxCurveRange PiecewiseIntegralRange(const PiecewiseCubicCurve& curve)
{
    MinMaxCurveRange range = {0.0f, 0.0f};
    const auto at = [&curve](float t) { return curve.EvaluateIntegral(t); };
    for (int i = 0; i < curve.segmentCount; ++i)
        EncapsulateSegment(range, curve.coefficients[i], curve.SegmentStart(i), curve.endTimes[i], at);
    return range;
}

// The double integral at 0.05, 0.10, ..., 1.00 and 0 at birth.
template <class Evaluate4>
MinMaxCurveRange SampleDoubleIntegral(Evaluate4 evaluate)
{
    MinMaxCurveRange range = {0.0f, 0.0f};
    // Five rounds of four lanes; the last one holds k = 17 to 20, the ages 0.85 to 1.00.
    for (int k = 1; k <= kDoubleIntegralSamples; k += 4)
    {
        const simd::Float4 t = simd::Mul(simd::Set(float(k), float(k + 1), float(k + 2), float(k + 3)), simd::Splat(kDoubleIntegralStep));
        float values[4];
        simd::Store(values, evaluate(t));
        for (float v : values)
            range.Encapsulate(v);
    }
    return range;
}

// Trapezoids over the general evaluator, once or twice integrated, for the
// curves no piecewise form holds.
MinMaxCurveRange NumericRange(const AnimationCurve& curve, float multiplier, bool twice)
{
    MinMaxCurveRange range = {0.0f, 0.0f};
    AnimationCurve::Cache cache;
    const double step = 1.0 / kNumericSteps;
    double integral = 0.0, second = 0.0;
    double previous = curve.Evaluate(0.0f, &cache) * double(multiplier);
    for (int i = 1; i <= kNumericSteps; ++i)
    {
        const double value = curve.Evaluate(float(i * step), &cache) * double(multiplier);
        const double next = integral + 0.5 * (previous + value) * step;
        // The second integral needs the first at both ends of the step, so it is advanced before
        // integral is overwritten. A constant 1 ends with integral 1 and second 0.5.
        second += 0.5 * (integral + next) * step;
        integral = next;
        previous = value;
        range.Encapsulate(float(twice ? second : integral));
    }
    return range;
}

MinMaxCurveRange NumericRanges(MinMaxCurve& curve, bool twice)
{
    // Both curves are scaled by the same scalar; the minimum curve has none of its own here.
    MinMaxCurveRange range = NumericRange(curve.GetMaxCurve(), curve.GetScalar(), twice);
    if (curve.UsesMinCurve())
        range.Encapsulate(NumericRange(curve.GetMinCurve(), curve.GetScalar(), twice));
    return range;
}

// The range of two constants, or of one (with 0), scaled.
MinMaxCurveRange ConstantRange(const MinMaxCurve& curve, float factor)
{
    // Starting from 0 keeps the value at birth in the range. Constants 3 and -2 with a factor of
    // 0.5 give -1 to 1.5, while a single constant 3 gives 0 to 1.5.
    MinMaxCurveRange range = {0.0f, 0.0f};
    range.Encapsulate(curve.GetScalar() * factor);
    if (curve.GetState() == kMinMaxCurveTwoConstants)
        range.Encapsulate(curve.GetMinScalar() * factor);
    return range;
}
} // namespace

// With the ends inverted like this, the first value encapsulated becomes both min and max.
MinMaxCurveRange MinMaxCurveRange::Empty() { return {kFloatInfinity, -kFloatInfinity}; }

// fmin and fmax return the other operand when one is NaN, so a NaN value leaves the range as it
// was.
void MinMaxCurveRange::Encapsulate(float value)
{
    min = std::fmin(min, value);
    max = std::fmax(max, value);
}

// Each end of other is tested against both ends here, so a range whose ends are swapped still
// widens this one correctly.
void MinMaxCurveRange::Encapsulate(const MinMaxCurveRange& other)
{
    Encapsulate(other.min);
    Encapsulate(other.max);
}

MinMaxCurveRange GetIntegralRange(MinMaxCurve& curve)
{
    // A constant c integrates to c times the age, which is furthest from 0 at age 1, hence the
    // factor 1.
    if (!curve.UsesCurves())
        return ConstantRange(curve, 1.0f);
    if (curve.IsReady())
    {
        MinMaxSplitCubics cubics;
        cubics.Build(curve);
        cubics.Integrate();
        MinMaxCurveRange range = SplitIntegralRange(cubics.halves[0]);
        range.Encapsulate(SplitIntegralRange(cubics.halves[1]));
        return range;
    }
    MinMaxPiecewiseCubics cubics;
    // Build reports failure for a curve the piecewise form can't hold, and its cubics must not be
    // used then.
    if (!cubics.Build(curve))
        return NumericRanges(curve, false);
    cubics.Integrate();
    MinMaxCurveRange range = PiecewiseIntegralRange(cubics.curves[0]);
    range.Encapsulate(PiecewiseIntegralRange(cubics.curves[1]));
    return range;
}

MinMaxCurveRange GetDoubleIntegralRange(MinMaxCurve& curve)
{
    // Integrated twice, a constant c is c t^2 / 2, furthest from 0 at age 1: a constant 4 gives 2.
    if (!curve.UsesCurves())
        return ConstantRange(curve, 0.5f);
    if (curve.IsReady())
    {
        MinMaxSplitCubics cubics;
        cubics.Build(curve);
        cubics.DoubleIntegrate();
        MinMaxCurveRange range = SampleDoubleIntegral([&](simd::Float4 t) { return EvaluateSplitDoubleIntegral4(cubics.halves[0], t); });
        range.Encapsulate(SampleDoubleIntegral([&](simd::Float4 t) { return EvaluateSplitDoubleIntegral4(cubics.halves[1], t); }));
        return range;
    }
    MinMaxPiecewiseCubics cubics;
    if (!cubics.Build(curve))
        return NumericRanges(curve, true);
    cubics.DoubleIntegrate();
    MinMaxCurveRange range = SampleDoubleIntegral([&](simd::Float4 t) { return cubics.curves[0].EvaluateDoubleIntegral4(t); });
    range.Encapsulate(SampleDoubleIntegral([&](simd::Float4 t) { return cubics.curves[1].EvaluateDoubleIntegral4(t); }));
    return range;
}

// A cubic segment has its extremes at its ends or where its derivative is zero, so those are the
// only points evaluated. Keys (0, 0) with slope 4 and (1, 0) with slope -4 give 4x - 4x^2, which
// turns at x = 0.5 with the value 1, though both keys are 0.
MinMaxCurveRange ExtendCurveValueRange(MinMaxCurveRange range, const AnimationCurve& curve)
{
    const size_t n = curve.GetKeyCount();
    if (n == 0)
        return range;
    range.Encapsulate(curve.GetKey(0).value);
    // Written as i + 1 < n so that a single key gives no segment; its value has been added above.
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const Keyframe& k0 = curve.GetKey(i);
        const Keyframe& k1 = curve.GetKey(i + 1);
        float c[4];
        HermiteSegmentCoefficients(k0.time, k0.value, k0.outSlope, k1.time, k1.value, k1.inSlope, c);
        const auto value = [&c](float x) { return c[3] + x * (c[2] + x * (c[1] + x * c[0])); };
        // Turning points: roots of 3a x^2 + 2b x + c.
        const float qa = 3.0f * c[0], qb = 2.0f * c[1], qc = c[2];
        float roots[2];
        int count = 0;
        // Without a cubic part the derivative is linear and has one root at most. If qb is near
        // zero too, the segment is treated as straight and its ends suffice, which also avoids
        // dividing by almost nothing.
        if (std::fabs(qa) < kDerivativeEpsilon)
        {
            if (std::fabs(qb) > kDerivativeEpsilon)
                roots[count++] = -qc / qb;
        }
        else
        {
            const float disc = qb * qb - 4.0f * qa * qc;
            // A negative discriminant means the derivative never changes sign, so the segment has
            // no turning point.
            if (disc >= 0.0f)
            {
                roots[count++] = (-qb + std::sqrt(disc)) / (2.0f * qa);
                roots[count++] = (-qb - std::sqrt(disc)) / (2.0f * qa);
            }
        }
        // Roots are measured from k0, and those outside the segment belong to a part of the cubic
        // the curve doesn't follow.
        for (int r = 0; r < count; ++r)
            if (roots[r] >= 0.0f && k0.time + roots[r] < k1.time)
                range.Encapsulate(value(roots[r]));
        range.Encapsulate(value(k1.time - k0.time));
    }
    return range;
}

MinMaxCurveRange GetValueRange(const MinMaxCurve& curve)
{
    if (curve.GetState() == kMinMaxCurveConstant)
        return ConstantRange(curve, 1.0f);
    // Unlike a single constant, two constants don't bring 0 into the range: 2 and 5 give 2 to 5.
    if (curve.GetState() == kMinMaxCurveTwoConstants)
        return {std::fmin(curve.GetMinScalar(), curve.GetScalar()), std::fmax(curve.GetMinScalar(), curve.GetScalar())};
    MinMaxCurveRange values = MinMaxCurveRange::Empty();
    for (const AnimationCurve* source : {curve.FindMaxCurve(), curve.UsesMinCurve() ? curve.FindMinCurve() : nullptr})
        if (source != nullptr)
            values = ExtendCurveValueRange(values, *source);
    // Still inverted means no curve was found or none had a key, so the infinities are replaced
    // before the scalar is applied.
    if (values.min > values.max)
        return {0.0f, 0.0f};
    // Both ends times the scalar as they are: a negative scalar is not reordered.
    return {values.min * curve.GetScalar(), values.max * curve.GetScalar()};
}

SpeedScaleOffset SpeedRangeToScaleOffset(const MinMaxCurveRange& range)
{
    // A range of 2 to 6 gives scale 0.25 and offset -0.5, so speed 2 maps to 0 and 6 to 1. Swapped
    // ends give a negative scale and still map min to 0 and max to 1.
    const float scale = 1.0f / (range.max - range.min);
    return {scale, -range.min * scale};
}
