/*
 * Handles emission for systems whose particles are computed from their age instead of being
 * stepped. Emission is first noted as records of when and how many, capped by what earlier records
 * already hold; later the particle buffer is rebuilt from the records still pending. A rebuild
 * spawns and shapes the particles, moves each in one jump to its present place, drops what is
 * spent, and applies the modules' closed forms. Records must be aged before the rebuild, and they
 * stay in the runtime state from one update to the next.
 */
#include <algorithm>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"

void ParticleSystem::RecordEmission(ParticleUpdateData& data, uint32_t rateCount, uint32_t totalCount, float cycleTime, float dt)
{
    ParticleRuntimeState& state = *data.runtimeState;
    int64_t pending = 0;
    for (const ParticlePendingEmission& record : state.pendingEmissions)
        pending += record.count;
    const int64_t maximum = std::clamp(data.system->GetModules().initial.maxNumParticles, 0, InitialModule::kMaxParticlesCap);
    // Only the room left under the maximum is recorded: with a maximum of 100 and 90 pending, a
    // request for 25 records 10. If the maximum now lies below what is pending, the difference is
    // negative and counts as 0. The sum is 64-bit, so a large totalCount cannot wrap it.
    const int64_t count = std::max<int64_t>(std::min(maximum, pending + totalCount) - pending, 0);
    if (count == 0)
        return;
    ParticlePendingEmission record;
    record.cycleTime = cycleTime;
    record.carry = state.emission.carry;
    record.interval = state.emission.spacing * dt;
    record.count = static_cast<int32_t>(count);
    record.rateCount = rateCount;
    state.pendingEmissions.push_back(record);
}

void ParticleSystem::SpawnRecordedEmissions(ParticleUpdateData& data, ParticleBuffer& buffer)
{
    ParticleRuntimeState& state = *data.runtimeState;
    dynamic_array<ParticlePendingEmission>& records = state.pendingEmissions;
    if (records.empty())
        return;
    const ParticleMainSettings& settings = *data.mainSettings;
    InitialModule& initial = data.system->GetModules().initial;
    const bool isWorld = settings.moveWithTransform == kParticleSpaceWorld;
    Vector3f gravity = initial.GetGravity() * initial.gravityModifier.GetScalar();
    // Outside world space the particles live in the emitter's space, so gravity is turned into
    // that space as a direction, without translation.
    if (!isWorld)
        gravity = state.inverseEmitterMatrix.MultiplyVector3(gravity);
    size_t total = 0;
    for (const ParticlePendingEmission& record : records)
        total += static_cast<size_t>(std::max(record.count, 0));
    // Rounds total + 3 up to a multiple of 32, which leaves at least three slots past the last
    // particle: 29 gives 32, 30 gives 64.
    buffer.Reserve((total + 3 + 31) & ~size_t{31});
    buffer.Resize(total);
    const Matrix4x4f& emitterMatrix = isWorld ? state.emitterInSpaceMatrix : Matrix4x4f::identity;
    const Vector3f emitterVelocity = isWorld ? state.emitterVelocity : Vector3f(0.0f, 0.0f, 0.0f);
    dynamic_array<size_t> starts(kMemTempAlloc);
    starts.resize_uninitialized(records.size());
    dynamic_array<float> since(kMemTempAlloc);
    since.resize_uninitialized(total);
    size_t created = 0;
    for (size_t r = 0; r < records.size(); ++r)
    {
        // Holds the record's first particle. A record that makes nothing leaves created unchanged,
        // so the next record gets the same start; the loops below rely on this.
        starts[r] = created;
        initial.SpawnProcedural(settings, buffer, emitterMatrix, emitterVelocity, records[r], &created, since.data());
    }
    buffer.Resize(created);
    ShapeModule& shape = data.system->GetModules().shape;
    if (shape.enabled)
    {
        // A generator of its own, from the seed, and the phases as they are.
        RandomState4 generator = SeedRandom4(settings.randomSeed);
        shape.Emit(buffer, generator, state.shapeScale, 0.0f, 0.0f, Matrix3x3f(emitterMatrix), 0, true, created);
    }
    // The Lights module's assignment comes with its module.

    // Each particle moves in closed form over its time since emission, which
    // follows its index in its record (also past a skipped group).
    const float cycleLength = settings.lengthInSec;
    // Without a random range the speed is the record's, not the particle's.
    const uint16_t speedMode = initial.startSpeed.GetState();
    const bool speedDraws = speedMode == kMinMaxCurveTwoConstants || speedMode == kMinMaxCurveTwoCurves;
    for (size_t r = 0; r < records.size(); ++r)
    {
        const size_t end = r + 1 < records.size() ? starts[r + 1] : created;
        const float n = records[r].cycleTime / cycleLength;
        const float recordSpeed = initial.startSpeed.Evaluate(n, 0.0f);
        for (size_t i = starts[r]; i < end; ++i)
        {
            const float a = since[i];
            const float speed =
                speedDraws ? initial.startSpeed.Evaluate(n, ParticleRandom01(buffer.randomSeed[i], kParticleStartSpeedStream, 1)) : recordSpeed;
            for (int axis = 0; axis < 3; ++axis)
            {
                const float direction = buffer.velocity[axis][i];
                // The velocity still holds the emission direction here, so it is read before being
                // overwritten. With gravity -10, a = 2, speed 5 and direction 1 on an axis, the
                // position changes by -20 + 10 = -10 and the velocity becomes -20 + 5 = -15.
                buffer.position[axis][i] += gravity[axis] * a * a * 0.5f + a * speed * direction;
                buffer.velocity[axis][i] = gravity[axis] * a + speed * direction;
            }
        }
    }
    // Records that yielded nothing (and so every record after them) go.
    for (size_t r = 0; r < records.size();)
    {
        // The starts never decrease, so once one equals created all later ones do too. Moving the
        // last record into the gap therefore never reorders the records that are kept.
        if (starts[r] == created)
        {
            records[r] = records.back();
            starts[r] = starts[records.size() - 1];
            records.pop_back();
        }
        else
            ++r;
    }
    for (size_t i = 0; i < buffer.Count();)
    {
        // Removal waits until here because swapping breaks the link between index and record. The
        // index stays put after a removal, since the former last particle now sits there and needs
        // its own test.
        if (buffer.age[i] > 100.0f)
            buffer.RemoveParticleSwappingLast(i);
        else
            ++i;
    }
    // The closed-form steps of the motion modules, before the size pass.
    const ParticleModuleSet& modules = data.system->GetModules();
    if (modules.rotation.enabled)
        modules.rotation.UpdateProcedural(buffer, initial.randomizeRotationDirection);
    if (modules.velocity.enabled)
        modules.velocity.UpdateProcedural(settings, state, buffer);
    if (modules.force.enabled)
        modules.force.UpdateProcedural(settings, state, buffer);
    ModuleSizePass(data, buffer, 0, buffer.Count());
}
