/*
 * Gives the particle systems and the global random generator one shared seed; a negative option
 * turns the fixed seed off and seeds the generator by time.
 */
#include "Classes/Headless/HeadlessSeed.h"

#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"

void ApplyHeadlessSeed(const HeadlessOptions& options)
{
    const bool seeded = options.seed >= 0;
    const uint32_t seed = seeded ? static_cast<uint32_t>(options.seed) : 0u;
    SetParticleFixedSeed(seeded, seed);
    if (seeded)
        GetGlobalRandom().SetSeed(seed);
    else
        SeedRandomFromTime();
}
