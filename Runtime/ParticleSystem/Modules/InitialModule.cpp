/*
 * Gives new particles their start values and applies gravity at each step. Spawn fills rows
 * already added to the buffer, while SpawnProcedural rebuilds rows from an emission record,
 * already aged. Both draw in groups of four from the module's own generator, so the order and
 * number of draws decide what each particle looks like. Update leaves that generator alone and
 * takes its random values from the seed stored with each particle.
 */
#include "Runtime/ParticleSystem/Modules/InitialModule.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/ParticleSystem/Simulation/ParticleStepKernels.h"

namespace
{
constexpr float kMinimumLifetime = 0.00001f;
constexpr uint32_t kRotationDirectionStream = 0xFF2BB1A4u;
constexpr uint32_t kGravityModifierStream = 0xE2B7C3C3u;
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);

std::atomic<bool> s_WarnedNoPhysics{false};

// The curve at t for each lane, with the lane's next draw as its random value.
void SampleLanes(RandomState4& state, const MinMaxCurve& curve, float t, float out[kRandomLaneCount])
{
    uint32_t draws[kRandomLaneCount];
    // Steps all lanes whatever the curve's mode, so switching a curve to a constant doesn't shift
    // the draws after it.
    StepRandomLanes(state, draws);
    for (int lane = 0; lane < kRandomLaneCount; ++lane)
        out[lane] = curve.Evaluate(t, RandomBitsToUnit(draws[lane]));
}

// The draws after the seed and the lifetime, in their order: sizes,
// rotations, colour.
struct StartDraws
{
    float size[kRandomLaneCount];
    // Not initialised: sizeY and sizeZ hold values only when both the buffer and the module have
    // size3D set, so test both flags before reading.
    float sizeY[kRandomLaneCount];
    float sizeZ[kRandomLaneCount];
    float rotation[kRandomLaneCount];
    float rotationX[kRandomLaneCount] = {};
    float rotationY[kRandomLaneCount] = {};
    ColorRGBA32 colours[kRandomLaneCount];
};

// channel * tint / 255 rounded to nearest without a division. 128 and 128 give 16384 + 128 =
// 16512, then (16512 + 64) >> 8 = 64; a tint of 255 returns the channel unchanged.
uint8_t Tint(uint8_t channel, uint8_t tint)
{
    const uint32_t p = static_cast<uint32_t>(channel) * tint + 128u;
    return static_cast<uint8_t>((p + (p >> 8)) >> 8);
}

// Each value drawn takes one generator step for all four lanes. The 3D flags decide whether the
// extra steps happen, so turning one on changes the values drawn after it, and reordering the
// calls would change what a given seed produces.
void DrawStartValues(InitialModule& m, const ParticleBuffer& buffer, float t, StartDraws& d)
{
    SampleLanes(m.random, m.startSize, t, d.size);
    if (buffer.size3D && m.size3D)
    {
        SampleLanes(m.random, m.startSizeY, t, d.sizeY);
        SampleLanes(m.random, m.startSizeZ, t, d.sizeZ);
    }
    SampleLanes(m.random, m.startRotation, t, d.rotation);
    if (buffer.rotation3D && m.rotation3D)
    {
        SampleLanes(m.random, m.startRotationX, t, d.rotationX);
        SampleLanes(m.random, m.startRotationY, t, d.rotationY);
    }
    uint32_t colourDraws[kRandomLaneCount];
    StepRandomLanes(m.random, colourDraws);
    float colourTimes[kRandomLaneCount], colourRandoms[kRandomLaneCount];
    for (int lane = 0; lane < kRandomLaneCount; ++lane)
    {
        colourTimes[lane] = t;
        colourRandoms[lane] = RandomBitsToUnit(colourDraws[lane]);
    }
    m.startColor.Evaluate4(colourTimes, colourRandoms, d.colours);
}
// What the sub-emitter, custom data and lights modules keep per particle, zero.
void ClearModuleValues(ParticleBuffer& buffer, size_t i)
{
    for (int s = 0; s < buffer.subEmitterAccumulatorCount; ++s)
        buffer.subEmitterAccumulator[s][i] = 0.0f;
    // All components are cleared, also those past the count CustomDataModule writes, so the
    // unwritten ones read as 0.
    for (int channel = 0; channel < ParticleBuffer::kCustomDataChannels; ++channel)
        if (buffer.customDataOn[channel])
            for (ParticleFloats& component : buffer.customData[channel])
                component[i] = 0.0f;
    if (buffer.lightsOn)
        buffer.lightBits.set(i, false);
}
} // namespace

