/*
 * Turns events in the life of a parent particle into particles of another system. The parent's
 * world position, motion and inherited looks go into a request, the count comes from the target's
 * emission settings, and the target spawns that many at the parent's place. The new particles are
 * then stepped through the time the parent's system still has to run, with the same spawn and step
 * code a system uses for itself. Values lent to the target for one request must be put back before
 * it emits on its own.
 */
#include "Runtime/ParticleSystem/Simulation/SubEmitterEmission.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Modules/SubEmitterListing.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"

namespace
{
constexpr float kDeathEventTime = 0.0001f;
constexpr float kMinimumSubEmitterStep = 0.0001f;

Vector3f At(const ParticleFloats (&arrays)[3], size_t i) { return {arrays[0][i], arrays[1][i], arrays[2][i]}; }

// Three components with the per-axis group, else the one value three times.
Vector3f PerAxisOrRepeated(const ParticleFloats (&arrays)[3], bool perAxis, int single, size_t i)
{
    // Size passes 0 and rotation passes 2 as the single axis, because a particle without per-axis
    // rotation keeps its one angle in z.
    return perAxis ? At(arrays, i) : Vector3f(arrays[single][i], arrays[single][i], arrays[single][i]);
}

// The sub-emitter's emitter matrix for a request, in its simulation space:
// its emitter rotation turned so that +Z points along the parent's motion,
// at the parent's position, scaled by its particle scale.
Matrix4x4f RequestEmitterMatrix(const ParticleRuntimeState& state, bool isWorld, const Vector3f& position, const Vector3f& velocity)
{
    const float length = Magnitude(velocity);
    Matrix3x3f turn = Matrix3x3f::identity;
    // A parent at rest has no direction to point along, so the turn stays the identity and the
    // division by a near-zero length is avoided.
    if (length > 0.00001f)
        FromToRotation(Vector3f(0.0f, 0.0f, 1.0f), velocity / length, turn);
    Matrix3x3f rotation = turn;
    rotation *= state.emitterRotation;
    Matrix4x4f matrix;
    matrix.SetBasis(rotation.GetColumn(0), rotation.GetColumn(1), rotation.GetColumn(2), position);
    if (!isWorld)
    {
        // The matrix was built in world space; a sub-emitter that does not simulate there needs it
        // relative to its own emitter.
        Matrix4x4f local;
        MultiplyMatrices3x4(state.inverseEmitterMatrix, matrix, local);
        matrix = local;
    }
    matrix.Scale(state.particleScale);
    return matrix;
}
} // namespace

void GetParticleWorldState(const ParticleUpdateData& data, const ParticleBuffer& buffer, size_t particle, Vector3f& position, Vector3f& velocity)
{
    position = At(buffer.position, particle);
    // The motion added by modules is kept apart from the particle's own velocity, so the two are
    // summed to get what the particle really does.
    velocity = At(buffer.velocity, particle) + At(buffer.animatedVelocity, particle);
    if (data.mainSettings->moveWithTransform != kParticleSpaceWorld)
    {
        const Matrix4x4f& emitter = data.runtimeState->emitterMatrix;
        position = emitter.MultiplyPoint3(position);
        velocity = emitter.MultiplyVector3(velocity);
    }
}

void FillInheritedValues(SubEmitterEmitRequest& request, const ParticleBuffer& buffer, size_t particle, int32_t properties)
{
    // Whatever is not inherited gets a neutral value: white, size one, no rotation. These match
    // the values the target's overrides are reset to after a spawn.
    request.color = (properties & kSubEmitterInheritColor) != 0 ? buffer.color[particle] : ColorRGBA32(255, 255, 255, 255);
    request.size = Vector3f(1.0f, 1.0f, 1.0f);
    if ((properties & kSubEmitterInheritSize) != 0)
        request.size = PerAxisOrRepeated(buffer.currentSizeOn ? buffer.currentSize : buffer.size, buffer.size3D, 0, particle);
    request.rotation = request.rotationAxis = Vector3f(0.0f, 0.0f, 0.0f);
    if ((properties & kSubEmitterInheritRotation) != 0)
    {
        request.rotation = PerAxisOrRepeated(buffer.rotation, buffer.rotation3D, 2, particle);
        if (buffer.rotationAxisOn)
            request.rotationAxis = At(buffer.rotationAxis, particle);
    }
}

