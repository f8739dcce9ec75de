/*
 * Compares the range kernels that age, move and offset particles with plain loops over the same
 * data, bit for bit. Store supplies repeatable arrays, so two Stores start out identical and one
 * can go through the kernel while the other goes through the loop. Whole arrays are compared
 * afterwards, which also catches a write outside the range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/ParticleSystem/Simulation/ParticleStepKernels.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_step_kernel_tests
{
// Not a multiple of 2, 4, 8 or 16, so lanes of those widths leave a remainder.
constexpr size_t kCount = 1003;
constexpr float kRate = 2.0f;
// Rounds to the next float above 100, so a capped age still counts as past kDead.
constexpr float kLimit = 100.00001f;
constexpr float kDead = 100.0f;
constexpr float kStep = 0.0173f;

// Values with every kind of rounding, the same for every run.
std::vector<float> Values(uint32_t seed, float scale)
{
    std::vector<float> values(kCount);
    for (float& value : values)
    {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and give a fraction from 0 up to but not including
        // 1. A scale of 20 therefore yields values from -10 to just under 10.
        value = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * scale;
    }
    return values;
}

struct Store
{
    std::vector<float> age = Values(1, 20.0f);
    std::vector<float> inverseLifetime = Values(2, 3.0f);
    std::vector<float> position[3] = {Values(3, 50.0f), Values(4, 50.0f), Values(5, 50.0f)};
    std::vector<float> velocity[3] = {Values(6, 9.0f), Values(7, 9.0f), Values(8, 9.0f)};
    std::vector<float> animated[3] = {Values(9, 2.0f), Values(10, 2.0f), Values(11, 2.0f)};

    // The pointers stay valid only while this Store lives. The animated arrays are passed even
    // when unused, so the flag alone decides whether they count.
    ParticleStepArrays Arrays(bool withAnimated)
    {
        ParticleStepArrays arrays{age.data(), inverseLifetime.data(), {}, {}, {}, withAnimated};
        for (int a = 0; a < 3; ++a)
        {
            arrays.position[a] = position[a].data();
            arrays.velocity[a] = velocity[a].data();
            arrays.animatedVelocity[a] = animated[a].data();
        }
        return arrays;
    }
};

bool SameBytes(const std::vector<float>& a, const std::vector<float>& b) { return std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0; }

// Whatever lane width the processor gives the kernels, each particle comes
// out as the one-at-a-time arithmetic makes it, bit for bit, and nothing
// outside the range is touched (the range starts and ends off any lane boundary).
class ParticleStepKernels : public ::testing::TestWithParam<bool>
{
};

TEST_P(ParticleStepKernels, AgeAndMoveMatchOneParticleAtATime)
{
    const bool animated = GetParam();
    Store wide, plain;
    const size_t begin = 3, end = kCount - 2;
    AgeAndMoveParticles(wide.Arrays(animated), begin, end, kRate, kLimit, kDead, kStep);
    for (size_t i = begin; i < end; ++i)
    {
        plain.age[i] = std::min(plain.age[i] + kRate * plain.inverseLifetime[i], kLimit);
        // The velocities are summed before the multiplication by the step; another order could
        // round differently and fail the byte comparison.
        for (int a = 0; a < 3; ++a)
            plain.position[a][i] += (animated ? plain.velocity[a][i] + plain.animated[a][i] : plain.velocity[a][i]) * kStep;
    }
    EXPECT_TRUE(SameBytes(wide.age, plain.age));
    for (int a = 0; a < 3; ++a)
        EXPECT_TRUE(SameBytes(wide.position[a], plain.position[a])) << a;
}
INSTANTIATE_TEST_SUITE_P(AnimatedVelocity, ParticleStepKernels, ::testing::Bool());

TEST(ParticleStepKernelsDeath, ReportsADeadParticleOnlyInsideTheRange)
{
    for (const size_t dying : {size_t{0}, size_t{5}, size_t{8}, size_t{500}, kCount - 1})
    {
        Store store;
        std::fill(store.age.begin(), store.age.end(), 10.0f);
        // One step makes this 99.5 + 2 x 1 = 101.5, which is cut to kLimit. The others reach at
        // most 10 + 2 x 1.5 = 13.
        store.age[dying] = 99.5f;
        store.inverseLifetime[dying] = 1.0f;
        EXPECT_TRUE(AgeAndMoveParticles(store.Arrays(false), dying, dying + 1, kRate, kLimit, kDead, kStep)) << dying;
        EXPECT_EQ(store.age[dying], kLimit) << "capped just past the end of life";
        // The range stops just before the dead particle, and for index 0 it is empty; neither may
        // report a death.
        EXPECT_FALSE(AgeAndMoveParticles(store.Arrays(false), 0, dying, kRate, kLimit, kDead, kStep)) << dying;
    }
    Store store;
    std::fill(store.age.begin(), store.age.end(), 10.0f);
    EXPECT_FALSE(AgeAndMoveParticles(store.Arrays(false), 0, kCount, kRate, kLimit, kDead, kStep)) << "no one reaches 100";
}

TEST(ParticleStepKernelsAdd, AddsToTheRangeOnly)
{
    std::vector<float> values = Values(12, 40.0f);
    std::vector<float> expected = values;
    // Values 0 to 6 and the last one, 1002, lie outside the range and must keep their bytes.
    AddToParticleValues(values.data(), 7, kCount - 1, -0.1962f);
    for (size_t i = 7; i < kCount - 1; ++i)
        expected[i] += -0.1962f;
    EXPECT_TRUE(SameBytes(values, expected));
}
} // namespace particle_step_kernel_tests
