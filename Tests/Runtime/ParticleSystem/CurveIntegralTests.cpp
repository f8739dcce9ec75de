/*
 * Holds the integrals and ranges of particle curves to independently computed numbers. Simpson
 * integration over AnimationCurve::Evaluate is the reference for the piecewise cubic form, and the
 * split form of MinMaxCurve is in turn compared with the piecewise one. Build comes first, then
 * Integrate or DoubleIntegrate changes the object in place, so tests that want both integrals copy
 * the built curve beforehand. The range tests then check the smallest and largest values of a
 * curve or its integrals, including turning points found through SolveCubic-style root cases. Many
 * expected numbers depend on the last piecewise segment ending at 1.01 instead of 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/ParticleSystem/CurveRanges.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxSplitCubics.h"
#include "Runtime/ParticleSystem/PiecewiseCubicCurve.h"
#include "Runtime/ParticleSystem/SolveCubic.h"
#include "Tests/Runtime/ParticleSystem/ParticleCurveTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace curve_integral_tests
{
// Simpson's rule in double precision over the general evaluator, once and
// twice integrated, at t.
struct NumericIntegral
{
    double once;
    double twice;
};

// Gets both integrals in one pass, since integrating f twice from 0 to t equals integrating (t -
// x) f(x) once. For f = 1 and t = 1 that gives 1 and 0.5. At t = 0 the step is 0 and both results
// are 0.
NumericIntegral Integrate(const AnimationCurve& curve, double multiplier, double t)
{
    // Must be even: Simpson's rule takes the intervals in pairs.
    const int steps = 1000;
    const double h = t / steps;
    AnimationCurve::Cache cache;
    const auto f = [&](double x) { return double(curve.Evaluate(float(x), &cache)) * multiplier; };
    // The first integral by Simpson, the second as the integral of (t - x) f(x).
    double once = 0.0, twice = 0.0;
    for (int i = 0; i <= steps; ++i)
    {
        const double x = i * h;
        // Weights run 1, 4, 2, 4, ..., 4, 1. For 1000 steps they add up to 2 + 500 * 4 + 499 * 2 =
        // 3000, so multiplying by h / 3 gives back 1000 h = t for a constant 1.
        const double w = (i == 0 || i == steps) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        once += w * f(x);
        twice += w * (t - x) * f(x);
    }
    return {once * h / 3.0, twice * h / 3.0};
}

TEST(PiecewiseCubicCurve, LeadingAndTrailingConstantSegments)
{
    // The first key is at 0.2, so a constant segment has to cover 0 to 0.2. It holds the key's
    // value times the multiplier, 3 * 2 = 6. Coefficients run from the cubic term at index 0 to
    // the constant at index 3.
    PiecewiseCubicCurve late;
    ASSERT_TRUE(late.Build(MakeCurve({Keyframe(0.2f, 3.0f), Keyframe(1.0f, 1.0f)}), 2.0f));
    ASSERT_EQ(late.segmentCount, 2);
    EXPECT_EQ(late.endTimes[0], 0.2f);
    EXPECT_EQ(late.endTimes[1], 1.01f);
    EXPECT_EQ(late.coefficients[0][0], 0.0f);
    EXPECT_EQ(late.coefficients[0][3], 6.0f) << "the constant is multiplied too";
    EXPECT_NE(late.coefficients[1][0], 0.0f);

    // The mirrored case: the keys stop at 0.5, so a second segment holds the last value, 4, up to
    // 1.01 with no linear term.
    PiecewiseCubicCurve early;
    ASSERT_TRUE(early.Build(MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(0.5f, 4.0f)}), 1.0f));
    ASSERT_EQ(early.segmentCount, 2);
    EXPECT_EQ(early.endTimes[0], 0.5f);
    EXPECT_EQ(early.endTimes[1], 1.01f);
    EXPECT_EQ(early.coefficients[1][3], 4.0f);
    EXPECT_EQ(early.coefficients[1][2], 0.0f);

    // A curve without keys still builds, as one segment of constant 1 times the multiplier.
    PiecewiseCubicCurve none;
    ASSERT_TRUE(none.Build(MakeCurve({}), 5.0f));
    EXPECT_EQ(none.segmentCount, 1);
    EXPECT_EQ(none.coefficients[0][3], 5.0f);
}

// Spreads the keys evenly from first to 1, with values alternating 0, 1, 0, ... The count must be
// at least 2, because the spacing divides by count - 1.
AnimationCurve EvenKeys(int count, float first = 0.0f)
{
    AnimationCurve curve;
    for (int i = 0; i < count; ++i)
        curve.AddKey(Keyframe(first + (1.0f - first) * float(i) / float(count - 1), float(i % 2)));
    return curve;
}

// Keys alone don't decide the segment count. Ten keys from 0 to 1 make nine segments, one too
// many. Eight keys starting at 0.1 make seven plus the leading constant, which just fits, and a
// ninth key goes over.
TEST(PiecewiseCubicCurve, SupportChecksAndTheEightSegmentLimit)
{
    struct Case
    {
        const char* name;
        AnimationCurve curve;
        int preInfinity;
        int postInfinity;
        // A wrap mode matters only on a side where the keys stop short of 0 or 1, and a curve with
        // no keys gives 0 even when both sides repeat.
        int expected;
    } cases[] = {
        {"no keys", MakeCurve({}), kInternalWrapModeRepeat, kInternalWrapModeRepeat, 0},
        {"first key at 0.1, loop before", MakeCurve({Keyframe(0.1f, 0.0f), Keyframe(1.0f, 1.0f)}), kInternalWrapModeRepeat,
         kInternalWrapModeClamp, 1},
        {"first key at 0.1, clamp before", MakeCurve({Keyframe(0.1f, 0.0f), Keyframe(1.0f, 1.0f)}), kInternalWrapModeClamp,
         kInternalWrapModeClamp, 0},
        {"last key at 0.9, ping-pong after", MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(0.9f, 1.0f)}), kInternalWrapModeClamp,
         kInternalWrapModePingPong, 2},
        {"stored 3 holds", MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(0.9f, 1.0f)}), 3, 3, 0},
        {"ten keys", EvenKeys(10), kInternalWrapModeClamp, kInternalWrapModeClamp, 3},
        {"eight keys after a leading constant", EvenKeys(8, 0.1f), kInternalWrapModeClamp, kInternalWrapModeClamp, 0},
        {"nine keys after a leading constant", EvenKeys(9, 0.1f), kInternalWrapModeClamp, kInternalWrapModeClamp, 3},
    };
    for (Case& c : cases)
    {
        c.curve.SetPreInfinity(c.preInfinity);
        c.curve.SetPostInfinity(c.postInfinity);
        EXPECT_EQ(CheckPiecewiseCubicSupport(c.curve), c.expected) << c.name;
        PiecewiseCubicCurve built;
        // Build refuses only a curve with too many segments. The wrap mode rows, 1 and 2, still
        // build, so a caller that cares about wrapping has to ask CheckPiecewiseCubicSupport.
        EXPECT_EQ(built.Build(c.curve, 1.0f), c.expected != kPiecewiseCubicTooManySegments) << c.name;
        EXPECT_LE(built.segmentCount, kPiecewiseCubicMaxSegments) << c.name;
    }
}

// Curves of every shape the builders meet, for holding integrals to numbers.
std::vector<AnimationCurve> IntegralCurves()
{
    // In turn: the line y = x, a curve that changes sign, one whose keys cover only 0.25 to 0.8
    // and so needs constants at both ends, and six alternating segments. Each must stay within
    // eight segments, as the integration test asserts that Build succeeds.
    return {
        MakeCurve({Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 1.0f)}),
        MakeCurve({Keyframe(0.0f, 1.0f, 0.0f, -3.0f), Keyframe(0.4f, -1.0f, 0.5f, 0.5f), Keyframe(1.0f, 2.0f, 2.0f, 0.0f)}),
        MakeCurve({Keyframe(0.25f, 2.0f), Keyframe(0.6f, -1.0f, 1.0f, 1.0f), Keyframe(0.8f, 0.5f)}),
        EvenKeys(7),
    };
}

TEST(PiecewiseCubicCurve, IntegralsMatchNumericIntegration)
{
    for (const AnimationCurve& curve : IntegralCurves())
    {
        PiecewiseCubicCurve once, twice;
        ASSERT_TRUE(once.Build(curve, 1.5f));
        // Copied before integrating, since each call below changes its own object and the two
        // evaluators need different forms.
        twice = once;
        once.Integrate();
        twice.DoubleIntegrate();
        // Includes key times such as 0.25, 0.4 and 0.8, where one segment hands over to the next
        // and an error in the carried-over integral would show.
        for (float t : {0.0f, 0.1f, 0.25f, 0.4f, 0.55f, 0.8f, 1.0f})
        {
            const NumericIntegral expected = Integrate(curve, 1.5, t);
            EXPECT_NEAR(once.EvaluateIntegral(t), expected.once, 1e-4) << curve.GetKeyCount() << " keys at " << t;
            EXPECT_NEAR(twice.EvaluateDoubleIntegral(t), expected.twice, 1e-4) << curve.GetKeyCount() << " keys at " << t;
        }
    }
}

TEST(PiecewiseCubicCurve, EvaluationPastTheEndAndWithoutSegments)
{
    PiecewiseCubicCurve curve;
    ASSERT_TRUE(curve.Build(MakeCurve({Keyframe(0.0f, 2.0f), Keyframe(1.0f, 2.0f)}), 1.0f));
    curve.Integrate();
    // The curve is a constant 2, so its integral is 2t. With all four lanes past the end the
    // result is held at 1, not 3; below, with only some past, 1.5 gives 3 and 2 gives 4. A lane's
    // result past the end therefore depends on its neighbours.
    const simd::Float4 allPast = curve.EvaluateIntegral4(simd::Splat(1.5f));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Lane(allPast, i), 1.0f);
    // Some past: those lanes extrapolate the last segment.
    const simd::Float4 some = curve.EvaluateIntegral4(simd::Set(0.5f, 1.5f, 0.25f, 2.0f));
    EXPECT_FLOAT_EQ(Lane(some, 0), 1.0f);
    EXPECT_FLOAT_EQ(Lane(some, 1), 3.0f);
    EXPECT_FLOAT_EQ(Lane(some, 2), 0.5f);
    EXPECT_FLOAT_EQ(Lane(some, 3), 4.0f);

    PiecewiseCubicCurve empty;
    // Twelve keys make eleven segments, so Build fails and leaves none. Evaluation must still
    // return a value, 1.
    EXPECT_FALSE(empty.Build(EvenKeys(12), 1.0f));
    EXPECT_EQ(empty.segmentCount, 0);
    EXPECT_EQ(Lane(empty.EvaluateDoubleIntegral4(simd::Splat(0.5f)), 2), 1.0f);
}

TEST(MinMaxSplitCubics, IntegralsMatchThePiecewiseForm)
{
    MinMaxCurve curve;
    curve.Reset(kMinMaxCurveTwoCurves, 2.0f);
    SetKeys(curve.GetMaxCurve(), {Keyframe(0.0f, 1.0f, 0.0f, -3.0f), Keyframe(0.4f, -1.0f, 0.5f, 0.5f), Keyframe(1.0f, 2.0f)});
    // The keys were changed through the reference from GetMaxCurve, so readiness is worked out
    // again before the split form is built.
    curve.RebuildReady();
    ASSERT_TRUE(curve.IsReady());
    MinMaxSplitCubics once, twice;
    once.Build(curve);
    twice = once;
    once.Integrate();
    twice.DoubleIntegrate();
    MinMaxPiecewiseCubics pieces, piecesTwice;
    ASSERT_TRUE(pieces.Build(curve));
    piecesTwice = pieces;
    pieces.Integrate();
    piecesTwice.DoubleIntegrate();
    // 0.4 is the middle key and 1 the end, so the forms are also compared where segments meet.
    const simd::Float4 t = simd::Set(0.1f, 0.4f, 0.7f, 1.0f);
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(Lane(EvaluateSplitIntegral4(once.halves[half], t), i), Lane(pieces.curves[half].EvaluateIntegral4(t), i), 1e-5);
            EXPECT_NEAR(Lane(EvaluateSplitDoubleIntegral4(twice.halves[half], t), i),
                        Lane(piecesTwice.curves[half].EvaluateDoubleIntegral4(t), i), 1e-5);
        }
}

// The ranges cover every time from 0 to 1, not just the end. A constant c integrates to c * t and
// then c * t * t / 2, both 0 at the start. So -3 and -1 give -3 to 0, although neither constant is
// 0, and -1.5 to 0 when integrated twice.
TEST(CurveRanges, ConstantsIncludeZero)
{
    struct Case
    {
        const char* name;
        uint16_t state;
        float minScalar;
        float scalar;
        MinMaxCurveRange integral;
        MinMaxCurveRange doubleIntegral;
    } cases[] = {
        {"constant -2", kMinMaxCurveConstant, 0.0f, -2.0f, {-2.0f, 0.0f}, {-1.0f, 0.0f}},
        {"constant 4", kMinMaxCurveConstant, 0.0f, 4.0f, {0.0f, 4.0f}, {0.0f, 2.0f}},
        {"constants 1 and 3", kMinMaxCurveTwoConstants, 1.0f, 3.0f, {0.0f, 3.0f}, {0.0f, 1.5f}},
        {"constants -3 and -1", kMinMaxCurveTwoConstants, -3.0f, -1.0f, {-3.0f, 0.0f}, {-1.5f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        curve.Reset(c.state, c.scalar);
        curve.SetMinScalar(c.minScalar);
        const MinMaxCurveRange once = GetIntegralRange(curve), twice = GetDoubleIntegralRange(curve);
        EXPECT_EQ(once.min, c.integral.min) << c.name;
        EXPECT_EQ(once.max, c.integral.max) << c.name;
        EXPECT_EQ(twice.min, c.doubleIntegral.min) << c.name;
        EXPECT_EQ(twice.max, c.doubleIntegral.max) << c.name;
    }
}

TEST(CurveRanges, CurvesThroughBothForms)
{
    // A linear ramp 0 to 1 integrates to 1/2 at the end, exactly; the
    // piecewise form's last segment runs on to 1.01.
    MinMaxCurve ramp;
    ramp.Reset(kMinMaxCurveCurve, 1.0f);
    ASSERT_TRUE(ramp.IsReady());
    EXPECT_EQ(GetIntegralRange(ramp).min, 0.0f);
    EXPECT_EQ(GetIntegralRange(ramp).max, 0.5f);
    // Forces the piecewise path with the keys unchanged. Its range runs to 1.01, so the maximum
    // becomes 1.01 * 1.01 / 2, about 0.51.
    ramp.SetReady(false);
    EXPECT_EQ(GetIntegralRange(ramp).min, 0.0f);
    EXPECT_FLOAT_EQ(GetIntegralRange(ramp).max, 1.01f * 1.01f / 2.0f);

    // A velocity from 1 down to -1 crossing zero at 0.5: the integral turns
    // there at 0.25 and ends at 0, so only the turning point gives the maximum.
    MinMaxCurve turning;
    turning.Reset(kMinMaxCurveCurve, 1.0f);
    SetKeys(turning.GetMaxCurve(), {Keyframe(0.0f, 1.0f, -2.0f, -2.0f), Keyframe(1.0f, -1.0f, -2.0f, -2.0f)});
    for (bool ready : {true, false})
    {
        turning.SetReady(ready ? turning.BuildSplitCubics() : false);
        const MinMaxCurveRange range = GetIntegralRange(turning);
        EXPECT_NEAR(range.max, 0.25f, 1e-6f) << ready;
        // The velocity is 1 - 2t and its integral t - t * t. That is 0 at 1, but 1.01 - 1.0201 =
        // -0.0101 at the end of the piecewise form.
        EXPECT_NEAR(range.min, ready ? 0.0f : 1.01f - 1.01f * 1.01f, 1e-6f) << ready;
    }

    // Ranges against numbers over a table of curves: the sampled double
    // integral lies within the true range, the exact single one equals it.
    for (const AnimationCurve& keys : IntegralCurves())
    {
        MinMaxCurve curve;
        curve.Reset(kMinMaxCurveCurve, 1.0f);
        curve.GetMaxCurve() = keys;
        curve.RebuildReady();
        // Starting from 0 accounts for time 0, where both integrals are 0, so the loop can begin
        // at 1.
        double lo = 0.0, hi = 0.0, lo2 = 0.0, hi2 = 0.0;
        const double end = curve.IsReady() ? 1.0 : 1.01;
        for (int i = 1; i <= 200; ++i)
        {
            const NumericIntegral n = Integrate(keys, 1.0, end * i / 200.0);
            lo = std::fmin(lo, n.once), hi = std::fmax(hi, n.once);
            lo2 = std::fmin(lo2, n.twice), hi2 = std::fmax(hi2, n.twice);
        }
        const MinMaxCurveRange once = GetIntegralRange(curve), twice = GetDoubleIntegralRange(curve);
        EXPECT_NEAR(once.min, lo, 2e-4) << keys.GetKeyCount();
        EXPECT_NEAR(once.max, hi, 2e-4) << keys.GetKeyCount();
        // One-sided on purpose: the double integral's range may be narrower than the sampled one,
        // but no wider beyond the tolerance.
        EXPECT_GE(twice.min, lo2 - 1e-4) << keys.GetKeyCount();
        EXPECT_LE(twice.max, hi2 + 1e-4) << keys.GetKeyCount();
    }
}

TEST(CurveRanges, CurvesTooLongForThePiecewiseFormAreIntegratedNumerically)
{
    MinMaxCurve curve;
    curve.Reset(kMinMaxCurveCurve, 1.0f);
    // Eleven segments, over the limit of eight. Each straight piece between 0 and 1 has area 1/22,
    // so the integral climbs steadily to about 0.5 and its minimum is the 0 at the start.
    curve.GetMaxCurve() = EvenKeys(12);
    curve.GetMaxCurve().SetLinearTangents();
    curve.RebuildReady();
    const MinMaxCurveRange range = GetIntegralRange(curve);
    EXPECT_NEAR(range.max, Integrate(curve.GetMaxCurve(), 1.0, 1.0).once, 1e-3);
    EXPECT_EQ(range.min, 0.0f);
}

TEST(CurveRanges, ValueRangeFindsTurningPoints)
{
    // 0 to 0 with slopes 4 and -4 peaks at 0.5 with value 1.
    const AnimationCurve hump = MakeCurve({Keyframe(0.0f, 0.0f, 4.0f, 4.0f), Keyframe(1.0f, 0.0f, -4.0f, -4.0f)});
    // Extends the range passed in, so Empty gives the curve's own range. The curve is 4t - 4t * t;
    // its keys are both 0, and only the turning point reveals the 1.
    const MinMaxCurveRange range = ExtendCurveValueRange(MinMaxCurveRange::Empty(), hump);
    EXPECT_FLOAT_EQ(range.max, 1.0f);
    EXPECT_EQ(range.min, 0.0f);

    // Without keys there is nothing to add, and the range comes back as it was.
    const MinMaxCurveRange kept = ExtendCurveValueRange({-5.0f, 5.0f}, MakeCurve({}));
    EXPECT_EQ(kept.min, -5.0f);
    EXPECT_EQ(kept.max, 5.0f);
}

// Coefficients go from the cubic term down to the constant, and roots come largest first: x^3 - x
// gives 1, 0, -1.
TEST(SolveCubic, RootsInOrder)
{
    float roots[3];
    ASSERT_EQ(SolveCubic(1.0f, 0.0f, -1.0f, 0.0f, roots), 3);
    EXPECT_NEAR(roots[0], 1.0f, 1e-6f);
    EXPECT_NEAR(roots[1], 0.0f, 1e-6f);
    EXPECT_NEAR(roots[2], -1.0f, 1e-6f);

    // Zero leading coefficients drop the degree. A bare constant has no roots, 2x - 1 has 0.5, x^2
    // - 4 has 2 and -2, and x^2 + 4 has none.
    EXPECT_EQ(SolveCubic(0.0f, 0.0f, 0.0f, 3.0f, roots), 0);
    ASSERT_EQ(SolveCubic(0.0f, 0.0f, 2.0f, -1.0f, roots), 1);
    EXPECT_EQ(roots[0], 0.5f);
    ASSERT_EQ(SolveCubic(0.0f, 1.0f, 0.0f, -4.0f, roots), 2);
    EXPECT_EQ(roots[0], 2.0f);
    EXPECT_EQ(roots[1], -2.0f);
    EXPECT_EQ(SolveCubic(0.0f, 1.0f, 0.0f, 4.0f, roots), 0);
    // One real root: x^3 + x - 2 at 1.
    ASSERT_EQ(SolveCubic(1.0f, 0.0f, 1.0f, -2.0f, roots), 1);
    EXPECT_NEAR(roots[0], 1.0f, 1e-6f);
    // A triple root has no angle.
    ASSERT_GE(SolveCubic(1.0f, 0.0f, 0.0f, 0.0f, roots), 1);
    EXPECT_EQ(roots[0], 0.0f);
}

TEST(CurveRanges, SpeedRangeToScaleOffset)
{
    // Maps the range onto 0 to 1: scale 1 / (6 - 2) = 0.25 and offset -2 * 0.25 = -0.5, so a speed
    // of 4 becomes 0.5.
    const SpeedScaleOffset s = SpeedRangeToScaleOffset({2.0f, 6.0f});
    EXPECT_EQ(s.scale, 0.25f);
    EXPECT_EQ(s.offset, -0.5f);
}
} // namespace curve_integral_tests