void InitialModule::CheckConsistency()
{
    startLifetime.ClampScalar(0.05f, 100000.0f);
    startSpeed.ClampScalar(-100000.0f, 100000.0f);
    for (MinMaxCurve* size : {&startSize, &startSizeY, &startSizeZ})
        size->ClampScalar(0.0f, 100000.0f);
    gravityModifier.ClampScalar(-100000.0f, 100000.0f);
    // The cap keeps every size computed from the budget far inside 32 bits.
    maxNumParticles = std::clamp(maxNumParticles, 0, kMaxParticlesCap);
    randomizeRotationDirection = Clamp01(randomizeRotationDirection);
}

Vector3f InitialModule::GetGravity() const
{
    // With no gravity wanted, physics isn't asked and the warning below can't appear.
    if (gravityModifier.GetScalar() == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    if (IPhysics* physics = GetIPhysics())
        return physics->GetGravity();
    // exchange returns the old value, so just one caller sees false and prints, even if several
    // threads arrive together.
    if (!s_WarnedNoPhysics.exchange(true))
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value  of 9.81m/sec/sec "
                      "for gravity. Disable stripping in Player Settings to fix this.");
    return kDefaultGravity;
}

// Writes rows first up to buffer.Count(), so the buffer must have grown before the call. Particles
// start at the emitter's origin with a unit velocity along its z axis; startSpeed is not applied
// here. lengthInSec must not be 0, since the time is divided by it.
void InitialModule::Spawn(const ParticleMainSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& emitterMatrix, size_t first, float time)
{
    const float t = time / settings.lengthInSec;
    const Vector3f position = emitterMatrix.GetPosition();
    Vector3f direction = emitterMatrix.GetAxisZ();
    const float lengthSquared = SqrMagnitude(direction);
    // A matrix scaled to zero has no axis to normalise; the velocity is then zero rather than NaN.
    direction = lengthSquared > 1e-30f ? direction / Sqrt(lengthSquared) : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f axis = SqrMagnitude(overrideAxis) > 0.00001f ? overrideAxis : Vector3f(0.0f, 0.0f, 1.0f);
    const size_t count = buffer.Count();
    for (size_t group = first; group < count; group += kRandomLaneCount)
    {
        // The last group may be only partly used: 6 particles take two groups, and the generator
        // moves on as for 8.
        const size_t lanes = std::min<size_t>(kRandomLaneCount, count - group);
        uint32_t seeds[kRandomLaneCount];
        float lifetime[kRandomLaneCount];
        StepRandomLanes(random, seeds);
        SampleLanes(random, startLifetime, t, lifetime);
        StartDraws d;
        DrawStartValues(*this, buffer, t, d);
        for (size_t lane = 0; lane < lanes; ++lane)
        {
            const size_t i = group + lane;
            // Taken from the particle's own seed, so it costs no generator step. A value above the
            // threshold keeps the sign and any other flips it, so 0.25 flips about a quarter of
            // the particles. One sign covers all axes.
            const float sign = ParticleRandom01(seeds[lane], kRotationDirectionStream, 1) > randomizeRotationDirection ? 1.0f : -1.0f;
            for (int a = 0; a < 3; ++a)
            {
                buffer.position[a][i] = position[a];
                buffer.velocity[a][i] = direction[a];
                buffer.animatedVelocity[a][i] = 0.0f;
            }
            buffer.randomSeed[i] = seeds[lane];
            buffer.age[i] = 0.0f;
            buffer.inverseLifetime[i] = 1.0f / std::max(lifetime[lane], kMinimumLifetime);
            const float x = overrideSize.x * std::max(0.0f, d.size[lane]);
            buffer.size[0][i] = x;
            if (buffer.size3D)
            {
                buffer.size[1][i] = overrideSize.y * (size3D ? std::max(0.0f, d.sizeY[lane]) : x);
                buffer.size[2][i] = overrideSize.z * (size3D ? std::max(0.0f, d.sizeZ[lane]) : x);
            }
            if (buffer.currentSizeOn)
                for (int a = 0; a < (buffer.size3D ? 3 : 1); ++a)
                    buffer.currentSize[a][i] = buffer.size[a][i];
            // Without 3D rotation only the z angle is kept, at index 2, which is why the angular
            // velocity loop below then starts there.
            buffer.rotation[2][i] = sign * (overrideRotation.z + d.rotation[lane]);
            if (buffer.rotation3D)
            {
                buffer.rotation[0][i] = rotation3D ? sign * (overrideRotation.x + d.rotationX[lane]) : 0.0f;
                buffer.rotation[1][i] = rotation3D ? sign * (overrideRotation.y + d.rotationY[lane]) : 0.0f;
            }
            if (buffer.angularVelocityOn)
                for (int a = buffer.rotation3D ? 0 : 2; a < 3; ++a)
                    buffer.angularVelocity[a][i] = 0.0f;
            for (int a = 0; a < 3; ++a)
            {
                if (buffer.emitterVelocityOn)
                    buffer.emitterVelocity[a][i] = 0.0f;
                if (buffer.noiseSumOn)
                    buffer.noiseSum[a][i] = 0.0f;
                if (buffer.noiseImpulseOn)
                    buffer.noiseImpulse[a][i] = 0.0f;
                if (buffer.rotationAxisOn)
                    buffer.rotationAxis[a][i] = axis[a];
            }
            const ColorRGBA32 c = d.colours[lane];
            buffer.color[i] = ColorRGBA32(Tint(c.r, overrideTint.r), Tint(c.g, overrideTint.g), Tint(c.b, overrideTint.b), Tint(c.a, overrideTint.a));
            ClearModuleValues(buffer, i);
            if (buffer.triggerBitsOn)
                buffer.triggerInsideBits.set(i, false);
        }
    }
}

