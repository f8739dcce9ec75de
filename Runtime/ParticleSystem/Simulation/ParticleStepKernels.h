#pragma once
#include <cstddef>

// The plain per-particle arithmetic of a simulation step over a range of the
// store's arrays. Where the processor has AVX2 the loops run eight lanes
// wide, else four; neither fuses a multiply with an add, so every lane
// rounds alike and the results are the same bytes on either path.

// The arrays one step ages and moves; the animated velocity only when `animated`.
struct ParticleStepArrays
{
    float* age;
    const float* inverseLifetime;
    float* position[3];
    const float* velocity[3];
    const float* animatedVelocity[3];
    bool animated;
};

// age += ageRate * inverseLifetime (capped at ageLimit), then position +=
// (velocity + animated velocity) * dt, over begin .. end. Answers whether
// any particle of the range is now older than deadAge.
bool AgeAndMoveParticles(const ParticleStepArrays& arrays, size_t begin, size_t end, float ageRate, float ageLimit, float deadAge, float dt);

// values[i] += add over begin .. end.
void AddToParticleValues(float* values, size_t begin, size_t end, float add);
