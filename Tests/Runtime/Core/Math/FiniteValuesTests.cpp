/*
 * Pins down how non-finite and out-of-range numbers are turned into usable ones. The first two
 * tests run tables of values through a fallback and through two conversions to int32, and the
 * third checks a clamp directly. NaN needs its own expectation in each, since it has no place in
 * the number order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Math/FiniteValues.h"

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(FiniteValues, NonFiniteFloatsTakeTheFallbackAndFiniteOnesStay)
{
    struct Case
    {
        float value;
        float expected;
    };
    const Case cases[] = {{kNaN, 7.0f}, {kInf, 7.0f}, {-kInf, 7.0f}, {-0.0f, -0.0f}, {3.5f, 3.5f}, {-3.4e38f, -3.4e38f},
                          {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min()}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(FiniteOr(c.value, 7.0f), c.expected) << c.value;
        // Widening to double keeps NaN, the infinities and the denormal as they are, so the same
        // rows serve for the double form.
        EXPECT_EQ(FiniteOr(static_cast<double>(c.value), 7.0), static_cast<double>(c.expected)) << c.value;
    }
}

TEST(FiniteValues, ConversionsToInt32SaturateAndSendNaNToZero)
{
    struct Case
    {
        double value;
        int32_t floored;
        int32_t truncated;
    };
    // The rows straddle the int32 limits because a plain cast of a double outside them is
    // undefined. Flooring and truncating differ only for negative fractions: -0.5 gives -1 and 0.
    const Case cases[] = {
        {2.7, 2, 2},
        {-2.7, -3, -2},
        {-0.5, -1, 0},
        {2147483646.5, 2147483646, 2147483646},
        {2147483647.0, INT32_MAX, INT32_MAX},
        {1e300, INT32_MAX, INT32_MAX},
        {-2147483648.0, INT32_MIN, INT32_MIN},
        {-2147483648.5, INT32_MIN, INT32_MIN},
        {-1e300, INT32_MIN, INT32_MIN},
        {static_cast<double>(kInf), INT32_MAX, INT32_MAX},
        {static_cast<double>(-kInf), INT32_MIN, INT32_MIN},
        {static_cast<double>(kNaN), 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FloorToInt32Saturated(c.value), c.floored) << c.value;
        EXPECT_EQ(TruncateToInt32Saturated(c.value), c.truncated) << c.value;
    }
}

TEST(FiniteValues, ClampSendsNaNToTheLowBound)
{
    EXPECT_EQ(Clamp(kNaN, 0.05f, 100000.0f), 0.05f);
    EXPECT_EQ(Clamp(kInf, 0.05f, 100000.0f), 100000.0f);
    EXPECT_EQ(Clamp(-kInf, 0.05f, 100000.0f), 0.05f);
    EXPECT_EQ(Clamp(5.0f, 0.05f, 100000.0f), 5.0f);
}
} // namespace
