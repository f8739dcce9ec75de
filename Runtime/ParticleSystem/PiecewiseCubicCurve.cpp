/*
 * Converts an animation curve into at most eight cubics over normalized age and evaluates its
 * first or second integral for four times at once. Build must come first and leaves plain
 * coefficients; then exactly one of Integrate and DoubleIntegrate rewrites them in place and fills
 * the offsets the matching evaluator adds. Evaluation finds the segment of each lane, takes the
 * time since that segment's start and adds the integral gathered up to there.
 * MinMaxPiecewiseCubics runs the same steps on a pair of curves.
 */
#include "Runtime/ParticleSystem/PiecewiseCubicCurve.h"

#include <cstring>

#include "Runtime/ParticleSystem/CubicIntegration.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"

namespace
{
// A stored pre- or post-infinity as a wrap mode repeats for 0 (ping-pong)
// and 1 (loop); 2, 3 and everything else hold.
bool WrapRepeats(int32_t stored) { return stored == kInternalWrapModePingPong || stored == kInternalWrapModeRepeat; }

// Segments the curve becomes: n - 1 between keys, one more constant before
// a first key after 0 and after a last key before 1.
int NeededSegments(const AnimationCurve& curve)
{
    const int n = static_cast<int>(curve.GetKeyCount());
    if (n <= 1)
        return 1;
    // Keys at 0.2, 0.5 and 1.0 give 2 + 1 + 0 = 3 segments: a constant up to 0.2 and two cubics.
    return n - 1 + (curve.GetKey(0).time != 0.0f ? 1 : 0) + (curve.GetKey(n - 1).time != 1.0f ? 1 : 0);
}

void SetConstant(float (&c)[4], float value)
{
    c[0] = c[1] = c[2] = 0.0f;
    c[3] = value;
}

// x (d + x (c + x (b + x a))) with integrated coefficients.
float Integral(const float (&c)[4], float x) { return x * (c[3] + x * (c[2] + x * (c[1] + x * c[0]))); }

void ComputeIntegralOffsets(PiecewiseCubicCurve& curve)
{
    curve.integralOffsets[0] = 0.0f;
    for (int i = 0; i + 1 < curve.segmentCount; ++i)
    {
        // The factors go into a local copy because the curve still holds plain coefficients here.
        // Scaling the curve before this function runs would apply them twice. The last segment's
        // own integral is not needed, since no segment starts after it.
        float integrated[4];
        for (int j = 0; j < 4; ++j)
            integrated[j] = curve.coefficients[i][j] * kIntegrateFactors[j];
        const float length = curve.endTimes[i] - curve.SegmentStart(i);
        curve.integralOffsets[i + 1] = curve.integralOffsets[i] + Integral(integrated, length);
    }
}

void ScaleCoefficients(PiecewiseCubicCurve& curve, const float (&factors)[4])
{
    for (int i = 0; i < curve.segmentCount; ++i)
        for (int j = 0; j < 4; ++j)
            curve.coefficients[i][j] *= factors[j];
}

// Per lane, the first segment from the first one any lane reaches whose end
// is at or after the lane's time, else the last: its coefficients, offsets
// and start.
struct Segment4
{
    simd::Float4 c[4];
    simd::Float4 offset;
    simd::Float4 secondOffset;
    simd::Float4 start;
};

Segment4 FindSegments(const PiecewiseCubicCurve& curve, simd::Float4 t)
{
    using namespace simd;
    const int last = curve.segmentCount - 1;
    // Lanes start out in the last segment, so a time past every end keeps it. With ends 0.3, 0.6
    // and 1.01, a lane at 0.3 is first given segment 1 and then segment 0, which stays.
    Segment4 s;
    for (int j = 0; j < 4; ++j)
        s.c[j] = Splat(curve.coefficients[last][j]);
    s.offset = Splat(curve.integralOffsets[last]);
    s.secondOffset = Splat(curve.secondIntegralOffsets[last]);
    s.start = Splat(curve.SegmentStart(last));
    // Backwards, so the earliest segment that holds a lane wins.
    for (int k = last - 1; k >= 0; --k)
    {
        const Float4 inside = CmpLe(t, Splat(curve.endTimes[k]));
        // End times ascend, so when no lane ends by this segment, none can belong to an earlier
        // one.
        if (MoveMask(inside) == 0)
            break;
        for (int j = 0; j < 4; ++j)
            s.c[j] = Select(inside, Splat(curve.coefficients[k][j]), s.c[j]);
        s.offset = Select(inside, Splat(curve.integralOffsets[k]), s.offset);
        s.secondOffset = Select(inside, Splat(curve.secondIntegralOffsets[k]), s.secondOffset);
        s.start = Select(inside, Splat(curve.SegmentStart(k)), s.start);
    }
    return s;
}

bool NothingToEvaluate(const PiecewiseCubicCurve& curve, simd::Float4 t)
{
    // True only when all four lanes are past the last end; a single late lane among others is
    // still evaluated, with the last segment's cubic carried on. A scalar call fills four equal
    // lanes, so its time alone decides.
    return curve.segmentCount <= 0 ||
           simd::MoveMask(simd::CmpGt(t, simd::Splat(curve.endTimes[curve.segmentCount - 1]))) == 0xF;
}

// C3 + u (C2 + u (C1 + u C0)).
simd::Float4 SegmentPolynomial(const Segment4& s, simd::Float4 u)
{
    using namespace simd;
    return Add(s.c[3], Mul(u, Add(s.c[2], Mul(u, Add(s.c[1], Mul(u, s.c[0]))))));
}
} // namespace

