/*
 * Sets up the runtime state's arrays and advances its cycle time.
 */
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"

#include "Runtime/ParticleSystem/ParticleMainSettings.h"

ParticleRuntimeState::ParticleRuntimeState() : colliderForces(kMemParticles), pendingEmissions(kMemParticles) {}

void ParticleRuntimeState::AdvanceCycle(const ParticleMainSettings& settings, float d)
{
    cycleTime += d;
    if (settings.looping)
    {
        // With length 5, 4.9 + 0.3 wraps to 0.2, while exactly 5 stays 5.
        if (cycleTime > settings.lengthInSec)
            cycleTime -= settings.lengthInSec;
    }
    else if (cycleTime > settings.lengthInSec)
        cycleTime = settings.lengthInSec;
}
