#include "Runtime/ParticleSystem/Modules/ForceModule.h"

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/MotionAxes.h"
#include "Runtime/ParticleSystem/Modules/MotionDisplacement.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

namespace
{
constexpr uint32_t kForceStream = 0x12460F3Bu;

// The group's steps: its own from `dts` (which starts at particle `first`), or `dt` for all.
simd::Float4 Steps4(const float* dts, float dt, size_t first, const ParticleGroup4& group)
{
    return dts != nullptr ? LoadGroup4(dts, ParticleGroup4{group.first - first, group.lanes}) : simd::Splat(dt);
}

// Three steps of every lane of the module's generator: lane i's outputs
// are the draws of the group's particle i.
void PerUpdateRandoms4(RandomState4& random, simd::Float4 (&r)[3])
{
    for (simd::Float4& draw : r)
    {
        uint32_t bits[kRandomLaneCount];
        StepRandomLanes(random, bits);
        draw = simd::Set(RandomBitsToUnit(bits[0]), RandomBitsToUnit(bits[1]), RandomBitsToUnit(bits[2]), RandomBitsToUnit(bits[3]));
    }
}
} // namespace

void ForceModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first, size_t end,
                         float dt, const float* dts)
{
    using namespace simd;
    const MotionMatrix4 m(settings, state, inWorldSpace);
    const MotionAxes axes(x, y, z);
    if (!randomizePerFrame && axes.Form() == MotionAxesForm::kConstant)
    {
        // One acceleration for every particle.
        const Vector3f f = m.matrix.MultiplyVector3(axes.Scalars());
        for (int a = 0; a < 3; ++a)
        {
            float* __restrict velocity = buffer.velocity[a].data();
            if (dts == nullptr)
                for (size_t i = first; i < end; ++i)
                    velocity[i] += dt * f[a];
            else
                for (size_t i = first; i < end; ++i)
                    velocity[i] += dts[i - first] * f[a];
        }
        return;
    }
    // With per-update draws the generator advances group by group, whatever
    // the curves' modes, so the ranges run in order.
    ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
        Float4 r[3] = {};
        if (randomizePerFrame)
            PerUpdateRandoms4(random, r);
        else if (axes.UsesRandoms())
            MotionRandoms4(buffer, group, kForceStream, r);
        Float4 f[3];
        axes.Evaluate4(MotionAgeTimes4(buffer, group), r, f);
        m.Apply(f);
        const Float4 step = Steps4(dts, dt, first, group);
        for (int a = 0; a < 3; ++a)
            AddToGroup4(buffer.velocity[a].data(), group, Mul(step, f[a]));
    });
}

void ForceModule::UpdateProcedural(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer) const
{
    using namespace simd;
    const MotionMatrix4 m(settings, state, inWorldSpace);
    const MotionAxes axes(x, y, z);
    const MotionAxisIntegrals integrals(axes, true);
    ForEachGroup4(0, buffer.Count(), [&](const ParticleGroup4& group) {
        Float4 r[3] = {};
        if (axes.UsesRandoms())
            MotionRandoms4(buffer, group, kForceStream, r);
        const Float4 t = MotionAgeTimes4(buffer, group);
        const Float4 lifetime = Lifetimes4(buffer, group);
        const Float4 lifetimeSquared = Mul(lifetime, lifetime);
        // As if the force had acted since emission: the double integral
        // moves the particle, the single one adds to its velocity.
        Float4 moved[3], gained[3];
        integrals.Twice4(t, r, moved);
        integrals.Once4(t, r, gained);
        for (int a = 0; a < 3; ++a)
        {
            moved[a] = Mul(lifetimeSquared, moved[a]);
            gained[a] = Mul(lifetime, gained[a]);
        }
        m.Apply(moved);
        m.Apply(gained);
        for (int a = 0; a < 3; ++a)
        {
            AddToGroup4(buffer.position[a].data(), group, moved[a]);
            AddToGroup4(buffer.velocity[a].data(), group, gained[a]);
        }
    });
}

void ForceModule::CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& worldToLocal, float longestLifetime) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    MotionDisplacementBox(curves, true, inWorldSpace, worldToLocal, longestLifetime, minimum, maximum);
}
