#include <cmath>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleCurvePass.h"
#include "Runtime/ParticleSystem/Modules/ParticleModulePass.h"
#include "Runtime/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/PiecewiseCubicCurve.h"

namespace
{
constexpr uint32_t kRotationStream = 0x6AED452Eu;
constexpr uint32_t kRotationBySpeedStream = 0xDEC4AEA1u;
constexpr int kFallbackIntegralSteps = 64;

// The integral of the curve over normalized age 0 .. t with random value r,
// through its integrated cubics when they could be built, else sampled.
struct CurveIntegral
{
    const MinMaxCurve* curve;
    MinMaxPiecewiseCubics cubics;
    bool integrated = false;

    explicit CurveIntegral(const MinMaxCurve& c) : curve(&c)
    {
        if (!c.UsesCurves())
            return;
        // Building reads the curves only; the copy keeps the settings const.
        MinMaxCurve copy(c);
        integrated = cubics.Build(copy);
        if (integrated)
            cubics.Integrate();
    }

    float At(float t, float r) const
    {
        const uint16_t state = curve->GetState();
        if (state == kMinMaxCurveConstant)
            return curve->GetScalar() * t;
        if (state == kMinMaxCurveTwoConstants)
            return (curve->GetMinScalar() + r * (curve->GetScalar() - curve->GetMinScalar())) * t;
        if (integrated)
        {
            const float upper = cubics.curves[0].EvaluateIntegral(t);
            const float lower = curve->UsesMinCurve() ? cubics.curves[1].EvaluateIntegral(t) : upper;
            return lower + r * (upper - lower);
        }
        // Midpoint sums for curves too long for the cubic form.
        const float step = t / static_cast<float>(kFallbackIntegralSteps);
        float sum = 0.0f;
        for (int k = 0; k < kFallbackIntegralSteps; ++k)
            sum += curve->Evaluate((static_cast<float>(k) + 0.5f) * step, r);
        return sum * step;
    }
};
} // namespace

void RotationModule::Update(ParticleBuffer& buffer, float flipProbability, size_t first, size_t end) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &curve};
    AddParticleSpin(curves, separateAxes, ParticleCurveTime{}, kRotationStream, flipProbability, buffer, first, end);
}

void RotationModule::UpdateProcedural(ParticleBuffer& buffer, float flipProbability) const
{
    const int firstAxis = separateAxes && buffer.rotation3D ? 0 : 2;
    const MinMaxCurve* const curves[3] = {&x, &y, &curve};
    for (int a = firstAxis; a < 3; ++a)
    {
        const CurveIntegral integral(*curves[a]);
        float* rotation = buffer.rotation[a].data();
        for (size_t i = 0; i < buffer.Count(); ++i)
        {
            const uint32_t seed = buffer.randomSeed[i];
            const float sign = ParticleRandom01(seed, kParticleRotationDirectionStream, 1) > flipProbability ? 1.0f : -1.0f;
            // Exact division; an inverse lifetime of 0 (a life without end) turns nothing.
            const float inverse = buffer.inverseLifetime[i];
            const float lifetime = inverse != 0.0f ? 1.0f / inverse : 0.0f;
            const float t = buffer.age[i] * kParticleAgeToTime;
            rotation[i] += lifetime * sign * integral.At(t, ParticleRandom01(seed, kRotationStream, 1));
        }
    }
}

void RotationBySpeedModule::CheckConsistency()
{
    if (!(range.x + kParticleSpeedRangeGap < range.y))
        range.y = range.x + kParticleSpeedRangeGap;
}

void RotationBySpeedModule::Update(ParticleBuffer& buffer, float flipProbability, size_t first, size_t end) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &curve};
    const ParticleSpeedMap map(range);
    AddParticleSpin(curves, separateAxes, ParticleCurveTime{&map}, kRotationBySpeedStream, flipProbability, buffer, first, end);
}
