#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Simd/Float4.h"

// The float nearest above 2^-23 (bits 0x34000001): 0x7FFFFF times it is 1.0.
constexpr float kParticleRandomScale = 1.1920930e-07f;

// The low 23 bits of a draw as a value in [0, 1], both ends included.
inline float RandomBitsToUnit(uint32_t bits) { return static_cast<float>(bits & 0x7FFFFFu) * kParticleRandomScale; }

// One step of every lane of a four-lane xorshift128 generator: lane i's new w.
inline void StepRandomLanes(RandomState4& state, uint32_t out[kRandomLaneCount])
{
    for (int lane = 0; lane < kRandomLaneCount; ++lane)
    {
        const uint32_t x = state.words[0][lane];
        const uint32_t t = x ^ (x << 11);
        state.words[0][lane] = state.words[1][lane];
        state.words[1][lane] = state.words[2][lane];
        state.words[2][lane] = state.words[3][lane];
        const uint32_t w = state.words[3][lane];
        state.words[3][lane] = w ^ (w >> 19) ^ t ^ (t >> 8);
        out[lane] = state.words[3][lane];
    }
}

// The random value of a seed: one draw of the generator seeded with it.
inline float ParticleRandomFromSeed(uint32_t seed)
{
    Rand random(seed);
    return RandomBitsToUnit(random.Get());
}

// The n-th value (n >= 1) of the generator seeded with seed + streamConstant:
// one independent value per particle and use, the same at every update.
float ParticleRandom01(uint32_t seed, uint32_t streamConstant, uint32_t n);

// Four generators side by side, lane i seeded with seed + 367 i.
class ParticleRandom4
{
public:
    explicit ParticleRandom4(uint32_t seed);

    // One step of every lane: the four new w words.
    simd::Int4 Draw();
    // One step, as four values in [0, 1].
    simd::Float4 Draw01();

private:
    simd::Int4 m_X, m_Y, m_Z, m_W;
};
