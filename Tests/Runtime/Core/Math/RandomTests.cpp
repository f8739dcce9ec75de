/*
 * Pins down the exact numbers the generator produces, so that any change to seeding or stepping
 * shows up. State words are compared with closed forms or with a scalar Rand, and drawn values
 * with known outputs or a second stream. The last test reseeds the global generator and leaves it
 * that way.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "Runtime/Core/Math/Random.h"

namespace
{
class RandomSeedTest : public ::testing::TestWithParam<uint32_t>
{
};

TEST_P(RandomSeedTest, StateIsTheSeedAndThreeStepsOfTheSeedingFunction)
{
    const uint32_t s = GetParam();
    const Rand r(s);
    EXPECT_EQ(r.x, s);
    // Each word is the one before times 1812433253 plus 1, modulo 2^32, unrolled here in terms of
    // s. Seed 0 gives y = 1, z = 1812433254 and w = 88293849 + 1812433254 = 1900727103.
    EXPECT_EQ(r.y, 1812433253u * s + 1u);
    EXPECT_EQ(r.z, 88293849u * s + 1812433254u);
    EXPECT_EQ(r.w, 1790253981u * s + 1900727103u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSeedTest, ::testing::Values(0u, 1u, 12345u, 0x80000000u, 0xFFFFFFFFu));

TEST(RandomTest, StepIsXorshift128)
{
    Rand r;
    r.x = 123456789u;
    r.y = 362436069u;
    r.z = 521288629u;
    r.w = 88675123u;
    EXPECT_EQ(r.Get(), 3701687786u);
    EXPECT_EQ(r.Get(), 458299110u);
    EXPECT_EQ(r.Get(), 2500872618u);
    EXPECT_EQ(r.w, 2500872618u);
}

TEST(RandomTest, SeededStreamsRepeat)
{
    Rand a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 8; ++i)
    {
        const uint32_t value = a.Get();
        EXPECT_EQ(value, b.Get());
        // Once a difference is seen, the short circuit stops drawing from c; one is enough.
        differs = differs || value != c.Get();
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, FourLaneSeedIsInterleavedWithLaneSeedsSpaced367Apart)
{
    const RandomState4 state = SeedRandom4(1000);
    for (uint32_t lane = 0; lane < 4; ++lane)
    {
        const Rand expected(1000 + 367 * lane);
        EXPECT_EQ(state.words[0][lane], expected.x);
        EXPECT_EQ(state.words[1][lane], expected.y);
        EXPECT_EQ(state.words[2][lane], expected.z);
        EXPECT_EQ(state.words[3][lane], expected.w);
    }
    EXPECT_EQ(state.words[0][3], 2101u);
}

TEST(RandomTest, SeedFromTimeSeedsTheGlobalGeneratorWithSeconds)
{
    // x is the seed itself, so a clock reading on either side bounds it even if the second changes
    // in between.
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    SeedRandomFromTime();
    const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
    const Rand& global = GetGlobalRandom();
    EXPECT_GE(global.x, before);
    EXPECT_LE(global.x, after);
    EXPECT_EQ(global.w, Rand(global.x).w);
}
} // namespace
