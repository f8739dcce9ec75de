/*
 * Spins particles in two ways: the stepwise updates pick curves, a curve time and a random stream
 * and hand the work to AddParticleSpin, while the procedural update adds a closed-form angle
 * itself. The curves go in x, y, z order, so index 2 is z.
 */
#include <cmath>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleCurveIntegral.h"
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
} // namespace

void RotationModule::Update(ParticleBuffer& buffer, float flipProbability, size_t first, size_t end) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &curve};
    AddParticleSpin(curves, separateAxes, ParticleCurveTime{}, kRotationStream, flipProbability, buffer, first, end);
}

// The angle covers the whole age and is added, so the rotations must hold their starting values on
// entry; a second call would count the turn twice.
void RotationModule::UpdateProcedural(ParticleBuffer& buffer, float flipProbability) const
{
    const int firstAxis = separateAxes && buffer.rotation3D ? 0 : 2;
    const MinMaxCurve* const curves[3] = {&x, &y, &curve};
    for (int a = firstAxis; a < 3; ++a)
    {
        const ParticleCurveIntegral integral(*curves[a]);
        float* rotation = buffer.rotation[a].data();
        for (size_t i = 0; i < buffer.Count(); ++i)
        {
            const uint32_t seed = buffer.randomSeed[i];
            // The draw does not depend on the axis, so a flipped particle turns backwards on all
            // its axes.
            const float sign = ParticleRandom01(seed, kParticleRotationDirectionStream, 1) > flipProbability ? 1.0f : -1.0f;
            // Exact division; an inverse lifetime of 0 (a life without end) turns nothing.
            const float inverse = buffer.inverseLifetime[i];
            const float lifetime = inverse != 0.0f ? 1.0f / inverse : 0.0f;
            const float t = buffer.age[i] * kParticleAgeToTime;
            // The integral runs over normalised time, so the lifetime scales it to radians: a
            // constant 0.785 at half of a 4 second life gives 4 * 0.393 = 1.57.
            rotation[i] += lifetime * sign * integral.At(t, ParticleRandom01(seed, kRotationStream, 1));
        }
    }
}

void RotationBySpeedModule::CheckConsistency()
{
    // The negated test also replaces a NaN upper end.
    if (!(range.x + kParticleSpeedRangeGap < range.y))
        range.y = range.x + kParticleSpeedRangeGap;
}

void RotationBySpeedModule::Update(ParticleBuffer& buffer, float flipProbability, size_t first, size_t end) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &curve};
    // Passed on by address, so it must outlive the call below.
    const ParticleSpeedMap map(range);
    AddParticleSpin(curves, separateAxes, ParticleCurveTime{&map}, kRotationBySpeedStream, flipProbability, buffer, first, end);
}