int CheckPiecewiseCubicSupport(const AnimationCurve& curve)
{
    const size_t n = curve.GetKeyCount();
    if (n == 0)
        return kPiecewiseCubicSupported;
    int count = static_cast<int>(n) - 1;
    if (curve.GetKey(0).time != 0.0f)
    {
        // The segments outside the keys are constants, which cannot stand for a looping or
        // ping-pong curve, so such a wrap mode is reported before segments are counted.
        if (WrapRepeats(curve.GetPreInfinity()))
            return kPiecewiseCubicWrapsBeforeFirstKey;
        ++count;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
    {
        if (WrapRepeats(curve.GetPostInfinity()))
            return kPiecewiseCubicWrapsAfterLastKey;
        ++count;
    }
    return count > kPiecewiseCubicMaxSegments ? kPiecewiseCubicTooManySegments : kPiecewiseCubicSupported;
}

bool PiecewiseCubicCurve::Build(const AnimationCurve& curve, float multiplier)
{
    // Clearing first means a refused curve has segmentCount 0, for which the evaluators return
    // 1.0. The count is checked before any segment is written, which keeps the writes below inside
    // the eight slots.
    std::memset(this, 0, sizeof(*this));
    const int n = static_cast<int>(curve.GetKeyCount());
    if (NeededSegments(curve) > kPiecewiseCubicMaxSegments)
        return false;

    segmentCount = 1;
    endTimes[0] = kPiecewiseCubicLastEnd;
    if (n == 0)
    {
        // A curve without keys counts as the constant 1, so only the multiplier remains.
        SetConstant(coefficients[0], multiplier);
        return true;
    }
    if (n == 1)
    {
        SetConstant(coefficients[0], curve.GetKey(0).value * multiplier);
        return true;
    }

    int segment = 0;
    // Keys (0.25, 2) and (0.75, 4) with multiplier 3 become the constant 2 up to 0.25, a cubic up
    // to 0.75 and the constant 4 after it; the final loop turns the constants into 6 and 12.
    if (curve.GetKey(0).time != 0.0f)
    {
        SetConstant(coefficients[0], curve.GetKey(0).value);
        endTimes[0] = curve.GetKey(0).time;
        segment = 1;
    }
    for (int i = 0; i + 1 < n; ++i, ++segment)
    {
        const Keyframe& k0 = curve.GetKey(i);
        const Keyframe& k1 = curve.GetKey(i + 1);
        HermiteSegmentCoefficients(k0.time, k0.value, k0.outSlope, k1.time, k1.value, k1.inSlope, coefficients[segment]);
        endTimes[segment] = k1.time;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
    {
        SetConstant(coefficients[segment], curve.GetKey(n - 1).value);
        ++segment;
    }
    segmentCount = segment;
    // Replaces the last key's time of 1, or supplies the end that the trailing constant has not
    // set.
    endTimes[segmentCount - 1] = kPiecewiseCubicLastEnd;
    for (int i = 0; i < segmentCount; ++i)
        for (float& c : coefficients[i])
            c *= multiplier;
    return true;
}

void PiecewiseCubicCurve::Integrate()
{
    // The offsets need the plain coefficients, so they come before the scaling.
    ComputeIntegralOffsets(*this);
    ScaleCoefficients(*this, kIntegrateFactors);
}

void PiecewiseCubicCurve::DoubleIntegrate()
{
    ComputeIntegralOffsets(*this);
    ScaleCoefficients(*this, kDoubleIntegrateFactors);
    secondIntegralOffsets[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i)
    {
        // The order is fixed: first offsets from plain coefficients, then the scaling, then this
        // loop, which reads both results. Each step adds the first integral at the segment's start
        // times its length, plus the segment's own double integral.
        const float length = std::fmax(endTimes[i] - SegmentStart(i), 0.0f);
        const float* c = coefficients[i];
        secondIntegralOffsets[i + 1] =
            secondIntegralOffsets[i] + integralOffsets[i] * length + length * length * (c[3] + length * (c[2] + length * (c[1] + length * c[0])));
    }
}

simd::Float4 PiecewiseCubicCurve::EvaluateIntegral4(simd::Float4 t) const
{
    using namespace simd;
    if (NothingToEvaluate(*this, t))
        return Splat(1.0f);
    const Segment4 s = FindSegments(*this, t);
    const Float4 u = Sub(t, s.start);
    return Add(s.offset, Mul(u, SegmentPolynomial(s, u)));
}

simd::Float4 PiecewiseCubicCurve::EvaluateDoubleIntegral4(simd::Float4 t) const
{
    using namespace simd;
    if (NothingToEvaluate(*this, t))
        return Splat(1.0f);
    const Segment4 s = FindSegments(*this, t);
    const Float4 u = Sub(t, s.start);
    return Add(Add(s.secondOffset, Mul(u, s.offset)), Mul(Mul(u, u), SegmentPolynomial(s, u)));
}

float PiecewiseCubicCurve::EvaluateIntegral(float t) const { return simd::GetLane0(EvaluateIntegral4(simd::Splat(t))); }
float PiecewiseCubicCurve::EvaluateDoubleIntegral(float t) const { return simd::GetLane0(EvaluateDoubleIntegral4(simd::Splat(t))); }

bool MinMaxPiecewiseCubics::Build(MinMaxCurve& curve)
{
    if (!curves[0].Build(curve.GetMaxCurve(), curve.GetScalar()))
        return false;
    if (curve.UsesMinCurve())
        return curves[1].Build(curve.GetMinCurve(), curve.GetScalar());
    // Copied so that both entries can be evaluated without asking which state the curve is in.
    curves[1] = curves[0];
    return true;
}

void MinMaxPiecewiseCubics::Integrate()
{
    for (PiecewiseCubicCurve& c : curves)
        c.Integrate();
}

void MinMaxPiecewiseCubics::DoubleIntegrate()
{
    for (PiecewiseCubicCurve& c : curves)
        c.DoubleIntegrate();
}
