/*
 * Applies velocity, force, inherited emitter velocity and a speed limit to particles. Stepped
 * passes take a range in groups of four, evaluate the curves four wide and write back lane by
 * lane, while procedural passes compute the whole motion since birth from curve integrals.
 * Velocity and inheritance add to animatedVelocity and stepped force adds to velocity; the clamp
 * limits the sum of both but stores its correction in velocity alone. It therefore has to run
 * after the modules whose motion it is meant to limit.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/CurveRanges.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleCurveIntegral.h"
#include "Runtime/ParticleSystem/Modules/ParticleModulePass.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"

namespace
{
// A separate stream per module keeps one particle seed from giving the same draws in each of them.
// Stepped and procedural passes of a module share the stream, and changing a value changes the
// look of existing effects.
constexpr uint32_t kVelocityStream = 0xE0FBD834u;
constexpr uint32_t kClampVelocityStream = 0x13371337u;
constexpr uint32_t kForceStream = 0x12460F3Bu;
constexpr uint32_t kInheritStream = 0x33E627u;
// Compared with a squared speed, so it stands for a speed of 1e-15, below which no direction is
// derived.
constexpr float kTinySquare = 1e-30f;
constexpr float kInheritLimit = 100000.0f;

bool SimulatesInWorld(const ParticleMainSettings& settings) { return settings.moveWithTransform == kParticleSpaceWorld; }

Matrix3x3f ModuleToSimulation(const ParticleMainSettings& settings, const ParticleRuntimeState& state, bool inWorldSpace)
{
    Matrix3x3f m;
    // The particle scale enters here, for velocity and force. The clamp asks for its pair of
    // matrices without it.
    ComputeModuleSpaceMatrix(m, SimulatesInWorld(settings), inWorldSpace, state.emitterMatrix, state.inverseEmitterMatrix, state.particleScale);
    return m;
}

// The three axis curves of a group at its ages, each axis with its own
// random draw; every curve is evaluated in its own mode, so axes stored with
// different modes read what they hold.
struct AxisValues4
{
    // Indexed by axis, then lane. Lane gathers one particle's vector across the three rows for the
    // matrix.
    float v[3][4];
    AxisValues4(const MinMaxCurve* const (&curves)[3], simd::Float4 t, const simd::Float4 (&r)[3])
    {
        for (int a = 0; a < 3; ++a)
            simd::Store(v[a], curves[a]->Evaluate4(t, r[a]));
    }
    Vector3f Lane(int l) const { return {v[0][l], v[1][l], v[2][l]}; }
};

// The lanes of a four-wide value.
struct Lanes4
{
    float lane[4];
    explicit Lanes4(simd::Float4 value) { simd::Store(lane, value); }
};

void ParticleRandoms4(const ParticleBuffer& buffer, const ParticleGroup4& group, uint32_t stream, simd::Float4 (&out)[3])
{
    // Draw numbers start at 1 and follow the axes, matching the a + 1 used by the procedural
    // loops.
    for (uint32_t n = 0; n < 3; ++n)
        out[n] = ModuleRandoms4(buffer, group, stream, n + 1);
}

// A particle's lifetime in seconds; an inverse of 0 (a life without end) gives 0.
float Lifetime(const ParticleBuffer& buffer, size_t i)
{
    const float inverse = buffer.inverseLifetime[i];
    // Returning 0 for an endless life makes the procedural displacement 0 where the division would
    // give infinity.
    return inverse != 0.0f ? 1.0f / inverse : 0.0f;
}

// The box lifetime x range per axis (lifetime squared with `twice`), turned
// by the world-to-local matrix's rotation and scale for world-space curves.
void DisplacementBox(const MinMaxCurve* const (&curves)[3], bool twice, bool inWorldSpace, const Matrix4x4f& worldToLocal, float longestLifetime,
                     Vector3f& minimum, Vector3f& maximum)
{
    const float factor = twice ? longestLifetime * longestLifetime : longestLifetime;
    MinMaxAABB box;
    for (int a = 0; a < 3; ++a)
    {
        // The curves are const here and the range functions may rebuild the curve they receive, so
        // they work on a copy.
        MinMaxCurve copy(*curves[a]);
        const MinMaxCurveRange range = twice ? GetDoubleIntegralRange(copy) : GetIntegralRange(copy);
        box.m_Min[a] = factor * range.min;
        box.m_Max[a] = factor * range.max;
    }
    if (inWorldSpace)
    {
        Matrix4x4f turn = worldToLocal;
        // Only rotation and scale may act on a displacement; the emitter's position would push the
        // box away from zero.
        turn.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        MinMaxAABB turned;
        TransformAABBCorners(box, turn, turned);
        box = turned;
    }
    minimum = box.m_Min;
    maximum = box.m_Max;
}

// The size a over the limit l moved towards it by the share f of the excess.
float Limited(float a, float l, float f) { return a > l ? a + (l - a) * f : a; }
} // namespace

void VelocityModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first,
                            size_t end) const
{
    const Matrix3x3f m = ModuleToSimulation(settings, state, inWorldSpace);
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
        simd::Float4 r[3];
        ParticleRandoms4(buffer, group, kVelocityStream, r);
        const AxisValues4 values(curves, AgeTimes4(buffer, group), r);
        // A short last group has fewer lanes than four, and stopping at its count keeps the write
        // inside the range.
        for (int l = 0; l < group.lanes; ++l)
        {
            const Vector3f v = m.MultiplyVector3(values.Lane(l));
            for (int a = 0; a < 3; ++a)
                buffer.animatedVelocity[a][group.first + l] += v[a];
        }
    });
}

// The displacement added here covers the time from birth to the current age, not one step. It must
// be added once to a position that does not hold it yet, or the motion counts twice.
void VelocityModule::UpdateProcedural(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer) const
{
    const Matrix3x3f m = ModuleToSimulation(settings, state, inWorldSpace);
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    const ParticleCurveIntegral integrals[3] = {ParticleCurveIntegral(x), ParticleCurveIntegral(y), ParticleCurveIntegral(z)};
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        const uint32_t seed = buffer.randomSeed[i];
        const float t = buffer.age[i] * kParticleAgeToTime;
        const float lifetime = Lifetime(buffer, i);
        Vector3f moved, now;
        for (int a = 0; a < 3; ++a)
        {
            const float r = ParticleRandom01(seed, kVelocityStream, static_cast<uint32_t>(a + 1));
            // The integral runs over normalized age, and the lifetime turns it into seconds. A
            // constant 2 at t = 0.4 integrates to 0.8, and a lifetime of 5 makes that 4, the same
            // as 2 units per second for 2 seconds.
            moved[a] = lifetime * integrals[a].At(t, r);
            // The same draw serves value and integral, so the reported velocity belongs to the
            // path the particle took.
            now[a] = curves[a]->Evaluate(t, r);
        }
        moved = m.MultiplyVector3(moved);
        now = m.MultiplyVector3(now);
        for (int a = 0; a < 3; ++a)
        {
            buffer.position[a][i] += moved[a];
            buffer.animatedVelocity[a][i] += now[a];
        }
    }
}

void VelocityModule::CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& worldToLocal, float longestLifetime) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    // False selects the single integral: a velocity integrates once into a displacement.
    DisplacementBox(curves, false, inWorldSpace, worldToLocal, longestLifetime, minimum, maximum);
}

void ForceModule::UpdateProcedural(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer) const
{
    const Matrix3x3f m = ModuleToSimulation(settings, state, inWorldSpace);
    // The flag asks for the double integral as well, which DoubleAt needs for the position.
    const ParticleCurveIntegral integrals[3] = {ParticleCurveIntegral(x, true), ParticleCurveIntegral(y, true), ParticleCurveIntegral(z, true)};
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        const uint32_t seed = buffer.randomSeed[i];
        const float t = buffer.age[i] * kParticleAgeToTime;
        const float lifetime = Lifetime(buffer, i);
        Vector3f moved, gained;
        for (int a = 0; a < 3; ++a)
        {
            // The closed form needs one draw held for the whole life, so it comes from the seed,
            // whatever randomizePerFrame says.
            const float r = ParticleRandom01(seed, kForceStream, static_cast<uint32_t>(a + 1));
            // Two integrations over time bring in the lifetime twice. A constant force of 2 at t =
            // 0.4 has a double integral of 0.16; a lifetime of 5 gives 25 * 0.16 = 4, which equals
            // half of 2 times 2 seconds squared.
            moved[a] = lifetime * lifetime * integrals[a].DoubleAt(t, r);
            gained[a] = lifetime * integrals[a].At(t, r);
        }
        moved = m.MultiplyVector3(moved);
        gained = m.MultiplyVector3(gained);
        for (int a = 0; a < 3; ++a)
        {
            buffer.position[a][i] += moved[a];
            buffer.velocity[a][i] += gained[a];
        }
    }
}

void ForceModule::CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Matrix4x4f& worldToLocal, float longestLifetime) const
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    // True selects the double integral and the squared lifetime, since a force reaches the
    // position through the velocity.
    DisplacementBox(curves, true, inWorldSpace, worldToLocal, longestLifetime, minimum, maximum);
}

void InheritVelocityModule::CheckConsistency()
{
    // An unknown stored mode falls back to 0, the initial mode, so Update has two cases to tell
    // apart.
    if (m_Mode != 1)
        m_Mode = 0;
    m_Curve.SetScalar(std::clamp(m_Curve.GetScalar(), -kInheritLimit, kInheritLimit));
    // Comes last, so that whatever it prepares sees the clamped scalar.
    m_Curve.RebuildReady();
}

void InheritVelocityModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first,
                                   size_t end) const
{
    // In a local simulation the particles already follow the emitter through its transform, and
    // adding its velocity would count that motion twice.
    if (!SimulatesInWorld(settings))
        return;
    // Initial mode with constants was added to the velocity at emission.
    const bool current = m_Mode == 1;
    if (!current && !m_Curve.UsesCurves())
        return;
    // The initial mode reads emitter velocities stored per particle, which may be read only while
    // this flag is on. The current mode does not touch them.
    if (!current && !buffer.emitterVelocityOn)
        return;
    ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
        // One curve value scales all three axes: an emitter velocity of 3 and a value of 0.5 add
        // 1.5.
        const Lanes4 k(m_Curve.Evaluate4(AgeTimes4(buffer, group), ModuleRandoms4(buffer, group, kInheritStream)));
        for (int l = 0; l < group.lanes; ++l)
        {
            const size_t i = group.first + l;
            for (int a = 0; a < 3; ++a)
            {
                const float v = current ? state.emitterVelocity[a] : buffer.emitterVelocity[a][i];
                buffer.animatedVelocity[a][i] += v * k.lane[l];
            }
        }
    });
}

// Not const, because per-frame randomness advances the module's own generator. With that flag set,
// two ranges of one module must not be updated at the same time, and the way particles are split
// into ranges affects the draws they get.
void ForceModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first, size_t end,
                         float dt, const float* dts)
{
    const Matrix3x3f m = ModuleToSimulation(settings, state, inWorldSpace);
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
        simd::Float4 r[3];
        if (randomizePerFrame)
            for (simd::Float4& draw : r)
            {
                uint32_t bits[kRandomLaneCount];
                // One step yields a word per lane. A short group still uses up three full steps,
                // one per axis.
                StepRandomLanes(random, bits);
                draw = simd::Set(RandomBitsToUnit(bits[0]), RandomBitsToUnit(bits[1]), RandomBitsToUnit(bits[2]), RandomBitsToUnit(bits[3]));
            }
        else
            ParticleRandoms4(buffer, group, kForceStream, r);
        const AxisValues4 values(curves, AgeTimes4(buffer, group), r);
        for (int l = 0; l < group.lanes; ++l)
        {
            const size_t i = group.first + l;
            // The per-particle steps are counted from the start of the range, not of the buffer:
            // with first = 8, particle 10 reads dts[2].
            const float step = dts != nullptr ? dts[i - first] : dt;
            const Vector3f f = m.MultiplyVector3(values.Lane(l));
            for (int a = 0; a < 3; ++a)
                buffer.velocity[a][i] += step * f[a];
        }
    });
}

void ClampVelocityModule::CheckConsistency()
{
    dampen = dampen < 0.0f ? 0.0f : std::min(dampen, 1.0f);
    for (MinMaxCurve* limit : {&x, &y, &z, &magnitude})
    {
        // Speeds are never negative, so a negative limit has no meaning and becomes 0, which lets
        // dampening pull the speed down to rest.
        if (limit->GetScalar() < 0.0f)
            limit->SetScalar(0.0f);
        limit->RebuildReady();
    }
}

void ClampVelocityModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first,
                                 size_t end, float dt, const float* dts) const
{
    // A dampen written through a binding may lie outside 0..1; the power of
    // a negative base would spread NaN, so it is used clamped.
    const float keep = 1.0f - std::clamp(dampen, 0.0f, 1.0f);
    Matrix3x3f into, back;
    // The matrices stay unfilled when the limit is on the magnitude, because the call is then
    // skipped. They may be read only where converts is true.
    const bool converts =
        separateAxis && ComputeModuleSpaceMatrices(into, back, SimulatesInWorld(settings), inWorldSpace, state.emitterMatrix, state.inverseEmitterMatrix);
    const MinMaxCurve* const limits[3] = {&x, &y, &z};
    ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
        const simd::Float4 t = AgeTimes4(buffer, group);
        simd::Float4 r[3];
        ParticleRandoms4(buffer, group, kClampVelocityStream, r);
        // The magnitude shares draw 1 with the x axis. That does not correlate anything, since a
        // pass applies either the magnitude or the axis limits.
        const Lanes4 speedLimit(magnitude.Evaluate4(t, r[0]));
        float axisLimits[3][4] = {};
        if (separateAxis)
            for (int a = 0; a < 3; ++a)
                simd::Store(axisLimits[a], limits[a]->Evaluate4(t, r[a]));
        for (int l = 0; l < group.lanes; ++l)
        {
            const size_t i = group.first + l;
            const float step = dts != nullptr ? dts[i - first] : dt;
            // The share is defined per thirtieth of a second, so the result does not depend on the
            // step size. A dampen of 0.5 removes 0.5 of the excess in 1/30 s and 0.75 in 1/15 s,
            // the same as two short steps. A step of 0 gives 0 even at full dampen, as pow(0, 0)
            // is 1.
            const float f = 1.0f - std::pow(keep, 30.0f * step);
            const Vector3f animated(buffer.animatedVelocity[0][i], buffer.animatedVelocity[1][i], buffer.animatedVelocity[2][i]);
            Vector3f total(buffer.velocity[0][i] + animated.x, buffer.velocity[1][i] + animated.y, buffer.velocity[2][i] + animated.z);
            if (separateAxis)
            {
                if (converts)
                    total = into.MultiplyVector3(total);
                // The limit acts on the size and the sign is put back after: -10 with a limit of 4
                // and a share of 0.5 becomes -7.
                for (int a = 0; a < 3; ++a)
                    total[a] = std::copysign(Limited(std::fabs(total[a]), axisLimits[a][l], f), total[a]);
                // Has to undo the earlier conversion before the animated part, which is in
                // simulation space, is subtracted.
                if (converts)
                    total = back.MultiplyVector3(total);
            }
            else
            {
                const float n = total.x * total.x + total.y * total.y + total.z * total.z;
                const float speed = n > 0.0f ? std::sqrt(n) : 0.0f;
                const float limited = Limited(speed, speedLimit.lane[l], f);
                // Dividing by a vanishing speed would blow up, so such a total becomes exactly 0.
                // Otherwise the direction is kept: (6, 8, 0) fully limited to 5 becomes (3, 4, 0).
                const float inverse = n > kTinySquare ? 1.0f / speed : 0.0f;
                total = Vector3f(total.x * inverse * limited, total.y * inverse * limited, total.z * inverse * limited);
            }
            // The animated part stays as it is, so velocity absorbs the whole correction and may
            // change sign. Velocity 2 plus animated 8, fully limited to 4, leaves a velocity of
            // -4.
            for (int a = 0; a < 3; ++a)
                buffer.velocity[a][i] = total[a] - animated[a];
        }
    });
}