// Gravity goes into the lasting velocity, while the animated velocity is only reset. This has to
// run before modules such as InheritVelocityModule, which add to the animated velocity: run later,
// it would wipe out what they added.
void InitialModule::Update(const ParticleMainSettings& settings, const Matrix4x4f& inverseEmitterMatrix, float cycleTime, ParticleBuffer& buffer,
                           size_t first, size_t end, float dt, const float* dts, bool rotationModules) const
{
    const float t = cycleTime / settings.lengthInSec;
    Vector3f g = GetGravity();
    // A local simulation keeps velocities in the emitter's space, so world gravity is turned into
    // it.
    if (settings.moveWithTransform != kParticleSpaceWorld)
        g = inverseEmitterMatrix.MultiplyVector3(g);
    const bool perParticle = gravityModifier.GetState() == kMinMaxCurveTwoCurves || gravityModifier.GetState() == kMinMaxCurveTwoConstants;
    if (perParticle)
    {
        for (size_t i = first; i < end; ++i)
        {
            // The same seed and stream give the same random value at each step, so a particle
            // keeps its place between the two curves without storing it.
            const float m = gravityModifier.Evaluate(t, ParticleRandom01(buffer.randomSeed[i], kGravityModifierStream, 1));
            const float step = dts != nullptr ? dts[i - first] : dt;
            for (int a = 0; a < 3; ++a)
                buffer.velocity[a][i] += g[a] * step * m;
        }
    }
    else if (SqrMagnitude(g) > 1e-8f)
    {
        // These modes have no range to pick from, so one factor serves all particles. With gravity
        // -9.81, a step of 0.02 and a factor of 0.5, each velocity changes by -0.0981.
        const float m = gravityModifier.Evaluate(t, 1.0f);
        for (int a = 0; a < 3; ++a)
        {
            // Gravity along one axis leaves the other two as they are.
            if (g[a] == 0.0f)
                continue;
            float* __restrict velocity = buffer.velocity[a].data();
            if (dts == nullptr)
                AddToParticleValues(velocity, first, end, g[a] * dt * m);
            else
                for (size_t i = first; i < end; ++i)
                    velocity[i] += g[a] * dts[i - first] * m;
        }
    }
    if (buffer.animatedVelocityInUse)
        for (int a = 0; a < 3; ++a)
            std::fill(buffer.animatedVelocity[a].data() + first, buffer.animatedVelocity[a].data() + end, 0.0f);
    if (buffer.angularVelocityOn && rotationModules)
        for (size_t i = first; i < end; ++i)
            for (int a = buffer.rotation3D ? 0 : 2; a < 3; ++a)
                buffer.angularVelocity[a][i] = 0.0f;
}

