#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"

#include <algorithm>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/MotionAxes.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"

namespace
{
constexpr uint32_t kInheritStream = 0x33E627u;
constexpr float kInheritLimit = 100000.0f;
} // namespace

void InheritVelocityModule::CheckConsistency()
{
    // Only current (1) and initial (0) exist; anything else reads as initial.
    if (m_Mode != 1)
        m_Mode = 0;
    m_Curve.SetScalar(std::clamp(m_Curve.GetScalar(), -kInheritLimit, kInheritLimit));
    m_Curve.RebuildReady();
}

void InheritVelocityModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first,
                                   size_t end) const
{
    using namespace simd;
    // A local simulation moves with the emitter already.
    if (settings.moveWithTransform != kParticleSpaceWorld)
        return;
    // A binding cannot write the mode, but stored data read before the check may hold any.
    const bool current = m_Mode == 1;
    // Initial mode with constants was added to the velocity at emission; with
    // curves it needs the velocity recorded then.
    if (!current && (!m_Curve.UsesCurves() || !buffer.emitterVelocityOn))
        return;
    if (current && m_Curve.GetState() == kMinMaxCurveConstant)
    {
        // The emitter's velocity times the constant, once for every particle.
        const float k = m_Curve.GetScalar();
        for (int a = 0; a < 3; ++a)
        {
            const float v = state.emitterVelocity[a] * k;
            float* __restrict animated = buffer.animatedVelocity[a].data();
            for (size_t i = first; i < end; ++i)
                animated[i] += v;
        }
        return;
    }
    const bool draws = m_Curve.GetState() == kMinMaxCurveTwoConstants || m_Curve.GetState() == kMinMaxCurveTwoCurves;
    ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
        const Float4 r = draws ? ModuleRandoms4(buffer, group, kInheritStream) : Splat(0.0f);
        const Float4 k = m_Curve.Evaluate4(MotionAgeTimes4(buffer, group), r);
        for (int a = 0; a < 3; ++a)
        {
            const Float4 v = current ? Splat(state.emitterVelocity[a]) : LoadGroup4(buffer.emitterVelocity[a].data(), group);
            AddToGroup4(buffer.animatedVelocity[a].data(), group, Mul(v, k));
        }
    });
}
