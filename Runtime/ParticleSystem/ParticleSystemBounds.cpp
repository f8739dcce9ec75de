#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/CurveRanges.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"

namespace
{
// Half the diagonal of a unit square, so a particle of size s fits in s x 0.71.
constexpr float kSizeMarginFactor = 0.71f;

float UpperEnd(const MinMaxCurve& curve) { return GetValueRange(curve).max; }

// The largest upper end of the first curve, or of all three with separate axes.
float LargestUpperEnd(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool threeAxes)
{
    return threeAxes ? std::max({UpperEnd(x), UpperEnd(y), UpperEnd(z)}) : UpperEnd(x);
}

} // namespace

float ParticleSystem::ComputeSizeMargin() const
{
    const ParticleModuleSet& m = *m_Modules;
    const InitialModule& initial = m.initial;
    float margin = LargestUpperEnd(initial.startSize, initial.startSizeY, initial.startSizeZ, initial.size3D) * kSizeMarginFactor;
    if (m.size.enabled)
        margin *= LargestUpperEnd(m.size.curve, m.size.y, m.size.z, initial.size3D);
    if (m.sizeBySpeed.enabled)
        margin *= LargestUpperEnd(m.sizeBySpeed.curve, m.sizeBySpeed.y, m.sizeBySpeed.z, initial.size3D);
    margin = std::max(margin, m_State->sizeBound);
    // The light's own range joins with the Lights module; 1 without a light.
    if (m.lights.enabled)
        margin *= std::max(m.lights.rangeCurve.GetScalar(), 1.0f);
    if (m_MainSettings->moveWithTransform == kParticleSpaceWorld)
    {
        const Vector3f& scale = m_State->particleScale;
        margin *= std::max({scale.x, scale.y, scale.z});
    }
    return margin;
}

void ParticleSystem::ComputeBounds()
{
    ParticleBuffer& buffer = *m_Particles;
    ParticleRuntimeState& state = *m_State;
    const ParticleMainSettings& settings = *m_MainSettings;
    const ParticleModuleSet& m = *m_Modules;
    Vector3f minimum(kFloatInfinity, kFloatInfinity, kFloatInfinity);
    Vector3f maximum(-kFloatInfinity, -kFloatInfinity, -kFloatInfinity);
    const auto encapsulate = [&minimum, &maximum](const Vector3f& p) {
        minimum = Vector3f(std::fmin(minimum.x, p.x), std::fmin(minimum.y, p.y), std::fmin(minimum.z, p.z));
        maximum = Vector3f(std::fmax(maximum.x, p.x), std::fmax(maximum.y, p.y), std::fmax(maximum.z, p.z));
    };
    if (!state.procedural || state.cullingBlocked)
    {
        // Stretched tails join with the renderer.
        // An axis at a time, so the loops run four or more lanes wide; a NaN
        // position is passed over as fmin and fmax would.
        const size_t count = buffer.Count();
        for (int a = 0; a < 3; ++a)
        {
            const float* __restrict p = buffer.position[a].data();
            float low = minimum[a], high = maximum[a];
            for (size_t i = 0; i < count; ++i)
            {
                low = p[i] < low ? p[i] : low;
                high = p[i] > high ? p[i] : high;
            }
            minimum[a] = low;
            maximum[a] = high;
        }
        // Trails reach back to their oldest points, recorded in world space
        // for a local system with worldSpace.
        if (m.trail.enabled && buffer.trailsOn)
        {
            const bool worldPoints = m.trail.worldSpace && settings.moveWithTransform != kParticleSpaceWorld;
            for (size_t i = 0; i < std::min(count, buffer.trails.SlotCount()); ++i)
                if (buffer.trails.Count(i) > 0)
                {
                    const Vector3f oldest = buffer.trails.Oldest(i).xyz();
                    encapsulate(worldPoints ? state.inverseEmitterMatrix.MultiplyPoint3(oldest) : oldest);
                }
        }
        if (count == 0)
            encapsulate(settings.moveWithTransform == kParticleSpaceWorld ? state.emitterMatrix.GetPosition() : Vector3f(0.0f, 0.0f, 0.0f));
    }
    else
    {
        const MinMaxCurveRange lifetime = GetValueRange(m.initial.startLifetime);
        const MinMaxCurveRange speed = GetValueRange(m.initial.startSpeed);
        float b0 = speed.min * lifetime.max;
        float b1 = speed.max * lifetime.max;
        encapsulate(Vector3f(0.0f, 0.0f, std::min({0.0f, b0, b1})));
        encapsulate(Vector3f(0.0f, 0.0f, std::max({0.0f, b0, b1})));
        if (m.shape.enabled)
            m.shape.CalculateProceduralBounds(minimum, maximum, state.shapeScale, b0, b1);
        Vector3f fall = m.initial.GetGravity() * (m.initial.gravityModifier.GetScalar() * lifetime.max * lifetime.max * 0.5f);
        if (settings.moveWithTransform != kParticleSpaceWorld)
            fall = state.inverseEmitterMatrix.MultiplyVector3(fall);
        for (int a = 0; a < 3; ++a)
            (fall[a] > 0.0f ? maximum[a] : minimum[a]) += fall[a];
        // The Velocity and then the Force module's displacement over the longest life.
        for (const bool force : {false, true})
        {
            if (!(force ? m.force.enabled : m.velocity.enabled))
                continue;
            Vector3f low, high;
            if (force)
                m.force.CalculateProceduralBounds(low, high, state.inverseEmitterMatrix, lifetime.max);
            else
                m.velocity.CalculateProceduralBounds(low, high, state.inverseEmitterMatrix, lifetime.max);
            minimum = minimum + low;
            maximum = maximum + high;
        }
    }
    const float margin = ComputeSizeMargin();
    const Vector3f grow(margin, margin, margin);
    minimum = minimum - grow;
    maximum = maximum + grow;
    const float bounds[6] = {minimum.x, minimum.y, minimum.z, maximum.x, maximum.y, maximum.z};
    std::copy(bounds, bounds + 6, state.localBounds);
}
