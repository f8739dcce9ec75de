/*
 * Table-driven checks of NormalizeRobust at extreme magnitudes, followed by spot checks of the
 * clamped arcsine and Atan2.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/MathUtility.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

namespace
{
// One input with the unit vector and the reciprocal of the length expected for it; a reciprocal of
// 0 marks the fallback to (0, 1, 0).
struct NormalizeCase
{
    const char* name;
    Vector3f input;
    Vector3f expected;
    float reciprocalLength;
};

class NormalizeRobustTest : public ::testing::TestWithParam<NormalizeCase>
{
};

TEST_P(NormalizeRobustTest, NormalisesWithoutUnderOrOverflow)
{
    const NormalizeCase& c = GetParam();
    // No case expects a negative reciprocal, so -1 exposes an output that was not written.
    float reciprocal = -1.0f;
    const Vector3f result = NormalizeRobust(c.input, reciprocal);
    EXPECT_TRUE(VectorNear(result, c.expected, 1e-6f));
    EXPECT_FLOAT_EQ(reciprocal, c.reciprocalLength);
}

// Components of 1e-5 count as zero while 3e-4 does not, and a vector with nothing left becomes (0,
// 1, 0). Squaring 3e30 would overflow a float, yet Huge must still give 1 / 5e30 = 2e-31.
INSTANTIATE_TEST_SUITE_P(
    Vectors, NormalizeRobustTest,
    ::testing::Values(NormalizeCase{"TinyZ", Vector3f(0, 0, 1e-6f), Vector3f(0, 1, 0), 0.0f},
                      NormalizeCase{"Zero", Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
                      NormalizeCase{"AllTiny", Vector3f(1e-5f, -1e-5f, 1e-5f), Vector3f(0, 1, 0), 0.0f},
                      NormalizeCase{"ThreeFour", Vector3f(3, 4, 0), Vector3f(0.6f, 0.8f, 0), 0.2f},
                      NormalizeCase{"NegativeX", Vector3f(-2, 0, 0), Vector3f(-1, 0, 0), 0.5f},
                      NormalizeCase{"TinyComponentIgnored", Vector3f(1e-5f, 2, 0), Vector3f(0, 1, 0), 0.5f},
                      NormalizeCase{"Huge", Vector3f(3e30f, 0, -4e30f), Vector3f(0.6f, 0, -0.8f), 2e-31f},
                      NormalizeCase{"Small", Vector3f(0, 3e-4f, 4e-4f), Vector3f(0, 0.6f, 0.8f), 2000.0f},
                      NormalizeCase{"Diagonal", Vector3f(1, 1, 1), Vector3f(0.57735026f, 0.57735026f, 0.57735026f), 0.57735026f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MathUtilityTest, ClampedAsinAndAtan2)
{
    // The sine 1.5 is clamped to 1, so the result is 2 * pi/2 = pi. Without the clamp, asin would
    // return NaN.
    EXPECT_FLOAT_EQ(ScaledAsin(2.0f, 1.5f), kPI);
    EXPECT_FLOAT_EQ(ScaledAsin(-1.0f, -1.0000001f), kPI * 0.5f);
    EXPECT_FLOAT_EQ(ScaledAsin(3.0f, 0.5f), kPI * 0.5f);
    EXPECT_FLOAT_EQ(Atan2(1.0f, -1.0f), kPI * 0.75f);
}
} // namespace