int64_t CountFromFirstBurst(const EmissionModule& emission, ParticleEmissionState& state)
{
    if (emission.m_BurstCount == 0)
        return 0;
    const int64_t low = emission.m_Bursts[0].minCount;
    const int64_t high = emission.m_Bursts[0].maxCount;
    // Both ends are included: 3 and 5 give a modulus of 3, so 3, 4 or 5. Equal ends give a modulus
    // of 1 and thus that count, though the generator still steps.
    if (low <= high)
        return low + static_cast<int64_t>(state.random.Get() % static_cast<uint64_t>(high - low + 1));
    if (low == high + 1)
        return low;
    // For a reversed pair the draw counts down from the larger value: 5 and 2 give a modulus of 2,
    // so 5 or 4.
    return low - static_cast<int64_t>(state.random.Get() % static_cast<uint64_t>(low - high - 1));
}

void ParticleSystem::EmitFromParticle(ParticleEmissionState& emission, const SubEmitterEntry& entry, ParticleUpdateData& data, const ParticleBuffer& buffer,
                                      int32_t kind, int64_t entryNumber, size_t particle, float a, float b, float c)
{
    SubEmitterEmitRequest request;
    request.emission = &emission;
    GetParticleWorldState(data, buffer, particle, request.position, request.velocity);
    int64_t index = entryNumber;
    // entryNumber counts within its own kind, while the request wants a place in one sequence of
    // birth, collision, then death entries. With two birth entries and one collision entry, death
    // entry 0 becomes 3.
    if (kind >= kSubEmitterCollision)
        index += data.birthCount;
    if (kind == kSubEmitterDeath)
        index += data.collisionCount;
    request.entryIndex = static_cast<int32_t>(index);
    FillInheritedValues(request, buffer, particle, entry.properties);
    request.timeStep = b;
    request.time = a;
    request.parentTime = data.runtimeState->accumulatedTime;
    ParticleSystem& target = *entry.system;
    const EmissionModule& targetEmission = target.GetModules().emission;
    if (kind != kSubEmitterBirth)
    {
        // Other events have no window to spread a rate over, so only the target's first burst sets
        // the count, and no burst means no particles.
        request.count = CountFromFirstBurst(targetEmission, emission);
        EmitSubEmitterParticles(target, request);
        return;
    }
    // Over the distance the parent moved in the step, then over the window's time.
    const uint32_t byDistance = targetEmission.CountOverDistance(emission, request.velocity, a, b, c);
    // All of these are rate particles, so both counts agree and each gets its own place along the
    // step.
    request.count = request.secondCount = byDistance;
    EmitSubEmitterParticles(target, request);
    uint32_t rateCount = 0;
    // The window ends at a and starts one step earlier, but not before 0: a = 0.01 with b = 0.02
    // covers 0 to 0.01. The request points at the same emission state, so each spawn must directly
    // follow its own count to see the matching spacing and carry.
    request.count = targetEmission.CountOverTime(emission, rateCount, std::max(a - b, 0.0f), a, c);
    request.secondCount = rateCount;
    EmitSubEmitterParticles(target, request);
}

