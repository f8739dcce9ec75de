/*
 * Expands a 32-bit seed into generator state, for one generator or four lanes, and holds the
 * shared generator.
 */
#include "Runtime/Core/Math/Random.h"

#include <ctime>

void Rand::SetSeed(uint32_t seed)
{
    x = seed;
    // A zero seed still gives y = 1, so the state never starts all zero, where xorshift would
    // stay.
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
}

RandomState4 SeedRandom4(uint32_t seed)
{
    static constexpr uint32_t kLaneSeedStep = 367;
    RandomState4 state;
    for (uint32_t lane = 0; lane < kRandomLaneCount; ++lane)
    {
        const Rand r(seed + lane * kLaneSeedStep);
        state.words[0][lane] = r.x;
        state.words[1][lane] = r.y;
        state.words[2][lane] = r.z;
        state.words[3][lane] = r.w;
    }
    return state;
}

Rand& GetGlobalRandom()
{
    static Rand s_GlobalRandom;
    return s_GlobalRandom;
}

void SeedRandomFromTime() { GetGlobalRandom().SetSeed(static_cast<uint32_t>(std::time(nullptr))); }
