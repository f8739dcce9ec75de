#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"

namespace appearance_test
{
// A module's random value worked out from the generator's definition: the
// first output of xorshift128 seeded with seed + stream, its low 23 bits
// times the float just above 2^-23.
inline float HandRandom(uint32_t seed, uint32_t stream)
{
    const uint32_t x = seed + stream;
    const uint32_t w = x * 1790253981u + 1900727103u;
    const uint32_t u = x ^ (x << 11);
    return static_cast<float>((w ^ (w >> 19) ^ u ^ (u >> 8)) & 0x7FFFFFu) * 1.1920930e-7f;
}

// The first seed from 1 whose random value for the stream lies within
// tolerance of target.
inline uint32_t SeedNear(uint32_t stream, float target, float tolerance = 0.002f)
{
    for (uint32_t seed = 1;; ++seed)
    {
        const float r = HandRandom(seed, stream);
        if (r > target - tolerance && r < target + tolerance)
            return seed;
    }
}

// `count` particles with seeds 1, 2, ..., age 0, a one-second life, start
// size 1 and white; the rest (motion, rotation) zero as the store makes it.
inline void FillParticles(ParticleBuffer& buffer, size_t count)
{
    buffer.Reserve((count + 31) & ~size_t{31});
    buffer.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        buffer.randomSeed[i] = static_cast<uint32_t>(i + 1);
        buffer.age[i] = 0.0f;
        buffer.inverseLifetime[i] = 1.0f;
        buffer.size[0][i] = 1.0f;
        buffer.color[i] = ColorRGBA32(255, 255, 255, 255);
    }
}
} // namespace appearance_test
