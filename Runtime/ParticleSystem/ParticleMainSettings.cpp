/*
 * Sets the start delay's default and brings read values into range; prewarm is dropped for systems
 * that do not loop before it can clear the start delay.
 */
#include "Runtime/ParticleSystem/ParticleMainSettings.h"

#include <algorithm>

ParticleMainSettings::ParticleMainSettings()
{
    startDelay.Reset(kMinMaxCurveConstant, 0.0f);
}

void ParticleMainSettings::CheckConsistency()
{
    // Written so that NaN falls to the lower bound.
    lengthInSec = lengthInSec > 0.1f ? std::min(lengthInSec, 100000.0f) : 0.1f;
    if (!(startDelay.GetScalar() >= 0.0f))
        startDelay.SetScalar(0.0f);
    simulationSpeed = simulationSpeed > 0.0f ? std::min(simulationSpeed, 100.0f) : 0.0f;
    if (!looping)
        prewarm = false;
    if (prewarm)
        startDelay.Reset(kMinMaxCurveConstant, 0.0f);
}