// Writes the record's particles from *counter on and advances it, so several records can follow
// one another. The buffer and sinceOut need room for up to record.count more rows. The override
// settings that Spawn applies are not used here.
void InitialModule::SpawnProcedural(const ParticleMainSettings& settings, ParticleBuffer& buffer, const Matrix4x4f& emitterMatrix,
                                    const Vector3f& emitterVelocity, const ParticlePendingEmission& record, size_t* counter, float* sinceOut)
{
    constexpr float kMinimumProceduralLifetime = 0.000001f;
    const float t = record.cycleTime / settings.lengthInSec;
    const Vector3f position = emitterMatrix.GetPosition();
    Vector3f direction = emitterMatrix.GetAxisZ();
    const float lengthSquared = SqrMagnitude(direction);
    direction = lengthSquared > 1e-30f ? direction / Sqrt(lengthSquared) : Vector3f(0.0f, 0.0f, 0.0f);
    const size_t count = static_cast<size_t>(std::max(record.count, 0));
    for (size_t group = 0; group < count; group += kRandomLaneCount)
    {
        const size_t lanes = std::min<size_t>(kRandomLaneCount, count - group);
        float lifetime[kRandomLaneCount], since[kRandomLaneCount];
        // Lifetimes are drawn before anything else, as they decide whether the group needs its
        // other draws at all.
        SampleLanes(random, startLifetime, t, lifetime);
        bool anyAlive = false;
        for (size_t lane = 0; lane < lanes; ++lane)
        {
            const size_t j = group + lane;
            lifetime[lane] = std::max(lifetime[lane], kMinimumProceduralLifetime);
            // Time since birth. The first rateCount particles are spread out and the others share
            // the record's age: with age 1, interval 0.1 and carry 0.5, particle 2 gets 1 + 0.1 *
            // 2.5 = 1.25.
            since[lane] = record.age + (j < record.rateCount ? record.interval * (record.carry + static_cast<float>(j)) : 0.0f);
            anyAlive = anyAlive || lifetime[lane] - since[lane] > 0.0f;
        }
        // A group is dropped only when all its used lanes are dead. It then takes no rows and
        // costs a single generator step.
        if (!anyAlive)
            continue;
        uint32_t seeds[kRandomLaneCount];
        StepRandomLanes(random, seeds);
        StartDraws d;
        DrawStartValues(*this, buffer, t, d);
        for (size_t lane = 0; lane < lanes; ++lane)
        {
            const size_t i = *counter + lane;
            const float sign = ParticleRandom01(seeds[lane], kRotationDirectionStream, 1) > randomizeRotationDirection ? 1.0f : -1.0f;
            const float inverse = 1.0f / lifetime[lane];
            for (int a = 0; a < 3; ++a)
            {
                buffer.position[a][i] = position[a];
                buffer.velocity[a][i] = direction[a];
                buffer.animatedVelocity[a][i] = 0.0f;
                // In initial mode with curves, InheritVelocityModule multiplies this recorded
                // velocity, so it has to be in place before that module's Update.
                if (buffer.emitterVelocityOn)
                    buffer.emitterVelocity[a][i] = emitterVelocity[a];
                if (buffer.noiseSumOn)
                    buffer.noiseSum[a][i] = 0.0f;
                if (buffer.noiseImpulseOn)
                    buffer.noiseImpulse[a][i] = 0.0f;
                if (buffer.rotationAxisOn)
                    buffer.rotationAxis[a][i] = a == 2 ? 1.0f : 0.0f;
            }
            buffer.randomSeed[i] = seeds[lane];
            buffer.inverseLifetime[i] = inverse;
            // Age is a percentage of the lifetime: a lifetime of 4 with 1 passed gives (1 - 3 *
            // 0.25) * 100 = 25. A dead lane in a group with a living one still gets a row, and its
            // age is then 100 or more: lifetime 2 with 3 passed gives 150.
            buffer.age[i] = (1.0f - (lifetime[lane] - since[lane]) * inverse) * 100.0f;
            sinceOut[i] = since[lane];
            const float x = std::max(0.0f, d.size[lane]);
            buffer.size[0][i] = x;
            if (buffer.size3D)
            {
                buffer.size[1][i] = size3D ? std::max(0.0f, d.sizeY[lane]) : x;
                buffer.size[2][i] = size3D ? std::max(0.0f, d.sizeZ[lane]) : x;
            }
            if (buffer.currentSizeOn)
                for (int a = 0; a < (buffer.size3D ? 3 : 1); ++a)
                    buffer.currentSize[a][i] = buffer.size[a][i];
            buffer.rotation[2][i] = sign * d.rotation[lane];
            if (buffer.rotation3D)
            {
                buffer.rotation[0][i] = rotation3D ? sign * d.rotationX[lane] : 0.0f;
                buffer.rotation[1][i] = rotation3D ? sign * d.rotationY[lane] : 0.0f;
            }
            if (buffer.angularVelocityOn)
                for (int a = buffer.rotation3D ? 0 : 2; a < 3; ++a)
                    buffer.angularVelocity[a][i] = 0.0f;
            buffer.color[i] = d.colours[lane];
            ClearModuleValues(buffer, i);
        }
        *counter += lanes;
    }
}
