#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"

class Transform;

// A particle system's top-level settings, named as they are serialized.
struct ParticleMainSettings
{
    ParticleMainSettings();

    // Brings read values into range: the cycle length into 0.1 .. 100000,
    // the start delay to at least 0, the simulation speed into 0 .. 100;
    // prewarm needs looping, and a prewarmed system starts at once.
    void CheckConsistency();

    MinMaxCurve startDelay;
    float lengthInSec = 5.0f;
    float simulationSpeed = 1.0f;
    uint32_t randomSeed = 0;
    bool autoRandomSeed = true;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    bool useRigidbodyForVelocity = true;
    int32_t moveWithTransform = 0; // simulation space: 0 local, 1 world, 2 custom
    int32_t scalingMode = 1; // 0 hierarchy, 1 local, 2 shape
    PPtr<Transform> moveWithCustomTransform;
};
