/*
 * Pins the particle random numbers to exact bits, so that a given seed keeps giving the same
 * particles. The scalar generator is checked against fixed words first; the single-value function
 * and the four-lane generator are then compared with it or with a closed form.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/ParticleSystem/ParticleRandom.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_random_tests
{
TEST(ParticleRandom, FirstValueOfSeedZero)
{
    const Rand seeded(0);
    EXPECT_EQ(seeded.x, 0u);
    EXPECT_EQ(seeded.y, 1u);
    EXPECT_EQ(seeded.z, 0x6C078966u);
    EXPECT_EQ(seeded.w, 0x714ACB3Fu);
    Rand stepped(0);
    EXPECT_EQ(stepped.Get(), 0x714AC516u);
    // The low 23 bits of 0x714AC516 are 0x4AC516, or 4900118, which the scale turns into about
    // 0.584.
    EXPECT_EQ(ParticleRandom01(0, 0, 1), 4900118.0f * 1.1920930e-07f);
    EXPECT_EQ(ParticleRandom01(0, 0, 1), 0.58413965f);
}

TEST(ParticleRandom, ValuesSpanBothEndsAndStreamsDiffer)
{
    uint32_t bits;
    const float scale = kParticleRandomScale;
    std::memcpy(&bits, &scale, sizeof(bits));
    // One float step above 2^-23, so that the largest 23-bit value reaches exactly 1.
    EXPECT_EQ(bits, 0x34000001u);
    EXPECT_EQ(RandomBitsToUnit(0x7FFFFFu), 1.0f);
    // The nine high bits are dropped, leaving 0.
    EXPECT_EQ(RandomBitsToUnit(0xFF800000u), 0.0f);

    // The closed form of the first draw from x0 = s + K.
    for (uint32_t seed : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu})
        for (uint32_t stream : {0x96AA4DE3u, 0xFF2BB1A4u, 0xE2B7C3C3u})
        {
            // The sum wraps at 32 bits: seed 0xFFFFFFFF gives stream - 1.
            const uint32_t x0 = seed + stream;
            const uint32_t w = x0 * 0x6AB51B9Du + 0x714ACB3Fu;
            const uint32_t t = x0 ^ (x0 << 11);
            const uint32_t o = w ^ (w >> 19) ^ t ^ (t >> 8);
            EXPECT_EQ(ParticleRandom01(seed, stream, 1), RandomBitsToUnit(o)) << seed << " " << stream;
        }
    EXPECT_NE(ParticleRandom01(7, 0x96AA4DE3u, 1), ParticleRandom01(7, 0xFF2BB1A4u, 1));
    Rand third(7 + 0x96AA4DE3u);
    third.Get();
    third.Get();
    // The last argument counts draws from 1, so 3 skips two.
    EXPECT_EQ(ParticleRandom01(7, 0x96AA4DE3u, 3), RandomBitsToUnit(third.Get()));
}

TEST(ParticleRandom, FourLanesAreFourSeededGenerators)
{
    ParticleRandom4 lanes(1234);
    // Neighbouring lanes are seeded 367 apart.
    Rand reference[4] = {Rand(1234), Rand(1234 + 367), Rand(1234 + 734), Rand(1234 + 1101)};
    for (int draw = 0; draw < 5; ++draw)
    {
        int32_t words[4];
        simd::StoreInt(words, lanes.Draw());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(static_cast<uint32_t>(words[i]), reference[i].Get()) << "draw " << draw << " lane " << i;
    }
    ParticleRandom4 floats(99);
    Rand first(99);
    float values[4];
    simd::Store(values, floats.Draw01());
    EXPECT_EQ(values[0], RandomBitsToUnit(first.Get()));
}
} // namespace particle_random_tests
