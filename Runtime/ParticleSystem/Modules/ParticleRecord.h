#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"

// The particle system's copy of one particle, for passes that tint or read a
// single particle (a particle's light, its trail's colour).
struct ParticleRecord
{
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f animatedVelocity{0.0f, 0.0f, 0.0f};
    uint32_t randomSeed = 0;
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
};
