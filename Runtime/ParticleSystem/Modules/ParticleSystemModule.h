#pragma once
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The four-lane generator state of a new module: every lane the generator
// seeded with `seed` (the awake step later gives each lane its own seed).
inline RandomState4 SameLaneRandomState4(uint32_t seed)
{
    const Rand r(seed);
    RandomState4 state;
    for (int lane = 0; lane < kRandomLaneCount; ++lane)
    {
        state.words[0][lane] = r.x;
        state.words[1][lane] = r.y;
        state.words[2][lane] = r.z;
        state.words[3][lane] = r.w;
    }
    return state;
}

// The base of the 22 modules a particle system's behaviour is split into.
// Modules start disabled; each one's Reset gives a new system's values.
class ParticleSystemModule
{
public:
    ParticleSystemModule() = default;
    virtual ~ParticleSystemModule() = default;
    ParticleSystemModule(const ParticleSystemModule&) = delete;
    ParticleSystemModule& operator=(const ParticleSystemModule&) = delete;

    bool enabled = false;
};
