#pragma once
#include <cstdint>

#include "Runtime/Core/Math/MathLimits.h"

// The engine's xorshift-128 generator over four 32-bit words.
class Rand
{
public:
    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    // (s, f(s), f(f(s)), f(f(f(s)))) with f(x) = x * 1812433253 + 1 modulo 2^32.
    void SetSeed(uint32_t seed);

    // One step; returns the new w.
    uint32_t Get()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    uint32_t x, y, z, w;
};

// Four lanes seeded from seed, seed + 367, seed + 734 and seed + 1101, stored
// interleaved: the four x words, then the four y words, then z, then w.
struct RandomState4
{
    uint32_t words[4][kRandomLaneCount];
};
RandomState4 SeedRandom4(uint32_t seed);

// The process-wide generator. Main thread only.
Rand& GetGlobalRandom();
// Seeds the global generator with the current time in whole seconds.
void SeedRandomFromTime();
