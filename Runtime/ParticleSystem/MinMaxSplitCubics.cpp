/*
 * Integrates two-segment cubic curves over time in closed form, once or twice. Build copies the
 * coefficients, then one of Integrate or DoubleIntegrate scales them in place, and the matching
 * evaluator supplies the missing powers of time. Scaling again without a new Build would apply the
 * factors twice.
 */
#include "Runtime/ParticleSystem/MinMaxSplitCubics.h"

#include "Runtime/ParticleSystem/CubicIntegration.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"

namespace
{
void CopyForm(const SplitCubicCurve& form, MinMaxSplitCubics::Half& half)
{
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 4; ++j)
            half.segment[s][j] = form.segment[s][j];
    half.split = form.split;
    half.integralAtSplit = 0.0f;
}

void Scale(MinMaxSplitCubics::Half& half, const float (&factors)[4])
{
    for (auto& segment : half.segment)
        for (int j = 0; j < 4; ++j)
            segment[j] *= factors[j];
}

// d + x (c + x (b + x a)) of one segment, four lanes.
simd::Float4 HalfPolynomial(const float (&c)[4], simd::Float4 x)
{
    using namespace simd;
    return Add(Splat(c[3]), Mul(x, Add(Splat(c[2]), Mul(x, Add(Splat(c[1]), Mul(x, Splat(c[0])))))));
}
} // namespace

void MinMaxSplitCubics::Build(const MinMaxCurve& curve)
{
    // The getters dereference the curve blocks unchecked, so the curve's state must be one that
    // uses curves.
    CopyForm(curve.GetMaxSplitCubic(), halves[0]);
    CopyForm(curve.UsesMinCurve() ? curve.GetMinSplitCubic() : curve.GetMaxSplitCubic(), halves[1]);
}

void MinMaxSplitCubics::Integrate()
{
    for (Half& half : halves)
        Scale(half, kIntegrateFactors);
}

void MinMaxSplitCubics::DoubleIntegrate()
{
    for (Half& half : halves)
    {
        // The integral at the split needs the unscaled coefficients, so it is taken before Scale.
        const float* c = half.segment[0];
        const float s = half.split;
        half.integralAtSplit = s * (c[3] + s * (c[2] / 2.0f + s * (c[1] / 3.0f + s * c[0] / 4.0f)));
        Scale(half, kDoubleIntegrateFactors);
    }
}

simd::Float4 EvaluateSplitIntegral4(const MinMaxSplitCubics::Half& half, simd::Float4 t)
{
    using namespace simd;
    const Float4 split = Splat(half.split);
    const Float4 x0 = Min(t, split);
    // The second segment runs on time since the split, held at 0 before it. With both segments a
    // constant 2, split 0.4 and t 0.7, the sum is 0.4 * 2 + 0.3 * 2 = 1.4.
    const Float4 x1 = Max(Sub(t, split), Splat(0.0f));
    return Add(Mul(x0, HalfPolynomial(half.segment[0], x0)), Mul(x1, HalfPolynomial(half.segment[1], x1)));
}

simd::Float4 EvaluateSplitDoubleIntegral4(const MinMaxSplitCubics::Half& half, simd::Float4 t)
{
    using namespace simd;
    const Float4 split = Splat(half.split);
    const Float4 x0 = Min(t, split);
    const Float4 u = Max(Sub(t, split), Splat(0.0f));
    // Past the split, the first integral reached there keeps adding linearly. For the same
    // constant 2, that is 0.3 * 0.8 + 0.16 * 1 + 0.09 * 1 = 0.49, which is t squared.
    return Add(Add(Mul(u, Splat(half.integralAtSplit)), Mul(Mul(x0, x0), HalfPolynomial(half.segment[0], x0))),
               Mul(Mul(u, u), HalfPolynomial(half.segment[1], u)));
}
