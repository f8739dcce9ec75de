/*
 * Scales particle sizes and adds spin from curves, four particles at a time, writing straight into
 * the store's arrays. Both passes return at once when the store does not keep their target array.
 * A shared helper picks each particle's curve time, from age or from mapped speed, and the random
 * values come from the particle's own seed.
 */
#include "Runtime/ParticleSystem/Modules/ParticleCurvePass.h"

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleModulePass.h"

namespace
{
simd::Float4 CurveTimes4(const ParticleBuffer& buffer, const ParticleGroup4& group, ParticleCurveTime time)
{
    return time.speed != nullptr ? SpeedTimes4(buffer, group, *time.speed) : AgeTimes4(buffer, group);
}
} // namespace

void ScaleParticleSizes(const MinMaxCurve* const (&curves)[3], ParticleCurveTime time, uint32_t stream, bool fromCurrent,
                        ParticleBuffer& buffer, size_t end)
{
    if (!buffer.currentSizeOn)
        return;
    const int axes = buffer.size3D ? 3 : 1;
    for (int a = 0; a < axes; ++a)
    {
        const MinMaxCurve& curve = *curves[a];
        // Reading the start size overwrites what earlier passes left in the target, so such a pass
        // has to run before those that multiply the current size further.
        const float* source = fromCurrent ? buffer.currentSize[a].data() : buffer.size[a].data();
        float* target = buffer.currentSize[a].data();
        // Negative factors draw nothing rather than a mirrored particle.
        if (curve.GetState() == kMinMaxCurveConstant)
        {
            // A constant needs neither times nor random draws. The comparison is also false for
            // NaN, so that gives a factor of 0.
            const float factor = curve.GetScalar() > 0.0f ? curve.GetScalar() : 0.0f;
            for (size_t i = 0; i < end; ++i)
                target[i] = source[i] * factor;
            continue;
        }
        ForEachGroup4(0, end, [&](const ParticleGroup4& group) {
            const simd::Float4 value = curve.Evaluate4(CurveTimes4(buffer, group, time), ModuleRandoms4(buffer, group, stream));
            const simd::Float4 factor = simd::Max(value, simd::Splat(0.0f));
            StoreParticles4(target, group, simd::Mul(LoadParticles4(source, group), factor));
        });
    }
}

void AddParticleSpin(const MinMaxCurve* const (&curves)[3], bool separateAxes, ParticleCurveTime time, uint32_t stream, float flipProbability,
                     ParticleBuffer& buffer, size_t first, size_t end)
{
    if (!buffer.angularVelocityOn)
        return;
    // Separate axes need the x and y arrays, which only 3D rotation keeps.
    const int firstAxis = separateAxes && buffer.rotation3D ? 0 : 2;
    ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
        const simd::Float4 t = CurveTimes4(buffer, group, time);
        const simd::Float4 r = ModuleRandoms4(buffer, group, stream);
        const simd::Float4 direction = ModuleRandoms4(buffer, group, kParticleRotationDirectionStream);
        // A draw equal to flipProbability flips as well: at 0.25, a draw of 0.25 gives -1 and 0.3
        // gives 1. One sign serves all axes of the particle.
        const simd::Float4 sign = simd::Select(simd::CmpGt(direction, simd::Splat(flipProbability)), simd::Splat(1.0f), simd::Splat(-1.0f));
        for (int a = firstAxis; a < 3; ++a)
        {
            float* spin = buffer.angularVelocity[a].data();
            const simd::Float4 value = curves[a]->Evaluate4(t, r);
            // This adds to what the array holds, so running the pass twice without resetting the
            // array doubles the spin.
            StoreParticles4(spin, group, simd::Add(LoadParticles4(spin, group), simd::Mul(sign, value)));
        }
    });
}
