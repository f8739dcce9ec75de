#pragma once
#include <cstdint>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/PiecewiseCubicCurve.h"

// The integral (and, when asked, the double integral) of a curve over
// normalized age from 0 to t with random value r, through its integrated
// cubics when they could be built, else by midpoint sums. Built once per
// pass; the settings stay untouched.
struct ParticleCurveIntegral
{
    static constexpr int kFallbackSteps = 64;

    explicit ParticleCurveIntegral(const MinMaxCurve& c, bool twice = false) : curve(&c)
    {
        if (!c.UsesCurves())
            return;
        // Building reads the curves only; the copy keeps the settings const.
        MinMaxCurve copy(c);
        integrated = once.Build(copy);
        if (!integrated)
            return;
        if (twice)
            doubled = once;
        once.Integrate();
        if (twice)
            doubled.DoubleIntegrate();
    }

    float At(float t, float r) const
    {
        const uint16_t state = curve->GetState();
        if (state == kMinMaxCurveConstant)
            return curve->GetScalar() * t;
        if (state == kMinMaxCurveTwoConstants)
            return Constant(r) * t;
        if (integrated)
            return Mix(once.curves[0].EvaluateIntegral(t), once.curves[1].EvaluateIntegral(t), r);
        const float step = t / static_cast<float>(kFallbackSteps);
        float sum = 0.0f;
        for (int k = 0; k < kFallbackSteps; ++k)
            sum += curve->Evaluate((static_cast<float>(k) + 0.5f) * step, r);
        return sum * step;
    }

    // Only for an integral built with `twice`.
    float DoubleAt(float t, float r) const
    {
        const uint16_t state = curve->GetState();
        if (state == kMinMaxCurveConstant)
            return curve->GetScalar() * t * t * 0.5f;
        if (state == kMinMaxCurveTwoConstants)
            return Constant(r) * t * t * 0.5f;
        if (integrated)
            return Mix(doubled.curves[0].EvaluateDoubleIntegral(t), doubled.curves[1].EvaluateDoubleIntegral(t), r);
        const float step = t / static_cast<float>(kFallbackSteps);
        float sum = 0.0f;
        for (int k = 0; k < kFallbackSteps; ++k)
            sum += At((static_cast<float>(k) + 0.5f) * step, r);
        return sum * step;
    }

    // At and DoubleAt for four particles.
    simd::Float4 At4(simd::Float4 t, simd::Float4 r) const
    {
        return Integral4(t, r, t, &PiecewiseCubicCurve::EvaluateIntegral4, once, [this](float lt, float lr) { return At(lt, lr); });
    }
    simd::Float4 DoubleAt4(simd::Float4 t, simd::Float4 r) const
    {
        const simd::Float4 constantPart = simd::Mul(simd::Mul(t, t), simd::Splat(0.5f));
        return Integral4(t, r, constantPart, &PiecewiseCubicCurve::EvaluateDoubleIntegral4, doubled,
                         [this](float lt, float lr) { return DoubleAt(lt, lr); });
    }

private:
    // The integral of a constant c is c times constantPart; curves read the
    // integrated cubics, or the sums one lane at a time.
    template <typename One>
    simd::Float4 Integral4(simd::Float4 t, simd::Float4 r, simd::Float4 constantPart, simd::Float4 (PiecewiseCubicCurve::*integrated4)(simd::Float4) const,
                           const MinMaxPiecewiseCubics& cubics, One one) const
    {
        using namespace simd;
        const uint16_t state = curve->GetState();
        if (state == kMinMaxCurveConstant)
            return Mul(Splat(curve->GetScalar()), constantPart);
        if (state == kMinMaxCurveTwoConstants)
            return Mul(Constant4(r), constantPart);
        if (integrated)
            return Mix4((cubics.curves[0].*integrated4)(t), (cubics.curves[1].*integrated4)(t), r);
        return PerLane(t, r, one);
    }
    simd::Float4 Constant4(simd::Float4 r) const
    {
        using namespace simd;
        return Add(Splat(curve->GetMinScalar()), Mul(r, Splat(curve->GetScalar() - curve->GetMinScalar())));
    }
    simd::Float4 Mix4(simd::Float4 upper, simd::Float4 lowerCurve, simd::Float4 r) const
    {
        using namespace simd;
        const Float4 lower = curve->UsesMinCurve() ? lowerCurve : upper;
        return Add(lower, Mul(r, Sub(upper, lower)));
    }
    template <typename One>
    static simd::Float4 PerLane(simd::Float4 t, simd::Float4 r, One one)
    {
        float times[4], draws[4], values[4];
        simd::Store(times, t);
        simd::Store(draws, r);
        for (int l = 0; l < 4; ++l)
            values[l] = one(times[l], draws[l]);
        return simd::Load(values);
    }
    float Constant(float r) const { return curve->GetMinScalar() + r * (curve->GetScalar() - curve->GetMinScalar()); }
    // [0] is the upper curve; the lower is [1] with two curves, else the upper again.
    float Mix(float upper, float lowerCurve, float r) const
    {
        const float lower = curve->UsesMinCurve() ? lowerCurve : upper;
        return lower + r * (upper - lower);
    }

    const MinMaxCurve* curve;
    MinMaxPiecewiseCubics once;
    MinMaxPiecewiseCubics doubled;
    bool integrated = false;
};
