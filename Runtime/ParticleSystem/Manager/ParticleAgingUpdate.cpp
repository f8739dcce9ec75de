/*
 * Ages each particle by the scaled step and removes those past the end of life, then releases the
 * record's module data.
 */
#include "Runtime/ParticleSystem/Manager/ParticleAgingUpdate.h"

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

void AgeParticlesUpdate(ParticleUpdateData& data, float deltaTime)
{
    ParticleBuffer& buffer = data.system->GetParticles();
    const float dt = (data.mainSettings->simulationSpeed > 0.0f ? data.mainSettings->simulationSpeed : 0.0f) * deltaTime;
    for (size_t i = 0; i < buffer.Count();)
    {
        // Age is a percentage: 0.1 s at inverse lifetime 0.5 adds 5. After a removal, i stays put
        // to visit the particle swapped in.
        buffer.age[i] += dt * 100.0f * buffer.inverseLifetime[i];
        if (buffer.age[i] > 100.0f)
            buffer.RemoveParticleSwappingLast(i);
        else
            ++i;
    }
    data.ReleaseModuleData();
}
