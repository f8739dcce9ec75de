/*
 * Gathers one particle's values from the store's separate arrays into a self-contained record, for
 * a run of consecutive particles. Optional groups are read only while the store keeps them;
 * otherwise the record's defaults stand.
 */
#include "Runtime/ParticleSystem/Modules/ParticleRecord.h"

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"

namespace
{
Vector3f At(const ParticleFloats (&arrays)[3], size_t i) { return {arrays[0][i], arrays[1][i], arrays[2][i]}; }
} // namespace

void CopyParticlesToRecords(const ParticleBuffer& buffer, ParticleRecord* out, size_t count, size_t first)
{
    for (size_t n = 0; n < count; ++n)
    {
        const size_t i = first + n;
        ParticleRecord& record = out[n];
        // The reset comes first so that a reused output array keeps no old values in the fields
        // skipped below.
        record = ParticleRecord();
        record.position = At(buffer.position, i);
        record.velocity = At(buffer.velocity, i);
        record.animatedVelocity = At(buffer.animatedVelocity, i);
        if (buffer.emitterVelocityOn)
            record.emitterVelocity = At(buffer.emitterVelocity, i);
        if (buffer.rotationAxisOn)
            record.rotationAxis = At(buffer.rotationAxis, i);
        // Rotation about z is the one angle used in both modes; x and y are read only with 3D
        // rotation.
        const float z = buffer.rotation[2][i];
        record.rotation = buffer.rotation3D ? Vector3f(buffer.rotation[0][i], buffer.rotation[1][i], z) : Vector3f(0.0f, 0.0f, z);
        if (buffer.angularVelocityOn)
        {
            const float w = buffer.angularVelocity[2][i];
            record.angularVelocity =
                buffer.rotation3D ? Vector3f(buffer.angularVelocity[0][i], buffer.angularVelocity[1][i], w) : Vector3f(0.0f, 0.0f, w);
        }
        const float x = buffer.size[0][i];
        record.size = buffer.size3D ? Vector3f(x, buffer.size[1][i], buffer.size[2][i]) : Vector3f(x, x, x);
        record.color = buffer.color[i];
        record.randomSeed = buffer.randomSeed[i];
        const float inverseLifetime = buffer.inverseLifetime[i];
        // Age is a percentage: with age 75 and an inverse lifetime of 0.25, (1 - 0.75) / 0.25
        // leaves 1 second of a 4 second life.
        record.remainingLifetime = (1.0f - buffer.age[i] * 0.01f) / inverseLifetime;
        record.startLifetime = 1.0f / inverseLifetime;
        // The record has two slots, so the buffer's maximum must not exceed 2. Slots past the
        // count in use keep the 0 from the reset.
        for (int a = 0; a < buffer.subEmitterAccumulatorCount && a < ParticleBuffer::kMaxSubEmitterAccumulators; ++a)
            record.subEmitterAccumulator[a] = buffer.subEmitterAccumulator[a][i];
    }
}