void ParticleSystem::EmitSubEmitterParticles(ParticleSystem& subEmitter, const SubEmitterEmitRequest& request)
{
    ParticleModuleSet& modules = subEmitter.GetModules();
    float remaining = request.parentTime;
    // Particles that would die before the frame ends are not made.
    if (request.count <= 0 || remaining >= modules.initial.startLifetime.GetScalar())
        return;
    ParticleUpdateData data(subEmitter);
    const ParticleMainSettings& settings = *data.mainSettings;
    const ParticleRuntimeState& state = *data.runtimeState;
    const bool isWorld = settings.moveWithTransform == kParticleSpaceWorld;
    Vector3f velocity = request.velocity;
    const Matrix4x4f emitterMatrix = RequestEmitterMatrix(state, isWorld, request.position, velocity);
    if (!isWorld)
        velocity = state.inverseEmitterMatrix.MultiplyVector3(velocity);
    float step = StepSize(remaining, true, settings.useUnscaledTime);
    // A long wait is worked off in coarser steps: with 6 seconds remaining, a step of 0.02 and a
    // cycle of 5 seconds, the step grows to 0.2.
    step = BacklogStep(remaining, step, step, settings.lengthInSec);
    float cycleTime = request.time;
    if (settings.looping && settings.lengthInSec > 0.0f)
        cycleTime = std::fmod(cycleTime, settings.lengthInSec);

    InitialModule& initial = modules.initial;
    // The overrides sit in the target's own module, which its ordinary emission also uses, so they
    // are lent only for the spawn below.
    initial.overrideTint = request.color;
    initial.overrideSize = request.size;
    initial.overrideRotation = request.rotation;
    initial.overrideAxis = request.rotationAxis;
    ParticleBuffer& buffer = subEmitter.GetParticles();
    const int32_t maximum = std::clamp(initial.maxNumParticles, 0, InitialModule::kMaxParticlesCap);
    const ParticleSpawnBlock block = ReserveParticlesForSpawn(buffer, static_cast<size_t>(maximum), static_cast<size_t>(request.count));
    size_t counter = block.count;
    if (counter > 0)
    {
        const bool shapeFlag = SqrMagnitude(request.rotationAxis) <= 0.00001f;
        // The parent's velocity stands in for the emitter's and the world flag is passed as true,
        // so velocity inheritance also works for a target in another space. On return, counter
        // holds how many survived their spawn offset.
        InitializeNewParticles(data, *request.emission, true, velocity, emitterMatrix, buffer, block.blockStart,
                               static_cast<uint32_t>(std::clamp<int64_t>(request.secondCount, 0, UINT32_MAX)), request.timeStep, cycleTime, 0.0f, &counter,
                               shapeFlag);
    }
    initial.overrideTint = ColorRGBA32(255, 255, 255, 255);
    initial.overrideSize = Vector3f(1.0f, 1.0f, 1.0f);
    initial.overrideRotation = initial.overrideAxis = Vector3f(0.0f, 0.0f, 0.0f);
    // The new particles catch up with the time the parent has still to run.
    while (step > kMinimumSubEmitterStep && remaining >= step && buffer.Count() > 0)
    {
        // Only the block from blockStart is stepped, so the target's older particles do not move.
        // With 0.05 remaining and a step of 0.02, two steps run and 0.01 is left over.
        remaining -= step;
        SimulateStep(data, buffer, block.blockStart, &counter, step);
    }
    buffer.CompactSpawned(block.blockStart, block.oldCount, counter);
}

void ParticleSystem::EmitDeathSubEmitters(ParticleUpdateData& data, const ParticleBuffer& buffer, size_t particle)
{
    for (int64_t k = 0; k < data.deathCount; ++k)
    {
        ParticleEmissionState local;
        // A local state seeded from the system's generator keeps the event's draws from advancing
        // the system's own sequence.
        local.random = Rand(data.runtimeState->emission.random.x);
        EmitFromParticle(local, data.deathEntries[k], data, buffer, kSubEmitterDeath, k, particle, kDeathEventTime, kDeathEventTime, 1.0f);
    }
}

void ParticleSystem::EmitBirthSubEmitters(ParticleUpdateData& data, ParticleBuffer& buffer, size_t from, size_t to, float dt, const float* dts)
{
    if (from >= to || data.birthCount == 0)
        return;
    for (int64_t k = 0; k < data.birthCount; ++k)
    {
        const SubEmitterEntry& entry = data.birthEntries[k];
        const EmissionModule& targetEmission = entry.system->GetModules().emission;
        const float rate = targetEmission.rateOverTime.GetScalar() + targetEmission.rateOverDistance.GetScalar();
        // The first two entries carry their fraction per particle; later
        // ones take it from the phase of the combined rate.
        float* carried = k < buffer.subEmitterAccumulatorCount ? buffer.subEmitterAccumulator[k].data() : nullptr;
        for (size_t i = from; i < to; ++i)
        {
            // Age is a percentage, so this turns it back into seconds: age 40 with an inverse
            // lifetime of 0.2 is 40 * 0.01 / 0.2 = 2 seconds, less the entry's delay.
            const float sinceDelay = buffer.age[i] * 0.01f / buffer.inverseLifetime[i] - entry.startDelay;
            // Written as a negated test so that a NaN is skipped as well.
            if (!(sinceDelay >= 0.0f && sinceDelay < entry.duration))
                continue;
            // The fractional part of the particles due so far: 0.35 seconds at a rate of 10 is
            // 3.5, so the phase is 0.5.
            const float phase = sinceDelay * rate - std::floor(sinceDelay * rate);
            ParticleEmissionState local;
            local.carry = carried != nullptr ? carried[i] : phase;
            local.random = Rand(data.runtimeState->emission.random.x);
            // The per-particle steps are indexed from the start of the range, not of the buffer.
            EmitFromParticle(local, entry, data, buffer, kSubEmitterBirth, k, i, sinceDelay, dts != nullptr ? dts[i - from] : dt, entry.duration);
            if (carried != nullptr)
                carried[i] = local.carry;
        }
    }
}
