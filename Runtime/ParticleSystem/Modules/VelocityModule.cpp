/*
 * Adds the velocity curves to the particles, either step by step or in closed form. Both ways
 * build the same matrix and axes helpers, evaluate four particles at a time, turn the result into
 * the simulation space and add it to the animated velocity. They draw their randoms from the same
 * stream constant, so a particle has the same randoms in both. The closed form also moves the
 * positions.
 */
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/MotionAxes.h"
#include "Runtime/ParticleSystem/Modules/MotionDisplacement.h"

namespace
{
constexpr uint32_t kVelocityStream = 0xE0FBD834u;
} // namespace

void VelocityModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first,
                            size_t end) const
{
    const MotionMatrix4 m(settings, state, inWorldSpace);
    const MotionAxes axes(x, y, z);
    // Constants need neither ages nor randoms, so the matrix is applied once here instead of once
    // per group.
    if (axes.Form() == MotionAxesForm::kConstant)
    {
        // One vector for every particle, whatever its age.
        const Vector3f v = m.matrix.MultiplyVector3(axes.Scalars());
        for (int a = 0; a < 3; ++a)
        {
            float* __restrict animated = buffer.animatedVelocity[a].data();
            for (size_t i = first; i < end; ++i)
                animated[i] += v[a];
        }
        return;
    }
    ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
        simd::Float4 r[3] = {};
        // Curves without a random part skip the generators, and the zeros in r stand in for the
        // draws.
        if (axes.UsesRandoms())
            MotionRandoms4(buffer, group, kVelocityStream, r);
        simd::Float4 v[3];
        axes.Evaluate4(MotionAgeTimes4(buffer, group), r, v);
        m.Apply(v);
        for (int a = 0; a < 3; ++a)
            AddToGroup4(buffer.animatedVelocity[a].data(), group, v[a]);
    });
}

void VelocityModule::UpdateProcedural(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer) const
{
    using namespace simd;
    const MotionMatrix4 m(settings, state, inWorldSpace);
    const MotionAxes axes(x, y, z);
    const MotionAxisIntegrals integrals(axes, false);
    ForEachGroup4(0, buffer.Count(), [&](const ParticleGroup4& group) {
        simd::Float4 r[3] = {};
        if (axes.UsesRandoms())
            MotionRandoms4(buffer, group, kVelocityStream, r);
        const Float4 t = MotionAgeTimes4(buffer, group);
        const Float4 lifetime = Lifetimes4(buffer, group);
        // The distance moved since emission, and the velocity now.
        Float4 moved[3], now[3];
        // The integral runs over the age as a fraction of the lifetime, hence the multiplication
        // below. A constant 2 at half of a 4 second life integrates to 1, and 1 x 4 is the 4 units
        // moved in 2 seconds.
        integrals.Once4(t, r, moved);
        axes.Evaluate4(t, r, now);
        for (Float4& axis : moved)
            axis = Mul(lifetime, axis);
        // The matrix does not depend on the age, so turning the finished integral equals
        // integrating turned velocities.
        m.Apply(moved);
        m.Apply(now);
        for (int a = 0; a < 3; ++a)
        {
            AddToGroup4(buffer.position[a].data(), group, moved[a]);
            AddToGroup4(buffer.animatedVelocity[a].data(), group, now[a]);
        }
    });
}

void VelocityModule::CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& worldToLocal, float longestLifetime) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    MotionDisplacementBox(curves, false, inWorldSpace, worldToLocal, longestLifetime, minimum, maximum);
}
